#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tovaru::shell {

// A desktop's permission to bring a window to the front: an xdg-activation
// token on Wayland, a startup-notification id on X11 (its "_TIME<n>" suffix
// is the launch's user time). Launchers hand it to a new process in
// XDG_ACTIVATION_TOKEN or DESKTOP_STARTUP_ID; a notification server sends one
// with a click. Empty means none.
using ActivationToken = std::string;

// Real tokens are a few dozen characters (a UUID, or a startup id made of
// the launcher's name, host, pid and time); anything longer is not one.
inline constexpr std::size_t kMaxActivationToken = 256;

// The token when it looks like one: 1 to kMaxActivationToken printable ASCII
// characters without spaces. Anything else is refused rather than handed to
// the display server, which would at best ignore it: the value arrives from
// another process and ends up in a protocol request and in environment-like
// strings that other tools split on spaces.
std::optional<ActivationToken> accepted_activation_token(std::string_view candidate);

// The token a launcher gave this process: XDG_ACTIVATION_TOKEN (what Wayland
// launchers set), else DESKTOP_STARTUP_ID (X11, and what GTK 3 reads). Empty
// when neither holds an acceptable token.
//
// It also leaves the token where GTK looks for it: GTK 3 reads only
// DESKTOP_STARTUP_ID (and unsets it), so a Wayland launcher's token is
// copied there when that is unset, and XDG_ACTIVATION_TOKEN is removed so
// that the programs we start later (the browser) never inherit a used token.
// Changes the environment: call it before any other thread starts.
ActivationToken take_activation_token_from_environment();

}  // namespace tovaru::shell
