#include "game/gameplay/tutorial_handler.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/static_variables.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/scene_change.h"

namespace {

void show(bp::GameObject* o, bool on) {
  if (o) o->setActive(on);
}
void show(bp::Image* image, bool on) {
  if (image) image->gameObject().setActive(on);
}

}  // namespace

void TutorialHandler::describe(bp::TypeBuilder<TutorialHandler>& t) {
  t.field("mg_tutorialPage", &TutorialHandler::mg_tutorialPage)
      .field("mg_tutorialAlpha", &TutorialHandler::mg_tutorialAlpha)
      .field("tutorialPannel", &TutorialHandler::tutorialPannel)
      .field("mtext_instructions", &TutorialHandler::mtext_instructions)
      .field("mImg_finger1", &TutorialHandler::mImg_finger1)
      .field("mImg_finger2", &TutorialHandler::mImg_finger2)
      .field("mImg_finger4", &TutorialHandler::mImg_finger4)
      .field("mg_btnP", &TutorialHandler::mg_btnP)
      .field("mg_btnControl", &TutorialHandler::mg_btnControl)
      .field("mg_btnOk", &TutorialHandler::mg_btnOk)
      .op("TutorialStart", &TutorialHandler::TutorialStart)
      .op("EndTutorial", &TutorialHandler::EndTutorial)
      .op("RemoveTuts", &TutorialHandler::RemoveTuts)
      .op("endtutorial", &TutorialHandler::endtutorial)
      .op("FuelInstruction", &TutorialHandler::FuelInstruction)
      .op("TrafficInstructions", &TutorialHandler::TrafficInstructions);
}

bool TutorialHandler::tutorialDone() const {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  return prefs && prefs->getInt(StaticVariables::sv_ipreftutorial) == 1;
}

void TutorialHandler::say(const char* line) {
  if (mtext_instructions) mtext_instructions->text = line;
}

void TutorialHandler::start() {
  if (tutorialDone()) {
    if (GameManager::staticscript)
      startRoutine(GameManager::staticscript->DelayInGameStartRoutine(kPlayDelay));
    return;
  }
  mi_step = 0;
  TutorialStart();
  StaticVariables::of(*this).enum_GameState = e_GameState::Tutorial;
}

void TutorialHandler::TutorialStart() {
  if (tutorialDone()) {
    RemoveTuts();
    return;
  }
  const int step = mi_step++;
  switch (step) {
    case 0:
      bp::log::info("case:{}", 1);
      StaticVariables::of(*this).enum_GameState = e_GameState::Tutorial;
      show(mg_tutorialPage, true);
      show(mImg_finger1, true);
      show(mg_tutorialAlpha, true);
      break;
    case 1:
      show(mImg_finger1, false);
      show(mImg_finger2, true);
      say("Tap and Hold the Accelerator to move ahead");
      break;
    case 2:
      if (mImg_finger2) mImg_finger2->transform().setLocalPosition({370.8f, -342.0f, 0.0f});
      say("Tap and Hold the Brake to Deccelerate Or Reverse");
      break;
    case 3:
      if (mg_btnP) {
        bp::tween::stopAll(*mg_btnP);
        mg_btnP->transform().setLocalScale({4.0f, 4.0f, 4.0f});
      }
      show(mImg_finger2, false);
      if (mg_btnControl)
        bp::tween::scaleTo(*mg_btnControl, {1.25f, 1.25f, 1.0f},
                           {.duration = 0.5f,
                            .ease = bp::Ease::Linear,
                            .loop = bp::LoopType::PingPong,
                            .axes = bp::Axes::XY,
                            .name = "Control_btn"});
      say("Tap this button to Reset the car.");
      break;
    default:
      bp::log::error("endddd");
      if (mImg_finger4) {
        bp::tween::stopAll(mImg_finger4->gameObject());
        show(mImg_finger4, false);
      }
      show(tutorialPannel, false);
      EndTutorial();
      if (GameManager::staticscript)
        startRoutine(GameManager::staticscript->DelayInGameStartRoutine(1.0f));
      startRoutine(openSceneThroughLoadingNextFrame(&engine(), "MenuScene"));
      break;
  }
}

void TutorialHandler::EndTutorial() {
  show(mg_tutorialPage, false);
  if (bp::Prefs* prefs = engine().service<bp::Prefs>())
    prefs->setInt(StaticVariables::sv_ipreftutorial, 1);
  show(mg_tutorialAlpha, false);
}

void TutorialHandler::RemoveTuts() {
  show(mg_tutorialPage, false);
}

void TutorialHandler::endtutorial() {
  show(mg_btnOk, true);
  say("Congratulations . Tutorial Completed.");
}

void TutorialHandler::FuelInstruction() {
  show(mg_tutorialPage, true);
  say("When your fuel is low Drive to the nearest Gas Station.");
}

void TutorialHandler::TrafficInstructions() {
  show(mg_tutorialPage, true);
  say("Observe the traffic light, you will be penalised for breaking the law.");
}
