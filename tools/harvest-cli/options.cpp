#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "harvest/search_url.h"
#include "robots_rules.h"
#include "terminal_text.h"
#include "text/ascii_case.h"

namespace qindrel::cli {
namespace {

using text::AnsiText;

constexpr char kProgram[] = "qindrel-harvest";
constexpr char kDefaultUserAgent[] = "qindrel-harvest/" QINDREL_VERSION;
constexpr double kLongestDelaySeconds = 3600;
// The page number goes into the URL as a decimal; far beyond any site's last page.
constexpr long long kMostPages = 1'000'000;
constexpr long long kMostSearches = 1'000'000;

// Pinyin names beside the Chinese ones, in the order of the city list.
constexpr std::array<std::string_view, 4> kPinyinCityNames = {"beijing", "shanghai", "shenzhen", "guangzhou"};

// A usage error: its message, in Chinese, for the user.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The option's value quoted for a message; it is the user's text, so it is kept harmless.
std::string Quoted(std::string_view value) { return "“" + TerminalSafe(value) + "”"; }

long long WholeNumber(std::string_view option, std::string_view value, long long least, long long most) {
  long long number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || number < least || number > most) {
    throw UsageError(std::string(option) + " 的值 " + Quoted(value) + " 无效：应是 " + std::to_string(least) + " 到 " +
                     std::to_string(most) + " 之间的整数");
  }
  return number;
}

std::uint64_t Seed(std::string_view value) {
  std::uint64_t seed = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
  if (error != std::errc() || end != value.data() + value.size()) {
    throw UsageError("--seed 的值 " + Quoted(value) + " 无效：应是 0 到 18446744073709551615 之间的整数");
  }
  return seed;
}

double DelaySeconds(std::string_view value) {
  double seconds = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) || seconds < 0 ||
      seconds > kLongestDelaySeconds) {
    throw UsageError("--delay 的值 " + Quoted(value) + " 无效：应是 0 到 3600 之间的秒数");
  }
  return seconds;
}

const harvest::CityEntry* City(std::string_view name) {
  const auto cities = harvest::CityTable();
  for (std::size_t i = 0; i < cities.size(); ++i) {
    if (cities[i].display_name.ToUtf8() == name ||
        (i < kPinyinCityNames.size() && text::EqualsIgnoringAsciiCase(kPinyinCityNames[i], name))) {
      return &cities[i];
    }
  }
  throw UsageError("未知的城市 " + Quoted(name) + "：可选 北京、上海、深圳、广州（或 beijing、shanghai、shenzhen、guangzhou）");
}

AnsiText CodeIn(std::span<const AnsiText> table, std::string_view option, std::string_view code,
                std::string_view where) {
  const auto found = std::ranges::find(table, AnsiText(code));
  // AnsiText ends at a NUL, so compare the lengths too: "5\0x" is no code.
  if (found == table.end() || found->size() != code.size()) {
    throw UsageError(std::string(option) + " 的值 " + Quoted(code) + " 不在" + std::string(where) + "中");
  }
  return *found;
}

// A host name or address, with an optional port: nothing that could end the host part of a URL.
std::string SiteHost(std::string_view value) {
  const bool valid = !value.empty() && std::ranges::all_of(value, [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ':' ||
           c == '-' || c == '[' || c == ']';
  });
  if (!valid) throw UsageError("--site 的值 " + Quoted(value) + " 无效：应是主机名或地址，可带 :端口");
  return std::string(value);
}

// Printable ASCII, so that it can go into a request header as it is, with a product token first.
std::string UserAgent(std::string_view value) {
  const bool valid = !value.empty() && value.size() <= 256 && !ProductToken(value).empty() &&
                     std::ranges::all_of(value, [](char c) { return c >= 0x20 && c <= 0x7E; });
  if (!valid) {
    throw UsageError("--user-agent 的值 " + Quoted(value) + " 无效：应是可打印的 ASCII 字符，以产品名开头，如 " +
                     kDefaultUserAgent);
  }
  return std::string(value);
}

RecordFormat Format(std::string_view value) {
  if (text::EqualsIgnoringAsciiCase(value, "csv")) return RecordFormat::kCsv;
  if (text::EqualsIgnoringAsciiCase(value, "tsv")) return RecordFormat::kTsv;
  if (text::EqualsIgnoringAsciiCase(value, "jsonl")) return RecordFormat::kJsonl;
  if (text::EqualsIgnoringAsciiCase(value, "xlsx")) return RecordFormat::kXlsx;
  throw UsageError("--format 的值 " + Quoted(value) + " 无效：可选 csv、tsv、jsonl、xlsx");
}

OutputEncoding Encoding(std::string_view value) {
  if (text::EqualsIgnoringAsciiCase(value, "utf-8")) return OutputEncoding::kUtf8;
  if (text::EqualsIgnoringAsciiCase(value, "utf-8-bom")) return OutputEncoding::kUtf8Bom;
  if (text::EqualsIgnoringAsciiCase(value, "gb18030")) return OutputEncoding::kGb18030;
  throw UsageError("--encoding 的值 " + Quoted(value) + " 无效：可选 utf-8、utf-8-bom、gb18030");
}

// The option values as given, before they are checked.
struct Given {
  std::string city = "北京";
  std::string site{harvest::DefaultSiteHost()};
  std::string user_agent = kDefaultUserAgent;
  std::string pages = "1";
  std::string searches = "1";
  std::string count;
  std::string region;
  std::string category;
  std::string seed;
  std::string format = "csv";
  std::string encoding;
  std::string output;
  std::string delay = "1";
  bool unique = false;
  bool raw_cells = false;
  bool ignore_robots = false;
  bool quiet = false;
};

Options Check(const Given& given, const CLI::App& app) {
  const auto was_given = [&](const char* name) { return app.get_option(name)->count() > 0; };
  Options options;
  options.city = City(given.city);
  options.site_host = SiteHost(given.site);
  options.user_agent = UserAgent(given.user_agent);
  options.pages = static_cast<int>(WholeNumber("--pages", given.pages, 1, kMostPages));
  options.searches = static_cast<int>(WholeNumber("--searches", given.searches, 1, kMostSearches));
  if (was_given("--count")) {
    options.count = WholeNumber("--count", given.count, 1, std::numeric_limits<std::int64_t>::max());
  }
  if (was_given("--region")) {
    options.region_code = CodeIn(options.city->region_codes, "--region", given.region,
                                 options.city->display_name.ToUtf8() + "的区域代码");
  }
  if (was_given("--category")) {
    options.category_code = CodeIn(harvest::CategoryTable(), "--category", given.category, "类别代码");
  }
  if (was_given("--seed")) options.seed = Seed(given.seed);
  options.format = Format(given.format);
  if (was_given("--encoding")) {
    options.encoding = Encoding(given.encoding);
    if (options.format == RecordFormat::kJsonl && options.encoding != OutputEncoding::kUtf8) {
      throw UsageError("jsonl 总是 UTF-8（不带 BOM），不能用 --encoding " + Quoted(given.encoding));
    }
    if (options.format == RecordFormat::kXlsx) throw UsageError("xlsx 工作簿不需要也不能用 --encoding");
  } else {
    // Excel reads a CSV file as UTF-8 only when it starts with a byte order mark.
    options.encoding = options.format == RecordFormat::kCsv ? OutputEncoding::kUtf8Bom : OutputEncoding::kUtf8;
  }
  options.output = given.output;
  options.delay_seconds = DelaySeconds(given.delay);
  options.unique = given.unique;
  options.cells = given.raw_cells ? Cells::kRaw : Cells::kGuarded;
  options.ignore_robots = given.ignore_robots;
  options.quiet = given.quiet;
  return options;
}

// CLI11's own message for an error it found, in Chinese where we know the kind.
std::string ParserMessage(const CLI::ParseError& error, const CLI::App& app) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    std::string message = "无法识别的参数：";
    for (const std::string& argument : app.remaining()) {
      if (argument != app.remaining().front()) message += " ";
      message += Quoted(argument);
    }
    return message;
  }
  const std::string what = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && what.find(" required ") != std::string::npos) {
    return "选项 " + TerminalSafe(what.substr(0, what.find(':'))) + " 缺少值";
  }
  if (constexpr std::string_view kPrefix = "Could not convert: ";
      dynamic_cast<const CLI::ConversionError*>(&error) != nullptr && what.starts_with(kPrefix)) {
    return "选项不接受这个值：" + TerminalSafe(what.substr(kPrefix.size()));
  }
  return "命令行有误：" + TerminalSafe(what);
}

std::string UsageLine() {
  return std::string("用法：") + kProgram + " [选项]……\n请用 " + kProgram + " --help 查看全部选项。\n";
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app("按城市从点评网站的搜索结果页收集商户地址，每个地址一行，写成 CSV、TSV 或 JSON Lines。\n"
               "与窗口程序用同一套取页和读页的代码，同一页给出同样的行。",
               kProgram);
  app.get_formatter()->label("Usage", "用法");
  app.get_formatter()->label("OPTIONS", "选项");
  app.get_formatter()->column_width(30);
  app.option_defaults()->group("选项");
  app.set_help_flag("-h,--help", "显示本帮助并退出");
  app.set_version_flag("--version", std::string(kProgram) + " " QINDREL_VERSION, "显示版本并退出");
  app.footer(
      "退出状态：0 每一页都已取到；1 有页面失败（已取到的照样写出）；2 命令行有误；\n"
      "3 robots.txt 不允许搜索或无法读取；4 输出无法写入；5 读取方提前关闭了管道；\n"
      "130 被 Ctrl-C 或 SIGTERM 中断。");

  Given given;
  app.add_option("--city", given.city, "城市：北京、上海、深圳或广州（也可写 beijing 等拼音），默认北京")
      ->type_name("CITY");
  app.add_option("--site", given.site, "站点的主机名或地址，可带端口，默认 " + given.site)->type_name("HOST[:PORT]");
  app.add_option("--user-agent", given.user_agent,
                 std::string("请求所带的 User-Agent，默认 ") + kDefaultUserAgent + "；robots.txt 按其中“/”之前的产品名选组")
      ->type_name("TEXT");
  app.add_option("--pages", given.pages, "每次搜索取第 1 到第 N 页，默认 1；没有地址的页结束这次搜索")->type_name("N");
  app.add_option("--searches", given.searches, "一次接一次做 K 次搜索，每次重新抽取区域和类别，默认 1")
      ->type_name("K");
  app.add_option("--count", given.count, "写出 N 行后立即停止")->type_name("N");
  app.add_option("--region", given.region, "用这个区域代码，不抽取")->type_name("CODE");
  app.add_option("--category", given.category, "用这个类别代码，不抽取")->type_name("CODE");
  app.add_option("--seed", given.seed, "用种子 S 抽取区域和类别，同一种子每次抽到相同的结果")->type_name("S");
  app.add_flag("--unique", given.unique, "文字（空白合并后）已写出过的行不再写出");
  app.add_option("--format", given.format, "输出格式：csv、tsv、jsonl 或 xlsx（Excel 工作簿，须用 -o 或重定向），默认 csv")->type_name("FORMAT");
  app.add_option("--encoding", given.encoding,
                 "编码：utf-8、utf-8-bom 或 gb18030；csv 默认 utf-8-bom，tsv 默认 utf-8，jsonl 总是 utf-8")
      ->type_name("ENCODING");
  app.add_flag("--raw-cells", given.raw_cells,
               "CSV、TSV 中以 = + - @、制表符或回车开头的文字照原样写出，不加前导 '（供脚本读取；"
               "电子表格会把这样的格子当作公式）");
  app.add_option("-o,--output", given.output, "写入文件 FILE，默认标准输出")->type_name("FILE");
  app.add_option("--delay", given.delay, "两次请求之间等待的秒数，另加至多一半的随机抖动，默认 1")
      ->type_name("SECONDS");
  app.add_flag("--ignore-robots", given.ignore_robots, "不读取、不遵守站点的 robots.txt");
  app.add_flag("-q,--quiet", given.quiet, "不显示进度行");
  // A later value of an option replaces an earlier one, as with GNU tools.
  for (CLI::Option* option : app.get_options()) option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  CommandLine line;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    line.text = app.help();
    line.to_standard_output = true;
    return line;
  } catch (const CLI::CallForVersion& version) {
    line.text = std::string(version.what()) + "\n";
    line.to_standard_output = true;
    return line;
  } catch (const CLI::ParseError& error) {
    line.text = std::string(kProgram) + "：" + ParserMessage(error, app) + "\n" + UsageLine();
    line.exit_status = ExitStatus::kUsage;
    return line;
  }
  try {
    line.options = Check(given, app);
  } catch (const UsageError& error) {
    line.text = std::string(kProgram) + "：" + error.what() + "\n" + UsageLine();
    line.exit_status = ExitStatus::kUsage;
  }
  return line;
}

}  // namespace qindrel::cli
