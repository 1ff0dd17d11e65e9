// Engine: the frame loop, the clock, the scenes and the services of one game run.
//
// One Engine per run; tests may make several, one after another or side by side. An engine
// owns its scenes, clock, services and type registry; two things are process-wide: the log
// (engine/core/log.h) and the live-instance references (engine/core/live_instance.h), which are
// static members of the component classes. Engines side by side therefore share each
// component's live reference: the newest instance of a manager holds it, whichever engine
// made it. The app creates the engine, registers component types and services, loads the
// first scene and calls step() once per frame. Headless runs use a fixed frame step so that a
// run is deterministic; windowed runs pass the measured frame time.
//
// One frame (step):
//   1. a scene change requested in the previous frame takes effect (old scene destroyed,
//      new one activated, scene-loaded listeners called); background loads advance a stage
//   2. engine systems' beginFrame (input polling)
//   3. clock advances (scaled by timeScale, capped by maximumDeltaTime)
//   4. start of every component enabled since the last frame
//   5. fixed steps of 0.02 s while scaled time allows: components' fixedUpdate, scene
//      systems' fixedStep (physics), routines waiting for the physics step
//   6. scene systems' preUpdate (UI pointer events), components' update, routines and
//      delayed calls, scene systems' update (tweens), components' lateUpdate, scene
//      systems' lateUpdate
//   7. engine systems' render (windowed only) and endFrame
//   8. destroyed objects are removed
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/document_cache.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace bp {

/// Engine-wide service with frame hooks (input, audio, window). Owned by the Engine.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void beginFrame() {}
  virtual void render() {}
  virtual void endFrame() {}
};

/// Progress of a background scene load. The file is read and parsed in the first frame
/// (progress 0.1), the scene is built in the second — progress climbs with the objects built
/// of the scene's total while it builds, reported to Engine::onLoadProgress as it goes — and
/// reaches 0.9 once it is built and ready; it activates in the next frame if
/// allowSceneActivation, then progress is 1. A scene kept by keepBuiltScene jumps from 0.1 to
/// 0.9.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  /// Non-empty when the load failed (unknown scene, bad data); progress then stays where it was.
  const std::string& error() const { return error_; }
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  std::string name_;
  std::string file_;
  int buildIndex_ = -1;
  int stage_ = 0;
  float progress_ = 0.0f;
  bool done_ = false;
  std::string error_;
  std::unique_ptr<Scene> scene_;
  std::shared_ptr<const void> document_;
};

/// Names of the 32 layers. The defaults can be extended by the asset file "layers.json".
class LayerTable {
 public:
  LayerTable();
  /// Layer index of `name`, or -1.
  int index(std::string_view name) const;
  /// Name of layer `i` (empty if unnamed).
  const std::string& name(int i) const;
  void set(int i, std::string name);
  /// Bit mask of the named layers; unknown names are logged and skipped.
  uint32_t mask(std::initializer_list<std::string_view> names) const;

 private:
  std::string names_[32];
};

struct EngineConfig {
  /// Folder holding build.json, scenes/, prefabs/ and the other assets.
  std::string assetDir;
  /// Seed of the run's random numbers.
  uint64_t seed = 1;
  /// True when no window and no audio device exist.
  bool headless = true;
  /// Frame step of headless runs (seconds).
  float headlessFrameStep = 1.0f / 60.0f;
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& config() const { return config_; }
  bool headless() const { return config_.headless; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  TypeRegistry& types() { return types_; }
  const TypeRegistry& types() const { return types_; }
  LayerTable& layers() { return layers_; }
  const LayerTable& layers() const { return layers_; }

  /// \name Frames
  ///@{
  /// Runs one frame of `dt` real seconds (headless: pass nothing for the fixed frame step).
  /// `render` false skips the systems' render hooks for this frame (a FramePacer catching up
  /// draws only the last of its frames); everything else runs as in any frame.
  void step(float dt = -1.0f, bool render = true);
  /// Runs frames of the headless step until `seconds` of unscaled time have passed.
  void advance(double seconds);
  /// Requested by game code (quit button); the app's loop ends.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  ///@}

  /// \name Scenes
  /// Build index 0 is the boot scene, 1 "MenuScene"; every other scene is opened by name.
  ///@{
  /// Scene file names of the build list, in order.
  const std::vector<std::string>& buildList() const { return build_; }
  /// What is wrong with assets/build.json (missing, not a regular file, not JSON, no list of
  /// scene names, an empty list), or empty when it lists at least one scene.
  const std::string& buildListError() const { return buildListError_; }
  /// Adds every scene file of `folder` (*.json) as a loadable scene (test fixtures).
  void addSceneFolder(const std::string& folder);
  /// True if a scene of that name can be loaded.
  bool hasScene(std::string_view name) const;
  /// Builds the scene now and makes it active at the start of the next frame (at once when
  /// called outside a frame). Returns false and logs one clear error when the name is unknown
  /// or the data is bad; the current scene then stays.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  /// While a guard lives, scene loads wait for the next frame even outside a frame. Code that
  /// delivers events between frames (a test pressing a button) holds one, so that a handler
  /// that changes scene never destroys the scene it is running in.
  class DeferSceneChanges {
   public:
    explicit DeferSceneChanges(Engine& e) : e_(e) { ++e_.deferDepth_; }
    ~DeferSceneChanges() { --e_.deferDepth_; }
    DeferSceneChanges(const DeferSceneChanges&) = delete;
    DeferSceneChanges& operator=(const DeferSceneChanges&) = delete;

   private:
    Engine& e_;
  };
  /// Starts a background load that advances one stage per frame.
  std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
  /// Builds the scene called `name` from its file without making it active (nothing wakes up),
  /// for reading a scene's data before it opens. Null with `error` set to the one error line
  /// when the name is unknown or the data is bad. Cost: a whole scene build (the 25-level
  /// gameplay scene takes tens of milliseconds).
  std::unique_ptr<Scene> buildSceneAhead(std::string_view name, std::string& error);
  /// Keeps a scene from buildSceneAhead for its opening: the next load of that scene, at once
  /// or in the background, takes it instead of building the file a second time (a background
  /// load still takes its frames, so a run stays frame for frame the same). It waits through
  /// loads of other scenes (a loading screen opens first) and is replaced by the next scene
  /// kept; keep only a scene that is about to be opened.
  void keepBuiltScene(std::unique_ptr<Scene> scene);
  /// The scene kept by keepBuiltScene when it is `name` (it stays kept); else null.
  Scene* keptScene(std::string_view name) const;
  /// Scenes built from their files so far (loads, background loads and builds ahead): a level
  /// start builds its gameplay scene once.
  int scenesBuilt() const { return scenesBuilt_; }
  /// The parsed scene and prefab documents of this run.
  DocumentCache& documents() { return documents_; }
  /// The active scene. Only empty before the first load.
  Scene& activeScene();
  bool hasActiveScene() const { return active_ != nullptr; }
  /// Scene of objects carried across loads (KeepAlive).
  Scene& keepAliveScene() { return *keepAlive_; }
  /// Calls `fn` after every scene activation. Returns an id for removeSceneLoaded.
  int onSceneLoaded(std::function<void(Scene&)> fn);
  void removeSceneLoaded(int id);
  /// Calls `fn` every time a background load's progress rises, also in the middle of the
  /// frame that builds its scene (up to a hundred times there). Returns an id for
  /// removeLoadProgress. The load's scene is not live yet: look only at the load itself.
  int onLoadProgress(std::function<void(const AsyncLoad&)> fn);
  void removeLoadProgress(int id);
  /// Draws the live scenes and shows them at once, in the middle of a frame: a loading screen
  /// shows its bar moving while the next scene builds. Nothing changes in the scenes; nothing
  /// is drawn headless. Costs one frame's drawing.
  void redrawNow();
  /// Every scene that takes part in the frame (keep-alive first, then the active one).
  std::vector<Scene*> liveScenes();
  ///@}

  /// \name Services
  /// Engine-wide objects provided by the app (saved progress, input, audio...). The engine does
  /// not own plain services; it owns systems added with addSystem.
  ///@{
  template <class T>
  void provide(T* service) {
    services_[typeid(T)] = service;
  }
  template <class T>
  T* service() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  /// Provides a service that the engine owns from now on (destroyed after every scene).
  template <class T>
  T& own(std::unique_ptr<T> s) {
    T& ref = *s;
    provide<T>(s.get());
    owned_.push_back(std::shared_ptr<T>(std::move(s)));
    return ref;
  }
  /// Adds an engine system (hooks run in order of adding) and provides it as a service.
  template <class T>
  T& addSystem(std::unique_ptr<T> s) {
    T& ref = *s;
    provide<T>(s.get());
    systems_.push_back(std::move(s));
    return ref;
  }
  ///@}

  /// Path of an asset relative to the asset folder, for names the code itself gives.
  std::string assetPath(std::string_view relative) const;
  /// Path of an asset named by data (a prefab in a scene): empty with `error` set when the name
  /// is absolute, has a ".." step or leads out of the asset folder through a link.
  std::string dataAssetPath(std::string_view relative, std::string& error) const;

 private:
  std::unique_ptr<Scene> buildScene(const std::string& name, int buildIndex, std::string& error);
  /// The scene kept by keepBuiltScene when it is `name`, taken out of its slot; else null.
  std::unique_ptr<Scene> takeBuiltAhead(std::string_view name);
  void activatePending();
  void advanceAsync();
  /// Raises `op`'s progress to `progress` (never lowers it) and tells the listeners.
  void reportProgress(AsyncLoad& op, float progress);
  std::string sceneFile(std::string_view name, int& buildIndex) const;
  void loadBuildList();

  EngineConfig config_;
  Time time_;
  Random random_;
  TypeRegistry types_;
  LayerTable layers_;
  std::vector<std::string> build_;
  std::string buildListError_;
  std::map<std::string, std::string, std::less<>> extraScenes_;
  std::unique_ptr<Scene> keepAlive_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> pending_;
  std::unique_ptr<Scene> builtAhead_;
  DocumentCache documents_;
  int scenesBuilt_ = 0;
  std::vector<std::shared_ptr<AsyncLoad>> async_;
  std::vector<std::pair<int, std::function<void(Scene&)>>> sceneLoaded_;
  std::vector<std::pair<int, std::function<void(const AsyncLoad&)>>> loadProgress_;
  int nextListener_ = 1;
  std::unordered_map<std::type_index, void*> services_;
  std::vector<std::shared_ptr<void>> owned_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  double fixedAccumulator_ = 0.0;
  bool inFrame_ = false;
  int deferDepth_ = 0;
  bool quitRequested_ = false;
};

/// Marks its object to survive scene loads for the whole run (moved to the keep-alive scene
/// when it awakes). Only root objects can be kept alive; a child logs and is ignored.
class KeepAlive : public Component {
 protected:
  void awake() override;
};

/// Registers the core component types (KeepAlive).
void registerCoreTypes(TypeRegistry& types);

}  // namespace bp
