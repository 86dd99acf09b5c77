#pragma once

#include <string>

#include "shell/api/desktop_integration.h"

namespace tovaru::shell::gtk {

// Opens URLs with the desktop's default application for their scheme, through
// GIO. May be called from any thread: the launch is handed to the main thread
// and runs asynchronously there, so no call waits for the browser to start.
class GioOpener : public Opener {
public:
    GioOpener() = default;
    using Opener::open_url;
    void open_url(const std::string& url, Done done) override;
};

}  // namespace tovaru::shell::gtk
