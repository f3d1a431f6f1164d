// HTTPS fetches against a TLS server on loopback whose certificate this test makes; only the
// client of a test is told to trust it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "harvest/fetch_page.h"
#include "quick_limits.h"
#include "support/loopback_site.h"

// The process environment, handed to posix_spawnp so that openssl runs with the same PATH and
// settings as the test.
extern char** environ;

namespace qindrel::harvest {
namespace {

using text::AnsiText;

// A self-signed certificate for 127.0.0.1 and its key, made with the openssl tool in a
// directory of its own that goes with it.
class TestCertificate {
 public:
  TestCertificate() {
    // mkdtemp replaces the XXXXXX in place, so afterwards the pattern holds the new directory's
    // path.
    std::string pattern = (std::filesystem::temp_directory_path() / "qindrel-tls-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory for the certificate");
    directory_ = pattern;
    const std::string key = KeyFile();
    const std::string certificate = CertificateFile();
    const char* argv[] = {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                          "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                          "-keyout", key.c_str(), "-out", certificate.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // openssl's output goes to /dev/null so it does not clutter the test log.
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int status = 0;
    // Success needs the spawn, the wait for that same child, and a normal exit with status 0;
    // anything else throws, so the fixture fails to construct.
    const bool made = posix_spawnp(&child, "openssl", &quiet, nullptr, const_cast<char**>(argv), environ) == 0 &&
                      waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    if (!made) throw std::runtime_error("openssl could not make the test certificate");
  }
  // Removes the directory along with both files.
  ~TestCertificate() { std::filesystem::remove_all(directory_); }
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  std::string KeyFile() const { return (directory_ / "key.pem").string(); }
  std::string CertificateFile() const { return (directory_ / "certificate.pem").string(); }

 private:
  std::filesystem::path directory_;
};

class FetchOverTls : public testing::Test {
 protected:
  // trusted names the certificate file that the client is told to accept.
  static FetchLimits Limits(std::string trusted) {
    FetchLimits limits = QuickLimits();
    limits.trusted_certificates = std::move(trusted);
    return limits;
  }

  // Declared before site_ because members are built in declaration order, so the certificate files
  // exist when site_ loads them.
  TestCertificate certificate_;
  test::LoopbackSite site_{[](const test::SeenRequest&) { return test::Reply{200, "<title>北京</title>", {}}; },
                           {certificate_.CertificateFile(), certificate_.KeyFile()}};
  const std::string page_ = "<title>北京</title>";
};

TEST_F(FetchOverTls, FetchesFromAServerTheClientTrusts) {
  HttpClient client(Limits(certificate_.CertificateFile()));
  EXPECT_EQ(FetchPage(client, AnsiText(site_.Url("/search"))), page_);
}

TEST_F(FetchOverTls, FollowsARedirectionFromHttpToHttps) {
  // A plain http site whose redirect points to the https URL of site_, so the client has to change
  // scheme on that hop.
  test::LoopbackSite plain(std::map<std::string, test::Reply>{{"/moved", {302, "", {{"Location", site_.Url("/search")}}}}});
  HttpClient client(Limits(certificate_.CertificateFile()));
  EXPECT_EQ(FetchPage(client, AnsiText(plain.Url("/moved"))), page_);
}

TEST_F(FetchOverTls, ACertificateNobodyTrustsGivesTheEmptyText) {
  // The test certificate is not among those trusted, so the server cannot be verified and
  // FetchPage gives empty text.
  HttpClient client(Limits(""));
  EXPECT_EQ(FetchPage(client, AnsiText(site_.Url("/search"))), "");
}

}  // namespace
}  // namespace qindrel::harvest
