/*
 * Actions on the result list. Cancel clears its rows and resets the buttons, city list and row
 * serial. CopyAddress and ExportNotice report to the user through a notice.
 */
#include "app/list_actions.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/notice_box.h"
#include "app/pasteable_text.h"
#include "app/qt_text.h"

namespace qindrel::app {
void Cancel(ResultList& list, harvest::HarvestWindow& controls, harvest::HarvestState& state) {
  list.DeleteRows(0, list.RowCount());
  controls.SetControlEnabled(harvest::Control::kGenerateButton, true);
  controls.SetControlEnabled(harvest::Control::kNextPageButton, false);
  controls.SetControlEnabled(harvest::Control::kCityList, true);
  state.row_serial = 0;
}

void CopyAddress(const ResultList& list, std::vector<int>& last_selection) {
  // Stored before the empty check, so an empty selection also replaces the previous one.
  last_selection = list.SelectedRows();
  if (last_selection.empty()) return;
  // Column 1 holds the address, and only the first selected row is copied.
  const text::AnsiText address = list.CellText(last_selection.front(), 1);
  QGuiApplication::clipboard()->setText(PasteableText(ToQString(address)));
  ShowNotice(QStringLiteral("已复制到粘贴板中。"));
}

void ExportNotice() { ShowNotice(QStringLiteral("暂时不支持导出功能，请双击生成的地址自动复制到粘贴板。")); }

}  // namespace qindrel::app
