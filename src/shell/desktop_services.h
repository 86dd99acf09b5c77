#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tovaru::shell {

// Hands a URL to the desktop's default application for its scheme.
class Opener {
public:
    virtual ~Opener() = default;
    // Asynchronous; the result is not reported: callers ignore it.
    virtual void open_url(const std::string& url) = 0;
};

// The launcher badge (Unity LauncherEntry protocol).
class Badge {
public:
    virtual ~Badge() = default;
    // A count shows the badge with that number; nullopt hides it.
    virtual void set_count(std::optional<std::int64_t> count) = 0;
};

// Desktop notifications (org.freedesktop.Notifications). Posting never waits
// for the notification server.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void post(const std::string& title, const std::string& body) = 0;
};

// Shows a file selected in the user's file manager.
class FileViewer {
public:
    virtual ~FileViewer() = default;
    virtual void show_file(const std::string& absolute_path) = 0;
};

}  // namespace tovaru::shell
