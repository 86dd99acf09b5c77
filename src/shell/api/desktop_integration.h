#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovaru::shell {

enum class OpenResult { opened, failed };

// Hands a URL to the desktop's default application for its scheme.
class Opener {
public:
    using Done = std::function<void(OpenResult)>;

    virtual ~Opener() = default;
    // Asynchronous. done, when given, is called once on the main thread with
    // the outcome of the launch (failed: no application for the scheme, or it
    // could not be started).
    virtual void open_url(const std::string& url, Done done) = 0;
    // For callers that do not need the outcome.
    void open_url(const std::string& url) { open_url(url, {}); }
};

// The launcher badge (Unity LauncherEntry protocol).
class Badge {
public:
    virtual ~Badge() = default;
    // A count shows the badge with that number; nullopt hides it.
    virtual void set_count(std::optional<std::int64_t> count) = 0;
};

// A button on a notification: its label, and what a press does (on the
// main thread).
struct NotificationAction {
    std::string label;
    std::function<void()> run;
};

// Desktop notifications (org.freedesktop.Notifications). Posting never waits
// for the notification server.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void post(const std::string& title, const std::string& body) = 0;
    // With a button besides the click on the notification itself, where the
    // server draws buttons; a server without them shows the text alone.
    virtual void post(const std::string& title, const std::string& body, NotificationAction action) {
        (void)action;
        post(title, body);
    }
};

// Shows files selected in the user's file manager.
class FileViewer {
public:
    virtual ~FileViewer() = default;
    // All of them in one request, so that files of one folder are shown
    // together, each selected. Nothing for an empty list.
    virtual void show_files(const std::vector<std::string>& absolute_paths) = 0;
    void show_file(const std::string& absolute_path) { show_files({absolute_path}); }
};

// The desktop's clipboard (the one Ctrl+V pastes from).
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Asynchronous; from any thread.
    virtual void copy_text(const std::string& text) = 0;
};

}  // namespace tovaru::shell
