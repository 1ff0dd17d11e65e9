// Reminder notifications: the queue rule as a table over set moments, then the controller on
// the real boot scene with a recording push client and a set clock: the exact payload of a
// first launch, launches while the queue is still ahead, the text rotation, a coin
// notification carried and credited, a device without a token, a failed post that stops the
// chain, and a stored time that cannot be read.
#include "game/retention/notification_controller.h"

#include <gtest/gtest.h>

#include "engine/store/prefs.h"
#include "game/core/static_variables.h"
#include "game/monetisation/coins_added_pop_up.h"
#include "tests/monetisation/boot_fixture.h"
#include "tests/retention/push_doubles.h"

namespace bp::test {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

// Dereferences the parser's result without a check, so pass only text in the exact ISO layout; use
// ParseIsoUtcText directly where a refusal is being tested.
UtcSeconds at(const char* iso) {
  return *ParseIsoUtcText(iso);
}

TEST(UtcTimes, OneFixedLayoutEachWhateverTheLocale) {
  const UtcSeconds t = at("2027-03-28T01:30:05Z");  // the night Europe's clocks go forward
  EXPECT_EQ(IsoUtcText(t), "2027-03-28T01:30:05Z");
  EXPECT_EQ(FullUtcDateText(t), "Sun, 28 Mar 2027 01:30:05 GMT");
  EXPECT_EQ(ParseFullUtcDateText(FullUtcDateText(t)), t);
  EXPECT_EQ(IsoUtcText(t + hours(48)), "2027-03-30T01:30:05Z") << "48 h is two calendar days";
  // Among the refusals: 2027 is no leap year, so 29 February does not exist; hour 24 is out of
  // range; and a time without the final Z, or with an offset in its place, is not taken as UTC.
  for (const char* bad : {"", "3/28/2027 1:30:05 AM", "2027-03-28 01:30:05", "2027-03-28T01:30:05",
                          "2027-02-29T00:00:00Z", "2027-03-28T24:00:00Z", "2027-03-28T01:30:05+01"})
    EXPECT_FALSE(ParseIsoUtcText(bad)) << bad;
  EXPECT_FALSE(ParseFullUtcDateText("Mon, 28 Mar 2027 01:30:05 GMT")) << "wrong weekday";
}

// The expected counts fit a rule where a started 48 h period counts as a whole one. 94 h ahead
// covers two periods, so a queue of 3 lacks one; 134 h covers three and lacks none; 49 h already
// counts as two. With 200 h ahead the count stays at 0 rather than going negative.
TEST(NotificationQueue, PostsWhatTheQueueLacksOnItsPeriodGrid) {
  struct Case {
    const char* what;
    double hoursAhead;  // from now to the last scheduled notification
    int total;
    int count;
    // For a queue that has run out this is 0: the grid restarts at now, not at the missed time,
    // and the first new post falls one period after it.
    double lastAfter;  // hours from now to the new last scheduled one (when count > 0)
  };
  const Case cases[] = {
      {"queue of 1, 10 h after it was set (38 h ahead)", 38, 1, 0, 0},
      {"queue of 1, its notification past", -2, 1, 1, 0},
      {"queue of 1, its notification due this moment", 0, 1, 1, 0},
      {"queue of 3, 50 h after it was set (94 h ahead)", 94, 3, 1, 94},
      {"queue of 3, 10 h after it was set (134 h ahead)", 134, 3, 0, 0},
      {"queue of 3, just over one period ahead", 49, 3, 1, 49},
      {"a half rounds to the even 94", 94.5, 3, 1, 94},
      {"a half rounds to the even 96", 95.5, 3, 1, 96},
      {"more ahead than the queue holds (clock moved back)", 200, 3, 0, 0},
  };
  const UtcSeconds now = at("2027-03-27T09:00:00Z");
  for (const Case& c : cases) {
    // Fractional hours become whole seconds here, so 94.5 h reaches DecideQueue as exactly 340200
    // s and the rounding under test is its own.
    const auto ahead = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::duration<double, std::ratio<3600>>(c.hoursAhead));
    const QueueDecision q = DecideQueue(now, now + ahead, 48, c.total);
    EXPECT_EQ(q.count, c.count) << c.what;
    // With nothing to post, lasttime is left unchecked; the table gives no expectation for it.
    if (q.count > 0) {
      EXPECT_EQ(IsoUtcText(q.lasttime),
                IsoUtcText(now + std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::duration<double, std::ratio<3600>>(c.lastAfter))))
          << c.what;
    }
  }
}

class Notifications : public BootTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(boot());
    // The engine takes ownership and push stays a plain pointer into it. It has to be an engine
    // system as well as the PushClient, because its queued answers are delivered from beginFrame.
    push = &game->engine().addSystem(std::make_unique<RecordingPush>());
    game->engine().provide<PushClient>(push);
    game->engine().provide<UtcClock>(&clock);
    auto& c = controller();
    // The three lists run in parallel by index: text 1 is the one that carries 200 coins, the
    // other two carry none.
    c.LocalNotifications = {"Text 0", "Text 1", "Text 2"};
    c.RewardTypeList = {NotificationKind::None, NotificationKind::Coins, NotificationKind::None};
    c.RewardCoins = {0, 200, 0};
  }
  NotificationController& controller() { return *NotificationController::instance; }
  /// One launch's decision at the clock's moment, run until its chain has ended.
  void launch() {
    // Decides without initialising the push client again, so call start() first unless the test
    // needs no app id. The double answers a frame later and the next post waits for that answer,
    // hence the frames; twelve cover the longest chain here, four posts.
    controller().GetTimeNSetNotification();
    game->frames(12);
  }
  void start() {
    controller().initPushLocally();
    game->frames(12);
  }
  // The fallback "(none)" keeps a key that was never written distinct from one stored as empty
  // text.
  std::string stored(const char* key) { return game->prefs().getString(key, "(none)"); }

  SetClock clock;
  RecordingPush* push = nullptr;
};

TEST_F(Notifications, FirstLaunchPostsOneDueTwoDaysLaterWithTheExactPayload) {
  start();
  EXPECT_EQ(push->appId, DefaultPushAppId(GameCategory::Driving));
  ASSERT_EQ(push->posts.size(), 1u);
  // The whole object is compared, so an extra key, such as "data" on a notification without coins,
  // fails the test too.
  const nlohmann::json expected = {
      {"contents", {{"en", "Text 0"}}},
      {"include_player_ids", {"player-1"}},
      {"send_after", "Mon, 29 Mar 2027 09:00:00 GMT"},
  };
  EXPECT_EQ(push->posts[0], expected) << push->posts[0].dump();
  EXPECT_EQ(stored("NotificationTime"), "2027-03-29T09:00:00Z");
  EXPECT_EQ(stored("firstTime"), "false");
  // Despite its name, the key holds the index of the text to use next: Text 0 has just gone out
  // and 1 is stored.
  EXPECT_EQ(game->prefs().getInt("LastUsedNotificationID", -1), 1);
}

TEST_F(Notifications, LaunchesWhileTheQueueIsAheadPostOnlyWhatIsMissing) {
  struct Launch {
    int hoursAfterFirst;
    // Running total since the case began, not the number this launch adds.
    size_t postedAfter;
    const char* lastDue;
  };
  struct Case {
    int total;
    std::vector<Launch> launches;
  };
  // Queue of 1: the first is due at +48 h, so at +49 h it is past and the next counts from that
  // launch, +97 h, moving the hour to 10:00. Queue of 3: the last is due at +144 h; at +50 h one
  // is lacking and goes on the old grid at +192 h, still 09:00.
  const Case cases[] = {
      {1, {{10, 1, "2027-03-29T09:00:00Z"}, {49, 2, "2027-03-31T10:00:00Z"}}},
      {3, {{10, 3, "2027-04-02T09:00:00Z"}, {50, 4, "2027-04-04T09:00:00Z"}}},
  };
  for (const Case& c : cases) {
    // Makes the next launch count as a first one. Otherwise the time stored by the previous case,
    // 97 h ahead of the clock set back below, would be read and fewer than three posts would go
    // out.
    game->prefs().deleteKey("firstTime");
    push->posts.clear();
    const UtcSeconds first = clock.t = at("2027-03-27T09:00:00Z");
    controller().TotalNotivationsCount = c.total;
    launch();
    ASSERT_EQ(push->posts.size(), static_cast<size_t>(c.total));
    for (const Launch& l : c.launches) {
      clock.t = first + hours(l.hoursAfterFirst);
      launch();
      EXPECT_EQ(push->posts.size(), l.postedAfter)
          << "queue " << c.total << ", +" << l.hoursAfterFirst;
      EXPECT_EQ(stored("NotificationTime"), l.lastDue)
          << "queue " << c.total << ", +" << l.hoursAfterFirst;
    }
    EXPECT_EQ(push->posts.back()["send_after"],
              FullUtcDateText(*ParseIsoUtcText(c.launches.back().lastDue)));
  }
}

TEST_F(Notifications, TextsRotateAcrossPostsAndACoinNotificationCarriesItsCoins) {
  // One more than the three texts, so the fourth post has to wrap round to Text 0.
  controller().TotalNotivationsCount = 4;
  start();
  ASSERT_EQ(push->posts.size(), 4u);
  const char* texts[] = {"Text 0", "Text 1", "Text 2", "Text 0"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(push->posts[i]["contents"]["en"], texts[i]) << i;
    EXPECT_EQ(push->posts[i]["send_after"], FullUtcDateText(clock.t + hours(48 * (i + 1)))) << i;
    EXPECT_EQ(push->posts[i].contains("data"), i == 1) << "only the Coins kind has data";
  }
  EXPECT_EQ(push->posts[1]["data"], (nlohmann::json{{"coins", "200"}}));
  EXPECT_EQ(game->prefs().getInt("LastUsedNotificationID", -1), 1) << "the next launch goes on";
}

TEST_F(Notifications, OpeningACoinNotificationCreditsOnlyAPositiveWholeNumber) {
  struct Case {
    nlohmann::json data;
    int credited;
  };
  // Text and number forms are both accepted. 2147483648 is one above the largest 32-bit int, and
  // the twenty-digit value does not fit 64 bits either; both must credit nothing rather than wrap
  // or clamp.
  const Case cases[] = {
      {{{"coins", "200"}}, 200},      {{{"coins", 75}}, 75},
      {{{"coins", "-5"}}, 0},         {{{"coins", "0"}}, 0},
      {{{"coins", "abc"}}, 0},        {{{"coins", "12.5"}}, 0},
      {{{"coins", "2147483648"}}, 0}, {{{"coins", "99999999999999999999"}}, 0},
      {{{"coins", ""}}, 0},           {{{"coins", nullptr}}, 0},
      {{{"other", "1"}}, 0},          {nlohmann::json::object(), 0},
  };
  start();
  for (const Case& c : cases) {
    // A pop-up left open by the previous case would make IsShowing true for data that credits
    // nothing.
    CoinsAddedPopUp::instance->Close();
    const int before = game->prefs().getInt(StaticVariables::sv_iprefMoneyEarned);
    const int clears = push->clears;
    // No frame runs between this call and the checks, so the credit, the pop-up and the clearing
    // must all happen inside it.
    push->openedAtLaunch(c.data);
    EXPECT_EQ(game->prefs().getInt(StaticVariables::sv_iprefMoneyEarned), before + c.credited)
        << c.data.dump();
    EXPECT_EQ(CoinsAddedPopUp::instance->IsShowing(), c.credited > 0) << c.data.dump();
    EXPECT_EQ(push->clears, clears + 1) << "the tray is cleared either way";
  }
  CoinsAddedPopUp::instance->Close();
  push->openedAtLaunch({{"coins", "200"}});
  EXPECT_EQ(game->text("FrameworkCanvas/CoinsAdded/Page/PopUp/Desc"), "Thank you for Watching!");
}

// The game started from a notification without a connection: no configuration arrives and no
// push service starts, and still the notification's coins are credited.
TEST_F(BootTest, ANotificationOpenedOfflineStillCreditsItsCoins) {
  ASSERT_TRUE(boot());  // the default host has no documents: the push service never starts
  // Confirms the premise: the scheduling step has not run, so the credit below cannot depend on
  // it.
  ASSERT_FALSE(game->logged("GetTimeNSetNotifications"));
  const int before = game->prefs().getInt(StaticVariables::sv_iprefMoneyEarned);
  game->engine().service<PushClient>()->openedAtLaunch({{"coins", "50"}});
  EXPECT_EQ(game->prefs().getInt(StaticVariables::sv_iprefMoneyEarned), before + 50);
  EXPECT_TRUE(CoinsAddedPopUp::instance->IsShowing());
}

TEST_F(Notifications, NoTokenPostsNothingAndTheNextLaunchDecidesAgain) {
  // The double still hands over a player id, but with an empty token, and that alone must stop the
  // post.
  push->giveToken = false;
  start();
  EXPECT_TRUE(push->posts.empty());
  EXPECT_TRUE(game->logged("Error Device not recognised"));
  EXPECT_EQ(stored("NotificationTime"), "2027-03-27T09:00:00Z") << "the first scheduling's moment";
  push->giveToken = true;
  // The stored moment is now an hour past, so the queue restarts from this launch: 10:00 plus 48 h
  // gives 29 March 10:00.
  clock.t += hours(1);
  launch();
  ASSERT_EQ(push->posts.size(), 1u);
  EXPECT_EQ(push->posts[0]["send_after"], "Mon, 29 Mar 2027 10:00:00 GMT");
}

TEST_F(Notifications, AFailedPostStopsTheChainAndKeepsTheLastGoodTime) {
  controller().TotalNotivationsCount = 3;
  // Counted from 0 over all attempts: Text 0 succeeds and Text 1 fails. The time and the text
  // index therefore have to be saved per successful post, not once for the whole chain.
  push->failPost = 1;
  start();
  EXPECT_EQ(push->attempts, 2) << "nothing after the failure";
  EXPECT_EQ(push->posts.size(), 1u);
  EXPECT_TRUE(game->logged("Notification Falied to post"));
  EXPECT_EQ(stored("NotificationTime"), "2027-03-29T09:00:00Z");
  EXPECT_EQ(game->prefs().getInt("LastUsedNotificationID", -1), 1) << "the failed text comes next";
}

TEST_F(Notifications, AStoredTimeThatCannotBeReadSchedulesAfresh) {
  // Without this the launch would count as a first one and the unreadable time below would not be
  // put to the test.
  game->prefs().setString("firstTime", "false");
  game->prefs().setString("NotificationTime", "27/03/2027 09:00:00");
  start();
  EXPECT_TRUE(game->logged("not a time; scheduling afresh"));
  ASSERT_EQ(push->posts.size(), 1u);
  EXPECT_EQ(stored("NotificationTime"), "2027-03-29T09:00:00Z");
}

}  // namespace
}  // namespace bp::test
