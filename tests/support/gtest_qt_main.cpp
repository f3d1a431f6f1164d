#include <QApplication>
#include <gtest/gtest.h>

// Every test program gets a QApplication, so widget tests and plain tests share one runner.
// Without a platform chosen by the caller the tests run offscreen and need no display.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
