// HttpClient against the local configuration host: results on the main thread, the size cap,
// the time-outs, HTTP errors and the schemes it fetches.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/net/http_client.h"
#include "tests/common/config_host_process.h"

namespace bp {
namespace {

using testing::ConfigHost;

const std::string kRemote = std::string(BAYPARK_ASSET_DIR) + "/remote";

// Delivers the client's results until `r` has arrived or `seconds` of real time pass.
bool waitFor(HttpClient& http, const bool& arrived, double seconds) {
  // The steady clock is used so that a change of the system time can neither cut the wait short
  // nor stretch it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!arrived && std::chrono::steady_clock::now() < end) {
    // Callbacks run inside beginFrame(), on this thread. That is why a plain bool is enough for
    // `arrived`, and why the loop would wait in vain without this call.
    http.beginFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return arrived;
}

// Turns the callback interface into a plain call: start the request, check that nothing was
// delivered yet, then pump frames until the callback has filled `out`. A failed request also
// arrives this way, with ok false and the reason in error.
HttpResult fetch(HttpClient& http, HttpRequest rq, double seconds = 10) {
  HttpResult out;
  bool arrived = false;
  http.get(std::move(rq), [&](HttpResult r) {
    out = std::move(r);
    arrived = true;
  });
  EXPECT_FALSE(arrived) << "a result never arrives inside get()";
  EXPECT_TRUE(waitFor(http, arrived, seconds)) << "no result in " << seconds << " s";
  return out;
}

TEST(HttpClient, FetchesADocumentFromTheLocalHost) {
  ConfigHost host(kRemote);
  ASSERT_GT(host.port(), 0);
  HttpClient http;
  HttpResult r = fetch(http, {.url = host.url() + "/allcomman.xml"});
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("<GameData>"), std::string::npos);
}

TEST(HttpClient, ReadsFileAddressesAndRefusesOtherSchemes) {
  HttpClient http;
  HttpResult r =
      fetch(http, {.url = "file://" + kRemote + "/allcomman.xml", .fileFolder = kRemote});
  EXPECT_TRUE(r.ok) << r.error;
  r = fetch(http, {.url = "ftp://127.0.0.1/allcomman.xml"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "only http, https and file addresses are fetched");
}

// A file: link in a document (a picture link, say) must not read or wait on local files.
TEST(HttpClient, FileAddressesStayInsideTheirFolderAndNeverBlock) {
  const std::string dir = ::testing::TempDir() + "/http_file_rules";
  // Leftovers of an earlier run must go first, since mkfifo and create_symlink fail when the name
  // already exists.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/host");
  { std::ofstream(dir + "/host/a.xml") << "<games/>"; }
  { std::ofstream(dir + "/secret.txt") << "secret"; }
  // Opening a fifo for reading normally blocks until a writer appears, and none does here. A
  // client that opened it before checking its kind would hang.
  ASSERT_EQ(::mkfifo((dir + "/host/fifo").c_str(), 0600), 0);
  // The link's own path lies inside the allowed folder but its target does not, so comparing the
  // text of the path is not enough to refuse it.
  std::filesystem::create_symlink(dir + "/secret.txt", dir + "/host/link");
  const std::string host = dir + "/host";
  struct Case {
    std::string url;
    std::string folder;
    std::string error;  // empty: read
  };
  // "%61" decodes to "a", and "localhost" counts as no host name at all, so the second case reads
  // the same a.xml as the first. With an empty folder even that file is refused. /dev/zero is
  // inside its folder "/dev", so there the regular-file check is what stops it.
  const Case cases[] = {
      {"file://" + host + "/a.xml", host, ""},
      {"file://localhost" + host + "/%61.xml", host, ""},
      {"file://" + host + "/a.xml", "",
       "file addresses are read only from a file: configuration host"},
      {"file:///etc/passwd", host, "a file outside the configuration host's folder"},
      {"file://" + host + "/../secret.txt", host, "a file outside the configuration host's folder"},
      {"file://" + host + "/link", host, "a file outside the configuration host's folder"},
      {"file://elsewhere" + host + "/a.xml", host, "not a local file address"},
      {"file://" + host + "/fifo", host, "not a regular file"},
      {"file://" + host, host, "not a regular file"},
      {"file:///dev/zero", "/dev", "not a regular file"},
      {"file://" + host + "/missing.xml", host, "file not found"},
  };
  HttpClient http;
  for (const Case& c : cases) {
    const auto t0 = std::chrono::steady_clock::now();
    // Two seconds replace the default ten, so a read that blocks fails its own case soon.
    HttpResult r = fetch(http, {.url = c.url, .fileFolder = c.folder}, 2.0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2.0)
        << c.url;
    EXPECT_EQ(r.ok, c.error.empty()) << c.url;
    EXPECT_EQ(r.error, c.error) << c.url;
    if (c.error.empty()) {
      EXPECT_EQ(r.body, "<games/>") << c.url;
    }
  }
}

TEST(HttpClient, EveryMisbehaviourEndsInAnErrorWithinItsTimeOut) {
  struct Case {
    const char* mode;
    const char* error;
  };
  const Case cases[] = {
      {"404", "HTTP 404"},    {"500", "HTTP 500"},   {"huge", "body larger than 1048576 bytes"},
      {"stall", "timed out"}, {"drip", "timed out"},
  };
  for (const Case& c : cases) {
    ConfigHost host(kRemote, c.mode);
    ASSERT_GT(host.port(), 0) << c.mode;
    HttpClient http;
    const auto t0 = std::chrono::steady_clock::now();
    // "huge" runs into the default size cap of 1048576 bytes, which is 1 MiB, while "stall" and
    // "drip" end at this one-second total. The 3 s limit below leaves two seconds of slack for a
    // busy machine.
    HttpResult r = fetch(http, {.url = host.url() + "/allcomman.xml", .totalTimeout = 1.0});
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_FALSE(r.ok) << c.mode;
    EXPECT_EQ(r.error, c.error) << c.mode;
    EXPECT_TRUE(r.body.empty()) << c.mode << ": a failed body is not kept";
    EXPECT_LT(took, 3.0) << c.mode << ": the total time-out bounds the request";
  }
}

// process turns a fetched body into an object. When it returns null the request fails although the
// transfer itself worked, and the text it put in `error` becomes the result's error.
TEST(HttpClient, AFailedDecodeFailsTheRequest) {
  ConfigHost host(kRemote, "wrongimage");
  HttpClient http;
  HttpRequest rq{.url = host.url() + "/images/promo.png", .maxBytes = HttpRequest::kImageCap};
  rq.process = [](const std::string& body, std::string& error) -> std::shared_ptr<void> {
    // rfind with position 0 tests only the start of the body, which must open with the first four
    // bytes of a PNG file.
    if (body.rfind("\x89PNG", 0) == 0) return std::make_shared<int>(1);
    error = "not a picture";
    return nullptr;
  };
  HttpResult r = fetch(http, rq);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "not a picture");
}

TEST(HttpClient, GoingAwayStopsAStalledTransferQuickly) {
  ConfigHost host(kRemote, "stall");
  const auto t0 = std::chrono::steady_clock::now();
  {
    HttpClient http;
    // With a limit of 60 s the time-out cannot end this transfer within the test; only the
    // client's destructor can.
    http.get({.url = host.url() + "/allcomman.xml", .totalTimeout = 60}, [](HttpResult) {});
    // Gives the transfer time to get under way, so that the client is destroyed in the middle of
    // it and not before it began. These 0.2 s count towards the 3 s limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 3.0);
}

}  // namespace
}  // namespace bp
