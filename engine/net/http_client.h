// HttpClient: asynchronous GET of texts and images over http, https and file addresses, and
// POST of a body (JSON to a web service) over http and https.
//
// An engine system (GameRuntime adds one; reach it as engine.service<bp::HttpClient>()). get()
// and post() return at once; the transfer runs on a worker thread and its result is handed to the
// callback on the main thread, at the start of a later frame (never inside get()). Every request
// has a connect time-out, a total time-out and a size cap, so a stalled or endless host can never
// hold a request (or memory) past them; a body over the cap ends the transfer with an error.
// Redirects are followed (at most 3) to http and https only. A `process` function, when given,
// runs on the worker with the body (decoding an image off the main thread) and its result comes
// back in HttpResult::decoded.
//
// A file: address is read only inside the request's `fileFolder` (the configured host's own
// file: folder), only when it names a regular file there, and never with a call that can
// block (a FIFO or a device is refused at once); with no folder every file: address is refused.
// So a document served over HTTP cannot make the game read, or wait on, a local file.
//
// Deterministic mode (headless runs): the frame after a request was started waits for its
// transfer to end (at most its time-outs) and delivers it then, so a headless run sees every
// result in the same frame whatever the machine's speed.
//
// Destroying the client (the engine going away) stops every transfer within a fraction of a
// second and drops the callbacks not yet delivered; a worker still stuck after kQuitWait (a
// name lookup the resolver will not abandon) is left to finish on its own, so quitting never
// waits on the network. Main thread only, except `process`.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"

namespace bp {

struct HttpResult {
  /// True when the body arrived whole (status 200..299, or a file that was read).
  bool ok = false;
  /// HTTP status (0 for file addresses and transport errors).
  long status = 0;
  std::string body;
  /// What went wrong, for the log ("HTTP 404", "body larger than 1048576 bytes", "timed out").
  std::string error;
  /// The result of the request's `process` function (nullptr when none or it failed).
  std::shared_ptr<void> decoded;
};

struct HttpRequest {
  static constexpr size_t kDocumentCap = 1u << 20;  // 1 MiB
  static constexpr size_t kImageCap = 8u << 20;     // 8 MiB

  std::string url;
  /// The only folder file: addresses may name files in (empty: file: addresses are refused).
  std::string fileFolder;
  /// Sent as a POST with this body when `method` is Post (http and https only).
  enum class Method { Get, Post } method = Method::Get;
  std::string body;
  /// Content-Type of a POST body.
  std::string contentType = "application/json";
  /// Largest body accepted (bytes).
  size_t maxBytes = kDocumentCap;
  /// Seconds to reach the host, and for the whole transfer.
  double connectTimeout = 5.0;
  double totalTimeout = 15.0;
  /// Runs on the worker with the body when the transfer succeeded; sets `error` and returns
  /// nullptr to fail the request.
  std::function<std::shared_ptr<void>(const std::string& body, std::string& error)> process;
};

class HttpClient : public EngineSystem {
 public:
  using Callback = std::function<void(HttpResult)>;

  /// Longest a client's destruction waits for its workers (seconds).
  static constexpr double kQuitWait = 1.0;

  /// `workers` transfers run at once.
  explicit HttpClient(int workers = 2);
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a GET; `done` runs on the main thread in a later frame.
  void get(HttpRequest request, Callback done);
  /// Starts a POST of `request.body`; `done` as for get(). The answer's body comes back also
  /// when the status is not 2xx (a service's error text), with ok false.
  void post(HttpRequest request, Callback done);
  /// Requests started and not yet delivered.
  int pending() const { return pending_; }
  /// Results one frame after their request, waiting for the transfer if need be (headless).
  void setDeterministic(bool on) { deterministic_ = on; }

  /// Delivers finished requests (called by the engine at the start of each frame).
  void beginFrame() override;

 private:
  struct Job {
    HttpRequest request;
    Callback done;
    HttpResult result;
  };
  // What the workers share with the client; a worker left running at quit keeps it alive.
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finishedCv;
    std::deque<std::unique_ptr<Job>> queue;
    std::vector<std::unique_ptr<Job>> finished;
    std::atomic<bool> stopping{false};
    int started = 0;  // guarded by mutex: handed to the workers, not yet finished
    int running = 0;  // guarded by mutex: workers that have not returned
  };
  static void work(std::shared_ptr<Shared> shared);
  static void transfer(Job& job, const std::atomic<bool>& stopping);
  static void fetchOverNetwork(const HttpRequest& rq, HttpResult& r,
                               const std::atomic<bool>& stopping);

  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::vector<std::thread> threads_;
  int pending_ = 0;  // main thread only
  bool deterministic_ = false;
};

}  // namespace bp
