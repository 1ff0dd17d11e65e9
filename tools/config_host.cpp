// config_host: a local host for the game's configuration documents and images, for tests and
// for designers trying a document before it goes live. It serves one folder on 127.0.0.1 and
// can misbehave on request, as a real host sometimes does.
//
//   config_host --root assets/remote [--port 0] [--mode MODE] [--only SUFFIX]
//
// Prints "listening on 127.0.0.1:PORT" on its first line (port 0 picks a free one) and serves
// until SIGINT or SIGTERM. MODE (for every request, or only for paths ending in SUFFIX):
//   serve      the files as they are (default)
//   stall      send the headers, then nothing
//   drip       send the body one byte a second
//   huge       send a 100 MB body
//   404, 500   answer with that status
//   truncated  send the first half of the file
//   notxml     send a body that is not XML
//   wrongimage send bytes that are no picture
// Only files inside the root are served; anything else is 404.
#include <httplib.h>
#include <sys/prctl.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::atomic<bool> running{true};

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string contentType(const std::string& path) {
  if (endsWith(path, ".xml")) return "application/xml";
  if (endsWith(path, ".png")) return "image/png";
  if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) return "image/jpeg";
  return "application/octet-stream";
}

int usage() {
  std::fprintf(stderr,
               "usage: config_host --root DIR [--port N] [--mode serve|stall|drip|huge|404|500|"
               "truncated|notxml|wrongimage] [--only SUFFIX]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::string root, mode = "serve", only;
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string v = argv[++i];
    if (a == "--root")
      root = v;
    else if (a == "--port")
      port = std::atoi(v.c_str());
    else if (a == "--mode")
      mode = v;
    else if (a == "--only")
      only = v;
    else
      return usage();
  }
  const std::string modes[] = {"serve", "stall",     "drip",   "huge",      "404",
                               "500",   "truncated", "notxml", "wrongimage"};
  if (root.empty() || std::find(std::begin(modes), std::end(modes), mode) == std::end(modes))
    return usage();
  std::error_code ec;
  const fs::path base = fs::canonical(root, ec);
  if (ec) {
    std::fprintf(stderr, "config_host: --root \"%s\": %s\n", root.c_str(), ec.message().c_str());
    return 2;
  }

  // SIGINT and SIGTERM are taken by sigwait below, never by a handler: blocked before any
  // thread starts, so every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A test that dies without stopping its host takes the host with it.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  httplib::Server svr;
  svr.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    const fs::path file = fs::weakly_canonical(base / fs::path(req.path).relative_path(), ec);
    const std::string rel = fs::relative(file, base, ec).generic_string();
    if (ec || rel.empty() || rel.rfind("..", 0) == 0 || !fs::is_regular_file(file)) {
      res.status = 404;
      return;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string body = ss.str();
    const std::string type = contentType(file.string());
    const std::string m = only.empty() || endsWith(req.path, only) ? mode : "serve";
    if (m == "404" || m == "500") {
      res.status = std::stoi(m);
      res.set_content("error", "text/plain");
    } else if (m == "truncated") {
      res.set_content(body.substr(0, body.size() / 2), type);
    } else if (m == "notxml") {
      res.set_content("this is { not <xml", type);
    } else if (m == "wrongimage") {
      res.set_content(std::string(4096, '\x7f'), type);
    } else if (m == "stall") {
      res.set_chunked_content_provider(type, [](size_t, httplib::DataSink&) {
        while (running)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return false;
      });
    } else if (m == "drip") {
      res.set_chunked_content_provider(type, [body](size_t offset, httplib::DataSink& sink) {
        if (offset >= body.size()) {
          sink.done();
          return true;
        }
        for (int i = 0; i < 20 && running; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return running && sink.write(body.data() + offset, 1);
      });
    } else if (m == "huge") {
      constexpr size_t total = 100u << 20;
      res.set_content_provider(total, type, [](size_t offset, size_t, httplib::DataSink& sink) {
        static const std::string chunk(64 << 10, 'A');
        const size_t n = std::min(chunk.size(), total - offset);
        return running && sink.write(chunk.data(), n);
      });
    } else {
      res.set_content(body, type);
    }
  });
  const int bound = port == 0 ? svr.bind_to_any_port("127.0.0.1")
                              : (svr.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound < 0) {
    std::fprintf(stderr, "config_host: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::thread listener([&svr] { svr.listen_after_bind(); });
  std::printf("listening on 127.0.0.1:%d\n", bound);
  std::fflush(stdout);
  int sig = 0;
  sigwait(&stopSignals, &sig);
  running = false;
  // A stop that came before the listener was running would be lost: wait for it first.
  for (int i = 0; i < 2000 && !svr.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  svr.stop();
  listener.join();
  return 0;
}
