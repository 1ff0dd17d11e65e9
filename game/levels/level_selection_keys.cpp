/*
 * Polls keyboard and gamepad once per frame and passes what it finds on as a level step, a chooser
 * pick or a router press. Steps go to the live LevelSelectionManager, digits to the chooser, and
 * play and back to the router by row name. Each of these targets may be absent, and its keys then
 * do nothing. The only state carried between frames is the side the stick was last on.
 */
#include "game/levels/level_selection_keys.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/focus_navigator.h"
#include "game/frontend/ui_input_handler.h"
#include "game/levels/harbour_level_chooser.h"
#include "game/levels/level_selection_manager.h"

void LevelSelectionKeys::describe(bp::TypeBuilder<LevelSelectionKeys>& t) {
  t.field("router", &LevelSelectionKeys::router, "the scene's button router the keys press through")
      .field("playRow", &LevelSelectionKeys::playRow,
             "router button the play key (Return, gamepad A) presses; empty: none")
      .field("backRow", &LevelSelectionKeys::backRow,
             "router button the back key (Escape, Android back, gamepad B) presses; empty: none")
      .field("chooser", &LevelSelectionKeys::chooser,
             "three-level chooser the keys 1 to 3 pick from; optional");
}

void LevelSelectionKeys::update() {
  const bp::Input* in = engine().service<bp::Input>();
  // An advert or a pop-up over the screen takes the keys: nothing starts or leaves under it.
  if (!in || bp::FocusNavigator::keysBlocked(gameObject())) return;
  using bp::Key;
  using bp::PadButton;

  int step = 0;
  if (in->getKeyDown(Key::Left) || in->getKeyDown(Key::A) || in->padButtonDown(PadButton::DPadLeft))
    step = -1;
  // Tested after left, so when both directions go down in the same frame the step is to the right.
  if (in->getKeyDown(Key::Right) || in->getKeyDown(Key::D) ||
      in->padButtonDown(PadButton::DPadRight))
    step = 1;
  // The stick: one level per push past half way (keys also drive the axis: they are read above).
  const float stick = in->getAxisRaw("Horizontal");
  // A stick held at 0.7 gives side 1 and steps once; in the next frame side equals stickSide_, so
  // nothing more happens until it returns to 0.5 or less, or swings past -0.5.
  const int side = stick > kStickPush ? 1 : stick < -kStickPush ? -1 : 0;
  if (side != 0 && side != stickSide_ && step == 0 && !in->getKey(Key::Left) &&
      !in->getKey(Key::Right) && !in->getKey(Key::A) && !in->getKey(Key::D))
    step = side;
  stickSide_ = side;

  if (step != 0 && LevelSelectionManager::staticscript) {
    if (step > 0)
      LevelSelectionManager::staticscript->NextLevel();
    else
      LevelSelectionManager::staticscript->PreviousLevel();
  }

  // Each return below ends the frame's handling, so at most one pick or router press is sent, with
  // digits before play and play before back.
  if (chooser) {
    if (in->getKeyDown(Key::Num1)) return chooser->LevelSelected(1);
    if (in->getKeyDown(Key::Num2)) return chooser->LevelSelected(2);
    if (in->getKeyDown(Key::Num3)) return chooser->LevelSelected(3);
  }
  if (!router) return;
  if (!playRow.empty() && (in->getKeyDown(Key::Return) || in->padButtonDown(PadButton::A)))
    return router->InputRecieved(playRow);
  if (!backRow.empty() && (in->backPressed() || in->padButtonDown(PadButton::B)))
    return router->InputRecieved(backRow);
}
