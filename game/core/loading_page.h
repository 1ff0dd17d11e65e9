// LoadingPage: the loading screen every scene change between the menu, the garage, the level
// selection and the gameplay scenes goes through.
//
// A caller writes the scene it wants into StaticVariables::sv_sLoadScene and loads "LoadScene"
// (OpenThroughLoadingScreen does both). The page waits 2 seconds of scaled time, then loads the
// requested scene in the background while the bar fills (progress / 0.9, full once the scene is
// ready) and the caption reads "loading... ". The bar follows the build of the scene as it
// goes (the objects built of its total): the page redraws the screen from the middle of the
// building frame, at most once every kRedrawSeconds, so a window shows the bar moving. A name that
// is not in the build (or empty) is logged and "MenuScene" is opened instead, so the screen never
// hangs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace bp {
class Image;
class Text;
}  // namespace bp

class LoadingPage : public bp::Component {
 public:
  /// The progress bar (an image filled horizontally); optional.
  bp::Image* _progressBar = nullptr;
  /// The caption under the bar; optional.
  bp::Text* _LoadingText = nullptr;
  /// Decoration, not driven by code.
  std::vector<bp::Image*> _FootArray;
  /// Decoration sprite, not driven by code.
  std::string _enabledSpr;
  /// The background load; empty until it has started.
  std::shared_ptr<bp::AsyncLoad> _AsyncProcess;

  static void describe(bp::TypeBuilder<LoadingPage>& t);

  /// Waits `delay` seconds, then starts the background load of sv_sLoadScene.
  bp::Routine ChangeSceneWithDelay(float delay);

  /// Shortest wall-clock time between two redraws while the next scene builds (seconds).
  static constexpr double kRedrawSeconds = 1.0 / 60.0;

 protected:
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  /// Shows the load's progress on the bar and the caption.
  void showProgress();
  int progressListener_ = 0;
  double lastRedraw_ = -1.0;
};

/// Opens `scene` through the loading screen: writes sv_sLoadScene and loads "LoadScene".
bool OpenThroughLoadingScreen(bp::Engine& engine, const std::string& scene);

/// Registers the game-core component types.
void registerGameCoreTypes(bp::TypeRegistry& types);
