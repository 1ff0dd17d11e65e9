#include "game/gameplay/gameplay_types.h"

#include "engine/core/type_registry.h"
#include "game/gameplay/ai_destroyer.h"
#include "game/gameplay/bay_paint.h"
#include "game/gameplay/car_roster.h"
#include "game/gameplay/car_sounds.h"
#include "game/gameplay/collision_trigger_handler.h"
#include "game/gameplay/first_level_prompt.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/gear_toggles_ui.h"
#include "game/gameplay/level_briefing.h"
#include "game/gameplay/level_complete.h"
#include "game/gameplay/level_data.h"
#include "game/gameplay/level_fail.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/parking_aids.h"
#include "game/gameplay/path_indicator.h"
#include "game/gameplay/path_indicator_trigger.h"
#include "game/gameplay/play_area.h"
#include "game/gameplay/player_manager.h"
#include "game/gameplay/pre_fail_offer.h"
#include "game/gameplay/reset_car_pos.h"
#include "game/gameplay/save_point.h"
#include "game/gameplay/save_point_handler.h"
#include "game/gameplay/tutorial_handler.h"

void registerGameplayTypes(bp::TypeRegistry& types) {
  types.add<GameManager>("GameManager");
  types.add<CarRoster>("CarRoster");
  types.add<CarSounds>("CarSounds");
  types.add<LevelManager>("LevelManager");
  types.add<LevelData>("LevelData");
  types.add<LevelComplete>("LevelComplete");
  types.add<LevelFail>("LevelFail");
  types.add<PlayerManager>("PlayerManager");
  types.add<CollisionTriggerHandler>("CollisionTriggerHandler");
  types.add<BayPaint>("BayPaint");
  types.add<LevelBriefing>("LevelBriefing");
  types.add<FirstLevelPrompt>("FirstLevelPrompt");
  types.add<ParkingAids>("ParkingAids");
  types.add<PathIndicator>("PathIndicator");
  types.add<PathIndicatorTrigger>("PathIndicatorTrigger");
  types.add<ResetCarPos>("ResetCarPos");
  types.add<PlayArea>("PlayArea");
  types.add<SavePoint>("SavePoint");
  types.add<SavePointHandler>("SavePointHandler");
  types.add<AiDestroyer>("AiDestroyer");
  types.add<PreFailOffer>("PreLf");
  types.add<GearTogglesUI>("GearTogglesUI");
  types.add<TutorialHandler>("TutorialHandler");
}
