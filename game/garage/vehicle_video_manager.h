// VehicleVideoManager: cars 1 … 9 of the showroom unlock without cash after a number of
// rewarded videos each ("sv_videoCount", "sv_videoCount2" … "sv_videoCount9"; first-run values
// 2, 3, 4, 5, 7, 7, 8, 9, 10, written by the menu).
//
// Each watch-video button carries this component and is named "watchvideotounlock1" …
// "watchvideotounlock9"; its Button calls OnTap. A tap records the button's car
// (GarageRunState::VideoRewardInt) and asks the advert scheduler for a rewarded video; only a
// video that reports true credits that car (videoCountOne … videoCountNine). A declined video,
// or no video at all, changes nothing. The callback is guarded: a video that closes after the
// garage has gone credits nothing.
//
// A credit takes one video off the car's count and shows it; at 0 the car is handed to the
// garage interface's purchase with the video credit set, which unlocks it free of charge in the
// same store transaction that writes its count 0 (a kill never leaves a used-up count without the
// car). The button of car N shows only while car N is on show, so the car unlocked is the one the
// player is looking at. Start-up hides the buttons of used-up counts. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

namespace bp {
class Engine;
}

class VehicleVideoManager : public bp::Component {
 public:
  static inline bp::LiveInstance<VehicleVideoManager> _instance;

  VehicleVideoManager();
  static void describe(bp::TypeBuilder<VehicleVideoManager>& t);

  /// The watch-video button was tapped: records its car and asks for a rewarded video.
  void OnTap();

  /// \name Credits: one watched video for car 1 … 9
  ///@{
  static void videoCountOne(bp::Engine& e) { credit(e, 1); }
  static void videoCountTwo(bp::Engine& e) { credit(e, 2); }
  static void videoCountThree(bp::Engine& e) { credit(e, 3); }
  static void videoCountFour(bp::Engine& e) { credit(e, 4); }
  static void videoCountFive(bp::Engine& e) { credit(e, 5); }
  static void videoCountSix(bp::Engine& e) { credit(e, 6); }
  static void videoCountSeven(bp::Engine& e) { credit(e, 7); }
  static void videoCountEight(bp::Engine& e) { credit(e, 8); }
  static void videoCountNine(bp::Engine& e) { credit(e, 9); }
  /// The credit of car `car` (1 … 9); other numbers do nothing.
  static void credit(bp::Engine& engine, int car);
  ///@}

  /// The car number at the end of a button name ("watchvideotounlock7" → 7), or 0.
  static int carOfButton(const std::string& name);

 protected:
  void start() override;
};
