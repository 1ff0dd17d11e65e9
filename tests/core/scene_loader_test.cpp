/*
 * These tests write small JSON scene and prefab files into a temporary folder, load them through a
 * real Engine and check the objects, fields, references and log lines that result. The SceneFiles
 * fixture supplies the folder, the build list and an engine factory, while a test usually writes
 * its own Level scene before loading it. Recorder components write their life-cycle calls to one
 * journal shared by the whole process, which is how the tests see what woke up and in which order.
 * A table of bad inputs runs through a single test body that expects one error line and an
 * unchanged current scene.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "tests/common/temp_dir.h"
#include "tests/core/recorder.h"

// A field kind whose reader uses JSON accessors that throw on the wrong type.
struct Careless {
  std::string label;
};
template <>
struct bp::FieldCodec<Careless> {
  // Returns an empty string for success. Both accessors throw, at() on a missing key and get() on
  // the wrong type, and nothing here catches that: for {"label": 7} the loader has to turn the
  // JSON library's exception into an ordinary field error. The FieldReaderThrows case depends on
  // this reader staying careless.
  static std::string read(const nlohmann::json& j, Careless& out, bp::FieldContext&) {
    out.label = j.at("label").get<std::string>();
    return {};
  }
};
template <>
struct bp::FieldText<Careless> {
  static std::string kind(const bp::TypeRegistry&) { return "careless {label}"; }
  static std::string text(const Careless& c) { return c.label; }
};

enum class e_Mode { None = 0, TimerBased = 1, Crash = 2 };
// These names are what a scene file holds, so "Crash" fills the field with value 2. The BadEnum
// case expects them listed in this order in its message, so a new or moved name changes that text
// too.
BP_ENUM_NAMES(e_Mode, {"None", 0}, {"TimerBased", 1}, {"Crash", 2});

namespace bp {
namespace {

using testing::journal;
using testing::Recorder;
using testing::TempDir;

// One component with a field of each kind the tests fill. The defaults matter: a value that is
// missing from the JSON shows up as zero, null or empty, so a check for 7 or "Filled" proves that
// the loader wrote it.
class Everything : public Component {
 public:
  int mi_count = 0;
  float mf_time = 0.0f;
  bool mb_flag = false;
  std::string ms_text;
  Vec3 mv_pos{0.0f};
  Color mc_color;
  e_Mode mode = e_Mode::None;
  std::vector<int> list;
  std::vector<float> timers;
  GameObject* mg_target = nullptr;
  Transform* mt_point = nullptr;
  Recorder* script_rec = nullptr;
  std::vector<GameObject*> mg_many;
  std::string type;  // a field whose name is also the entry's "type" key
  Careless careless;
  std::string sprite;
  std::vector<std::string> sprites;

  static void describe(TypeBuilder<Everything>& t) {
    // Scene files reach a member only by the name given here, so a new member needs a line in this
    // chain. The picture fields are plain strings as well, but their paths are checked while the
    // scene loads, which the Picture cases in the table rely on.
    t.field("mi_count", &Everything::mi_count)
        .field("mf_time", &Everything::mf_time)
        .field("mb_flag", &Everything::mb_flag)
        .field("ms_text", &Everything::ms_text)
        .field("mv_pos", &Everything::mv_pos)
        .field("mc_color", &Everything::mc_color)
        .field("mode", &Everything::mode)
        .field("list", &Everything::list)
        .field("timers", &Everything::timers)
        .field("mg_target", &Everything::mg_target)
        .field("mt_point", &Everything::mt_point)
        .field("script_rec", &Everything::script_rec)
        .field("mg_many", &Everything::mg_many)
        .field("type", &Everything::type)
        .field("careless", &Everything::careless)
        .picture("sprite", &Everything::sprite, "a picture")
        .picture("sprites", &Everything::sprites, "pictures");
  }
};

// Base of the tests below. The folder is a member and the engines are locals of the test body, so
// each engine is gone before the folder it reads from.
class SceneFiles : public ::testing::Test {
 protected:
  SceneFiles() {
    // The order gives the build indices: Boot 0, MenuScene 1, Level 2. Level is listed but gets no
    // file here, so a test that loads it must write one first, and the MissingFile case uses that
    // gap.
    dir.write("build.json", R"({"scenes": ["Boot", "MenuScene", "Level"]})");
    dir.write("scenes/Boot.json", R"({"objects": [{"name": "Boot"}]})");
    dir.write("scenes/MenuScene.json", R"({"objects": [{"name": "Menu"}]})");
    log::setEcho(false);
    // The journal outlives a single test. Entries left by an earlier one would break the checks
    // that it is empty or that look at its first entry.
    journal().clear();
  }
  // Each call gives a fresh engine rooted at the test's folder. The two types are registered under
  // the names that the "type" keys use, and this must happen before a load, or their entries would
  // be unknown component types.
  std::unique_ptr<Engine> makeEngine() {
    auto e = std::make_unique<Engine>(EngineConfig{dir.path()});
    e->types().add<Recorder>("Recorder");
    e->types().add<Everything>("Everything");
    return e;
  }
  TempDir dir;
};

TEST_F(SceneFiles, EveryFieldKindAndReferenceIsFilled) {
  // The content is plain text, not an image, so this load passes only as long as the check made at
  // load time looks at the path and the file and does not decode the picture.
  dir.write("ui/star.png", "a picture file");
  // References in a prefab start below its root: "Body/Wheel" does not name Car, and "." means the
  // root itself. This keeps them valid when an instance is renamed, as with Car2 below.
  dir.write("prefabs/Car.json", R"({"name": "Car", "components": [
      {"type": "Everything", "mg_target": "Body/Wheel", "mt_point": "."}],
    "children": [{"name": "Body", "children": [{"name": "Wheel"}]}]})");
  // The component's own field called "type" is given inside a "fields" object, because "type"
  // directly in the entry already picks the component. Car2 repeats the Everything entry with one
  // value, which must merge into the prefab's component.
  dir.write("scenes/Level.json", R"({"objects": [
    {"name": "Root", "position": [1, 2, 3], "rotation": [0, 90, 0], "layer": "Parking", "tag": "Bay",
     "components": [{"type": "Everything", "mi_count": 7, "mf_time": 1.5, "mb_flag": true,
        "ms_text": "a, b", "mv_pos": [1, 2, 3], "mc_color": "#FF000080", "mode": "Crash",
        "list": [1, 2, 3], "timers": [60, 45.5], "mg_target": "Root/Child", "mt_point": "Root/Child",
        "script_rec": "Other", "mg_many": ["Other", "Root"], "fields": {"type": "Filled"},
        "sprite": "ui/star.png", "sprites": ["@white", "", "ui/star.png"]}],
     "children": [{"name": "Child", "active": false}]},
    {"name": "Other", "components": [{"type": "Recorder", "label": "other"}]},
    {"prefab": "prefabs/Car.json", "name": "Car2", "position": [0, 0, 5],
     "components": [{"type": "Everything", "mi_count": 3}]}
  ]})");
  auto engine = makeEngine();
  LogCapture logs;
  ASSERT_TRUE(engine->loadScene("Level")) << logs.text();
  Scene& s = engine->activeScene();
  auto* e = s.find("Root")->getComponent<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->mi_count, 7);
  EXPECT_FLOAT_EQ(e->mf_time, 1.5f);
  EXPECT_TRUE(e->mb_flag);
  EXPECT_EQ(e->ms_text, "a, b");
  EXPECT_EQ(e->mv_pos, Vec3(1, 2, 3));
  // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(e->mc_color.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(e->mode, e_Mode::Crash);
  EXPECT_EQ(e->list, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(e->timers, (std::vector<float>{60.0f, 45.5f}));
  // A reference written in the scene starts at the scene's roots, so the path names Root even
  // though the component sits on Root.
  EXPECT_EQ(e->mg_target, s.find("Root/Child"));
  EXPECT_EQ(e->mt_point, &s.find("Root/Child")->transform());
  // The path names only the object; the type of the field decides which of its components is
  // taken.
  EXPECT_EQ(e->script_rec, s.find("Other")->getComponent<Recorder>());
  // The list keeps the order of the JSON, not that of the scene: Other comes first although Root
  // is defined before it.
  EXPECT_EQ(e->mg_many, (std::vector<GameObject*>{s.find("Other"), s.find("Root")}));
  EXPECT_EQ(e->type, "Filled");
  EXPECT_EQ(e->sprite, "ui/star.png");
  EXPECT_EQ(e->sprites, (std::vector<std::string>{"@white", "", "ui/star.png"}));
  // The file gives the layer by name, and "Parking" is stored as its number, 10. A name without a
  // layer is an error, as the UnknownLayer case shows.
  EXPECT_EQ(s.find("Root")->layer, 10);
  EXPECT_EQ(s.find("Root")->tag, "Bay");
  EXPECT_FALSE(s.find("Root/Child")->activeSelf());
  // The prefab's own references are relative to the instance; the scene's entry merged in.
  auto* car = s.find("Car2")->getComponent<Everything>();
  EXPECT_EQ(car->mg_target, s.find("Car2/Body/Wheel"));
  EXPECT_EQ(car->mt_point, &s.find("Car2")->transform());
  EXPECT_EQ(car->mi_count, 3);
  // A single component shows that the scene's entry changed the prefab's one; appending a second
  // would also leave an object with mi_count 3 somewhere on it.
  EXPECT_EQ(s.find("Car2")->getComponents<Everything>().size(), 1u);
}

TEST_F(SceneFiles, ReferencesResolveAfterTheWholeSceneIsBuilt) {
  // "Later" is defined after the object that points at it; awake sees it in place.
  dir.write("scenes/Level.json", R"({"objects": [
    {"name": "First", "components": [{"type": "Everything", "mg_target": "Later"}]},
    {"name": "Later"}]})");
  auto engine = makeEngine();
  ASSERT_TRUE(engine->loadScene("Level"));
  EXPECT_EQ(engine->activeScene().find("First")->getComponent<Everything>()->mg_target,
            engine->activeScene().find("Later"));
}

// Every build of a scene places the same prefabs again (a retry builds the gameplay scene anew):
// each file is parsed once per run, and read again as soon as it changes on disk.
TEST_F(SceneFiles, APrefabIsParsedOncePerRunUntilItsFileChanges) {
  dir.write("prefabs/Cone.json", R"({"name": "Cone"})");
  dir.write("scenes/Level.json", R"({"objects": [
    {"prefab": "prefabs/Cone.json", "name": "A"}, {"prefab": "prefabs/Cone.json", "name": "B"}]})");
  auto engine = makeEngine();
  LogCapture logs;
  ASSERT_TRUE(engine->loadScene("Level")) << logs.text();
  // Cone is placed twice but counts once: one parse for Level.json and one for Cone.json make 2.
  const int parsed = engine->documents().parses();
  EXPECT_EQ(parsed, 2) << "the scene and its prefab, once each";
  ASSERT_TRUE(engine->loadScene("Level"));
  EXPECT_EQ(engine->documents().parses(), parsed) << "nothing is parsed again";

  dir.write("prefabs/Cone.json", R"({"name": "Cone", "children": [{"name": "Tip"}]})");
  ASSERT_TRUE(engine->loadScene("Level")) << logs.text();
  EXPECT_NE(engine->activeScene().find("A/Tip"), nullptr) << "the changed file is read anew";
  // The text breaks off in the middle of a list. The load must fail on the new content and not
  // fall back to the Cone that was parsed successfully before.
  dir.write("prefabs/Cone.json", R"({"name": "Cone", "children": [)");
  EXPECT_FALSE(engine->loadScene("Level"));
  EXPECT_NE(logs.text().find("not valid JSON"), std::string::npos) << logs.text();
}

// Two scenes that share their controllers through one group prefab: the group's objects stand
// where it is placed, in order, and reach each other and the scene's own objects by the paths
// they would have if written there.
TEST_F(SceneFiles, AGroupPrefabPutsItsObjectsInAtItsPlace) {
  // A top-level "objects" list makes this a group. Manager points at "Levels", which the group
  // does not contain, so that reference can only be resolved from the place where the group is
  // put.
  dir.write("prefabs/Shared.json", R"({"objects": [
      {"name": "Manager", "components": [{"type": "Everything", "mg_target": "Hud/Timer",
         "mg_many": ["Levels", "Hud"]}]},
      {"prefab": "prefabs/Hud.json", "name": "Hud"}]})");
  dir.write("prefabs/Hud.json", R"({"name": "Hud", "children": [{"name": "Timer"}]})");
  // The group is placed twice, and each place has its own Levels beside it. In Holder that sibling
  // comes before the group, at the top level after it, so both orders are covered.
  dir.write("scenes/Level.json", R"({"objects": [
      {"name": "Sky"},
      {"prefab": "prefabs/Shared.json"},
      {"name": "Levels"},
      {"name": "Holder", "children": [{"name": "Levels"}, {"prefab": "prefabs/Shared.json"}]}]})");
  auto engine = makeEngine();
  LogCapture logs;
  ASSERT_TRUE(engine->loadScene("Level")) << logs.text();
  Scene& s = engine->activeScene();
  std::vector<std::string> roots;
  for (GameObject* r : s.roots())
    roots.push_back(r->name());
  // The group leaves no object of its own: Manager and Hud become roots themselves, between Sky
  // and Levels.
  EXPECT_EQ(roots, (std::vector<std::string>{"Sky", "Manager", "Hud", "Levels", "Holder"}));
  auto* top = s.find("Manager")->getComponent<Everything>();
  EXPECT_EQ(top->mg_target, s.find("Hud/Timer"));
  EXPECT_EQ(top->mg_many, (std::vector<GameObject*>{s.find("Levels"), s.find("Hud")}));
  // A prefab placed inside a group keeps its own path here, not the path of the group.
  EXPECT_EQ(s.find("Hud")->prefab, "prefabs/Hud.json");
  // Placed below an object, the same group reaches that object's children.
  auto* inner = s.find("Holder/Manager")->getComponent<Everything>();
  EXPECT_EQ(inner->mg_target, s.find("Holder/Hud/Timer"));
  EXPECT_EQ(inner->mg_many,
            (std::vector<GameObject*>{s.find("Holder/Levels"), s.find("Holder/Hud")}));
  // Instantiate returns a single GameObject, so a group, which may hold several, is refused with
  // an exception.
  EXPECT_THROW(SceneLoader(*engine).instantiate(s, "prefabs/Shared.json"), SceneError);
}

// A variant holds only what differs from its base: field values merge into the base's
// components, an override object moves a child and adds children below it, and the variant's
// own references start from its root, wherever it is placed.
TEST_F(SceneFiles, AVariantChangesItsBaseWhereItDiffersAndKeepsTheRest) {
  dir.write("prefabs/Base.json", R"({"name": "Base", "components": [
      {"type": "Everything", "mi_count": 4, "mf_time": 2.5, "mg_target": "Wheel"}],
      "children": [{"name": "Wheel", "position": [1, 0, 2]}, {"name": "Model"}]})");
  // The keys under "overrides" name children of the base. "Model/Mirror" points at a child that
  // exists only because of the override, so references have to be resolved after the overrides are
  // applied.
  dir.write("prefabs/Wide.json", R"({"prefab": "prefabs/Base.json", "name": "Wide",
      "components": [{"type": "Everything", "mi_count": 6, "mg_many": ["Model/Mirror"]}],
      "overrides": {"Wheel": {"position": [1.5, 0, 2]},
                    "Model": {"scale": [2, 1, 1], "children": [{"name": "Mirror"}]}}})");
  dir.write("scenes/Level.json", R"({"objects": [{"name": "Cars", "children": [
      {"prefab": "prefabs/Wide.json", "name": "Car"}]}]})");
  auto engine = makeEngine();
  LogCapture logs;
  ASSERT_TRUE(engine->loadScene("Level")) << logs.text();
  Scene& s = engine->activeScene();
  const auto* e = s.find("Cars/Car")->getComponent<Everything>();
  EXPECT_EQ(e->mi_count, 6) << "the variant's value";
  EXPECT_EQ(e->mf_time, 2.5f) << "the base's value";
  // The base wrote this reference as "Wheel". It still lands on the Wheel of this instance, two
  // levels down in the scene.
  EXPECT_EQ(e->mg_target, s.find("Cars/Car/Wheel"));
  EXPECT_EQ(e->mg_many, std::vector<GameObject*>{s.find("Cars/Car/Model/Mirror")});
  EXPECT_EQ(s.find("Cars/Car/Wheel")->transform().localPosition(), Vec3(1.5f, 0, 2));
  EXPECT_EQ(s.find("Cars/Car/Model")->transform().localScale(), Vec3(2, 1, 1));
  // The instance records the file that the scene named, the variant, and not the base behind it.
  EXPECT_EQ(s.find("Cars/Car")->prefab, "prefabs/Wide.json");

  dir.write("prefabs/Bad.json", R"({"prefab": "prefabs/Base.json", "name": "Bad",
      "overrides": {"Wheel": {"radius": 2}}})");
  // A plain EXPECT_THROW would not look at the message, and the message must name both the
  // overrides block and the offending key.
  try {
    SceneLoader(*engine).instantiate(s, "prefabs/Bad.json");
    ADD_FAILURE() << "an override of an unknown key loaded";
  } catch (const SceneError& err) {
    EXPECT_NE(std::string(err.what()).find("overrides: unknown key \"radius\""), std::string::npos)
        << err.what();
  }
}

// One row of the table of bad inputs. The setup is a plain function pointer, so the lambdas in the
// table cannot capture anything and reach the folder only through their argument.
struct BadCase {
  const char* name;
  // Null means the test body writes no Level.json. The file is then either missing on purpose or
  // made by setup, for texts that have to be computed or for something that is not a regular file.
  const char* scene;
  const char* error;                               // a part of the one error line
  void (*setup)(const TempDir& assets) = nullptr;  // more files the case needs
  const char* never = nullptr;  // a text the error line must not hold (file content)
};

// `levels` objects, each the only child of the one before.
std::string nestedChildren(int levels) {
  // Openings and closings are collected apart and joined around a leaf, so the result is one level
  // deeper than the argument. With 2 it is N, N, Leaf, which is 3 levels; with 100 it is 101, one
  // past the limit, and with 99 exactly the 100 that still load.
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += R"({"name": "N", "children": [)";
    close += "]}";
  }
  return R"({"objects": [)" + open + R"({"name": "Leaf"})" + close + "]}";
}

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same one as BadCase. Without it a failure would print the raw bytes of the struct instead of the
// case's name.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base next
// to the one that SceneFiles already has.
class BadSceneData : public SceneFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneData, GivesOneClearErrorAndKeepsTheCurrentScene) {
  const BadCase& c = GetParam();
  // The scene text is written before setup runs, so a setup can add to the files or replace what
  // is there.
  if (c.scene) dir.write("scenes/Level.json", c.scene);
  if (c.setup) c.setup(dir);
  auto engine = makeEngine();
  // Boot is loaded before the log capture starts, so only lines from the failing load are counted.
  // It has no components either, which keeps the journal empty for the last check.
  ASSERT_TRUE(engine->loadScene("Boot"));
  LogCapture logs;
  EXPECT_FALSE(engine->loadScene("Level"));
  EXPECT_EQ(engine->activeScene().name(), "Boot") << "a bad scene must not half-load";
  // An ASSERT, because the next checks read the first line and would index an empty list if
  // nothing was logged.
  ASSERT_EQ(logs.lines().size(), 1u) << logs.text();
  EXPECT_NE(logs.lines()[0].find(c.error), std::string::npos) << logs.lines()[0];
  if (c.never) {
    EXPECT_EQ(logs.lines()[0].find(c.never), std::string::npos) << logs.lines()[0];
  }
  // In the UnknownType case object A is valid and carries a Recorder, and the fault comes only
  // with B. A's awake must therefore wait until the whole scene has been built.
  EXPECT_TRUE(journal().empty()) << "nothing of the bad scene may wake up";
}

// The row names become test names unchanged, so they must be unique and hold only letters, digits
// and underscores. Of the number cases, 1e400 is beyond a double (about 1.8e308), so the whole
// file is refused as JSON, while 1e300 and -1e39 fit a double but not a float (about 3.4e38), so
// the error can name the field. 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit
// integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneData,
    ::testing::Values(
        BadCase{"UnknownType",
                R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]},
                                {"name": "B", "components": [{"type": "Nope"}]}]})",
                R"(scene "Level.json": object "B": unknown component type "Nope")"},
        BadCase{
            "UnknownField",
            R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "lable": "x"}]}]})",
            R"(object "A" component "Recorder" field "lable": no such field (fields of Recorder: label))"},
        BadCase{
            "WrongType",
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Everything", "mi_count": "seven"}]}]}]})",
            R"(object "A/B" component "Everything" field "mi_count": expected an integer, got string "seven")"},
        BadCase{
            "BadEnum",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "mode": "Timer"}]}]})",
            R"(field "mode": expected one of None, TimerBased, Crash, got "Timer")"},
        BadCase{
            "UnresolvedReference",
            R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}, {"type": "Everything", "mg_target": "A/Missing"}]}]})",
            R"(object "A" component "Everything" field "mg_target": "A/Missing": no object at that path)"},
        BadCase{
            "WrongComponentReference",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "script_rec": "A"}]}]})",
            R"(field "script_rec": "A": the object has no component of the field's type)"},
        BadCase{
            "ListElement",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "timers": [1, "x"]}]}]})",
            R"(field "timers": element 1: expected a number)"},
        BadCase{"MissingFile", nullptr, R"(scene "Level.json": file not found)"},
        BadCase{"NotJson", R"({"objects": [)", R"(scene "Level.json": not valid JSON)"},
        BadCase{"MissingPrefab", R"({"objects": [{"prefab": "prefabs/None.json", "name": "P"}]})",
                R"(object "P": prefab: scene "prefabs/None.json": file not found)"},
        BadCase{"UnknownLayer", R"({"objects": [{"name": "A", "layer": "Sky"}]})",
                R"(object "A": field "layer": no layer "Sky")"},
        BadCase{"UnknownObjectKey", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})",
                R"(object "A": unknown key "postion")"},
        // Numbers beyond what the field's type holds.
        BadCase{"PositionBeyondDouble",
                R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
                R"(scene "Level.json": not valid JSON)"},
        BadCase{"ScaleBeyondDouble", R"({"objects": [{"name": "A", "scale": [1, 1e999, 1]}]})",
                R"(scene "Level.json": not valid JSON)"},
        BadCase{
            "FloatFieldBeyondFloat",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "mf_time": 1e300}]}]})",
            R"(field "mf_time": expected a number within the range of a float)"},
        BadCase{"PositionBeyondFloat", R"({"objects": [{"name": "A", "position": [0, -1e39, 0]}]})",
                R"(object "A": field "position": expected [x, y, z])"},
        BadCase{
            "IntegerBeyondInt64",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "mi_count": 18446744073709551615}]}]})",
            R"(field "mi_count": expected a 32-bit integer)"},
        BadCase{"LayerBeyondInt64",
                R"({"objects": [{"name": "A", "layer": 18446744073709551615}]})",
                R"(object "A": field "layer": no layer)"},
        BadCase{
            "FieldReaderThrows",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "careless": {"label": 7}}]}]})",
            R"(object "A" component "Everything" field "careless": [json.exception.type_error.302])"},
        // Prefabs that contain themselves, and nesting past the limit.
        BadCase{"PrefabContainsItself",
                R"({"objects": [{"prefab": "prefabs/Self.json", "name": "P"}]})",
                R"(prefab cycle: "prefabs/Self.json" -> "prefabs/Self.json")",
                [](const TempDir& d) {
                  // The chain in the message runs from the first use of the file to the repeated
                  // one, so a file that places itself directly appears twice.
                  d.write("prefabs/Self.json",
                          R"({"name": "S", "children": [{"prefab": "prefabs/Self.json"}]})");
                }},
        BadCase{"PrefabCycleThroughOthers",
                R"({"objects": [{"prefab": "prefabs/A.json", "name": "P"}]})",
                R"(prefab cycle: "prefabs/A.json" -> "prefabs/B.json" -> "prefabs/./A.json")",
                [](const TempDir& d) {
                  d.write("prefabs/A.json",
                          R"({"name": "A", "children": [{"prefab": "prefabs/B.json"}]})");
                  // The "./" step spells the path of A differently. The cycle must still be found,
                  // so paths cannot be compared as written, yet the message quotes this spelling.
                  d.write("prefabs/B.json",
                          R"({"name": "B", "children": [{"prefab": "prefabs/./A.json"}]})");
                }},
        // Group prefabs go in as they are, only where a list of objects is.
        BadCase{
            "GroupEntryWithAName",
            R"({"objects": [{"prefab": "prefabs/Group.json", "name": "G"}]})",
            R"(group prefab "prefabs/Group.json": its objects go in as they are, so "name" cannot be given)",
            [](const TempDir& d) {
              // The group itself is valid here; the fault is the "name" beside "prefab" in the
              // scene's entry.
              d.write("prefabs/Group.json", R"({"objects": [{"name": "A"}]})");
            }},
        BadCase{
            "GroupAsAPrefabRoot", R"({"objects": [{"prefab": "prefabs/Outer.json", "name": "O"}]})",
            R"(group prefab "prefabs/Group.json" holds several objects: it can only be placed in a list of objects)",
            [](const TempDir& d) {
              d.write("prefabs/Group.json", R"({"objects": [{"name": "A"}]})");
              // The prefab key stands at the root of the file, where exactly one object is
              // expected, and not in an "objects" or "children" list.
              d.write("prefabs/Outer.json", R"({"prefab": "prefabs/Group.json"})");
            }},
        BadCase{
            "GroupWithOtherKeys", R"({"objects": [{"prefab": "prefabs/Group.json"}]})",
            R"~(in prefab "prefabs/Group.json": object "(group)": unknown key "name" beside "objects")~",
            [](const TempDir& d) {
              // The expected text above needs the ~ delimiter because it contains a closing
              // parenthesis followed by a quote, which would end a plain raw string early.
              d.write("prefabs/Group.json", R"({"name": "G", "objects": [{"name": "A"}]})");
            }},
        BadCase{"GroupContainsItself", R"({"objects": [{"prefab": "prefabs/Group.json"}]})",
                R"(prefab cycle: "prefabs/Group.json" -> "prefabs/Group.json")",
                [](const TempDir& d) {
                  // A children list is a place where a group may stand, so the only thing wrong is
                  // that the group is inside itself.
                  d.write("prefabs/Group.json", R"({"objects": [{"name": "A", "children": [
                      {"prefab": "prefabs/Group.json"}]}]})");
                }},
        BadCase{
            "GroupReferenceToNothing", R"({"objects": [{"prefab": "prefabs/Group.json"}]})",
            R"(in prefab "prefabs/Group.json": object "A" component "Everything" field "mg_target": "Levels": no object at that path)",
            [](const TempDir& d) {
              // Neither the group nor the scene around it has a Levels object. The message starts
              // with the prefab's path because the faulty entry is in that file and not in
              // Level.json.
              d.write("prefabs/Group.json", R"({"objects": [{"name": "A", "components": [
                      {"type": "Everything", "mg_target": "Levels"}]}]})");
            }},
        BadCase{"ChildrenNestedTooDeep", nullptr, "objects are nested more than 100 levels deep",
                [](const TempDir& d) { d.write("scenes/Level.json", nestedChildren(100)); }},
        BadCase{"ListsNestedTensOfThousandsDeep", nullptr,
                R"(scene "Level.json": lists and objects nested more than 256 levels deep)",
                [](const TempDir& d) {
                  // The brackets are balanced, so depth is the only reason to refuse the text:
                  // 50000 lists against a limit of 256.
                  d.write("scenes/Level.json", R"({"objects": [{"name": "A", "position": )" +
                                                   std::string(50000, '[') +
                                                   std::string(50000, ']') + "}]}");
                }},
        // Paths from data stay inside the asset folder; the error quotes no file content.
        BadCase{"PrefabAbsolutePath", R"({"objects": [{"prefab": "/etc/passwd", "name": "P"}]})",
                R"(object "P": prefab "/etc/passwd" refused: an absolute path)", nullptr, "root"},
        BadCase{"PrefabDevZero", R"({"objects": [{"prefab": "/dev/zero", "name": "P"}]})",
                R"(prefab "/dev/zero" refused: an absolute path)"},
        BadCase{"PrefabParentStep",
                R"({"objects": [{"prefab": "prefabs/../../etc/passwd", "name": "P"}]})",
                R"(prefab "prefabs/../../etc/passwd" refused: a path with a ".." step)", nullptr,
                "root"},
        BadCase{"PrefabLinkOutOfTheAssets",
                R"({"objects": [{"prefab": "prefabs/link.json", "name": "P"}]})",
                R"(prefab "prefabs/link.json" refused: a path that leads out of the asset folder)",
                [](const TempDir& d) {
                  // The folder has to be made by hand, since create_symlink does not create parent
                  // folders and this case writes no other prefab.
                  std::filesystem::create_directories(d.file("prefabs"));
                  // The path in the scene is relative and has no ".." step, so its text alone
                  // gives no reason to refuse it; only following the link shows where it leads.
                  // The "root" below checks that the log line quotes nothing from the target.
                  std::filesystem::create_symlink("/etc/passwd", d.file("prefabs/link.json"));
                },
                "root"},
        // Only regular files under the size cap are read, and none of them waits.
        BadCase{"PrefabIsAFifo", R"({"objects": [{"prefab": "prefabs/pipe.json", "name": "P"}]})",
                R"(prefab: scene "prefabs/pipe.json": not a regular file)",
                [](const TempDir& d) {
                  std::filesystem::create_directories(d.file("prefabs"));
                  // Opening a pipe for reading normally blocks until something opens it for
                  // writing, so a loader that simply opened the file would hang the test. A failed
                  // ASSERT in this lambda leaves only the lambda, not the test body.
                  ASSERT_EQ(mkfifo(d.file("prefabs/pipe.json").c_str(), 0600), 0);
                }},
        BadCase{"PrefabIsAFolder", R"({"objects": [{"prefab": "prefabs", "name": "P"}]})",
                R"(prefab: scene "prefabs": not a regular file)",
                [](const TempDir& d) { std::filesystem::create_directories(d.file("prefabs")); }},
        BadCase{"SceneIsAFifo", nullptr, R"(scene "Level.json": not a regular file)",
                [](const TempDir& d) {
                  // mkfifo fails if the path already exists, so the way is cleared first; removing
                  // a file that is not there is no error. The scenes folder itself exists because
                  // the fixture wrote Boot.json into it.
                  std::filesystem::remove(d.file("scenes/Level.json"));
                  ASSERT_EQ(mkfifo(d.file("scenes/Level.json").c_str(), 0600), 0);
                }},
        BadCase{"PrefabOverTheSizeCap",
                R"({"objects": [{"prefab": "prefabs/Big.json", "name": "P"}]})",
                R"(prefab: scene "prefabs/Big.json": larger than 4 MiB)",
                [](const TempDir& d) {
                  // 5 << 20 is 5242880 characters, above the cap of 4 MiB (4194304). The JSON is
                  // well formed, so size is the only fault. The picture case further down goes
                  // just one byte over its own cap of 8 MiB.
                  d.write("prefabs/Big.json",
                          R"({"name": "B", "tag": ")" + std::string(5 << 20, 'x') + R"("})");
                }},
        // A few small files that each place several of the next are capped, not built.
        BadCase{
            "PrefabFanOut", R"({"objects": [{"prefab": "prefabs/F0.json", "name": "F"}]})",
            "more than 50000 objects in one load (prefab instances count with everything in them)",
            [](const TempDir& d) {
              // F0 to F6 each place the next file eight times and F7 is a leaf. Built in full,
              // that is 1 + 8 + 64 and so on up to 8^7, or 2396745 objects from eight tiny files.
              // The nesting is only 8 deep, so the depth limit of 16 does not hide the object
              // limit.
              for (int i = 0; i < 8; ++i) {
                std::string children;
                // The test on i stands in the loop condition so that the last file gets an empty
                // children list. The comma goes in front of each entry but the first, which keeps
                // the list valid JSON.
                for (int k = 0; i < 7 && k < 8; ++k)
                  children += std::string(k ? ", " : "") + R"({"prefab": "prefabs/F)" +
                              std::to_string(i + 1) + R"(.json"})";
                d.write("prefabs/F" + std::to_string(i) + ".json",
                        R"({"name": "F", "children": [)" + children + "]}");
              }
            }},
        BadCase{
            "PrefabsNestedTooDeep", R"({"objects": [{"prefab": "prefabs/P0.json", "name": "P"}]})",
            R"(prefab instances are nested more than 16 deep ("prefabs/P16.json" inside "prefabs/P15.json"))",
            [](const TempDir& d) {
              // P0 is the first instance, P15 the sixteenth and P16 the seventeenth, which is the
              // one refused.
              for (int i = 0; i < 20; ++i)
                d.write("prefabs/P" + std::to_string(i) + ".json",
                        R"({"name": "P", "children": [{"prefab": "prefabs/P)" +
                            std::to_string(i + 1) + R"(.json"}]})");
              // Ends the chain with a real file, so neither a missing prefab nor a cycle can be
              // the reason for the error.
              d.write("prefabs/P20.json", R"({"name": "Leaf"})");
            }},
        // Pictures named by data follow the same rules, checked when the scene loads.
        BadCase{
            "PictureAbsolutePath",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "sprite": "/etc/passwd"}]}]})",
            R"(object "A" component "Everything" field "sprite": picture "/etc/passwd" refused: an absolute path)",
            nullptr, "root"},
        BadCase{
            "PictureParentStep",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "sprites": ["@white", "ui/../../../../etc/passwd"]}]}]})",
            R"(field "sprites": picture "ui/../../../../etc/passwd" refused: a path with a ".." step)",
            nullptr, "root"},
        BadCase{
            "PictureLinkToDevZero",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "sprite": "ui/zero.png"}]}]})",
            R"(picture "ui/zero.png" refused: a path that leads out of the asset folder)",
            [](const TempDir& d) {
              std::filesystem::create_directories(d.file("ui"));
              // The link's name looks like any picture in the folder. Reading its target would
              // never reach an end, so the path has to be refused before any content is read.
              std::filesystem::create_symlink("/dev/zero", d.file("ui/zero.png"));
            }},
        BadCase{
            "PictureIsAFifo",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "sprite": "ui/pipe.png"}]}]})",
            R"(field "sprite": picture "ui/pipe.png": not a regular file)",
            [](const TempDir& d) {
              std::filesystem::create_directories(d.file("ui"));
              ASSERT_EQ(mkfifo(d.file("ui/pipe.png").c_str(), 0600), 0);
            }},
        BadCase{
            "PictureOverTheSizeCap",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "sprite": "ui/big.png"}]}]})",
            R"(field "sprite": picture "ui/big.png": larger than 8 MiB)",
            [](const TempDir& d) { d.write("ui/big.png", std::string((8 << 20) + 1, 'x')); }},
        BadCase{
            "PictureNameWithAControlCharacter",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "sprite": "ui/a\u001b[2J.png"}]}]})",
            R"(picture "ui/a\u001b[2J.png": not a regular file)",
            [](const TempDir& d) {
              std::filesystem::create_directories(d.file("ui/a\x1b[2J.png"));
            },
            "\x1b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFiles, ObjectsNestedUpToTheLimitLoad) {
  // The leaf is the last of the 100 levels.
  dir.write("scenes/Level.json", nestedChildren(SceneLoader::kMaxObjectDepth - 1));
  auto engine = makeEngine();
  ASSERT_TRUE(engine->loadScene("Level"));
  // Looks only at the first ten of the 99 nested N objects, enough to show that the tree was built
  // and not dropped.
  EXPECT_NE(engine->activeScene().find("N/N/N/N/N/N/N/N/N/N"), nullptr);
}

TEST_F(SceneFiles, UnknownSceneNameIsAClearError) {
  auto engine = makeEngine();
  LogCapture logs;
  EXPECT_FALSE(engine->loadScene("Nowhere"));
  // An empty name must fail like an unknown one; the text is checked only for "Nowhere".
  EXPECT_FALSE(engine->loadScene(""));
  EXPECT_TRUE(logs.contains("scene \"Nowhere\" is not in the build")) << logs.text();
}

class SceneSwitcher : public Component {
 public:
  // Registers the method under a name, which is what lets the test start it with call("Go").
  static void describe(TypeBuilder<SceneSwitcher>& t) { t.op("Go", &SceneSwitcher::Go); }
  void Go() {
    // Called from a method of a component in the scene that is to be replaced. If the change took
    // place at once, the next line would use a scene and a component that may already be gone.
    engine().loadScene("MenuScene");
    name = scene().name();  // the caller's scene is still alive here
  }
  std::string name;
};

TEST_F(SceneFiles, ASceneChangeFromAHandlerBetweenFramesWaitsForTheNextFrame) {
  auto engine = makeEngine();
  engine->types().add<SceneSwitcher>("SceneSwitcher");
  ASSERT_TRUE(engine->loadScene("Boot"));
  auto* sw = engine->activeScene().createObject("S").addComponent<SceneSwitcher>();
  {
    // Scene changes asked for while this guard lives are held back. The inner block ends its life
    // before the step, and that step then makes the change. After it, sw belongs to a scene that
    // is no longer the active one and must not be used.
    Engine::DeferSceneChanges defer(*engine);
    sw->call("Go");
    EXPECT_EQ(sw->name, "Boot");
    EXPECT_EQ(engine->activeScene().name(), "Boot");
  }
  engine->step();
  EXPECT_EQ(engine->activeScene().name(), "MenuScene");
}

TEST_F(SceneFiles, LoadByBuildIndex) {
  auto engine = makeEngine();
  ASSERT_TRUE(engine->loadScene(1));
  EXPECT_EQ(engine->activeScene().name(), "MenuScene");
  EXPECT_EQ(engine->activeScene().buildIndex(), 1);
  // The build list has three entries, so 7 is out of range and gives false.
  EXPECT_FALSE(engine->loadScene(7));
}

TEST_F(SceneFiles, BackgroundLoadReachesPointNineThenActivates) {
  dir.write(
      "scenes/Level.json",
      R"({"objects": [{"name": "L", "components": [{"type": "Recorder", "label": "lvl"}]}]})");
  auto engine = makeEngine();
  ASSERT_TRUE(engine->loadScene("Boot"));
  int loaded = 0;
  // Adds 1 only for Level, so the final count of 1 shows that the callback ran exactly once for
  // it, and not again when the load was held at 0.9.
  engine->onSceneLoaded([&](Scene& s) { loaded += s.name() == "Level"; });
  auto op = engine->loadSceneAsync("Level");
  // Set before the first step, because the load could otherwise activate the scene during the
  // steps below.
  op->allowSceneActivation = false;
  std::vector<float> seen;
  // Five steps are more than the load needs; the test further down sees 0.9 on the second. The
  // extra ones show that a held load stays where it is.
  for (int i = 0; i < 5; ++i) {
    engine->step();
    seen.push_back(op->progress());
  }
  EXPECT_FLOAT_EQ(seen.back(), 0.9f) << "ready but held back";
  EXPECT_EQ(engine->activeScene().name(), "Boot");
  EXPECT_TRUE(journal().empty());
  op->allowSceneActivation = true;
  // One step is enough once activation is allowed: the scene opens, progress goes to 1 and the
  // first awake is written within it.
  engine->step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(engine->activeScene().name(), "Level");
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(journal().front(), "lvl.awake");
}

// startLevel builds the gameplay scene to read its lists, then opens it through the loading
// screen: that build must be the scene that opens, on the same frames as a fresh load.
TEST_F(SceneFiles, ASceneBuiltAheadOpensInsteadOfASecondBuild) {
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background ? "background load" : "load at once");
    // Written again on each pass, because the pass before left the "b" version in the same folder.
    dir.write(
        "scenes/Level.json",
        R"({"objects": [{"name": "L", "components": [{"type": "Recorder", "label": "a"}]}]})");
    auto engine = makeEngine();
    ASSERT_TRUE(engine->loadScene("Boot"));
    std::string error;
    // The caller owns the scene that comes back, and the engine's active scene is still Boot. A
    // failure gives null and puts the reason into error, as the call with "Nowhere" shows without
    // disturbing the scene already built.
    std::unique_ptr<Scene> ahead = engine->buildSceneAhead("Level", error);
    ASSERT_TRUE(ahead) << error;
    EXPECT_EQ(ahead->buildIndex(), 2);
    EXPECT_EQ(engine->buildSceneAhead("Nowhere", error), nullptr);
    EXPECT_EQ(error, "scene \"Nowhere\" is not in the build");
    // Emptied so that the first entry checked later comes from opening Level and not from anything
    // before it.
    journal().clear();
    // A rebuild from the file would wake "b".
    dir.write(
        "scenes/Level.json",
        R"({"objects": [{"name": "L", "components": [{"type": "Recorder", "label": "b"}]}]})");
    // Hands the ownership to the engine; ahead is empty from here on. The next load of that scene
    // uses the kept one, even after another scene has been opened in between.
    engine->keepBuiltScene(std::move(ahead));
    ASSERT_TRUE(engine->loadScene("MenuScene")) << "another scene (a loading screen) first";
    std::vector<float> progress;
    if (background) {
      auto op = engine->loadSceneAsync("Level");
      // The limit of 5 keeps the loop from running forever if the load never finishes; the exact
      // list of three values below would then fail.
      while (!op->isDone() && progress.size() < 5) {
        engine->step();
        progress.push_back(op->progress());
      }
    } else {
      ASSERT_TRUE(engine->loadScene("Level"));
    }
    EXPECT_EQ(engine->activeScene().name(), "Level");
    EXPECT_EQ(journal().front(), "a.awake");
    if (background) {
      // The same three steps as a load from the file: 0.1, then 0.9, then 1 when it opens. Having
      // the scene ready must not make a loading screen shorter.
      EXPECT_EQ(progress, (std::vector<float>{0.1f, 0.9f, 1.0f}));
    }
    journal().clear();
    ASSERT_TRUE(engine->loadScene("Level"));
    // The file now says "b", so a "b" entry can only come from a new build. The last entry is
    // checked because closing the old scene may write to the journal first, and no step has run
    // that could add an update after the enable.
    EXPECT_EQ(journal().back(), "b.enable") << "a kept scene opens once";
  }
}

TEST_F(SceneFiles, KeepAliveObjectsSurviveSceneLoads) {
  dir.write("scenes/Level.json", R"({"objects": [{"name": "Ads", "components": [
      {"type": "KeepAlive"}, {"type": "Recorder", "label": "ads"}]}, {"name": "Plain"}]})");
  auto engine = makeEngine();
  ASSERT_TRUE(engine->loadScene("Level"));
  ASSERT_TRUE(engine->loadScene("MenuScene"));
  // The only frame that runs in this test, so exactly one update is expected from the surviving
  // object.
  engine->step();
  EXPECT_EQ(engine->activeScene().find("Plain"), nullptr);
  // The object is found in a scene of its own and no longer in the active one, while Plain, which
  // had no KeepAlive, went away with Level.
  GameObject* ads = engine->keepAliveScene().find("Ads");
  ASSERT_NE(ads, nullptr);
  EXPECT_TRUE(ads->getComponent<Recorder>()->isActiveAndEnabled());
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "ads.destroy"), 0);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "ads.update"), 1);
}

TEST_F(SceneFiles, InstantiatingAPrefabAtRunTimeWakesItAtOnce) {
  dir.write("prefabs/Cone.json",
            R"({"name": "Cone", "components": [{"type": "Recorder", "label": "cone"}]})");
  auto engine = makeEngine();
  ASSERT_TRUE(engine->loadScene("Boot"));
  GameObject& cone = SceneLoader(*engine).instantiate(engine->activeScene(), "prefabs/Cone.json");
  EXPECT_EQ(cone.name(), "Cone");
  // The whole journal is compared, with no step before it: awake and enable, in this order, have
  // already run when instantiate returns.
  EXPECT_EQ(journal(), (std::vector<std::string>{"cone.awake", "cone.enable"}));
  EXPECT_THROW(SceneLoader(*engine).instantiate(engine->activeScene(), "prefabs/None.json"),
               SceneError);
}

TEST_F(SceneFiles, ARefusedPrefabLeavesTheLiveSceneAsItWas) {
  // The bad component comes after a subtree has been built.
  dir.write("prefabs/Bad.json", R"({"name": "P", "children": [
      {"name": "A", "children": [{"name": "B"}]},
      {"name": "C", "components": [{"type": "Nope"}]}]})");
  auto engine = makeEngine();
  ASSERT_TRUE(engine->loadScene("Boot"));
  Scene& live = engine->activeScene();
  GameObject* boot = live.find("Boot");
  // The cast is needed because nullptr and boot have different types, from which the braced list
  // could not deduce one. The first pass places the prefab at the top level, the second below
  // Boot.
  for (GameObject* parent : {static_cast<GameObject*>(nullptr), boot}) {
    // Taken anew on each pass. By the time C fails, P, A and B may already be in the live scene,
    // and all of them must be out again for the count to match.
    const size_t before = live.objectCount();
    EXPECT_THROW(SceneLoader(*engine).instantiate(live, "prefabs/Bad.json", parent), SceneError);
    EXPECT_EQ(live.objectCount(), before);
    EXPECT_EQ(live.roots().size(), 1u);
    EXPECT_TRUE(boot->children().empty());
  }
}

}  // namespace
}  // namespace bp
