// The settings page on the real menu: every choice saved at once and applied (sound sources, the
// master volume and the mute, the screen), read back when the page opens again, and reset
// progress behind its confirmation.
#include "game/frontend/settings_page.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/render/screen.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/core/player_settings.h"
#include "tests/frontend/menu_fixture.h"

namespace bp::test {
namespace {

// Drives the menu by pressing buttons and moving sliders, then looks for each choice in more than
// one place: in the saved prefs, in the live engine object it governs, and in the controls when
// the page is opened again. Tests that check what lasts call newRun() between two halves, so the
// second half can only know the choice from what was saved. The paths below lead to sliders in the
// left column and toggles in the right. Buttons are pressed by bare name.
const std::string kLeft = "Canvas/SettingsPage/Card/Left/";
const std::string kRight = "Canvas/SettingsPage/Card/Right/";

class SettingsPageTest : public MenuTest {
 protected:
  void SetUp() override {
    newRun();
    returningPlayer();
  }
  // The ASSERT lines return from this helper only, so a test body carries on after a failure here.
  // The waits let game time pass before the press and again before the page is expected.
  void openSettings() {
    ASSERT_TRUE(openMenu());
    game->advance(4.0);
    ASSERT_TRUE(press("Settings"));
    game->advance(0.2);
    ASSERT_TRUE(shown("Canvas/SettingsPage"));
  }
  // The component pointer is dereferenced directly, so the path must lead to an object that
  // carries a Slider.
  Slider& slider(const std::string& path) { return *at(path).getComponent<Slider>(); }
  Toggle& toggle(const std::string& path) { return *at(path).getComponent<Toggle>(); }
  // Reads the source's own volume field. The master volume is separate and is read through
  // audio().
  float sourceVolume(const char* source) {
    return at(std::string("Sound/") + source).getComponent<AudioSource>()->volume;
  }
};

TEST_F(SettingsPageTest, ChoicesAreSavedTheMomentTheyAreMadeAndShownWhenThePageOpensAgain) {
  openSettings();
  struct Case {
    const char* button;
    const std::string* key;
    int value;
  };
  // The cases share one open page and their order matters. Quality goes to 0 and then 1, steering
  // to 1 and back to 0, so the run ends on Medium, TopView and Buttons, which the second half
  // looks for.
  for (const Case c :
       {Case{"Wheel", &PlayerSettings::kSteering, 1}, Case{"TopView", &PlayerSettings::kCamera, 1},
        Case{"Low", &PlayerSettings::kQuality, 0}, Case{"Medium", &PlayerSettings::kQuality, 1},
        Case{"Buttons", &PlayerSettings::kSteering, 0}}) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(press(c.button));
    // The fallback of -1 tells a missing key from a saved 0, which Low and Buttons store.
    EXPECT_EQ(prefs().getInt(*c.key, -1), c.value);
  }
  ASSERT_TRUE(press("Back"));
  newRun();
  openSettings();
  EXPECT_TRUE(toggle(kRight + "QualityRow/Medium").isOn);
  // A sibling toggle is checked as well, so a page that opened with two choices of one row lit
  // would fail.
  EXPECT_FALSE(toggle(kRight + "QualityRow/High").isOn);
  EXPECT_TRUE(toggle(kRight + "SteeringRow/Buttons").isOn);
  EXPECT_TRUE(toggle(kRight + "CameraRow/TopView").isOn);
  EXPECT_FALSE(toggle(kRight + "CameraRow/Follow").isOn);
}

TEST_F(SettingsPageTest, MusicAndEffectsVolumesScaleTheirSourcesAtOnceAndInTheNextScene) {
  openSettings();
  // The two volumes differ, so a slider wired to the other group's sources would show up. Menu and
  // InGame follow the music slider, Button and LevelWin the effects slider.
  slider(kLeft + "MusicRow/Music").setValue(0.25f);
  slider(kLeft + "EffectsRow/Effects").setValue(0.5f);
  EXPECT_FLOAT_EQ(sourceVolume("Menu"), 0.25f);
  EXPECT_FLOAT_EQ(sourceVolume("InGame"), 0.25f);
  EXPECT_FLOAT_EQ(sourceVolume("Button"), 0.5f);
  EXPECT_FLOAT_EQ(sourceVolume("LevelWin"), 0.5f);
  newRun();
  // Only the menu is opened this time, so the saved volumes must reach the sources without the
  // settings page.
  ASSERT_TRUE(openMenu());
  EXPECT_FLOAT_EQ(sourceVolume("Menu"), 0.25f) << "saved: the next start plays at it";
  EXPECT_FLOAT_EQ(sourceVolume("Button"), 0.5f);
}

// The master volume follows its slider while the page is up, is saved as it moves (a game killed
// on the page keeps it) and holds in every later scene; while muted it stays silent whatever the
// slider does, and a move while muted is saved too.
TEST_F(SettingsPageTest, TheMasterVolumeIsSavedAsItMovesHoldsLaterAndNeverOverridesTheMute) {
  openSettings();
  slider(kLeft + "MasterRow/Master").setValue(0.4f);
  game->frames(1);
  EXPECT_FLOAT_EQ(audio().masterVolume(), 0.4f);
  // Read before Back is pressed, so saving only on leaving the page would fail here.
  EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), 0.4f) << "saved before the page is left";
  ASSERT_TRUE(press("Back"));
  EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), 0.4f);
  EXPECT_TRUE(shown("Canvas/MenuPage"));
  ASSERT_TRUE(openMenu());
  EXPECT_FLOAT_EQ(audio().masterVolume(), 0.4f) << "the next scene keeps the saved volume";

  openSettings();
  // sv_bsound is true while the sound is muted: this press sets it, and the next press of the same
  // button brings the sound back.
  ASSERT_TRUE(press("SoundToggle"));
  EXPECT_TRUE(sv().sv_bsound);
  // 0.9 differs from the 0.4 in force when the mute began, so the last check tells the newly
  // chosen volume from a remembered old one.
  slider(kLeft + "MasterRow/Master").setValue(0.9f);
  game->frames(2);
  EXPECT_EQ(audio().masterVolume(), 0.0f) << "muted stays silent";
  EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), 0.9f);
  ASSERT_TRUE(press("SoundToggle"));
  EXPECT_FLOAT_EQ(audio().masterVolume(), 0.9f) << "sound on: the volume chosen while muted";
}

TEST_F(SettingsPageTest, FullScreenIsSwitchedAtOnceAndAppliedAtTheNextStart) {
  Screen screen;
  // The engine is handed a pointer to a local object, so it is given null again before that object
  // goes out of scope. The Screen is provided before the page opens.
  engine().provide<Screen>(&screen);
  // With this key at 1 the toggle still opens off; the player's choice is read back under
  // kFullScreen.
  prefs().setInt("EnableFullScreen", 1);
  openSettings();
  EXPECT_FALSE(toggle(kRight + "FullScreenRow/FullScreen").isOn);
  ASSERT_TRUE(press("FullScreen"));
  EXPECT_TRUE(screen.fullScreen());
  EXPECT_EQ(prefs().getInt(PlayerSettings::kFullScreen), 1);
  ASSERT_TRUE(press("FullScreen"));
  EXPECT_FALSE(screen.fullScreen());
  // The third press leaves full screen on (on, off, on), which is the state the next start must
  // pick up.
  ASSERT_TRUE(press("FullScreen"));
  engine().provide<Screen>(nullptr);

  newRun();
  Screen next;
  engine().provide<Screen>(&next);
  ASSERT_TRUE(openMenu());
  EXPECT_TRUE(next.fullScreen()) << "the saved choice holds at the next start";
  engine().provide<Screen>(nullptr);
}

TEST_F(SettingsPageTest, ResetProgressAsksFirstThenStartsAfreshAndKeepsTheSettings) {
  prefs().setInt(StaticVariables::sv_iprefMoneyEarned, 25000);
  prefs().setInt(StaticVariables::sv_iprefLevels, 12);
  prefs().setString(StaticVariables::sv_prefVehiclesBought, "11100000000000000000");
  prefs().setString("vehicle", "11100000000000000000");
  prefs().setInt("selectedCar", 2);
  prefs().setInt(StaticVariables::LevelStarsKey(7), 3);
  // The two-argument key belongs to the harbour's levels, so stars are seeded under both forms of
  // the key.
  prefs().setInt(StaticVariables::LevelStarsKey(2, 2), 3);
  prefs().setInt(StaticVariables::sv_videoCount3, 1);
  prefs().setInt(PlayerSettings::kSteering, 1);
  openSettings();
  ASSERT_TRUE(press("ResetProgress"));
  ASSERT_TRUE(shown("Canvas/SettingsPage/ResetConfirm"));
  ASSERT_TRUE(press("Cancel"));
  EXPECT_FALSE(shown("Canvas/SettingsPage/ResetConfirm"));
  EXPECT_EQ(cash(), 25000) << "cancel keeps everything";

  ASSERT_TRUE(press("ResetProgress"));
  ASSERT_TRUE(press("ConfirmReset"));
  EXPECT_FALSE(shown("Canvas/SettingsPage/ResetConfirm"));
  EXPECT_EQ(cash(), 0);
  // Reset writes starting values for some keys instead of erasing them: levels goes from 12 to 1,
  // and the bought string keeps only its first flag.
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), 1);
  EXPECT_EQ(prefs().getString(StaticVariables::sv_prefVehiclesBought), "10000000000000000000");
  // hasKey tells an erased key from one rewritten with an empty or zero value.
  EXPECT_FALSE(prefs().hasKey("vehicle"));
  EXPECT_FALSE(prefs().hasKey("selectedCar"));
  EXPECT_FALSE(prefs().hasKey(StaticVariables::LevelStarsKey(7)));
  EXPECT_FALSE(prefs().hasKey(StaticVariables::LevelStarsKey(2, 2))) << "the harbour's stars too";
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_videoCount3), 4);
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_ipreftutorial), 1) << "no tutorial again";
  EXPECT_EQ(prefs().getInt(PlayerSettings::kSteering), 1) << "settings stay";
  // This test body never sets the key, so it is already there from the setup or the opened menu,
  // and the reset must leave it alone.
  EXPECT_TRUE(prefs().hasKey("CheckDailyBonus")) << "the bonus streak stays (no second bonus)";
  ASSERT_TRUE(press("Back"));
  // The menu is not reopened after the reset, so its cash label has to follow the new balance by
  // itself.
  EXPECT_EQ(game->text("Canvas/MenuPage/TopBar/Cash/Amount"), "0");
}

}  // namespace
}  // namespace bp::test
