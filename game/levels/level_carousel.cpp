/*
 * Lays the level cards out in a row around the pager's continuous page position. Waking builds the
 * cards if the scene lists none, sets up the pager from their number, fades the locked ones and
 * places the row once. After that each frame reads the page position, moves the cards and then
 * checks whether the first one has travelled far enough to count as a swipe. Pages and indices
 * into obj start at 0 while level numbers start at 1, so level n is obj[n - 1] throughout.
 */
#include "game/levels/level_carousel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/swipe_pager.h"
#include "game/core/level_catalog.h"
#include "game/core/static_variables.h"
#include "game/levels/level_selection_manager.h"
#include "game/levels/level_tile.h"

void LevelCarousel::describe(bp::TypeBuilder<LevelCarousel>& t) {
  t.field("swipeCtrl", &LevelCarousel::swipeCtrl,
          "swipe pager that moves the carousel; empty: the one on this object")
      .field("obj", &LevelCarousel::obj,
             "the level objects, level 1 first; empty: one card of mstr_cardPrefab per level")
      .field("mstr_cardPrefab", &LevelCarousel::mstr_cardPrefab,
             "prefab of a level's card, made once per level of the level catalog")
      .field("minXPos", &LevelCarousel::minXPos, bp::unit::m,
             "left end of the carousel's local x range (the centred level stands at minXPos - 1)")
      .field("maxXPos", &LevelCarousel::maxXPos, bp::unit::m,
             "right end of the carousel's local x range; the range is the spacing per page");
}

// Reading can also write: a stored value of zero or less is replaced by 1, so callers get at least
// 1. Without a preference store it returns 1 and saves nothing.
int LevelCarousel::unlockedLevels() {
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (!prefs) return 1;
  const int unlocked = prefs->getInt(StaticVariables::sv_iprefLevels);
  if (unlocked > 0) return unlocked;
  bp::log::info("---------- sv_iprefLevels was {}, set to 1", unlocked);
  prefs->setInt(StaticVariables::sv_iprefLevels, 1);
  return 1;
}

int LevelCarousel::OpeningPage(int unlocked) const {
  const int last = std::max(levelCount() - 1, 0);
  // Back from a won level ("Next"): the level after it, which the win has just unlocked.
  int page = unlocked - 1;
  // The 1-based number of the level just played is also the 0-based page of the one after it. With
  // 5 levels unlocked, winning level 2 opens page 2 (level 3), while any other arrival opens page
  // 4 (level 5).
  const int played = StaticVariables::of(*this).sv_ilevelSelected;
  if (StaticVariables::of(*this).enum_GameState == e_GameState::LevelComplete && played >= 1 &&
      played < unlocked)
    page = played;
  // Unlocked may exceed the number of cards: 26 unlocked with 25 cards gives page 25, pulled back
  // to 24. With no cards the result is 0.
  return std::clamp(page, 0, last);
}

void LevelCarousel::makeCards() {
  bp::SceneLoader loader(engine());
  for (const CatalogLevel& level :
       LevelCatalog::of(engine()).levels(LevelCatalog::kCarouselScene)) {
    const int n = level.number;
    // A level added since the cards were last drawn (tools/make_level_cards.py) shows the
    // question-mark card until its own is.
    std::string picture = fmt::format("ui/levels/level_{}.png", n);
    if (!std::filesystem::exists(engine().assetPath(picture))) {
      bp::log::info(
          "LevelCarousel: no card picture \"{}\" yet (tools/make_level_cards.py draws "
          "it); level {} shows \"{}\"",
          picture, n, kNewCardPicture);
      picture = kNewCardPicture;
    }
    const nlohmann::json card = {
        {"prefab", mstr_cardPrefab},
        {"name", fmt::format("Level_{}", n)},
        {"components", {{{"type", "SpriteRenderer"}, {"sprite", picture}}}},
        {"overrides", {{"Video", {{{"type", "WatchVideoLS"}, {"Index", n - 1}}}}}}};
    try {
      obj.push_back(
          &loader.instantiate(scene(), card, gameObject().path() + " card", &gameObject()));
    } catch (const bp::SceneError& e) {
      bp::log::error("LevelCarousel on \"{}\": level {}'s card: {}", gameObject().path(), n,
                     e.what());
      // Stops at the first failure instead of skipping the card, because a gap would shift later
      // cards to the wrong index. The cards made so far stay and levelCount() shrinks to match.
      return;
    }
  }
}

bp::GameObject* LevelCarousel::cardPart(int level, const std::string& name) const {
  if (level < 1 || level > levelCount() || !obj[level - 1]) return nullptr;
  return obj[level - 1]->find(name);
}

// The order matters: the cards must exist before anything uses levelCount(), and the pager and
// swipeSmoothFactor must be set before layout() reads them.
void LevelCarousel::awake() {
  if (obj.empty() && !mstr_cardPrefab.empty()) makeCards();
  xDist = maxXPos - minXPos;
  xDistFactor = xDist != 0.0f ? 1.0f / xDist : 0.0f;
  if (!swipeCtrl) swipeCtrl = gameObject().getComponent<bp::SwipePager>();
  const int unlocked = unlockedLevels();
  // At least 1, since it divides both the page width and the spacing below; a carousel of one card
  // would otherwise divide by zero.
  const int last = std::max(levelCount() - 1, 1);
  if (swipeCtrl) {
    const bp::Vec2 screen = bp::screenSize(engine());
    swipeCtrl->dragArea = {0.0f, 0.0f, screen.x, screen.y};
    swipeCtrl->lastPage = levelCount() - 1;
    swipeCtrl->startPage = OpeningPage(unlocked);
    // Integer division drops the fraction of a pixel: 1920 pixels and 25 cards give 1920 / 24 = 80
    // per page.
    swipeCtrl->pageWidth = static_cast<float>(static_cast<int>(screen.x) / last);
    swipeCtrl->setup();
  } else {
    bp::log::warn("LevelCarousel on \"{}\": no SwipePager, the carousel stays still",
                  gameObject().path());
  }
  swipeSmoothFactor = 1.0f / static_cast<float>(last);
  FadeLockedLevels();
  layout();
  // Taken after layout(), so that the initial placement does not count as movement.
  if (!obj.empty() && obj[0]) mv_lastPosi = obj[0]->transform().position();
}

void LevelCarousel::FadeLockedLevels() {
  const int unlocked = unlockedLevels();
  for (int i = 0; i < levelCount(); ++i) {
    if (!obj[i]) continue;
    // Index i holds level i + 1, so with 3 levels unlocked indices 0 to 2 are opaque and index 3
    // is the first faded one.
    if (LevelTile* tile = obj[i]->getComponent<LevelTile>())
      tile->SetAlpha(i >= unlocked ? kLockedAlpha : 1.0f);
  }
}

void LevelCarousel::layout() {
  const float s = swipeCtrl ? swipeCtrl->pagePosition() : 0.0f;
  for (int i = 0; i < levelCount(); ++i) {
    if (!obj[i]) continue;
    bp::Transform& t = obj[i]->transform();
    // Signed distance from the centre in pages, fractional during a swipe. At d = 2 a card is
    // turned by -40 degrees and its z is (110 - 2) * 0.005 = 0.54; from 3 pages outwards z stays
    // at 0.535.
    const float d = static_cast<float>(i) - s;
    setDrawn(i, std::fabs(d) <= kDrawnPages);
    t.setLocalEulerAngles({0.0f, -kTurnPerPage * d, 0.0f});
    // One page is xDist / last wide: a range of 0 to 48 with 25 cards puts neighbours 2 apart, the
    // centred one at x = -1 and the next at x = 1.
    t.setLocalPosition({minXPos + xDist * swipeSmoothFactor * d - 1.0f, kHeight,
                        (kDepthBase - std::clamp(std::fabs(d), 0.0f, kDepthPages)) * kDepthStep});
    // A level popping in (SelectedLevel) owns its scale until its tween ends.
    if (!bp::tween::isTweening(*obj[i])) t.setLocalScale({kScaleXY, kScaleXY, kScaleZ});
  }
}

void LevelCarousel::setDrawn(int i, bool drawn) {
  // The -1 matches neither true nor false, so the first call for each card after a size change
  // always reaches its graphics.
  if (drawn_.size() != obj.size()) drawn_.assign(obj.size(), -1);
  if (drawn_[i] == static_cast<signed char>(drawn)) return;
  drawn_[i] = static_cast<signed char>(drawn);
  // Runs only when the state flips, which spares the child search on other frames. It overwrites
  // the enabled flag of each graphic it finds, including one switched off elsewhere.
  for (bp::Graphic* g : obj[i]->getComponentsInChildren<bp::Graphic>(true))
    g->setEnabled(drawn);
}

void LevelCarousel::detectSwipe() {
  if (obj.empty() || !obj[0]) return;
  const bp::Vec3 first = obj[0]->transform().position();
  const bool fingerDown = swipeCtrl && swipeCtrl->fingerDown();
  // The rest position follows the card while no finger is down and freezes during a touch, so the
  // distance below measures the current drag. On release it drops to zero, even if the row is
  // still settling.
  if (!fingerDown && first != mv_lastPosi) mv_lastPosi = first;
  LevelSelectionManager* screen = LevelSelectionManager::staticscript.get();
  if (!screen) return;
  if (glm::distance(first, mv_lastPosi) > kSwipeThreshold)
    screen->mb_userLevelSwipe = true;
  else if (screen->mb_userLevelSwipe)
    screen->MedalDisplay();
}

// Layout goes first so that the swipe check compares this frame's position, not the previous one.
void LevelCarousel::update() {
  layout();
  detectSwipe();
}
