/*
 * Drives FindPosition with scripted search events and compares the text a find bar would show
 * after each one. The place depends on the order of events: a search starts afresh, steps may come
 * before the count, and a count after clearing is ignored. A second test covers counts that are
 * too large or that shrink below the current place.
 */
#include "shell/window/find_position.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovaru::shell {
namespace {

// What the bar would show after each event: "2/3", "none" (no matches) or
// "" (no place yet).
std::string shown(const FindPosition& find) {
    // An absent total does not equal 0, so "none" appears only for a known count of zero; a count
    // still to come falls through to "".
    if (find.total() == 0u) return "none";
    if (!find.position()) return "";
    return std::to_string(*find.position()) + "/" + std::to_string(*find.total());
}

TEST(FindPosition, StepsFromTheFirstMatchAndWrapsAtBothEnds) {
    struct Case {
        const char* what;
        std::vector<char> events;  // s: searched, c: counted 3, f: forward, b: back, n: not found, x: cleared
        std::vector<std::string> expected;
    };
    // In 's', 'f', 'c' the step arrives while no total is known; it is held, and the count of 3
    // then gives "2/3" rather than "1/3".
    const Case cases[] = {
        {"typed, then counted", {'s', 'c'}, {"", "1/3"}},
        {"stepped twice", {'s', 'c', 'f', 'f'}, {"", "1/3", "2/3", "3/3"}},
        {"forward past the last", {'s', 'c', 'f', 'f', 'f'}, {"", "1/3", "2/3", "3/3", "1/3"}},
        {"back from the first", {'s', 'c', 'b', 'b'}, {"", "1/3", "3/3", "2/3"}},
        {"steps before the count arrive are kept", {'s', 'f', 'c'}, {"", "", "2/3"}},
        {"a new text starts at its first match", {'s', 'c', 'f', 's', 'c'}, {"", "1/3", "2/3", "", "1/3"}},
        {"nothing found: steps change nothing", {'s', 'n', 'f', 'b'}, {"", "none", "none", "none"}},
        {"cleared: no count, and a late count is not shown", {'s', 'c', 'x', 'c'}, {"", "1/3", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FindPosition find;
        std::vector<std::string> seen;
        for (char event : c.events) {
            switch (event) {
                case 's':
                    find.searched();
                    break;
                case 'c':
                    find.counted(3, 1000);
                    break;
                case 'f':
                    find.stepped_forward();
                    break;
                case 'b':
                    find.stepped_back();
                    break;
                case 'n':
                    find.not_found();
                    break;
                case 'x':
                    find.cleared();
                    break;
            }
            // Recorded after each event, so expected needs exactly one entry per event.
            seen.push_back(shown(find));
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(FindPosition, ACountAboveTheCapIsTheCap) {
    FindPosition find;
    find.searched();
    // The largest 32-bit unsigned value is held to the cap of 1000, so stepping back from the
    // first match wraps to 1000, not to the raw count.
    find.counted(4294967295u, 1000);
    EXPECT_EQ(find.total(), 1000u);
    find.stepped_back();
    EXPECT_EQ(find.position(), 1000u);
    // Fewer than where the bar stood: it stands at the last.
    find.counted(2, 1000);
    // The place was 1000 and only 2 matches remain, so it is pulled down to 2 instead of
    // restarting at 1.
    EXPECT_EQ(find.position(), 2u);
}

}  // namespace
}  // namespace tovaru::shell
