// The menu's animation components and utilities on the real "MenuScene": the press animation and
// its guard, the title reveal chain, the button slides and rises, the text scaler, the first-run
// full-screen switch, the rotate component, the back key and keyboard focus.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "game/core/player_settings.h"
#include "game/frontend/button_click_animation.h"
#include "game/frontend/full_screen_controller.h"
#include "game/frontend/scale_fonts.h"
#include "game/frontend/slide_ui.h"
#include "tests/common/touch_targets.h"
#include "tests/frontend/menu_fixture.h"

namespace bp::test {
namespace {

// Gives each test a new run with a returning player, but leaves opening the menu to the test, so
// that a screen or a saved setting can be put in place first. The helpers read one value of the
// object at a path, or play one full press and release of a key or pad button.
class MenuComponents : public MenuTest {
 protected:
  void SetUp() override {
    newRun();
    returningPlayer();
  }
  float scaleOf(const std::string& path) { return at(path).transform().localScale().x; }
  float fillOf(const std::string& path) { return at(path).getComponent<Image>()->fillAmount; }
  // Counts the click sounds logged so far, so tests compare the number before and after an action,
  // not with a fixed total.
  size_t clicks() { return audio().eventsOf(AudioEvent::Kind::Play, "click").size(); }
  // One frame down and one frame up, so a call takes two frames and two calls with the same key
  // count as two separate presses.
  void tapKey(Key k) {
    game->input().injectKey(k, true);
    game->frames(1);
    game->input().injectKey(k, false);
    game->frames(1);
  }
  void tapPad(PadButton b) {
    game->input().injectPadButton(b, true);
    game->frames(1);
    game->input().injectPadButton(b, false);
    game->frames(1);
  }
};

// ---- Press animation --------------------------------------------------------------------------

TEST_F(MenuComponents, APressGrowsTheButtonTo105AndBackWithTheClickInTheSameFrame) {
  ASSERT_TRUE(openMenu());
  const size_t before = clicks();
  ASSERT_TRUE(press("RateUs"));
  EXPECT_EQ(clicks(), before + 1) << "the click sounds at the press";
  EXPECT_TRUE(tween::isTweening(at("Canvas/MenuPage/TopBar/RateUs")));
  // The peak is taken over both presses. The second one comes after seven frames, while the first
  // is still running: if it multiplied a scale of, say, 1.03 by 1.05 again, the peak would be
  // about 1.08 and break the upper bound.
  float largest = 0.0f;
  for (int i = 0; i < 20; ++i) {
    game->frames(1);
    largest = std::max(largest, scaleOf("Canvas/MenuPage/TopBar/RateUs"));
    if (i == 6) {
      ASSERT_TRUE(press("RateUs")) << "a second press in quick succession";
    }
  }
  EXPECT_GT(largest, 1.02f);
  // The bound leaves 0.0001 above 1.05 for float rounding.
  EXPECT_LE(largest, 1.0501f) << "the second press never stacks on the first";
  game->advance(1.5);
  EXPECT_NEAR(scaleOf("Canvas/MenuPage/TopBar/RateUs"), 1.0f, 1e-3f);
}

TEST_F(MenuComponents, APressAnimatesNothingWithoutMenuStateInteractableButtonOrRaycastTarget) {
  ASSERT_TRUE(openMenu());
  GameObject& rate = at("Canvas/MenuPage/TopBar/RateUs");
  auto& anim = *rate.getComponent<ButtonClickAnimation>();
  struct Case {
    const char* what;
    // Breaks one condition of the guard. A plain function pointer is enough because the cases
    // capture nothing; they get the fixture and the button as arguments.
    void (*spoil)(MenuComponents&, GameObject&);
  };
  const Case cases[] = {
      {"menu state None",
       [](MenuComponents& t, GameObject&) { t.sv().enum_MenuState = e_MenuState::None; }},
      {"not interactable",
       [](MenuComponents&, GameObject& b) { b.getComponent<Button>()->setInteractable(false); }},
      {"not a raycast target",
       [](MenuComponents&, GameObject& b) { b.getComponent<Image>()->raycastTarget = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All three conditions are restored before one is broken, so each case tests a single reason.
    // Without this the second case would still run with the menu state None left by the first.
    sv().enum_MenuState = e_MenuState::Menu;
    rate.getComponent<Button>()->setInteractable(true);
    rate.getComponent<Image>()->raycastTarget = true;
    c.spoil(*this, rate);
    const size_t before = clicks();
    // The handler is called directly, so it is the component's own guard that has to refuse, and
    // not the event system that fails to deliver the press.
    anim.onPointerDown({});
    game->frames(3);
    EXPECT_FALSE(tween::isTweening(rate));
    // Exact equality holds here because no tween may have touched the scale, so there is no
    // rounding to allow for.
    EXPECT_EQ(scaleOf("Canvas/MenuPage/TopBar/RateUs"), 1.0f);
    EXPECT_EQ(clicks(), before) << "no sound either";
  }
}

TEST_F(MenuComponents, DisablingTheAnimationStopsItAndPutsTheScaleBack) {
  ASSERT_TRUE(openMenu());
  ASSERT_TRUE(press("RateUs"));
  game->frames(5);
  // Proves that the press is caught in mid-animation; otherwise the scale of 1 checked below would
  // say nothing about the reset.
  ASSERT_NE(scaleOf("Canvas/MenuPage/TopBar/RateUs"), 1.0f);
  // No frame runs between this call and the checks, so disabling has to stop the tween and restore
  // the scale within the call itself.
  at("Canvas/MenuPage/TopBar/RateUs").getComponent<ButtonClickAnimation>()->setEnabled(false);
  EXPECT_EQ(scaleOf("Canvas/MenuPage/TopBar/RateUs"), 1.0f);
  EXPECT_FALSE(tween::isTweening(at("Canvas/MenuPage/TopBar/RateUs")));
}

// ---- Title reveal, slides and rises -----------------------------------------------------------

// The three words fill one after another: 0.1-0.6 s, 0.6-1.1 s, then 1.22-1.72 s.
TEST_F(MenuComponents, TheTitleWordsFillInAChain) {
  ASSERT_TRUE(openMenu());
  const std::string w = "Canvas/MenuPage/Title/Word";
  struct Probe {
    double at;
    float w1, w2, w3;
  };
  // The probe times count from the opening of the menu, with one frame taken as already played.
  // Each step advances only by the difference: 0.08 - 0.017 = 0.063 s first, then 0.27 s.
  double now = 1.0 / 60.0;
  // The half values are the middles of the fills: (0.35 - 0.1) / 0.5 = 0.5, and likewise at 0.85
  // and 1.47. The probe at 1.15 falls in the pause between the second word's end at 1.1 and the
  // third's start at 1.22. A tolerance of 0.05 is 0.025 s of a fill, or one and a half frames.
  for (const Probe p : {Probe{0.08, 0, 0, 0}, Probe{0.35, 0.5f, 0, 0}, Probe{0.85, 1, 0.5f, 0},
                        Probe{1.15, 1, 1, 0}, Probe{1.47, 1, 1, 0.5f}, Probe{1.8, 1, 1, 1}}) {
    SCOPED_TRACE(p.at);
    game->advance(p.at - now);
    now = p.at;
    EXPECT_NEAR(fillOf(w + "1"), p.w1, 0.05f);
    EXPECT_NEAR(fillOf(w + "2"), p.w2, 0.05f);
    EXPECT_NEAR(fillOf(w + "3"), p.w3, 0.05f);
  }
  // The text of each word shows as far as its fill.
  game->frames(1);
  EXPECT_NEAR(at(w + "1/Reveal").getComponent<RectTransform>()->anchorMax.x, 1.0f, 1e-4f);
}

// The side buttons slide in after the title, without passing their place (the settings button
// would run over the garage button beside it); the icon row rises 0.24, 0.44 and 0.64 s after
// its buttons start (0.6 s after the row shows, 1.5 s after the menu opens).
TEST_F(MenuComponents, ButtonsSlideInAndRiseOneAfterAnother) {
  ASSERT_TRUE(openMenu());
  EXPECT_FALSE(shown("Canvas/MenuPage/IconRow"));
  EXPECT_LT(at("Canvas/MenuPage/Settings").getComponent<RectTransform>()->anchoredPosition.x,
            -1000);
  const char* risers[] = {"Upgrade", "Achievements", "Leaderboards"};
  // A negative time means that the button has not been seen moving yet.
  double started[3] = {-1, -1, -1};
  const double t0 = engine().time().unscaledTime;
  float furthest = -3000.0f;
  while (engine().time().unscaledTime - t0 < 4.0) {
    game->frames(1);
    // Sampled on every frame and before the row check below, because an overshoot could come and
    // go while the icon row is still hidden.
    furthest = std::max(
        furthest, at("Canvas/MenuPage/Settings").getComponent<RectTransform>()->anchoredPosition.x);
    if (!shown("Canvas/MenuPage/IconRow")) continue;
    for (int i = 0; i < 3; ++i) {
      const float y =
          at(std::string("Canvas/MenuPage/IconRow/") + risers[i]).transform().localPosition().y;
      // Only the first frame above -559 is recorded; later frames find a time already set. The
      // buttons end at -215, so this catches the very beginning of the rise.
      if (started[i] < 0 && y > -559.0f) started[i] = engine().time().unscaledTime - t0;
    }
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(risers[i]);
    // Gives 2.34, 2.54 and 2.74 s for the three buttons, with three frames of tolerance.
    EXPECT_NEAR(started[i], 1.5 + 0.6 + 0.24 + 0.2 * i, 0.05);
    EXPECT_NEAR(
        at(std::string("Canvas/MenuPage/IconRow/") + risers[i]).transform().localPosition().y,
        -215.0f, 0.5f);
  }
  const Vec2 settings =
      at("Canvas/MenuPage/Settings").getComponent<RectTransform>()->anchoredPosition;
  EXPECT_NEAR(settings.x, -388.0f, 0.5f);
  EXPECT_NEAR(settings.y, 112.0f, 0.5f);
  // The resting place checked above would be the same after an overshoot and return, so the
  // furthest point is checked as well.
  EXPECT_LE(furthest, -388.0f + 0.5f) << "the settings button overshot its place";
  EXPECT_NEAR(
      at("Canvas/MenuPage/TopBar/MoreGames").getComponent<RectTransform>()->anchoredPosition.x,
      316.0f, 0.5f);
}

TEST_F(MenuComponents, RotateTurnsAboutANamedAxisAndIgnoresAnyOther) {
  ASSERT_TRUE(openMenu());
  GameObject& o = scene().createObject("Dial");
  auto* rotate = o.addComponent<RotateUI>();
  rotate->SetRotateValue(0.5f, 0.0f, 90.0f, "w");
  game->frames(2);
  EXPECT_FALSE(tween::isTweening(o)) << "axis \"w\" starts nothing";
  // The same component is used again, which also shows that the refused axis did not leave it
  // stuck. The 0.6 s below outlast the 0.5 s turn.
  rotate->SetRotateValue(0.5f, 0.0f, 90.0f, "y");
  game->advance(0.6);
  EXPECT_NEAR(o.transform().localEulerAngles().y, 90.0f, 0.5f);
}

// ---- Text scaler and the first-run full screen --------------------------------------------------

TEST_F(MenuComponents, ScaleFontsSizesTextByTheScreenWidth) {
  // The engine is handed a pointer to this local object, so it is withdrawn at the end of the
  // test, before the object goes out of scope.
  Screen phone(Vec2(1080.0f, 2340.0f));
  engine().provide<Screen>(&phone);
  ASSERT_TRUE(openMenu());
  GameObject& canvas = scene().createObject("PixelCanvas");
  // Without scaling a canvas unit is one pixel, so the expected place follows directly from the
  // offset: 1080 × 0.1 = 108 and 2340 × -0.25 = -585.
  canvas.addComponent<Canvas>()->scaleWithScreenSize = false;
  canvas.addComponent<RectTransform>();
  GameObject& label = scene().createObject("Label");
  label.setParent(&canvas, false);
  label.addComponent<RectTransform>();
  label.addComponent<Text>();
  auto* scaler = label.addComponent<ScaleFonts>();
  scaler->offset = {0.1f, -0.25f};
  game->frames(2);
  EXPECT_EQ(label.getComponent<Text>()->fontSize, 108) << "1080 / 10";
  EXPECT_EQ(label.getComponent<RectTransform>()->anchoredPosition, Vec2(108.0f, -585.0f));
  engine().provide<Screen>(nullptr);
}

TEST_F(MenuComponents, TheFirstRunSwitchesToFullScreenOnceAfterASecond) {
  for (const int saved : {0, 1}) {
    SCOPED_TRACE("EnableFullScreen " + std::to_string(saved));
    // Each saved value needs a run of its own: the setting is 1 at the end of the first pass, and
    // the switch happens only once.
    newRun();
    returningPlayer();
    prefs().setInt(FullScreenController::kEnableFullScreen, saved);
    prefs().deleteKey(PlayerSettings::kFullScreen);  // no choice of the player's own yet
    Screen screen;
    int requests = 0;
    // Stands in for the window: it counts the request and reports the new mode back at once, so
    // that fullScreen() follows without a real window.
    screen.onFullScreenRequest = [&](bool on) {
      ++requests;
      screen.updateFullScreen(on);
    };
    engine().provide<Screen>(&screen);
    ASSERT_TRUE(openMenu());
    // The checks stand at 0.9 s and 1.1 s, on either side of the one-second wait.
    game->advance(0.9);
    EXPECT_FALSE(screen.fullScreen());
    game->advance(0.2);
    EXPECT_EQ(screen.fullScreen(), saved == 0);
    EXPECT_EQ(requests, saved == 0 ? 2 : 0) << "leave, then enter; nothing when done before";
    EXPECT_EQ(prefs().getInt(FullScreenController::kEnableFullScreen), 1);
    // The screen belongs to this pass of the loop, so the engine must let go of it before the pass
    // ends.
    engine().provide<Screen>(nullptr);
  }
}

// ---- Back key and keyboard focus ----------------------------------------------------------------

TEST_F(MenuComponents, TheBackKeyClosesThePageOnTopAndOnTheMenuAsksToLeave) {
  ASSERT_TRUE(openMenu());
  // The last icon button only starts to rise at about 2.74 s; after 4 s the buttons are in their
  // places and can be pressed.
  game->advance(4.0);
  ASSERT_TRUE(press("Settings"));
  game->advance(0.2);
  ASSERT_TRUE(shown("Canvas/SettingsPage"));
  // The confirmation lies inside the settings page, so the first Escape must close the inner one
  // alone and leave the page for the second.
  ASSERT_TRUE(press("ResetProgress"));
  tapKey(Key::Escape);
  EXPECT_FALSE(shown("Canvas/SettingsPage/ResetConfirm")) << "the confirmation first";
  EXPECT_TRUE(shown("Canvas/SettingsPage"));
  tapKey(Key::Escape);
  EXPECT_FALSE(shown("Canvas/SettingsPage"));
  EXPECT_TRUE(shown("Canvas/MenuPage"));
  tapKey(Key::Escape);
  EXPECT_TRUE(shown("Canvas/QuitPrompt"));
  game->input().injectPadButton(PadButton::B, true);  // a gamepad's B is the back key too
  game->frames(1);
  game->input().injectPadButton(PadButton::B, false);
  game->frames(1);
  EXPECT_FALSE(shown("Canvas/QuitPrompt")) << "back on the prompt stays in the game";
  // Closing the prompt with back must not count as agreeing to quit; only its Quit button, pressed
  // below, sets the request.
  EXPECT_FALSE(engine().quitRequested());
  tapKey(Key::Escape);
  game->advance(1.0);  // the prompt's buttons grow in
  ASSERT_TRUE(press("Quit"));
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MenuComponents, OneBackKeyListenerOutlivesEveryMenuVisit) {
  ASSERT_TRUE(openMenu());
  ASSERT_TRUE(openMenu());
  game->frames(2);
  int listeners = 0;
  // All live scenes are searched, because an object that outlives a menu visit need not belong to
  // the current menu scene.
  for (Scene* s : engine().liveScenes())
    for (GameObject* o : s->roots())
      if (o->name() == "BackKey") ++listeners;
  EXPECT_EQ(listeners, 1);
  // With a second listener, one Escape could open the prompt and close it again in the same press.
  tapKey(Key::Escape);
  EXPECT_TRUE(shown("Canvas/QuitPrompt"));
  tapKey(Key::Escape);
  EXPECT_FALSE(shown("Canvas/QuitPrompt")) << "one key, one action";
}

TEST_F(MenuComponents, ArrowKeysMoveTheFocusAndReturnPressesTheFocusedButton) {
  ASSERT_TRUE(openMenu());
  game->advance(4.0);
  auto* focus = at("Canvas").getComponent<FocusNavigator>();
  ASSERT_NE(focus, nullptr);
  EXPECT_FALSE(shown("Canvas/FocusRing")) << "no ring before a key";
  // With nothing focused yet, the first arrow key brings the focus to Play, and only the following
  // ones move it from button to button.
  tapKey(Key::Down);
  ASSERT_NE(focus->focused(), nullptr);
  EXPECT_EQ(focus->focused()->gameObject().name(), "Play");
  EXPECT_TRUE(shown("Canvas/FocusRing"));
  tapKey(Key::Left);
  EXPECT_EQ(focus->focused()->gameObject().name(), "Upgrade");
  tapKey(Key::Left);
  EXPECT_EQ(focus->focused()->gameObject().name(), "Settings");
  tapKey(Key::Return);
  game->advance(0.2);
  ASSERT_TRUE(shown("Canvas/SettingsPage")) << "Return pressed Settings";
  // The page under the settings page cannot be reached; its sliders move with left and right.
  tapKey(Key::Down);
  ASSERT_NE(focus->focused(), nullptr);
  EXPECT_TRUE(focus->focused()->gameObject().isChildOf(at("Canvas/SettingsPage")));
  Slider& music = *at("Canvas/SettingsPage/Card/Left/MusicRow/Music").getComponent<Slider>();
  // The slider is focused directly, so the check does not depend on the order of the rows on the
  // page.
  focus->Focus(&music);
  tapKey(Key::Left);
  EXPECT_NEAR(music.value, 0.9f, 1e-4f);
  // The moved value must also reach the saved setting, not just the slider on the screen.
  EXPECT_NEAR(prefs().getFloat("SettingsMusicVolume"), 0.9f, 1e-4f);
}

// A gamepad alone plays the menu: the d-pad moves the focus, A presses, B closes the page on top.
TEST_F(MenuComponents, TheDPadMovesTheFocusAPressesAndBGoesBack) {
  ASSERT_TRUE(openMenu());
  game->advance(4.0);
  auto* focus = at("Canvas").getComponent<FocusNavigator>();
  tapPad(PadButton::DPadDown);
  ASSERT_NE(focus->focused(), nullptr);
  EXPECT_EQ(focus->focused()->gameObject().name(), "Play");
  // Two steps, since Upgrade lies between Play and Settings.
  tapPad(PadButton::DPadLeft);
  tapPad(PadButton::DPadLeft);
  ASSERT_EQ(focus->focused()->gameObject().name(), "Settings");
  tapPad(PadButton::A);
  game->advance(0.2);
  ASSERT_TRUE(shown("Canvas/SettingsPage")) << "A pressed Settings";
  tapPad(PadButton::DPadDown);
  ASSERT_NE(focus->focused(), nullptr);
  EXPECT_TRUE(focus->focused()->gameObject().isChildOf(at("Canvas/SettingsPage")));
  tapPad(PadButton::B);
  game->advance(0.2);
  EXPECT_FALSE(shown("Canvas/SettingsPage"));
  EXPECT_TRUE(shown("Canvas/MenuPage"));
}

}  // namespace
}  // namespace bp::test

namespace bp::test {
namespace {

// Every button, toggle and slider of every menu page is at least 7 mm (48 dp) on a 6-inch phone
// of each screen size the HUD is checked at, and lies on the screen.
TEST_F(MenuComponents, TouchTargetsAreAtLeastSevenMillimetresOnEveryScreenSize) {
  ASSERT_TRUE(openMenu());
  game->advance(4.0);
  // The pages are switched on directly and all together, so one pass measures them all. The nested
  // entries are listed too, as showing a parent does not switch on a child that is itself
  // inactive.
  for (const char* page : {"Canvas/SettingsPage", "Canvas/SettingsPage/ResetConfirm",
                           "Canvas/DailyBonus", "Canvas/UnlockCarWithVideoPage",
                           "Canvas/UnlockCarWithVideoPage/Card/Close", "Canvas/QuitPrompt"})
    at(page).setActive(true);
  // Lets a frame run with the pages active before their buttons are measured.
  game->frames(1);
  for (const bp::testing::ScreenSize s : bp::testing::kHudScreenSizes) {
    SCOPED_TRACE(s.name());
    // The returned count must exceed 25, so the test cannot pass by finding few or no targets to
    // measure.
    EXPECT_GT(bp::testing::expectTouchTargets({&scene()}, s), 25);
  }
}

}  // namespace
}  // namespace bp::test
