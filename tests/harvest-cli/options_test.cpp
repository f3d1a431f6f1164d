/*
 * Drives ParseCommandLine through two helpers and checks the Options it yields, the usage, help
 * and version outcomes, and how the QINDREL_SITE_HOST variable combines with --site. Parse puts a
 * program name in front as argv[0], so each test lists only its own arguments. The cases cover the
 * defaults, city names in Chinese or in pinyin of any letter case, an encoding that follows the
 * format, each GNU spelling of a value, and which outcomes write to standard output.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "harvest/search_url.h"
#include "support/scoped_variable.h"

namespace qindrel::cli {
namespace {

CommandLine Parse(std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv{"qindrel-harvest"};
  // The arguments keep their given order, which matters where a later value replaces an earlier
  // one.
  argv.insert(argv.end(), arguments);
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

Options Parsed(std::initializer_list<const char*> arguments) {
  const CommandLine line = Parse(arguments);
  // EXPECT rather than ASSERT: a failed parse is recorded with the parser's text as the message,
  // and the default Options let the caller's checks still run.
  EXPECT_TRUE(line.options) << line.text;
  return line.options.value_or(Options{});
}

TEST(CommandLine, DefaultsAreTheWindowsSearchPolitelyToCsv) {
  const Options options = Parsed({});
  // ASSERT because the next line dereferences city; without --city the entry at index 0 is chosen.
  ASSERT_NE(options.city, nullptr);
  EXPECT_EQ(options.city->list_index, 0);
  EXPECT_EQ(options.site_host, harvest::DefaultSiteHost());
  EXPECT_EQ(options.pages, 1);
  EXPECT_EQ(options.searches, 1);
  EXPECT_FALSE(options.count);
  EXPECT_FALSE(options.region_code);
  EXPECT_FALSE(options.category_code);
  EXPECT_FALSE(options.seed);
  EXPECT_FALSE(options.unique);
  EXPECT_EQ(options.format, RecordFormat::kCsv);
  EXPECT_EQ(options.encoding, OutputEncoding::kUtf8Bom);
  EXPECT_EQ(options.output, "");
  EXPECT_EQ(options.delay_seconds, 1);
  EXPECT_FALSE(options.ignore_robots);
  EXPECT_FALSE(options.quiet);
  EXPECT_EQ(options.cells, Cells::kGuarded);
  // Only the product name and slash are checked, not what follows them.
  EXPECT_TRUE(options.user_agent.starts_with("qindrel-harvest/")) << options.user_agent;
}

TEST(CommandLine, CitiesByChineseOrPinyinName) {
  const struct {
    std::initializer_list<const char*> arguments;
    int list_index;
  } cases[] = {
      {{"--city", "北京"}, 0},   {{"--city", "beijing"}, 0},   {{"--city=上海"}, 1},
      {{"--city", "Shanghai"}, 1}, {{"--city", "深圳"}, 2},    {{"--city", "SHENZHEN"}, 2},
      {{"--city", "广州"}, 3},   {{"--city=guangzhou"}, 3},
  };
  // A failure is reported under the case's first argument, either the bare flag or its joined
  // "--city=" form.
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.arguments).city->list_index, c.list_index) << *c.arguments.begin();
}

TEST(CommandLine, EncodingFollowsTheFormatUnlessGiven) {
  const struct {
    std::initializer_list<const char*> arguments;
    RecordFormat format;
    OutputEncoding encoding;
  } cases[] = {
      {{"--format", "csv"}, RecordFormat::kCsv, OutputEncoding::kUtf8Bom},
      {{"--format", "tsv"}, RecordFormat::kTsv, OutputEncoding::kUtf8},
      {{"--format", "jsonl"}, RecordFormat::kJsonl, OutputEncoding::kUtf8},
      {{"--format", "jsonl", "--encoding", "utf-8"}, RecordFormat::kJsonl, OutputEncoding::kUtf8},
      {{"--encoding", "utf-8"}, RecordFormat::kCsv, OutputEncoding::kUtf8},
      {{"--encoding=GB18030", "--format=TSV"}, RecordFormat::kTsv, OutputEncoding::kGb18030},
      {{"--format", "tsv", "--encoding", "utf-8-bom"}, RecordFormat::kTsv, OutputEncoding::kUtf8Bom},
      {{"--format", "XLSX"}, RecordFormat::kXlsx, OutputEncoding::kUtf8},
  };
  // CSV defaults to UTF-8 with a BOM and every other format to plain UTF-8. An explicit --encoding
  // overrides that default in any order relative to --format, and the names match in either letter
  // case.
  for (const auto& c : cases) {
    const Options options = Parsed(c.arguments);
    EXPECT_EQ(options.format, c.format);
    EXPECT_EQ(options.encoding, c.encoding);
  }
}

TEST(CommandLine, ValuesInEveryGnuSpelling) {
  // --pages is given twice to show that the last value wins. The seed is 2^64 − 1, the largest
  // value an unsigned 64-bit integer holds.
  const Options options =
      Parsed({"--pages=2", "--pages", "5", "--searches", "3", "--count=40", "--city", "上海", "--region", "5937",
              "--category=g26490", "--seed", "18446744073709551615", "--unique", "-o", "out.csv", "--delay", "0.25",
              "--ignore-robots", "-q", "--site", "[::1]:8080", "--user-agent", "ExampleBot/2.0 (+http://x.example)"});
  EXPECT_EQ(options.pages, 5) << "a later value replaces an earlier one";
  EXPECT_EQ(options.searches, 3);
  EXPECT_EQ(options.count, 40);
  EXPECT_EQ(options.region_code, text::AnsiText("5937")) << "checked against the city given after it";
  EXPECT_EQ(options.category_code, text::AnsiText("g26490"));
  EXPECT_EQ(options.seed, 18446744073709551615u);
  EXPECT_TRUE(options.unique);
  EXPECT_EQ(options.output, "out.csv");
  EXPECT_EQ(options.delay_seconds, 0.25);
  EXPECT_TRUE(options.ignore_robots);
  EXPECT_TRUE(options.quiet);
  // A bracketed IPv6 host with a port is kept exactly as written.
  EXPECT_EQ(options.site_host, "[::1]:8080");
  EXPECT_EQ(options.user_agent, "ExampleBot/2.0 (+http://x.example)");
  EXPECT_EQ(Parsed({"--output=-"}).output, "-");
  EXPECT_EQ(Parsed({"--raw-cells"}).cells, Cells::kRaw);
}

TEST(CommandLine, TheSiteComesFromTheEnvironmentUnlessGiven) {
  const std::string built_in(harvest::DefaultSiteHost());
  const struct {
    std::optional<std::string> variable;
    std::initializer_list<const char*> arguments;
    std::string site_host;
  } cases[] = {
      {std::nullopt, {}, built_in},
      {"", {}, built_in},
      {"shop.example:8080", {}, "shop.example:8080"},
      {"[::1]:9", {}, "[::1]:9"},
      {"shop.example:8080", {"--site", "other.example"}, "other.example"},
      // --site wins, so a broken variable does not matter beside it.
      {"evil.example/x?", {"--site=other.example"}, "other.example"},
  };
  // An unset variable and an empty one both give the built-in host; a set variable is used only
  // when --site is absent.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable.value_or("(unset)"));
    // nullopt stands for the unset case, as the trace label above shows.
    const test::ScopedVariable variable("QINDREL_SITE_HOST", c.variable);
    EXPECT_EQ(Parsed(c.arguments).site_host, c.site_host);
  }
}

TEST(CommandLine, AnInvalidSiteVariableIsAUsageErrorThatNamesIt) {
  // Each value breaks the host form in its own way: path or query characters, user info, port 0, a
  // port above 65535, an empty port, an unclosed bracket, a space.
  for (const char* value : {"evil.example/x?", "user@host", "host:0", "host:99999", "host:", "[::1", "a b"}) {
    SCOPED_TRACE(value);
    const test::ScopedVariable variable("QINDREL_SITE_HOST", value);
    // A valid --city is passed so that the variable is the only possible source of the error.
    const CommandLine line = Parse({"--city", "上海"});
    EXPECT_FALSE(line.options);
    EXPECT_EQ(line.exit_status, ExitStatus::kUsage);
    // Unlike help and version below, the error does not go to standard output.
    EXPECT_FALSE(line.to_standard_output);
    EXPECT_NE(line.text.find("QINDREL_SITE_HOST"), std::string::npos) << line.text;
  }
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  for (const char* flag : {"--help", "-h", "--version"}) {
    const CommandLine line = Parse({flag});
    EXPECT_FALSE(line.options);
    EXPECT_TRUE(line.to_standard_output);
    EXPECT_EQ(line.exit_status, ExitStatus::kDone);
    EXPECT_NE(line.text.find("qindrel-harvest"), std::string::npos) << flag;
  }
  // Besides naming the program, help must also list --ignore-robots.
  EXPECT_NE(Parse({"--help"}).text.find("--ignore-robots"), std::string::npos);
}

}  // namespace
}  // namespace qindrel::cli
