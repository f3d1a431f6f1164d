#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "harvest/search_url.h"
#include "harvest/site_host_choice.h"
#include "politeness.h"
#include "robots_rules.h"
#include "terminal_text.h"
#include "text/ascii_case.h"

namespace qindrel::cli {
namespace {

using text::AnsiText;

std::string DefaultUserAgent() { return std::string(kProgramName) + "/" QINDREL_VERSION; }
// The page number goes into the URL as a decimal; far beyond any site's last page.
constexpr long long kMostPages = 1'000'000;
constexpr long long kMostSearches = 1'000'000;

// Pinyin names beside the Chinese ones, in the order of the city list.
constexpr std::array<std::string_view, 4> kPinyinCityNames = {"beijing", "shanghai", "shenzhen", "guangzhou"};

// A usage error: its message, in Chinese, for the user. Thrown from a check or a transformer,
// it passes through CLI11's parse unchanged (CLI11 catches only its own errors there).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The option's value quoted for a message; it is the user's text, so it is kept harmless.
std::string Quoted(std::string_view value) { return "“" + TerminalSafe(value) + "”"; }

template <typename Number>
bool ParsesWhole(std::string_view value, Number& number) {
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  return error == std::errc() && end == value.data() + value.size();
}

// A check that the value is a decimal whole number from `least` to `most`, which CLI11 then
// converts; its own conversion would take "0x10" and "1e3" too.
CLI::Validator WholeNumberIn(std::string option, long long least, long long most) {
  return CLI::Validator(
      [option, least, most](std::string& value) {
        long long number = 0;
        if (!ParsesWhole(value, number) || number < least || number > most) {
          throw UsageError(option + " 的值 " + Quoted(value) + " 无效：应是 " + std::to_string(least) + " 到 " +
                           std::to_string(most) + " 之间的整数");
        }
        return std::string();
      },
      "");
}

CLI::Validator SeedValue() {
  return CLI::Validator(
      [](std::string& value) {
        std::uint64_t seed = 0;
        if (!ParsesWhole(value, seed)) {
          throw UsageError("--seed 的值 " + Quoted(value) + " 无效：应是 0 到 18446744073709551615 之间的整数");
        }
        return std::string();
      },
      "");
}

CLI::Validator DelayValue() {
  return CLI::Validator(
      [](std::string& value) {
        double seconds = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) || seconds < 0 ||
            seconds > kLongestDelaySeconds) {
          throw UsageError("--delay 的值 " + Quoted(value) + " 无效：应是 0 到 3600 之间的秒数");
        }
        return std::string();
      },
      "");
}

// A transformer from names, compared without ASCII case, to the number of what they name, which
// CLI11 then binds (an index, an enum). Any other name is a usage error: `before`, the name
// quoted, `after`.
CLI::Validator NameTo(std::vector<std::pair<std::string, int>> names, std::string before, std::string after) {
  return CLI::Validator(
      [names = std::move(names), before, after](std::string& value) {
        const auto named = std::ranges::find_if(names, [&](const auto& name) {
          return name.first == value || text::EqualsIgnoringAsciiCase(name.first, value);
        });
        if (named == names.end()) throw UsageError(before + Quoted(value) + after);
        value = std::to_string(named->second);
        return std::string();
      },
      "");
}

CLI::Validator CityName() {
  std::vector<std::pair<std::string, int>> names;
  const auto cities = harvest::CityTable();
  for (std::size_t i = 0; i < cities.size(); ++i) {
    names.emplace_back(cities[i].display_name.ToUtf8(), static_cast<int>(i));
    if (i < kPinyinCityNames.size()) names.emplace_back(kPinyinCityNames[i], static_cast<int>(i));
  }
  return NameTo(std::move(names), "未知的城市 ", "：可选 北京、上海、深圳、广州（或 beijing、shanghai、shenzhen、guangzhou）");
}

// A check that a flag's value, where one is given ("--unique=maybe"), is one CLI11 reads as on
// or off.
CLI::Validator FlagValue(std::string flag) {
  return CLI::Validator(
      [flag](std::string& value) {
        try {
          CLI::detail::to_flag_value(value);
        } catch (const std::invalid_argument&) {
          throw UsageError("选项 " + flag + " 是开关，不接受值 " + Quoted(value));
        }
        return std::string();
      },
      "");
}

// A host name or address, with an optional port: nothing that could end the host part of a URL.
CLI::Validator SiteHost() {
  return CLI::Validator(
      [](std::string& value) {
        if (!harvest::IsSiteHost(value)) throw UsageError("--site 的值 " + Quoted(value) + " 无效：应是主机名或地址，可带 :端口");
        return std::string();
      },
      "");
}

// Printable ASCII, so that it can go into a request header as it is, with a product token first.
CLI::Validator UserAgent() {
  return CLI::Validator(
      [](std::string& value) {
        const bool valid = !value.empty() && value.size() <= 256 && !ProductToken(value).empty() &&
                           std::ranges::all_of(value, [](char c) { return c >= 0x20 && c <= 0x7E; });
        if (!valid) {
          throw UsageError("--user-agent 的值 " + Quoted(value) + " 无效：应是可打印的 ASCII 字符，以产品名开头，如 " +
                           DefaultUserAgent());
        }
        return std::string();
      },
      "");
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

// The site host where --site is not given: QINDREL_SITE_HOST, else the built-in one.
std::string DefaultSite() {
  harvest::SiteHostChoice choice = harvest::SiteHostFromEnvironment();
  if (choice.rejected_variable) {
    throw UsageError(std::string("环境变量 ") + harvest::kSiteHostVariable + " 的值 " +
                     Quoted(std::getenv(harvest::kSiteHostVariable)) + " 无效：应是主机名或地址，可带 :端口");
  }
  return std::move(choice.host);
}

// What only the options together decide, once all are read.
struct Unchecked {
  int city_index = 0;
  std::optional<std::string> region;
  std::optional<std::string> category;
  std::optional<OutputEncoding> encoding;
  bool raw_cells = false;
};

void CheckTogether(const Unchecked& given, Options& options) {
  if (options.site_host.empty()) options.site_host = DefaultSite();
  options.city = &harvest::CityTable()[static_cast<std::size_t>(given.city_index)];
  if (given.region) {
    options.region_code = CodeIn(options.city->region_codes, "--region", *given.region,
                                 options.city->display_name.ToUtf8() + "的区域代码");
  }
  if (given.category) options.category_code = CodeIn(harvest::CategoryTable(), "--category", *given.category, "类别代码");
  if (given.encoding) {
    if (options.format == RecordFormat::kJsonl && *given.encoding != OutputEncoding::kUtf8) {
      throw UsageError("jsonl 总是 UTF-8（不带 BOM），不能用其他 --encoding");
    }
    if (options.format == RecordFormat::kXlsx) throw UsageError("xlsx 工作簿不需要也不能用 --encoding");
    options.encoding = *given.encoding;
  } else {
    // Excel reads a CSV file as UTF-8 only when it starts with a byte order mark.
    options.encoding = options.format == RecordFormat::kCsv ? OutputEncoding::kUtf8Bom : OutputEncoding::kUtf8;
  }
  options.cells = given.raw_cells ? Cells::kRaw : Cells::kGuarded;
}

// The option of `argv` that lacks its value: the last one that takes a value and is followed by
// nothing or by another option. Empty when there is none.
std::string OptionWithoutValue(const CLI::App& app, int argc, const char* const* argv) {
  std::string missing;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!argument.starts_with('-') || argument.find('=') != std::string_view::npos) continue;
    const CLI::Option* option = app.get_option_no_throw(std::string(argument));
    const bool followed = i + 1 < argc && !std::string_view(argv[i + 1]).starts_with('-');
    if (option != nullptr && option->get_expected_min() > 0 && !followed) missing = argument;
  }
  return missing;
}

// A message, in Chinese, for an error that CLI11 itself found, told apart by its type.
std::string ParserMessage(const CLI::ParseError& error, const CLI::App& app, int argc, const char* const* argv) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    std::string message = "无法识别的参数：";
    for (const std::string& argument : app.remaining()) {
      if (argument != app.remaining().front()) message += " ";
      message += Quoted(argument);
    }
    return message;
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    if (const std::string option = OptionWithoutValue(app, argc, argv); !option.empty()) {
      return "选项 " + TerminalSafe(option) + " 缺少值";
    }
  }
  // CLI11's own words, shown as they are, for whatever else it finds.
  return "命令行有误：" + TerminalSafe(error.what());
}

std::string UsageLine() {
  return std::string("用法：") + kProgramName + " [选项]……\n请用 " + kProgramName + " --help 查看全部选项。\n";
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app("按城市从点评网站的搜索结果页收集商户地址，每个地址一行，写成 CSV、TSV、JSON Lines 或 Excel 工作簿。\n"
               "与窗口程序用同一套取页和读页的代码，同一页给出同样的行。",
               kProgramName);
  app.get_formatter()->label("Usage", "用法");
  app.get_formatter()->label("OPTIONS", "选项");
  app.get_formatter()->column_width(30);
  app.option_defaults()->group("选项");
  app.set_help_flag("-h,--help", "显示本帮助并退出");
  app.set_version_flag("--version", std::string(kProgramName) + " " QINDREL_VERSION, "显示版本并退出");
  app.footer(
      "退出状态：0 每一页都已取到；1 有页面失败（已取到的照样写出）；2 命令行有误；\n"
      "3 robots.txt 不允许搜索或无法读取；4 输出无法写入；5 读取方提前关闭了管道；\n"
      "130 被 Ctrl-C 或 SIGTERM 中断。");

  Options options;  // site_host stays empty unless --site is given
  options.user_agent = DefaultUserAgent();
  Unchecked given;
  app.add_option("--city", given.city_index, "城市：北京、上海、深圳或广州（也可写 beijing 等拼音），默认北京")
      ->transform(CityName())
      ->type_name("CITY");
  app.add_option("--site", options.site_host,
                 std::string("站点的主机名或地址，可带端口，默认取环境变量 ") + harvest::kSiteHostVariable +
                     "，未设置时为 " + std::string(harvest::DefaultSiteHost()))
      ->check(SiteHost())
      ->type_name("HOST[:PORT]");
  app.add_option("--user-agent", options.user_agent,
                 "请求所带的 User-Agent，默认 " + DefaultUserAgent() + "；robots.txt 按其中“/”之前的产品名选组")
      ->check(UserAgent())
      ->type_name("TEXT");
  app.add_option("--pages", options.pages, "每次搜索取第 1 到第 N 页，默认 1；没有地址的页结束这次搜索")
      ->check(WholeNumberIn("--pages", 1, kMostPages))
      ->type_name("N");
  app.add_option("--searches", options.searches, "一次接一次做 K 次搜索，每次重新抽取区域和类别，默认 1")
      ->check(WholeNumberIn("--searches", 1, kMostSearches))
      ->type_name("K");
  app.add_option_function<std::int64_t>("--count", [&](std::int64_t count) { options.count = count; },
                                        "写出 N 行后立即停止")
      ->check(WholeNumberIn("--count", 1, std::numeric_limits<std::int64_t>::max()))
      ->type_name("N");
  app.add_option_function<std::string>("--region", [&](const std::string& code) { given.region = code; },
                                       "用这个区域代码，不抽取")
      ->type_name("CODE");
  app.add_option_function<std::string>("--category", [&](const std::string& code) { given.category = code; },
                                       "用这个类别代码，不抽取")
      ->type_name("CODE");
  app.add_option_function<std::uint64_t>("--seed", [&](std::uint64_t seed) { options.seed = seed; },
                                         "用种子 S 抽取区域和类别，同一种子每次抽到相同的结果")
      ->check(SeedValue())
      ->type_name("S");
  app.add_flag("--unique", options.unique, "文字（空白合并后）已写出过的行不再写出");
  app.add_option("--format", options.format, "输出格式：csv、tsv、jsonl 或 xlsx（Excel 工作簿，须用 -o 或重定向），默认 csv")
      ->transform(NameTo({{"csv", static_cast<int>(RecordFormat::kCsv)},
                          {"tsv", static_cast<int>(RecordFormat::kTsv)},
                          {"jsonl", static_cast<int>(RecordFormat::kJsonl)},
                          {"xlsx", static_cast<int>(RecordFormat::kXlsx)}},
                         "--format 的值 ", " 无效：可选 csv、tsv、jsonl、xlsx"))
      ->type_name("FORMAT");
  app.add_option_function<int>(
         "--encoding", [&](int encoding) { given.encoding = static_cast<OutputEncoding>(encoding); },
         "编码：utf-8、utf-8-bom 或 gb18030；csv 默认 utf-8-bom，tsv 默认 utf-8，jsonl 总是 utf-8")
      ->transform(NameTo({{"utf-8", static_cast<int>(OutputEncoding::kUtf8)},
                          {"utf-8-bom", static_cast<int>(OutputEncoding::kUtf8Bom)},
                          {"gb18030", static_cast<int>(OutputEncoding::kGb18030)}},
                         "--encoding 的值 ", " 无效：可选 utf-8、utf-8-bom、gb18030"))
      ->type_name("ENCODING");
  app.add_flag("--raw-cells", given.raw_cells,
               "CSV、TSV 中以 = + - @、制表符或回车开头的文字照原样写出，不加前导 '（供脚本读取；"
               "电子表格会把这样的格子当作公式）");
  app.add_option("-o,--output", options.output, "写入文件 FILE，默认标准输出")->type_name("FILE");
  app.add_option("--delay", options.delay_seconds, "两次请求之间等待的秒数，另加至多一半的随机抖动，默认 1")
      ->check(DelayValue())
      ->type_name("SECONDS");
  app.add_flag("--ignore-robots", options.ignore_robots, "不读取、不遵守站点的 robots.txt");
  app.add_flag("-q,--quiet", options.quiet, "不显示进度行");
  for (CLI::Option* option : app.get_options()) {
    // A later value of an option replaces an earlier one, as with GNU tools.
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    if (option->get_expected_min() == 0 && option != app.get_help_ptr() && option != app.get_version_ptr()) {
      option->check(FlagValue(option->get_name()));
    }
  }

  CommandLine line;
  try {
    app.parse(argc, argv);
    CheckTogether(given, options);
    line.options = std::move(options);
  } catch (const CLI::CallForHelp&) {
    line.text = app.help();
    line.to_standard_output = true;
  } catch (const CLI::CallForVersion& version) {
    line.text = std::string(version.what()) + "\n";
    line.to_standard_output = true;
  } catch (const CLI::ParseError& error) {
    line.text = std::string(kProgramName) + "：" + ParserMessage(error, app, argc, argv) + "\n" + UsageLine();
    line.exit_status = ExitStatus::kUsage;
  } catch (const UsageError& error) {
    line.text = std::string(kProgramName) + "：" + error.what() + "\n" + UsageLine();
    line.exit_status = ExitStatus::kUsage;
  }
  return line;
}

}  // namespace qindrel::cli
