/*
 * Converts skins to bytes and back. WriteSkin builds a body from the name line, one line per
 * palette entry, a blank line and the style sheet, then prefixes a magic line that carries the
 * body's checksum. ReadSkin undoes this in order: it bounds the size, checks the first line
 * against the magic and a fresh checksum, parses each header line up to the first blank line, and
 * decodes the rest as strict UTF-8.
 */
#include "skin/engine/skin_format.h"

#include <QList>
#include <QMetaEnum>
#include <QStringDecoder>
#include <array>
#include <utility>

namespace qindrel::skin {
namespace {

constexpr QByteArrayView kMagic = ".SHE 1 ";

constexpr std::array<std::pair<QByteArrayView, QPalette::ColorGroup>, 4> kGroups = {{
    {"Active", QPalette::Active},
    {"Inactive", QPalette::Inactive},
    {"Disabled", QPalette::Disabled},
    {"All", QPalette::All},
}};

// Qt's default CRC-16 in lower-case hex, padded to four digits, so a checksum of 0x1a is written
// as 001a; the reader compares these exact bytes.
QByteArray ChecksumHex(QByteArrayView bytes) {
  return QByteArray::number(qChecksum(bytes), 16).rightJustified(4, '0');
}

QByteArrayView GroupName(QPalette::ColorGroup group) {
  for (const auto& [name, value] : kGroups) {
    if (value == group) return name;
  }
  return {};
}

std::optional<QPalette::ColorGroup> GroupNamed(QByteArrayView name) {
  for (const auto& [key, value] : kGroups) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// The role is looked up by its exact enum key. NoRole and the NColorRoles count are refused
// because neither names a palette colour.
std::optional<QPalette::ColorRole> RoleNamed(QByteArrayView name) {
  bool ok = false;
  const int value = QMetaEnum::fromType<QPalette::ColorRole>().keyToValue(
      name.toByteArray().constData(), &ok);
  if (!ok || value == QPalette::NoRole || value < 0 || value >= QPalette::NColorRoles) {
    return std::nullopt;
  }
  return static_cast<QPalette::ColorRole>(value);
}

// Strict UTF-8 without NUL; anything else means the bytes are not ours.
std::optional<QString> DecodeText(QByteArrayView bytes) {
  // Stateless, so a multi-byte sequence cut off at the end counts as an error instead of being
  // held for a later call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError() || text.contains(QChar(u'\0'))) return std::nullopt;
  return text;
}

bool HasControlCharacter(QByteArrayView line) {
  for (char c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// `named` carries over between header lines, so a second name line fails the whole file. Any other
// line must split on single spaces into exactly four fields, e.g. palette Active Window #1f2430. A
// doubled space adds an empty field and fails.
bool ReadHeaderLine(QByteArrayView line, Skin& skin, bool& named) {
  if (HasControlCharacter(line)) return false;
  if (line.startsWith("name ")) {
    std::optional<QString> name = DecodeText(line.sliced(5));
    if (named || !name || name->isEmpty()) return false;
    skin.name = *name;
    named = true;
    return true;
  }
  const QList<QByteArray> fields = line.toByteArray().split(' ');
  if (fields.size() != 4 || fields[0] != "palette") return false;
  const std::optional<QPalette::ColorGroup> group = GroupNamed(fields[1]);
  const std::optional<QPalette::ColorRole> role = RoleNamed(fields[2]);
  const std::optional<QColor> color = HexColor(fields[3]);
  if (!group || !role || !color) return false;
  skin.palette.push_back({*group, *role, *color});
  return true;
}

}  // namespace

std::optional<QColor> HexColor(QByteArrayView text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  for (char c : text.sliced(1)) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return std::nullopt;
  }
  return QColor::fromString(text);
}

QByteArray WriteSkin(const Skin& skin) {
  const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
  QByteArray body = "name " + skin.name.toUtf8() + '\n';
  for (const PaletteEntry& entry : skin.palette) {
    body += "palette " + GroupName(entry.group).toByteArray() + ' ' + roles.valueToKey(entry.role) +
            ' ' + entry.color.name().toLatin1() + '\n';
  }
  body += '\n';
  body += skin.style_sheet.toUtf8();
  return kMagic.toByteArray() + ChecksumHex(body) + '\n' + body;
}

std::optional<Skin> ReadSkin(QByteArrayView file) {
  if (file.size() > kMaxSkinFileSize) return std::nullopt;
  const qsizetype firstLineEnd = file.indexOf('\n');
  if (firstLineEnd < 0) return std::nullopt;
  const QByteArrayView body = file.sliced(firstLineEnd + 1);
  // The first line must equal the magic followed by the CRC of every byte after it, so a changed
  // or missing byte most likely fails here.
  if (file.first(firstLineEnd) != kMagic.toByteArray() + ChecksumHex(body)) return std::nullopt;

  // The first empty line ends the header; a body without one is refused.
  const qsizetype headerEnd = body.indexOf("\n\n");
  if (headerEnd < 0) return std::nullopt;
  Skin skin;
  bool named = false;
  for (const QByteArray& line : body.first(headerEnd).toByteArray().split('\n')) {
    if (!ReadHeaderLine(line, skin, named)) return std::nullopt;
  }
  std::optional<QString> styleSheet = DecodeText(body.sliced(headerEnd + 2));
  // A file with no name line is refused even when everything else reads.
  if (!named || !styleSheet) return std::nullopt;
  skin.style_sheet = *styleSheet;
  return skin;
}

}  // namespace qindrel::skin
