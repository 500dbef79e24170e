#include "ICalendar/SourceList.h"

#include <gtest/gtest.h>

#include <map>

namespace CorlaMeetings {
namespace {

using Kind = CalendarSource::Kind;

struct FakeSystem {
  std::map<std::string, std::string> variables;
  std::map<std::string, std::string> files;

  SourceListEnvironment environment() const {
    return {
        .variable = [this](const std::string& name) -> std::optional<std::string> {
          auto found = variables.find(name);
          if (found == variables.end()) return std::nullopt;
          return found->second;
        },
        .readFile = [this](const std::string& path) -> std::optional<std::string> {
          auto found = files.find(path);
          if (found == files.end()) return std::nullopt;
          return found->second;
        },
    };
  }
};

CalendarSource path(std::string location) { return {Kind::path, std::move(location)}; }
CalendarSource url(std::string location) { return {Kind::subscription, std::move(location)}; }

TEST(SourceList, ResolvesFromOptionsThenConfigurationFileThenDataFolder) {
  const std::string kConfig = "/home/ann/.config/velto/calendars";
  struct Case {
    const char* what;
    std::vector<std::string> options;
    FakeSystem system;
    std::vector<CalendarSource> expected;
  };
  const Case cases[] = {
      {"options win over the file",
       {"/a.ics", "~/b"},
       {{{"HOME", "/home/ann"}}, {{kConfig, "/c.ics\n"}}},
       {path("/a.ics"), path("/home/ann/b")}},
      {"the file's entries, skipping comments and blank lines, trimmed, ~ expanded",
       {},
       {{{"HOME", "/home/ann"}},
        {{kConfig, "# mine\n\n  ~/cal.ics  \r\n\t# indented comment\nhttps://example.com/a#b\n~\nwork/\n"}}},
       {path("/home/ann/cal.ics"), url("https://example.com/a#b"), path("/home/ann"), path("work")}},
      {"webcal read as https, file URLs as paths, other schemes kept to be reported",
       {},
       {{{"HOME", "/h"}},
        {{"/h/.config/velto/calendars", "webcal://example.com/x.ics\nfile:///srv/cal%20dir/\nftp://example.com/y.ics\n"}}},
       {url("https://example.com/x.ics"), path("/srv/cal dir"), {Kind::unsupported, "ftp://example.com/y.ics"}}},
      {"repeated entries once",
       {"/a.ics", "/a.ics/", "http://e.com/c", "http://e.com/c"},
       {{{"HOME", "/h"}}, {}},
       {path("/a.ics"), url("http://e.com/c")}},
      {"XDG_CONFIG_HOME places the file",
       {},
       {{{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/etc/ann"}}, {{"/etc/ann/velto/calendars", "/x.ics"}}},
       {path("/x.ics")}},
      {"a relative XDG_CONFIG_HOME is ignored",
       {},
       {{{"HOME", "/h"}, {"XDG_CONFIG_HOME", "rel"}},
        {{"rel/velto/calendars", "/no.ics"}, {"/h/.config/velto/calendars", "/yes.ics"}}},
       {path("/yes.ics")}},
      {"a file without entries means no calendars", {}, {{{"HOME", "/h"}}, {{"/h/.config/velto/calendars", "# none\n"}}}, {}},
      {"no file: the data folder", {}, {{{"HOME", "/h"}}, {}}, {path("/h/.local/share/velto/calendars")}},
      {"no file: XDG_DATA_HOME places the folder",
       {},
       {{{"HOME", "/h"}, {"XDG_DATA_HOME", "/data"}}, {}},
       {path("/data/velto/calendars")}},
      {"no home and no XDG directories: nothing", {}, {{}, {}}, {}},
      {"no home: ~ stays as written", {"~/x.ics"}, {{}, {}}, {path("~/x.ics")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(resolveSourceList(c.options, c.system.environment()), c.expected);
  }
}

TEST(DescribeCalendarSource, HidesWhatMayCarryAnAccessToken) {
  struct Case {
    CalendarSource source;
    std::string expected;
  };
  const Case cases[] = {
      {url("https://ann:secret@cal.example.com/private-a1b2c3/basic.ics?token=x"), "https://cal.example.com/…/basic.ics"},
      {url("http://127.0.0.1:8080/cal.ics"), "http://127.0.0.1:8080/cal.ics"},
      {url("https://example.com"), "https://example.com/"},
      {path("/home/ann/cal.ics"), "/home/ann/cal.ics"},
  };
  for (const Case& c : cases) EXPECT_EQ(describeCalendarSource(c.source), c.expected);
}

}  // namespace
}  // namespace CorlaMeetings
