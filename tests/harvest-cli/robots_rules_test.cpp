#include "robots_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qindrel::cli {
namespace {

// One question to a robots.txt: may `agent` (a User-Agent, of which the product token counts)
// fetch `path`? Where the widely used reference parser answers otherwise, `differs` says why we
// choose as we do; that parser's answer is then the opposite of `allowed`.
struct RobotsCase {
  std::string robots_txt;
  std::string agent;
  std::string path;
  bool allowed;
  const char* differs = nullptr;
};

void ExpectCases(const std::vector<RobotsCase>& cases) {
  for (const RobotsCase& c : cases) {
    EXPECT_EQ(RobotsRules(c.robots_txt, ProductToken(c.agent)).Allows(c.path), c.allowed)
        << c.agent << " " << c.path << (c.differs ? " (the reference parser differs) in\n" : " in\n") << c.robots_txt;
  }
}

TEST(RobotsRules, ProductTokenIsTheAgentUpToSlashOrSpace) {
  const struct {
    const char* agent;
    const char* token;
  } cases[] = {
      {"qindrel-harvest/1.2.0", "qindrel-harvest"},
      {"ExampleBot/1.0 (+https://example.com/bot)", "ExampleBot"},
      {"Mozilla/4.0 (compatible; MSIE 6.0)", "Mozilla"},
      {"Foo Bar", "Foo"},
      {"plain", "plain"},
      {"/1.0", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProductToken(c.agent), c.token) << c.agent;
}

// The examples of RFC 9309, its file of section 5.1 first.
TEST(RobotsRules, FollowsTheExamplesOfTheRfc) {
  const std::string simple =
      "User-Agent: *\n"
      "Disallow: *.gif$\n"
      "Disallow: /example/\n"
      "Allow: /publications/\n"
      "\n"
      "User-Agent: foobot\n"
      "Disallow:/\n"
      "Allow:/example/page.html\n"
      "Allow:/example/allowed.gif\n"
      "\n"
      "User-Agent: barbot\n"
      "User-Agent: bazbot\n"
      "Disallow: /example/page.html\n"
      "\n"
      "User-Agent: quxbot\n"
      "\n"
      "EOF\n";
  const std::string longest = "User-Agent: foobot\nAllow: /example/page/\nDisallow: /example/page/disallowed.gif\n";
  const std::string merged = "user-agent: ExampleBot\ndisallow: /foo\ndisallow: /bar\n\nuser-agent: ExampleBot\ndisallow: /baz\n";
  const auto disallow = [](const char* rule) { return std::string("User-agent: *\nDisallow: ") + rule + "\n"; };
  ExpectCases({
      // 5.1: the group that names the crawler, and only it.
      {simple, "foobot/2.1", "/example/page.html", true},
      {simple, "foobot", "/example/allowed.gif", true},
      {simple, "foobot", "/example/disallowed.gif", false},
      {simple, "foobot", "/publications/x", false},
      {simple, "barbot", "/example/page.html", false},
      {simple, "bazbot", "/example/page.html", false},
      {simple, "bazbot", "/example/other.html", true},
      {simple, "bazbot", "/picture.gif", true},
      // A group without rules allows everything; "*" is not consulted.
      {simple, "quxbot", "/example/page.html", true},
      {simple, "quxbot", "/picture.gif", true},
      // No group names the crawler: "*".
      {simple, "otherbot", "/picture.gif", false},
      {simple, "otherbot", "/picture.gif?x", true},
      {simple, "otherbot", "/example/x", false},
      {simple, "otherbot", "/publications/x", true},
      {simple, "otherbot", "/", true},
      // 5.2: the longest match.
      {longest, "foobot", "/example/page/disallowed.gif", false},
      {longest, "foobot", "/example/page/other", true},
      // 2.2.1: groups that name the same crawler are one group; names compare without case.
      {merged, "ExampleBot/1.0", "/foo", false},
      {merged, "examplebot", "/bar", false},
      {merged, "EXAMPLEBOT", "/baz", false},
      {merged, "ExampleBot", "/qux", true},
      // 2.2.2: rules and paths compared percent-encoded.
      {disallow("/foo/bar?baz=quz"), "a", "/foo/bar?baz=quz", false},
      {disallow("/foo/bar?baz=https%3A%2F%2Ffoo.bar"), "a", "/foo/bar?baz=https%3A%2F%2Ffoo.bar", false},
      {disallow("/foo/bar?baz=https%3A%2F%2Ffoo.bar"), "a", "/foo/bar?baz=https://foo.bar", true,
       /* not the reference parser's choice but the RFC's table: its path holds a URL as a value
          with ":" and "/" encoded. A reserved character means something else encoded than not
          (RFC 3986 2.2), and which "/" of a request is data no one can tell, so a literal ":" or
          "/" and its escape stay different here. */},
      {disallow("/foo/bar/\xE3\x83\x84"), "a", "/foo/bar/%E3%83%84", false},
      {disallow("/foo/bar/%E3%83%84"), "a", "/foo/bar/\xE3\x83\x84", false},
      {disallow("/foo/bar/%e3%83%84"), "a", "/foo/bar/%E3%83%84", false},
      {disallow("/foo/bar/%62%61%7A"), "a", "/foo/bar/baz", false},
      {disallow("/foo/bar/baz"), "a", "/foo/bar/%62%61%7a", false},
      // 2.2.3: special characters, and how a rule names them literally.
      {"User-agent: *\nDisallow: / # comment in line\n# comment on its own line\nAllow: /a\n", "a", "/b", false},
      {disallow("/this/path/exactly$"), "a", "/this/path/exactly", false},
      {disallow("/this/path/exactly$"), "a", "/this/path/exactly/more", true},
      {disallow("/this/*/exactly"), "a", "/this/one/and/two/exactly", false},
      {disallow("/path/file-with-a-%2A.html"), "a", "/path/file-with-a-*.html", false},
      {disallow("/path/file-with-a-%2A.html"), "a", "/path/file-with-a-b.html", true},
      {disallow("/path/foo-%24"), "a", "/path/foo-$", false},
      {disallow("/path/foo-$x"), "a", "/path/foo-$x", false},
      // 2.2.4: other records, a sitemap among them, do not end a group.
      {"User-agent: a\nSitemap: https://example.com/sitemap.xml\nUser-agent: b\nDisallow: /\n", "a", "/x", false},
      {"User-agent: a\nDisallow: /x\nSitemap: https://example.com/sitemap.xml\nDisallow: /y\n", "a", "/y", false},
  });
}

// The cases of the reference parser's test suite (robots_test.cc of Google's robots.txt
// parser), its URLs reduced to their paths, in its order.
TEST(RobotsRules, AnswersTheReferenceParsersCases) {
  const std::string foo_disallow_all = "user-agent: FooBot\ndisallow: /\n";
  const std::string groups =
      "allow: /foo/bar/\n\nuser-agent: FooBot\ndisallow: /\nallow: /x/\nuser-agent: BarBot\ndisallow: /\n"
      "allow: /y/\n\n\nallow: /w/\nuser-agent: BazBot\n\nuser-agent: FooBot\nallow: /z/\ndisallow: /\n";
  const std::string names_upper = "USER-AGENT: FooBot\nALLOW: /x/\nDISALLOW: /\n";
  const std::string names_lower = "user-agent: FooBot\nallow: /x/\ndisallow: /\n";
  const std::string names_camel = "uSeR-aGeNt: FooBot\nAlLoW: /x/\ndIsAlLoW: /\n";
  const std::string value_upper = "User-Agent: FOO BAR\nAllow: /x/\nDisallow: /\n";
  const std::string value_lower = "User-Agent: foo bar\nAllow: /x/\nDisallow: /\n";
  const std::string value_camel = "User-Agent: FoO bAr\nAllow: /x/\nDisallow: /\n";
  const char* const kSpace =
      "a User-agent value with a space names no product token (RFC 9309 allows none in it); the "
      "reference parser takes the value up to the space";
  const std::string up_to_space = "User-Agent: *\nDisallow: /\nUser-Agent: Foo Bar\nAllow: /x/\nDisallow: /\n";
  const std::string global = "user-agent: *\nallow: /\nuser-agent: FooBot\ndisallow: /\n";
  const std::string only_specific =
      "user-agent: FooBot\nallow: /\nuser-agent: BarBot\ndisallow: /\nuser-agent: BazBot\ndisallow: /\n";
  const auto foo = [](const std::string& rules) { return "user-agent: FooBot\n" + rules; };
  const char* const kEncodePath =
      "the path is percent-encoded as the rule is, as RFC 9309 asks of both; the reference parser "
      "leaves the path to its caller";
  const std::string index_html = "User-Agent: *\nAllow: /allowed-slash/index.html\nDisallow: /\n";
  const std::string fish = foo("disallow: /\nallow: /fish\n");
  const std::string fish_star = foo("disallow: /\nallow: /fish*\n");
  const std::string fish_slash = foo("disallow: /\nallow: /fish/\n");
  const std::string php = foo("disallow: /\nallow: /*.php\n");
  const std::string php_end = foo("disallow: /\nallow: /*.php$\n");
  const std::string fish_php = foo("disallow: /\nallow: /fish*.php\n");
  // Lines longer than 8 * 2083 bytes: the reference parser cuts them there.
  const char* const kLongLine = "a rule is read whole, however long its line; the reference parser cuts a line at 16664 bytes";
  const std::string long_a = "/x/" + std::string(16664 - 3 - 7 + 1 - 3, 'a');
  const std::string long_b = "/x/" + std::string(16664 - 3 - 7 + 1 - 3, 'b');
  const std::string long_disallow = "user-agent: FooBot\ndisallow: " + long_a + "a/qux\n";
  const std::string long_allows = "user-agent: FooBot\ndisallow: /\nallow: " + long_a + "/qux\nallow: " + long_b + "/qux\n";

  ExpectCases({
      // System test; an empty URL is the path "/".
      {"", "FooBot", "/", true},
      {foo_disallow_all, "", "/", true},
      {foo_disallow_all, "FooBot", "/", false},
      {"", "", "/", true},
      // Line syntax.
      {foo_disallow_all, "FooBot", "/x/y", false},
      {"foo: FooBot\nbar: /\n", "FooBot", "/x/y", true},
      {"user-agent FooBot\ndisallow /\n", "FooBot", "/x/y", true,
       "a line without its colon is no record (RFC 9309 requires it); the reference parser supplies the colon"},
      // Groups: rules before any User-agent line count for no one; blank lines end nothing.
      {groups, "FooBot", "/x/b", true},
      {groups, "FooBot", "/z/d", true},
      {groups, "FooBot", "/y/c", false},
      {groups, "BarBot", "/y/c", true},
      {groups, "BarBot", "/w/a", true},
      {groups, "BarBot", "/z/d", false},
      {groups, "BazBot", "/z/d", true},
      {groups, "FooBot", "/foo/bar/", false},
      {groups, "BarBot", "/foo/bar/", false},
      {groups, "BazBot", "/foo/bar/", false},
      // Record names compare without case.
      {names_upper, "FooBot", "/x/y", true},
      {names_lower, "FooBot", "/x/y", true},
      {names_camel, "FooBot", "/x/y", true},
      {names_upper, "FooBot", "/a/b", false},
      {names_lower, "FooBot", "/a/b", false},
      {names_camel, "FooBot", "/a/b", false},
      // User-agent values compare without case (and here hold a space).
      {value_upper, "Foo", "/x/y", true},
      {value_lower, "Foo", "/x/y", true},
      {value_camel, "Foo", "/x/y", true},
      {value_upper, "Foo", "/a/b", true, kSpace},
      {value_lower, "Foo", "/a/b", true, kSpace},
      {value_camel, "Foo", "/a/b", true, kSpace},
      {value_upper, "foo", "/x/y", true},
      {value_lower, "foo", "/x/y", true},
      {value_camel, "foo", "/x/y", true},
      {value_upper, "foo", "/a/b", true, kSpace},
      {value_lower, "foo", "/a/b", true, kSpace},
      {value_camel, "foo", "/a/b", true, kSpace},
      {up_to_space, "Foo", "/x/y", false, kSpace},
      {up_to_space, "Foo Bar", "/x/y", false},
      // "*" only when no group names the crawler.
      {"", "FooBot", "/x/y", true},
      {global, "FooBot", "/x/y", false},
      {global, "BarBot", "/x/y", true},
      {only_specific, "QuxBot", "/x/y", true},
      // Paths compare with case.
      {foo("disallow: /x/\n"), "FooBot", "/x/y", false},
      {foo("disallow: /X/\n"), "FooBot", "/x/y", true},
      // The longest match; Allow on a tie.
      {foo("disallow: /x/page.html\nallow: /x/\n"), "FooBot", "/x/page.html", false},
      {foo("allow: /x/page.html\ndisallow: /x/\n"), "FooBot", "/x/page.html", true},
      {foo("allow: /x/page.html\ndisallow: /x/\n"), "FooBot", "/x/", false},
      {foo("disallow: \nallow: \n"), "FooBot", "/x/page.html", true},
      {foo("disallow: /\nallow: /\n"), "FooBot", "/x/page.html", true},
      {foo("disallow: /x\nallow: /x/\n"), "FooBot", "/x", false},
      {foo("disallow: /x\nallow: /x/\n"), "FooBot", "/x/", true},
      {foo("disallow: /x/page.html\nallow: /x/page.html\n"), "FooBot", "/x/page.html", true},
      {foo("allow: /page\ndisallow: /*.html\n"), "FooBot", "/page.html", false},
      {foo("allow: /page\ndisallow: /*.html\n"), "FooBot", "/page", true},
      {foo("allow: /x/page.\ndisallow: /*.html\n"), "FooBot", "/x/page.html", true},
      {foo("allow: /x/page.\ndisallow: /*.html\n"), "FooBot", "/x/y.html", false},
      {"User-agent: *\nDisallow: /x/\nUser-agent: FooBot\nDisallow: /y/\n", "FooBot", "/x/page", true},
      {"User-agent: *\nDisallow: /x/\nUser-agent: FooBot\nDisallow: /y/\n", "FooBot", "/y/page", false},
      // Encoding.
      {foo("Disallow: /\nAllow: /foo/bar?qux=taz&baz=http://foo.bar?tar&par\n"), "FooBot",
       "/foo/bar?qux=taz&baz=http://foo.bar?tar&par", true},
      {foo("Disallow: /\nAllow: /foo/bar/\xE3\x83\x84\n"), "FooBot", "/foo/bar/%E3%83%84", true},
      {foo("Disallow: /\nAllow: /foo/bar/\xE3\x83\x84\n"), "FooBot", "/foo/bar/\xE3\x83\x84", true, kEncodePath},
      {foo("Disallow: /\nAllow: /foo/bar/%E3%83%84\n"), "FooBot", "/foo/bar/%E3%83%84", true},
      {foo("Disallow: /\nAllow: /foo/bar/%E3%83%84\n"), "FooBot", "/foo/bar/\xE3\x83\x84", true, kEncodePath},
      {foo("Disallow: /\nAllow: /foo/bar/%62%61%7A\n"), "FooBot", "/foo/bar/baz", true,
       "an escaped letter is that letter, as the RFC 9309 table of section 2.2.2 has it; the reference "
       "parser compares the escape"},
      {foo("Disallow: /\nAllow: /foo/bar/%62%61%7A\n"), "FooBot", "/foo/bar/%62%61%7A", true},
      // Special characters.
      {foo("Disallow: /foo/bar/quz\nAllow: /foo/*/qux\n"), "FooBot", "/foo/bar/quz", false},
      {foo("Disallow: /foo/bar/quz\nAllow: /foo/*/qux\n"), "FooBot", "/foo/quz", true},
      {foo("Disallow: /foo/bar/quz\nAllow: /foo/*/qux\n"), "FooBot", "/foo//quz", true},
      {foo("Disallow: /foo/bar/quz\nAllow: /foo/*/qux\n"), "FooBot", "/foo/bax/quz", true},
      {foo("Disallow: /foo/bar$\nAllow: /foo/bar/qux\n"), "FooBot", "/foo/bar", false},
      {foo("Disallow: /foo/bar$\nAllow: /foo/bar/qux\n"), "FooBot", "/foo/bar/qux", true},
      {foo("Disallow: /foo/bar$\nAllow: /foo/bar/qux\n"), "FooBot", "/foo/bar/", true},
      {foo("Disallow: /foo/bar$\nAllow: /foo/bar/qux\n"), "FooBot", "/foo/bar/baz", true},
      {foo("# Disallow: /\nDisallow: /foo/quz#qux\nAllow: /\n"), "FooBot", "/foo/bar", true},
      {foo("# Disallow: /\nDisallow: /foo/quz#qux\nAllow: /\n"), "FooBot", "/foo/quz", false},
      // "index.html" as the directory.
      {index_html, "foobot", "/allowed-slash/", false,
       "a rule means its own path only; the reference parser takes a final index.html as the directory too"},
      {index_html, "foobot", "/allowed-slash/index.htm", false},
      {index_html, "foobot", "/allowed-slash/index.html", true},
      {index_html, "foobot", "/anyother-url", false},
      // Long lines.
      {long_disallow, "FooBot", "/fux", true},
      {long_disallow, "FooBot", long_a + "/fux", true, kLongLine},
      {long_allows, "FooBot", "/", false},
      {long_allows, "FooBot", long_a + "/qux", true},
      {long_allows, "FooBot", long_b + "/fux", false, kLongLine},
      // The reference parser's documentation: paths.
      {fish, "FooBot", "/bar", false},
      {fish, "FooBot", "/fish", true},
      {fish, "FooBot", "/fish.html", true},
      {fish, "FooBot", "/fish/salmon.html", true},
      {fish, "FooBot", "/fishheads", true},
      {fish, "FooBot", "/fishheads/yummy.html", true},
      {fish, "FooBot", "/fish.html?id=anything", true},
      {fish, "FooBot", "/Fish.asp", false},
      {fish, "FooBot", "/catfish", false},
      {fish, "FooBot", "/?id=fish", false},
      {fish_star, "FooBot", "/bar", false},
      {fish_star, "FooBot", "/fish", true},
      {fish_star, "FooBot", "/fish.html", true},
      {fish_star, "FooBot", "/fish/salmon.html", true},
      {fish_star, "FooBot", "/fishheads", true},
      {fish_star, "FooBot", "/fishheads/yummy.html", true},
      {fish_star, "FooBot", "/fish.html?id=anything", true},
      {fish_star, "FooBot", "/Fish.bar", false},
      {fish_star, "FooBot", "/catfish", false},
      {fish_star, "FooBot", "/?id=fish", false},
      {fish_slash, "FooBot", "/bar", false},
      {fish_slash, "FooBot", "/fish/", true},
      {fish_slash, "FooBot", "/fish/salmon", true},
      {fish_slash, "FooBot", "/fish/?salmon", true},
      {fish_slash, "FooBot", "/fish/salmon.html", true},
      {fish_slash, "FooBot", "/fish/?id=anything", true},
      {fish_slash, "FooBot", "/fish", false},
      {fish_slash, "FooBot", "/fish.html", false},
      {fish_slash, "FooBot", "/Fish/Salmon.html", false},
      {php, "FooBot", "/bar", false},
      {php, "FooBot", "/filename.php", true},
      {php, "FooBot", "/folder/filename.php", true},
      {php, "FooBot", "/folder/filename.php?parameters", true},
      {php, "FooBot", "//folder/any.php.file.html", true},
      {php, "FooBot", "/filename.php/", true},
      {php, "FooBot", "/index?f=filename.php/", true},
      {php, "FooBot", "/php/", false},
      {php, "FooBot", "/index?php", false},
      {php, "FooBot", "/windows.PHP", false},
      {php_end, "FooBot", "/bar", false},
      {php_end, "FooBot", "/filename.php", true},
      {php_end, "FooBot", "/folder/filename.php", true},
      {php_end, "FooBot", "/filename.php?parameters", false},
      {php_end, "FooBot", "/filename.php/", false},
      {php_end, "FooBot", "/filename.php5", false},
      {php_end, "FooBot", "/php/", false},
      {php_end, "FooBot", "/filename?php", false},
      {php_end, "FooBot", "/aaaphpaaa", false},
      {php_end, "FooBot", "//windows.PHP", false},
      {fish_php, "FooBot", "/bar", false},
      {fish_php, "FooBot", "/fish.php", true},
      {fish_php, "FooBot", "/fishheads/catfish.php?parameters", true},
      {fish_php, "FooBot", "/Fish.PHP", false},
      // The reference parser's documentation: order of precedence.
      {foo("allow: /p\ndisallow: /\n"), "FooBot", "/page", true},
      {foo("allow: /folder\ndisallow: /folder\n"), "FooBot", "/folder/page", true},
      {foo("allow: /page\ndisallow: /*.htm\n"), "FooBot", "/page.htm", false},
      {foo("allow: /$\ndisallow: /\n"), "FooBot", "/", true},
      {foo("allow: /$\ndisallow: /\n"), "FooBot", "/page.html", false},
      // Line ends: LF, CRLF, CR, none at the end, and mixed.
      {"User-Agent: foo\nAllow: /some/path\nUser-Agent: bar\n\n\nDisallow: /", "bar", "/x", false},
      {"User-Agent: foo\r\nAllow: /some/path\r\nUser-Agent: bar\r\n\r\n\r\nDisallow: /\r\n", "bar", "/x", false},
      {"User-Agent: foo\rAllow: /some/path\rUser-Agent: bar\r\r\rDisallow: /\r", "bar", "/x", false},
      {"User-Agent: foo\nAllow: /some/path\r\nUser-Agent: bar\n\r\n\nDisallow: /", "bar", "/x", false},
      // A byte order mark, whole or in part, is skipped; a broken one spoils the first line only.
      {"\xEF\xBB\xBFUser-Agent: foo\nDisallow: /x\n", "foo", "/x", false},
      {"\xEF\xBBUser-Agent: foo\nDisallow: /x\n", "foo", "/x", false},
      {"\xEF" "User-Agent: foo\nDisallow: /x\n", "foo", "/x", false},
      {"\xEF\x11\xBFUser-Agent: foo\nDisallow: /x\n", "foo", "/x", true},
      {"User-Agent: foo\n\xEF\xBB\xBF" "Disallow: /x\n", "foo", "/x", true},
  });
}

// Faults this parser once had, and the site's own robots.txt shapes.
TEST(RobotsRules, ChoosesGroupsAndReadsRecordsAsTheRfcSays) {
  const char kSearch[] = "/search/category/2/10/g110r14p1";
  ExpectCases({
      // The group that names the crawler replaces "*", in whichever order they come.
      {"User-agent: *\nAllow: /\nUser-agent: qindrel-harvest\nDisallow: /search/\n", "qindrel-harvest/1.0", kSearch, false},
      {"User-agent: qindrel-harvest\nAllow: /\n\nUser-agent: *\nDisallow: /search/\n", "qindrel-harvest/1.0", kSearch, true},
      {"User-agent: *\nDisallow: /search/\n", "qindrel-harvest/1.0", kSearch, false},
      // A browser's group no longer binds the harvester, which names itself.
      {"User-agent: *\nAllow: /\nUser-agent: Mozilla\nDisallow: /search/\n", "qindrel-harvest/1.0", kSearch, true},
      {"User-agent: *\nAllow: /\nUser-agent: Mozilla\nDisallow: /search/\n", "Mozilla/5.0 (X11)", kSearch, false},
      {"User-agent: QINDREL-HARVEST\nDisallow: /search\n", "qindrel-harvest/1.0", kSearch, false},
      // The whole User-Agent string, or a longer or shorter name, is not the token.
      {"User-agent: qindrel-harvest/1.0\nDisallow: /\n", "qindrel-harvest/1.0", kSearch, true},
      {"User-agent: qindrel\nDisallow: /\n", "qindrel-harvest/1.0", kSearch, true},
      // A byte order mark does not hide the first group.
      {"\xEF\xBB\xBFUser-agent: *\nDisallow: /search/\n", "qindrel-harvest/1.0", kSearch, false},
      // Records other than rules between User-agent lines keep them one group.
      {"User-agent: other\nCrawl-delay: 5\nUser-agent: qindrel-harvest\nDisallow: /search/\n", "qindrel-harvest",
       kSearch, false},
      {"User-agent: other\nSitemap: http://x/s.xml\nUser-agent: *\nDisallow: /search/\n", "qindrel-harvest", kSearch,
       false},
      // Only a rule ends the run of User-agent lines.
      {"User-agent: *\nDisallow: /a\nUser-agent: other\nDisallow: /search\n", "qindrel-harvest", kSearch, true},
      {"Disallow: /search\n", "qindrel-harvest", kSearch, true},
      {"User-agent: *\nDisallow: /search/*/10/g110\n", "qindrel-harvest", kSearch, false},
      {"User-agent: *\nDisallow: /*p1$\n", "qindrel-harvest", "/search/category/2/10/g110r14p12", true},
      {"# hi\r\nuser-AGENT :  * # all\r\n  DISALLOW: /search # no\r\n", "qindrel-harvest", kSearch, false},
  });
}

TEST(RobotsRules, TakesTheLongestCrawlDelayOfTheGroupsThatApply) {
  const struct {
    const char* robots_txt;
    double seconds;
  } cases[] = {
      {"User-agent: *\nCrawl-delay: 2.5\n", 2.5},
      {"User-agent: *\nCrawl-delay: 9\nUser-agent: qindrel-harvest\nCrawl-delay: 5\n", 5},
      {"User-agent: qindrel-harvest\nCrawl-delay: 2\nUser-agent: qindrel-harvest\nCrawl-delay: 7\n", 7},
      {"User-agent: OtherBot\nCrawl-delay: 9\n", 0},
      {"User-agent: *\nCrawl-delay: soon\nCrawl-delay: -3\nCrawl-delay: nan\n", 0},
      // Left to the pause, which caps it.
      {"User-agent: *\nCrawl-delay: 1e10\n", 1e10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RobotsRules(c.robots_txt, "qindrel-harvest").CrawlDelaySeconds(), c.seconds) << c.robots_txt;
  }
}

TEST(RobotsRules, NoFileAllowsEverything) { EXPECT_TRUE(RobotsRules().Allows("/search")); }

TEST(RobotsRules, ManyWildcardsOnALongPathStayQuick) {
  // A pattern that a naive matcher retries at every star for every position.
  const std::string robots = "User-agent: *\nDisallow: /" + std::string(50, '*') + "x$\n";
  const std::string path = "/" + std::string(20000, 'a');
  EXPECT_TRUE(RobotsRules(robots, "qindrel-harvest").Allows(path));
}

}  // namespace
}  // namespace qindrel::cli
