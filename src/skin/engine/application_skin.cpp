#include "skin/engine/application_skin.h"

#include <QStyle>
#include <QStyleFactory>

namespace qindrel::skin {

void DressApplication(QApplication& app, const Skin& skin) {
  // The style keeps its name: a copy on the heap, not text of this library, which the program
  // may unload while the application lives on.
  if (QStyle* fusion = QStyleFactory::create(QString::fromLatin1("Fusion"))) {
    QApplication::setStyle(fusion);
  }
  QPalette palette = QApplication::style()->standardPalette();
  for (const PaletteEntry& entry : skin.palette) {
    palette.setColor(entry.group, entry.role, entry.color);
  }
  QApplication::setPalette(palette);
  app.setStyleSheet(skin.style_sheet);
}

}  // namespace qindrel::skin
