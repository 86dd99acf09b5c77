/*
 * Turns the engine's error for a failed load, together with the state of the network, into the
 * reason the user is told, and builds the address of the page that tells it. failure_reason()
 * picks the reason, and failure_page_address() puts its name into a query beside the failed host
 * and address. No state is kept: each result depends on the arguments alone.
 */
#include "shell/web/load_failure.h"

#include <glib.h>

#include "url/url.h"

namespace tovaru::shell {

namespace {

// Leaves only unreserved characters as they are, so an "&" in the failed address becomes %26 and
// cannot end the query value early.
std::string escaped(std::string_view text) {
    gchar* escaped = g_uri_escape_string(std::string(text).c_str(), nullptr, FALSE);
    std::string result = escaped ? escaped : "";
    g_free(escaped);
    return result;
}

bool is_network_error(LoadError error) {
    switch (error) {
        case LoadError::name_not_found:
        case LoadError::no_route:
        case LoadError::refused:
        case LoadError::connection_lost:
        case LoadError::connection_abandoned:
        case LoadError::timed_out:
        case LoadError::secure_connection_failed:
        case LoadError::other:
            return true;
        case LoadError::stopped:
        case LoadError::untrusted_certificate:
        case LoadError::cannot_show:
            return false;
    }
    return false;
}

}  // namespace

std::optional<FailureReason> failure_reason(LoadError error, Connectivity connectivity) {
    // Must precede the portal test, or a load called off on a sign-in network would be reported as
    // a failure.
    if (error == LoadError::stopped) return std::nullopt;
    if (error == LoadError::cannot_show) return FailureReason::cannot_show;
    // A network that intercepts connections until the user signs in shows
    // itself with certificates of its own, or by not letting anything through.
    if (connectivity == Connectivity::portal) return FailureReason::network_sign_in;
    if (error == LoadError::untrusted_certificate) return FailureReason::untrusted;
    // So timed_out with Connectivity::local is offline, but with limited it is unreachable.
    if (is_network_error(error) &&
        (connectivity == Connectivity::none || connectivity == Connectivity::local))
        return FailureReason::offline;
    return FailureReason::unreachable;
}

bool worth_one_more_try(LoadError error) { return error == LoadError::connection_abandoned; }

std::string_view reason_name(FailureReason reason) {
    switch (reason) {
        case FailureReason::offline:
            return "offline";
        case FailureReason::network_sign_in:
            return "network-sign-in";
        case FailureReason::untrusted:
            return "untrusted";
        case FailureReason::unreachable:
            return "unreachable";
        case FailureReason::cannot_show:
            return "cannot-show";
    }
    return "unreachable";
}

std::optional<std::string> failure_page_address(std::string_view page, FailureReason reason,
                                                std::string_view failed_address) {
    auto failed = Url::parse(failed_address);
    if (!failed || (failed->scheme() != "https" && failed->scheme() != "http") || failed->host().empty())
        return std::nullopt;
    return std::string(page) + "?reason=" + std::string(reason_name(reason)) +
           "&host=" + escaped(failed->host()) + "&address=" + escaped(failed_address);
}

}  // namespace tovaru::shell
