/*
 * Simulates an advert network with one small state machine per format: empty, loading, ready,
 * showing and empty again. load() just sets a finishing time; tick() advances the clock, settles
 * loads, starts retries that are due and delivers events. show() hands a ready advert to the
 * overlay, whose callback frees the slot. Outcomes are queued and emitted from tick(), so
 * listeners are not called from inside load() or show().
 */
#include "game/monetisation/desktop_ad_network.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/monetisation/ad_overlay.h"

DesktopAdNetwork::DesktopAdNetwork(std::string name, DesktopAdBehaviour behaviour,
                                   std::function<double()> random01)
    : name_(std::move(name)), behaviour_(behaviour), random01_(std::move(random01)) {}

void DesktopAdNetwork::load(AdFormat format) {
  Slot& s = slot(format);
  // A repeated call while loading must not push the finishing time back, and a ready or showing
  // advert must not be lost.
  if (s.state != State::Empty) return;
  s.state = State::Loading;
  s.loadedAt = now_ + behaviour_.loadSeconds;
  s.retryAt = -1.0;
}

bool DesktopAdNetwork::isReady(AdFormat format) const {
  return slot(format).state == State::Ready;
}

bool DesktopAdNetwork::isLoading(AdFormat format) const {
  return slot(format).state == State::Loading;
}

void DesktopAdNetwork::show(AdFormat format) {
  Slot& s = slot(format);
  if (s.state != State::Ready) {
    queue(format, AdEvent::ShowFailed);
    return;
  }
  AdOverlay* overlay = AdOverlay::instance.get();
  if (behaviour_.showFails || !overlay || overlay->busy()) {
    // The advert is used up either way, as an SDK's would be.
    s.state = State::Empty;
    queue(format, AdEvent::ShowFailed);
    return;
  }
  s.state = State::Showing;
  queue(format, AdEvent::Opened);
  // The callback holds a bare `this`, so the network must outlive the overlay's call. Rewarded is
  // queued ahead of Closed, and the slot is already empty when Closed arrives, so a listener can
  // load again at once.
  auto done = [this, format](bool rewarded) {
    if (rewarded) queue(format, AdEvent::Rewarded);
    slot(format).state = State::Empty;
    queue(format, AdEvent::Closed);
  };
  if (format == AdFormat::Interstitial)
    overlay->ShowInterstitial(name_, [done] { done(false); });
  else
    overlay->ShowRewardedVideo(name_, done);
}

void DesktopAdNetwork::tick(double unscaledNow) {
  now_ = unscaledNow;
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::RewardedVideo}) {
    Slot& s = slot(f);
    if (s.state == State::Empty && s.retryAt >= 0.0 && now_ >= s.retryAt) load(f);
    if (s.state != State::Loading || now_ < s.loadedAt) continue;
    // Shares of 0 and 1 draw no random number, so they leave the run's sequence where it was.
    const bool filled =
        behaviour_.fill >= 1.0 || (behaviour_.fill > 0.0 && random01_() < behaviour_.fill);
    s.state = filled ? State::Ready : State::Empty;
    if (filled) {
      s.nextWait = kFirstRetrySeconds;
    } else {
      // Successive misses wait 5, 10, 20, 40, 80 and then 120 seconds, counted from the miss; the
      // load time comes on top.
      s.retryAt = now_ + s.nextWait;
      s.nextWait = std::min(s.nextWait * 2.0, kLongestRetrySeconds);
    }
    queue(f, filled ? AdEvent::Loaded : AdEvent::LoadFailed);
  }
  // Events queued while delivering (a listener that loads or shows at once) wait a frame.
  const size_t n = pending_.size();
  for (size_t i = 0; i < n; ++i) {
    auto [f, e] = pending_.front();
    pending_.pop_front();
    emit(f, e);
  }
}
