#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "shell/api/desktop_services.h"
#include "shell/downloads/download_activity_view.h"
#include "shell/downloads/download_texts.h"

namespace tovaru::shell::gtk {

// What the download hooks report to, besides the window's downloads panel.
// Both services must live as long as the web context.
struct DownloadReporting {
    // The launcher's progress and the tray's count of running downloads.
    DownloadActivityView* activity = nullptr;
    // Says why a download failed while its window is not focused.
    Notifier* notifier = nullptr;
    std::string notification_title;
    DownloadTexts texts;
};

// Routes the downloads of our web views to their download handler: it picks
// the destination, and hears how the download ended. Shows each download in
// its window's downloads panel (when the window has one) and the whole in
// `reporting`. Downloads of a view without a handler are left to the engine.
// Also removes the staging files that an earlier run left behind: call it
// once the process knows it is the only instance.
void connect_download_hooks(WebKitWebContext* context, DownloadReporting reporting);

}  // namespace tovaru::shell::gtk
