/*
 * Runs the screen between two scenes. start() empties the bar and starts a routine that waits,
 * checks the requested name, begins the background load and registers a progress listener. From
 * then on update() and the listener both refresh the bar through showProgress(), and onDestroy()
 * removes the listener, whose lambda holds this page.
 */
#include "game/core/loading_page.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/parking_aid_toggles.h"
#include "game/core/static_variables.h"

namespace {
const char* kFallbackScene = "MenuScene";
const char* kLoadingScene = "LoadScene";
}  // namespace

void LoadingPage::describe(bp::TypeBuilder<LoadingPage>& t) {
  t.field("_progressBar", &LoadingPage::_progressBar,
          "bar (a horizontally filled image) that fills as the next scene loads; optional")
      .field("_LoadingText", &LoadingPage::_LoadingText,
             "caption under the bar, reads \"loading... \"; optional")
      .field("_FootArray", &LoadingPage::_FootArray, "decoration images; not driven by code")
      .field("_enabledSpr", &LoadingPage::_enabledSpr,
             "decoration sprite name; not driven by code");
}

void LoadingPage::start() {
  if (_progressBar) _progressBar->fillAmount = 0.0f;
  startRoutine(ChangeSceneWithDelay(2.0f));
}

bp::Routine LoadingPage::ChangeSceneWithDelay(float delay) {
  co_await bp::WaitForSeconds{delay};
  // Read after the wait, so a name written during the delay still counts.
  std::string target = StaticVariables::of(*this).sv_sLoadScene;
  if (!engine().hasScene(target)) {
    bp::log::error("---------- LoadScene: no scene \"{}\" in the build; opening {} instead", target,
                   kFallbackScene);
    target = kFallbackScene;
  }
  // Set before the listener is registered, because the listener compares against it and
  // showProgress() dereferences it.
  _AsyncProcess = engine().loadSceneAsync(target);
  _AsyncProcess->allowSceneActivation = true;
  progressListener_ = engine().onLoadProgress([this](const bp::AsyncLoad& load) {
    if (&load != _AsyncProcess.get()) return;
    showProgress();
    // Mid-frame, while the scene builds: show the bar now rather than after the build.
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // lastRedraw_ starts negative, so the first report redraws at once. After a redraw at 10.000
    // s, a report at 10.010 is skipped and one at 10.017 redraws.
    if (load.progress() < 0.9f && (lastRedraw_ < 0 || now - lastRedraw_ >= kRedrawSeconds)) {
      lastRedraw_ = now;
      engine().redrawNow();
    }
  });
}

void LoadingPage::showProgress() {
  // Progress 0.45 gives a half-full bar and 0.9 a full one; above that, the cap holds it at 1.
  if (_progressBar) _progressBar->fillAmount = std::min(_AsyncProcess->progress() / 0.9f, 1.0f);
  if (_LoadingText) _LoadingText->text = "loading... ";
}

void LoadingPage::update() {
  if (!_AsyncProcess) return;
  showProgress();
}

void LoadingPage::onDestroy() {
  // Zero means no listener was registered, as when the page is destroyed during the delay.
  if (progressListener_) engine().removeLoadProgress(progressListener_);
  progressListener_ = 0;
}

bool OpenThroughLoadingScreen(bp::Engine& engine, const std::string& scene) {
  StaticVariables::of(engine).sv_sLoadScene = scene;
  return engine.loadScene(kLoadingScene);
}

void registerGameCoreTypes(bp::TypeRegistry& types) {
  types.add<LoadingPage>("LoadingPage");
  types.add<ParkingAidToggles>("ParkingAidToggles");
}
