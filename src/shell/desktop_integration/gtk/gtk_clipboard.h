#pragma once

#include "shell/api/desktop_integration.h"

namespace tovaru::shell::gtk {

// The display's CLIPBOARD selection through GTK. The app owns what it
// copied until something else is copied; where the desktop runs a clipboard
// manager, GTK hands it over when the app ends.
class GtkTextClipboard : public Clipboard {
public:
    void copy_text(const std::string& text) override;
};

}  // namespace tovaru::shell::gtk
