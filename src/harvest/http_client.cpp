#include "harvest/http_client.h"

#include <curl/curl.h>

#include <new>
#include <string_view>
#include <utility>

#include "harvest/address_scope.h"

namespace qindrel::harvest {
namespace {

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr char kWebProtocols[] = "http,https";
// A whole result page in a few reads instead of a dozen; libcurl's largest receive buffer.
constexpr long kReceiveBufferBytes = 512L << 10;

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using ParsedUrl = std::unique_ptr<CURLU, UrlDeleter>;

// curl on its own would guess "http" for "example.com/x" and send it; a URL without a scheme,
// or with one other than http or https, must fail before any traffic instead.
ParsedUrl ParseWebUrl(const text::AnsiText& url) {
  if (url.empty()) return nullptr;
  ParsedUrl parsed(curl_url());
  // The path goes out as given: no "." or ".." segments resolved. (libcurl still percent-encodes
  // bytes above 0x7F in the path when it writes the request; the URLs we build are ASCII.)
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK) {
    return nullptr;
  }
  char* scheme = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return nullptr;
  const bool web = curl_strequal(scheme, "http") || curl_strequal(scheme, "https");
  curl_free(scheme);
  return web ? std::move(parsed) : nullptr;
}

struct Body {
  std::string bytes;
  std::size_t cap;
  bool cut_at_cap;
  CURL* handle;
  bool over_cap = false;
  bool cut = false;
};

// Room for the whole body at its first bytes when the reply announced its length, so that the
// body is written once instead of being moved as it grows.
void ReserveAnnounced(Body& body) {
  curl_off_t announced = -1;
  if (curl_easy_getinfo(body.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK) return;
  if (announced > 0 && static_cast<std::size_t>(announced) <= body.cap) body.bytes.reserve(static_cast<std::size_t>(announced));
}

// Counting here rather than with CURLOPT_MAXFILESIZE, which lets a body of unannounced length
// run on without bound.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const size_t length = size * count;
  // No exception may leave this callback, which libcurl calls.
  try {
    if (length > body->cap - body->bytes.size()) {
      if (body->cut_at_cap) {
        body->bytes.append(data, body->cap - body->bytes.size());
        body->cut = true;
      } else {
        body->over_cap = true;
      }
      return 0;  // any count but `length` aborts
    }
    if (body->bytes.empty()) ReserveAnnounced(*body);
    body->bytes.append(data, length);
  } catch (const std::bad_alloc&) {
    body->over_cap = true;
    return 0;
  }
  return length;
}

struct HeaderBytes {
  std::size_t seen;
  std::size_t cap;
  bool over_cap = false;
};

// Called for every header line and, of a chunked body, every trailer line. Nothing is kept
// here; the count only ends the transfer before libcurl's own copies grow past the cap.
size_t CountHeader(char*, size_t size, size_t count, void* user) {
  auto* header = static_cast<HeaderBytes*>(user);
  const size_t length = size * count;
  if (length > header->cap - header->seen) {
    header->over_cap = true;
    return 0;
  }
  header->seen += length;
  return length;
}

// The hops of one fetch, redirections included. Once a hop has reached a host out on the
// internet, no later hop may connect to this machine or a network behind it: a page from
// anywhere could otherwise send the program's requests to services that trust the local
// network. A fetch that starts at a local host (the sample site) stays free to move within it.
// Judged on the address connected to, so no name can hide where a hop goes; through a proxy,
// that is the proxy, which then decides.
struct Hops {
  bool reached_public = false;
  bool refused = false;
};

int CheckHop(void* user, char* connected_ip, char*, int, int) {
  auto* hops = static_cast<Hops*>(user);
  const bool local = IsLocalAddress(connected_ip);
  if (local && hops->reached_public) {
    hops->refused = true;
    return CURL_PREREQFUNC_ABORT;
  }
  hops->reached_public = hops->reached_public || !local;
  return CURL_PREREQFUNC_OK;
}

// libcurl calls this about once a second even while nothing arrives; non-zero abandons the fetch.
int CheckCancel(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return *static_cast<const volatile std::sig_atomic_t*>(flag) != 0 ? 1 : 0;
}

// What the callbacks saw decides first: a limit broken, a hop refused; libcurl's code only
// says that some callback ended the transfer.
FetchFailure Classify(CURLcode result, bool over_cap, bool refused_hop) {
  if (over_cap) return FetchFailure::kTooLarge;
  if (refused_hop) return FetchFailure::kRefusedHop;
  switch (result) {
    case CURLE_OK: return FetchFailure::kNone;
    case CURLE_FILESIZE_EXCEEDED: return FetchFailure::kTooLarge;
    case CURLE_ABORTED_BY_CALLBACK: return FetchFailure::kCancelled;  // the cancel flag's
    case CURLE_COULDNT_CONNECT: return FetchFailure::kRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return FetchFailure::kUnresolved;
    case CURLE_OPERATION_TIMEDOUT: return FetchFailure::kTimedOut;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return FetchFailure::kCutShort;
    default: return FetchFailure::kOther;
  }
}

// A connection that the server cuts mid-body keeps what arrived; every other failure, the
// broken limits included, leaves nothing, so a failure can never pass for a whole page.
bool KeepsBody(CURLcode result) {
  return result == CURLE_OK || result == CURLE_PARTIAL_FILE || result == CURLE_RECV_ERROR;
}

}  // namespace

struct HttpClient::Session {
  CURL* handle = nullptr;

  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    curl_easy_cleanup(handle);
    curl_global_cleanup();
  }

  static std::unique_ptr<Session> Open(const FetchLimits& limits) {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    auto session = std::make_unique<Session>();
    session->handle = curl_easy_init();
    if (session->handle == nullptr || !session->Configure(limits)) return nullptr;
    return session;
  }

  bool Configure(const FetchLimits& limits) {
    CURL* h = handle;
    // Accept: */* is curl's own default; nothing else is added to the request, and the
    // proxy is left to curl, which takes the system's from the environment.
    const long version = limits.keep_alive ? CURL_HTTP_VERSION_1_1 : CURL_HTTP_VERSION_1_0;
    return curl_easy_setopt(h, CURLOPT_HTTP_VERSION, version) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_USERAGENT,
                            limits.user_agent.empty() ? kUserAgent : limits.user_agent.c_str()) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_COOKIEFILE, "") == CURLE_OK &&
           // The status line is not looked at, so a reply without one is a body like any other.
           curl_easy_setopt(h, CURLOPT_HTTP09_ALLOWED, 1L) == CURLE_OK &&
           (limits.trusted_certificates.empty() ||
            curl_easy_setopt(h, CURLOPT_CAINFO, limits.trusted_certificates.c_str()) == CURLE_OK) &&
           curl_easy_setopt(h, CURLOPT_FORBID_REUSE, limits.keep_alive ? 0L : 1L) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBufferBytes) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_MAXREDIRS, limits.max_redirects) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, kWebProtocols) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, limits.stall_bytes_per_second) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits.stall_seconds) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.total_timeout_ms) == CURLE_OK &&
           // A body announced larger than the cap is refused with its headers, before any of
           // it is read; one of unannounced length is counted as it comes (AppendBody).
           (limits.cut_body_at_cap ||
            curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes)) == CURLE_OK) &&
           curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &CheckHop) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendBody) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CountHeader) == CURLE_OK &&
           (limits.cancel == nullptr ||
            (curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CheckCancel) == CURLE_OK &&
             curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::sig_atomic_t*>(limits.cancel)) == CURLE_OK &&
             curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK));
  }

  FetchResult Get(CURLU* url, const FetchLimits& limits, const std::string& local_socket) {
    Body body{{}, limits.max_body_bytes, limits.cut_body_at_cap, handle};
    HeaderBytes header{0, limits.max_header_bytes};
    Hops hops;
    curl_easy_setopt(handle, CURLOPT_UNIX_SOCKET_PATH, local_socket.empty() ? nullptr : local_socket.c_str());
    curl_easy_setopt(handle, CURLOPT_CURLU, url);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, &hops);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &header);
    const CURLcode result = curl_easy_perform(handle);
    curl_easy_setopt(handle, CURLOPT_CURLU, nullptr);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, nullptr);
    FetchResult fetched;
    // A body cut at its cap is what was asked for; only the cut ended the transfer.
    fetched.failure = body.cut && !header.over_cap && !hops.refused
                          ? FetchFailure::kNone
                          : Classify(result, body.over_cap || header.over_cap, hops.refused);
    fetched.curl_code = result;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &fetched.http_status);
    curl_off_t retry_after = 0;
    if (curl_easy_getinfo(handle, CURLINFO_RETRY_AFTER, &retry_after) == CURLE_OK) {
      fetched.retry_after_seconds = static_cast<long>(retry_after);
    }
    if (KeepsBody(result) || fetched.failure == FetchFailure::kNone) fetched.body = std::move(body.bytes);
    return fetched;
  }
};

HttpClient::HttpClient(FetchLimits limits) : limits_(limits) {}

HttpClient::~HttpClient() = default;

HttpClient::Session* HttpClient::OpenSession() {
  // A failed set-up is not kept: the next fetch tries again.
  if (!session_) session_ = Session::Open(limits_);
  return session_.get();
}

std::string HttpClient::HttpGetBody(const text::AnsiText& url) { return Fetch(url).body; }

FetchResult HttpClient::Fetch(const text::AnsiText& url) {
  FetchResult result;
  result.failure = FetchFailure::kOther;
  if (limits_.cancel != nullptr && *limits_.cancel != 0) {
    result.failure = FetchFailure::kCancelled;
    return result;
  }
  const ParsedUrl target = ParseWebUrl(url);
  if (!target) return result;
  std::string local_socket;
  if (local_socket_) {
    local_socket = local_socket_();
    if (local_socket.empty()) {
      result.failure = FetchFailure::kRefused;
      return result;
    }
  }
  Session* open = OpenSession();
  if (open == nullptr) return result;
  return open->Get(target.get(), limits_, local_socket);
}

std::string_view HttpUserAgent() { return kUserAgent; }

}  // namespace qindrel::harvest
