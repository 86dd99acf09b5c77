#include "shell/consent/user_consent.h"

#include <algorithm>

namespace tovaru::shell {

void UserConsent::input_seen(UserInput input) {
    if (input == UserInput::double_click_press) {
        // The second press of a double-click gives nothing of its own: the
        // page and the link get what the first press left them.
        m_latest = m_before_latest;
        m_latest_is_double = true;
        return;
    }
    m_before_latest = m_latest;
    m_latest = {true, true};
    m_latest_is_double = false;
}

void UserConsent::input_used_by_window() { m_latest = {false, false}; }

bool UserConsent::spend_input() {
    if (!m_latest.page_may_act) return false;
    m_latest.page_may_act = false;
    return true;
}

ConsentVerdict UserConsent::outside_action(RequestOrigin origin, std::string_view destination) {
    switch (origin) {
        case RequestOrigin::link_click:
            if (m_latest.link_may_act) {
                // The user's own click acts, and it is the one action of its
                // input: the page's timers get nothing more from it.
                m_latest = {false, false};
                m_link_acted.assign(destination);
                return ConsentVerdict::act;
            }
            // A double-click's second click on the link that has just acted.
            if (m_latest_is_double && destination == m_link_acted) return ConsentVerdict::drop;
            // A click the window did not see go down (none is known to come
            // this way) counts as no more than the page's request.
            return spend_input() ? ConsentVerdict::act : ConsentVerdict::offer;
        case RequestOrigin::user_load:
            return ConsentVerdict::act;
        case RequestOrigin::page_with_gesture:
            return spend_input() ? ConsentVerdict::act : ConsentVerdict::offer;
        case RequestOrigin::server_redirect:
            // A page's own load sent elsewhere by its server (an expired
            // session sent to a sign-in page) goes once per page the user
            // made; a page that reloads itself does not get another.
            if (!m_free_redirect_used) {
                m_free_redirect_used = true;
                return ConsentVerdict::act;
            }
            return ConsentVerdict::offer;
        case RequestOrigin::page:
            return ConsentVerdict::offer;
    }
    return ConsentVerdict::offer;
}

RequestOrigin UserConsent::loads_in_window(RequestOrigin origin, std::string_view uri) {
    const RequestOrigin counted = counts_as(origin, uri);
    m_decided.push_back({std::string(uri), counted});
    if (m_decided.size() > kDecided) m_decided.pop_front();
    return counted;
}

bool UserConsent::made_by_user(std::string_view uri) const {
    for (auto it = m_decided.rbegin(); it != m_decided.rend(); ++it)
        if (it->uri == uri) return it->origin == RequestOrigin::link_click || it->origin == RequestOrigin::user_load;
    return false;
}

void UserConsent::main_load_committed() { m_decided.clear(); }

RequestOrigin UserConsent::counts_as(RequestOrigin origin, std::string_view uri) {
    switch (origin) {
        case RequestOrigin::link_click:
            if (m_latest.link_may_act) {
                m_latest.link_may_act = false;
                m_link_acted.assign(uri);
                remember(uri, origin);
                return origin;
            }
            if (m_latest_is_double && uri == m_link_acted) return RequestOrigin::page;
            // A click the window did not see go down: kept as the page's
            // request backed by the engine's gesture, which it is at least.
            remember(uri, RequestOrigin::page_with_gesture);
            return RequestOrigin::page_with_gesture;
        case RequestOrigin::user_load:
        case RequestOrigin::page_with_gesture:
            remember(uri, origin);
            return origin;
        case RequestOrigin::page:
        case RequestOrigin::server_redirect:
            return origin;
    }
    return origin;
}

void UserConsent::user_load(std::string_view uri) {
    m_user_loads.emplace_back(uri);
    if (m_user_loads.size() > kDecided) m_user_loads.pop_front();
}

bool UserConsent::take_user_load(std::string_view uri) {
    auto found = std::find(m_user_loads.begin(), m_user_loads.end(), uri);
    if (found == m_user_loads.end()) return false;
    m_user_loads.erase(found);
    return true;
}

void UserConsent::remember(std::string_view uri, RequestOrigin origin) {
    std::erase_if(m_remembered, [uri](const Remembered& entry) { return entry.uri == uri; });
    m_remembered.push_back({std::string(uri), origin});
    if (m_remembered.size() <= kRemembered) return;
    // The page's own gesture-flagged requests go first: a page making many
    // of them must not push out what the user clicked for.
    auto page_own = std::find_if(m_remembered.begin(), m_remembered.end(), [](const Remembered& entry) {
        return entry.origin == RequestOrigin::page_with_gesture;
    });
    m_remembered.erase(page_own != m_remembered.end() ? page_own : m_remembered.begin());
}

RequestOrigin UserConsent::take(std::string_view uri) {
    for (auto it = m_remembered.begin(); it != m_remembered.end(); ++it) {
        if (it->uri != uri) continue;
        const RequestOrigin origin = it->origin;
        m_remembered.erase(it);
        return origin;
    }
    return RequestOrigin::page;
}

UserConsent::Download UserConsent::download_requested(std::string_view uri) {
    const RequestOrigin origin = take(uri);
    // What the user clicked for is never asked about, nor refused.
    if (origin == RequestOrigin::link_click || origin == RequestOrigin::user_load) return Download::proceed;
    if (origin == RequestOrigin::page_with_gesture && spend_input()) return Download::proceed;
    if (m_answer == Answer::allow) return Download::proceed;
    if (m_answer == Answer::refuse) return Download::refuse;
    // One download without a click (a report that starts itself once a
    // form is sent) needs no question.
    if (!m_free_download_used) {
        m_free_download_used = true;
        return Download::proceed;
    }
    if (m_asked) return Download::hold;
    m_asked = true;
    return Download::hold_and_ask;
}

void UserConsent::answer_downloads(bool allow) { m_answer = allow ? Answer::allow : Answer::refuse; }

void UserConsent::user_navigation_committed() {
    m_free_download_used = false;
    m_free_redirect_used = false;
    m_asked = false;
    m_answer = Answer::none;
}

}  // namespace tovaru::shell
