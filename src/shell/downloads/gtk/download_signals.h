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
// engine. The download folder is looked up once per download and handed to
// the handler with the proposal; one FolderNames answers both for the free
// names they look for.
//
// A page gets one download without the user's click per page the user made
// (a clicked link, a typed reload, back or forward, the app's own first
// load; the page's own reloads and script navigations renew nothing), and
// one more for each real input, through a request with the engine's gesture
// flag (see shell/consent). A download the user clicked for is never held
// or asked about, whatever window or frame it comes from. Further ones wait
// (the engine holds them before any file is made), each listed as waiting
// from the moment it is held (also while its server has not answered yet),
// and the message bar asks once "This page
// wants to download several files" (Allow / Block); the question waits
// behind any other message shown over it and comes back when that one goes.
// The answer holds until the user makes another page. On Allow each waiting
// download runs on as itself; Block ends each one with a row that says so
// ("… You blocked this page’s downloads."), no file and no desktop
// notification, and the press says once what it ended ("Blocked 2
// downloads"). Waiting downloads keep their connections to the server open
// (the engine gives one host six), so when the user starts to leave the
// page they end at once, each with a row saying it was cancelled.
//
// Also removes the staging files that an earlier run left behind:
// call it once the process knows it is the only instance.
void connect_download_signals(WebKitWebContext* context, DownloadReporting reporting);

}  // namespace tovaru::shell::gtk
