// A host out on the internet cannot send a fetch to this machine. The test gives itself a network
// namespace whose loopback device also holds a public address (a documentation one), so that a
// public host and a local one both run here and nothing leaves the machine.
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "harvest/http_client.h"
#include "quick_limits.h"
#include "support/loopback_site.h"

namespace qindrel::harvest {
namespace {

constexpr char kPublicAddress[] = "198.51.100.7";

class RedirectScope : public testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "a network namespace of its own needs root";
    // ctest runs every test in a process of its own, so only this one moves.
    ASSERT_EQ(::unshare(CLONE_NEWNET), 0);
    ASSERT_EQ(std::system((std::string("ip link set lo up && ip addr add ") + kPublicAddress + "/32 dev lo").c_str()), 0);
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
  }

  // A site at `address` that sends every request to `location`.
  static test::Reply RedirectTo(const std::string& location) { return test::Reply{302, "", {{"Location", location}}}; }
};

TEST_F(RedirectScope, APublicHostCannotSendTheFetchToThisMachine) {
  test::LoopbackSite local([](const test::SeenRequest&) { return test::Reply{200, "secret", {}}; });
  test::LoopbackSite public_host([&](const test::SeenRequest&) { return RedirectTo(local.Url("/admin")); },
                                 kPublicAddress);

  EXPECT_EQ(HttpClient(QuickLimits()).HttpGetBody(text::AnsiText(public_host.Url("/page"))), "");
  EXPECT_TRUE(local.Requests().empty());
  EXPECT_EQ(public_host.Requests().size(), 1u);

  // The reason names the refused hop, also for a client that could be cancelled.
  volatile std::sig_atomic_t cancel = 0;
  FetchLimits limits = QuickLimits();
  limits.cancel = &cancel;
  EXPECT_EQ(HttpClient(limits).Fetch(text::AnsiText(public_host.Url("/page"))).failure, FetchFailure::kRefusedHop);
  EXPECT_TRUE(local.Requests().empty());

  // A connection to the local host that an earlier fetch left open is judged like a new one.
  limits.keep_alive = true;
  HttpClient keeping(limits);
  EXPECT_EQ(keeping.HttpGetBody(text::AnsiText(local.Url("/open"))), "secret");
  EXPECT_EQ(keeping.Fetch(text::AnsiText(public_host.Url("/page"))).failure, FetchFailure::kRefusedHop);
  EXPECT_EQ(local.Requests().size(), 1u);
}

// The sample site on loopback may redirect within this machine, and any host may redirect to
// one out on the internet.
TEST_F(RedirectScope, RedirectionsThatStayLocalOrGoOutAreFollowed) {
  test::LoopbackSite public_target([](const test::SeenRequest&) { return test::Reply{200, "out there", {}}; },
                                   kPublicAddress);
  test::LoopbackSite local_target([](const test::SeenRequest&) { return test::Reply{200, "in here", {}}; });
  test::LoopbackSite to_public([&](const test::SeenRequest&) { return RedirectTo(public_target.Url("/")); });
  test::LoopbackSite to_local([&](const test::SeenRequest&) { return RedirectTo(local_target.Url("/")); });

  HttpClient client(QuickLimits());
  EXPECT_EQ(client.HttpGetBody(text::AnsiText(to_local.Url("/"))), "in here");
  EXPECT_EQ(client.HttpGetBody(text::AnsiText(to_public.Url("/"))), "out there");
}

}  // namespace
}  // namespace qindrel::harvest
