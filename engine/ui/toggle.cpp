/*
 * Keeps a toggle's state, its graphic and its group in step. A click goes through setIsOn, which
 * stores the state, shows the graphic, has the group switch the others off and then invokes
 * onValueChanged. Membership follows enabling and disabling. The group calls back into setIsOn, so
 * the two classes re-enter each other and the order of steps matters.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group.h"

namespace bp {

void Toggle::describe(TypeBuilder<Toggle>& t) {
  t.inherit<Selectable>()
      .field("isOn", &Toggle::isOn, "on when the scene starts")
      .field("graphic", &Toggle::graphic, "shown while on (its object is turned on and off)")
      .field("group", &Toggle::group, "group in which only one toggle is on at a time; optional")
      .field("onValueChanged", &Toggle::onValueChanged,
             "calls made with the new state when it changes")
      .op("SetIsOn", &Toggle::setOn);
}

void Toggle::awake() {
  Selectable::awake();
  showGraphic();
}

void Toggle::onEnable() {
  if (group) {
    // Joins before notifyOn, since the others may only go off while activeToggles() holds another
    // toggle that is on.
    group->add(*this);
    if (isOn) group->notifyOn(*this);
    group->ensureValid();
  }
  showGraphic();
}

void Toggle::onDisable() {
  Selectable::onDisable();
  if (group) group->remove(*this);
}

void Toggle::showGraphic() {
  // A graphic on the toggle's own object is left alone, as deactivating it would switch off the
  // toggle too.
  if (graphic && &graphic->gameObject() != &gameObject()) graphic->gameObject().setActive(isOn);
}

void Toggle::setIsOn(bool on, bool notify) {
  if (on == isOn) return;
  if (!on && group && !group->allowSwitchOff && isActiveAndEnabled()) {
    // The last toggle on stays on.
    bool other = false;
    for (Toggle* t : group->activeToggles())
      if (t != this && t->isOn) other = true;
    if (!other) return;
  }
  // Stored before notifyOn: the others look for a toggle that is on before they agree to go off.
  isOn = on;
  showGraphic();
  if (on && group && isActiveAndEnabled()) group->notifyOn(*this);
  if (notify) onValueChanged.invoke(gameObject(), Value(isOn), isOn);
}

void Toggle::onPointerClick(const PointerEvent&) {
  if (!isInteractable()) return;
  setIsOn(!isOn);
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles_)
    if (t->isActiveAndEnabled()) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::firstOn() const {
  for (Toggle* t : toggles_)
    if (t->isOn && t->isActiveAndEnabled()) return t;
  return nullptr;
}

void ToggleGroup::add(Toggle& t) {
  if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end()) toggles_.push_back(&t);
}

void ToggleGroup::remove(Toggle& t) {
  std::erase(toggles_, &t);
}

void ToggleGroup::notifyOn(Toggle& on) {
  // Iterates over a copy, because setIsOn runs onValueChanged calls that may enable or disable
  // toggles and so change toggles_.
  for (Toggle* t : std::vector<Toggle*>(toggles_))
    if (t != &on && t->isOn) t->setIsOn(false);
}

void ToggleGroup::ensureValid() {
  if (allowSwitchOff || anyOn()) return;
  auto active = activeToggles();
  // The active toggle that joined first is chosen; setIsOn also shows its graphic and invokes
  // onValueChanged.
  if (!active.empty()) active.front()->setIsOn(true);
}

}  // namespace bp
