// MenuCashDisplay: the player's cash at the top of the menu. It shows the saved cash when it
// becomes enabled, whenever MainMenuController::AddCoins refreshes it, and in the frame after any
// other credit changed it (a rewarded video's coins, granted below the menu): it reads the entry
// every frame (an in-memory lookup) and rewrites the text only when the amount changed.
//
// MenuCashDisplay::staticscript points at the live display. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

namespace bp {
class Text;
}

class MenuCashDisplay : public bp::Component {
 public:
  static inline bp::LiveInstance<MenuCashDisplay> staticscript;

  /// The text that shows the cash (digits grouped: "12,500").
  bp::Text* mtext_cash = nullptr;

  MenuCashDisplay() { staticscript.bind(this); }
  static void describe(bp::TypeBuilder<MenuCashDisplay>& t);

  /// Reads the saved cash and shows it.
  void UpdateMoneyText();

 protected:
  void onEnable() override { UpdateMoneyText(); }
  void update() override;

 private:
  int shown_ = 0;
  bool hasShown_ = false;
};

/// Cash as the game shows it: thousands grouped with commas ("1,250,000"; negative kept).
std::string formatCash(int amount);
