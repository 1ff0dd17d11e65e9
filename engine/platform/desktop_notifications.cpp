/*
 * Shows notifications through the desktop's D-Bus service, or does nothing when no bus can be
 * reached. Opening picks one of two implementations, so callers make the same calls either way.
 * The id of a shown notification is remembered until the service signals its closing, and polling
 * turns incoming signals into handler calls for remembered ids only. One mutex covers the
 * connection and that id set, and it is released before handlers run.
 */
#include "engine/platform/desktop_notifications.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <mutex>
#include <set>

namespace bp {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

/// Nothing to show on: no address, or a bus that could not be reached.
class NoDesktopNotifications final : public DesktopNotifications {
 public:
  bool connected() const override { return false; }
  uint32_t show(const DesktopNotification&) override { return 0; }
  void close(uint32_t) override {}
  void poll(int) override {}
};

class DbusDesktopNotifications final : public DesktopNotifications {
 public:
  explicit DbusDesktopNotifications(DBusConnection* c) : conn_(c) {
    // libdbus can end the whole process when a bus connection drops. With that off, a lost bus
    // only makes show() return 0 and poll() return early.
    dbus_connection_set_exit_on_disconnect(conn_, FALSE);
    // The bus passes broadcast signals only to connections with a matching rule. The null error
    // argument makes adding the rule return without waiting for a reply, so the flush pushes it
    // out now.
    const std::string rule = std::string("type='signal',interface='") + kInterface + "'";
    dbus_bus_add_match(conn_, rule.c_str(), nullptr);
    dbus_connection_flush(conn_);
  }
  ~DbusDesktopNotifications() override {
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(conn_);
    dbus_connection_unref(conn_);
  }

  bool connected() const override { return true; }

  uint32_t show(const DesktopNotification& n) override {
    DBusMessage* call = dbus_message_new_method_call(kService, kPath, kInterface, "Notify");
    if (!call) return 0;
    const char* app = n.appName.c_str();
    const dbus_uint32_t replaces = 0;
    const char* icon = "";
    const char* summary = n.summary.c_str();
    const char* body = n.body.c_str();
    const dbus_int32_t expire = n.expireMs;
    DBusMessageIter it, sub;
    // The service expects exactly this order and these types. Each append takes the address of a
    // value, which is why even constants sit in locals.
    dbus_message_iter_init_append(call, &it);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &app);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &replaces);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &icon);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &summary);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &body);
    dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "s", &sub);
    // Pairs are flattened into one string array, key before label: {"default", "Open"} becomes
    // "default", "Open".
    for (const auto& [key, label] : n.actions) {
      const char* k = key.c_str();
      const char* l = label.c_str();
      dbus_message_iter_append_basic(&sub, DBUS_TYPE_STRING, &k);
      dbus_message_iter_append_basic(&sub, DBUS_TYPE_STRING, &l);
    }
    dbus_message_iter_close_container(&it, &sub);
    // No hints are sent, but the empty dictionary must still be written to keep the call's
    // signature.
    dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &sub);
    dbus_message_iter_close_container(&it, &sub);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &expire);

    // Held until the id is stored, so a poll() on another thread cannot take a click on this
    // notification off the queue before ours_ knows the id.
    std::lock_guard lock(mutex_);
    DBusError err;
    dbus_error_init(&err);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(conn_, call, kAnswerMs, &err);
    dbus_message_unref(call);
    if (!reply) {
      // No service on this bus (or it did not answer): nothing is shown.
      dbus_error_free(&err);
      return 0;
    }
    dbus_uint32_t id = 0;
    if (!dbus_message_get_args(reply, &err, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) {
      dbus_error_free(&err);
      id = 0;
    }
    dbus_message_unref(reply);
    if (id != 0) ours_.insert(id);
    return id;
  }

  // Leaves the id in ours_: poll() removes it when the closing signal arrives, so a withdrawal
  // also reaches the closed handler.
  void close(uint32_t id) override {
    DBusMessage* call =
        dbus_message_new_method_call(kService, kPath, kInterface, "CloseNotification");
    if (!call) return;
    const dbus_uint32_t v = id;
    dbus_message_append_args(call, DBUS_TYPE_UINT32, &v, DBUS_TYPE_INVALID);
    std::lock_guard lock(mutex_);
    DBusError err;
    dbus_error_init(&err);
    if (DBusMessage* reply =
            dbus_connection_send_with_reply_and_block(conn_, call, kAnswerMs, &err))
      dbus_message_unref(reply);
    dbus_error_free(&err);
    dbus_message_unref(call);
  }

  void poll(int waitMs) override {
    struct Event {
      uint32_t id;
      bool closed;
      std::string action;
    };
    // Filled under the lock and handled after it: std::mutex is not recursive, so a handler
    // calling show() or close() would otherwise deadlock.
    std::vector<Event> events;
    {
      std::lock_guard lock(mutex_);
      if (!dbus_connection_read_write(conn_, waitMs)) return;  // the bus went away
      while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
        dbus_uint32_t id = 0;
        const char* action = nullptr;
        DBusError err;
        dbus_error_init(&err);
        if (dbus_message_is_signal(m, kInterface, "ActionInvoked") &&
            dbus_message_get_args(m, &err, DBUS_TYPE_UINT32, &id, DBUS_TYPE_STRING, &action,
                                  DBUS_TYPE_INVALID)) {
          // The action text belongs to the message, so it is copied into the event before the
          // message is released.
          if (ours_.count(id)) events.push_back({id, false, action});
        } else if (dbus_message_is_signal(m, kInterface, "NotificationClosed") &&
                   dbus_message_get_args(m, &err, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) {
          // The reason comes after the id; only the id matters here.
          if (ours_.erase(id)) events.push_back({id, true, {}});
        }
        dbus_error_free(&err);
        dbus_message_unref(m);
      }
    }
    for (const Event& e : events) {
      if (e.closed && closed_) closed_(e.id);
      if (!e.closed && action_) action_(e.id, e.action);
    }
  }

 private:
  DBusConnection* conn_;
  std::mutex mutex_;
  /// Ids shown and not closed yet: signals about other programs' notifications are ignored.
  std::set<uint32_t> ours_;
};

}  // namespace

std::string SessionBusAddress() {
  const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return a ? a : "";
}

std::unique_ptr<DesktopNotifications> OpenDesktopNotifications(std::string_view busAddress) {
  if (busAddress.empty()) return std::make_unique<NoDesktopNotifications>();
  dbus_threads_init_default();
  DBusError err;
  dbus_error_init(&err);
  // A private connection to exactly this address: libdbus never autolaunches a bus for it.
  DBusConnection* c = dbus_connection_open_private(std::string(busAddress).c_str(), &err);
  // A connection opened by address must register before it can send anything else. On failure it
  // is closed and released here, since no object owns it yet.
  if (c && !dbus_bus_register(c, &err)) {
    dbus_connection_close(c);
    dbus_connection_unref(c);
    c = nullptr;
  }
  dbus_error_free(&err);
  if (!c) return std::make_unique<NoDesktopNotifications>();
  return std::make_unique<DbusDesktopNotifications>(c);
}

}  // namespace bp
