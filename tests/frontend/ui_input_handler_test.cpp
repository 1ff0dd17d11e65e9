// The input router on the HUD fixture scene: every row of its table, the exact names, the
// scene switches through the loading screen, and the rows whose screens are absent.
#include "game/frontend/ui_input_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/level_catalog.h"
#include "tests/hud/hud_fixture.h"

namespace bp::test {
namespace {

// Sends row names to the router on a level that is already playing and checks what each one
// changes: the pause state, the stored target scene, the scenes opened, or calls on another
// screen. A scene row stores its final target in sv_sLoadScene at once, and LoadScene opens on the
// next frame, so tests run a frame before they look at the scene. The garage, carousel and menu
// rows reach their screens through interfaces. Recording doubles are registered for these with
// setLive before the row is sent.
struct ShowroomDouble : RouterShowroom {
  // Browsing does not change this value, so the 5 found later in the shop and in sv_iselectedCar
  // must have been read from CarSelected().
  int onShow = 5;
  int next = 0, prev = 0;
  int CarSelected() const override { return onShow; }
  void NextCar() override { ++next; }
  void PrevCar() override { ++prev; }
};
struct ShopDouble : RouterGarageShop {
  // Keeps each index in call order, so one comparison checks both the car and the number of
  // purchases.
  std::vector<int> bought;
  void BuyVehicle(int index) override { bought.push_back(index); }
};
struct CarouselDouble : RouterLevelCarousel {
  // Counted from 0, while level numbers count from 1: page 2 is level 3.
  int page = 0;
  int loads = 0;
  int CurrentPage() const override { return page; }
  void ThemeLoad() override { ++loads; }
};
struct MenuDouble : RouterMenu {
  std::vector<float> settingsIn;
  int settingsOut = 0, aboutIn = 0, aboutOut = 0;
  // The test sets this by hand. AboutInfoIn and AboutInfoOut only count their calls and do not
  // flip it.
  bool about = false;
  void SettingsIn(float delay) override { settingsIn.push_back(delay); }
  void SettingsOut() override { ++settingsOut; }
  bool AboutShown() const override { return about; }
  void AboutInfoIn() override { ++aboutIn; }
  void AboutInfoOut() override { ++aboutOut; }
};

class RouterTest : public HudTest {
 protected:
  // Some tests call this again to start a case on a fresh level. The list is emptied once the
  // level is playing and before the listener is added, so scenes opened during the setup are not
  // counted.
  void SetUp() override {
    ASSERT_TRUE(openLevel());
    untilPlaying();
    scenesOpened.clear();
    engine().onSceneLoaded([this](Scene& s) { scenesOpened.push_back(s.name()); });
  }
  // Looked up on each call, because a test that runs SetUp again could otherwise hold the router
  // of an earlier level.
  UIInputHandler& router() { return *at("").getComponent<UIInputHandler>(); }
  void route(const std::string& name) { router().InputRecieved(name); }

  std::vector<std::string> scenesOpened;
};

// "Next" on the win panel leaves through the loading screen to the level carousel, or to the
// menu after the carousel's last level (and after a number past it); the loading screen opens
// once, with the final target.
TEST_F(RouterTest, NextGoesToTheCarouselBeforeTheLastLevelAndToTheMenuAfterIt) {
  const int last = LevelCatalog::of(engine()).carouselCount();
  // With fewer than two levels, last - 1 would be no real level and the first case would already
  // be the last level. If the catalog counted 10, levels 1 and 9 would lead to the carousel, 10
  // and 11 to the menu.
  ASSERT_GE(last, 2);
  struct Case {
    int level;
    const char* target;
  };
  for (const Case c : {Case{1, "LevelSelection"}, Case{last - 1, "LevelSelection"},
                       Case{last, "MenuScene"}, Case{last + 1, "MenuScene"}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The first case uses the level that the test framework's own SetUp opened. Each later one
    // needs a new level, since the case before it ended in LoadScene.
    if (c.level != 1) SetUp();
    gm().LevelComplete();
    advance(0.5);
    // Set after the level is won and just before the press, so the choice must rest on the number
    // held at that moment.
    sv().sv_ilevelSelected = c.level;
    ASSERT_TRUE(press("Next"));
    EXPECT_EQ(sv().sv_sLoadScene, c.target);
    EXPECT_EQ(scene().name(), "HudTimerFixture") << "the scene changes at the next frame";
    game->frames(1);
    EXPECT_EQ(scene().name(), "LoadScene");
    EXPECT_EQ(scenesOpened, std::vector<std::string>{"LoadScene"});
  }
}

TEST_F(RouterTest, NamesMatchExactlyAndAnythingElseDoesNothing) {
  for (const char* name : {"pause", "PAUSE", "Pause ", " Pause", "next", "home", "", "Jump"}) {
    SCOPED_TRACE(std::string("\"") + name + "\"");
    route(name);
    // A scene change shows only a frame after the call, so checking straight away could miss one.
    game->frames(2);
    EXPECT_FALSE(hud().isPaused());
    EXPECT_TRUE(shown("Canvas/PlayArea"));
    EXPECT_TRUE(sv().sv_sLoadScene.empty());
    EXPECT_TRUE(scenesOpened.empty());
  }
  // Without this last step, a router that ignored every name would pass the test.
  route("Pause");
  EXPECT_TRUE(hud().isPaused()) << "the exact name works";
}

TEST_F(RouterTest, SceneRowsOpenTheirTargetThroughTheLoadingScreen) {
  struct Case {
    const char* row;
    const char* target;
    int theme = 1;
  };
  // A harbour level (theme 2) is replayed in its own scene and its Next goes to its chooser:
  // its numbers 1-3 would otherwise open a carousel level.
  for (const Case c :
       {Case{"Home", "MenuScene"}, Case{"Retry", "Game_Theme_1"}, Case{"Retry", "Game_Theme_2", 2},
        Case{"Next", "0_LevelSelection", 2}, Case{"Play", "CarSelection"},
        Case{"Upgrade", "CarShowroom"}, Case{"LevelBack", "CarSelection"},
        Case{"CarBack", "MenuScene"}, Case{"Harbour", "0_LevelSelection"}}) {
    SCOPED_TRACE(std::string(c.row) + " in theme " + std::to_string(c.theme));
    SetUp();
    sv().sv_ilevelSelected = 2;
    sv().sv_iThemeNumber = c.theme;
    route(c.row);
    game->frames(1);
    EXPECT_EQ(sv().sv_ilevelSelected, 2) << "the selected level is unchanged";
    // A target scene may be absent from the build. Then no target may be stored and no loading
    // screen opened, and the checks after this block are skipped.
    if (!engine().hasScene(c.target)) {
      // A screen not made yet: one line, and the player stays where they are.
      EXPECT_TRUE(sv().sv_sLoadScene.empty());
      EXPECT_EQ(scene().name(), "HudTimerFixture");
      EXPECT_TRUE(game->logged(std::string("the scene \"") + c.target + "\" is not in this build"));
      continue;
    }
    EXPECT_EQ(sv().sv_sLoadScene, c.target);
    EXPECT_EQ(scene().name(), "LoadScene");
  }
}

TEST_F(RouterTest, PauseStopsTheCarBeforeTheHudPausesAndResumeRestartsIt) {
  CarController& car = *gm().currentCarController;
  route("Pause");
  // Read with no frame in between, so both the car and the HUD must have changed by the time the
  // call returns.
  EXPECT_FALSE(car.canControl);
  EXPECT_TRUE(hud().isPaused());
  route("Resume");
  EXPECT_TRUE(car.canControl);
  EXPECT_FALSE(hud().isPaused());
}

TEST_F(RouterTest, RowsWhoseScreensAreAbsentDoNothing) {
  // These values satisfy the conditions the rows check for themselves: Settings needs the Menu
  // state and LevelSelect an unlocked level. What stops the rows here is then the absent screen.
  sv().sv_iselectedCar = 1;
  sv().enum_MenuState = e_MenuState::Menu;
  prefs().setInt(StaticVariables::sv_iprefLevels, 25);
  for (const char* row : {"CarSelect", "BuyCar", "NextCar", "PrevCar", "LevelSelect", "Settings",
                          "MenuHome", "About", "MoreGames", "RateUs", "Video200"}) {
    SCOPED_TRACE(row);
    route(row);
    game->frames(2);
    EXPECT_EQ(sv().sv_iselectedCar, 1);
    EXPECT_EQ(sv().sv_iInitialLevel, 0);
    EXPECT_TRUE(sv().sv_sLoadScene.empty());
    EXPECT_TRUE(scenesOpened.empty());
    EXPECT_TRUE(shown("Canvas/PlayArea"));
  }
  // Nothing is checked after these two calls; the test asks only that they return.
  router().ShowAchivementss();
  router().Showleader();
}

// ---- Rows of the garage, the carousel and the menu, with their screens stood in -------------

TEST_F(RouterTest, GarageRowsUseTheCarOnShow) {
  ShowroomDouble showroom;
  ShopDouble shop;
  RouterShowroom::setLive(&showroom);
  RouterGarageShop::setLive(&shop);
  // Counted beforehand because the log may already hold this sound. One NextCar and two PrevCar
  // must add exactly 3.
  const size_t clicks =
      engine().service<AudioSystem>()->eventsOf(AudioEvent::Kind::Play, "swoosh").size();
  route("NextCar");
  route("PrevCar");
  route("PrevCar");
  EXPECT_EQ(showroom.next, 1);
  EXPECT_EQ(showroom.prev, 2);
  EXPECT_EQ(engine().service<AudioSystem>()->eventsOf(AudioEvent::Kind::Play, "swoosh").size(),
            clicks + 3)
      << "each browse plays the car-change click";
  route("BuyCar");
  EXPECT_EQ(shop.bought, std::vector<int>{5});
  route("CarSelect");
  EXPECT_EQ(sv().sv_iselectedCar, 5) << "stored as shown, owned or not";
  EXPECT_EQ(sv().sv_sLoadScene, "LevelSelection");
}

TEST_F(RouterTest, LevelSelectOpensOnlyUnlockedPages) {
  CarouselDouble carousel;
  RouterLevelCarousel::setLive(&carousel);
  prefs().setInt(StaticVariables::sv_iprefLevels, 3);
  struct Case {
    int page;
    bool opens;
  };
  // With 3 levels unlocked, page 2 is level 3 and opens, storing 3. Page 3 is level 4 and is
  // refused, which leaves the stored level at 0.
  for (const Case c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{7, false}}) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    carousel.page = c.page;
    carousel.loads = 0;
    sv().sv_iInitialLevel = 0;
    route("LevelSelect");
    EXPECT_EQ(carousel.loads, c.opens ? 1 : 0);
    EXPECT_EQ(sv().sv_iInitialLevel, c.opens ? c.page + 1 : 0);
  }
}

TEST_F(RouterTest, SettingsOpensOnlyFromTheMenuStateAndAboutFlipsTheBox) {
  MenuDouble menu;
  RouterMenu::setLive(&menu);
  for (const e_MenuState s : {e_MenuState::Menu, e_MenuState::Settings, e_MenuState::None,
                              e_MenuState::Gameplay, e_MenuState::LevelSelection}) {
    SCOPED_TRACE(enumName(s));
    menu.settingsIn.clear();
    sv().enum_MenuState = s;
    route("Settings");
    // Comparing whole lists checks the number of calls too: exactly one with a delay of 0.15 from
    // the Menu state, and none from the others.
    EXPECT_EQ(menu.settingsIn,
              s == e_MenuState::Menu ? std::vector<float>{0.15f} : std::vector<float>{});
  }
  route("MenuHome");
  EXPECT_EQ(menu.settingsOut, 1);
  route("About");
  // The box is marked as shown by hand, so the same row must now close it: one call in and one
  // call out.
  menu.about = true;
  route("About");
  EXPECT_EQ(menu.aboutIn, 1);
  EXPECT_EQ(menu.aboutOut, 1);
}

}  // namespace
}  // namespace bp::test
