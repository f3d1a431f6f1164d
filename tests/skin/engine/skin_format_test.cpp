// The skin file format: what the writer produces reads back, and every kind of damage or
// foreign content is refused as a whole.

#include <QPalette>
#include <gtest/gtest.h>

#include "skin/engine/skin_format.h"

namespace qindrel::skin {
namespace {

// A file with a correct checksum around `body`, so that the other checks are reached.
QByteArray Sealed(const QByteArray& body) {
  return ".SHE 1 " + QByteArray::number(qChecksum(body), 16).rightJustified(4, '0') + '\n' + body;
}

// Uses the groups All, Active, Inactive and Disabled, a name with non-ASCII characters and a
// space, and a sheet with line breaks and a comment. The round trip therefore checks that each of
// these survives.
Skin SampleSkin() {
  return Skin{QStringLiteral("云岚 light"),
              {{QPalette::All, QPalette::Window, QColor(0xf2, 0xf4, 0xf7)},
               {QPalette::Active, QPalette::Highlight, QColor(0x3a, 0x78, 0xc2)},
               {QPalette::Inactive, QPalette::Highlight, QColor(0x80, 0x80, 0x80)},
               {QPalette::Disabled, QPalette::ButtonText, QColor(0x93, 0x96, 0x9d)}},
              QStringLiteral("QPushButton { color: #1f2430; }\n/* 按钮 */\n")};
}

// Name, palette order and sheet must all come back equal to what was written.
TEST(SkinFormat, WrittenSkinReadsBackUnchanged) {
  const Skin skin = SampleSkin();
  const QByteArray file = WriteSkin(skin);
  EXPECT_TRUE(file.startsWith(".SHE"));

  const std::optional<Skin> read = ReadSkin(file);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->name, skin.name);
  EXPECT_EQ(read->palette, skin.palette);
  EXPECT_EQ(read->style_sheet, skin.style_sheet);
}

// An empty palette and an empty sheet are allowed; only a non-empty name is required, as the
// refused cases show.
TEST(SkinFormat, SkinWithoutPaletteOrStyleSheetIsValid) {
  const std::optional<Skin> read = ReadSkin(WriteSkin(Skin{QStringLiteral("bare"), {}, {}}));
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->palette.empty());
  EXPECT_TRUE(read->style_sheet.isEmpty());
}

struct BrokenFile {
  const char* what;
  QByteArray bytes;
};

void PrintTo(const BrokenFile& file, std::ostream* out) { *out << file.what; }

class RefusedFile : public testing::TestWithParam<BrokenFile> {};

// Every listed file must read as nothing, not as a partial skin.
TEST_P(RefusedFile, ReadsAsNothing) { EXPECT_FALSE(ReadSkin(GetParam().bytes).has_value()); }

// XOR with 0x20 changes exactly one bit of the written sample, for example turning 'a' into 'A'.
QByteArray Damaged(qsizetype at) {
  QByteArray file = WriteSkin(SampleSkin());
  file[at] = static_cast<char>(file[at] ^ 0x20);
  return file;
}

// A minimal header. Cases append an empty line to end it, since "header not ended" shows that
// without one the file is refused.
const QByteArray kHeader = "name x\npalette All Window #102030\n";

// Most cases are built with Sealed, so their checksum is right and the refusal must come from the
// check the label names. "other version" drops the seven bytes ".SHE 1 " and puts ".SHE 2 " in
// their place. The NUL case gives length 18 explicitly, so the embedded zero and the 'x' after it
// are kept.
INSTANTIATE_TEST_SUITE_P(
    DamagedOrForeign, RefusedFile,
    testing::Values(
        BrokenFile{"empty", {}},
        BrokenFile{"magic only", ".SHE"},
        BrokenFile{"no line break", ".SHE 1 0000"},
        BrokenFile{"other magic", "MZ\x90\x00\x03"},
        BrokenFile{"other version", ".SHE 2 " + Sealed(kHeader + "\n").sliced(7)},
        BrokenFile{"wrong checksum", ".SHE 1 0000\n" + kHeader + "\n"},
        BrokenFile{"byte flipped in the header", Damaged(20)},
        BrokenFile{"byte flipped in the style sheet", Damaged(WriteSkin(SampleSkin()).size() - 3)},
        BrokenFile{"cut by one byte", WriteSkin(SampleSkin()).chopped(1)},
        BrokenFile{"byte appended", WriteSkin(SampleSkin()) + ' '},
        BrokenFile{"header not ended", Sealed(kHeader)},
        BrokenFile{"no name", Sealed("palette All Window #102030\n\n")},
        BrokenFile{"empty name", Sealed("name \n\n")},
        BrokenFile{"two names", Sealed("name a\nname b\n\n")},
        BrokenFile{"unknown key", Sealed("name a\nfont Sans\n\n")},
        BrokenFile{"palette line short", Sealed("name a\npalette Window #102030\n\n")},
        BrokenFile{"palette line long", Sealed("name a\npalette All Window #102030 x\n\n")},
        BrokenFile{"double space", Sealed("name a\npalette  All Window #102030\n\n")},
        BrokenFile{"unknown role", Sealed("name a\npalette All Windoww #102030\n\n")},
        BrokenFile{"role NoRole", Sealed("name a\npalette All NoRole #102030\n\n")},
        BrokenFile{"role count", Sealed("name a\npalette All NColorRoles #102030\n\n")},
        BrokenFile{"group Current", Sealed("name a\npalette Current Window #102030\n\n")},
        BrokenFile{"group count", Sealed("name a\npalette NColorGroups Window #102030\n\n")},
        BrokenFile{"colour by name", Sealed("name a\npalette All Window red\n\n")},
        BrokenFile{"colour too short", Sealed("name a\npalette All Window #10203\n\n")},
        BrokenFile{"colour with alpha", Sealed("name a\npalette All Window #10203040\n\n")},
        BrokenFile{"colour not hex", Sealed("name a\npalette All Window #10203g\n\n")},
        BrokenFile{"carriage return in header", Sealed("name a\r\n\n")},
        BrokenFile{"tab in header", Sealed("name\ta\n\n")},
        BrokenFile{"invalid UTF-8 in the name", Sealed("name \xc3\x28\n\n")},
        BrokenFile{"invalid UTF-8 in the style sheet", Sealed("name a\n\nQLabel{}\xff")},
        BrokenFile{"character cut at the end", Sealed("name a\n\nQLabel{} \xe6\x8c")},
        BrokenFile{"NUL in the style sheet", Sealed(QByteArray("name a\n\nQLabel{}\0x", 18))},
        BrokenFile{"larger than any skin",
                   Sealed(kHeader + '\n' + QByteArray(kMaxSkinFileSize, ' '))}));

}  // namespace
}  // namespace qindrel::skin
