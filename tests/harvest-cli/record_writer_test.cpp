/*
 * Checks how RecordWriter turns one Record into a CSV, TSV or JSON Lines line and how it encodes
 * the result. Row builds a fixed record whose address is the row text after the title prefix. Line
 * runs a single Append in UTF-8 with guarded cells, so each test varies only the text it is
 * checking. The cases cover the header and byte order mark, CSV quoting, TSV escaping, the formula
 * guard, JSON read-back and GB18030 encoding.
 */
#include "record_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "text/charset.h"

namespace qindrel::cli {
namespace {

Record Row(std::string row_text) {
  Record record;
  record.serial = 12;
  record.title_prefix = "上海火锅_";
  // The prefix length is counted in UTF-8 bytes; every caller passes a row text that starts with
  // this prefix.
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
  // Append adds to out without the preamble, so out holds just this record's line.
  RecordWriter(format, OutputEncoding::kUtf8, Cells::kGuarded).Append(record, out);
  return out;
}

TEST(RecordWriter, HeaderAndByteOrderMarkComeFirst) {
  const char* const header = "serial,row_text,title_prefix,address,city,region,category,page";
  // CSV lines end in CRLF and TSV lines in LF. Only the UTF-8-with-BOM encoding puts the three BOM
  // bytes before the header, and JSON Lines has no header at all.
  EXPECT_EQ(RecordWriter(RecordFormat::kCsv, OutputEncoding::kUtf8Bom, Cells::kGuarded).Preamble(),
            std::string("\xEF\xBB\xBF") + header + "\r\n");
  EXPECT_EQ(RecordWriter(RecordFormat::kCsv, OutputEncoding::kGb18030, Cells::kGuarded).Preamble(), std::string(header) + "\r\n");
  EXPECT_EQ(RecordWriter(RecordFormat::kTsv, OutputEncoding::kUtf8, Cells::kGuarded).Preamble(),
            "serial\trow_text\ttitle_prefix\taddress\tcity\tregion\tcategory\tpage\n");
  EXPECT_EQ(RecordWriter(RecordFormat::kJsonl, OutputEncoding::kUtf8, Cells::kGuarded).Preamble(), "");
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
  // A comma, a straight double quote, a CR or an LF makes CSV quote the field and double each
  // straight quote. A tab does not trigger quoting, and curly quotes are left alone.
  for (const auto& c : cases) {
    EXPECT_EQ(Line(RecordFormat::kCsv, Row(std::string("上海火锅_") + c.address)),
              std::string("12,") + c.row_field + ",上海火锅_," + c.address_field + ",上海,5,g110,3\r\n")
        << c.address;
  }
}

TEST(RecordWriter, TsvKeepsEveryRecordOnOneLine) {
  const Record record = Row("上海火锅_a\tb\nc\rd\\e");
  // Tab, LF, CR and backslash are written as \t, \n, \r and \\, so a record stays on one line and
  // a literal backslash cannot be mistaken for an escape.
  EXPECT_EQ(Line(RecordFormat::kTsv, record),
            "12\t上海火锅_a\\tb\\nc\\rd\\\\e\t上海火锅_\ta\\tb\\nc\\rd\\\\e\t上海\t5\tg110\t3\n");
}

// A page's text never becomes a spreadsheet formula: what a spreadsheet would take for one gets
// a "'" first, in every text field, after which the field is quoted or escaped as usual.
TEST(RecordWriter, CellsThatLookLikeFormulasAreGuarded) {
  const struct {
    const char* text;
    const char* csv;
    const char* tsv;
  } cases[] = {
      {"=1+1", "'=1+1", "'=1+1"},
      {"=HYPERLINK(\"http://127.0.0.1/x\",\"click\")", "\"'=HYPERLINK(\"\"http://127.0.0.1/x\"\",\"\"click\"\")\"",
       "'=HYPERLINK(\"http://127.0.0.1/x\",\"click\")"},
      {"+86 21 5555", "'+86 21 5555", "'+86 21 5555"},
      {"-2+3", "'-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)", "'@SUM(A1)"},
      {"\t=1", "'\t=1", "'\\t=1"},
      {"\r=1", "\"'\r=1\"", "'\\r=1"},
      // Only the first character counts; a "'" already there is the text's own.
      {"徐汇区=1", "徐汇区=1", "徐汇区=1"},
      {" =1", " =1", " =1"},
      {"'=1", "'=1", "'=1"},
      {"", "", ""},
  };
  // All six text fields get the same text, so the expected line repeats one cell six times between
  // serial 12 and page 3.
  const auto cells = [](RecordFormat format, Cells guard, const char* text) {
    Record record = Row("上海火锅_x");
    record.row_text = record.title_prefix = record.address = record.city = record.region = record.category = text;
    std::string out;
    RecordWriter(format, OutputEncoding::kUtf8, guard).Append(record, out);
    return out;
  };
  // The guard comes first and the format's own rules apply afterwards. The HYPERLINK text gets a
  // "'" and is then quoted for its inner quotes in CSV. In TSV, "\r=1" gets a "'" and its CR
  // becomes \r.
  for (const auto& c : cases) {
    const std::string csv(c.csv), tsv(c.tsv);
    EXPECT_EQ(cells(RecordFormat::kCsv, Cells::kGuarded, c.text),
              "12," + csv + "," + csv + "," + csv + "," + csv + "," + csv + "," + csv + ",3\r\n")
        << c.text;
    EXPECT_EQ(cells(RecordFormat::kTsv, Cells::kGuarded, c.text),
              "12\t" + tsv + "\t" + tsv + "\t" + tsv + "\t" + tsv + "\t" + tsv + "\t" + tsv + "\t3\n")
        << c.text;
    // For scripts, the text as found; and JSON Lines is never touched.
    const auto quotes = [](const std::string& text) { return std::ranges::count(text, '\''); };
    // With raw cells the output holds only the text's own quotes, six fields' worth, so no guard
    // quote was added.
    EXPECT_EQ(quotes(cells(RecordFormat::kCsv, Cells::kRaw, c.text)), 6 * quotes(c.text)) << c.text;
    EXPECT_EQ(quotes(cells(RecordFormat::kTsv, Cells::kRaw, c.text)), 6 * quotes(c.text)) << c.text;
    // Even with Cells::kGuarded, JSON Lines parses back to the unguarded text.
    EXPECT_EQ(nlohmann::json::parse(cells(RecordFormat::kJsonl, Cells::kGuarded, c.text))["address"], c.text);
  }
}

TEST(RecordWriter, JsonLinesAreOneObjectEachThatReadsBack) {
  // The quote, backslash, newline and ESC byte must be escaped in JSON, while U+2028 may appear
  // raw; the test only requires one line that parses back.
  const Record record = Row("上海火锅_\"引号\"\\ \n\x1b[31m\u2028");
  const std::string line = Line(RecordFormat::kJsonl, record);
  // The only LF is the final byte, so the LF inside the text was escaped.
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
  // rfind from position 0 acts as a starts-with test.
  EXPECT_EQ(line.rfind("{\"serial\":12,\"row_text\":", 0), 0u) << "fields in their order";
}

TEST(RecordWriter, EncodesGb18030SoThatItDecodesToTheSameText) {
  std::string utf8 = RecordWriter(RecordFormat::kCsv, OutputEncoding::kGb18030, Cells::kGuarded).Preamble();
  // The text includes a character beyond the Basic Multilingual Plane and the euro sign, alongside
  // ordinary CJK characters.
  RecordWriter(RecordFormat::kCsv, OutputEncoding::kGb18030, Cells::kGuarded).Append(Row("上海火锅_徐汇区𠀀路1号€"), utf8);
  const std::optional<std::string> encoded = RecordWriter(RecordFormat::kCsv, OutputEncoding::kGb18030, Cells::kGuarded).Encode(utf8);
  ASSERT_TRUE(encoded);
  // The encoded bytes must differ from the input, so a conversion really happened, and must decode
  // back to exactly the same text.
  EXPECT_NE(*encoded, utf8);
  EXPECT_EQ(text::ConvertCharset(*encoded, "GB18030", "UTF-8"), utf8);
  // The UTF-8-with-BOM writer's Encode returns the text unchanged; any BOM comes only from
  // Preamble.
  EXPECT_EQ(RecordWriter(RecordFormat::kCsv, OutputEncoding::kUtf8Bom, Cells::kGuarded).Encode(utf8), utf8);
}

}  // namespace
}  // namespace qindrel::cli
