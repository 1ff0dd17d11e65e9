#include "game/frontend/back_button_script.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"

void BackKeyAction::onEnable() {
  live_.push_back(this);
}

void BackKeyAction::onDisable() {
  std::erase(live_, this);
}

bool BackKeyAction::Trigger() {
  if (!onBack.bindings.empty()) {
    onBack.invoke(gameObject(), {});
    return true;
  }
  bp::Button* button = gameObject().getComponent<bp::Button>();
  if (!button || !button->isInteractable()) return false;
  button->click();
  return true;
}

void BackButtonScript::awake() {
  // One listener for the whole run: the first one made moves to the keep-alive scene, and the
  // copies that later visits of its scene bring are removed again.
  if (live_ && live_ != this) {
    scene().destroy(gameObject());
    return;
  }
  live_.set(this);
  bp::Scene& keep = engine().keepAliveScene();
  if (gameObject().transform().parent()) {
    bp::log::warn("BackButtonScript on \"{}\": only a root object can outlive its scene",
                  gameObject().path());
  } else if (&scene() != &keep) {
    scene().moveRootTo(gameObject(), keep);
  }
}

void BackButtonScript::onDestroy() {
  live_.release(this);
}

void BackButtonScript::update() {
  if (live_ != this) return;
  const bp::Input* input = engine().service<bp::Input>();
  // Escape (a phone's back button arrives as Escape) or a gamepad's B.
  if (input && (input->backPressed() || input->padButtonDown(bp::PadButton::B)))
    OnBackButtonClick();
}

bool BackButtonScript::OnBackButtonClick() {
  // Newest first; a click may change the list (the page closes), so copy it.
  std::vector<BackKeyAction*> actions = BackKeyAction::live();
  // An action under an advert or a pop-up that takes the keys is covered: it waits.
  for (auto it = actions.rbegin(); it != actions.rend(); ++it)
    if (!bp::FocusNavigator::keysBlocked((*it)->gameObject()) && (*it)->Trigger()) return true;
  return false;
}
