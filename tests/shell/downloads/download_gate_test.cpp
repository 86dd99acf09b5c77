/*
 * Plays sequences of downloads, each marked as clicked or not, into a DownloadGate and compares
 * the verdicts in order. The gate carries its state from one call to the next, so an earlier
 * admit, answer or page_left decides what a later admit returns. A test that needs a fresh page
 * takes a new gate or calls page_left.
 */
#include "shell/downloads/download_gate.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovaru::shell {
namespace {

using V = GateVerdict;

std::vector<V> admit_all(DownloadGate& gate, const std::vector<bool>& gestures) {
    std::vector<V> verdicts;
    for (bool gesture : gestures) verdicts.push_back(gate.admit(gesture));
    return verdicts;
}

TEST(DownloadGate, OneDownloadWithoutAClickGoesFurtherOnesAreHeldAndAskedAboutOnceClicksAlwaysGo) {
    DownloadGate gate;
    EXPECT_EQ(admit_all(gate, {false, false, true, false, false}),
              (std::vector<V>{V::proceed, V::hold_and_ask, V::proceed, V::hold, V::hold}));
}

TEST(DownloadGate, TheAnswerHoldsForThePageUntilItIsLeft) {
    DownloadGate allowed;
    // The second unclicked download brings the gate to hold_and_ask, so there is a question for
    // answer to settle.
    admit_all(allowed, {false, false});
    allowed.answer(true);
    EXPECT_EQ(admit_all(allowed, {false, false}), (std::vector<V>{V::proceed, V::proceed}));

    DownloadGate refused;
    admit_all(refused, {false, false});
    refused.answer(false);
    // The click in the middle passes on a refused page without lifting the refusal.
    EXPECT_EQ(admit_all(refused, {false, true, false}), (std::vector<V>{V::refuse, V::proceed, V::refuse}));

    // Another page: one free download again, and a fresh question.
    refused.page_left();
    EXPECT_EQ(admit_all(refused, {false, false}), (std::vector<V>{V::proceed, V::hold_and_ask}));
}

TEST(DownloadGate, ClickedDownloadsDoNotUseUpThePagesFreeOne) {
    DownloadGate gate;
    EXPECT_EQ(admit_all(gate, {true, true, false, false}),
              (std::vector<V>{V::proceed, V::proceed, V::proceed, V::hold_and_ask}));
}

}  // namespace
}  // namespace tovaru::shell
