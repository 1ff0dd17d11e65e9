// AdManager: the advert scheduler as the rest of the game sees it — the page reports of six
// screens and the rewarded videos.
//
// The scheduler itself (networks, ad gaps, interstitials, the boot sequence) lives in the boot
// scene and is carried across scene loads; this header is the interface game code calls. Game
// code reaches it only through AdManager::instance and skips the call when the reference is
// empty (a gameplay scene opened without the boot scene has no scheduler). Tests derive a double
// from it; creating the double makes it the live instance. Main thread only.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

/// The screen a page report comes from. PreLF is never reported by the game's own screens.
enum class PageType {
  Menu = 0,
  LvlSelection = 1,
  Upgrade = 2,
  InGame = 3,
  LC = 4,
  LF = 5,
  PreLF = 6
};
BP_ENUM_NAMES(PageType, {"Menu", 0}, {"LvlSelection", 1}, {"Upgrade", 2}, {"InGame", 3}, {"LC", 4},
              {"LF", 5}, {"PreLF", 6});

/// Called once when a rewarded video closes: `rewarded` is true only if it was watched to the
/// end. Never called when no network had a video ready.
using RewardVideoCallback = std::function<void(bool rewarded)>;

class AdManager : public bp::Component {
 public:
  /// The live scheduler, or empty.
  static inline bp::LiveInstance<AdManager> instance;

  AdManager() { instance.bind(this); }

  // Both calls return at once; whatever the scheduler shows happens later, on the main thread.
  /// Reports that `page` is showing, with the level being played (1-based) and the score (0).
  virtual void RunActions(PageType page, int level, int score) = 0;
  /// Asks for a rewarded video; `callback` follows the RewardVideoCallback contract. The
  /// callback may arrive after the caller's scene has gone: guard what it captures.
  virtual void ShowRewardVideoWithCallback(RewardVideoCallback callback) = 0;
};
