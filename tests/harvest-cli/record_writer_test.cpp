#include "record_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "terminal_text.h"
#include "text/charset.h"
#include "unique_rows.h"

namespace qindrel::cli {
namespace {

Record Row(std::string row_text) {
  Record record;
  record.serial = 12;
  record.title_prefix = "上海火锅_";
  record.address = row_text.substr(record.title_prefix.size());
  record.row_text = std::move(row_text);
  record.city = "上海";
  record.region = "5";
  record.category = "g110";
  record.page = 3;
  return record;
}

std::string Line(RecordFormat format, const Record& record) {
  std::string out;
  RecordWriter(format, OutputEncoding::kUtf8).Append(record, out);
  return out;
}

TEST(RecordWriter, HeaderAndByteOrderMarkComeFirst) {
  const char* const header = "serial,row_text,title_prefix,address,city,region,category,page";
  EXPECT_EQ(RecordWriter(RecordFormat::kCsv, OutputEncoding::kUtf8Bom).Preamble(),
            std::string("\xEF\xBB\xBF") + header + "\r\n");
  EXPECT_EQ(RecordWriter(RecordFormat::kCsv, OutputEncoding::kGb18030).Preamble(), std::string(header) + "\r\n");
  EXPECT_EQ(RecordWriter(RecordFormat::kTsv, OutputEncoding::kUtf8).Preamble(),
            "serial\trow_text\ttitle_prefix\taddress\tcity\tregion\tcategory\tpage\n");
  EXPECT_EQ(RecordWriter(RecordFormat::kJsonl, OutputEncoding::kUtf8).Preamble(), "");
}

TEST(RecordWriter, CsvQuotesOnlyWhatNeedsIt) {
  const struct {
    const char* address;
    const char* row_field;
    const char* address_field;
  } cases[] = {
      {"南京西路1号", "上海火锅_南京西路1号", "南京西路1号"},
      {"1号,2号", "\"上海火锅_1号,2号\"", "\"1号,2号\""},
      {"“大”\"楼\"", "\"上海火锅_“大”\"\"楼\"\"\"", "\"“大”\"\"楼\"\"\""},
      {"一\r二", "\"上海火锅_一\r二\"", "\"一\r二\""},
      {"一\n二", "\"上海火锅_一\n二\"", "\"一\n二\""},
      {"tab\there", "上海火锅_tab\there", "tab\there"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Line(RecordFormat::kCsv, Row(std::string("上海火锅_") + c.address)),
              std::string("12,") + c.row_field + ",上海火锅_," + c.address_field + ",上海,5,g110,3\r\n")
        << c.address;
  }
}

TEST(RecordWriter, TsvKeepsEveryRecordOnOneLine) {
  const Record record = Row("上海火锅_a\tb\nc\rd\\e");
  EXPECT_EQ(Line(RecordFormat::kTsv, record),
            "12\t上海火锅_a\\tb\\nc\\rd\\\\e\t上海火锅_\ta\\tb\\nc\\rd\\\\e\t上海\t5\tg110\t3\n");
}

TEST(RecordWriter, JsonLinesAreOneObjectEachThatReadsBack) {
  const Record record = Row("上海火锅_\"引号\"\\ \n\x1b[31m\u2028");
  const std::string line = Line(RecordFormat::kJsonl, record);
  ASSERT_EQ(line.find('\n'), line.size() - 1);
  const nlohmann::json read = nlohmann::json::parse(line);
  EXPECT_EQ(read["serial"], 12);
  EXPECT_EQ(read["row_text"], record.row_text);
  EXPECT_EQ(read["title_prefix"], record.title_prefix);
  EXPECT_EQ(read["address"], record.address);
  EXPECT_EQ(read["city"], "上海");
  EXPECT_EQ(read["region"], "5");
  EXPECT_EQ(read["category"], "g110");
  EXPECT_EQ(read["page"], 3);
  EXPECT_EQ(line.rfind("{\"serial\":12,\"row_text\":", 0), 0u) << "fields in their order";
}

TEST(RecordWriter, EncodesGb18030SoThatItDecodesToTheSameText) {
  std::string utf8 = RecordWriter(RecordFormat::kCsv, OutputEncoding::kGb18030).Preamble();
  RecordWriter(RecordFormat::kCsv, OutputEncoding::kGb18030).Append(Row("上海火锅_徐汇区𠀀路1号€"), utf8);
  const std::optional<std::string> encoded = RecordWriter(RecordFormat::kCsv, OutputEncoding::kGb18030).Encode(utf8);
  ASSERT_TRUE(encoded);
  EXPECT_NE(*encoded, utf8);
  EXPECT_EQ(text::ConvertCharset(*encoded, "GB18030", "UTF-8"), utf8);
  EXPECT_EQ(RecordWriter(RecordFormat::kCsv, OutputEncoding::kUtf8Bom).Encode(utf8), utf8);
}

TEST(UniqueRows, RowsThatDifferOnlyInWhiteSpaceAreOne) {
  UniqueRows rows;
  EXPECT_TRUE(rows.Admit("上海火锅_南京西路 1号"));
  for (const char* repeat : {"上海火锅_南京西路 1号", "上海火锅_南京西路  1号", " 上海火锅_南京西路\t1号 ",
                             "上海火锅_南京西路\u30001号", "上海火锅_南京西路\u00a0\n 1号"}) {
    EXPECT_FALSE(rows.Admit(repeat)) << repeat;
  }
  for (const char* other : {"上海火锅_南京西路1号", "上海火锅_南京西路 2号", "上海火锅_南京东路 1号"}) {
    EXPECT_TRUE(rows.Admit(other)) << other;
  }
}

TEST(TerminalSafe, EscapesWhatATerminalWouldObey) {
  const struct {
    std::string in;
    TerminalLines lines;
    std::string out;
  } cases[] = {
      {"南京西路1号", TerminalLines::kOneLine, "南京西路1号"},
      {"\x1b[2J红\x07", TerminalLines::kOneLine, "\\x1B[2J红\\x07"},
      {"a\tb\nc\r\nd\re\x7f", TerminalLines::kOneLine, "a\\x09b\\x0Ac\\x0D\\x0Ad\\x0De\\x7F"},
      {"a\tb\nc\r\nd\re", TerminalLines::kRecords, "a\tb\nc\r\nd\\x0De"},
      {"\xc2\x9b" "31m", TerminalLines::kRecords, "\\u009B31m"},          // C1 CSI
      {"abc\u202edef\u2066", TerminalLines::kOneLine, "abc\\u202Edef\\u2066"},  // bidirectional
      {"\u200eA\u061cB\u200f\u2028\u2029", TerminalLines::kRecords, "\\u200EA\\u061CB\\u200F\\u2028\\u2029"},
      {"\xff\xe4\xb8", TerminalLines::kOneLine, "\\xFF\\xE4\\xB8"},    // no UTF-8
      {"back\\slash", TerminalLines::kOneLine, "back\\slash"},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalSafe(c.in, c.lines), c.out) << c.in;
}

}  // namespace
}  // namespace qindrel::cli
