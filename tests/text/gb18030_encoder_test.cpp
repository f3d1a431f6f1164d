// The fast encoder against the C library's iconv, which defines the mapping.
#include "text/gb18030_encoder.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "text/charset.h"
#include "text/utf8_check.h"

namespace qindrel::text {
namespace {

// iconv as the program used it before: all or nothing, or a replacement per byte that starts
// no convertible character.
class Reference {
 public:
  Reference(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Reference() { iconv_close(handle_); }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  std::optional<std::string> Convert(const std::string& in) {
    std::string out;
    size_t at = 0;
    return Step(in, at, out) ? std::optional(out) : std::nullopt;
  }

  // Where the conversion stops, npos when it does not.
  size_t StopAt(const std::string& in) {
    std::string out;
    size_t at = 0;
    return Step(in, at, out) ? std::string::npos : at;
  }

  std::string Replacing(const std::string& in, const std::string& replacement) {
    std::string out;
    for (size_t at = 0; !Step(in, at, out); ++at) out += replacement;
    return out;
  }

 private:
  // Converts from `at` on; false with `at` at the byte that stopped it.
  bool Step(const std::string& in, size_t& at, std::string& out) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* source = const_cast<char*>(in.data()) + at;
    size_t left = in.size() - at;
    while (left > 0) {
      char buffer[256];
      char* target = buffer;
      size_t room = sizeof buffer;
      const size_t rc = iconv(handle_, &source, &left, &target, &room);
      const int error = errno;
      out.append(buffer, target);
      if (rc == static_cast<size_t>(-1) && error != E2BIG) {
        at = static_cast<size_t>(source - in.data());
        return false;
      }
    }
    return true;
  }

  iconv_t handle_;
};

std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  } else if (c < 0x10000) {
    out += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
  } else {
    out += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
            static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  }
  return out;
}

// What the check without converting must say of `text`: where iconv stops, a well-formed
// character is one without a form.
Utf8Check ExpectedCheck(Reference& to_gb, const std::string& text) {
  const size_t stop = to_gb.StopAt(text);
  if (stop == std::string::npos) return Utf8Check::kConvertible;
  for (size_t length = 1; length <= 4 && stop + length <= text.size(); ++length) {
    if (!ConvertCharset(text.substr(stop, length), "UTF-8", "UTF-32LE").empty()) return Utf8Check::kNoGb18030;
  }
  return Utf8Check::kNotUtf8;
}

TEST(EncodeGb18030, EveryScalarValueAsIconvConvertsIt) {
  Reference to_gb("GB18030", "UTF-8");
  Reference back("UTF-8", "GB18030");
  int differences = 0;
  int without_form = 0;
  for (char32_t c = 0; c <= 0x10FFFF && differences < 10; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string utf8 = Utf8(c);
    const std::optional<std::string> expected = to_gb.Convert(utf8);
    const std::optional<std::string> got = EncodeGb18030(utf8);
    // The page is judged and its title cut on UTF-8: the check and the widths must agree with
    // the conversion on every character.
    const bool check_agrees = HasGb18030Form(c) == expected.has_value() &&
                              CheckUtf8ForGb18030(utf8) == ExpectedCheck(to_gb, utf8) &&
                              Gb18030Length(c) == (expected ? expected->size() : 0);
    without_form += expected ? 0 : 1;
    if (got.has_value() != expected.has_value() || (got && *got != *expected) || !check_agrees) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
      ++differences;
      continue;
    }
    // Rows read on UTF-8 equal rows cut from the converted page only if every form converts
    // back to its own character.
    if (got && back.Convert(*got) != utf8) {
      ADD_FAILURE() << "round trip of U+" << std::hex << static_cast<unsigned>(c);
      ++differences;
    }
  }
  EXPECT_EQ(without_form, 24) << "the private use characters that GB18030-2005 moved";
}

TEST(EncodeGb18030, InvalidAndCutSequencesAsIconvTreatsThem) {
  const std::string sequences[] = {
      "\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF",
      "\xED\xA0\x80", "\xED\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80",
      "\xFC\x84\x80\x80\x80\x80", "\xFE", "\xFF", "\xC3", "\xE5\x8C", "\xE5", "\xF0\x9F\x98", "\xF0\x9F", "\xE5\x41",
      "\xE5\x8C\x41", "\xF0\x9F\x98\x41", "\xC3\xC3\xA9", "\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF",
      std::string("\0", 1), "\xC2\x80", "\xF4\x8F\xBF\xBF",
  };
  Reference reference("GB18030", "UTF-8");
  const std::string replacement = "\x84\x31\xA4\x37";
  for (const std::string& sequence : sequences) {
    for (const std::string& text : {sequence, "ab" + sequence, sequence + "cd", "\xE5\x8C\x97" + sequence + "\xE4\xBA\xAC"}) {
      SCOPED_TRACE(testing::PrintToString(text));
      const std::optional<std::string> expected = reference.Convert(text);
      const std::optional<std::string> got = EncodeGb18030(text);
      EXPECT_EQ(got.has_value(), expected.has_value());
      if (got && expected) {
        EXPECT_EQ(*got, *expected);
      }
      EXPECT_EQ(ConvertCharset(text, "utf-8", "gb18030"), expected.value_or(""));
      EXPECT_EQ(CheckUtf8ForGb18030(text), ExpectedCheck(reference, text));
      EXPECT_EQ(EncodeGb18030Replacing(text, replacement), reference.Replacing(text, replacement));
    }
  }
}

TEST(EncodeGb18030, RandomBytesAsIconvTreatsThem) {
  // Bytes drawn mostly from the lead and continuation ranges, so that many almost-characters arise.
  std::mt19937 random(20240611);
  // 0xEE 0x9E 0x8D is U+E78D, which has no form.
  const unsigned char alphabet[] = {'a', '<', 0x00, 0x80, 0x8C, 0xBF, 0xC2, 0xC3, 0xDF, 0xE0, 0xE5, 0xED, 0xEE, 0xEF,
                                    0xF0, 0xF4, 0xF5, 0xFF, 0xA0, 0x90, 0x9F, 0x9E, 0x8D};
  Reference reference("GB18030", "UTF-8");
  const std::string replacement = "?";
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 12, '\0');
    for (char& byte : text) byte = static_cast<char>(alphabet[random() % sizeof alphabet]);
    SCOPED_TRACE(testing::PrintToString(text));
    const std::optional<std::string> expected = reference.Convert(text);
    const std::optional<std::string> got = EncodeGb18030(text);
    ASSERT_EQ(got.has_value(), expected.has_value());
    ASSERT_EQ(CheckUtf8ForGb18030(text), ExpectedCheck(reference, text));
    if (got) {
      ASSERT_EQ(*got, *expected);
    }
    ASSERT_EQ(EncodeGb18030Replacing(text, replacement), reference.Replacing(text, replacement));
  }
}

// Chinese text is checked two characters at a time: a problem must be found wherever it falls
// in such a run, against either character of a pair, with the run's end near or far.
TEST(CheckUtf8ForGb18030, FindsAProblemAnywhereInARunOfChineseText) {
  const std::string sequences[] = {
      "\xE0\x80\x80", "\xE0\xA0\x80", "\xED\xA0\x80", "\xED\x9F\xBF", "\xEE\x9E\x8D", "\xEE\x9E\x8C",
      "\xEE\xA1\xA4", "\xEE\xA1\xA5", "\xEF\xBF\xBF", "\xE5\x8C", "\xE5\x41\x97", "\xE5\x8C\xC0",
      "\xE5\xC0\x97", "\xC3\xA9", "\xF0\xA0\x80\x80", "\x80", "x",
  };
  const std::string chinese = "\xE5\x8C\x97\xE4\xBA\xAC\xE5\xB8\x82\xE6\x9C\x9D\xE9\x98\xB3\xE5\x8C\xBA";  // 北京市朝阳区
  Reference reference("GB18030", "UTF-8");
  for (const std::string& sequence : sequences) {
    for (size_t before = 0; before <= chinese.size(); before += 3) {
      for (const std::string& tail : {std::string(), chinese, std::string("ab")}) {
        const std::string text = chinese.substr(0, before) + sequence + chinese.substr(before) + tail;
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(CheckUtf8ForGb18030(text), ExpectedCheck(reference, text));
      }
    }
  }
}

TEST(EncodeGb18030, LongTextsAsIconvConvertsThem) {
  // Runs of ASCII around and across the eight-byte steps, and text that grows in conversion.
  std::string text;
  for (int i = 0; i < 3000; ++i) text += std::string(static_cast<size_t>(i % 11), 'x') + Utf8(0x80 + static_cast<char32_t>(i)) + Utf8(0x4E00 + static_cast<char32_t>(i)) + Utf8(0x20000 + static_cast<char32_t>(i));
  Reference reference("GB18030", "UTF-8");
  const std::optional<std::string> got = EncodeGb18030(text);
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(*got == reference.Convert(text)) << "the long text converts differently";
  EXPECT_EQ(CheckUtf8ForGb18030(text), Utf8Check::kConvertible);
  EXPECT_EQ(CheckUtf8ForGb18030(text + "\uE864" + text), Utf8Check::kNoGb18030);
  EXPECT_EQ(CheckUtf8ForGb18030(text + "\uE864\xFF"), Utf8Check::kNoGb18030) << "the first problem decides";
  EXPECT_EQ(CheckUtf8ForGb18030(text + "\xFF\uE864"), Utf8Check::kNotUtf8) << "the first problem decides";

  // Each stray byte grows fourfold under the replacement.
  const std::string stray = std::string(5000, '\xFF') + text;
  const std::string replacement = "\x84\x31\xA4\x37";
  EXPECT_TRUE(EncodeGb18030Replacing(stray, replacement) == reference.Replacing(stray, replacement));
}

}  // namespace
}  // namespace qindrel::text
