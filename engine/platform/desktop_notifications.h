// DesktopNotifications: notifications shown by the desktop itself, through its notification
// service (org.freedesktop.Notifications on the session's D-Bus), with actions the player can
// click.
//
// OpenDesktopNotifications() connects to the session bus named by an address (normally the
// one in DBUS_SESSION_BUS_ADDRESS). It never starts a bus of its own: without an address, with
// a bus that cannot be reached or without a notification service on it, show() shows nothing
// and answers 0, silently (a desktop without notifications is normal, not an error).
//
// Threads: every call may come from any thread (one lock guards the connection); the handlers
// run inside poll(), on the thread that polls. show() waits for the service's answer, at most
// kAnswerMs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bp {

struct DesktopNotification {
  /// The program the desktop shows it for.
  std::string appName = "Baypark";
  std::string summary;
  std::string body;
  /// Action keys and their labels; the key "default" is a click on the notification itself.
  std::vector<std::pair<std::string, std::string>> actions;
  /// Milliseconds on screen; -1: as the desktop decides, 0: until the player closes it.
  int expireMs = -1;
};

class DesktopNotifications {
 public:
  /// Longest wait for the service's answer to a show() or close() (milliseconds).
  static constexpr int kAnswerMs = 2000;
  using ActionHandler = std::function<void(uint32_t id, const std::string& actionKey)>;
  using ClosedHandler = std::function<void(uint32_t id)>;
  virtual ~DesktopNotifications() = default;

  /// True when connected to a bus (a notification service may still be absent).
  virtual bool connected() const = 0;
  /// Shows `n`; its id (1 or more), or 0 when nothing could be shown.
  virtual uint32_t show(const DesktopNotification& n) = 0;
  /// Withdraws a notification shown by show().
  virtual void close(uint32_t id) = 0;
  /// Reads what the bus sent, waiting at most `waitMs` for something, and calls the handlers
  /// for the actions and closings of this object's own notifications.
  virtual void poll(int waitMs) = 0;

  /// \name Handlers (set them before polling)
  ///@{
  void onAction(ActionHandler h) { action_ = std::move(h); }
  void onClosed(ClosedHandler h) { closed_ = std::move(h); }
  ///@}

 protected:
  ActionHandler action_;
  ClosedHandler closed_;
};

/// The desktop's notifications on the bus at `busAddress` (a D-Bus address such as
/// "unix:path=..."); empty: nothing is ever shown.
std::unique_ptr<DesktopNotifications> OpenDesktopNotifications(std::string_view busAddress);

/// The session bus's address from the environment (DBUS_SESSION_BUS_ADDRESS), or "".
std::string SessionBusAddress();

}  // namespace bp
