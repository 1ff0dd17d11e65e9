// push_emulator: a local stand-in for the push-notification service, for tests and for
// designers trying the reminder notifications. It speaks the service's REST form on 127.0.0.1
// (see engine/net/push_client.h), keeps what it was sent in memory, and can fail a post or
// "deliver" a notification on request.
//
//   push_emulator [--port 0] [--open-with PROGRAM [ARGS...]]
//
// Prints "listening on 127.0.0.1:PORT" on its first line (port 0 picks a free one) and serves
// until SIGINT or SIGTERM. Start the game with `--push-service http://127.0.0.1:PORT`.
//
// The service's calls:
//   POST /apps/APP/players          registers a device: {"id": user id, "push_token": token}
//   POST /apps/APP/notifications    records a notification (400 with {"errors": [...]} when the
//                                   payload is not one the service takes)
// The emulator's own calls:
//   GET  /emulator/devices          the registered devices (JSON array)
//   GET  /emulator/notifications    every notification recorded, in order, with its payload,
//                                   "due" (ISO 8601 UTC) and whether it was delivered
//   POST /emulator/fail?count=N     the next N notification posts fail (500)
//   POST /emulator/deliver?id=ID    delivers that notification; without an id, the earliest one
//                                   not yet delivered whose time has come by ?at=ISO (default
//                                   now). Answers the notification's additional data (a JSON
//                                   object).
//
// A delivered notification is shown on the desktop too, where the session's D-Bus has a
// notification service (org.freedesktop.Notifications; none: nothing is shown). With
// --open-with, the player's click on it starts PROGRAM ARGS --open-notification DATA, as the
// phone starts the game from a tapped notification; where nothing could be shown, the game is
// started at once, as if the player had opened it.
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/desktop_notifications.h"

extern char** environ;

namespace {

using nlohmann::json;

struct Notification {
  std::string id;
  std::string appId;
  json payload;
  std::time_t due = 0;
  bool delivered = false;
  /// Its id on the desktop's notification service (0: not shown there).
  uint32_t desktopId = 0;
};

struct Device {
  std::string appId;
  std::string userId;
  std::string token;
};

std::mutex mutex;
std::vector<Device> devices;
std::vector<Notification> notifications;
int failPosts = 0;
std::unique_ptr<bp::DesktopNotifications> desktop;

std::string isoUtc(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::optional<std::time_t> parseTime(const std::string& text, const char* layout) {
  std::tm tm{};
  const char* end = strptime(text.c_str(), layout, &tm);
  if (!end || *end != '\0') return std::nullopt;
  return timegm(&tm);
}

/// The service reads "send_after" as a UTC moment: "Mon, 04 Jan 2027 12:34:56 GMT".
std::optional<std::time_t> parseSendAfter(const std::string& text) {
  if (text.size() != 29) return std::nullopt;
  return parseTime(text, "%a, %d %b %Y %H:%M:%S GMT");
}

void answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

/// What is wrong with a notification payload ("" when the service takes it).
std::string checkPayload(const json& p, std::time_t& due) {
  if (!p.is_object()) return "the body is not a JSON object";
  if (!p.contains("contents") || !p["contents"].is_object() || !p["contents"].contains("en") ||
      !p["contents"]["en"].is_string())
    return "\"contents\" needs an \"en\" text";
  if (!p.contains("include_player_ids") || !p["include_player_ids"].is_array() ||
      p["include_player_ids"].empty())
    return "\"include_player_ids\" needs at least one player id";
  for (const json& id : p["include_player_ids"]) {
    bool known = false;
    for (const Device& d : devices)
      known = known || (id.is_string() && d.userId == id.get<std::string>());
    if (!known) return "player id " + id.dump() + " is not registered";
  }
  if (p.contains("send_after")) {
    if (!p["send_after"].is_string()) return "\"send_after\" is not a text";
    const auto t = parseSendAfter(p["send_after"].get<std::string>());
    if (!t) return "\"send_after\" " + p["send_after"].dump() + " is not a UTC date and time";
    due = *t;
  } else {
    due = std::time(nullptr);
  }
  if (p.contains("data") && !p["data"].is_object()) return "\"data\" is not an object";
  return {};
}

void launch(const std::vector<std::string>& command, const std::string& data) {
  if (command.empty()) return;
  std::vector<std::string> args = command;
  args.push_back("--open-notification");
  args.push_back(data);
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    std::fprintf(stderr, "push_emulator: cannot start %s\n", argv[0]);
}

int usage() {
  std::fprintf(stderr, "usage: push_emulator [--port N] [--open-with PROGRAM [ARGS...]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  std::vector<std::string> openWith;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (a == "--open-with" && i + 1 < argc) {
      openWith.assign(argv + i + 1, argv + argc);
      break;
    } else {
      return usage();
    }
  }
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGCHLD, SIG_IGN);  // started games are never waited for
  signal(SIGPIPE, SIG_IGN);  // a test may stop reading the output after the first line
  prctl(PR_SET_PDEATHSIG, SIGTERM);

  desktop = bp::OpenDesktopNotifications(bp::SessionBusAddress());
  httplib::Server svr;
  svr.Post(R"(/apps/([^/]+)/players)", [](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    Device d;
    d.appId = req.matches[1];
    d.userId = "user-" + std::to_string(devices.size() + 1);
    d.token = "token-" + std::to_string(devices.size() + 1);
    devices.push_back(d);
    std::printf("registered %s for %s\n", d.userId.c_str(), d.appId.c_str());
    std::fflush(stdout);
    answer(res, 200, {{"id", d.userId}, {"push_token", d.token}});
  });
  svr.Post(R"(/apps/([^/]+)/notifications)",
           [](const httplib::Request& req, httplib::Response& res) {
             std::lock_guard lock(mutex);
             if (failPosts > 0) {
               --failPosts;
               answer(res, 500, {{"errors", {"failed on request"}}});
               return;
             }
             Notification n;
             n.appId = req.matches[1];
             n.payload = json::parse(req.body, nullptr, false);
             if (std::string error = checkPayload(n.payload, n.due); !error.empty()) {
               answer(res, 400, {{"errors", {error}}});
               return;
             }
             n.id = "notification-" + std::to_string(notifications.size() + 1);
             notifications.push_back(n);
             std::printf("%s due %s: %s\n", n.id.c_str(), isoUtc(n.due).c_str(),
                         n.payload["contents"]["en"].get<std::string>().c_str());
             std::fflush(stdout);
             answer(res, 200, {{"id", n.id}, {"recipients", 1}});
           });
  svr.Get("/emulator/devices", [](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mutex);
    json out = json::array();
    for (const Device& d : devices)
      out.push_back({{"app_id", d.appId}, {"id", d.userId}, {"push_token", d.token}});
    answer(res, 200, out);
  });
  svr.Get("/emulator/notifications", [](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mutex);
    json out = json::array();
    for (const Notification& n : notifications)
      out.push_back({{"id", n.id},
                     {"app_id", n.appId},
                     {"payload", n.payload},
                     {"due", isoUtc(n.due)},
                     {"delivered", n.delivered}});
    answer(res, 200, out);
  });
  svr.Post("/emulator/fail", [](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    failPosts = req.has_param("count") ? std::atoi(req.get_param_value("count").c_str()) : 1;
    answer(res, 200, {{"fail", failPosts}});
  });
  svr.Post("/emulator/deliver", [&openWith](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    std::time_t at = std::time(nullptr);
    if (req.has_param("at")) {
      const auto t = parseTime(req.get_param_value("at"), "%Y-%m-%dT%H:%M:%SZ");
      if (!t) return answer(res, 400, {{"errors", {"\"at\" is not an ISO 8601 UTC time"}}});
      at = *t;
    }
    Notification* chosen = nullptr;
    for (Notification& n : notifications) {
      if (req.has_param("id") ? n.id == req.get_param_value("id") : !n.delivered && n.due <= at)
        if (!chosen || n.due < chosen->due) chosen = &n;
    }
    if (!chosen) return answer(res, 404, {{"errors", {"no such notification is due"}}});
    chosen->delivered = true;
    const json data = chosen->payload.value("data", json::object());
    bp::DesktopNotification shown;
    shown.summary = "Baypark";
    shown.body = chosen->payload["contents"]["en"].get<std::string>();
    shown.actions = {{"default", "Open"}};
    chosen->desktopId = desktop->show(shown);
    std::printf("delivered %s with %s\n", chosen->id.c_str(), data.dump().c_str());
    if (chosen->desktopId != 0)
      std::printf("shown %s on the desktop as %u\n", chosen->id.c_str(), chosen->desktopId);
    std::fflush(stdout);
    if (chosen->desktopId == 0) launch(openWith, data.dump());
    answer(res, 200, data);
  });
  desktop->onAction([&openWith](uint32_t desktopId, const std::string&) {
    std::lock_guard lock(mutex);
    for (Notification& n : notifications)
      if (n.desktopId == desktopId) {
        const json data = n.payload.value("data", json::object());
        std::printf("opened %s on the desktop\n", n.id.c_str());
        std::fflush(stdout);
        launch(openWith, data.dump());
        desktop->close(desktopId);
        n.desktopId = 0;
      }
  });

  const int bound = port == 0 ? svr.bind_to_any_port("127.0.0.1")
                              : (svr.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound < 0) {
    std::fprintf(stderr, "push_emulator: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::thread listener([&svr] { svr.listen_after_bind(); });
  std::printf("listening on 127.0.0.1:%d\n", bound);
  std::fflush(stdout);
  // The main thread reads the desktop's answers (the player's clicks) until a stop signal.
  const timespec noWait{0, 0};
  const timespec idle{0, 50'000'000};
  for (;;) {
    if (desktop->connected()) desktop->poll(50);
    const int sig = sigtimedwait(&stopSignals, nullptr, desktop->connected() ? &noWait : &idle);
    if (sig == SIGINT || sig == SIGTERM) break;
  }
  for (int i = 0; i < 2000 && !svr.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  svr.stop();
  listener.join();
  return 0;
}
