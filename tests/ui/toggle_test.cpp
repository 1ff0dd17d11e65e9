/*
 * Presses toggles by name and checks their values, alone and in a group. When one toggle of a
 * group goes on, the group turns the others off; the one that is on can be switched off only while
 * allowSwitchOff is set. toggle() builds a box with a check mark, and states() reads a list of
 * toggles in the order given.
 */
#include "engine/ui/toggle.h"
#include "engine/ui/pointer_driver.h"
#include "engine/ui/toggle_group.h"
#include "tests/ui/ui_fixture.h"

namespace bp::test {

class ToggleTest : public UiTest {
 protected:
  Toggle& toggle(GameObject& parent, const std::string& name, float x, bool on,
                 ToggleGroup* group) {
    image(parent, name, {x, 0}, {80, 80});
    GameObject& o = *parent.find(name);
    Image& check = image(o, "Check", {0, 0}, {40, 40});
    auto* t = o.addComponent<Toggle>();
    // The toggle shows this object while it is on and hides it while it is off.
    t->graphic = &check;
    t->group = group;
    t->isOn = on;
    // Fields set after awake: re-run what enabling does with them.
    t->setEnabled(false);
    t->setEnabled(true);
    return *t;
  }
  std::vector<bool> states(const std::vector<Toggle*>& ts) {
    std::vector<bool> out;
    for (Toggle* t : ts)
      out.push_back(t->isOn);
    return out;
  }
};

TEST_F(ToggleTest, AGroupKeepsExactlyOneToggleOn) {
  GameObject& c = canvas();
  auto* group = scene().createObject("Group").addComponent<ToggleGroup>();
  // A braced list is evaluated from left to right, so Easy, the one that starts on, is enabled
  // before the others.
  std::vector<Toggle*> ts = {&toggle(c, "Easy", -200, true, group),
                             &toggle(c, "Normal", 0, false, group),
                             &toggle(c, "Hard", 200, false, group)};
  EXPECT_EQ(states(ts), (std::vector<bool>{true, false, false}));

  ASSERT_TRUE(ui::pressByName(scene(), "Hard"));
  EXPECT_EQ(states(ts), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(c.find("Easy/Check")->activeSelf()) << "the check mark follows the value";
  EXPECT_TRUE(c.find("Hard/Check")->activeSelf());

  ASSERT_TRUE(ui::pressByName(scene(), "Hard"));  // pressing the one that is on keeps it on
  EXPECT_EQ(states(ts), (std::vector<bool>{false, false, true}));

  group->allowSwitchOff = true;
  // The same press that changed nothing before now turns Hard off and leaves the group with none
  // on.
  ASSERT_TRUE(ui::pressByName(scene(), "Hard"));
  EXPECT_EQ(states(ts), (std::vector<bool>{false, false, false}));
}

TEST_F(ToggleTest, TogglesStartingAllOffInAStrictGroupTurnTheFirstOn) {
  GameObject& c = canvas();
  auto* group = scene().createObject("Group").addComponent<ToggleGroup>();
  // A is enabled before B and so is the first of the group, which is the one turned on.
  Toggle& a = toggle(c, "A", -100, false, group);
  Toggle& b = toggle(c, "B", 100, false, group);
  EXPECT_TRUE(a.isOn);
  EXPECT_FALSE(b.isOn);
}

TEST_F(ToggleTest, ValueChangedBindingsGetTheNewValueOnlyOnChanges) {
  Recorder& r = recorder();
  GameObject& c = canvas();
  // The toggle is complete before anything listens, so building it adds no calls.
  Toggle& t = toggle(c, "Sound", 0, true, nullptr);
  t.onValueChanged.bindings.push_back(bind(r, "TakeBool"));
  std::vector<bool> heard;
  t.onValueChanged.addListener([&](bool v) { heard.push_back(v); });

  ASSERT_TRUE(ui::pressByName(scene(), "Sound"));
  t.setIsOn(false);  // no change, no call
  ASSERT_TRUE(ui::pressByName(scene(), "Sound"));
  // Three requests make two changes. bind() was given no argument, so TakeBool gets the event's
  // own value: false, then true.
  ASSERT_EQ(r.args.size(), 2u);
  EXPECT_FALSE(std::get<bool>(r.args[0]));
  EXPECT_TRUE(std::get<bool>(r.args[1]));
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

}  // namespace bp::test
