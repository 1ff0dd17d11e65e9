// StaggeredEntry: the staggered entry of a screen's interface elements, replayed every time its
// object is enabled.
//
// Elements drop from `val` units above (movefrom_obj), slide in from `val` to the left
// (fromLeft_obj), grow from nothing (scalefrom_obj, ease-out-back), rise from `val` below
// (fromDown_obj) or come from 1000 units to the right (fromRight_obj), each over 0.5 s. Within a
// group the k-th entry starts 0.1 × k s later (0.2 × k for fromRight_obj), the groups other
// than the first after a further 0.1 s; an empty entry still takes its time slot. The images in
// `Test` ignore taps for the first 0.6 s of each entry (EnableRayCasts gives them back), so a
// button cannot be hit while it is still flying in. Main thread only.
//
// Scene data names it "Trackstweener" (its registered type; `baypark types` shows both names).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {
class Image;
}  // namespace bp

class StaggeredEntry : public bp::Component {
 public:
  std::vector<bp::GameObject*> movefrom_obj;
  std::vector<bp::GameObject*> fromLeft_obj;
  std::vector<bp::GameObject*> scalefrom_obj;
  std::vector<bp::GameObject*> fromRight_obj;
  std::vector<bp::GameObject*> fromDown_obj;
  /// Images that must not take taps during the entry.
  std::vector<bp::Image*> Test;
  /// Travel of the moves (canvas units).
  int val = 500;

  /// \name Timings (seconds)
  ///@{
  static constexpr float kMoveTime = 0.5f;
  static constexpr float kStep = 0.1f;
  static constexpr float kRightStep = 0.2f;
  static constexpr float kTapBlock = 0.6f;
  static constexpr float kRightDistance = 1000.0f;
  ///@}

  static void describe(bp::TypeBuilder<StaggeredEntry>& t);

  /// Makes every image in Test take taps again.
  void EnableRayCasts();

 protected:
  void onEnable() override;

 private:
  struct Home {
    bp::GameObject* object = nullptr;
    bp::Vec3 position{0.0f};
    bp::Vec3 scale{1.0f};
  };
  /// Where each element stands when not animated, kept from its first entry; the element is
  /// put back there (its tweens stopped) before a replay.
  const Home& reset(bp::GameObject& o);
  std::vector<Home> homes_;
};
