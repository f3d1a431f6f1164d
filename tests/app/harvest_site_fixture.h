#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "main_window_fixture.h"
#include "support/message_box_closer.h"
#include "support/loopback_site.h"
#include "support/system_proxy.h"

namespace qindrel::app {

// The real window fetching from a loopback site that stands where the system proxy points.
class HarvestSiteTest : public MainWindowTest {
 protected:
  using PageFor = std::function<test::Reply(const std::string& url)>;

  void SetUp() override {
    site_ = std::make_unique<test::LoopbackSite>([this](const test::SeenRequest& request) {
      return page_for_(request.target);
    });
    proxy_ = std::make_unique<test::SystemProxy>(site_->HostPort());
    MainWindowTest::SetUp();
  }

  void TearDown() override {
    window_.reset();
    proxy_.reset();
  }

  // Every URL the window asked for, in order.
  std::vector<std::string> RequestedUrls() const {
    std::vector<std::string> urls;
    for (const test::SeenRequest& request : site_->Requests()) urls.push_back(request.target);
    return urls;
  }

  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }

  // The site answers every request with `page`.
  void Serve(std::string page) {
    page_for_ = [page = std::move(page)](const std::string&) { return test::Reply{200, page, {}}; };
  }

  // A click and a double-click at `point` of the rows area, as a user selects and copies.
  void DoubleClickAt(QPoint point) {
    ResultList& list = window_->Results();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, point);
  }

  void DoubleClickRow(int row) {
    ResultList& list = window_->Results();
    DoubleClickAt(list.visualRect(list.model()->index(row, 1)).center());
  }

  std::string Cell(int row, int column) { return window_->Results().CellText(row, column).ToUtf8(); }
  QString Status() const { return window_->findChild<QStatusBar*>()->findChild<QLabel*>()->text(); }

  PageFor page_for_ = [](const std::string&) { return test::Reply{404, {}, {}}; };
  test::MessageBoxCloser notices_;

 private:
  std::unique_ptr<test::LoopbackSite> site_;
  std::unique_ptr<test::SystemProxy> proxy_;
};

// A result page as the site writes it: a title, then one address span per line.
inline std::string ResultPage(const std::string& title, const std::vector<std::string>& addresses) {
  std::string page = "<html><head><title>" + title + "</title></head><body>\n";
  for (const std::string& address : addresses) page += "<li><span class=\"addr\">" + address + "</span></li>\n";
  return page + "</body></html>";
}

inline std::vector<std::string> Addresses(int count, const std::string& road) {
  std::vector<std::string> addresses;
  for (int i = 1; i <= count; ++i) addresses.push_back(road + std::to_string(i) + "号");
  return addresses;
}

// The page number at the end of a search URL ("...p12" gives 12), -1 when there is none.
inline int PageNumberOf(const std::string& url) {
  const size_t p = url.rfind('p');
  return p == std::string::npos ? -1 : std::atoi(url.c_str() + p + 1);
}

}  // namespace qindrel::app
