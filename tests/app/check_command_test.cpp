#include "app/check_command.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/runtime.h"
#include "app/types_command.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/common/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using bp::testing::TempDir;

// Reads in binary so that a file written back differs only by the edit. A file that cannot be
// opened gives an empty string.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Check, TheGamesOwnAssetsAreGood) {
  bp::log::setEcho(false);
  std::ostringstream out, err;
  // Success means both a result of 0 and nothing on the error stream, so even a stray warning
  // about a shipped asset fails here.
  EXPECT_EQ(baypark::checkAssets(BAYPARK_ASSET_DIR, out, err, true), 0) << err.str();
  EXPECT_NE(out.str().find("scene Game_Theme_1: good"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("prefab prefabs/hud/level_hud.json: good"), std::string::npos);
  EXPECT_EQ(out.str().find("drive.json"), std::string::npos) << "drive plans are not prefabs";
  EXPECT_TRUE(err.str().empty());
}

// Real files, each broken the way an edit goes wrong. The check stops at the first bad file
// with exactly the message the game logs when it opens the scene that holds it.
struct Breakage {
  // Relative to the asset folder, for scenes and prefabs alike. For a prefab, `scene` below names
  // a scene that uses it.
  const char* file;
  const char* find;  // text of today's file that the edit replaces
  const char* replace;
  const char* scene;  // the scene whose loading shows the same message
  const char* says;   // part of the message
};

TEST(Check, ABrokenSceneOrPrefabStopsItWithTheGamesMessage) {
  bp::log::setEcho(false);
  // One case for each kind of mistake: a reference to an object that is not there, a misspelt
  // field, a misspelt component type, text where a number belongs, and a file cut short.
  const Breakage cases[] = {
      {"scenes/LoadScene.json", R"("_LoadingText": "Canvas/Caption")",
       R"("_LoadingText": "Canvas/NoCaption")", "LoadScene", "_LoadingText"},
      {"prefabs/hud/level_hud.json", R"("mg_playArea": "Canvas/PlayArea")",
       R"("mg_playAreaa": "Canvas/PlayArea")", "Game_Theme_1", "mg_playAreaa"},
      {"prefabs/props/cone.json", R"("type": "BoxCollider")", R"("type": "BoxColider")",
       "Game_Theme_1", "BoxColider"},
      {"scenes/PhysicsPlayground.json", R"("mass": 30)", R"("mass": "thirty")", "PhysicsPlayground",
       "mass"},
      {"scenes/WidgetGallery.json", "", "", "WidgetGallery", "WidgetGallery.json"},
  };
  for (const Breakage& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    // Each case gets a full fresh copy, so its one edit is the only damage and the shipped files
    // stay untouched.
    fs::copy(BAYPARK_ASSET_DIR, dir.path(), fs::copy_options::recursive);
    const fs::path file = fs::path(dir.path()) / c.file;
    std::string text = readAll(file);
    // An empty `find` marks the case that truncates the file instead of editing it.
    if (*c.find) {
      const size_t at = text.find(c.find);
      // Without this stop, a shipped file that was reworded would leave the copy undamaged, and
      // the case would fail later for a confusing reason.
      ASSERT_NE(at, std::string::npos) << "the file no longer holds " << c.find;
      text.replace(at, std::string(c.find).size(), c.replace);
    } else {
      text.resize(text.size() / 2);  // cut short: not JSON any more
    }
    // The stream is a temporary, closed at the end of this statement, so the damaged text is on
    // disk before the check reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    std::ostringstream out, err;
    ASSERT_EQ(baypark::checkAssets(dir.path(), out, err), 2) << out.str();
    std::string message = err.str();
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message.back(), '\n');
    // The newline is dropped so that what is left can be tested as one line and then looked up
    // inside the game's log.
    message.pop_back();
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;

    // Capturing starts before the engine exists, so messages from its start are included in what a
    // failure prints.
    bp::LogCapture logs;
    bp::Engine game(bp::EngineConfig{dir.path()});
    baypark::registerAllTypes(game.types());
    EXPECT_FALSE(game.loadScene(c.scene));
    EXPECT_TRUE(logs.contains(message)) << "check: " << message << "\ngame: " << logs.text();
  }
}

// What the check refuses besides scene data: a build list that names no scene, and pictures that
// are named correctly but are not pictures. Each ends at once with one line and exit 2.
TEST(Check, ABadBuildListOrPictureExitsTwoWithOneLine) {
  bp::log::setEcho(false);
  struct Case {
    const char* name;
    const char* file;
    const char* content;  // nullptr: a FIFO; "(none)": removed
    const char* says;
  };
  const Case cases[] = {
      {"EmptyBuildList", "build.json", "", "build list: scene \"build.json\": not valid JSON"},
      {"BuildListNotJson", "build.json", "scenes: Boot", "not valid JSON"},
      {"BuildListIsAFifo", "build.json", nullptr, "build.json\": not a regular file"},
      {"BuildListOfNoScene", "build.json", R"({"scenes": []})", "lists no scene"},
      {"BuildListWithoutScenes", "build.json", R"({"levels": ["Boot"]})",
       R"(expected {"scenes": [names of scenes]})"},
      {"PictureCutShort", "ui/star.png", "\x89PNG\r\n", "picture \"ui/star.png\": not a picture"},
      {"PictureIsAFifo", "ui/star.png", nullptr, "picture \"ui/star.png\": not a regular file"},
      {"PictureMissing", "ui/star.png", "(none)", "picture \"ui/star.png\": file not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::copy(BAYPARK_ASSET_DIR, dir.path(), fs::copy_options::recursive);
    const fs::path file = fs::path(dir.path()) / c.file;
    fs::remove(file);
    if (!c.content)
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else if (std::string(c.content) != "(none)")
      std::ofstream(file, std::ios::binary) << c.content;
    std::ostringstream out, err;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(baypark::checkAssets(dir.path(), out, err), 2) << out.str();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2.0);
    const std::string message = err.str();
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
}

TEST(Types, ListsTheLevelAndCarFieldsWithUnitsAndDefaults) {
  bp::log::setEcho(false);
  bp::Engine engine(bp::EngineConfig{});
  baypark::registerAllTypes(engine.types());
  std::ostringstream out;
  EXPECT_EQ(baypark::printTypes(engine.types(), out), 0);
  const std::string text = out.str();
  auto line = [&](const std::string& type, const std::string& field) {
    size_t t = text.find("\n" + type + "\n");
    if (t == std::string::npos) t = text.find("\n" + type + "  (class ");
    if (t == std::string::npos) return std::string("no type " + type);
    const size_t f = text.find("\n  " + field + " ", t);
    if (f == std::string::npos) return std::string("no field " + field);
    return text.substr(f + 1, text.find('\n', f + 1) - f - 1);
  };
  const struct {
    const char* type;
    const char* field;
    const char* shows;
  } rows[] = {
      {"LevelData", "mf_timer", "list of float"},
      {"LevelData", "mf_timer", " s "},
      {"LevelData", "enum_missionType", "one of None, TimerBased, Crash"},
      {"CarController", "topSpeedKmh", " km/h "},
      {"CarController", "topSpeedKmh", " 180 "},
      {"CarController", "holdSpeedKmh", " km/h "},
      {"CarController", "brakeTorque", " N·m "},
      {"LoadingPage", "_progressBar", "Image"},
      {"Animator", "clip", "clip (file or inline {tracks, events})"},
      {"CarModel", "car", "car shape {style, sizes, colours}"},
      {"CarModel", "car", "{style Hatchback}"},
      {"CarRoster", "cars", "list of car {name, car, trailer, price, heavy}"},
  };
  for (const auto& r : rows)
    EXPECT_NE(line(r.type, r.field).find(r.shows), std::string::npos)
        << r.type << "." << r.field << ": " << line(r.type, r.field);
  // A type scene data names differently from its class shows both names; one of the same
  // name shows it once.
  for (const char* shown :
       {"\nColidBridge  (class SinkingBridge)\n",
        "\nExample3DObjectCharacter  (class LevelCarousel)\n",
        "\nRigidbody  (class bp::RigidBody)\n", "\nCarController\n", "\nLevelData\n"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
}

// The types listing is the designers' manual of scene data: every field of every component the
// game's scenes and prefabs use says what it does, so a field added without its meaning (or a
// component newly put in a scene) fails here instead of printing a blank line.
void collectTypes(const nlohmann::json& j, const bp::TypeRegistry& types,
                  std::set<std::string>& out) {
  if (j.is_object()) {
    // A "type" that is not registered is passed over, since JSON may use that key for other
    // things. The search goes on below a match too, because components and child objects nest.
    if (auto t = j.find("type");
        t != j.end() && t->is_string() && types.find(t->get<std::string>()))
      out.insert(t->get<std::string>());
    for (const auto& [key, value] : j.items())
      collectTypes(value, types, out);
  } else if (j.is_array()) {
    for (const auto& value : j)
      collectTypes(value, types, out);
  }
}

TEST(Types, EveryFieldOfTheShippedScenesSaysWhatItMeans) {
  bp::log::setEcho(false);
  bp::Engine engine(bp::EngineConfig{});
  baypark::registerAllTypes(engine.types());
  std::set<std::string> used;
  for (const auto& entry : fs::recursive_directory_iterator(BAYPARK_ASSET_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    // The last argument turns exceptions off: a syntax error gives a discarded value, which lets
    // the assertion name the file.
    const auto data = nlohmann::json::parse(readAll(entry.path()), nullptr, false);
    ASSERT_FALSE(data.is_discarded()) << entry.path();
    collectTypes(data, engine.types(), used);
  }
  // Guards against passing on nothing: with no components collected, the loop below would have
  // nothing to check.
  ASSERT_TRUE(used.count("GameManager") && used.count("RectTransform"))
      << "the scenes were not found under " << BAYPARK_ASSET_DIR;
  // The lookup cannot miss, because collectTypes kept only names this registry knows.
  for (const std::string& type : used)
    for (const auto& [name, field] : engine.types().find(type)->fields)
      EXPECT_FALSE(field.about.empty()) << type << "." << name << " does not say what it means";
}

}  // namespace
