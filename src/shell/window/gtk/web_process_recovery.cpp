#include "shell/window/gtk/web_process_recovery.h"

#include <gtk/gtk.h>

#include <memory>

#include "shell/glib/signal_connect.h"
#include "shell/window/crash_loop_guard.h"

namespace tovaru::shell::gtk {

namespace {

struct Recovery {
    WebKitWebView* view;
    std::string first_page;
    std::string stopped_page;
    UiTexts texts;
    CrashLoopGuard guard;
    // Set once the guard has said stop, until the user asks to try again
    // (the stopped page's button, or the bar's). Meanwhile nothing restarts
    // the web process by itself: a page that kills it on every load would
    // otherwise get a new one each time, without end.
    bool stopped = false;
    // The bar offered when the stopped page cannot be shown; made when first
    // needed, owned by the view's parent.
    GtkWidget* bar = nullptr;

    void web_process_terminated(WebKitWebProcessTerminationReason reason);
    void load_changed(WebKitLoadEvent event);
    void bar_responded(gint response);
};

void try_again(WebKitWebView* view, Recovery* recovery) {
    recovery->stopped = false;
    if (recovery->bar) gtk_widget_hide(recovery->bar);
    webkit_web_view_load_uri(view, recovery->first_page.c_str());
}

void Recovery::bar_responded(gint) { try_again(view, this); }

// The native form of the stopped page, above the empty view: nothing in it
// needs a web process.
void offer_to_try_again(WebKitWebView* view, Recovery* recovery) {
    if (!recovery->bar) {
        GtkWidget* column = gtk_widget_get_parent(GTK_WIDGET(view));
        if (!GTK_IS_BOX(column)) return;
        GtkWidget* bar = gtk_info_bar_new();
        gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_WARNING);
        GtkWidget* label = gtk_label_new(recovery->texts.web_process_stopped.c_str());
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
        gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
        gtk_info_bar_add_button(GTK_INFO_BAR(bar), recovery->texts.try_again.c_str(), GTK_RESPONSE_OK);
        // The bar is the view's sibling: both go with the window.
        connect<&Recovery::bar_responded>(bar, "response", recovery);
        gtk_box_pack_start(GTK_BOX(column), bar, FALSE, FALSE, 0);
        // Directly above the page, below anything else the window has there.
        GValue position = G_VALUE_INIT;
        g_value_init(&position, G_TYPE_INT);
        gtk_container_child_get_property(GTK_CONTAINER(column), GTK_WIDGET(view), "position", &position);
        gtk_box_reorder_child(GTK_BOX(column), bar, g_value_get_int(&position));
        recovery->bar = bar;
    }
    gtk_widget_show_all(recovery->bar);
    // Return or Space tries again, as on the stopped page.
    if (GtkWidget* button = gtk_info_bar_get_action_area(GTK_INFO_BAR(recovery->bar))) {
        GList* buttons = gtk_container_get_children(GTK_CONTAINER(button));
        if (buttons) gtk_widget_grab_focus(GTK_WIDGET(buttons->data));
        g_list_free(buttons);
    }
}

void Recovery::web_process_terminated(WebKitWebProcessTerminationReason reason) {
    // Ended on purpose by our own call: nothing to recover.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    if (stopped) {
        // The stopped page's own process ended: the user decides what next.
        offer_to_try_again(view, this);
        return;
    }
    // A crash and running out of memory count the same: either, on every
    // load, is a loop.
    if (guard.on_termination() == CrashLoopGuard::Verdict::reload) {
        // An empty view would never fill again by itself; the first page
        // finds its way back to the service as it does at launch.
        webkit_web_view_load_uri(view, first_page.c_str());
        return;
    }
    stopped = true;
    if (stopped_page.empty())
        offer_to_try_again(view, this);
    else
        webkit_web_view_load_uri(view, stopped_page.c_str());
}

// A page other than the stopped one taking its place is the user's doing
// (the stopped page's button): from then on, ends count again.
void Recovery::load_changed(WebKitLoadEvent event) {
    if (event != WEBKIT_LOAD_COMMITTED || !stopped) return;
    const gchar* uri = webkit_web_view_get_uri(view);
    if (uri && stopped_page != uri) {
        stopped = false;
        if (bar) gtk_widget_hide(bar);
    }
}

}  // namespace

void recover_when_web_process_ends(WebKitWebView* web_view, const std::string& first_page,
                                   const std::string& stopped_page, const UiTexts& texts) {
    auto recovery =
        std::make_unique<Recovery>(Recovery{web_view, first_page, stopped_page, texts, CrashLoopGuard()});
    connect<&Recovery::load_changed>(web_view, "load-changed", recovery.get());
    connect_owned<&Recovery::web_process_terminated>(web_view, "web-process-terminated", std::move(recovery));
}

}  // namespace tovaru::shell::gtk
