/*
 * Fetches addresses with libcurl on worker threads and delivers the results on the thread that
 * calls beginFrame(). get() puts a Job in queue_; a worker takes it in work(), runs transfer()
 * outside the lock and moves it to finished_, where beginFrame() picks it up. mutex_ guards both
 * containers and started_, while running transfers read the atomic stopping_ without it. The
 * destructor sets stopping_, which aborts transfers through onProgress, and then joins the
 * workers.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <cctype>

#include "engine/core/log.h"

namespace bp {

namespace {

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

struct Sink {
  std::string* body;
  size_t cap;
  bool overflow = false;
  const std::atomic<bool>* stopping;
};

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

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Sink*>(user)->stopping->load() ? 1 : 0;
}

// Compares the text before the first ':' in lower case, so "HTTPS:" passes. "host/page" has no ':'
// and is refused, where libcurl would guess a scheme.
bool schemeAllowed(const std::string& url) {
  std::string scheme;
  for (char c : url) {
    if (c == ':') break;
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme == "http" || scheme == "https" || scheme == "file";
}

}  // namespace

HttpClient::HttpClient(int workers) {
  // A function-local static is initialised once even with several clients, and before this
  // client's first worker exists, so libcurl's global set-up does not race with its transfers.
  static CurlGlobal global;
  for (int i = 0; i < std::max(1, workers); ++i)
    threads_.emplace_back([this] { work(); });
}

HttpClient::~HttpClient() {
  {
    // Under the lock: a worker between its check and its wait would otherwise miss the wake-up
    // and the join below would wait for ever.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_)
    t.join();
}

void HttpClient::get(HttpRequest request, Callback done) {
  auto job = std::make_unique<Job>();
  job->request = std::move(request);
  job->done = std::move(done);
  ++pending_;
  {
    std::lock_guard lock(mutex_);
    ++started_;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void HttpClient::beginFrame() {
  std::vector<std::unique_ptr<Job>> ready;
  {
    std::unique_lock lock(mutex_);
    // started_ counts queued and running jobs alike, and the wait gives up the mutex so that
    // workers can finish them.
    if (deterministic_) finishedCv_.wait(lock, [this] { return started_ == 0; });
    // Taken out under the lock but delivered after it, so a callback can call get() without
    // locking mutex_ twice.
    ready.swap(finished_);
  }
  for (auto& job : ready) {
    --pending_;
    if (job->done) job->done(std::move(job->result));
  }
}

void HttpClient::work() {
  for (;;) {
    std::unique_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Checked ahead of the queue, so jobs still waiting are dropped on shutdown.
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    transfer(*job);
    std::lock_guard lock(mutex_);
    // Stored before started_ drops, under one lock, so a deterministic beginFrame() that sees 0
    // finds the result in finished_.
    finished_.push_back(std::move(job));
    --started_;
    finishedCv_.notify_all();
  }
}

void HttpClient::transfer(Job& job) {
  const HttpRequest& rq = job.request;
  HttpResult& r = job.result;
  if (!schemeAllowed(rq.url)) {
    r.error = "only http, https and file addresses are fetched";
    return;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "cannot start a transfer";
    return;
  }
  Sink sink{&r.body, rq.maxBytes, false, &stopping_};
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, rq.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // Narrower than the line above: a web address cannot redirect the transfer to a local file.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(rq.connectTimeout * 1000));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(rq.totalTimeout * 1000));
  // Refuses a body early when its size is announced; onData enforces the cap when it is not.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(rq.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Baypark");
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  curl_easy_cleanup(curl);
  // The overflow flag is tested first because onData's refusal reaches rc as a general write
  // error.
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
  if (!r.ok) {
    // Drops what had arrived, such as the page sent with a 404, so a failed transfer carries no
    // partial body.
    r.body.clear();
    r.body.shrink_to_fit();
    return;
  }
  if (rq.process) {
    std::string error;
    r.decoded = rq.process(r.body, error);
    if (!r.decoded) {
      r.ok = false;
      r.error = error.empty() ? "the body could not be read" : error;
    }
  }
}

}  // namespace bp
