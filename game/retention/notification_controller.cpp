/*
 * Keeps a queue of timed notifications posted ahead through the push service, and credits coins
 * when the player opens one that carries them. Starting the push service leads to
 * GetTimeNSetNotification, which compares the saved time of the last scheduled notification with
 * the clock and decides how many to add. SetNotification then posts them one after another, each
 * success starting the next. lasttime, currentTime and NotificationIndex carry the state between
 * these asynchronous steps, while Prefs carries the time and the text index between launches.
 */
#include "game/retention/notification_controller.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/net/push_client.h"
#include "engine/store/prefs.h"
#include "game/monetisation/callbacks_controller.h"

namespace {
// Only the presence of this key is tested; its value is not read here.
const char* kFirstTimeKey = "firstTime";
const char* kTimeKey = "NotificationTime";
// Holds the index of the text to use next, since it is written after the index has moved on.
const char* kLastIdKey = "LastUsedNotificationID";

using std::chrono::hours;

/// Rounds to the nearest whole number, a half to the even neighbour (whatever the floating-point
/// rounding mode).
double roundHalfEven(double v) {
  const double f = std::floor(v);
  const double diff = v - f;
  if (diff < 0.5) return f;
  if (diff > 0.5) return f + 1.0;
  // 2.5 has floor 2, which is even, and gives 2; 3.5 has floor 3 and gives 4.
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

/// The "coins" of a notification's data: a positive whole number in text (or a JSON number),
/// within 32 bits; 0 when it is anything else.
int coinsOf(const nlohmann::json& value) {
  long long v = 0;
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be digits: "12x" stops before the end, "-5" and "" are refused, and a
    // number too large for long long sets an error code.
    if (s.empty() || s.front() == '-' || r.ec != std::errc() || r.ptr != s.data() + s.size())
      return 0;
  } else if (value.is_number_integer()) {
    v = value.get<long long>();
  } else {
    return 0;
  }
  if (v <= 0 || v > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(v);
}
}  // namespace

// Several categories share one id. A value outside the enumeration falls through to an empty
// string, which initPushLocally takes as a reason not to start.
std::string DefaultPushAppId(GameCategory category) {
  switch (category) {
    case GameCategory::Driving:
      return "4d1c7a52-3b9e-4f60-a8d2-61e0c5b7f913";
    case GameCategory::Simulation:
      return "9a27e0c4-58d1-4b3f-9c6e-2f84b1d07a65";
    case GameCategory::Action:
    case GameCategory::Tapping:
    case GameCategory::Other:
      return "c3f58b19-0e7a-4d26-b1c4-7a9e36f2d580";
    case GameCategory::Racing:
      return "6e90d2a7-c41b-4e85-8f3a-d51b7c0a2e94";
    case GameCategory::Casual:
      return "b74a1e36-9f2c-4a07-b6d8-3e5c90f1a27b";
    case GameCategory::Match3:
      return "18d6f4c0-7b3e-4c91-a2f5-9c0e47b8d163";
  }
  return {};
}

// h is how many hours the queue still reaches into the future, negative once its last notification
// is past. A queue that has run out is refilled whole from now, and one reaching further than a
// single interval is topped up. With h above 0 and at most d, neither branch touches the result. d
// must not be 0, which the caller ensures through dataValid_.
QueueDecision DecideQueue(UtcSeconds now, UtcSeconds last, int d, int total) {
  QueueDecision out;
  const double h = std::chrono::duration<double>(last - now).count() / 3600.0;
  if (h / d > 1.0) {
    const long long r = static_cast<long long>(roundHalfEven(h));
    const long long extra = r % d != 0 ? d - r % d : 0;
    // The share of the full span d * total not yet covered, in whole intervals. With d = 24, total
    // = 5 and h = 60, n = (120 - 60) / 24 = 2; r % d is 12, so extra is 12, and lasttime = now +
    // 24 * 3 - 12 = now + 60 h, the end of the existing queue. The clamp turns a queue longer than
    // the full span into 0 new posts.
    const long long n = (static_cast<long long>(d) * total - static_cast<long long>(h)) / d;
    out.count = static_cast<int>(std::clamp<long long>(n, 0, total));
    out.lasttime = now + hours(static_cast<long long>(d) * (total - out.count)) - hours(extra);
  } else if (h <= 0.0) {
    out.count = total;
    out.lasttime = now;
    out.restart = true;
  }
  return out;
}

void NotificationController::describe(bp::TypeBuilder<NotificationController>& t) {
  t.field("LocalNotifications", &NotificationController::LocalNotifications,
          "the notification texts, used in turn across posts and launches")
      .field("RewardTypeList", &NotificationController::RewardTypeList,
             "kind of each text's notification: None (text only) or Coins (a coin gift)")
      .field("RewardCoins", &NotificationController::RewardCoins,
             "coins of each text's notification when its kind is Coins (0 or more)")
      .field("duration", &NotificationController::duration, bp::unit::h,
             "spacing between two scheduled notifications (1 or more)")
      .field("TotalNotivationsCount", &NotificationController::TotalNotivationsCount,
             "number of notifications the queue is kept at");
}

bp::PushClient* NotificationController::client() const {
  return engine().service<bp::PushClient>();
}

// Checks the scene's values without stopping at the first error, so each bad field gets its own
// log line. A failure only clears dataValid_, which blocks scheduling; opened notifications are
// still handled.
void NotificationController::awake() {
  const std::string where = "object \"" + gameObject().path() + "\" NotificationController";
  for (size_t i = 0; i < RewardCoins.size(); ++i)
    if (RewardCoins[i] < 0) {
      bp::log::error(
          "{} field \"RewardCoins\": entry {} is {}, coins are 0 or more; no "
          "notification is scheduled",
          where, i, RewardCoins[i]);
      dataValid_ = false;
    }
  if (duration < 1) {
    bp::log::error("{} field \"duration\": {} hours, at least 1; no notification is scheduled",
                   where, duration);
    dataValid_ = false;
  }
  if (TotalNotivationsCount < 0) {
    bp::log::error(
        "{} field \"TotalNotivationsCount\": {}, 0 or more; no notification is "
        "scheduled",
        where, TotalNotivationsCount);
    dataValid_ = false;
  }
}

void NotificationController::start() {
  bp::log::info("-------------- DateNow={}", IsoUtcText(UtcClock::nowOf(engine())));
  // The opened handler is set at once, not with the push service's start: a launch without a
  // connection (or whose menu-ad document fails) starts no push service, and the coins of the
  // notification the player opened to start the game would be lost.
  if (bp::PushClient* push = client())
    push->setOpenedHandler(
        guard([this](const nlohmann::json& data) { HandleNotificationOpened(data); }));
}

void NotificationController::SetIds(const std::string& pushAppId, const std::string& projectId) {
  PushAppID = pushAppId;
  GoogleProjectID = projectId;
}

// An id delivered through SetIds wins over the built-in one for the game's category. Without an
// AdManager the category counts as Driving.
void NotificationController::initPushLocally() {
  if (!PushAppID.empty()) {
    initPushWithAppID(PushAppID);
    return;
  }
  const GameCategory category =
      AdManager::instance ? AdManager::instance->Game_Category : GameCategory::Driving;
  const std::string id = DefaultPushAppId(category);
  if (id.empty()) return;
  initPushWithAppID(id);
}

void NotificationController::initPushWithAppID(const std::string& id) {
  bp::PushClient* push = client();
  // Tested before initialised_ is set, so a call without a client does not use up the one start of
  // the run.
  if (!push) {
    bp::log::warn("-------------- no push client in this run; no notification is scheduled");
    return;
  }
  if (initialised_) return;  // once per run, whichever document asked first
  initialised_ = true;
  push->init(id);
  push->setOpenedHandler(
      guard([this](const nlohmann::json& data) { HandleNotificationOpened(data); }));
  GetTimeNSetNotification();
}

// currentTime is fixed here once and stays the reference for the whole chain of posts that
// follows. A first launch and an unreadable saved time take the same path: a full queue counted
// from now.
void NotificationController::GetTimeNSetNotification() {
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (!prefs || !dataValid_) return;
  const UtcSeconds now = UtcClock::nowOf(engine());
  currentTime = now;
  std::optional<UtcSeconds> saved;
  if (prefs->hasKey(kFirstTimeKey)) {
    saved = ParseIsoUtcText(prefs->getString(kTimeKey, ""));
    if (!saved)
      bp::log::warn("--------------- \"{}\" holds \"{}\", not a time; scheduling afresh", kTimeKey,
                    prefs->getString(kTimeKey, ""));
  }
  if (!saved) {
    bp::log::info("--------------- GetTimeNSetNotifications for firstTime");
    prefs->setString(kFirstTimeKey, "false");
    lasttime = now;
    // Saved before anything is posted, so if no post succeeds, a later launch finds a time already
    // past and schedules the full queue again.
    prefs->setString(kTimeKey, IsoUtcText(lasttime));
    NoOfNotificationsToSet = TotalNotivationsCount;
    SetNotification(NoOfNotificationsToSet);
    return;
  }
  const QueueDecision q = DecideQueue(now, *saved, duration, TotalNotivationsCount);
  // With nothing to add, the saved time stays the end of the queue.
  lasttime = q.count > 0 ? q.lasttime : *saved;
  NoOfNotificationsToSet = q.count;
  bp::log::info("--------------- GetTimeNSetNotifications last={} posting {}", IsoUtcText(*saved),
                q.count);
  SetNotification(q.count);
}

// Posts one notification and leaves the remaining n - 1 to the success callback, so posts never
// overlap and each builds on the time and index left by the one before. An empty push token or an
// empty text list ends the chain without changing the saved time.
void NotificationController::SetNotification(int n) {
  if (n <= 0) return;
  bp::PushClient* push = client();
  if (!push) return;
  push->idsAvailable(guard([this, n](const bp::PushDeviceIds& ids) {
    if (ids.pushToken.empty()) {
      bp::log::warn("Error Device not recognised");
      return;
    }
    if (LocalNotifications.empty()) {
      bp::log::warn("-------------- no notification texts; nothing is posted");
      return;
    }
    bp::Prefs* prefs = engine().service<bp::Prefs>();
    if (!prefs) return;
    // Each post lies one interval after the previous one: with duration 24 on a first launch, tm
    // is 24 h, then 48 h, then 72 h. The offset is measured from currentTime but added to the
    // clock as read at posting.
    nextTime = lasttime + hours(duration);
    const auto tm = nextTime - currentTime;
    NotificationIndex = prefs->getInt(kLastIdKey, 0);
    // The saved index may come from a longer list of texts, so one that no longer fits starts
    // again at the first.
    if (NotificationIndex < 0 || NotificationIndex >= static_cast<int>(LocalNotifications.size()))
      NotificationIndex = 0;
    const size_t i = static_cast<size_t>(NotificationIndex);
    nlohmann::json payload = {
        {"contents", {{"en", LocalNotifications[i]}}},
        {"include_player_ids", {ids.userId}},
        {"send_after", FullUtcDateText(UtcClock::nowOf(engine()) + tm)},
    };
    // The reward lists may be shorter than the texts: a missing kind means text only, and a
    // missing amount is sent as "0", which coinsOf later refuses. The amount travels as text, a
    // form coinsOf reads.
    const bool coins = i < RewardTypeList.size() && RewardTypeList[i] == NotificationKind::Coins;
    if (coins)
      payload["data"] = {{"coins", std::to_string(i < RewardCoins.size() ? RewardCoins[i] : 0)}};
    client()->postNotification(payload, guard([this, n](bool ok, const std::string& answer) {
                                 bp::Prefs* prefs = engine().service<bp::Prefs>();
                                 if (!ok) {
                                   bp::log::warn("Notification Falied to post ({})", answer);
                                   // lasttime still names the last notification that was accepted,
                                   // so the next launch continues from there instead of counting
                                   // the failed one. The text index has not moved either.
                                   if (prefs) prefs->setString(kTimeKey, IsoUtcText(lasttime));
                                   return;
                                 }
                                 GoToNextNotification();
                                 // Has to happen before the next SetNotification, whose callback
                                 // computes its time from lasttime.
                                 lasttime = nextTime;
                                 const int left = n - 1;
                                 bp::log::info(
                                     "Notification Posted Successful NotificationCount={}", left);
                                 if (left > 0)
                                   SetNotification(left);
                                 else if (prefs)
                                   prefs->setString(kTimeKey, IsoUtcText(lasttime));
                               }));
  }));
}

// Saves the index after each successful post, so the next launch goes on with the following text.
// With three texts, index 2 becomes 3 and wraps to 0.
void NotificationController::GoToNextNotification() {
  ++NotificationIndex;
  if (NotificationIndex >= static_cast<int>(LocalNotifications.size())) NotificationIndex = 0;
  if (bp::Prefs* prefs = engine().service<bp::Prefs>())
    prefs->setInt(kLastIdKey, NotificationIndex);
}

void NotificationController::HandleNotificationReceived(const nlohmann::json& notification) {
  bp::log::info("-------------- notification received: {} (additional data: {})",
                notification.value("contents", nlohmann::json::object()).dump(),
                notification.contains("data"));
}

// Coins are credited only for a valid positive amount and while a CallbacksController exists. The
// contains test must stay ahead of data["coins"], because reading an absent key of a const JSON
// object is undefined. Shown notifications are cleared whatever the outcome.
void NotificationController::HandleNotificationOpened(const nlohmann::json& data) {
  if (!data.is_object() || !data.contains("coins")) {
    bp::log::info("-------------- notification opened without coins: {}", data.dump());
  } else if (const int coins = coinsOf(data["coins"]); coins > 0) {
    if (CallbacksController::instance)
      CallbacksController::instance->AddCoins(coins, RewardDescType::WatchVideo, RewardType::Coins);
  } else {
    bp::log::warn(
        "-------------- notification opened with coins {}: not a positive whole "
        "number, nothing is credited",
        data["coins"].dump());
  }
  if (bp::PushClient* push = client()) push->clearNotifications();
}
