#pragma once

#include <QApplication>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

#include "app/main_window.h"
#include "app/program_font.h"

namespace qindrel::app {

// A shown main window after its creation handler, as the user first sees it.
class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    UseProgramFont();
    window_ = std::make_unique<MainWindow>(values_);
    ASSERT_TRUE(window_->OnMainWindowCreated());
    window_->show();
    QApplication::setActiveWindow(window_.get());
    QApplication::processEvents();
  }

  template <typename Widget = QWidget>
  Widget* Find(const char* name) const {
    auto* widget = window_->findChild<Widget*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  ProcessValues values_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace qindrel::app
