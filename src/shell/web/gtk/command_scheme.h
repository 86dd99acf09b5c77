#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "shell/api/command.h"

namespace tovaru::shell::gtk {

// Everything a page-to-native call needs besides the request itself.
struct CommandBridge {
    const CommandAuthority* authority = nullptr;
    CommandHandler handler;
    AppHandlePtr app;
};

// Answers POST tovaru-ipc://localhost/<command> with a JSON body
// {"ok":true,"value":...} or {"ok":false,"error":"..."}. The call reaches the
// handler only after the authority has allowed the command for the calling
// web view's label and the calling document's engine-reported origin.
void serve_command(WebKitURISchemeRequest* request, const CommandBridge& bridge);

}  // namespace tovaru::shell::gtk
