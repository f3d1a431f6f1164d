// Why a page failed is written to the qindrel.fetch category, which is off unless asked for.
#include <QLoggingCategory>
#include <QStringList>

#include "harvest_site_fixture.h"

namespace qindrel::app {
namespace {

// Points at the fixture's lines_ only between SetUp and TearDown; while it is null Collect keeps
// nothing.
QStringList* seen = nullptr;

// Keeps only messages of the qindrel.fetch category, and passes nothing on to the handler
// installed before it, so other output is dropped for the whole test.
void Collect(QtMsgType, const QMessageLogContext& context, const QString& message) {
  if (seen != nullptr && QLatin1StringView(context.category) == QLatin1StringView("qindrel.fetch")) seen->append(message);
}

class FetchLogTest : public HarvestSiteTest {
 protected:
  void SetUp() override {
    HarvestSiteTest::SetUp();
    seen = &lines_;
    // The handler returned here is put back in TearDown, before seen is cleared.
    previous_ = qInstallMessageHandler(&Collect);
  }
  void TearDown() override {
    qInstallMessageHandler(previous_);
    seen = nullptr;
    // Empty rules undo whatever filter a test set, so the next test starts with the category at
    // its defaults.
    QLoggingCategory::setFilterRules({});
    HarvestSiteTest::TearDown();
  }

  // 生成 against a site that answers with `status`, then 取消 for the next round.
  void HarvestWithStatus(int status) {
    page_for_ = [status](const std::string&) { return test::Reply{status, ResultPage("美食", Addresses(2, "路")), {}}; };
    Click("按钮_生成");
    // 取消 returns the window to idle so that 生成 is enabled again for the next round.
    Click("按钮_取消");
  }

  QStringList lines_;
  QtMessageHandler previous_ = nullptr;
};

TEST_F(FetchLogTest, AFailedPageIsLoggedOnlyWhenAskedFor) {
  HarvestWithStatus(503);
  EXPECT_TRUE(lines_.isEmpty()) << lines_.join(u'\n').toStdString();

  // Only the info level of the category is switched on, the level the failure line has to reach.
  QLoggingCategory::setFilterRules(QStringLiteral("qindrel.fetch.info=true"));
  HarvestWithStatus(200);
  EXPECT_TRUE(lines_.isEmpty()) << lines_.join(u'\n').toStdString();
  HarvestWithStatus(503);
  // Exactly one line: the 200 round logged nothing, and the 503 round is a single failed page.
  ASSERT_EQ(lines_.size(), 1);
  EXPECT_TRUE(lines_[0].startsWith(QStringLiteral("http://"))) << lines_[0].toStdString();
  EXPECT_TRUE(lines_[0].endsWith(QStringLiteral(": HTTP 状态 503 (HTTP 503, libcurl 0)"))) << lines_[0].toStdString();
}

TEST_F(FetchLogTest, AFailureOfTheFetchItselfIsNamed) {
  QLoggingCategory::setFilterRules(QStringLiteral("qindrel.fetch.info=true"));
  page_for_ = [](const std::string&) { return test::Reply{200, "\xff not UTF-8", {}}; };
  Click("按钮_生成");
  ASSERT_EQ(lines_.size(), 1);
  EXPECT_TRUE(lines_[0].endsWith(QStringLiteral(": 不是 UTF-8 (HTTP 200, libcurl 0)"))) << lines_[0].toStdString();
}

}  // namespace
}  // namespace qindrel::app
