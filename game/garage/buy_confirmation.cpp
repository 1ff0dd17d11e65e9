/*
 * Holds one pending purchase while the pop-up asks about it: Ask stores the callback and shows the
 * page, Yes runs the callback and No drops it.
 */
#include "game/garage/buy_confirmation.h"

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"

void BuyConfirmation::describe(bp::TypeBuilder<BuyConfirmation>& t) {
  t.field("mg_page", &BuyConfirmation::mg_page,
          "the pop-up (scrim and card), hidden until a purchase is asked about")
      .field("mtext_question", &BuyConfirmation::mtext_question,
             "the question, \"Buy <car> for <price>?\"")
      .op("Yes", &BuyConfirmation::Yes)
      .op("No", &BuyConfirmation::No);
}

void BuyConfirmation::awake() {
  if (mg_page) mg_page->setActive(false);
}

std::string BuyConfirmation::CashText(int amount) {
  // Widened first, because the absolute value of the smallest int does not fit in an int.
  std::string digits = std::to_string(std::abs(static_cast<long long>(amount)));
  // Commas go in from the right: 1234567 gets one at index 4, then at 1, giving 1,234,567.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
    digits.insert(static_cast<size_t>(i), ",");
  return amount < 0 ? "-" + digits : digits;
}

void BuyConfirmation::Ask(const std::string& carName, int price, std::function<void()> buy) {
  buy_ = std::move(buy);
  if (mtext_question) mtext_question->setText("Buy " + carName + " for " + CashText(price) + "?");
  if (mg_page) mg_page->setActive(true);
}

bool BuyConfirmation::IsAsking() const {
  return mg_page && mg_page->activeSelf();
}

void BuyConfirmation::Yes() {
  if (!IsAsking()) return;
  if (mg_page) mg_page->setActive(false);
  // The callback is moved out and cleared before it runs, so a purchase that calls Ask again keeps
  // its new question.
  auto buy = std::move(buy_);
  buy_ = nullptr;
  if (buy) buy();
}

void BuyConfirmation::No() {
  if (mg_page) mg_page->setActive(false);
  buy_ = nullptr;
}
