// NotificationController: keeps a short queue of reminder notifications scheduled on the push
// service, so that a player who stops playing is reminded every `duration` hours, sometimes
// with a coin gift; and credits the coins of a gift notification the player opens.
//
// Nothing is scheduled on the device itself. Each launch with a connection, once the remote
// configuration has read the menu-ad document (XMLReader calls initPushLocally), the
// controller registers the device and decides from the saved "NotificationTime" (the delivery
// moment of the last notification scheduled) how many to post so that the queue holds
// `TotalNotivationsCount` again, on the same period grid. Posting is a chain: each post waits
// for the previous one's answer and the first failure stops it, keeping the moment of the last
// notification that did go out. The texts are used in turn across posts and launches
// ("LastUsedNotificationID").
//
// Times come from UtcClock and are stored as ISO 8601 UTC ("2027-01-04T12:34:56Z"); a stored
// time that cannot be read schedules as a first scheduling. The push client is the engine's
// bp::PushClient service (none: nothing is posted). Lives on a keep-alive object of the boot
// scene. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/framework_hooks.h"
#include "game/retention/utc_clock.h"

namespace bp {
class PushClient;
}

/// What a notification carries besides its text.
enum class NotificationKind { None = 0, Coins = 1 };
BP_ENUM_NAMES(NotificationKind, {"None", 0}, {"Coins", 1});

class NotificationController : public bp::Component, public PushNotifications {
 public:
  static inline bp::LiveInstance<NotificationController> instance;
  NotificationController() {
    instance.bind(this, bp::LiveFrom::Created);
    PushNotifications::bindLive(this, bp::LiveFrom::Created);
  }

  /// \name Scene fields
  ///@{
  /// The notification texts, used in turn.
  std::vector<std::string> LocalNotifications;
  /// One kind per text.
  std::vector<NotificationKind> RewardTypeList;
  /// Coins of a Coins notification, one per text (none may be negative).
  std::vector<int> RewardCoins;
  /// Hours between two notifications of the queue (at least 1).
  int duration = 48;
  /// Notifications the queue is kept at.
  int TotalNotivationsCount = 1;
  ///@}

  /// \name Remote configuration
  ///@{
  std::string PushAppID;
  /// Sender project id; kept, not used.
  std::string GoogleProjectID;
  ///@}

  /// Index of the text of the next post.
  int NotificationIndex = 0;
  /// Delivery moment of the notification being posted.
  UtcSeconds nextTime{};
  /// Notifications this launch decided to post.
  int NoOfNotificationsToSet = 0;

  /// Delivery moment of the last notification scheduled, and the moment of this launch's
  /// decision.
  static inline UtcSeconds lasttime{};
  static inline UtcSeconds currentTime{};

  static void describe(bp::TypeBuilder<NotificationController>& t);

  /// \name Start-up (called by the remote configuration)
  ///@{
  void SetIds(const std::string& pushAppId, const std::string& projectId) override;
  /// Starts the push client with PushAppID, or the category's id when the configuration gave
  /// none, then schedules.
  void initPushLocally() override;
  void initPushWithAppID(const std::string& id);
  ///@}

  /// \name Scheduling
  ///@{
  /// Decides how many notifications to post now and starts the chain.
  void GetTimeNSetNotification();
  /// Posts `n` notifications one after the other (stops at the first failure).
  void SetNotification(int n);
  /// Moves to the next text and stores it.
  void GoToNextNotification();
  ///@}

  /// \name Push client call-backs
  ///@{
  void HandleNotificationReceived(const nlohmann::json& notification);
  /// Credits the "coins" of the notification's additional data (a positive whole number in
  /// text) through reward delivery; anything else credits nothing.
  void HandleNotificationOpened(const nlohmann::json& additionalData);
  ///@}

  /// True when the scene data is usable (checked when the component awakes).
  bool dataValid() const { return dataValid_; }

 protected:
  void awake() override;
  void start() override;

 private:
  bp::PushClient* client() const;
  void postNext(int n);
  bool dataValid_ = true;
  bool initialised_ = false;
};

/// The push application id built in for `category` when the configuration supplies none
/// ("" outside the table).
std::string DefaultPushAppId(GameCategory category);

/// How many notifications a launch posts, and where the queue's last one then sits, for the
/// saved moment `last` of the last scheduled notification (`hoursAhead` = hours from now to
/// it). Pure: the rule of GetTimeNSetNotification without the saving and posting.
struct QueueDecision {
  int count = 0;
  /// The new `lasttime` (meaningful when count > 0).
  UtcSeconds lasttime{};
  /// True when the whole queue was due and starts afresh from now.
  bool restart = false;
};
QueueDecision DecideQueue(UtcSeconds now, UtcSeconds last, int durationHours, int total);
