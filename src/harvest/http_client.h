#pragma once

#include <csignal>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "text/ansi_text.h"

namespace qindrel::harvest {

// Every wait and every body of a fetch is bounded here, so a stalled or hostile server can hold
// the window only for a while and cannot exhaust memory. Tests pass shorter values.
struct FetchLimits {
  long connect_timeout_ms = 15000;
  long stall_seconds = 30;  // a transfer slower than stall_bytes_per_second for this long fails
  long stall_bytes_per_second = 1;
  // The whole fetch, redirections included: a server that trickles bytes just fast enough
  // never stalls, and the window waits for the fetch.
  long total_timeout_ms = 120000;
  long max_redirects = 10;
  std::size_t max_body_bytes = 64u << 20;
  // Header and trailer lines of every response of one fetch, redirections included: libcurl
  // keeps each such line, and caps the header but not the trailer, so a reply whose trailer
  // never ends would otherwise grow without bound. Below libcurl's own header cap (300 KB), so
  // that an overlong head always ends here, as a failure that keeps nothing.
  std::size_t max_header_bytes = 256u << 10;
  // A file of the certificates that HTTPS servers are checked against; empty: the system's.
  std::string trusted_certificates;
  // The User-Agent sent; empty: the window's, HttpUserAgent().
  std::string user_agent;
  // A body longer than max_body_bytes is cut there and the fetch succeeds with its first part,
  // for a file that is read only so far; otherwise such a body fails the fetch.
  bool cut_body_at_cap = false;
  // When set, a fetch is abandoned within a second of this becoming non-zero: a signal handler
  // can end a slow fetch. The window sets none.
  const volatile std::sig_atomic_t* cancel = nullptr;
  // HTTP/1.1 with the connection kept open for the next fetch from the same host, as the
  // harvester asks page after page. Off: HTTP/1.0 and one connection per fetch, the window's.
  bool keep_alive = false;
};

// Why a fetch gave no usable page. The client itself never reports kHttpStatus or the encoding:
// its body is whatever came; FetchPageWithReason judges the status, ReadPageRows the encoding.
enum class FetchFailure {
  kNone,
  kRefused,      // no connection: refused, or no route to the host
  kUnresolved,   // the host name did not resolve
  kTimedOut,     // connect, stall or overall time-out
  kHttpStatus,   // a status of 400 or more
  kTooLarge,     // body, or header and trailer lines, over their cap
  kNotUtf8,      // a body that is not well-formed UTF-8
  kNotGb18030,   // well-formed UTF-8 holding a character without a GB18030 form
  kCutShort,     // the server ended the connection before the whole body
  kRefusedHop,   // a redirection from a public host to a local or private address
  kCancelled,    // FetchLimits::cancel was set
  kOther,        // any other failure, the URL and libcurl's code tell more
};

// A fetch with what came of it.
struct FetchResult {
  std::string body;  // exactly what HttpGetBody gives for the same fetch
  FetchFailure failure = FetchFailure::kNone;
  long http_status = 0;          // of the last response; 0 when there was none
  long retry_after_seconds = 0;  // a Retry-After of the last response, 0 when none
  int curl_code = 0;             // libcurl's CURLcode
};

// The process's one HTTP client: a libcurl easy handle made by the first fetch and reused by
// every later one, so the cookies the site sets go out with the following requests.
class HttpClient {
 public:
  explicit HttpClient(FetchLimits limits = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // GET of an absolute http or https URL, blocking. Gives the body whatever the status; the
  // part received when the server cuts the connection; empty on every other failure, on a
  // broken limit and, without any traffic, on a URL that is not absolute http or https.
  std::string HttpGetBody(const text::AnsiText& url);
  // The same fetch, telling why it failed.
  FetchResult Fetch(const text::AnsiText& url);

  // From now on each fetch first asks `socket_path` for a Unix socket and connects there, not to
  // the URL's host (nor to a proxy); the URL and its Host header stay as they are. An empty
  // path fails the fetch as a refused connection.
  void SetLocalSocket(std::function<std::string()> socket_path) { local_socket_ = std::move(socket_path); }

 private:
  struct Session;
  Session* OpenSession();

  FetchLimits limits_;
  std::function<std::string()> local_socket_;
  std::unique_ptr<Session> session_;
};

// The User-Agent every request sends unless FetchLimits::user_agent names another.
std::string_view HttpUserAgent();

}  // namespace qindrel::harvest
