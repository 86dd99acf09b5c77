#include "shell/web/gtk/permission_requests.h"

#include "shell/glib/gobject_ptr.h"
#include "shell/glib/signal_connect.h"
#include "shell/web/gtk/view_callbacks.h"

namespace tovaru::shell::gtk {

namespace {

PermissionKind kind_of(WebKitPermissionRequest* request) {
    if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return PermissionKind::clipboard;
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        if (webkit_user_media_permission_is_for_display_device(media)) return PermissionKind::screen_capture;
        if (webkit_user_media_permission_is_for_video_device(media)) return PermissionKind::camera;
        if (webkit_user_media_permission_is_for_audio_device(media)) return PermissionKind::microphone;
        return PermissionKind::other;
    }
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return PermissionKind::location;
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return PermissionKind::notifications;
    if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) return PermissionKind::storage_access;
    if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) return PermissionKind::pointer_lock;
    if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request)) return PermissionKind::media_keys;
    if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) return PermissionKind::device_list;
    return PermissionKind::other;
}

PermissionVerdict decide(WebKitWebView* web_view, const PermissionRequest& request) {
    const ViewCallbacks* callbacks = callbacks_of(web_view);
    if (!callbacks || !callbacks->on_permission) return PermissionVerdict::deny;
    try {
        return callbacks->on_permission(request);
    } catch (...) {
        return PermissionVerdict::deny;
    }
}

std::optional<Url> page_of(WebKitWebView* web_view) {
    const gchar* uri = webkit_web_view_get_uri(web_view);
    return uri ? Url::parse(uri) : std::nullopt;
}

gboolean on_permission_request(WebKitWebView* web_view, WebKitPermissionRequest* request) {
    PermissionRequest asked;
    asked.kind = kind_of(request);
    // The engine says which page asks only for some kinds; the page the
    // window shows is the one the user sees asking. A frame of another site
    // inside a service page is thereby treated as the service page; the only
    // thing that could grant is a paste the user makes there.
    asked.page = page_of(web_view);
    // The engine asks about the clipboard only while the page handles the
    // user's own paste or copy (it requires that transient activation);
    // nothing else is known to come from the user.
    asked.user_action = asked.kind == PermissionKind::clipboard ? UserAction::acting : UserAction::not_acting;
    if (decide(web_view, asked) == PermissionVerdict::allow)
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
    return TRUE;
}

// navigator.permissions.query(): "prompt" for what the user could grant by
// acting, "denied" for the rest. Nothing is reported as granted in advance.
gboolean on_query_permission_state(WebKitWebView* web_view, WebKitPermissionStateQuery* query) {
    PermissionRequest asked;
    asked.kind = permission_kind_named(webkit_permission_state_query_get_name(query));
    if (WebKitSecurityOrigin* origin = webkit_permission_state_query_get_security_origin(query)) {
        GCharPtr text(webkit_security_origin_to_string(origin));
        if (text) asked.page = Url::parse(text.get());
    }
    asked.user_action = UserAction::acting;
    const bool could_grant = decide(web_view, asked) == PermissionVerdict::allow;
    webkit_permission_state_query_finish(
        query, could_grant ? WEBKIT_PERMISSION_STATE_PROMPT : WEBKIT_PERMISSION_STATE_DENIED);
    return TRUE;
}

}  // namespace

void connect_permission_requests(WebKitWebView* web_view) {
    // The answers come from the view's own callbacks, found by the view.
    connect<&on_permission_request>(web_view, "permission-request");
    connect<&on_query_permission_state>(web_view, "query-permission-state");
}

}  // namespace tovaru::shell::gtk
