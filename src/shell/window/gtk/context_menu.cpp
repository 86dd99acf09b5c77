/*
 * Adjusts the web view's context menu each time it is about to open. The handler drops the stock
 * items that are of no use here, puts an item for the user's browser first when the click was on a
 * link that leads outside, and then goes over the separators. What the link needs comes from the
 * view's callbacks at that moment, while the item's text is kept with the handler from the time it
 * was connected.
 */
#include "shell/window/gtk/context_menu.h"

#include <memory>
#include <string>
#include <vector>

#include "shell/glib/signal_connect.h"
#include "shell/web/gtk/developer_tools.h"
#include "shell/web/gtk/view_callbacks.h"

namespace tovaru::shell::gtk {

namespace {

// The app never makes a second window, so these would do nothing useful.
bool unwanted(WebKitContextMenuAction action) {
    switch (action) {
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
            return true;
        case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
            return !kDeveloperTools;
        default:
            return false;
    }
}

// Removing items can leave separators at the ends or side by side.
void tidy_separators(WebKitContextMenu* menu) {
    // Gathered first and removed after the walk, since removing an item takes its node out of the
    // list being walked.
    std::vector<WebKitContextMenuItem*> extra;
    bool previous_was_separator = true;  // a leading separator is extra
    WebKitContextMenuItem* last = nullptr;
    for (GList* node = webkit_context_menu_get_items(menu); node; node = node->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
        const bool separator = webkit_context_menu_item_is_separator(item);
        if (separator && previous_was_separator) extra.push_back(item);
        previous_was_separator = separator;
        last = item;
    }
    if (last && previous_was_separator && (extra.empty() || extra.back() != last)) extra.push_back(last);
    for (auto* item : extra) webkit_context_menu_remove(menu, item);
}

// Keeps its own copy of the address, because the user picks the item after the handler that built
// it has returned. The opener is a plain pointer and has to outlive the menu.
struct OpenInBrowser {
    Opener* opener;
    std::string url;

    void activated(GVariant*) { opener->open_url(url); }
};

WebKitContextMenuItem* open_in_browser_item(Opener* opener, const std::string& url,
                                            const std::string& label) {
    GSimpleAction* action = g_simple_action_new("open-in-browser", nullptr);
    connect_owned<&OpenInBrowser::activated>(action, "activate",
                                             std::make_unique<OpenInBrowser>(OpenInBrowser{opener, url}));
    WebKitContextMenuItem* item =
        webkit_context_menu_item_new_from_gaction(G_ACTION(action), label.c_str(), nullptr);
    // The item holds a reference to the action, so this gives up only the one from
    // g_simple_action_new().
    g_object_unref(action);
    return item;
}

// The view's context menu, with the window's texts; goes with the view.
struct ContextMenu {
    WebKitWebView* web_view;
    UiTexts texts;

    gboolean opening(WebKitContextMenu* menu, GdkEvent* event, WebKitHitTestResult* hit);
};

gboolean ContextMenu::opening(WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit) {
    std::vector<WebKitContextMenuItem*> remove;
    for (GList* node = webkit_context_menu_get_items(menu); node; node = node->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
        if (unwanted(webkit_context_menu_item_get_stock_action(item))) remove.push_back(item);
    }
    for (auto* item : remove) webkit_context_menu_remove(menu, item);

    // Null callbacks, or callbacks without an opener or a link test, only mean that no browser
    // item is added; the rest of the menu is still handled.
    const ViewCallbacks* callbacks = callbacks_of(web_view);
    const gchar* link =
        webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
    auto url = link ? Url::parse(link) : std::nullopt;
    if (url && callbacks && callbacks->opener && callbacks->link_leads_outside && callbacks->link_leads_outside(*url)) {
        webkit_context_menu_prepend(menu,
                                    open_in_browser_item(callbacks->opener, url->str(), texts.open_in_browser));
    }
    // Runs after both the removals and the prepend, so that a separator right below the browser
    // item is not taken for a leading one.
    tidy_separators(menu);
    // An empty menu is not shown at all.
    return webkit_context_menu_get_n_items(menu) == 0;
}

}  // namespace

// Meant to be called once for a view: a second handler would work on the same menu after the first
// and add the browser item again. The texts are copied, so the caller's need not last.
void connect_context_menu(WebKitWebView* web_view, const UiTexts& texts) {
    connect_owned<&ContextMenu::opening>(web_view, "context-menu",
                                         std::make_unique<ContextMenu>(ContextMenu{web_view, texts}));
}

}  // namespace tovaru::shell::gtk
