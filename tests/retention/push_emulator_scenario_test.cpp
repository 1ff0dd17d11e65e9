// Reminder notifications against the push emulator on 127.0.0.1, through the real push client
// and the shipped configuration: the first launch registers and posts one notification due two
// days later with the exact payload, a launch 10 hours later posts nothing, and a coin
// notification the emulator delivers credits its coins with the thank-you pop-up.
#include <gtest/gtest.h>

#include "engine/net/http_client.h"
#include "engine/net/push_client.h"
#include "game/core/static_variables.h"
#include "game/monetisation/coins_added_pop_up.h"
#include "game/retention/notification_controller.h"
#include "tests/common/push_emulator_process.h"
#include "tests/common/temp_dir.h"
#include "tests/monetisation/boot_fixture.h"
#include "tests/retention/push_doubles.h"

namespace bp::test {
namespace {

using std::chrono::hours;

class PushEmulatorScenario : public BootTest {
 protected:
  /// One launch of the game at the clock's moment, on the shared data folder, with the real
  /// push client pointed at the emulator; runs until the launch's posts have had their answers.
  void launch(const nlohmann::json& openedWith = nullptr) {
    game.reset();
    BootOptions o;
    o.host = "file:remote";
    o.dataDir = data.path();
    ASSERT_TRUE(boot(o, false));
    client =
        std::make_unique<RestPushClient>(*game->engine().service<HttpClient>(), emulator.url());
    game->engine().provide<PushClient>(client.get());
    game->engine().provide<UtcClock>(&clock);
    if (!openedWith.is_null()) client->openedAtLaunch(openedWith);
    ASSERT_TRUE(advanceRealtime(
        [&] { return XMLReader::instance && XMLReader::instance->finished(); }, 5.0));
    game->frames(30);
  }

  testing::PushEmulator emulator;
  testing::TempDir data;
  SetClock clock;
  std::unique_ptr<RestPushClient> client;
};

TEST_F(PushEmulatorScenario, FirstLaunchPostsOneLaterLaunchesKeepTheQueueAndCoinsArrive) {
  ASSERT_GT(emulator.port(), 0);
  const UtcSeconds first = clock.t;
  launch();
  ASSERT_EQ(emulator.list("/emulator/devices").size(), 1u) << "registered once";
  nlohmann::json posted = emulator.list("/emulator/notifications");
  ASSERT_EQ(posted.size(), 1u) << posted.dump();
  const std::string user = emulator.list("/emulator/devices")[0]["id"];
  const nlohmann::json expected = {
      {"contents", {{"en", "Your car is waiting in the car park. Come back and park it!"}}},
      {"include_player_ids", {user}},
      {"send_after", FullUtcDateText(first + hours(48))},
  };
  EXPECT_EQ(posted[0]["payload"], expected) << posted[0].dump();
  EXPECT_EQ(posted[0]["due"], IsoUtcText(first + hours(48)));

  clock.t = first + hours(10);
  launch();
  EXPECT_EQ(emulator.list("/emulator/notifications").size(), 1u) << "10 h later: nothing";

  // Past the first one's time: the next text, the coin gift, goes out 48 h from this launch.
  clock.t = first + hours(50);
  launch();
  posted = emulator.list("/emulator/notifications");
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[1]["payload"]["data"], (nlohmann::json{{"coins", "200"}}));

  const auto [status, data] =
      emulator.call("/emulator/deliver?id=" + posted[1]["id"].get<std::string>());
  ASSERT_EQ(status, 200);
  ASSERT_EQ(emulator.call("/emulator/deliver?at=" + IsoUtcText(first + hours(98))).first, 200)
      << "the first one is due too";
  EXPECT_EQ(emulator.call("/emulator/deliver?at=" + IsoUtcText(first + hours(98))).first, 404)
      << "nothing else is due";
  const int before = game->prefs().getInt(StaticVariables::sv_iprefMoneyEarned);
  launch(nlohmann::json::parse(data));
  EXPECT_EQ(game->prefs().getInt(StaticVariables::sv_iprefMoneyEarned), before + 200);
  ASSERT_TRUE(CoinsAddedPopUp::instance->IsShowing());
  EXPECT_EQ(game->text("FrameworkCanvas/CoinsAdded/Page/PopUp/Desc"), "Thank you for Watching!");
  EXPECT_EQ(game->text("FrameworkCanvas/CoinsAdded/Page/PopUp/RewardDesc"),
            "Your reward 200 Coins");
}

TEST_F(PushEmulatorScenario, AFailedPostAtTheServiceKeepsTheLastGoodTime) {
  ASSERT_EQ(emulator.call("/emulator/fail?count=1").first, 200);
  launch();
  EXPECT_TRUE(emulator.list("/emulator/notifications").empty());
  EXPECT_TRUE(game->logged("Notification Falied to post"));
  EXPECT_EQ(game->prefs().getString("NotificationTime", ""), IsoUtcText(clock.t));
}

}  // namespace
}  // namespace bp::test
