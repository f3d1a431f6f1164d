// HTTPS fetches against a TLS server on loopback whose certificate this test makes; only the
// client of a test is told to trust it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "harvest/fetch_page.h"
#include "support/loopback_site.h"

extern char** environ;

namespace qindrel::harvest {
namespace {

using text::AnsiText;

// A self-signed certificate for 127.0.0.1 and its key, made with the openssl tool in a
// directory of its own that goes with it.
class TestCertificate {
 public:
  TestCertificate() {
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
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int status = 0;
    const bool made = posix_spawnp(&child, "openssl", &quiet, nullptr, const_cast<char**>(argv), environ) == 0 &&
                      waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    if (!made) throw std::runtime_error("openssl could not make the test certificate");
  }
  ~TestCertificate() { std::filesystem::remove_all(directory_); }
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  std::string KeyFile() const { return (directory_ / "key.pem").string(); }
  std::string CertificateFile() const { return (directory_ / "certificate.pem").string(); }

 private:
  std::filesystem::path directory_;
};

// A TLS server on 127.0.0.1 that answers every GET with one UTF-8 page, until it is destroyed.
class TlsSite {
 public:
  TlsSite(const TestCertificate& certificate, std::string page)
      : server_(certificate.CertificateFile().c_str(), certificate.KeyFile().c_str()), page_(std::move(page)) {
    if (!server_.is_valid()) throw std::runtime_error("the TLS server does not take the certificate");
    server_.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(page_, "text/html; charset=utf-8");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      finished_ = true;
    });
  }
  ~TlsSite() {
    while (!server_.is_running() && !finished_) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  TlsSite(const TlsSite&) = delete;
  TlsSite& operator=(const TlsSite&) = delete;

  std::string Url(const std::string& target) const { return "https://127.0.0.1:" + std::to_string(port_) + target; }

 private:
  httplib::SSLServer server_;
  std::string page_;
  int port_ = 0;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

class FetchOverTls : public testing::Test {
 protected:
  static FetchLimits Limits(std::string trusted) {
    FetchLimits limits;
    limits.connect_timeout_ms = 2000;
    limits.stall_seconds = 2;
    limits.trusted_certificates = std::move(trusted);
    return limits;
  }

  TestCertificate certificate_;
  TlsSite site_{certificate_, "<title>北京</title>"};
  const std::string page_ = "<title>\xB1\xB1\xBE\xA9</title>";  // GB18030
};

TEST_F(FetchOverTls, FetchesFromAServerTheClientTrusts) {
  HttpClient client(Limits(certificate_.CertificateFile()));
  EXPECT_EQ(FetchPage(client, AnsiText(site_.Url("/search"))).bytes(), page_);
}

TEST_F(FetchOverTls, FollowsARedirectionFromHttpToHttps) {
  test::LoopbackSite plain(std::map<std::string, test::Reply>{{"/moved", {302, "", {{"Location", site_.Url("/search")}}}}});
  HttpClient client(Limits(certificate_.CertificateFile()));
  EXPECT_EQ(FetchPage(client, AnsiText(plain.Url("/moved"))).bytes(), page_);
}

TEST_F(FetchOverTls, ACertificateNobodyTrustsGivesTheEmptyText) {
  HttpClient client(Limits(""));
  EXPECT_EQ(FetchPage(client, AnsiText(site_.Url("/search"))).bytes(), "");
}

}  // namespace
}  // namespace qindrel::harvest
