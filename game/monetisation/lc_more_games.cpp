/*
 * Builds a row of more-games tiles once per instance and opens an entry's link when its tile is
 * pressed. CreateMGList() reads the pictures from AdManager at build time, but OpenEntry() reads
 * the links at press time, so both lists must keep the same order. Show() and Hide() only switch
 * the panel.
 */
#include "game/monetisation/lc_more_games.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/web_view_controller.h"

void LCMoreGames::describe(bp::TypeBuilder<LCMoreGames>& t) {
  t.field("mg_panel", &LCMoreGames::mg_panel,
          "more-games panel of the level-complete screen, hidden at creation")
      .field("mt_content", &LCMoreGames::mt_content,
             "parent of the tiles, laid out in a row from its left edge")
      .field("mf_tile", &LCMoreGames::mf_tile, bp::unit::px, "size of each tile")
      .field("mf_gap", &LCMoreGames::mf_gap, bp::unit::px, "gap between tiles")
      .op("Show", &LCMoreGames::Show)
      .op("Hide", &LCMoreGames::Hide)
      .op("OpenEntry", &LCMoreGames::OpenEntry);
}

void LCMoreGames::awake() {
  if (mg_panel) mg_panel->setActive(false);
}

void LCMoreGames::CreateMGList(int count) {
  // The flag is set only after these checks, so a call that came too early can be repeated. After
  // a build, further calls do nothing, whatever their count.
  if (built_ || !AdManager::instance || !mt_content) return;
  built_ = true;
  const AdManager& ad = *AdManager::instance;
  // The row is centred on x = 0: three tiles of 180 with gaps of 24 are 588 wide and sit at -204,
  // 0 and 204.
  const float width = count * mf_tile + std::max(0, count - 1) * mf_gap;
  for (int i = 0; i < count; ++i) {
    bp::GameObject& tile = scene().createObject("Game" + std::to_string(i + 1), mt_content);
    auto* rt = tile.addComponent<bp::RectTransform>();
    rt->sizeDelta = {mf_tile, mf_tile};
    rt->anchoredPosition = {-width / 2 + mf_tile / 2 + i * (mf_tile + mf_gap), 0};
    auto* img = tile.addComponent<bp::Image>();
    // An entry without a picture still gets its tile, as a plain coloured square.
    img->sprite = i < static_cast<int>(ad.MgImgList.size()) ? ad.MgImgList[i] : "";
    img->color = img->sprite.empty() ? bp::Color{0.23f, 0.29f, 0.4f, 1} : bp::Color{1, 1, 1, 1};
    img->cornerRadius = 24;
    img->preserveAspect = true;
    auto* button = tile.addComponent<bp::Button>();
    button->onClick.addListener([this, i] { OpenEntry(i); });
    tiles_.push_back(&tile);
  }
}

void LCMoreGames::Show() {
  if (mg_panel) mg_panel->setActive(true);
}

void LCMoreGames::Hide() {
  if (mg_panel) mg_panel->setActive(false);
}

void LCMoreGames::OpenEntry(int index) {
  if (!AdManager::instance || !WebViewController::instance) return;
  const auto& links = AdManager::instance->MgLinkToList;
  // There may be more tiles than links, and pressing a tile without one does nothing.
  if (index < 0 || index >= static_cast<int>(links.size())) return;
  WebViewController::instance->OpenLink(links[index]);
}
