#include "shell/window/window_arrival.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovaru::shell {
namespace {

struct Load {
    bool first_page;
    bool arrived;
};

std::vector<bool> said_after(const std::vector<Load>& loads) {
    WindowArrival arrival;
    std::vector<bool> said;
    for (const Load& load : loads) said.push_back(arrival.page_loaded(load.first_page, load.arrived));
    return said;
}

TEST(WindowArrival, SaidOnceEachTimeTheFirstPageHandsOver) {
    const Load first{true, true}, service{false, true}, failure{false, false};
    // The first page, then the service, whose own later pages are no news.
    EXPECT_EQ(said_after({first, service, service}), (std::vector<bool>{false, true, false}));
    // A failure in the service's place keeps the wait going.
    EXPECT_EQ(said_after({first, failure, service}), (std::vector<bool>{false, false, true}));
    // Back to the first page (a crashed web process): said again.
    EXPECT_EQ(said_after({first, service, first, service}), (std::vector<bool>{false, true, false, true}));
    // A window that never showed its first page has nothing to announce.
    EXPECT_EQ(said_after({service}), (std::vector<bool>{false}));
}

TEST(WindowArrival, TheTextInBothLanguages) {
    EXPECT_EQ(window_open_text(Language::english, "Tovaru"), "Tovaru is open");
    EXPECT_EQ(window_open_text(Language::japanese, "Tovaru"), "Tovaru を開きました");
}

}  // namespace
}  // namespace tovaru::shell
