#include "shell/window/gtk/unresponsive_page.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "shell/glib/signal_connect.h"
#include "shell/glib/timer.h"
#include "shell/window/gtk/web_view_window.h"
#include "shell/window/responsiveness_texts.h"

namespace tovaru::shell::gtk {

namespace {

// How long "Wait" keeps the message away while the page still does not answer.
constexpr std::chrono::seconds kWait{10};

class ResponsivenessWatch {
public:
    explicit ResponsivenessWatch(WebViewWindow& window)
        : m_window(window), m_texts(responsiveness_texts(window.texts().language)) {}
    ResponsivenessWatch(const ResponsivenessWatch&) = delete;
    ResponsivenessWatch& operator=(const ResponsivenessWatch&) = delete;

    void responsiveness_changed(GParamSpec*) {
        WebKitWebView* view = m_window.web_view();
        if (!view) return;
        if (page_answers(view))
            answered();
        else
            show();
    }
    // A page committed in the view, or its process ended: whatever was
    // stuck is gone.
    void load_changed(WebKitLoadEvent event) {
        if (event == WEBKIT_LOAD_COMMITTED) answered();
    }
    void process_ended(WebKitWebProcessTerminationReason) { answered(); }

private:
    void show() {
        m_wait_timer.cancel();
        WebViewWindow* window = &m_window;
        MessageBar& bar = m_window.message_bar();
        bar.show({MessageKind::warning,
                  m_texts.not_responding,
                  {{m_texts.wait, [this] { wait(); }}, {m_texts.reload, [window] {
                                                            if (WebKitWebView* view = window->web_view())
                                                                restart_page(view);
                                                        }}}});
        m_message = bar.current_message();
    }

    void wait() {
        m_message = 0;
        m_wait_timer.start_once(kWait, [this] {
            WebKitWebView* view = m_window.web_view();
            if (view && !page_answers(view)) show();
        });
    }

    void answered() {
        m_wait_timer.cancel();
        if (MessageBar* bar = m_window.message_bar_if_made()) bar->take_back(m_message);
        m_message = 0;
    }

    WebViewWindow& m_window;
    ResponsivenessTexts m_texts;
    // The bar's message that says so (0: none shown).
    std::uint64_t m_message = 0;
    Timer m_wait_timer;
};

}  // namespace

void watch_responsiveness(WebViewWindow& window) {
    WebKitWebView* view = window.web_view();
    // Lives as long as the view: freed when the view lets its handlers go.
    auto owned = std::make_unique<ResponsivenessWatch>(window);
    ResponsivenessWatch* watch = owned.get();
    connect<&ResponsivenessWatch::load_changed>(view, "load-changed", watch);
    connect<&ResponsivenessWatch::process_ended>(view, "web-process-terminated", watch);
    connect_owned<&ResponsivenessWatch::responsiveness_changed>(view, "notify::is-web-process-responsive",
                                                                std::move(owned));
}

bool page_answers(WebKitWebView* web_view) { return webkit_web_view_get_is_web_process_responsive(web_view); }

void restart_page(WebKitWebView* web_view) {
    const gchar* shown = webkit_web_view_get_uri(web_view);
    const std::string uri = shown ? shown : "";
    // Ended on purpose: the view's recovery leaves an end asked for alone.
    webkit_web_view_terminate_web_process(web_view);
    if (uri.empty())
        webkit_web_view_reload(web_view);
    else
        webkit_web_view_load_uri(web_view, uri.c_str());
}

}  // namespace tovaru::shell::gtk
