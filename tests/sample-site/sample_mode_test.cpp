// Sample mode as the programs run it: the sample site started at the first fetch on a socket of
// the user's own, shared, ended with the process that started it, never a server on the port.

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "harvest/city_table.h"
#include "harvest/fetch_page.h"
#include "harvest/http_client.h"
#include "harvest/sample_site.h"
#include "harvest/search_url.h"
#include "support/refused_port.h"
#include "support/scoped_variable.h"

namespace qindrel::harvest {
namespace {

namespace fs = std::filesystem;
using text::AnsiText;

constexpr char kSampleHost[] = "127.0.0.1:8563";

// A runtime directory of the test's own, so that its sites are apart from any other run's.
class SampleModeTest : public testing::Test {
 protected:
  SampleModeTest() {
    std::string pattern = (fs::temp_directory_path() / "sample-mode-XXXXXX").native();
    runtime_ = ::mkdtemp(pattern.data());
    runtime_variable_.emplace("XDG_RUNTIME_DIR", runtime_.native());
  }
  ~SampleModeTest() override {
    // A site that is still ending may remove its socket meanwhile.
    std::error_code ignored;
    fs::remove_all(runtime_, ignored);
  }

  fs::path Socket() const { return runtime_ / "qindrel" / "sample-site.sock"; }

  static PageFetch FetchSearch(HttpClient& client, const std::string& host, int page = 1) {
    return FetchPageWithReason(client, BuildSearchUrl(host, CityTable()[1], AnsiText("g110"), AnsiText("14"),
                                                      AnsiText(std::to_string(page))));
  }

  fs::path runtime_;
  std::optional<test::ScopedVariable> runtime_variable_;
};

bool Answers(const fs::path& socket) {
  HttpClient client;
  client.SetLocalSocket([&] { return socket.native(); });
  return client.Fetch(AnsiText("http://127.0.0.1:8563/")).failure == FetchFailure::kNone;
}

// Waits up to five seconds for `condition`.
template <typename Condition>
bool Eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A server that another user could have put on the sample port first: it listens, and it would
// answer whatever connects. Empty where the port is taken already.
std::optional<int> Squatter() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(8563);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return fd;
}

TEST_F(SampleModeTest, TheFirstFetchStartsTheSiteOnAPrivateSocketNotThePort) {
  const std::optional<int> squatter = Squatter();
  HttpClient client;
  SampleSite site;
  UseSampleSiteFor(kSampleHost, client, site);
  EXPECT_FALSE(fs::exists(Socket())) << "nothing is started before the first fetch";

  for (int page = 1; page <= 2; ++page) {
    const PageFetch fetched = FetchSearch(client, kSampleHost, page);
    EXPECT_EQ(fetched.failure, FetchFailure::kNone);
    EXPECT_NE(fetched.text.find("<span"), std::string::npos) << fetched.text;
  }
  struct stat directory {};
  ASSERT_EQ(::stat(Socket().parent_path().c_str(), &directory), 0);
  EXPECT_EQ(directory.st_mode & 0777, 0700u);
  EXPECT_EQ(directory.st_uid, ::geteuid());
  EXPECT_TRUE(fs::is_socket(Socket()));
  if (squatter) {
    EXPECT_LT(::accept(*squatter, nullptr, nullptr), 0) << "the server on the port was asked";
    ::close(*squatter);
  }
}

TEST_F(SampleModeTest, AnotherHostStartsNothing) {
  const test::RefusedPort refused;
  const std::string host = refused.Url("").substr(std::string("http://").size());
  HttpClient client;
  SampleSite site;
  UseSampleSiteFor(host, client, site);
  EXPECT_EQ(FetchSearch(client, host).failure, FetchFailure::kRefused);
  EXPECT_FALSE(fs::exists(Socket().parent_path()));
}

TEST_F(SampleModeTest, OneSiteIsSharedAndEndsWithItsStarter) {
  SampleSite second;
  {
    SampleSite first;
    const std::string socket = first.Socket();
    ASSERT_EQ(socket, Socket().native());
    EXPECT_EQ(second.Socket(), socket);
    EXPECT_TRUE(Answers(Socket()));
  }
  // The site that `second` used was the one `first` started.
  EXPECT_FALSE(Answers(Socket()));
  EXPECT_FALSE(fs::exists(Socket()));
  EXPECT_EQ(second.Socket(), Socket().native());
  EXPECT_TRUE(Answers(Socket()));
}

// The sample sites that this process started and that still run.
int SitesStartedHere() {
  int sites = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::ifstream command(entry.path() / "cmdline");
    std::string line;
    std::string arguments;
    if (!std::getline(stat, line) || !std::getline(command, arguments)) continue;
    // pid (comm) state ppid ...: the parent is the second field after the name's last ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent;
    if (parent == ::getpid() && arguments.starts_with("qindrel-sample-site")) ++sites;
  }
  return sites;
}

// Programs that reach their first fetch at the same moment start one site between them.
TEST_F(SampleModeTest, StartersAtTheSameMomentStartOneSite) {
  constexpr int kStarters = 4;
  std::vector<SampleSite> sites(kStarters);
  std::vector<std::string> sockets(kStarters);
  std::vector<std::thread> starters;
  for (int i = 0; i < kStarters; ++i) starters.emplace_back([&, i] { sockets[i] = sites[i].Socket(); });
  for (std::thread& starter : starters) starter.join();
  for (const std::string& socket : sockets) EXPECT_EQ(socket, Socket().native());
  EXPECT_EQ(SitesStartedHere(), 1);
  EXPECT_TRUE(Answers(Socket()));
}

// However the starter ends (here without running any destructor), the site goes with it.
TEST_F(SampleModeTest, TheSiteEndsWhenItsStarterDies) {
  const pid_t starter = ::fork();
  ASSERT_GE(starter, 0);
  if (starter == 0) {
    auto* site = new SampleSite;
    ::_exit(site->Socket().empty() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(starter, &status, 0), starter);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(Eventually([&] { return !Answers(Socket()); }));
}

// A program started with its standard input and output closed (as some launchers do) keeps the
// site it starts: the pipes that the site gets as its own input and output are not lost.
TEST_F(SampleModeTest, AStarterWithoutStandardInputAndOutputKeepsItsSite) {
  const pid_t starter = ::fork();
  ASSERT_GE(starter, 0);
  if (starter == 0) {
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    SampleSite site;
    if (site.Socket().empty()) ::_exit(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::_exit(Answers(Socket()) ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(starter, &status, 0), starter);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no site came up; 2: the site ended at once";
}

// The request to the sample site is the one that the URL makes, Host header included; only the
// connection goes to the socket, and never through a proxy.
TEST_F(SampleModeTest, TheRequestKeepsItsUrlAndHostAndTakesNoProxy) {
  const test::ScopedVariable proxy("http_proxy", "http://127.0.0.1:9");
  const test::ScopedVariable no_proxy("no_proxy", "");
  const fs::path socket_path = runtime_ / "recording.sock";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.native().size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  std::string request;
  std::thread server([&] {
    const int connection = ::accept(listener, nullptr, nullptr);
    char bytes[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::read(connection, bytes, sizeof bytes);
      if (got <= 0) break;
      request.append(bytes, static_cast<size_t>(got));
    }
    constexpr std::string_view kReply = "HTTP/1.0 200 OK\r\n\r\n<title>t</title>";
    (void)!::write(connection, kReply.data(), kReply.size());
    ::close(connection);
  });

  HttpClient client;
  client.SetLocalSocket([&] { return socket_path.native(); });
  const FetchResult fetched = client.Fetch(AnsiText("http://127.0.0.1:8563/search/category/1/10/g110r14p2"));
  server.join();
  ::close(listener);
  EXPECT_EQ(fetched.failure, FetchFailure::kNone);
  EXPECT_EQ(fetched.body, "<title>t</title>");
  EXPECT_TRUE(request.starts_with("GET /search/category/1/10/g110r14p2 HTTP/1.0\r\n")) << request;
  EXPECT_NE(request.find("\r\nHost: 127.0.0.1:8563\r\n"), std::string::npos) << request;
}

TEST_F(SampleModeTest, NoSiteWhereItsDirectoryIsNotPrivate) {
  fs::create_directory(Socket().parent_path());
  fs::permissions(Socket().parent_path(), fs::perms(0755));
  HttpClient client;
  SampleSite site;
  UseSampleSiteFor(kSampleHost, client, site);
  EXPECT_EQ(FetchSearch(client, kSampleHost).failure, FetchFailure::kRefused);
  EXPECT_FALSE(fs::exists(Socket()));
}

// Without a runtime directory of the user's own (root in a CI job, a cron job), the site's
// socket lies in a folder of the user's own under /tmp.
TEST_F(SampleModeTest, WithoutAPrivateRuntimeDirectoryTheSocketIsUnderTmp) {
  fs::permissions(runtime_, fs::perms(0755));
  for (const std::optional<std::string>& runtime : {std::optional<std::string>(), std::optional(runtime_.native()),
                                                     std::optional<std::string>("relative/dir")}) {
    SCOPED_TRACE(runtime.value_or("(unset)"));
    const test::ScopedVariable variable("XDG_RUNTIME_DIR", runtime);
    SampleSite site;
    const fs::path expected = "/tmp/qindrel-" + std::to_string(::geteuid());
    EXPECT_EQ(site.Socket(), (expected / "sample-site.sock").native());
    struct stat directory {};
    ASSERT_EQ(::lstat(expected.c_str(), &directory), 0);
    EXPECT_EQ(directory.st_mode & 0777, 0700u);
  }
  EXPECT_FALSE(fs::exists(Socket().parent_path()));
}

}  // namespace
}  // namespace qindrel::harvest
