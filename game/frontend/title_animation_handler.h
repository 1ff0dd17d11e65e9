// TitleAnimationHandler: the menu title's reveal - three words filled in one after another,
// each from empty to full in 0.5 s (linear), the first after 0.1 s and the third 0.12 s after
// the second has finished. The menu controller (MenuManager) starts it with TitleWord1Call.
//
// Each word is an object with a filled UI image (Image with imageType Filled). The static
// reference `staticscript` is set when the handler is enabled, if empty, and cleared when it is
// disabled. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

namespace bp {
class Image;
}

class TitleAnimationHandler : public bp::Component {
 public:
  static inline bp::LiveInstance<TitleAnimationHandler> staticscript;

  bp::GameObject* mg_titleWord1 = nullptr;
  bp::GameObject* mg_titleWord2 = nullptr;
  bp::GameObject* mg_titleWord3 = nullptr;
  /// Held for the scene; not used.
  bp::GameObject* mg_titleWord4 = nullptr;
  /// The words' images (taken when the handler starts).
  bp::Image* mImg_titleWord1 = nullptr;
  bp::Image* mImg_titleWord2 = nullptr;
  bp::Image* mImg_titleWord3 = nullptr;

  /// \name Timings (seconds)
  ///@{
  static constexpr float kFillTime = 0.5f;
  static constexpr float kWord1Delay = 0.1f;
  static constexpr float kWord3Delay = 0.12f;
  ///@}

  TitleAnimationHandler() { staticscript.bind(this); }
  static void describe(bp::TypeBuilder<TitleAnimationHandler>& t);

  /// The links of the chain; each starts the next when its fill is complete.
  void TitleWord1Call();
  void TitleWord2Call();
  void TitleWord3Call();
  /// End of the chain (no effect).
  void TitleWord4() {}
  /// Update operations: the fill amount of each word.
  void TitleWord1Fill(float value);
  void TitleWord2Fill(float value);
  void TitleWord3Fill(float value);

 protected:
  void start() override;

 private:
  void fill(bp::GameObject* word, float delay, void (TitleAnimationHandler::*update)(float),
            void (TitleAnimationHandler::*next)());
};
