#include <QApplication>
#include <gtest/gtest.h>

// Every test program gets a QApplication, so widget tests and plain tests share one runner.
// Without a platform chosen by the caller the tests run offscreen and need no display.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The tests talk to servers on loopback only; a proxy of the machine would take that traffic
  // elsewhere. Tests that want a proxy set their own.
  for (const char* proxy : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    qunsetenv(proxy);
  }
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
