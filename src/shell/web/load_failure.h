#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovaru::shell {

// What the engine said of a load that did not finish, in its own terms; the
// toolkit side reads it off the engine's error.
enum class LoadError {
    // Called off, not failed: another load took its place, the navigation
    // policy refused it, it turned into a download.
    stopped,
    name_not_found,   // the host's name could not be resolved
    no_route,         // the network or the host is unreachable
    refused,          // nothing listens there
    connection_lost,  // closed or reset before an answer came
    // The network stack gave the connection up before any answer, without
    // saying why (it passes on GIO's "cancelled"): a failure, which the
    // engine shows as one, not a load called off. It happens when the
    // engine's early connection for a navigation fails and takes the
    // navigation down with it, so the real reason may come on a new try.
    connection_abandoned,
    timed_out,
    untrusted_certificate,     // a certificate no authority the system trusts vouches for
    secure_connection_failed,  // the TLS handshake failed for another reason
    cannot_show,               // an answer the engine cannot show (its type, its scheme)
    other,
};

// What the desktop's network monitor says of the network.
enum class Connectivity {
    none,     // no network at all
    local,    // a network, but no route beyond it
    limited,  // a route, but the internet does not answer
    portal,   // the network wants the user to sign in first (a captive portal)
    full,
};

// Why the window could not show a page, in the terms the user is told.
enum class FailureReason {
    offline,
    network_sign_in,  // the network is asking the user to sign in
    untrusted,        // the connection to the service is not trusted
    unreachable,      // the service could not be reached
    cannot_show,      // an answer the engine could not show
};

// The reason for a failed load; nullopt when there is nothing to tell (the
// load was called off). A certificate that cannot be trusted is said as
// such, whatever the network: the engine's refusal to load the page stays,
// and the user must know that the connection is the problem. On a network
// that asks the user to sign in, that sign-in is what stands between the
// user and the service, so it is what the user is told.
std::optional<FailureReason> failure_reason(LoadError error, Connectivity connectivity);

// Whether a load that failed so is tried once more before the user is
// told: the failure said nothing of its reason, and a new connection will.
bool worth_one_more_try(LoadError error);

// The reason's name in the failure page's address.
std::string_view reason_name(FailureReason reason);

// The address of the failure page `page` (a full URL) for a failed load of
// `failed_address`: the reason, the host to name and the address to go back
// to, in its query. nullopt for an address that is not a web page's (no
// http or https host): the engine's own handling stays for those.
std::optional<std::string> failure_page_address(std::string_view page, FailureReason reason,
                                                std::string_view failed_address);

}  // namespace tovaru::shell
