// The push emulator's delivery on a desktop: with a notification service on the session bus
// (a private bus of the test's own) a delivered notification is shown there and the player's
// click starts the game with the notification's data; without a bus or a service the game
// starts at once, as if the notification had been opened.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/common/private_bus.h"
#include "tests/common/push_emulator_process.h"
#include "tests/common/temp_dir.h"

namespace bp::test {
namespace {

using bp::testing::FakeNotificationService;
using bp::testing::PrivateBus;
using bp::testing::PushEmulator;
using bp::testing::TempDir;

/// The file's text once it exists (waiting at most 20 s); "" if it never does.
std::string awaitFile(const std::string& path) {
  for (int i = 0; i < 400 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Registers a device and posts one coin notification, as the game does; its id.
std::string postCoinNotification(const PushEmulator& emulator) {
  const auto [status, registered] =
      emulator.call("/apps/app-1/players", R"({"device_type":"desktop"})");
  EXPECT_EQ(status, 200);
  const nlohmann::json payload = {
      {"contents", {{"en", "A gift of 200 coins is waiting for you in Baypark."}}},
      {"include_player_ids", {nlohmann::json::parse(registered)["id"]}},
      {"send_after", "Mon, 29 Mar 2027 09:00:00 GMT"},
      {"data", {{"coins", "200"}}},
  };
  const auto [posted, answer] = emulator.call("/apps/app-1/notifications", payload.dump());
  EXPECT_EQ(posted, 200) << answer;
  return nlohmann::json::parse(answer).value("id", "");
}

TEST(PushEmulatorDesktop, ADeliveredNotificationIsShownAndItsClickStartsTheGame) {
  enum class Desktop { None, BusWithoutService, Service };
  struct Case {
    const char* what;
    Desktop desktop;
    bool startedAtOnce;
  };
  const Case cases[] = {
      {"no session bus", Desktop::None, true},
      {"a bus without a notification service", Desktop::BusWithoutService, true},
      {"a notification service", Desktop::Service, false},
  };
  const std::string expectedArgs = "--open-notification\n{\"coins\":\"200\"}\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<FakeNotificationService> service;
    if (c.desktop != Desktop::None) {
      bus = std::make_unique<PrivateBus>();
      ASSERT_FALSE(bus->address().empty()) << "dbus-daemon did not start";
    }
    if (c.desktop == Desktop::Service) {
      service = std::make_unique<FakeNotificationService>(bus->address());
      ASSERT_TRUE(service->ready());
    }
    TempDir dir;
    const std::string started = dir.file("started");
    // Stands in for the game: writes the arguments it was started with.
    PushEmulator emulator({"--open-with", "sh", "-c",
                           "printf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0\"", started},
                          bus ? bus->address() : "");
    ASSERT_GT(emulator.port(), 0);
    const std::string id = postCoinNotification(emulator);
    const auto [status, data] = emulator.call("/emulator/deliver?id=" + id);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(nlohmann::json::parse(data), (nlohmann::json{{"coins", "200"}}));
    if (c.startedAtOnce) {
      EXPECT_EQ(awaitFile(started), expectedArgs);
      continue;
    }
    const auto shown = service->waitShown(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].body, "A gift of 200 coins is waiting for you in Baypark.");
    EXPECT_EQ(shown[0].actions, (std::vector<std::string>{"default", "Open"}));
    EXPECT_FALSE(std::filesystem::exists(started)) << "shown, not opened yet";
    service->click(shown[0].id);
    EXPECT_EQ(awaitFile(started), expectedArgs);
  }
}

}  // namespace
}  // namespace bp::test
