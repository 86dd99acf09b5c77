#include "navigation/sign_in/pending_sign_ins.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovaru {
namespace {

using State = ReceiverStop::State;

// The registry is the process's own; each test starts by ending what an
// earlier one left live.
struct PendingSignIns : ::testing::Test {
    void SetUp() override { claim_sign_in(add_pending_sign_in().get()); }

    std::vector<std::shared_ptr<ReceiverStop>> add(std::size_t count) {
        std::vector<std::shared_ptr<ReceiverStop>> added;
        for (std::size_t i = 0; i < count; ++i) added.push_back(add_pending_sign_in());
        return added;
    }
};

TEST_F(PendingSignIns, TheLatestFewStayLiveOlderOnesRetireThenEnd) {
    auto attempts = add(kLiveSignIns + kRetiredSignIns + 1);
    std::vector<State> states;
    for (const auto& attempt : attempts) states.push_back(attempt->state());
    std::vector<State> expected(1, State::ended);
    expected.insert(expected.end(), kRetiredSignIns, State::retired);
    expected.insert(expected.end(), kLiveSignIns, State::live);
    EXPECT_EQ(states, expected);
}

TEST_F(PendingSignIns, TheFirstToCompleteWinsAndEndsTheOthers) {
    auto attempts = add(kLiveSignIns + 1);
    EXPECT_TRUE(claim_sign_in(attempts[1].get()));
    EXPECT_EQ(attempts[1]->state(), State::live);
    for (std::size_t i : {0u, 2u, 3u}) EXPECT_EQ(attempts[i]->state(), State::ended) << i;
    // A callback the others had in hand a moment later signs nothing in.
    EXPECT_FALSE(claim_sign_in(attempts[2].get()));
}

TEST_F(PendingSignIns, AnEndedAttemptLeavesItsPlace) {
    auto first = add(kLiveSignIns);
    first[0]->request();
    auto next = add_pending_sign_in();
    for (std::size_t i = 1; i < first.size(); ++i) EXPECT_EQ(first[i]->state(), State::live) << i;
    EXPECT_EQ(next->state(), State::live);
}

}  // namespace
}  // namespace tovaru
