#pragma once

#include <string>

#include "base/native_language.h"
#include "shell/api/app_handle.h"
#include "shell/api/window_message.h"
#include "url/url.h"

namespace tovaru {

// Every text of the navigation messages, in one table per language. "{}"
// stands for the destination (a host, or the words for mail and phone).
struct MessageTexts {
    Language language;
    std::string held_back_link;      // "This page wants to open {}."
    std::string mail;                // a mailto: destination
    std::string phone;               // a tel: destination
    std::string open_in_browser;     // button for a web address
    std::string open;                // button for mail and phone
    std::string held_back_sign_in;
    std::string sign_in;             // button
    std::string no_browser;          // the sign-in page could not be opened
    std::string copy_link;           // button
    std::string try_again;           // button
    std::string link_copied;
    std::string sign_in_not_started;  // no loopback listener
    std::string redirect_loop;
};

const MessageTexts& message_texts(Language language);

// How a destination is named to the user: a web address by its host, as
// host_display_name shows it (ASCII form, shortened to a length that cannot
// stretch the window, whose site it is always whole), or the words for mail
// and phone. Empty for anything else.
std::string destination_name(const Url& url, Language language);

// Shows a message in the main window's bar; nothing when there is no window.
// Callable from any thread.
void show_in_main_window(const shell::AppHandlePtr& app, shell::WindowMessage message);

}  // namespace tovaru
