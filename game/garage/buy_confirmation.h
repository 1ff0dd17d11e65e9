// BuyConfirmation: the garage's question before a purchase, "Buy <car> for <price>?" with Yes and
// No, so one press of BUY never spends the player's cash unasked. Keys and pad answer it too: the
// pop-up carries a modal focus navigator (Yes focused as it opens, Left/Right between the two,
// Return or pad A to answer) and No takes the back key; the garage's own keys wait meanwhile.
//
// On an always-active object of the garage scene (the pop-up itself, `mg_page`, is hidden until
// asked). `instance` is the live one; a shop without one buys at once. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

namespace bp {
class Text;
}

class BuyConfirmation : public bp::Component {
 public:
  static inline bp::LiveInstance<BuyConfirmation> instance;
  BuyConfirmation() { instance.bind(this); }

  /// The pop-up (scrim and card), hidden until a purchase is asked about.
  bp::GameObject* mg_page = nullptr;
  /// The question.
  bp::Text* mtext_question = nullptr;

  static void describe(bp::TypeBuilder<BuyConfirmation>& t);

  /// Shows "Buy <carName> for <price>?"; `buy` runs once if the player answers Yes.
  void Ask(const std::string& carName, int price, std::function<void()> buy);
  /// The Yes button: hides the question and buys.
  void Yes();
  /// The No button (and the back key): hides the question; nothing is bought.
  void No();
  bool IsAsking() const;

  /// "1,500": the game's one way of writing an amount of cash.
  static std::string CashText(int amount);

 protected:
  void awake() override;

 private:
  std::function<void()> buy_;
};
