#include "app/program_font.h"

#include <QApplication>

namespace qindrel::app {
namespace {

// Five lines of usage notes fill their 71 px box at this size.
constexpr int kGuiFontPixels = 11;

}  // namespace

QFont ChineseFont() {
  QFont font;
  font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Droid Sans Fallback")});
  font.setPixelSize(kGuiFontPixels);
  font.setWeight(QFont::Normal);
  return font;
}

void UseProgramFont() { QApplication::setFont(ChineseFont()); }

}  // namespace qindrel::app
