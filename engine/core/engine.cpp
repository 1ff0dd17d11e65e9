/*
 * Runs the game's frames and decides which scene is live. A scene is built from its JSON either at
 * once or over several frames, then waits in pending_ until activatePending swaps it into active_,
 * while the keep-alive scene stays throughout. Inside a frame loadScene only fills pending_, and
 * the next step makes the swap before any other work. Each step then runs starts, fixed updates,
 * updates, late updates, drawing and deferred destruction in that order, over the scenes
 * liveScenes returns. The build list and layer names are read once, in the constructor.
 */
#include "engine/core/engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace bp {

namespace {
// A background load's progress once its file is read, and once its scene is built and ready.
constexpr float kReadProgress = 0.1f;
constexpr float kReadyProgress = 0.9f;
}  // namespace

namespace fs = std::filesystem;

// ---- LayerTable ---------------------------------------------------------------------------

LayerTable::LayerTable() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
  names_[8] = "Player";
  names_[9] = "Ground";
  names_[10] = "Parking";
}

int LayerTable::index(std::string_view name) const {
  // When two layers share a name, the lower number wins.
  for (int i = 0; i < 32; ++i)
    if (names_[i] == name) return i;
  return -1;
}

const std::string& LayerTable::name(int i) const {
  static const std::string none;
  return i >= 0 && i < 32 ? names_[i] : none;
}

void LayerTable::set(int i, std::string name) {
  if (i >= 0 && i < 32) names_[i] = std::move(name);
}

// With the default names, "Player" and "Ground" give (1 << 8) | (1 << 9) = 768. An unknown name is
// logged and adds no bit, so a list of only unknown names gives 0.
uint32_t LayerTable::mask(std::initializer_list<std::string_view> names) const {
  uint32_t m = 0;
  for (std::string_view n : names) {
    const int i = index(n);
    if (i < 0)
      log::warn("no layer named \"{}\"", n);
    else
      m |= 1u << i;
  }
  return m;
}

// ---- Engine -------------------------------------------------------------------------------

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
  registerCoreTypes(types_);
  keepAlive_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
  keepAlive_->activate();
  loadBuildList();
}

Engine::~Engine() {
  // Scenes go before systems, so code that runs while a scene is torn down still finds the systems
  // in place.
  builtAhead_.reset();
  pending_.reset();
  async_.clear();
  active_.reset();
  keepAlive_.reset();
  systems_.clear();
}

std::string Engine::assetPath(std::string_view relative) const {
  return (fs::path(config_.assetDir) / fs::path(relative)).string();
}

std::string Engine::dataAssetPath(std::string_view relative, std::string& error) const {
  return pathInside(config_.assetDir, relative, error);
}

void Engine::loadBuildList() {
  if (config_.assetDir.empty()) return;
  const std::string file = assetPath("build.json");
  try {
    nlohmann::json j = SceneLoader::readFile(file, "build.json");
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
      throw SceneError("scene \"build.json\": expected {\"scenes\": [names of scenes]}");
    for (const auto& s : j["scenes"]) {
      // A scene name is a file name in scenes/, never a path.
      const std::string name = s.is_string() ? s.get<std::string>() : std::string();
      if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
          name == "..") {
        log::error("build list: scene name {} is not a plain file name; left out",
                   s.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        continue;
      }
      // The position here becomes the build index, and a name left out does not use one up: in
      // "A", "a/b", "C" the last gets index 1.
      build_.push_back(name);
    }
    if (build_.empty()) throw SceneError("scene \"build.json\": lists no scene");
  } catch (const std::exception& e) {
    buildListError_ = std::string("build list: ") + e.what();
    // Fixture folders without a build list are common; `baypark check` reports it.
    if (fs::exists(file)) log::error("{}", buildListError_);
  }
  const std::string layers = assetPath("layers.json");
  if (fs::exists(layers)) {
    try {
      nlohmann::json j = SceneLoader::readFile(layers, "layers.json");
      // A key that is not a number or a value that is not a string ends the loop; layers set
      // before it keep their new names. Numbers outside 0 to 31 are ignored by set.
      for (auto& [k, v] : j.at("layers").items())
        layers_.set(std::stoi(k), v.get<std::string>());
    } catch (const std::exception& e) {
      log::error("layers.json: {}", e.what());
    }
  }
}

void Engine::addSceneFolder(const std::string& folder) {
  std::error_code ec;
  // A folder added later replaces an earlier scene of the same name. If the folder cannot be
  // opened, the loop has no entries and the error is logged below.
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json")
      extraScenes_[entry.path().stem().string()] = entry.path().string();
  if (ec) log::error("scene folder \"{}\": {}", folder, ec.message());
}

// The build list is searched first, so an extra scene cannot hide one of the same name in it. An
// extra scene has build index -1, as an unknown name does; only the empty result tells that the
// name is unknown.
std::string Engine::sceneFile(std::string_view name, int& buildIndex) const {
  buildIndex = -1;
  for (size_t i = 0; i < build_.size(); ++i)
    if (build_[i] == name) {
      buildIndex = static_cast<int>(i);
      return assetPath("scenes/" + build_[i] + ".json");
    }
  auto it = extraScenes_.find(name);
  return it == extraScenes_.end() ? std::string() : it->second;
}

bool Engine::hasScene(std::string_view name) const {
  int index;
  return !name.empty() && !sceneFile(name, index).empty();
}

std::unique_ptr<Scene> Engine::buildScene(const std::string& name, int buildIndex,
                                          std::string& error) {
  int index;
  const std::string file = sceneFile(name, index);
  try {
    const std::shared_ptr<const nlohmann::json> doc = documents_.read(file, name + ".json");
    auto scene = std::make_unique<Scene>(*this, name, buildIndex);
    // Counted before the loader runs, so a build that fails is included.
    ++scenesBuilt_;
    SceneLoader(*this).build(*scene, *doc, name + ".json");
    return scene;
  } catch (const SceneError& e) {
    error = e.what();
  }
  return nullptr;
}

std::unique_ptr<Scene> Engine::buildSceneAhead(std::string_view name, std::string& error) {
  int index;
  if (name.empty() || sceneFile(name, index).empty()) {
    error = fmt::format("scene \"{}\" is not in the build", name);
    return nullptr;
  }
  return buildScene(std::string(name), index, error);
}

void Engine::keepBuiltScene(std::unique_ptr<Scene> scene) {
  // There is one place for a kept scene: a new one destroys the one before it, and null just
  // empties the place.
  builtAhead_ = std::move(scene);
}

Scene* Engine::keptScene(std::string_view name) const {
  return builtAhead_ && builtAhead_->name() == name ? builtAhead_.get() : nullptr;
}

std::unique_ptr<Scene> Engine::takeBuiltAhead(std::string_view name) {
  if (!builtAhead_ || builtAhead_->name() != name) return nullptr;
  // Moving out empties the place, so a kept scene is used for one load only. A load of another
  // name leaves it where it is.
  return std::move(builtAhead_);
}

bool Engine::loadScene(std::string_view name) {
  int index;
  if (name.empty() || sceneFile(name, index).empty()) {
    log::error("scene \"{}\" is not in the build; nothing is loaded", name);
    return false;
  }
  std::string error;
  auto scene = takeBuiltAhead(name);
  if (!scene) scene = buildScene(std::string(name), index, error);
  if (!scene) {
    log::error("{}", error);
    return false;
  }
  // Reached only with a finished scene, so a failed load leaves the current scene and any waiting
  // one untouched. A second load before the swap replaces the first, whose scene is never
  // activated.
  pending_ = std::move(scene);
  if (!inFrame_ && deferDepth_ == 0) activatePending();
  return true;
}

bool Engine::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
    log::error("no scene with build index {} (the build has {})", buildIndex, build_.size());
    return false;
  }
  return loadScene(build_[buildIndex]);
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncLoad>();
  op->name_ = std::string(name);
  // An unknown name still returns an operation, with its error set, so callers need no null check;
  // it never enters the queue.
  op->file_ = name.empty() ? std::string() : sceneFile(name, op->buildIndex_);
  if (op->file_.empty()) {
    op->error_ = fmt::format("scene \"{}\" is not in the build", name);
    log::error("{}; nothing is loaded", op->error_);
    return op;
  }
  async_.push_back(op);
  return op;
}

void Engine::advanceAsync() {
  // One stage per frame: read and parse, build, activate. Deterministic in headless runs.
  for (auto& op : async_) {
    if (op->done_ || !op->error_.empty()) continue;
    try {
      switch (op->stage_) {
        case 0: {
          // A kept scene skips both the parse and the build but still passes through the same
          // stages. With activation allowed, a load finishes in the third step that advances it,
          // and its scene goes live in that same step.
          op->scene_ = takeBuiltAhead(op->name_);
          if (!op->scene_) op->document_ = documents_.read(op->file_, op->name_ + ".json");
          op->stage_ = 1;
          reportProgress(*op, kReadProgress);
          break;
        }
        case 1: {
          if (!op->scene_) {
            auto scene = std::make_unique<Scene>(*this, op->name_, op->buildIndex_);
            ++scenesBuilt_;
            SceneLoader loader(*this);
            AsyncLoad& load = *op;
            // Halfway through the objects this reports 0.1 + 0.8 * 0.98 * 0.5 = 0.492, and after
            // the last one 0.884, just under 0.9.
            loader.onProgress = [this, &load](int built, int total) {
              // Short of the ready mark until the references are resolved too.
              reportProgress(load, kReadProgress + (kReadyProgress - kReadProgress) * 0.98f *
                                                       static_cast<float>(built) /
                                                       static_cast<float>(total));
            };
            loader.build(*scene, *static_cast<const nlohmann::json*>(op->document_.get()),
                         op->name_ + ".json");
            op->scene_ = std::move(scene);
          }
          op->document_.reset();
          op->stage_ = 2;
          reportProgress(*op, kReadyProgress);
          break;
        }
        case 2:
          // Until activation is allowed the operation stays queued at 0.9 and is asked again each
          // frame.
          if (op->allowSceneActivation) {
            pending_ = std::move(op->scene_);
            op->done_ = true;
            reportProgress(*op, 1.0f);
          }
          break;
      }
    } catch (const SceneError& e) {
      op->error_ = e.what();
      log::error("{}", op->error_);
    }
  }
  // Finished and failed operations leave the queue after the loop, since erasing inside it would
  // break the iteration. The caller's shared pointer keeps the result readable.
  std::erase_if(async_, [](const auto& op) { return op->done_ || !op->error_.empty(); });
}

void Engine::activatePending() {
  if (!pending_) return;
  // The old scene goes first (its components are disabled and destroyed), then the new one
  // wakes up; keep-alive objects stay.
  active_.reset();
  active_ = std::move(pending_);
  active_->activate();
  // Copied so that a listener may add or remove listeners. One removed during this round is still
  // called in it, and one added waits for the next scene.
  auto listeners = sceneLoaded_;
  for (auto& [id, fn] : listeners)
    if (active_) fn(*active_);
}

Scene& Engine::activeScene() {
  if (!active_) {
    // Callers always get a scene, if need be an empty one outside the build list. The reference
    // lasts only until the next scene swap.
    active_ = std::make_unique<Scene>(*this, "Untitled", -1);
    active_->activate();
  }
  return *active_;
}

int Engine::onSceneLoaded(std::function<void(Scene&)> fn) {
  // Both listener lists draw from one counter, so an id from one never matches an entry in the
  // other.
  sceneLoaded_.emplace_back(nextListener_, std::move(fn));
  return nextListener_++;
}

void Engine::removeSceneLoaded(int id) {
  std::erase_if(sceneLoaded_, [id](const auto& p) { return p.first == id; });
}

int Engine::onLoadProgress(std::function<void(const AsyncLoad&)> fn) {
  loadProgress_.emplace_back(nextListener_, std::move(fn));
  return nextListener_++;
}

void Engine::removeLoadProgress(int id) {
  std::erase_if(loadProgress_, [id](const auto& p) { return p.first == id; });
}

void Engine::reportProgress(AsyncLoad& op, float progress) {
  // Progress only rises, so listeners are not told the same value twice.
  if (progress <= op.progress_) return;
  op.progress_ = progress;
  // A listener may remove itself (or add one) while it is told.
  auto listeners = loadProgress_;
  for (auto& [id, fn] : listeners)
    fn(op);
}

void Engine::redrawNow() {
  if (config_.headless) return;
  for (size_t i = 0; i < systems_.size(); ++i)
    systems_[i]->render();
}

std::vector<Scene*> Engine::liveScenes() {
  std::vector<Scene*> out{keepAlive_.get()};
  if (active_) out.push_back(active_.get());
  return out;
}

void Engine::step(float dt, bool render) {
  inFrame_ = true;
  advanceAsync();
  activatePending();
  // Index loops: a system may add another system while its hook runs.
  for (size_t i = 0; i < systems_.size(); ++i)
    systems_[i]->beginFrame();

  // A negative dt asks for the configured headless step.
  if (dt < 0) dt = config_.headlessFrameStep;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  // The cap comes before the scale. With a maximum of 0.1 and a time scale of 0.5, a frame of 0.4
  // s adds 0.05 to scaled time but 0.4 to unscaled time. A negative scale counts as 0.
  const float scaled = std::min(dt, time_.maximumDeltaTime) * std::max(0.0f, time_.timeScale);
  time_.deltaTime = scaled;
  time_.time += scaled;
  ++time_.frameCount;

  for (Scene* s : liveScenes())
    s->runStarts();

  fixedAccumulator_ += scaled;
  const double eps = 1e-7;
  // What is left carries over: with steps of 0.02, a frame of 0.05 runs two and leaves 0.01, and
  // the next such frame runs three. The small margin keeps rounding from delaying a step that is
  // due, and the test for a positive step prevents an endless loop.
  while (fixedAccumulator_ + eps >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    // Fixed updates read the step length as deltaTime; the frame's own value is put back after the
    // loop.
    time_.deltaTime = time_.fixedDeltaTime;
    for (Scene* s : liveScenes())
      s->runFixedUpdate();
    time_.inFixedStep = false;
  }
  time_.deltaTime = scaled;

  for (Scene* s : liveScenes())
    s->runUpdate();
  // A separate loop, so late updates in the keep-alive scene already see the active scene's
  // updates.
  for (Scene* s : liveScenes())
    s->runLateUpdate();
  if (!config_.headless && render)
    for (size_t i = 0; i < systems_.size(); ++i)
      systems_[i]->render();
  for (size_t i = 0; i < systems_.size(); ++i)
    systems_[i]->endFrame();
  // Destruction comes after drawing and endFrame, so systems still find the objects in this frame.
  // inFrame_ is still set, so a load requested from a destroy callback waits for the next step.
  for (Scene* s : liveScenes())
    s->flushDestroyed();
  inFrame_ = false;
}

void Engine::advance(double seconds) {
  const double frame = config_.headlessFrameStep;
  // Rounded because 1/60 held as a float is slightly too large: 1 s then gives about 59.999997,
  // which truncation would make 59 frames. A quit request ends the run early.
  const auto frames = static_cast<long>(std::llround(seconds / frame));
  for (long i = 0; i < frames && !quitRequested_; ++i)
    step();
}

// ---- KeepAlive ----------------------------------------------------------------------------

void KeepAlive::awake() {
  Scene& keep = engine().keepAliveScene();
  // An object already in the keep-alive scene has nowhere to move. Others survive scene swaps from
  // here on, because activatePending replaces only active_.
  if (&scene() == &keep) return;
  scene().moveRootTo(gameObject(), keep);
}

void registerCoreTypes(TypeRegistry& types) {
  types.add<KeepAlive>("KeepAlive");
}

}  // namespace bp
