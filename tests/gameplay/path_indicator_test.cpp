// The route: indicators lit one after another in the chain their names give.
#include "game/gameplay/path_indicator.h"

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/gameplay/path_indicator_trigger.h"
#include "tests/gameplay/level_fixture.h"

namespace bp::test {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

// The three indicators have names that differ from their list positions. A name gives the index of
// the element to light next: "1" at index 0 lights index 1, "2" at index 1 lights index 2, and "7"
// points past a list of three.
class RouteTest : public LevelTest {
 protected:
  // TimerFixture level 1 with a route of three indicators named "1", "2" and "7", at 10, 20
  // and 30 m.
  void SetUp() override {
    const std::string folder = variant("TimerFixture", "ThreeIndicators", [](nlohmann::json& d) {
      nlohmann::json& route = entry(d, "Levels/Level1/Route");
      // A copy, not a reference: the next line empties the list it comes from, and the copy then
      // serves as the template for all three indicators.
      nlohmann::json indicator = route["children"][0];
      route["children"] = nlohmann::json::array();
      component(route, "PathIndicator")["script_pathArray"] = nlohmann::json::array();
      int z = 10;
      for (const char* name : {"1", "2", "7"}) {
        indicator["name"] = name;
        indicator["position"] = {0, 1.5, z};
        z += 10;
        route["children"].push_back(indicator);
        // The path is added in the same order as the child, so an indicator's place in
        // script_pathArray matches its place along the road.
        component(route, "PathIndicator")["script_pathArray"].push_back(
            std::string("Levels/Level1/Route/") + name);
      }
    });
    LevelOptions o;
    o.scene = "ThreeIndicators";
    o.sceneFolders = {folder};
    ASSERT_TRUE(openLevel(o));
    untilPlaying();
  }
  GameObject& indicator(const char* name) {
    return object(std::string("Levels/Level1/Route/") + name);
  }
  // Lit means that the collider is enabled. That is separate from being active: an indicator
  // waiting its turn is active with its collider off, and one that has been passed is inactive.
  bool lit(const char* name) { return indicator(name).getComponent<BoxCollider>()->enabled(); }
  PathIndicator& route() { return *object("Levels/Level1/Route").getComponent<PathIndicator>(); }
};

TEST_F(RouteTest, IndicatorsLightUpInTheChainTheirNamesGive) {
  EXPECT_TRUE(lit("1"));
  EXPECT_FALSE(lit("2"));
  EXPECT_FALSE(lit("7"));
  const Material& first = indicator("1").getComponent<MeshRenderer>()->material();
  EXPECT_EQ(first.color("_Color"), kGreen);
  // The two colours are read from different material properties: green from "_Color" on the lit
  // indicator, red from "_SpecColor" on one that is waiting.
  EXPECT_EQ(indicator("2").getComponent<MeshRenderer>()->material().color("_SpecColor"), kRed);

  placeCar({0, 0.2f, 20});  // through "2" before it is lit: nothing happens
  EXPECT_TRUE(indicator("2").activeSelf());
  placeCar({0, 0.2f, 10});  // element 0, named "1": lights element 1
  EXPECT_FALSE(indicator("1").activeSelf());
  EXPECT_TRUE(lit("2"));
  // The route counts as crossed only after the last indicator, so this stays false while "2" and
  // "7" remain.
  EXPECT_FALSE(route().CheckIfAllPathSCrossed());
  placeCar({0, 0.2f, 20});  // element 1, named "2": lights element 2
  EXPECT_TRUE(lit("7"));
  EXPECT_FALSE(route().CheckIfAllPathSCrossed());
  placeCar({0, 0.2f, 30});  // element 2, named "7": past the end of the list, lights nothing
  EXPECT_FALSE(indicator("7").activeSelf());
  EXPECT_TRUE(route().CheckIfAllPathSCrossed());
  EXPECT_TRUE(route().isPathComplete);
}

TEST_F(RouteTest, OnlyThePlayersCarPassesAnIndicator) {
  GameObject& box = scene().createObject("Crate");
  // The crate sits exactly on the centre of indicator "1", the one that is lit, so the overlap is
  // certain. Without gravity it stays there for the whole 0.2 s.
  box.transform().setPosition({0, 1.5f, 10});
  box.addComponent<BoxCollider>();
  box.addComponent<RigidBody>()->useGravity = false;
  advance(0.2);
  EXPECT_TRUE(indicator("1").activeSelf());
  EXPECT_TRUE(lit("1"));
}

}  // namespace
}  // namespace bp::test
