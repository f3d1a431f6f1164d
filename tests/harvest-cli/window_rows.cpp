// What the window lists for given pages, for the command-line harvester's tests to compare with:
// the window's own HarvestRun (下一页) fetches each page and fills a list that records column 1.
//
//   window_rows CITY_INDEX REGION CATEGORY PAGE [REGION CATEGORY PAGE]...
//
// Prints, for each page, one line: a JSON array of the rows' column 1, in UTF-8. The window
// fetches from its compiled-in host: the test points http_proxy at its site.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "harvest/harvest_run.h"

namespace {

using qindrel::harvest::Control;
using qindrel::text::AnsiText;

class RecordingWindow : public qindrel::harvest::HarvestWindow {
 public:
  explicit RecordingWindow(int city) : city_(city) {}

  void SetControlEnabled(Control, bool) override {}
  int CitySelection() const override { return city_; }
  void SetStatusText(const AnsiText&) override {}
  int AppendRow() override {
    column1_.emplace_back();
    return static_cast<int>(column1_.size()) - 1;
  }
  void SetCellText(int row, int column, const AnsiText& text) override {
    if (column == 1 && row >= 0 && row < static_cast<int>(column1_.size())) column1_[static_cast<size_t>(row)] = text.ToUtf8();
  }
  int RowCount() const override { return static_cast<int>(column1_.size()); }
  void WaitForFetch(const std::function<void()>& fetch) override { fetch(); }

  std::vector<std::string> TakeRows() { return std::exchange(column1_, {}); }

 private:
  int city_;
  std::vector<std::string> column1_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) {
    std::fprintf(stderr, "usage: %s CITY_INDEX REGION CATEGORY PAGE [REGION CATEGORY PAGE]...\n", argv[0]);
    return 2;
  }
  RecordingWindow window(std::atoi(argv[1]));
  qindrel::harvest::HarvestState state;
  qindrel::text::PatternMatcher matcher;
  qindrel::harvest::NumberDraw draw;
  qindrel::harvest::HttpClient http;
  qindrel::harvest::HarvestRun run(window, state, matcher, draw, http);
  for (int i = 2; i + 2 < argc; i += 3) {
    state.region_code = AnsiText(argv[i]);
    state.category_code = AnsiText(argv[i + 1]);
    state.page_number = AnsiText(std::to_string(std::atoi(argv[i + 2]) - 1));  // 下一页 adds one
    run.NextPage();
    std::printf("%s\n", nlohmann::json(window.TakeRows()).dump().c_str());
  }
  return 0;
}
