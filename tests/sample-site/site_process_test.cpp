#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "harvest/fetch_page.h"

namespace {

using qindrel::harvest::FetchPage;
using qindrel::harvest::HttpClient;
using qindrel::text::AnsiText;

constexpr char kServing[] = "qindrel-sample-site: serving ";

// The next line `process` writes, "" when none comes.
std::string NextLine(QProcess& process) {
  while (!process.canReadLine()) {
    if (!process.waitForReadyRead(10000)) return {};
  }
  return process.readLine().trimmed().toStdString();
}

// The base address that the site's first line gives, "" when that line is not the site's.
std::string AddressIn(const std::string& line) {
  return line.starts_with(kServing) ? line.substr(sizeof kServing - 1) : std::string();
}

// Reads the site's first line from `process` and gives its base address, "" when none came.
std::string ServedAddress(QProcess& process) { return AddressIn(NextLine(process)); }

// True once the process is gone or a zombie (its parent need not reap it for us).
bool Ended(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string ignored, state;
  return !(stat >> ignored >> ignored >> state) || state == "Z";
}

TEST(SampleSiteProcess, ServesPagesAndEndsOnSigterm) {
  QProcess site;
  site.start(QINDREL_SAMPLE_SITE, {"127.0.0.1:0"});
  const std::string base = ServedAddress(site);
  ASSERT_FALSE(base.empty());

  HttpClient client;
  const std::string page = FetchPage(client, AnsiText(base + "search/category/2/10/g110r14p1"));
  EXPECT_NE(page.find("<title>北京"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"addr\">"), std::string::npos);

  site.terminate();
  ASSERT_TRUE(site.waitForFinished(10000));
  EXPECT_EQ(site.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(site.exitCode(), 0);
}

TEST(SampleSiteProcess, EndsWhenItsStarterIsKilled) {
  QProcess starter;  // a shell that starts the site in the background, as the run script does
  starter.start("sh", {"-c", "\"$0\" 127.0.0.1:0 & echo $!; wait", QINDREL_SAMPLE_SITE});
  // The shell's line (the site's pid) and the site's own line come in either order.
  std::string pid = NextLine(starter);
  std::string served = NextLine(starter);
  if (AddressIn(served).empty()) std::swap(pid, served);
  ASSERT_FALSE(AddressIn(served).empty()) << served;
  ASSERT_FALSE(Ended(pid));

  starter.kill();  // SIGKILL: the shell gets no chance to pass anything on
  starter.waitForFinished(10000);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Ended(pid) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(Ended(pid));
}

}  // namespace
