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

struct DesktopAdBehaviour {
  /// Share of loads that find an advert, 0..1.
  double fill = 1.0;
  /// Seconds of real time a load takes.
  double loadSeconds = 1.0;
  /// A ready advert fails when shown (the SDK's "failed to show").
  bool showFails = false;
  bool operator==(const DesktopAdBehaviour&) const = default;
};

/// Network slots of a behaviour list: 0 ironSource, 1 AdMob, 2 the third network.
using DesktopAdBehaviours = std::array<DesktopAdBehaviour, 3>;

/// Parses a comma-separated list of NAME=MODE[@SECONDS] onto `out` (entries apply in order).
/// NAME: ironsource, admob, third or all. MODE: ready (always fills), none (never fills), fail
/// (fills, but the advert fails to show), or a fill share such as 0.5. SECONDS: load time.
/// Returns an error naming the bad piece, or empty; `out` is changed only on success.
std::string ParseDesktopAdBehaviours(std::string_view behaviours, DesktopAdBehaviours& out);

class DesktopAdNetwork : public AdNetwork {
 public:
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
