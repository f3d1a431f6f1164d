/*
 * Checks FetchPage and HttpClient against servers on loopback. A RawHttpServer sends scripted raw
 * replies and records the raw request bytes and how many connections it took. A LoopbackSite
 * answers by path or by a function and records each request's target, version and client port.
 * Each test builds a client from QuickLimits, changing single fields such as keep_alive,
 * max_body_bytes or stall_seconds, then fetches and compares the body; the request tests also
 * compare the exact bytes sent. In these tests a failed fetch shows as an empty body from
 * FetchPage and HttpGetBody, while Fetch reports it as a FetchFailure value.
 */
#include "harvest/fetch_page.h"
#include "harvest/page_rows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "quick_limits.h"
#include "support/loopback_site.h"
#include "support/raw_http_server.h"
#include "support/refused_port.h"

namespace qindrel::harvest {
namespace {

using test::LoopbackSite;
using test::RawHttpServer;
using test::RawReply;
using test::Reply;
using text::AnsiText;

// The User-Agent header line the request tests expect byte for byte, with its CRLF; they splice it
// between the Host and Accept lines.
constexpr char kUserAgentLine[] = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n";


// Wraps a std::string as the AnsiText type that FetchPage and HttpClient take as a URL.
AnsiText Url(const std::string& url) { return AnsiText(url); }

// Gives the server's authority as the Host header carries it, by cutting the scheme off the
// server's root URL.
std::string Host(const RawHttpServer& server) {
  const std::string url = server.Url("");
  return url.substr(std::string("http://").size());
}

TEST(FetchRequest, SendsOnlyGetLineHostUserAgentAndAccept) {
  RawHttpServer server({{"HTTP/1.0 200 OK\r\n\r\nok"}});
  HttpClient client(QuickLimits());

  // The fragment #shops must not reach the server while the query must, so the request line ends
  // at ?q=1.
  EXPECT_EQ(FetchPage(client, Url(server.Url("/search/category/2/10/g110r14p1?q=1#shops"))), "ok");

  ASSERT_EQ(server.Requests().size(), 1u);
  // The whole request must match: the request line with HTTP/1.0, then Host, User-Agent and Accept
  // in that order, then the blank line, with no other header.
  EXPECT_EQ(server.Requests()[0], "GET /search/category/2/10/g110r14p1?q=1 HTTP/1.0\r\n"
                                  "Host: " + Host(server) + "\r\n" + kUserAgentLine +
                                  "Accept: */*\r\n\r\n");
}

TEST(FetchRequest, SendsThePathAndQueryExactlyAsGiven) {
  // Each pair is the target given in the URL and the target expected on the request line: dot
  // segments, percent escapes of either case, raw high bytes and doubled slashes pass unchanged,
  // and an empty path becomes /.
  const std::pair<std::string, std::string> cases[] = {
      {"/a/../b/./c", "/a/../b/./c"},
      {"/a/%2e%2E/b", "/a/%2e%2E/b"},
      {"/..", "/.."},
      {"/search/%B1%b1?q=\xC9\xCF&x=%41+b", "/search/%B1%b1?q=\xC9\xCF&x=%41+b"},
      {"//double//slash", "//double//slash"},
      {"", "/"},
  };
  for (const auto& [target, sent] : cases) {
    SCOPED_TRACE(target);
    RawHttpServer server({{"HTTP/1.0 200 OK\r\n\r\nok"}});
    HttpClient client(QuickLimits());
    EXPECT_EQ(FetchPage(client, Url(server.Url(target))), "ok");
    ASSERT_EQ(server.Requests().size(), 1u);
    // Only the request line is compared, taken as the text up to the first CRLF.
    EXPECT_EQ(server.Requests()[0].substr(0, server.Requests()[0].find("\r\n")), "GET " + sent + " HTTP/1.0");
  }
}

TEST(FetchRequest, OpensANewConnectionForEveryFetchThoughTheServerKeepsItOpen) {
  // The server leaves each connection open after its answer, as HTTP/1.1 keep-alive does, and
  // serves the next connection only once the client has closed this one.
  RawHttpServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: keep-alive\r\n\r\nfirst", true},
                        {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: keep-alive\r\n\r\nsecond", true}});
  HttpClient client(QuickLimits());
  EXPECT_EQ(FetchPage(client, Url(server.Url("/p1"))), "first");
  EXPECT_EQ(FetchPage(client, Url(server.Url("/p2"))), "second");
  // Because the server serves the second reply only after the first connection is closed, two
  // connections and both bodies show that each fetch closed its connection and opened a new one.
  EXPECT_EQ(server.Connections(), 2);
}

// The harvester asks page after page of one host: it keeps its connection, as browsers do, and
// still ends every fetch at its limits.
TEST(FetchRequest, KeepsTheConnectionBetweenFetchesWhenAsked) {
  // /moved redirects to /p, and /big is 2000 bytes, twice the 1000-byte cap set below.
  LoopbackSite site(std::map<std::string, Reply>{{"/p", {200, "page", {}}},
                                                 {"/moved", {302, "", {{"Location", "/p"}}}},
                                                 {"/big", {200, std::string(2000, 'x'), {}}}});
  FetchLimits limits = QuickLimits();
  // With keep_alive the requests go out as HTTP/1.1 and one connection carries several fetches.
  limits.keep_alive = true;
  limits.max_body_bytes = 1000;
  HttpClient client(limits);
  EXPECT_EQ(FetchPage(client, Url(site.Url("/p"))), "page");
  EXPECT_EQ(FetchPage(client, Url(site.Url("/moved"))), "page");
  // Fetch instead of FetchPage, so the reason kTooLarge can be checked; the fetch of /p after it
  // shows the client still works once a body was refused.
  EXPECT_EQ(client.Fetch(Url(site.Url("/big"))).failure, FetchFailure::kTooLarge);
  EXPECT_EQ(FetchPage(client, Url(site.Url("/p"))), "page");

  const std::vector<test::SeenRequest> requests = site.Requests();
  // Five requests: /p, /moved, /p reached through the redirect, /big, and /p again.
  ASSERT_EQ(requests.size(), 5u);
  for (const test::SeenRequest& request : requests) EXPECT_EQ(request.version, "HTTP/1.1");
  // An equal client port means the same TCP connection carried both requests.
  EXPECT_EQ(requests[1].client_port, requests[0].client_port) << "the second page on the first connection";
  EXPECT_EQ(requests[2].client_port, requests[0].client_port) << "and its redirection too";

  // Without it, as the window fetches, every page has a connection of its own.
  HttpClient window_client(QuickLimits());
  EXPECT_EQ(FetchPage(window_client, Url(site.Url("/p"))), "page");
  EXPECT_EQ(FetchPage(window_client, Url(site.Url("/p"))), "page");
  const std::vector<test::SeenRequest> window_requests = site.Requests();
  // Seven in all: the five above plus the two of the plain client, which go out as HTTP/1.0.
  ASSERT_EQ(window_requests.size(), 7u);
  EXPECT_EQ(window_requests[5].version, "HTTP/1.0");
  // A different client port shows that the second page had a new connection.
  EXPECT_NE(window_requests[6].client_port, window_requests[5].client_port);
}

TEST(FetchRequest, SendsCookieOfEarlierResponseWithNextRequest) {
  RawHttpServer server({{"HTTP/1.0 200 OK\r\nSet-Cookie: visit=7f3a; Path=/\r\n\r\nfirst"},
                        {"HTTP/1.0 200 OK\r\n\r\nsecond"}});
  HttpClient client(QuickLimits());

  EXPECT_EQ(FetchPage(client, Url(server.Url("/p1"))), "first");
  EXPECT_EQ(FetchPage(client, Url(server.Url("/p2"))), "second");

  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The first request carries no Cookie header, since no cookie has been received yet.
  EXPECT_EQ(requests[0].find("Cookie"), std::string::npos);
  // Only the name=value pair comes back, placed after Accept; the Path attribute is not sent.
  EXPECT_EQ(requests[1], "GET /p2 HTTP/1.0\r\nHost: " + Host(server) + "\r\n" + kUserAgentLine +
                             "Accept: */*\r\nCookie: visit=7f3a\r\n\r\n");
  EXPECT_EQ(server.Connections(), 2) << "each fetch opens its own connection";
}

// The body is the page as it came: its encoding is judged where the page is read.
TEST(FetchPage, GivesEveryBodyAsItCameWhateverItsStatus) {
  struct Case {
    const char* path;
    int status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"/ascii", 200, "<html><title>Plain page 42</title></html>\r\n"},
      {"/chinese", 200, "北京未找到"},
      {"/missing", 404, "<p>未找到</p>"},
      {"/broken", 500, "error 500"},
      {"/ff-middle", 200, "北京\xFF未找到"},
      {"/nul", 200, std::string("abc\0def", 7)},
      {"/empty", 200, ""},
  };
  std::map<std::string, Reply> pages;
  // Each page is served with its own status; FetchPage still gives the body of a 404 or a 500
  // unchanged.
  for (const Case& c : cases) pages[c.path] = Reply{c.status, c.body, {}};
  LoopbackSite site(pages);
  HttpClient client(QuickLimits());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The comparison is byte for byte: the NUL case is built with an explicit length of 7 so the
    // bytes after abc survive, and the 0xFF case shows that no byte is dropped or replaced.
    EXPECT_EQ(FetchPage(client, Url(site.Url(c.path))), c.body);
  }
}

TEST(FetchPage, AReplyWithoutStatusLineIsItsBody) {
  // The reply has no status line and no headers, so everything that arrives counts as the body.
  RawHttpServer server({{"<html>\xE5\x8C\x97</html>"}});
  HttpClient client(QuickLimits());
  EXPECT_EQ(FetchPage(client, Url(server.Url("/old"))), "<html>\xE5\x8C\x97</html>");
}

TEST(FetchPage, KeepsWhatArrivedBeforeTheServerCutTheConnection) {
  struct Case {
    const char* name;
    std::string sent;
    std::vector<std::string> addresses;  // read from what arrived
  };
  const std::vector<Case> cases = {
      {"cut between characters", "<span class=\"addr\">ab</span>\xE5\x8C\x97", {"ab"}},
      {"cut inside a character", "<span class=\"addr\">ab</span>\xE5\x8C", {}},
  };
  text::PatternMatcher matcher;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Content-Length announces 100 bytes but fewer are sent before the server closes.
    RawHttpServer server({{"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" + c.sent}});
    HttpClient client(QuickLimits());
    // HttpGetBody keeps the bytes that came, even a character cut in half at the end.
    EXPECT_EQ(client.HttpGetBody(Url(server.Url("/cut"))), c.sent);
    // Reading rows from the same cut page fetched again: with a whole last character the address
    // ab is found, while a half character at the end gives no addresses at all.
    EXPECT_EQ(ReadPageRows(matcher, FetchPage(client, Url(server.Url("/cut")))).addresses, c.addresses);
  }
}

TEST(FetchPage, FollowsRedirectsToWebUrlsOnly) {
  LoopbackSite site(std::map<std::string, Reply>{
      {"/moved", {302, "moved body", {{"Location", "/here"}}}},
      {"/here", {200, "arrived", {}}},
      {"/to-file", {302, "redirect body", {{"Location", "file:///etc/hostname"}}}},
  });
  HttpClient client(QuickLimits());

  // /moved is followed to /here, and the redirect's own body is dropped.
  EXPECT_EQ(FetchPage(client, Url(site.Url("/moved"))), "arrived");
  // A Location with the file scheme is not followed; the fetch gives empty text, not the
  // redirect's body.
  EXPECT_EQ(FetchPage(client, Url(site.Url("/to-file"))), "");

  std::vector<std::string> targets;
  for (const auto& request : site.Requests()) targets.push_back(request.target);
  // The site saw only three requests, so nothing else was asked after the file redirect.
  EXPECT_EQ(targets, (std::vector<std::string>{"/moved", "/here", "/to-file"}));
}

TEST(FetchPage, RefusedConnectionGivesEmptyText) {
  const test::RefusedPort port;
  HttpClient client(QuickLimits());
  // The refused connection comes back as empty text rather than an error.
  EXPECT_EQ(FetchPage(client, Url(port.Url("/search"))), "");
}

TEST(FetchPage, UrlWithoutWebSchemeGivesEmptyTextWithoutConnecting) {
  RawHttpServer server({{"HTTP/1.0 200 OK\r\n\r\nserved"}});
  const std::string authority = Host(server);
  // Each URL points at the live server, either with no scheme, as host:port, as a scheme-relative
  // URL, or with a scheme other than http, so a connection count of zero shows that none was
  // tried.
  const std::vector<std::string> urls = {
      "",
      authority + "/search",
      "localhost:" + authority.substr(authority.find(':') + 1) + "/search",
      "//" + authority + "/search",
      "ftp://" + authority + "/search",
      "gopher://" + authority + "/search",
      "file:///etc/hostname",
  };
  HttpClient client(QuickLimits());

  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    EXPECT_EQ(FetchPage(client, Url(url)), "");
  }
  // None of the seven URLs reached the server.
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_EQ(FetchPage(client, Url("HTTP://" + authority + "/search")), "served")
      << "the scheme is matched regardless of case";
}

TEST(FetchLimits, StalledTransferFailsWithoutPartialBody) {
  FetchLimits limits = QuickLimits();
  // One second without data counts as a stall.
  limits.stall_seconds = 1;
  struct Case {
    const char* name;
    std::string sent;
  };
  // One server never answers; the other sends the head and 4 of 100 announced bytes, then waits.
  // Neither case may give back the part that arrived.
  const std::vector<Case> cases = {
      {"silent after the request", ""},
      {"silent after part of the body", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\npart"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // hold_open keeps the socket open, so the client never sees the stream end and only the stall
    // limit can stop it.
    RawHttpServer server({{c.sent, /*hold_open=*/true}});
    HttpClient client(limits);
    EXPECT_EQ(client.HttpGetBody(Url(server.Url("/stall"))), "");
  }
}

TEST(FetchLimits, ATransferThatOutlastsTheDeadlineFailsThoughItNeverStalls) {
  FetchLimits limits = QuickLimits();
  // The stall limit is far above the gap between bytes, so only the 2000 ms total deadline can end
  // a slow transfer.
  limits.stall_seconds = 10;
  limits.total_timeout_ms = 2000;
  // Builds a reply whose Content-Length matches a body of body_size letters 'a'.
  const auto answer = [](size_t body_size) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body_size) + "\r\n\r\n" +
           std::string(body_size, 'a');
  };
  // A hundred bytes a second, head included: far above the stall floor. A short answer
  // arrives in half a second, whole...
  RawHttpServer quick({{answer(10), false, std::chrono::milliseconds(10)}});
  // The head for 10 bytes is 39 bytes, so 49 bytes at 10 ms each take about 0.49 s, within the 2 s
  // deadline.
  EXPECT_EQ(HttpClient(limits).HttpGetBody(Url(quick.Url("/trickle"))), std::string(10, 'a'));
  // ... a long one would take over three seconds and is cut at the deadline, leaving nothing.
  RawHttpServer slow({{answer(300), false, std::chrono::milliseconds(10)}});
  // 40 head bytes plus 300 body bytes at 10 ms each would need about 3.4 s, so the deadline cuts
  // the transfer and nothing is returned.
  EXPECT_EQ(HttpClient(limits).HttpGetBody(Url(slow.Url("/trickle"))), "");
}

TEST(FetchLimits, BodyBeyondTheCapFailsAnnouncedOrNot) {
  FetchLimits limits = QuickLimits();
  // Larger than one read, so that a cut transfer would have a part to leak.
  limits.max_body_bytes = 100000;
  const std::string at_cap(100000, 'a');
  const std::string over_cap(100001, 'a');

  LoopbackSite site(std::map<std::string, Reply>{{"/at-cap", {200, at_cap, {}}}, {"/over-cap", {200, over_cap, {}}}});
  HttpClient client(limits);
  // A body of exactly max_body_bytes is accepted, and one byte more fails with nothing returned.
  EXPECT_EQ(client.HttpGetBody(Url(site.Url("/at-cap"))), at_cap);
  EXPECT_EQ(client.HttpGetBody(Url(site.Url("/over-cap"))), "");

  // Without a Content-Length only counting the bytes as they arrive can stop the body.
  RawHttpServer unannounced({{"HTTP/1.0 200 OK\r\n\r\n" + at_cap}, {"HTTP/1.0 200 OK\r\n\r\n" + over_cap}});
  EXPECT_EQ(client.HttpGetBody(Url(unannounced.Url("/at-cap"))), at_cap);
  // The same 100000/100001 boundary holds when the client has to count bytes as they arrive.
  EXPECT_EQ(client.HttpGetBody(Url(unannounced.Url("/over-cap"))), "");
}

TEST(FetchLimits, HeaderAndTrailerBytesCountAgainstTheirCap) {
  FetchLimits limits = QuickLimits();
  limits.max_header_bytes = 64 * 1024;
  limits.total_timeout_ms = 5000;  // so that a cap that does not hold fails quickly
  const std::string line = "X-Pad: " + std::string(90, 'p') + "\r\n";  // 99 bytes
  // A chunked head with one 5-byte chunk, hello, and the closing 0 chunk; anything sent after it
  // belongs to the trailer section.
  const std::string chunked_head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n";
  std::string many_lines;
  for (int i = 0; i < 600; ++i) many_lines += line;  // about 58 KiB, within the cap

  struct Case {
    const char* name;
    RawReply reply;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"headers within the cap", {"HTTP/1.0 200 OK\r\n" + many_lines + "\r\nbody"}, "body"},
      {"trailers within the cap", {chunked_head + many_lines + "\r\n"}, "hello"},
      {"headers that never end", {"HTTP/1.0 200 OK\r\n", false, {}, line}, ""},
      {"trailers that never end", {chunked_head, false, {}, line}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawHttpServer server({c.reply});
    EXPECT_EQ(HttpClient(limits).HttpGetBody(Url(server.Url("/headers"))), c.body);
    // Ended near the cap: what the server got out is the cap plus what the loopback socket
    // buffers hold, not whatever it could send until a deadline.
    EXPECT_LT(server.BytesSent(), 32u << 20);
  }
}

// A reply that announces more than the cap is refused with its headers: not even the part that
// arrived before the server closed is taken as a page.
TEST(FetchLimits, ABodyAnnouncedLargerThanTheCapIsRefusedWithItsHeaders) {
  FetchLimits limits = QuickLimits();
  // A cap of 1 << 20 = 1048576 bytes.
  limits.max_body_bytes = 1 << 20;
  // Announced exactly at the cap, 1048576, and one byte past it, 1048577.
  for (const std::size_t announced : {limits.max_body_bytes, limits.max_body_bytes + 1}) {
    SCOPED_TRACE(announced);
    RawHttpServer server({{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(announced) + "\r\n\r\nfirst bytes"}});
    // At the cap the 11 bytes that arrived are kept as a cut page; one past it gives nothing,
    // though the same 11 bytes came.
    EXPECT_EQ(HttpClient(limits).HttpGetBody(Url(server.Url("/big"))),
              announced <= limits.max_body_bytes ? "first bytes" : "");
  }
}

TEST(FetchLimits, RedirectChainLongerThanTheLimitFails) {
  FetchLimits limits = QuickLimits();
  limits.max_redirects = 3;
  // /hop/N redirects to /hop/N-1; /hop/0 is the page.
  LoopbackSite site([](const test::SeenRequest& request) {
    // Reads N from a target of the form /hop/N.
    const int hops_left = std::stoi(request.target.substr(std::string("/hop/").size()));
    if (hops_left == 0) return Reply{200, "landed", {}};
    return Reply{301, "", {{"Location", "/hop/" + std::to_string(hops_left - 1)}}};
  });
  HttpClient client(limits);

  // /hop/3 takes three redirects, which max_redirects of 3 allows.
  EXPECT_EQ(FetchPage(client, Url(site.Url("/hop/3"))), "landed");
  // /hop/4 needs four, one more than the limit, so the fetch gives empty text.
  EXPECT_EQ(FetchPage(client, Url(site.Url("/hop/4"))), "");
}

}  // namespace
}  // namespace qindrel::harvest
