/*
 * Runs history_step_allowed over a table of from/to address pairs and compares its answer with the
 * one each row expects. A step onto the start page is refused when it begins elsewhere, whether at
 * the service or at an embedded site, but allowed when it begins on the start page itself. Leaving
 * the start page and moving within the service are allowed too.
 */
#include "shell/window/history_step.h"

#include <gtest/gtest.h>

namespace tovaru::shell {
namespace {

struct StepCase {
    const char* name;
    const char* from;
    const char* to;
    bool allowed;
};

class HistoryStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(HistoryStep, NeverReturnsToTheStartPageFromElsewhere) {
    auto from = Url::parse(GetParam().from);
    auto to = Url::parse(GetParam().to);
    // Both results are dereferenced below, so a row whose address does not parse has to end here.
    ASSERT_TRUE(from && to);
    EXPECT_EQ(history_step_allowed(*from, *to), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(Steps, HistoryStep,
                         ::testing::Values(StepCase{"service_to_service", "https://tovaru.test/app#/o/b",
                                                    "https://tovaru.test/app#/o/a", true},
                                           StepCase{"service_to_start_page", "https://tovaru.test/app",
                                                    "tovaru://localhost/index.html", false},
                                           StepCase{"figma_to_start_page", "https://embed.figma.com/embed",
                                                    "tovaru://localhost/index.html", false},
                                           StepCase{"start_page_to_itself", "tovaru://localhost/index.html",
                                                    "tovaru://localhost/index.html", true},
                                           StepCase{"start_page_to_service", "tovaru://localhost/index.html",
                                                    "https://tovaru.test/app", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovaru::shell
