#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

#include "skin/engine/skin_format.h"

namespace qindrel::skin {

// One row of the skin table: the two colours every other colour of a skin comes from.
struct ColorScheme {
  int number = 0;
  QString name;
  QColor face;    // window and dialog background
  QColor accent;  // selection, focus and the current tab
};

// The rows of `table`: one "number name #face #accent" per line, blank lines and lines
// starting with '#' skipped, numbers running 1, 2, 3, ... Nothing, and the reason in `error`,
// when a line is malformed.
std::optional<std::vector<ColorScheme>> ParseSchemeTable(const QString& table, QString& error);

// The skin of `scheme`: a full palette, and `styleTemplate` with each {{name}} replaced by that
// colour of the scheme ("#rrggbb"), or by the name of the engine's arrow image for {{arrow}}.
// Nothing, and the reason in `error`, when the template names something that does not exist.
std::optional<Skin> MakeSkin(const ColorScheme& scheme, const QString& styleTemplate,
                             QString& error);

}  // namespace qindrel::skin
