/*
 * Covers the whole life of saved window states: turning them into JSON text and back, judging
 * whether a saved position still lies on a monitor, and keeping the text in a file. The parsing
 * tables feed damaged or odd text to parse_window_states and compare the whole resulting map, so a
 * value wrongly kept shows up as surely as one wrongly lost. The disk tests go through
 * write_window_state_file and read_window_state_file in a temporary folder, where unreadable input
 * means no states and a failed write is reported by a false result.
 */
#include "shell/window/window_state_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace tovaru::shell {
namespace {

using testing::TempFolder;

// Sets each field, so that a round trip or a key search using this state notices one that is left
// out.
WindowState full_state() {
    WindowState state;
    state.size = WindowSize{1280, 800};
    state.position = WindowPosition{-120, 40};
    state.maximized = true;
    state.visible = false;
    state.decorated = false;
    state.fullscreen = true;
    // 1.25 has an exact binary form, so it can be compared with == after a round trip and is
    // written as plain 1.25, which a later test searches for.
    state.zoom = 1.25;
    return state;
}

TEST(WindowStateFile, RoundTripsEveryKindOfState) {
    // The default states check that fields left unset come back unset, and the Japanese label that
    // a name outside ASCII survives as a key.
    WindowStates states{{"main", full_state()}, {"other", WindowState{}}, {"ラベル", WindowState{}}};
    // The limits themselves are valid: the smallest width, the largest height and both ends of the
    // coordinate range must come back unchanged.
    states["other"].size = WindowSize{1, kMaxWindowExtent};
    states["other"].position = WindowPosition{kMinWindowCoordinate, kMaxWindowExtent};
    EXPECT_EQ(parse_window_states(serialise_window_states(states)), states);
}

// Shared by the general parsing table and the zoom table; expected is the complete map, not just
// the field a row is about.
struct ParseCase {
    const char* name;
    const char* text;
    WindowStates expected;
};

WindowStates main_with(WindowState state) { return {{"main", state}}; }

WindowState with_size(int width, int height) {
    WindowState state;
    state.size = WindowSize{width, height};
    return state;
}

// Two kinds of failure look different here. When the text, the windows value or the entry itself
// has the wrong form, no entry results and the map is empty. When only a field is bad, main is
// still present with that field at its default, hence main_with({}).
class ParseWindowStates : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWindowStates, KeepsOnlySoundValues) {
    EXPECT_EQ(parse_window_states(GetParam().text), GetParam().expected);
}

// Width and height stand or fall together: a width of 800 with a height of -600, or with none,
// gives no size at all. Bad numbers are not clamped or rounded either, so 32768 and 800.5 are
// dropped, and flags must be real JSON booleans, not 1 or 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseWindowStates,
    ::testing::Values(
        ParseCase{"empty", "", {}}, ParseCase{"truncated", R"({"windows": {"main": {"width": 800, "hei)", {}},
        ParseCase{"binary_junk", "\x89PNG\r\n\x1a\n\xff\xfe", {}},
        ParseCase{"top_level_array", R"([{"width": 800}])", {}},
        ParseCase{"windows_not_an_object", R"({"windows": 3})", {}},
        ParseCase{"entry_not_an_object", R"({"windows": {"main": [1, 2]}})", {}},
        ParseCase{"sound_size", R"({"windows": {"main": {"width": 800, "height": 600}}})",
                  main_with(with_size(800, 600))},
        ParseCase{"zero_width", R"({"windows": {"main": {"width": 0, "height": 600}}})", main_with({})},
        ParseCase{"negative_height", R"({"windows": {"main": {"width": 800, "height": -600}}})",
                  main_with({})},
        ParseCase{"absurd_width", R"({"windows": {"main": {"width": 99999999999999999999, "height": 600}}})",
                  main_with({})},
        ParseCase{"just_beyond_x11", R"({"windows": {"main": {"width": 32768, "height": 600}}})",
                  main_with({})},
        ParseCase{"fractional", R"({"windows": {"main": {"width": 800.5, "height": 600}}})", main_with({})},
        ParseCase{"size_as_text", R"({"windows": {"main": {"width": "800", "height": 600}}})", main_with({})},
        ParseCase{"width_alone", R"({"windows": {"main": {"width": 800}}})", main_with({})},
        ParseCase{"position_out_of_range", R"({"windows": {"main": {"x": -40000, "y": 0}}})", main_with({})},
        ParseCase{
            "flags_of_the_wrong_type",
            R"({"windows": {"main": {"maximized": 1, "visible": "no", "decorated": null, "fullscreen": 0}}})",
            main_with({})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowStateFile, SoundFieldsSurviveNextToBadOnes) {
    auto states = parse_window_states(
        R"({"windows": {"main": {"width": 640, "height": 480, "x": "left", "y": 10, "maximized": true}},
            "unknown": {"ignored": true}})");
    // The text in x discards the position as a pair, although y is a sound 10, while size and
    // maximized are kept. The extra top-level key adds no window.
    WindowState expected = with_size(640, 480);
    expected.maximized = true;
    EXPECT_EQ(states, main_with(expected));
}

WindowState with_zoom(double zoom) {
    WindowState state;
    state.zoom = zoom;
    return state;
}

class ParseZoom : public ::testing::TestWithParam<ParseCase> {};

// A zoom outside the range falls back to the default instead of moving to the nearest bound, so
// 1e308 does not become the largest zoom. A whole JSON number such as 2 counts as a zoom just as
// 1.5 does.
TEST_P(ParseZoom, KeepsOnlyAZoomWithinRange) {
    EXPECT_EQ(parse_window_states(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseZoom,
    ::testing::Values(
        // Files from builds that kept no zoom show the page at 100 %.
        ParseCase{"older_file_without_zoom", R"({"windows": {"main": {"width": 800, "height": 600}}})",
                  main_with(with_size(800, 600))},
        ParseCase{"fraction", R"({"windows": {"main": {"zoom": 1.5}}})", main_with(with_zoom(1.5))},
        ParseCase{"whole_number", R"({"windows": {"main": {"zoom": 2}}})", main_with(with_zoom(2.0))},
        ParseCase{"too_small", R"({"windows": {"main": {"zoom": 0}}})", main_with({})},
        ParseCase{"negative", R"({"windows": {"main": {"zoom": -1.5}}})", main_with({})},
        ParseCase{"too_large", R"({"windows": {"main": {"zoom": 1e308}}})", main_with({})},
        ParseCase{"as_text", R"({"windows": {"main": {"zoom": "150%"}}})", main_with({})},
        ParseCase{"null", R"({"windows": {"main": {"zoom": null}}})", main_with({})}),
    [](const auto& info) { return std::string(info.param.name); });

// An older build reads the keys it knows and ignores the rest; the file must
// keep every key it needs next to the new one.
TEST(WindowStateFile, ZoomSitsBesideEveryKeyOlderBuildsRead) {
    const auto text = serialise_window_states({{"main", full_state()}});
    // Searching for each quoted key leaves order and layout free, except that the zoom entry also
    // fixes its value and the single space after the colon.
    for (const char* key : {"\"width\"", "\"height\"", "\"x\"", "\"y\"", "\"maximized\"", "\"visible\"",
                            "\"decorated\"", "\"fullscreen\"", "\"zoom\": 1.25"}) {
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
    // And a key of a later build is passed over the same way.
    auto states = parse_window_states(R"({"windows": {"main": {"zoom": 0.8, "sidebar": {"open": true}}}})");
    EXPECT_EQ(states, main_with(with_zoom(0.8)));
}

struct MonitorCase {
    const char* name;
    WindowPosition position;
    WindowSize size;
    bool on_monitor;
};

// Each row places a window on the same two monitors, so only its position and size vary.
class PositionOnMonitors : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(PositionOnMonitors, NeedsAGrabbableTopEdge) {
    // A 1920x1080 monitor with a 1280x1024 one to its right.
    const std::vector<MonitorArea> monitors{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    // The monitors span x from 0 up to 1920 and from 1920 up to 3200, so a window at 3500 is past
    // both. One at (2000, 1040) is below the second, which ends at 1024, though the first reaches
    // down to 1080.
    EXPECT_EQ(position_is_on_monitors(GetParam().position, GetParam().size, monitors), GetParam().on_monitor);
}

// Some overlap is not enough: an 800 wide window at x -780 leaves 20 pixels showing and is
// refused, while at -700 it leaves 100 and is accepted. The top edge must be on a monitor too, so
// y -40 fails even with most of the window visible.
INSTANTIATE_TEST_SUITE_P(
    Positions, PositionOnMonitors,
    ::testing::Values(MonitorCase{"inside_the_first", {100, 100}, {800, 600}, true},
                      MonitorCase{"on_the_second", {2000, 300}, {800, 600}, true},
                      MonitorCase{"across_both", {1800, 0}, {800, 600}, true},
                      MonitorCase{"where_a_third_monitor_was", {3500, 100}, {800, 600}, false},
                      MonitorCase{"left_of_everything", {-900, 100}, {800, 600}, false},
                      MonitorCase{"only_a_sliver_at_the_left", {-780, 100}, {800, 600}, false},
                      MonitorCase{"enough_at_the_left", {-700, 100}, {800, 600}, true},
                      MonitorCase{"title_bar_above_the_top", {100, -40}, {800, 600}, false},
                      MonitorCase{"below_the_shorter_monitor", {2000, 1040}, {800, 600}, false},
                      MonitorCase{"below_everything", {100, 1200}, {800, 600}, false},
                      MonitorCase{"extreme_coordinates",
                                  {kMaxWindowExtent, kMaxWindowExtent},
                                  {kMaxWindowExtent, kMaxWindowExtent},
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// With an empty monitor list even the origin is refused.
TEST(WindowStateFile, NoMonitorsMeansNoPosition) {
    EXPECT_FALSE(position_is_on_monitors({0, 0}, {800, 600}, {}));
}

// GoogleTest builds a new fixture for each test, so every test has its own m_config and sees no
// file written by another.
class WindowStateFileOnDisk : public ::testing::Test {
protected:
    std::string path() const { return window_state_path(m_config.path(), "io.quendo.tovaru"); }
    TempFolder m_config;
};

TEST_F(WindowStateFileOnDisk, MissingFileMeansNoStates) {
    EXPECT_EQ(path(), m_config / "io.quendo.tovaru/window-state.json");
    EXPECT_TRUE(read_window_state_file(path()).empty());
}

TEST_F(WindowStateFileOnDisk, WritesAPrivateFolderAndReadsBack) {
    const WindowStates states{{"main", full_state()}};
    ASSERT_TRUE(write_window_state_file(path(), states));
    EXPECT_EQ(read_window_state_file(path()), states);

    struct stat info {};
    ASSERT_EQ(stat((m_config / "io.quendo.tovaru").c_str(), &info), 0);
    // The mask strips the file type bits from st_mode; what remains must give the owner full
    // access and nobody else any.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(WindowStateFileOnDisk, ReplacesTheOldFileAndLeavesNoTemporaryFiles) {
    ASSERT_TRUE(write_window_state_file(path(), {{"main", full_state()}}));
    const WindowStates later{{"main", with_size(500, 400)}};
    ASSERT_TRUE(write_window_state_file(path(), later));
    EXPECT_EQ(read_window_state_file(path()), later);

    // Listing the folder, rather than looking for one known name, catches a leftover temporary
    // file whatever it is called.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_config / "io.quendo.tovaru")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"window-state.json"});
}

TEST_F(WindowStateFileOnDisk, AFailedWriteKeepsTheOldFile) {
    const WindowStates old{{"main", with_size(500, 400)}};
    ASSERT_TRUE(write_window_state_file(path(), old));
    // A folder where the file should be cannot be renamed over.
    const std::string blocked = m_config / "blocked/window-state.json";
    // This creates a directory named window-state.json, so the write fails at its final step.
    std::filesystem::create_directories(blocked);
    EXPECT_FALSE(write_window_state_file(blocked, old));
    EXPECT_EQ(std::filesystem::directory_iterator(m_config / "blocked")->path().filename(),
              "window-state.json");
    // A plain file where the folder should be.
    std::ofstream(m_config / "plain") << "x";
    EXPECT_FALSE(write_window_state_file(m_config / "plain/window-state.json", old));
    EXPECT_EQ(read_window_state_file(path()), old);
}

TEST_F(WindowStateFileOnDisk, AnOversizedFileIsIgnored) {
    std::filesystem::create_directories(m_config / "io.quendo.tovaru");
    std::string text = R"({"windows": {"main": {"width": 800, "height": 600}}})";
    // Blanks after the closing brace are valid JSON, so the size alone is the reason this
    // otherwise sound text yields no states.
    text += std::string(300 * 1024, ' ');
    std::ofstream(path()) << text;
    EXPECT_TRUE(read_window_state_file(path()).empty());
}

}  // namespace
}  // namespace tovaru::shell
