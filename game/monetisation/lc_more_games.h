// LCMoreGames: the more-games list of the level-complete panel, built once per run from the
// configuration's more-games entries (AdManager::MgImgList and MgLinkToList) when the reader has
// fetched their images. Each entry is a tile with its picture; pressing it opens its link
// through the web-view bridge's link rule. Show() and Hide() put the list on screen and away
// (the level-complete panel's "more games" button). Lives on the boot scene's keep-alive canvas.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/monetisation/framework_hooks.h"

class LCMoreGames : public bp::Component, public MoreGamesList {
 public:
  static inline bp::LiveInstance<LCMoreGames> instance;
  LCMoreGames() {
    instance.bind(this);
    MoreGamesList::bindLive(this);
  }

  /// The panel shown by Show(), hidden at creation.
  bp::GameObject* mg_panel = nullptr;
  /// Parent of the tiles (laid out in a row from its left edge).
  bp::GameObject* mt_content = nullptr;
  /// Tile size and gap (canvas units).
  float mf_tile = 180.0f;
  float mf_gap = 24.0f;

  static void describe(bp::TypeBuilder<LCMoreGames>& t);

  bool HasList() const override { return built_; }
  void CreateMGList(int count) override;
  void Show();
  void Hide();
  /// Opens the link of entry `index` (0-based).
  void OpenEntry(int index);
  int entries() const { return static_cast<int>(tiles_.size()); }

 protected:
  void awake() override;

 private:
  bool built_ = false;
  std::vector<bp::GameObject*> tiles_;
};
