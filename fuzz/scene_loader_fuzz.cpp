// Fuzzes the scene and prefab loader (engine/core/scene_loader.h) with every component type of
// the game registered, on a private copy of the game's assets, so inputs can name the game's
// own prefabs. Each input is tried twice:
//   - as a scene document, built into a scratch scene that is never started (as a scene load
//     builds before it switches);
//   - as a prefab file instantiated into the live scene; when that is refused, the live scene
//     must be exactly as it was (same objects, names, parents and components).
// Pictures named by an input that loads must be regular files inside the assets, under the size
// cap, and decoding each must return at once: the copy holds a FIFO, a link to /dev/zero and a
// link out of the folder under picture names for inputs to find.
// Any crash, sanitiser report, uncaught exception, changed scene or escaped picture is a finding.
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/data_file.h"
#include "engine/render/bitmap.h"

namespace fs = std::filesystem;

namespace {

struct World {
  std::string assets;
  std::unique_ptr<bp::Engine> engine;
};

std::string tempAssets;

void removeTempAssets() {
  std::error_code ec;
  if (!tempAssets.empty()) fs::remove_all(tempAssets, ec);
}

World& world() {
  static World w = [] {
    World made;
    bp::log::setEcho(false);
    std::string pattern = (fs::temp_directory_path() / "baypark-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    tempAssets = pattern;
    std::atexit(removeTempAssets);
    made.assets = pattern + "/assets";
    fs::copy(BAYPARK_ASSET_DIR, made.assets, fs::copy_options::recursive);
    if (mkfifo((made.assets + "/ui/fuzz_pipe.png").c_str(), 0600) != 0) std::abort();
    fs::create_symlink("/dev/zero", made.assets + "/ui/fuzz_zero.png");
    fs::create_symlink("/etc/passwd", made.assets + "/ui/fuzz_out.png");
    made.engine = std::make_unique<bp::Engine>(bp::EngineConfig{made.assets});
    baypark::registerAllTypes(made.engine->types());
    // A small live scene for prefabs to go into.
    bp::Scene& live = made.engine->activeScene();
    bp::GameObject& canvas = live.createObject("Canvas");
    live.createObject("Button", &canvas);
    live.createObject("World");
    return made;
  }();
  return w;
}

void describe(const bp::GameObject& o, std::string& out) {
  out += o.name();
  out += '(';
  out += std::to_string(o.components().size());
  out += ')';
  out += '{';
  for (const bp::GameObject* c : o.children())
    describe(*c, out);
  out += '}';
}

std::string snapshot(const bp::Scene& scene) {
  std::string out = std::to_string(scene.objectCount()) + ":";
  for (const bp::GameObject* r : scene.roots())
    describe(*r, out);
  return out;
}

// Every picture a load accepted is a regular file inside the assets within the cap, and reads
// (or fails to decode) without waiting.
void checkPictures(const World& w, const std::vector<std::string>& pictures) {
  const fs::path root = fs::canonical(w.assets);
  for (const std::string& name : pictures) {
    std::error_code ec;
    const fs::path full = fs::canonical(fs::path(w.assets) / name, ec);
    const std::string shown = full.string();
    if (ec || shown.rfind(root.string() + "/", 0) != 0 || !fs::is_regular_file(full) ||
        fs::file_size(full) > bp::kMaxPictureBytes) {
      std::fprintf(stderr, "the loader accepted picture \"%s\" (%s)\n", name.c_str(),
                   shown.c_str());
      std::abort();
    }
    bp::Bitmap b;
    b.loadAsset(w.assets, name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = world();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string file = w.assets + "/prefabs/fuzz_input.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

  // As a scene document.
  try {
    nlohmann::json doc = bp::SceneLoader::readFile(file, "fuzz_input.json");
    bp::Scene scratch(*w.engine, "Fuzz", -1);
    bp::SceneLoader loader(*w.engine);
    loader.build(scratch, doc, "fuzz_input.json");
    checkPictures(w, loader.pictures());
  } catch (const bp::SceneError&) {
  }

  // As a prefab instantiated into the live scene.
  bp::Scene& live = w.engine->activeScene();
  const std::string before = snapshot(live);
  try {
    bp::GameObject& made = bp::SceneLoader(*w.engine).instantiate(live, "prefabs/fuzz_input.json");
    live.destroy(made);
    live.flushDestroyed();
  } catch (const bp::SceneError&) {
    if (snapshot(live) != before) {
      std::fprintf(stderr, "a refused prefab changed the live scene:\n%s\n%s\n", before.c_str(),
                   snapshot(live).c_str());
      std::abort();
    }
  }
  return 0;
}
