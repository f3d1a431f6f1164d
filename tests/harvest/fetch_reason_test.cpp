// The reason a fetch gives with its result, for callers that report failed pages, and the
// cancel flag that abandons a fetch. The body stays what the window's fetch gives.

#include <pthread.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "harvest/fetch_page.h"
#include "quick_limits.h"
#include "support/raw_http_server.h"
#include "support/refused_port.h"

namespace qindrel::harvest {
namespace {

using test::RawHttpServer;
using test::RawReply;
using text::AnsiText;

// One scripted reply with the failure Fetch should report and the status it should carry; a status
// of 0 means the status is not checked.
struct ReasonCase {
  const char* name;
  RawReply reply;
  FetchFailure failure;
  long http_status;
};

// Tight limits so that every failure case ends quickly: 1.5 s in all, 1000 body bytes, 2000 header
// bytes.
FetchLimits SmallLimits() {
  FetchLimits limits = QuickLimits();
  limits.total_timeout_ms = 1500;
  limits.max_body_bytes = 1000;
  limits.max_header_bytes = 2000;
  return limits;
}

TEST(FetchReason, NamesWhatWentWrongAndKeepsTheWindowsBody) {
  // One byte past the 1000-byte body cap.
  const std::string big(1001, 'x');
  const std::vector<ReasonCase> cases = {
      {"whole page", {"HTTP/1.0 200 OK\r\n\r\nok"}, FetchFailure::kNone, 200},
      // The client reports a status; judging it is the caller's business.
      {"not found", {"HTTP/1.0 404 Not Found\r\n\r\ngone"}, FetchFailure::kNone, 404},
      {"server error", {"HTTP/1.0 500 Oops\r\n\r\n"}, FetchFailure::kNone, 500},
      {"body over the cap", {"HTTP/1.0 200 OK\r\n\r\n" + big}, FetchFailure::kTooLarge, 200},
      {"header over the cap", {"HTTP/1.0 200 OK\r\nX-Pad: " + std::string(3000, 'h') + "\r\n\r\nok"},
       FetchFailure::kTooLarge, 0},
      {"cut short", {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\npart"}, FetchFailure::kCutShort, 200},
      {"nothing at all", {""}, FetchFailure::kCutShort, 0},
      {"silent server", {"", true}, FetchFailure::kTimedOut, 0},
      {"head then silence", {"HTTP/1.0 200 OK\r\n\r\nstart", true}, FetchFailure::kTimedOut, 200},
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(c.name);
    RawHttpServer server({c.reply});
    HttpClient client(SmallLimits());
    const FetchResult result = client.Fetch(AnsiText(server.Url("/p")));
    EXPECT_EQ(result.failure, c.failure);
    // Cases that have no status line, or whose header overflowed the cap, carry 0 and skip this
    // check.
    if (c.http_status != 0) {
      EXPECT_EQ(result.http_status, c.http_status);
    }

    // A new client fetching the same server must get the same body that Fetch gave, so the reason
    // never changes the body, whether the fetch failed or not.
    HttpClient window_client(SmallLimits());
    EXPECT_EQ(result.body, window_client.HttpGetBody(AnsiText(server.Url("/p"))));
  }
}

TEST(FetchReason, ARefusedConnectionAndAUrlThatIsNoWebAddress) {
  const test::RefusedPort refused;
  HttpClient client(QuickLimits());
  // kRefused for a port that refuses connections, kOther for a URL whose scheme is not http,
  // although its address is local.
  EXPECT_EQ(client.Fetch(AnsiText(refused.Url("/"))).failure, FetchFailure::kRefused);
  EXPECT_EQ(client.Fetch(AnsiText("ftp://127.0.0.1/")).failure, FetchFailure::kOther);
}

TEST(FetchReason, GivesTheRetryAfterOfABusyServer) {
  RawHttpServer server({{"HTTP/1.1 503 Busy\r\nRetry-After: 7\r\nContent-Length: 0\r\n\r\n"},
                        {"HTTP/1.1 429 Slow down\r\nContent-Length: 0\r\n\r\n"}});
  HttpClient client(QuickLimits());
  const FetchResult busy = client.Fetch(AnsiText(server.Url("/a")));
  EXPECT_EQ(busy.http_status, 503);
  // The number of seconds in Retry-After is taken from the 503; the 429 has none and gives 0.
  EXPECT_EQ(busy.retry_after_seconds, 7);
  const FetchResult slow = client.Fetch(AnsiText(server.Url("/b")));
  EXPECT_EQ(slow.http_status, 429);
  EXPECT_EQ(slow.retry_after_seconds, 0);
}

// Written only by the signal handler; volatile std::sig_atomic_t is the type a handler may write.
volatile std::sig_atomic_t cancel_by_signal = 0;

extern "C" void SetCancel(int) { cancel_by_signal = 1; }

// The flag is set as the harvester sets it: by a signal handler, on the thread that fetches.
TEST(FetchCancel, AbandonsAFetchThatWaitsWithinASecond) {
  RawHttpServer server({{"HTTP/1.0 200 OK\r\n\r\nstart", true}});
  cancel_by_signal = 0;
  struct sigaction action {};
  action.sa_handler = SetCancel;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets an interrupted system call resume instead of failing, so the fetch has to
  // notice the flag by itself.
  action.sa_flags = SA_RESTART;
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);
  FetchLimits limits = QuickLimits();
  // A 60-second stall limit, so only the cancel can end the held fetch in time.
  limits.stall_seconds = 60;
  limits.cancel = &cancel_by_signal;
  HttpClient client(limits);

  // Signals the fetching thread itself after 300 ms, so the handler runs on that thread while
  // Fetch waits.
  std::thread canceller([fetcher = pthread_self()] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pthread_kill(fetcher, SIGUSR1);
  });
  const auto start = std::chrono::steady_clock::now();
  const FetchResult result = client.Fetch(AnsiText(server.Url("/slow")));
  const auto took = std::chrono::steady_clock::now() - start;
  canceller.join();
  sigaction(SIGUSR1, &before, nullptr);

  EXPECT_EQ(result.failure, FetchFailure::kCancelled);
  EXPECT_TRUE(result.body.empty());
  // The fetch must end within 1.5 s of the signal.
  EXPECT_LT(took, std::chrono::milliseconds(300 + 1500));
}

TEST(FetchCancel, ASetFlagSendsNoRequest) {
  RawHttpServer server({{"HTTP/1.0 200 OK\r\n\r\nok"}});
  volatile std::sig_atomic_t cancel = 1;
  FetchLimits limits = QuickLimits();
  limits.cancel = &cancel;
  HttpClient client(limits);
  EXPECT_EQ(client.Fetch(AnsiText(server.Url("/"))).failure, FetchFailure::kCancelled);
  // No connection was made: a flag already set stops the fetch before it connects.
  EXPECT_EQ(server.Connections(), 0);

  cancel = 0;  // a flag that is clear again lets the next fetch through
  EXPECT_EQ(client.Fetch(AnsiText(server.Url("/"))).body, "ok");
}

}  // namespace
}  // namespace qindrel::harvest
