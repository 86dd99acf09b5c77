#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "shell/api/window_options.h"

namespace tovaru::shell {

// A real input event the window saw on its view, before the page did.
enum class UserInput {
    // A pointer button, a touch or a key went down.
    press,
    // The press just seen was the second of a double-click: it adds
    // nothing to the first, so a double-click on a link is one click.
    double_click_press,
};

// How a request of the view came about, as the engine and the window tell
// it. Only the first two stand for the user: the engine marks a link click
// with the button that made it only for a trusted pointer event, and the
// window makes its own loads. The engine's gesture flag says less: it stays
// on for requests a page makes from timers for about a second after a
// click, so it is taken only together with a real input not yet spent.
enum class RequestOrigin {
    // A pointer click on a link, or on a form's button.
    link_click,
    // A load the window made for the user: the target of a clicked
    // new-window link, a typed reload, back and forward, the app's own.
    user_load,
    // The page's script, with the engine's gesture flag set.
    page_with_gesture,
    // The page's script, or a frame, on its own.
    page,
    // The main frame's load, redirected by its server.
    server_redirect,
};

// What the page may do beyond its window, decided from what the user did.
// One real input lets the page take at most one outside action: one
// hand-off to the desktop, or one download past the first click-less one.
// What it asks beyond that is offered to the user, never done. Every real
// click on a link acts, each time. Reloads and script navigations do not
// renew the page's click-less allowance; a navigation the user made does.
// No clock is read: the answer follows from the order of events alone.
// Main thread only.
class UserConsent {
public:
    enum class Download {
        proceed,
        // Held for the user's answer; the first one held also asks.
        hold_and_ask,
        hold,
        // The user said no to the page's downloads.
        refuse,
    };

    void input_seen(UserInput input);
    // The latest press was a shortcut of the window's, which the page left
    // alone: it backs nothing the page asks for after it (the focus leaving
    // the page for the message bar must not let the page's blur handler act).
    void input_used_by_window();

    // A request that would act outside the window (a hand-off to the
    // desktop, a sign-in in the browser). `act` spends what it used.
    ConsentVerdict outside_action(RequestOrigin origin, std::string_view destination);

    // A request that loads in the window (the page, a frame, or what turns
    // into a download). What the user asked for is remembered by its URL,
    // for the download it may turn into and for the page it may commit, so
    // a download the user clicked for is never held, whatever frame it
    // comes from, and a clicked target="_blank" link loaded in the window
    // carries the click on to its load.
    // Returns the origin it counts for: a link click that repeats a
    // double-click's first counts as the page's own.
    RequestOrigin loads_in_window(RequestOrigin origin, std::string_view uri);
    // The window is about to load `uri` on the user's behalf; the engine
    // records no gesture for it, so its request is recognised by its URL,
    // once.
    void user_load(std::string_view uri);
    bool take_user_load(std::string_view uri);
    // Whether the latest request decided for `uri` to load in the window
    // since the main frame last committed was the user's: the main frame's
    // load of it is then a page the user made (a page reloading itself is
    // not, whatever it reloads). `uri` is the address the engine shows: at
    // the start for a load the window asked for (a typed reload), a moment
    // later for one the page started (a clicked link), and never for a
    // navigation that turns into a download, which keeps the address of the
    // page on show; so the page's own downloads by navigation never pass for
    // the user leaving a page the user reloaded.
    bool made_by_user(std::string_view uri) const;
    // The main frame has committed a page: what was decided until now was
    // for it or for the page it replaced. A decision kept longer would
    // answer for a later load that shows the same URL, as the engine shows
    // the page's own for a navigation that turns into a download: the typed
    // reload that made the page would make the page's download look like
    // the user leaving it.
    void main_load_committed();

    // A download of the page started; `uri` is its request's.
    Download download_requested(std::string_view uri);
    // The user's answer to the question about the page's downloads.
    void answer_downloads(bool allow);
    // Whether the question is still to be answered.
    bool downloads_asked() const { return m_asked && m_answer == Answer::none; }

    // A main-frame load whose request the user made has committed: a new
    // page, with a new click-less allowance and no answer yet.
    void user_navigation_committed();

    // How many requests the user asked for are remembered at most; each
    // needs a real input, so a page cannot push them out.
    static constexpr std::size_t kRemembered = 64;
    // Loads decided, kept only until the main frame commits.
    static constexpr std::size_t kDecided = 16;

private:
    enum class Answer { none, allow, refuse };
    struct Remembered {
        std::string uri;
        RequestOrigin origin;
    };

    RequestOrigin counts_as(RequestOrigin origin, std::string_view uri);
    void remember(std::string_view uri, RequestOrigin origin);
    // Takes the request out of what is remembered; its origin, or `page`.
    RequestOrigin take(std::string_view uri);
    // Spends the latest input for the page, if it has not been.
    bool spend_input();

    // The latest input: whether it may still back one action of the page,
    // and whether a link click may still act on it. For a double-click, the
    // state the first press left, and the link it acted on.
    struct Input {
        bool page_may_act = false;
        bool link_may_act = false;
    };
    Input m_latest;
    Input m_before_latest;
    bool m_latest_is_double = false;
    std::string m_link_acted;

    // The page's one click-less outside action of each kind.
    bool m_free_download_used = false;
    bool m_free_redirect_used = false;
    bool m_asked = false;
    Answer m_answer = Answer::none;
    std::deque<Remembered> m_remembered;
    std::deque<std::string> m_user_loads;
    std::deque<Remembered> m_decided;
};

}  // namespace tovaru::shell
