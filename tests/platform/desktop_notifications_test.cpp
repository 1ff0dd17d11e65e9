// Desktop notifications over D-Bus, on a private bus of the test's own with a stand-in
// notification service: what is shown, the player's click and the closing reaching only the
// notification's own sender, and nothing shown (silently) without a bus or a service.
#include "engine/platform/desktop_notifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/common/private_bus.h"

namespace bp::test {
namespace {

using bp::testing::FakeNotificationService;
using bp::testing::PrivateBus;

/// Polls `d` until `done` holds (at most 20 s of polling); whether it did.
template <class F>
bool pollUntil(DesktopNotifications& d, F done) {
  for (int i = 0; i < 400 && !done(); ++i)
    d.poll(50);
  return done();
}

TEST(DesktopNotifications, AShownNotificationHearsItsClickAndItsClosing) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  FakeNotificationService service(bus.address());
  ASSERT_TRUE(service.ready());
  auto desktop = OpenDesktopNotifications(bus.address());
  ASSERT_TRUE(desktop->connected());
  std::vector<std::pair<uint32_t, std::string>> clicks;
  std::vector<uint32_t> closings;
  desktop->onAction([&](uint32_t id, const std::string& key) { clicks.emplace_back(id, key); });
  desktop->onClosed([&](uint32_t id) { closings.push_back(id); });

  DesktopNotification n;
  n.summary = "Baypark";
  n.body = "A gift of 200 coins is waiting for you in Baypark. Open to collect it!";
  n.actions = {{"default", "Open"}};
  const uint32_t id = desktop->show(n);
  ASSERT_NE(id, 0u);
  const auto shown = service.waitShown(1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, id);
  EXPECT_EQ(shown[0].app, "Baypark");
  EXPECT_EQ(shown[0].summary, "Baypark");
  EXPECT_EQ(shown[0].body, n.body);
  EXPECT_EQ(shown[0].actions, (std::vector<std::string>{"default", "Open"}));

  service.click(id + 100);  // another program's notification
  service.click(id);
  ASSERT_TRUE(pollUntil(*desktop, [&] { return !clicks.empty(); }));
  desktop->poll(50);
  EXPECT_EQ(clicks, (std::vector<std::pair<uint32_t, std::string>>{{id, "default"}}));

  desktop->close(id);
  EXPECT_EQ(service.closed(), std::vector<uint32_t>{id});
  ASSERT_TRUE(pollUntil(*desktop, [&] { return !closings.empty(); }));
  EXPECT_EQ(closings, std::vector<uint32_t>{id});
}

TEST(DesktopNotifications, WithoutABusOrAServiceNothingIsShown) {
  PrivateBus bus;  // a bus with no notification service on it
  ASSERT_FALSE(bus.address().empty());
  bp::testing::TempDir nowhere;
  struct Case {
    const char* what;
    std::string address;
    bool connected;
  };
  const Case cases[] = {
      {"no address", "", false},
      {"a socket nobody listens on", "unix:path=" + nowhere.file("bus"), false},
      {"not an address", "no such transport", false},
      {"a bus without the service", bus.address(), true},
  };
  DesktopNotification n;
  n.summary = "Baypark";
  n.body = "Your car is waiting in the car park.";
  for (const Case& c : cases) {
    auto desktop = OpenDesktopNotifications(c.address);
    EXPECT_EQ(desktop->connected(), c.connected) << c.what;
    EXPECT_EQ(desktop->show(n), 0u) << c.what;
    desktop->close(1);
    desktop->poll(0);
  }
}

}  // namespace
}  // namespace bp::test
