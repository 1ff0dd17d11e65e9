/*
 * Parses behaviour lists into settings for three network slots, and runs a simulated network whose
 * loads and shows end in queued events. Each format moves through Empty, Loading, Ready and
 * Showing on its own. load() sets a finish time from the clock of the last tick(), tick() settles
 * the fill, and show() hands a ready advert to AdOverlay, whose callback frees the slot. Listeners
 * hear of results only from tick(), so nothing progresses unless it keeps being called.
 */
#include "game/monetisation/desktop_ad_network.h"

#include <fmt/format.h>

#include <charconv>
#include <vector>

#include "engine/core/log.h"
#include "game/monetisation/ad_overlay.h"

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

bool parseNumber(std::string_view s, double& out) {
  s = trim(s);
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The pointer check rejects trailing text such as "0.5x", and out == out rejects NaN, which
  // from_chars can read. Infinity passes here and falls to the callers' range checks.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out == out;
}

}  // namespace

std::string ParseDesktopAdBehaviours(std::string_view behaviours, DesktopAdBehaviours& out) {
  // Work on a copy, so an error in a later entry leaves `out` untouched. Slots the list doesn't
  // name keep their present values.
  DesktopAdBehaviours result = out;
  size_t start = 0;
  while (start <= behaviours.size()) {
    size_t end = behaviours.find(',', start);
    if (end == std::string_view::npos) end = behaviours.size();
    const std::string_view piece = trim(behaviours.substr(start, end - start));
    start = end + 1;
    if (piece.empty()) {
      // An empty last piece is accepted, so "" and "all=ready," both succeed, while the gap in
      // "all=ready,,admob=none" is an error.
      if (end == behaviours.size()) break;
      return fmt::format("empty entry in \"{}\"", behaviours);
    }
    const size_t eq = piece.find('=');
    if (eq == std::string_view::npos)
      return fmt::format("\"{}\": expected NAME=MODE[@SECONDS]", piece);
    std::string name(trim(piece.substr(0, eq)));
    for (char& c : name)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view mode = trim(piece.substr(eq + 1));
    std::vector<int> slots;
    if (name == "all")
      slots = {0, 1, 2};
    else if (name == "ironsource")
      slots = {0};
    else if (name == "admob")
      slots = {1};
    else if (name == "third")
      slots = {2};
    else
      return fmt::format("\"{}\": expected ironsource, admob, third or all", name);
    // A negative value means no "@" part was given, and the slot's load time is then kept.
    double seconds = -1.0;
    if (const size_t at = mode.find('@'); at != std::string_view::npos) {
      if (!parseNumber(mode.substr(at + 1), seconds) || seconds < 0.0 || seconds > 3600.0)
        return fmt::format("\"{}\": load time must be 0 to 3600 seconds", piece);
      mode = trim(mode.substr(0, at));
    }
    // Later entries overwrite earlier ones: "all=0.5@2,admob=fail" gives every slot fill 0.5 and 2
    // seconds, then slot 1 gets fill 1 and showFails but still loads in 2 seconds.
    for (int s : slots) {
      DesktopAdBehaviour& b = result[s];
      if (mode == "ready") {
        b.fill = 1.0;
        b.showFails = false;
      } else if (mode == "none") {
        b.fill = 0.0;
        b.showFails = false;
      } else if (mode == "fail") {
        b.fill = 1.0;
        b.showFails = true;
      } else {
        double fill = 0.0;
        if (!parseNumber(mode, fill) || fill < 0.0 || fill > 1.0)
          return fmt::format("\"{}\": mode must be ready, none, fail or a fill 0..1", piece);
        b.fill = fill;
        b.showFails = false;
      }
      if (seconds >= 0.0) b.loadSeconds = seconds;
    }
  }
  out = result;
  return {};
}

DesktopAdNetwork::DesktopAdNetwork(std::string name, DesktopAdBehaviour behaviour,
                                   std::function<double()> random01)
    : name_(std::move(name)), behaviour_(behaviour), random01_(std::move(random01)) {}

void DesktopAdNetwork::load(AdFormat format) {
  Slot& s = slot(format);
  // A request while loading, ready or showing is dropped without an event, so a running load keeps
  // its finish time.
  if (s.state != State::Empty) return;
  s.state = State::Loading;
  s.loadedAt = now_ + behaviour_.loadSeconds;
}

bool DesktopAdNetwork::isReady(AdFormat format) const {
  return slot(format).state == State::Ready;
}

bool DesktopAdNetwork::isLoading(AdFormat format) const {
  return slot(format).state == State::Loading;
}

void DesktopAdNetwork::show(AdFormat format) {
  Slot& s = slot(format);
  // The slot's state is left alone here, so a load in progress carries on.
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
  // State and Opened are set before the overlay gets its callback, so Closed cannot be queued
  // ahead of Opened.
  s.state = State::Showing;
  queue(format, AdEvent::Opened);
  // Rewarded goes out before Closed. The callback holds `this`, so the network must outlive the
  // overlay's showing.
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
    if (s.state != State::Loading || now_ < s.loadedAt) continue;
    // A number is drawn only for a fill strictly between 0 and 1, so "ready" and "none" don't
    // advance the random sequence.
    const bool filled =
        behaviour_.fill >= 1.0 || (behaviour_.fill > 0.0 && random01_() < behaviour_.fill);
    s.state = filled ? State::Ready : State::Empty;
    queue(f, filled ? AdEvent::Loaded : AdEvent::LoadFailed);
  }
  // Events queued while delivering (a listener that loads or shows at once) wait a frame.
  const size_t n = pending_.size();
  for (size_t i = 0; i < n; ++i) {
    // The event is copied and removed before emit(), because a listener may add to the queue
    // meanwhile.
    auto [f, e] = pending_.front();
    pending_.pop_front();
    emit(f, e);
  }
}
