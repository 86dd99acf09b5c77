#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/api/window_message.h"

#include "shell/downloads/download_list.h"
#include "shell/downloads/download_texts.h"

namespace tovaru::shell::gtk {

// Where the download signal handlers report. The list must live as long as
// the web context.
struct DownloadReporting {
    DownloadList* list = nullptr;
    DownloadTexts texts;
    // Shows a question in a window's message bar (by the window's label).
    std::function<void(const std::string& window, WindowMessage message)> ask;
    // Has a window say a text to screen readers.
    std::function<void(const std::string& window, const std::string& text)> announce;
};

// Routes the downloads of our web views to their download handler: it picks
// the destination, and hears how the download ended. Reports each download,
// its bytes and how it ended into the list, which everything that shows
// downloads observes. Downloads of a view without a handler are left to the
// engine. A page gets one download without the user's click per page the
// user made, and one more for each real input (see shell/consent); further
// ones wait for the user's answer in the message bar, each listed as
// waiting meanwhile. Also
// removes the staging files that an earlier run left behind:
// call it once the process knows it is the only instance.
void connect_download_signals(WebKitWebContext* context, DownloadReporting reporting);

}  // namespace tovaru::shell::gtk
