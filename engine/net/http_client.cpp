/*
 * Runs HTTP and file requests on worker threads and delivers their results on the main thread. A
 * request travels as one Job, moved from the queue to a worker, then to the finished list, then to
 * the callback, so a single owner holds it at each stage and the transfer itself needs no lock.
 * The Shared block carries the queues, the counters and the stop flag; its mutex guards both lists
 * and both counters. Workers hold their own reference to it, since a slow one may outlive the
 * client.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <filesystem>

#include "engine/core/data_file.h"
#include "engine/core/log.h"

namespace bp {

namespace fs = std::filesystem;

namespace {

// Built as a function-local static in the HttpClient constructor, so libcurl is initialised once,
// before the first worker thread exists.
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// State that one transfer's curl callbacks share. It lives on the stack of fetchOverNetwork, and
// `body` points straight at the result's body.
struct Sink {
  std::string* body;
  size_t cap;
  bool overflow = false;
  const std::atomic<bool>* stopping;
};

// Appends a chunk only if the whole of it fits: a body of exactly `cap` bytes passes, one byte
// more stops the transfer. Returning less than `n` is how curl is told to give up, and `overflow`
// lets the caller tell this from other write errors.
size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->body->size() + n > sink->cap) {
    sink->overflow = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  sink->body->append(data, n);
  return n;
}

// A non-zero return makes curl abort, which is how a transfer under way notices that the client is
// being destroyed.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Sink*>(user)->stopping->load() ? 1 : 0;
}

std::string schemeOf(const std::string& url) {
  std::string scheme;
  for (char c : url) {
    if (c == ':') break;
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

/// The local path a file: address names ("file:///a/b", "file://localhost/a/b", "file:/a/b"),
/// or empty when it names another machine or decodes to a NUL.
std::string filePath(const std::string& url) {
  std::string rest = url.substr(5);  // after "file:"
  if (rest.rfind("//", 0) == 0) {
    rest.erase(0, 2);
    const size_t slash = rest.find('/');
    if (slash == std::string::npos) return {};
    const std::string host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return {};
    rest.erase(0, slash);
  }
  if (rest.empty() || rest.front() != '/') return {};
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '?' || rest[i] == '#') break;
    // Decoded bytes are not looked at again, so "%3F" puts a '?' in the path while a bare '?' ends
    // it. "%4a" gives 4 * 16 + 10 = 74, 'J'; an incomplete or non-hex escape is kept as it stands.
    if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 &&
        hexValue(rest[i + 2]) >= 0) {
      path += static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  if (path.find('\0') != std::string::npos) return {};
  return path;
}

/// Reads a file: address inside `rq.fileFolder` into `r`, without ever blocking.
void readFileAddress(const HttpRequest& rq, HttpResult& r) {
  if (rq.fileFolder.empty()) {
    r.error = "file addresses are read only from a file: configuration host";
    return;
  }
  const std::string path = filePath(rq.url);
  if (path.empty()) {
    r.error = "not a local file address";
    return;
  }
  std::error_code ec;
  // Both paths are resolved before they are compared, so ".." and symbolic links count by where
  // they lead. A failure on either leaves `ec` set, and the file is refused.
  const fs::path root = fs::weakly_canonical(rq.fileFolder, ec);
  const fs::path full = ec ? fs::path() : fs::weakly_canonical(path, ec);
  bool inside = !ec;
  if (inside) {
    auto f = full.begin();
    // Compares whole path components, not text: "/data/levels2/a" does not count as inside
    // "/data/levels", though the strings share a prefix.
    for (auto p = root.begin(); p != root.end(); ++p, ++f)
      if (f == full.end() || *p != *f) {
        inside = false;
        break;
      }
  }
  if (!inside) {
    r.error = "a file outside the configuration host's folder";
    return;
  }
  // Past the cap readDataFile says "larger than N MiB"; the client's own words are kept.
  std::string error = readDataFile(full.string(), r.body, rq.maxBytes);
  if (error.rfind("larger than", 0) == 0)
    error = "body larger than " + std::to_string(rq.maxBytes) + " bytes";
  if (error.empty())
    r.ok = true;
  else
    r.error = error;
}

}  // namespace

HttpClient::HttpClient(int workers) {
  static CurlGlobal global;
  // At least one worker is started even for zero or a negative count; with none the queue would
  // never drain.
  for (int i = 0; i < std::max(1, workers); ++i) {
    {
      std::lock_guard lock(shared_->mutex);
      // Counted before the thread starts, so the destructor cannot see zero while a worker has yet
      // to begin.
      ++shared_->running;
    }
    threads_.emplace_back([s = shared_] { work(s); });
  }
}

HttpClient::~HttpClient() {
  {
    // Under the lock: a worker between its check and its wait would otherwise miss the wake-up.
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wake.notify_all();
  // Transfers see `stopping` within a fraction of a second; a worker that does not return in
  // time is left behind holding its own share of the state, never waited on for ever.
  std::unique_lock lock(shared_->mutex);
  const bool allReturned = shared_->finishedCv.wait_for(
      lock, std::chrono::duration<double>(kQuitWait), [this] { return shared_->running == 0; });
  lock.unlock();
  for (auto& t : threads_) {
    if (allReturned)
      t.join();
    else
      t.detach();
  }
}

void HttpClient::get(HttpRequest request, Callback done) {
  auto job = std::make_unique<Job>();
  job->request = std::move(request);
  job->done = std::move(done);
  ++pending_;
  {
    // `started` and the queue change under one lock, so a deterministic beginFrame cannot miss a
    // job that was just queued.
    std::lock_guard lock(shared_->mutex);
    ++shared_->started;
    shared_->queue.push_back(std::move(job));
  }
  shared_->wake.notify_one();
}

void HttpClient::post(HttpRequest request, Callback done) {
  request.method = HttpRequest::Method::Post;
  get(std::move(request), std::move(done));
}

void HttpClient::beginFrame() {
  std::vector<std::unique_ptr<Job>> ready;
  {
    std::unique_lock lock(shared_->mutex);
    // `started` covers queued jobs as well as those in transfer, so this waits until every request
    // made so far has finished.
    if (deterministic_) shared_->finishedCv.wait(lock, [this] { return shared_->started == 0; });
    // Taking the whole list lets the callbacks run without the lock; a callback may call get() or
    // post(), which lock the same mutex. Results come in the order they finished, not the order
    // requested.
    ready.swap(shared_->finished);
  }
  for (auto& job : ready) {
    // Lowered before the callback, which therefore sees a pending() that no longer counts its own
    // request.
    --pending_;
    if (job->done) job->done(std::move(job->result));
  }
}

void HttpClient::work(std::shared_ptr<Shared> s) {
  for (;;) {
    std::unique_ptr<Job> job;
    {
      std::unique_lock lock(s->mutex);
      s->wake.wait(lock, [&] { return s->stopping || !s->queue.empty(); });
      // Tested before the queue is touched, so jobs still waiting at quit are dropped, not
      // started.
      if (s->stopping) {
        --s->running;
        s->finishedCv.notify_all();
        return;
      }
      job = std::move(s->queue.front());
      s->queue.pop_front();
    }
    transfer(*job, s->stopping);
    std::lock_guard lock(s->mutex);
    s->finished.push_back(std::move(job));
    --s->started;
    // Wakes whichever wait is in progress: the deterministic one in beginFrame or the
    // destructor's.
    s->finishedCv.notify_all();
  }
}

void HttpClient::transfer(Job& job, const std::atomic<bool>& stopping) {
  const HttpRequest& rq = job.request;
  HttpResult& r = job.result;
  const std::string scheme = schemeOf(rq.url);
  const bool post = rq.method == HttpRequest::Method::Post;
  if (post && scheme != "http" && scheme != "https") {
    r.error = "only http and https addresses take a POST";
  } else if (scheme == "file") {
    readFileAddress(rq, r);
  } else if (scheme != "http" && scheme != "https") {
    r.error = "only http, https and file addresses are fetched";
    return;
  } else {
    fetchOverNetwork(rq, r, stopping);
  }
  if (!r.ok) {
    // `status` is 0 when no answer came, so a POST keeps its body only if the service replied.
    // Other failures give the memory back at once.
    if (post && r.status != 0) return;  // the service's answer says why
    r.body.clear();
    r.body.shrink_to_fit();
    return;
  }
  if (rq.process) {
    std::string error;
    r.decoded = rq.process(r.body, error);
    // A null result from `process` turns a good transfer into a failed one; the body and status
    // stay in the result.
    if (!r.decoded) {
      r.ok = false;
      r.error = error.empty() ? "the body could not be read" : error;
    }
  }
}

void HttpClient::fetchOverNetwork(const HttpRequest& rq, HttpResult& r,
                                  const std::atomic<bool>& stopping) {
  const bool post = rq.method == HttpRequest::Method::Post;
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "cannot start a transfer";
    return;
  }
  Sink sink{&r.body, rq.maxBytes, false, &stopping};
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, rq.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  // Keeps libcurl from using signals for its time-outs, which do not mix with transfers on several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(rq.connectTimeout * 1000));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(rq.totalTimeout * 1000));
  // Refuses a body whose announced size is over the cap before it is read; onData catches those
  // that announce none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(rq.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
  // curl calls onProgress only when this is off.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Baypark");
  curl_slist* headers = nullptr;
  if (post) {
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so `rq.body` must stay unchanged until the transfer
    // ends. The explicit size below lets a body contain NUL bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, rq.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(rq.body.size()));
    headers = curl_slist_append(headers, ("Content-Type: " + rq.contentType).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  }
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  curl_easy_cleanup(curl);
  // The header list must outlive the transfer, so it is freed only here; for a GET it is null,
  // which curl accepts.
  curl_slist_free_all(headers);
  // Checked first because an overflow also sets `rc` to a write error, whose generic text would
  // hide the cause.
  if (sink.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
    r.error = "body larger than " + std::to_string(rq.maxBytes) + " bytes";
  } else if (rc == CURLE_OPERATION_TIMEDOUT) {
    r.error = "timed out";
  } else if (rc != CURLE_OK) {
    r.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
  } else if (r.status != 0 && (r.status < 200 || r.status > 299)) {
    r.error = "HTTP " + std::to_string(r.status);
  } else {
    r.ok = true;
  }
}

}  // namespace bp
