/*
 * Keeps a text in step with the saved cash: update compares the stored amount with the last one
 * shown and rewrites on a difference. Without a preferences service the amount counts as 0.
 */
#include "game/frontend/menu_cash_display.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/core/static_variables.h"

void MenuCashDisplay::describe(bp::TypeBuilder<MenuCashDisplay>& t) {
  t.field("mtext_cash", &MenuCashDisplay::mtext_cash, "text that shows the player's saved cash")
      .op("UpdateMoneyText", &MenuCashDisplay::UpdateMoneyText);
}

void MenuCashDisplay::UpdateMoneyText() {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  shown_ = prefs ? prefs->getInt(StaticVariables::sv_iprefMoneyEarned) : 0;
  hasShown_ = true;
  if (mtext_cash) mtext_cash->text = formatCash(shown_);
}

void MenuCashDisplay::update() {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  const int cash = prefs ? prefs->getInt(StaticVariables::sv_iprefMoneyEarned) : 0;
  if (!hasShown_ || cash != shown_) UpdateMoneyText();
}

std::string formatCash(int amount) {
  const bool negative = amount < 0;
  // Widened before negating, because the lowest int has no positive counterpart in an int.
  std::string digits = std::to_string(negative ? -static_cast<long long>(amount) : amount);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // For "12500" the comma falls at i = 2, where three digits remain; testing i keeps "500" from
    // starting with one.
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}
