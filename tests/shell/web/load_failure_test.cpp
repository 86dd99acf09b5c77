#include "shell/web/load_failure.h"

#include <gtest/gtest.h>

namespace tovaru::shell {
namespace {

struct ReasonCase {
    const char* name;
    LoadError error;
    Connectivity connectivity;
    // nullopt: nothing to tell.
    std::optional<FailureReason> expected;
};

const ReasonCase kReasonCases[] = {
    // Called off, not failed: whatever the network.
    {"stopped_online", LoadError::stopped, Connectivity::full, std::nullopt},
    {"stopped_offline", LoadError::stopped, Connectivity::local, std::nullopt},
    {"stopped_behind_portal", LoadError::stopped, Connectivity::portal, std::nullopt},
    // The network's own failures: offline when there is no route beyond
    // this computer, the service unreachable otherwise.
    {"name_not_found_offline", LoadError::name_not_found, Connectivity::local, FailureReason::offline},
    {"name_not_found_no_network", LoadError::name_not_found, Connectivity::none, FailureReason::offline},
    {"name_not_found_online", LoadError::name_not_found, Connectivity::full, FailureReason::unreachable},
    {"no_route_offline", LoadError::no_route, Connectivity::local, FailureReason::offline},
    {"no_route_limited", LoadError::no_route, Connectivity::limited, FailureReason::unreachable},
    {"refused_online", LoadError::refused, Connectivity::full, FailureReason::unreachable},
    {"refused_offline", LoadError::refused, Connectivity::local, FailureReason::offline},
    {"connection_lost_online", LoadError::connection_lost, Connectivity::full, FailureReason::unreachable},
    // A connection the network stack gave up without a reason is a failure,
    // not a load called off.
    {"connection_abandoned_online", LoadError::connection_abandoned, Connectivity::full,
     FailureReason::unreachable},
    {"connection_abandoned_offline", LoadError::connection_abandoned, Connectivity::local,
     FailureReason::offline},
    {"timed_out_online", LoadError::timed_out, Connectivity::full, FailureReason::unreachable},
    {"handshake_failed_online", LoadError::secure_connection_failed, Connectivity::full,
     FailureReason::unreachable},
    {"unknown_error_online", LoadError::other, Connectivity::full, FailureReason::unreachable},
    {"unknown_error_offline", LoadError::other, Connectivity::local, FailureReason::offline},
    // A certificate no authority vouches for is said as such, offline or
    // not: the connection is what the user must know about.
    {"untrusted_online", LoadError::untrusted_certificate, Connectivity::full, FailureReason::untrusted},
    {"untrusted_offline", LoadError::untrusted_certificate, Connectivity::local, FailureReason::untrusted},
    // A network asking for its sign-in stands before everything it blocks.
    {"untrusted_behind_portal", LoadError::untrusted_certificate, Connectivity::portal,
     FailureReason::network_sign_in},
    {"refused_behind_portal", LoadError::refused, Connectivity::portal, FailureReason::network_sign_in},
    {"name_not_found_behind_portal", LoadError::name_not_found, Connectivity::portal,
     FailureReason::network_sign_in},
    // An answer came; the engine cannot show it.
    {"cannot_show_online", LoadError::cannot_show, Connectivity::full, FailureReason::cannot_show},
    {"cannot_show_behind_portal", LoadError::cannot_show, Connectivity::portal, FailureReason::cannot_show},
};

// Only a failure that gave no reason is tried again before the user is
// told; the others already say what is wrong, or were called off.
TEST(OneMoreTry, OnlyForAConnectionGivenUpWithoutAReason) {
    EXPECT_TRUE(worth_one_more_try(LoadError::connection_abandoned));
    for (auto error : {LoadError::stopped, LoadError::connection_lost, LoadError::refused,
                       LoadError::untrusted_certificate, LoadError::cannot_show, LoadError::other})
        EXPECT_FALSE(worth_one_more_try(error));
}

class FailureReasonTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(FailureReasonTest, TellsWhatTheUserIsTold) {
    const auto& c = GetParam();
    EXPECT_EQ(failure_reason(c.error, c.connectivity), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureReasonTest, ::testing::ValuesIn(kReasonCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct AddressCase {
    const char* name;
    const char* failed;
    // "": no failure page for it.
    const char* expected;
};

const AddressCase kAddressCases[] = {
    {"service_page", "https://tovaru.test/app?x=1&y=2",
     "tovaru://localhost/"
     "failed.html?reason=untrusted&host=tovaru.test&address=https%3A%2F%2Ftovaru.test%2Fapp%3Fx%3D1%26y%3D2"},
    {"port_is_not_part_of_the_host", "https://tovaru.test:8443/app",
     "tovaru://localhost/"
     "failed.html?reason=untrusted&host=tovaru.test&address=https%3A%2F%2Ftovaru.test%3A8443%2Fapp"},
    {"fragment_is_kept_escaped", "https://tovaru.test/app#a b",
     "tovaru://localhost/"
     "failed.html?reason=untrusted&host=tovaru.test&address=https%3A%2F%2Ftovaru.test%2Fapp%23a%20b"},
    {"own_page_keeps_the_engine_s_handling", "tovaru://localhost/index.html", ""},
    {"script_address", "javascript:alert(1)", ""},
    {"data_address", "data:text/html,hi", ""},
    {"not_an_address", "not a url", ""},
};

class FailurePageAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(FailurePageAddressTest, CarriesReasonHostAndAddress) {
    const auto& c = GetParam();
    auto address = failure_page_address("tovaru://localhost/failed.html", FailureReason::untrusted, c.failed);
    EXPECT_EQ(address.value_or(""), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailurePageAddressTest, ::testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovaru::shell
