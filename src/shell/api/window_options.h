#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/api/permission_request.h"
#include "url/url.h"

namespace tovaru::shell {

// The download folder as a download handler sees it. The shell answers from
// the file system; the handler only asks, so that its choice of a name is
// a pure decision (and is tested with a table of taken names).
class DownloadFolderNames {
public:
    virtual ~DownloadFolderNames() = default;
    // Whether an entry of that name is in the folder.
    virtual bool taken(const std::string& name) = 0;
    // The longest file name, in bytes, that the folder takes.
    virtual std::size_t name_limit() = 0;
};

struct DownloadRequested {
    Url url;
    // The shell's proposal: its final component is the name the shell
    // proposes, already numbered when the suggested name was taken.
    std::string proposed_path;
    // The user's download folder, looked up once for this download and
    // shared by the proposal and the handler, so both look for free names
    // in the same place. nullopt: there is no home folder.
    std::optional<std::string> download_folder;
    // What is in that folder; the same answers the proposal had. nullptr:
    // nothing is known to be there.
    DownloadFolderNames* folder_names = nullptr;
};

struct DownloadFinished {
    Url url;
    bool success = false;
    std::optional<std::string> final_path;
};

class DownloadHandler {
public:
    virtual ~DownloadHandler() = default;
    // Returns the absolute or relative destination path for the file.
    virtual std::string on_requested(const DownloadRequested& event) = 0;
    virtual void on_finished(const DownloadFinished& event) = 0;
};

// Which frame a navigation request is for. The engine does not always say:
// the shell reports top_level only when it knows, and subframe otherwise.
enum class RequestFrame { top_level, subframe };
// Whether the request comes from the user's own action (a click, a key).
enum class UserGesture { none, present };

// Whether a request that would act outside the window may: act on it, offer
// it to the user (it is the page's own), or drop it (it repeats what the
// user's double-click has just done).
enum class ConsentVerdict { act, offer, drop };

// A navigation or new-window request as the engine asked for it.
struct NavigationRequest {
    Url url;
    RequestFrame frame = RequestFrame::subframe;
    UserGesture gesture = UserGesture::none;
    // Asked only for a request that would act outside the window (a
    // hand-off to the desktop, a sign-in): spends what the user's input
    // allows. Unset, `gesture` and `frame` decide alone: a gesture, or the
    // top-level page's own load, acts.
    std::function<ConsentVerdict()> consent = {};

    ConsentVerdict ask_consent() const {
        if (consent) return consent();
        const bool acts = gesture == UserGesture::present || frame == RequestFrame::top_level;
        return acts ? ConsentVerdict::act : ConsentVerdict::offer;
    }
};

enum class NavigationVerdict { allow, cancel };
// A request to open a new window (target=_blank, window.open).
enum class NewWindowVerdict { load_in_window, cancel };

// What the features decide, request by request, for the page in a window.
// The shell hands them to the window's view as they are, in one value.
struct WindowCallbacks {
    // Called on the main thread for every navigation request, frames included.
    std::function<NavigationVerdict(const NavigationRequest&)> on_navigation;
    // Called on the main thread for every new-window request.
    std::function<NewWindowVerdict(const NavigationRequest&)> on_new_window;
    std::shared_ptr<DownloadHandler> downloads;
    // Called on the main thread for every permission a page asks for; a
    // request it does not allow is denied at once.
    std::function<PermissionVerdict(const PermissionRequest&)> on_permission;
    // Whether a link leads away from the window's own pages, so that its
    // context menu offers to open it in the default browser.
    std::function<bool(const Url&)> link_leads_outside;
};

// Everything the features decide about a web-view window. The shell applies
// it when it makes the window.
struct WindowOptions {
    std::string label;
    // Relative to the shell's asset origin.
    std::string first_page;
    // Relative to the shell's asset origin: shown instead of starting over
    // from the first page when the web process keeps ending. Empty: none.
    std::string stopped_page;
    // Relative to the shell's asset origin: shown in place of a web page
    // that could not load, with the reason, the host and the address to go
    // back to in its query (reason, host, address). Empty: the engine's own.
    std::string failure_page;
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    // Runs in the page's own world, top-level documents only, at document start.
    std::string document_start_script;
    WindowCallbacks callbacks;
};

}  // namespace tovaru::shell
