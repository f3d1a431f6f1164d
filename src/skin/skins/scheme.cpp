/*
 * Turns a two-colour scheme, face and accent, into a complete Skin. ParseSchemeTable reads the
 * scheme rows. MakeSkin derives the named colours through SchemeColors, turns them into
 * placeholder values with TemplateValues, substitutes them into a style template, and pairs the
 * result with the palette from SchemePalette. Mix blends colours linearly in RGB, and every
 * light-or-dark choice rests on WCAG luminance and contrast.
 */
#include "skin/skins/scheme.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <map>

namespace qindrel::skin {

using namespace Qt::StringLiterals;

namespace {

const QColor kWhite(0xff, 0xff, 0xff);
const QColor kBlack(0x00, 0x00, 0x00);
// Text colours for light and dark faces; kDarkText is also the dark choice for on_accent.
const QColor kDarkText(0x1f, 0x24, 0x30);
const QColor kLightText(0xe6, 0xe9, 0xee);

// Per-channel linear blend: share 0 gives `from` and 1 gives `to`. For example, black toward white
// at 0.25 gives about #404040. The result is always opaque.
QColor Mix(const QColor& from, const QColor& to, float share) {
  return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
                          from.greenF() + (to.greenF() - from.greenF()) * share,
                          from.blueF() + (to.blueF() - from.blueF()) * share);
}

// Relative luminance and contrast ratio as the WCAG define them.
double Luminance(const QColor& color) {
  const auto linear = [](double v) {
    // sRGB to linear light; e.g. a channel of 0.5 becomes (0.555 / 1.055)^2.4 ≈ 0.214.
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
         0.0722 * linear(color.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // Ranges from 1 (equal luminance) to 21 (black on white: 1.05 / 0.05).
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

using ColorMap = std::map<QString, QColor>;

// Every named colour of a skin, from its face and accent. A dark face gets light text and
// lifts its shades towards white less than a light face does.
ColorMap SchemeColors(const ColorScheme& scheme) {
  const QColor& face = scheme.face;
  const QColor& accent = scheme.accent;
  // Mid grey #808080 has a luminance of about 0.216, so it counts as light.
  const bool dark = Luminance(face) < 0.2;
  const QColor text = dark ? kLightText : kDarkText;
  // A dark skin's fields sit a quarter of the way from the face to black; a light skin's fields
  // are white.
  const QColor base = dark ? Mix(face, kBlack, 0.25f) : kWhite;

  ColorMap c;
  c[u"face"_s] = face;
  c[u"panel"_s] = dark ? Mix(face, kWhite, 0.04f) : Mix(face, kWhite, 0.5f);
  c[u"text"_s] = text;
  c[u"muted"_s] = Mix(face, text, 0.45f);
  c[u"soft_text"_s] = Mix(text, face, 0.3f);
  c[u"border"_s] = Mix(face, text, 0.28f);
  c[u"soft_border"_s] = Mix(face, text, 0.16f);
  c[u"base"_s] = base;
  c[u"grid"_s] = Mix(base, text, 0.13f);
  c[u"button_top"_s] = dark ? Mix(face, kWhite, 0.12f) : Mix(face, kWhite, 0.8f);
  c[u"button_bottom"_s] = dark ? Mix(face, kWhite, 0.05f) : Mix(face, kBlack, 0.03f);
  // Hover and tab colours derive from entries set above, so these lines must come after the
  // entries they read.
  c[u"hover_top"_s] = Mix(c[u"button_top"_s], accent, 0.08f);
  c[u"hover_bottom"_s] = Mix(c[u"button_bottom"_s], accent, 0.14f);
  c[u"pressed"_s] = Mix(face, accent, dark ? 0.3f : 0.2f);
  c[u"header_top"_s] = dark ? Mix(face, kWhite, 0.08f) : Mix(face, kWhite, 0.7f);
  c[u"header_bottom"_s] = dark ? face : Mix(face, text, 0.04f);
  c[u"tab"_s] = Mix(face, text, dark ? 0.1f : 0.05f);
  c[u"tab_hover"_s] = Mix(c[u"tab"_s], accent, 0.12f);
  c[u"status"_s] = Mix(face, text, dark ? 0.06f : 0.035f);
  c[u"accent"_s] = accent;
  c[u"accent_soft"_s] = Mix(base, accent, 0.16f);
  // Whichever of white or the dark text contrasts more with the accent; a tie goes to white.
  c[u"on_accent"_s] = Contrast(kWhite, accent) >= Contrast(kDarkText, accent) ? kWhite : kDarkText;
  c[u"title"_s] = dark ? Mix(accent, kWhite, 0.25f) : Mix(accent, text, 0.35f);
  c[u"scroll_handle"_s] = Mix(face, text, 0.22f);
  c[u"scroll_handle_hover"_s] = Mix(face, accent, 0.5f);
  return c;
}

// What the template's placeholders stand for: every colour by its "#rrggbb" name, and the
// engine's arrow image that stands out from the skin's fields.
std::map<QString, QString> TemplateValues(const ColorMap& colors) {
  std::map<QString, QString> values;
  // QColor::name() gives lower-case #rrggbb.
  for (const auto& [name, color] : colors) values[name] = color.name();
  // Judged on `base`: a light skin's white base gets arrow_dark, while a dark skin's base is
  // darker than its face (already under 0.2), so it gets arrow_light.
  values[u"arrow"_s] = Luminance(colors.at(u"base"_s)) < 0.2 ? u"arrow_light"_s : u"arrow_dark"_s;
  return values;
}

// Entries for QPalette::All cover every group; the last four give disabled widgets muted text and
// the face as their field background.
std::vector<PaletteEntry> SchemePalette(const ColorMap& c) {
  const QColor& face = c.at(u"face"_s);
  const QColor& text = c.at(u"text"_s);
  const QColor& muted = c.at(u"muted"_s);
  const QColor& accent = c.at(u"accent"_s);
  return {
      {QPalette::All, QPalette::Window, face},
      {QPalette::All, QPalette::WindowText, text},
      {QPalette::All, QPalette::Base, c.at(u"base"_s)},
      {QPalette::All, QPalette::AlternateBase, Mix(c.at(u"base"_s), face, 0.5f)},
      {QPalette::All, QPalette::ToolTipBase, c.at(u"panel"_s)},
      {QPalette::All, QPalette::ToolTipText, text},
      {QPalette::All, QPalette::PlaceholderText, muted},
      {QPalette::All, QPalette::Text, text},
      {QPalette::All, QPalette::Button, face},
      {QPalette::All, QPalette::ButtonText, text},
      {QPalette::All, QPalette::BrightText, kWhite},
      {QPalette::All, QPalette::Light, Mix(face, kWhite, 0.7f)},
      {QPalette::All, QPalette::Midlight, Mix(face, kWhite, 0.35f)},
      {QPalette::All, QPalette::Mid, Mix(face, text, 0.2f)},
      {QPalette::All, QPalette::Dark, Mix(face, text, 0.4f)},
      {QPalette::All, QPalette::Shadow, Mix(face, kBlack, 0.55f)},
      {QPalette::All, QPalette::Highlight, accent},
      {QPalette::All, QPalette::HighlightedText, c.at(u"on_accent"_s)},
      {QPalette::All, QPalette::Link, accent},
      {QPalette::All, QPalette::LinkVisited, Mix(accent, text, 0.3f)},
      {QPalette::Disabled, QPalette::WindowText, muted},
      {QPalette::Disabled, QPalette::Text, muted},
      {QPalette::Disabled, QPalette::ButtonText, muted},
      {QPalette::Disabled, QPalette::Base, face},
  };
}

}  // namespace

// Error line numbers count from 1 over every line, skipped ones included, while the expected row
// number counts only the rows accepted so far.
std::optional<std::vector<ColorScheme>> ParseSchemeTable(const QString& table, QString& error) {
  std::vector<ColorScheme> schemes;
  const QStringList lines = table.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    // Runs of spaces count as one separator here, unlike in the skin header; tabs do not separate
    // fields.
    const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
    bool numbered = false;
    const int number = fields.isEmpty() ? 0 : fields[0].toInt(&numbered);
    const std::optional<QColor> face = fields.size() == 4 ? HexColor(fields[2].toUtf8()) : std::nullopt;
    const std::optional<QColor> accent = fields.size() == 4 ? HexColor(fields[3].toUtf8()) : std::nullopt;
    // Rows must be numbered 1, 2, 3 and so on: after rows 1 and 2, a row numbered 4 fails with a
    // message expecting 3.
    if (!numbered || number != static_cast<int>(schemes.size()) + 1 || !face || !accent) {
      error = u"line %1: expected \"%2 <name> #rrggbb #rrggbb\""_s.arg(i + 1).arg(schemes.size() + 1);
      return std::nullopt;
    }
    // The name is the single second field, so it cannot contain spaces.
    schemes.push_back({number, fields[1], *face, *accent});
  }
  return schemes;
}

std::optional<Skin> MakeSkin(const ColorScheme& scheme, const QString& styleTemplate,
                             QString& error) {
  const ColorMap colors = SchemeColors(scheme);
  const std::map<QString, QString> values = TemplateValues(colors);
  // Static, so the pattern is compiled once. Names may use only lower-case letters and
  // underscores.
  static const QRegularExpression kPlaceholder(u"\\{\\{([a-z_]+)\\}\\}"_s);
  QString styleSheet;
  qsizetype copied = 0;
  // Appends the text between matches, then each placeholder's value; `copied` marks how far the
  // template has been copied. One unknown name fails the whole skin.
  for (const QRegularExpressionMatch& match : kPlaceholder.globalMatch(styleTemplate)) {
    const auto value = values.find(match.captured(1));
    if (value == values.end()) {
      error = u"unknown placeholder {{%1}}"_s.arg(match.captured(1));
      return std::nullopt;
    }
    styleSheet += QStringView(styleTemplate).sliced(copied, match.capturedStart() - copied);
    styleSheet += value->second;
    copied = match.capturedEnd();
  }
  styleSheet += QStringView(styleTemplate).sliced(copied);
  // The substituted values contain no braces, so any "{{" left came from a placeholder the pattern
  // did not match, such as {{Face}}. The error shows up to 24 characters from there.
  if (styleSheet.contains(u"{{"_s)) {
    error = u"malformed placeholder near \"%1\""_s.arg(styleSheet.mid(styleSheet.indexOf(u"{{"_s), 24));
    return std::nullopt;
  }
  return Skin{scheme.name, SchemePalette(colors), styleSheet};
}

}  // namespace qindrel::skin
