// The window's build of the HTTP client: libcurl is loaded by the first fetch instead of at the
// start, and every option and every piece of information reaches it as libcurl reads them.
#include <link.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "harvest/fetch_page.h"
#include "quick_limits.h"
#include "support/loopback_site.h"

namespace qindrel::harvest {
namespace {

bool LibcurlLoaded() {
  bool loaded = false;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        if (std::string_view(info->dlpi_name).find("libcurl") != std::string_view::npos) *static_cast<bool*>(found) = true;
        return 0;
      },
      &loaded);
  return loaded;
}

TEST(CurlOnDemand, LoadsLibcurlAtTheFirstFetchAndPassesEverythingOn) {
  ASSERT_FALSE(LibcurlLoaded()) << "nothing has asked for HTTP yet";
  test::LoopbackSite site(std::map<std::string, test::Reply>{{"/p", {200, "page", {}}},
                                                             {"/moved", {302, "", {{"Location", "/p"}}}},
                                                             {"/big", {200, std::string(2000, 'x'), {}}}});
  FetchLimits limits = QuickLimits();
  limits.max_body_bytes = 1000;  // a curl_off_t option
  HttpClient client(limits);
  // No web address: refused by the URL parser before any traffic.
  EXPECT_EQ(client.Fetch(text::AnsiText("ftp://127.0.0.1/")).failure, FetchFailure::kOther);
  EXPECT_TRUE(LibcurlLoaded());

  // Long options (redirections followed), pointers (the URL, the callbacks and their data).
  EXPECT_EQ(FetchPage(client, text::AnsiText(site.Url("/moved"))), "page");
  // The information read back: the status.
  EXPECT_EQ(client.Fetch(text::AnsiText(site.Url("/absent"))).http_status, 404);
  EXPECT_EQ(client.Fetch(text::AnsiText(site.Url("/big"))).failure, FetchFailure::kTooLarge);
  ASSERT_EQ(site.Requests().size(), 4u);
  EXPECT_EQ(site.Requests()[0].Header("User-Agent"), HttpUserAgent());
}

}  // namespace
}  // namespace qindrel::harvest
