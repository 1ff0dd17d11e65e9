// AdNetwork: what the advert adapter needs of one advert network — load an interstitial or a
// rewarded video, say whether one is ready, show it, and report what happened.
//
// Small on purpose: an Android build puts each real SDK behind it; the desktop build uses
// DesktopAdNetwork. Events are delivered on the main thread, never from inside load() or
// show() (a network reports on a later frame, as a real SDK's callbacks arrive). After a
// successful show() exactly one Closed follows (Rewarded before it when a video was watched to
// its reward); a show that cannot play reports ShowFailed instead and nothing else.
#pragma once

#include <functional>
#include <string>
#include <string_view>

enum class AdFormat { Interstitial, RewardedVideo };
enum class AdEvent { Loaded, LoadFailed, Opened, Rewarded, Closed, ShowFailed };

class AdNetwork {
 public:
  using Listener = std::function<void(AdFormat, AdEvent)>;
  virtual ~AdNetwork() = default;

  /// "ironSource", "AdMob" or the third network's name.
  virtual std::string_view name() const = 0;
  /// Starts loading one advert of `format` (no effect while one is loading or ready).
  virtual void load(AdFormat format) = 0;
  virtual bool isReady(AdFormat format) const = 0;
  virtual bool isLoading(AdFormat format) const = 0;
  /// Shows the ready advert; ShowFailed when none is ready or it cannot play.
  virtual void show(AdFormat format) = 0;
  /// Called every frame with the run's real (unscaled) time in seconds.
  virtual void tick(double unscaledNow) = 0;

  void setListener(Listener l) { listener_ = std::move(l); }

 protected:
  void emit(AdFormat f, AdEvent e) {
    if (listener_) listener_(f, e);
  }

 private:
  Listener listener_;
};
