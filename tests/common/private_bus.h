// PrivateBus: a D-Bus session bus of the test's own (dbus-daemon on a socket in a temporary
// folder, with no service files, so nothing is ever activated), stopped when the object goes.
// FakeNotificationService: a desktop notification service (org.freedesktop.Notifications) on
// such a bus that records what it is asked to show and clicks a notification when told to.
// Needs dbus-daemon on the PATH and libdbus (the test's CMake links PkgConfig::DBUS).
#pragma once

#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/temp_dir.h"

// Starts a dbus-daemon on its own socket, then plays the notification service on it from a
// background thread. The address the daemon prints is what a service connects to, so the bus has
// to be up first and should outlive the service. Notify calls arriving on the connection become
// records that a test waits for, and clicks go back out as signals. The test's thread and the pump
// thread share the connection and the records under one mutex.
extern char** environ;

namespace bp::testing {

class PrivateBus {
 public:
  PrivateBus() {
    // The socket path is spliced between two raw strings, so it lies in this object's own folder
    // and parallel tests get separate buses. The policy lets any client own any name, which the
    // fake service needs to claim its own.
    const std::string config = dir_.write("bus.conf", R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" + dir_.file("bus") + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // Descriptor 1 is the pipe's write end in the child, so the printed address arrives on out[0].
    std::string bin = "dbus-daemon", conf = "--config-file=" + config, nofork = "--nofork",
                print = "--print-address=1";
    char* argv[] = {bin.data(), conf.data(), nofork.data(), print.data(), nullptr};
    if (posix_spawnp(&pid_, argv[0], &fa, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // Without closing the parent's write end, the read below would never see end of file if the
    // daemon exits without printing.
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[512] = {0};
    if (f && fgets(line, sizeof line, f)) {
      address_ = line;
      while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r'))
        address_.pop_back();
    }
    if (f) fclose(f);
  }
  // Waiting for the child reaps it and ensures the daemon has gone before dir_, destroyed after
  // this body, removes the socket's folder.
  ~PrivateBus() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  /// The bus's address ("unix:path=...,guid=..."); empty when dbus-daemon did not start.
  const std::string& address() const { return address_; }

 private:
  TempDir dir_;
  // Stays -1 when nothing was spawned; the destructor must test for it, as kill(-1) signals every
  // process it is allowed to.
  pid_t pid_ = -1;
  std::string address_;
};

class FakeNotificationService {
 public:
  struct Shown {
    uint32_t id;
    std::string app, summary, body;
    std::vector<std::string> actions;
  };

  explicit FakeNotificationService(const std::string& busAddress) {
    dbus_threads_init_default();
    DBusError err;
    dbus_error_init(&err);
    // A private connection is this object's alone, so the destructor may close it; libdbus forbids
    // that for shared ones.
    conn_ = dbus_connection_open_private(busAddress.c_str(), &err);
    // DO_NOT_QUEUE makes the request fail at once if the name is taken, instead of waiting in line
    // for it.
    if (conn_ && dbus_bus_register(conn_, &err) &&
        dbus_bus_request_name(conn_, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                              &err) == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
      ready_ = true;
    dbus_error_free(&err);
    if (ready_) pump_ = std::thread([this] { run(); });
  }
  ~FakeNotificationService() {
    // The order matters: the pump must have been joined before the connection it reads is closed.
    // It notices stop_ after its current round, whose wait for traffic is at most 20 ms.
    stop_ = true;
    if (pump_.joinable()) pump_.join();
    if (conn_) {
      dbus_connection_close(conn_);
      dbus_connection_unref(conn_);
    }
  }

  /// True when it owns the service's name on the bus.
  bool ready() const { return ready_; }

  /// Waits until `count` notifications were shown (at most `seconds`); everything shown.
  std::vector<Shown> waitShown(size_t count, double seconds = 20.0) {
    // The wait releases the mutex so the pump can add records. On a timeout the copy returned
    // simply holds fewer than `count`, so callers should check its size.
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                      [&] { return shown_.size() >= count; });
    return shown_;
  }
  std::vector<uint32_t> closed() {
    std::lock_guard lock(mutex_);
    return closed_;
  }

  /// The player clicks action `key` of notification `id`.
  void click(uint32_t id, const std::string& key = "default") {
    DBusMessage* s = dbus_message_new_signal("/org/freedesktop/Notifications",
                                             "org.freedesktop.Notifications", "ActionInvoked");
    const dbus_uint32_t v = id;
    const char* k = key.c_str();
    dbus_message_append_args(s, DBUS_TYPE_UINT32, &v, DBUS_TYPE_STRING, &k, DBUS_TYPE_INVALID);
    // Keeps the pump off the connection while the signal is sent; the flush writes it out now
    // rather than in the pump's next round.
    std::lock_guard lock(mutex_);
    dbus_connection_send(conn_, s, nullptr);
    dbus_connection_flush(conn_);
    dbus_message_unref(s);
  }

 private:
  void run() {
    while (!stop_) {
      // Taken anew each round and held through the handlers, which therefore must not lock the
      // mutex themselves: it is not recursive.
      std::lock_guard lock(mutex_);
      dbus_connection_read_write(conn_, 20);
      while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
        if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify"))
          notify(m);
        else if (dbus_message_is_method_call(m, "org.freedesktop.Notifications",
                                             "CloseNotification"))
          closeOne(m);
        dbus_message_unref(m);
      }
    }
  }
  void notify(DBusMessage* m) {
    // Incremented first, so ids run 1, 2, 3; 0 is not a valid notification id. A call that
    // replaces an earlier notification still gets a new id and record.
    Shown s{++lastId_, {}, {}, {}, {}};
    DBusMessageIter it, sub;
    dbus_message_iter_init(m, &it);
    // Reads the argument at the iterator and steps past it. Another type yields "" but is still
    // skipped, so later arguments keep their places.
    auto text = [&] {
      const char* v = "";
      if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING)
        dbus_message_iter_get_basic(&it, &v);
      dbus_message_iter_next(&it);
      return std::string(v);
    };
    s.app = text();
    dbus_message_iter_next(&it);  // replaces_id
    text();                       // icon
    s.summary = text();
    s.body = text();
    // Actions arrive as a flat list of key and label pairs and are kept so: one action "default"
    // labelled "Open" gives two entries.
    if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_ARRAY) {
      dbus_message_iter_recurse(&it, &sub);
      while (dbus_message_iter_get_arg_type(&sub) == DBUS_TYPE_STRING) {
        const char* v = "";
        dbus_message_iter_get_basic(&sub, &v);
        s.actions.push_back(v);
        dbus_message_iter_next(&sub);
      }
    }
    DBusMessage* reply = dbus_message_new_method_return(m);
    const dbus_uint32_t id = s.id;
    dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
    dbus_connection_send(conn_, reply, nullptr);
    dbus_message_unref(reply);
    shown_.push_back(std::move(s));
    changed_.notify_all();
  }
  void closeOne(DBusMessage* m) {
    dbus_uint32_t id = 0;
    dbus_message_get_args(m, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
    // Recorded without checking that the id was ever shown; repeats are kept, and unreadable
    // arguments leave 0.
    closed_.push_back(id);
    DBusMessage* reply = dbus_message_new_method_return(m);
    dbus_connection_send(conn_, reply, nullptr);
    dbus_message_unref(reply);
    DBusMessage* s = dbus_message_new_signal("/org/freedesktop/Notifications",
                                             "org.freedesktop.Notifications", "NotificationClosed");
    const dbus_uint32_t reason = 3;  // closed by a CloseNotification call
    dbus_message_append_args(s, DBUS_TYPE_UINT32, &id, DBUS_TYPE_UINT32, &reason,
                             DBUS_TYPE_INVALID);
    dbus_connection_send(conn_, s, nullptr);
    dbus_message_unref(s);
    changed_.notify_all();
  }

  DBusConnection* conn_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  // Guards shown_, closed_ and the use of conn_ once the pump runs. lastId_ is touched by the pump
  // alone.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Shown> shown_;
  std::vector<uint32_t> closed_;
  uint32_t lastId_ = 0;
  std::thread pump_;
};

}  // namespace bp::testing
