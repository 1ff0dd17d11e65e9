/*
 * Assembles one run around an engine: the constructor registers the component types, hands the
 * engine pointers to services, and adds input, toasts and HTTP as systems. Saved progress and
 * audio join in openOutputs(), during construction or later on request, but before any scene
 * starts. A windowed run also calls openWindow(), which adds the renderer and routes SDL events to
 * input, and start() loads the first scene. The engine owns the systems, kept here as plain
 * pointers, while the provided services are owned here and must stay alive as long as the engine
 * uses them.
 */
#include "app/runtime.h"

#include "app/script_checks.h"

#include <cstdlib>
#include <filesystem>

#include "app/save_notice.h"
#include "engine/anim/anim_types.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "engine/net/http_client.h"
#include "engine/net/push_client.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/device.h"
#include "engine/platform/toasts.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/render/runtime_images.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/pointer_driver.h"
#include "engine/ui/ui_types.h"
#include "engine/vehicle/vehicle_types.h"
#include "game/core/loading_page.h"
#include "game/core/static_variables.h"
#include "game/core/stored_numbers.h"
#include "game/frontend/main_menu_controller.h"
#include "game/frontend/ui_input_handler.h"
#include "game/gameplay/camera/camera_types.h"
#include "game/gameplay/gameplay_types.h"
#include "game/gameplay/props/props_types.h"
#include "game/gameplay/standalone_car_controller.h"
#include "game/garage/garage_types.h"
#include "game/hud/hud_types.h"
#include "game/levels/levels_types.h"
#include "game/monetisation/monetisation_types.h"
#include "game/retention/retention_types.h"
#include "game/sound/sound_manager.h"

namespace baypark {

std::string defaultAssetDir() {
  // A variable that is set but empty counts as unset, so the built-in folder is used instead of an
  // empty path.
  if (const char* env = std::getenv("BAYPARK_ASSETS"); env && *env) return env;
  return BAYPARK_ASSET_DIR;
}

void registerAllTypes(bp::TypeRegistry& types) {
  bp::registerCoreTypes(types);
  bp::registerRenderTypes(types);
  bp::registerTweenTypes(types);
  bp::registerAnimTypes(types);
  bp::registerAudioTypes(types);
  bp::registerUiTypes(types);
  bp::registerPhysicsTypes(types);
  bp::registerVehicleTypes(types);
  registerGameCoreTypes(types);
  registerSoundTypes(types);
  registerGameplayTypes(types);
  registerPropTypes(types);
  registerCarControlTypes(types);
  registerCameraTypes(types);
  registerHudTypes(types);
  registerRouterTypes(types);
  registerMonetisationTypes(types);
  registerMenuTypes(types);
  registerRetentionTypes(types);
  registerLevelSelectionTypes(types);
  registerGarageTypes(types);
}

GameRuntime::GameRuntime(RuntimeConfig config)
    : config_(std::move(config)), state_(std::make_unique<StaticVariables>()) {
  bp::EngineConfig ec;
  ec.assetDir = config_.assetDir.empty() ? defaultAssetDir() : config_.assetDir;
  ec.seed = config_.seed;
  ec.headless = config_.headless;
  engine_ = std::make_unique<bp::Engine>(ec);
  // Types are registered before anything can load a scene, since scenes and prefabs are built from
  // registered components.
  registerAllTypes(engine_->types());
  for (const auto& folder : config_.sceneFolders)
    engine_->addSceneFolder(folder);
  // provide() is given a bare pointer here and for the services below; the matching unique_ptr
  // member keeps the object alive.
  engine_->provide<StaticVariables>(state_.get());
  input_ = &engine_->addSystem(std::make_unique<bp::Input>(*engine_));
  input_->setScreenSize(
      {static_cast<float>(config_.windowWidth), static_cast<float>(config_.windowHeight)});
  // Headless runs ignore the configured window size, so scripted touch positions mean the same in
  // each of them. For a windowed run the size set above stands only until openWindow() replaces it
  // with the drawable size.
  if (config_.headless) input_->setScreenSize({1280.0f, 720.0f});
  engine_->addSystem(std::make_unique<bp::Toasts>(*engine_));
  auto& http = engine_->addSystem(std::make_unique<bp::HttpClient>());
  http.setDeterministic(config_.headless);
  std::string pushService = config_.pushService;
  // The configured address wins; the environment is used only when that is empty. With neither,
  // the client is still created, with an empty address.
  if (const char* env = std::getenv("BAYPARK_PUSH_SERVICE"); pushService.empty() && env)
    pushService = env;
  push_ = std::make_unique<bp::RestPushClient>(http, pushService);
  engine_->provide<bp::PushClient>(push_.get());
  if (!config_.openNotification.empty()) {
    // With exceptions turned off, malformed text gives a discarded value instead of throwing. That
    // is not an object, so bad JSON, and valid JSON such as a list or number, is dropped and the
    // game starts as if no notification had been opened.
    auto data = nlohmann::json::parse(config_.openNotification, nullptr, false);
    if (data.is_object()) push_->openedAtLaunch(std::move(data));
  }
  images_ = std::make_unique<bp::RuntimeImages>();
  engine_->provide<bp::RuntimeImages>(images_.get());
  bp::DeviceConfig dc;
  dc.online = !config_.offline;
  dc.launchBrowser = !config_.headless;
  device_ = std::make_unique<bp::Device>(dc);
  engine_->provide<bp::Device>(device_.get());
  configHost_ = std::make_unique<RemoteHostSetting>(RemoteHostSetting{config_.configHost});
  engine_->provide<RemoteHostSetting>(configHost_.get());
  // When this is put off, prefs_ stays null and prefs() must not be called until openOutputs() has
  // run.
  if (!config_.openOutputsLater) openOutputs();
  if (config_.script || !config_.scriptFile.empty()) {
    // A script loaded by the caller takes precedence over scriptFile. It is moved out and the
    // option then cleared, so config() no longer holds a script after construction.
    bp::InputScript script =
        config_.script ? std::move(*config_.script) : bp::InputScript::load(config_.scriptFile);
    config_.script.reset();
    if (!script.ok()) {
      // No player is added, so scriptFinished() returns true just as it does without a script.
      // Callers have to look at scriptError() to tell the two apart.
      scriptError_ = script.error;
    } else {
      // The checks are made before the player whose callback uses them. Both callbacks go through
      // this object when called, so a press acts on the scene active at that moment.
      checks_ = std::make_unique<ScriptChecks>(*this);
      script_ = &engine_->addSystem(std::make_unique<bp::InputScriptPlayer>(
          *engine_, std::move(script),
          [this](const std::string& name) { bp::ui::pressByName(engine_->activeScene(), name); },
          [this](const std::string& condition) { return checks_->check(condition); }));
    }
  }
}

GameRuntime::~GameRuntime() {
  // Members are destroyed in reverse order of declaration, which would take push_ and checks_ away
  // while the engine's systems could still use them. Ending the engine first avoids that, and the
  // flush afterwards also covers changes made while the scenes were torn down.
  engine_.reset();
  if (prefs_) prefs_->flush();
}

void GameRuntime::openOutputs() {
  // prefs_ doubles as the "already open" mark, so a second call adds no second SaveNotice or
  // AudioSystem.
  if (prefs_) return;
  bp::PrefsOptions po;
  po.dataDir = config_.dataDir;
  po.inMemory = config_.inMemoryPrefs;
  po.log = [](std::string_view line) { bp::log::warn("{}", line); };
  po.intRange = [engine = engine_.get()](std::string_view key) {
    return StoredIntRange(*engine, key);
  };
  // The store has to exist before SaveNotice, which keeps a reference to it.
  prefs_ = std::make_unique<bp::Prefs>(po);
  engine_->provide<bp::Prefs>(prefs_.get());
  engine_->addSystem(std::make_unique<SaveNotice>(*engine_, *prefs_));
  engine_->addSystem(std::make_unique<bp::AudioSystem>(*engine_));
}

bool GameRuntime::openWindow(std::string& error) {
  if (config_.headless) {
    error = "a headless run has no window";
    return false;
  }
  bp::RendererDef def;
  def.window.width = config_.windowWidth;
  def.window.height = config_.windowHeight;
  auto r = bp::Renderer::create(*engine_, def, error);
  // renderer_ stays null on failure, and create() is what fills in the error text.
  if (!r) return false;
  renderer_ = &engine_->addSystem(std::move(r));
  bp::ui::installRendering(*engine_, *renderer_);
  // Touch positions are in drawable pixels, which follow resizes and HiDPI screens.
  input_->setScreenSize(renderer_->screen().size());
  // The size is refreshed before each event is handled, so a touch that follows a resize is
  // measured against the new drawable size.
  renderer_->onEvent = [this](const SDL_Event& e) {
    input_->setScreenSize(renderer_->screen().size());
    input_->handleSdlEvent(e);
  };
  return true;
}

bool GameRuntime::start(const std::string& scene) {
  if (scene.empty()) return engine_->loadScene(0);
  return engine_->loadScene(scene);
}

bool GameRuntime::scriptFinished() const {
  return !script_ || script_->finished();
}

std::vector<std::string> GameRuntime::scriptFailures() const {
  return script_ ? script_->failures() : std::vector<std::string>{};
}

int GameRuntime::scriptChecksPassed() const {
  return script_ ? script_->checksPassed() : 0;
}

}  // namespace baypark
