#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QPalette>
#include <QString>
#include <optional>
#include <vector>

namespace qindrel::skin {

// A skin file, in the order its bytes come:
//
//   .SHE 1 <crc>\n                      magic, format version, and the CRC-16 (ISO 3309, four
//                                       lower-case hex digits) of every byte after this line
//   name <text>\n                       once
//   palette <group> <role> #rrggbb\n    any number; group is Active, Inactive, Disabled or All,
//                                       role the name of a QPalette::ColorRole
//   \n                                  end of the header
//   <Qt style sheet, UTF-8, up to the end of the file>
//
// The checksum makes a damaged or cut file unreadable as a whole, so a skin is applied
// completely or not at all.

struct PaletteEntry {
  QPalette::ColorGroup group;  // QPalette::All sets the colour in every group
  QPalette::ColorRole role;
  QColor color;

  bool operator==(const PaletteEntry&) const = default;
};

struct Skin {
  QString name;
  std::vector<PaletteEntry> palette;
  QString style_sheet;
};

// Files larger than this are not skins; the bound keeps every size within an int.
inline constexpr qsizetype kMaxSkinFileSize = 4 * 1024 * 1024;

// A colour written as #rrggbb, exactly so: '#' and six hex digits, the form WriteSkin writes;
// nothing for any other text.
std::optional<QColor> HexColor(QByteArrayView text);

// The file of `skin`. The name must be one line of printable text; ReadSkin(WriteSkin(s))
// gives `s` back for every skin that keeps to that.
QByteArray WriteSkin(const Skin& skin);

// The skin in `file`, or nothing when the bytes are not a whole, undamaged skin file.
std::optional<Skin> ReadSkin(QByteArrayView file);

}  // namespace qindrel::skin
