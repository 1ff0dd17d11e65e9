// A desktop advert network that found no advert loads again by itself after a back-off that
// starts at a few seconds and doubles, as the real clients do, driven here by an injected clock.
#include "game/monetisation/desktop_ad_network.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Event {
  double time;
  AdFormat format;
  AdEvent event;
};

// Ticks `net` in steps of 0.1 s from `from` to `to`, collecting what it reports.
void run(DesktopAdNetwork& net, double from, double to, std::vector<Event>& events) {
  double now = from;
  net.setListener([&](AdFormat f, AdEvent e) { events.push_back({now, f, e}); });
  for (int i = 0; now <= to; ++i, now = from + i * 0.1)
    net.tick(now);
}

std::vector<double> timesOf(const std::vector<Event>& events, AdFormat f, AdEvent e) {
  std::vector<double> out;
  for (const Event& ev : events)
    if (ev.format == f && ev.event == e) out.push_back(ev.time);
  return out;
}

TEST(DesktopAdNetwork, AMissIsLoadedAgainAfterABackOffThatDoubles) {
  DesktopAdNetwork net("ironSource", {.fill = 0.0, .loadSeconds = 1.0}, [] { return 0.5; });
  std::vector<Event> events;
  net.tick(0.0);
  net.load(AdFormat::RewardedVideo);
  run(net, 0.0, 420.0, events);
  // Misses 1 s after each load; loads again 5, 10, 20, 40, 80, 120, 120 s after each miss.
  const std::vector<double> want = {1, 7, 18, 39, 80, 161, 282, 403};
  const std::vector<double> got = timesOf(events, AdFormat::RewardedVideo, AdEvent::LoadFailed);
  ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(got[i], want[i], 0.15) << "miss " << i;
  EXPECT_TRUE(timesOf(events, AdFormat::Interstitial, AdEvent::LoadFailed).empty())
      << "a kind that was never asked for is never loaded";
}

TEST(DesktopAdNetwork, AnAdvertFoundStartsTheBackOffAgain) {
  DesktopAdNetwork net("third network", {.fill = 0.0, .loadSeconds = 1.0}, [] { return 0.5; });
  std::vector<Event> events;
  net.tick(0.0);
  net.load(AdFormat::Interstitial);
  run(net, 0.0, 10.0, events);  // misses at 1 and 7; the next load is due at 17
  net.setBehaviour({.fill = 1.0, .loadSeconds = 1.0});
  run(net, 10.0, 20.0, events);
  EXPECT_EQ(timesOf(events, AdFormat::Interstitial, AdEvent::LoadFailed).size(), 2u);
  const std::vector<double> loaded = timesOf(events, AdFormat::Interstitial, AdEvent::Loaded);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_NEAR(loaded[0], 18.0, 0.15) << "the retry after the second miss, 10 s on";
  EXPECT_TRUE(net.isReady(AdFormat::Interstitial));
}

TEST(DesktopAdNetwork, AnExplicitLoadDuringTheBackOffStartsAtOnce) {
  DesktopAdNetwork net("AdMob", {.fill = 0.0, .loadSeconds = 1.0}, [] { return 0.5; });
  std::vector<Event> events;
  net.tick(0.0);
  net.load(AdFormat::RewardedVideo);
  run(net, 0.0, 2.0, events);  // missed at 1; its own retry would be at 6
  EXPECT_FALSE(net.isLoading(AdFormat::RewardedVideo));
  net.load(AdFormat::RewardedVideo);
  EXPECT_TRUE(net.isLoading(AdFormat::RewardedVideo));
  run(net, 2.0, 5.0, events);
  const std::vector<double> misses = timesOf(events, AdFormat::RewardedVideo, AdEvent::LoadFailed);
  ASSERT_EQ(misses.size(), 2u);
  EXPECT_NEAR(misses[1], 3.0, 0.15);
}

}  // namespace
