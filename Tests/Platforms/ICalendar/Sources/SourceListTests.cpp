#include "ICalendar/Sources/SourceList.h"

#include <gtest/gtest.h>

#include <map>

namespace CorlaMeetings::Testing {
namespace {

using Kind = CalendarSource::Kind;
using Entries = std::map<std::string, std::string>;

CalendarSource path(std::string location) { return {Kind::path, std::move(location)}; }
CalendarSource url(std::string location) { return {Kind::subscription, std::move(location)}; }

TEST(SourceList, ResolvesFromOptionsThenConfigurationFileThenDataFolder) {
  const std::string kConfig = "/h/.config/velto/calendars";
  // clang-format off
  const std::tuple<const char*, std::vector<std::string>, Entries, Entries, std::vector<CalendarSource>> cases[] = {
      {"options win over the file", {"/a.ics", "~/b"}, {{"HOME", "/h"}}, {{kConfig, "/c.ics\n"}},
       {path("/a.ics"), path("/h/b")}},
      {"the file's entries, skipping comments and blank lines, trimmed, ~ expanded", {}, {{"HOME", "/h"}},
       {{kConfig, "# mine\n\n  ~/cal.ics  \r\n\t# indented comment\nhttps://example.com/a#b\n~\nwork/\n"}},
       {path("/h/cal.ics"), url("https://example.com/a#b"), path("/h"), path("work")}},
      {"webcal read as https, file URLs as paths, other schemes kept to be reported", {}, {{"HOME", "/h"}},
       {{kConfig, "webcal://example.com/x.ics\nfile:///srv/cal%20dir/\nftp://example.com/y.ics\n"}},
       {url("https://example.com/x.ics"), path("/srv/cal dir"), {Kind::unsupported, "ftp://example.com/y.ics"}}},
      {"repeated entries once", {"/a.ics", "/a.ics/", "http://e.com/c", "http://e.com/c"}, {{"HOME", "/h"}}, {},
       {path("/a.ics"), url("http://e.com/c")}},
      {"XDG_CONFIG_HOME places the file", {}, {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/etc/ann"}},
       {{"/etc/ann/velto/calendars", "/x.ics"}}, {path("/x.ics")}},
      {"a relative XDG_CONFIG_HOME is ignored", {}, {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "rel"}},
       {{"rel/velto/calendars", "/no.ics"}, {kConfig, "/yes.ics"}}, {path("/yes.ics")}},
      {"a file without entries means no calendars", {}, {{"HOME", "/h"}}, {{kConfig, "# none\n"}}, {}},
      {"no file: the data folder", {}, {{"HOME", "/h"}}, {}, {path("/h/.local/share/velto/calendars")}},
      {"no file: XDG_DATA_HOME places the folder", {}, {{"HOME", "/h"}, {"XDG_DATA_HOME", "/data"}}, {},
       {path("/data/velto/calendars")}},
      {"no home and no XDG directories: nothing", {}, {}, {}, {}},
      {"no home: ~ stays as written", {"~/x.ics"}, {}, {}, {path("~/x.ics")}},
  };
  // clang-format on
  auto lookUp = [](const Entries& entries) {
    return [&entries](const std::string& key) {
      auto found = entries.find(key);
      return found == entries.end() ? std::nullopt : std::optional(found->second);
    };
  };
  for (const auto& [what, options, variables, files, expected] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(resolveSourceList(options, {.variable = lookUp(variables), .readFile = lookUp(files)}), expected);
  }
}

TEST(SourceList, NamesTheDesktopCalendarsAndReadsThemByDefaultWhereTheServiceIs) {
  auto none = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  auto home = [](const std::string& name) -> std::optional<std::string> {
    return name == "HOME" ? std::optional<std::string>("/h") : std::nullopt;
  };
  CalendarSource all{Kind::desktop, ""};
  EXPECT_EQ(resolveSourceList({"eds:", "EDS: Work", "eds:", "./eds:x"}, {.variable = none, .readFile = none}),
            (std::vector<CalendarSource>{all, {Kind::desktop, "Work"}, path("./eds:x")}));
  for (bool present : {false, true}) {
    SCOPED_TRACE(present);
    std::vector<CalendarSource> expected = {path("/h/.local/share/velto/calendars")};
    if (present) expected.insert(expected.begin(), all);
    EXPECT_EQ(
        resolveSourceList({}, {.variable = home, .readFile = none, .desktopCalendars = [present] { return present; }}),
        expected);
  }
  EXPECT_EQ(describeCalendarSource({Kind::desktop, "Work"}), "eds:Work");
}

TEST(SourceList, DescriptionHidesWhatMayCarryAnAccessToken) {
  EXPECT_EQ(describeCalendarSource(url("https://ann:secret@cal.example.com/private-a1b2c3/basic.ics?token=x")),
            "https://cal.example.com/…/basic.ics");
  EXPECT_EQ(describeCalendarSource(url("http://127.0.0.1:8080/cal.ics")), "http://127.0.0.1:8080/cal.ics");
  EXPECT_EQ(describeCalendarSource(url("https://example.com")), "https://example.com/");
  EXPECT_EQ(describeCalendarSource(path("/home/ann/cal.ics")), "/home/ann/cal.ics");
}

}  // namespace
}  // namespace CorlaMeetings::Testing
