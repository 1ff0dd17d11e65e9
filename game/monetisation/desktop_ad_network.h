// DesktopAdNetwork: an advert network that runs inside the game, for desktop builds where no
// advert SDK exists. It behaves like a real one: a load takes a while and may find no advert
// (fill rate) or fail, a ready advert is shown as a full-screen overlay on the game's own UI
// (AdOverlay: a house advert with a close button after a short delay, or a timed rewarded video
// with a progress bar, a skip button and a close at the end), and the outcome comes back as
// events on later frames.
//
// Behaviour is data, never code: a list such as "all=ready@1,third=fail" (see
// ParseDesktopAdBehaviours) comes from the saved setting "DesktopAdNetworks", the environment
// variable BAYPARK_ADS or the configuration document's "DesktopAds" element.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "game/monetisation/ad_network.h"
#include "game/monetisation/desktop_ad_behaviour.h"

/// A desktop network that found no advert loads again by itself, as the real clients do:
/// kFirstRetrySeconds after the miss, then twice as long after each further miss, at most
/// kLongestRetrySeconds; an advert found starts the count again. An explicit load() starts at once.
class DesktopAdNetwork : public AdNetwork {
 public:
  static constexpr double kFirstRetrySeconds = 5.0;
  static constexpr double kLongestRetrySeconds = 120.0;

  /// `random01` draws the fill (the run's seeded random numbers keep runs deterministic).
  DesktopAdNetwork(std::string name, DesktopAdBehaviour behaviour,
                   std::function<double()> random01);

  std::string_view name() const override { return name_; }
  void load(AdFormat format) override;
  bool isReady(AdFormat format) const override;
  bool isLoading(AdFormat format) const override;
  void show(AdFormat format) override;
  void tick(double unscaledNow) override;

  const DesktopAdBehaviour& behaviour() const { return behaviour_; }
  void setBehaviour(const DesktopAdBehaviour& b) { behaviour_ = b; }

 private:
  enum class State { Empty, Loading, Ready, Showing };
  struct Slot {
    State state = State::Empty;
    double loadedAt = 0.0;
    /// Time of the next load of its own after a miss (negative: none due).
    double retryAt = -1.0;
    /// Wait before the next retry after a miss.
    double nextWait = kFirstRetrySeconds;
  };
  Slot& slot(AdFormat f) { return slots_[f == AdFormat::Interstitial ? 0 : 1]; }
  const Slot& slot(AdFormat f) const { return slots_[f == AdFormat::Interstitial ? 0 : 1]; }
  void queue(AdFormat f, AdEvent e) { pending_.push_back({f, e}); }

  std::string name_;
  DesktopAdBehaviour behaviour_;
  std::function<double()> random01_;
  std::array<Slot, 2> slots_;
  std::deque<std::pair<AdFormat, AdEvent>> pending_;
  double now_ = 0.0;
};
