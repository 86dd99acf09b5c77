#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "base/unique_fd.h"
#include "navigation/sign_in/receiver_stop.h"
#include "shell/api/app_handle.h"

namespace tovaru {

// How long a sign-in attempt waits for the browser's callback.
inline constexpr std::chrono::seconds kSignInReceiverLifetime{900};
// How long one connection may take to send its request.
inline constexpr std::chrono::seconds kCallbackReceiveTimeout{5};
// The most of a request that is ever read.
inline constexpr std::size_t kCallbackReceiveLimit = 4096;

// The body of a sign-in attempt's detached thread. Owns everything it is
// given. Serves the listener's connections one at a time: the first
// acceptable callback gets the finish page, sends the main window to the
// service's "/desktop-finish" with the code and the verifier in the fragment,
// brings the window to the front and ends the receiver; anything else gets a
// 404 and waiting goes on. After its lifetime without a callback it ends
// silently. An end requested on `stop` (another attempt signed in, or newer
// ones pushed this one out) ends it at once, also while a connection is
// being read; a callback it has not yet acted on then gets the 404. Retired
// on `stop`, it answers its next callback with the page that says where to
// go on, touches no window, and ends. Signing in ends every other pending
// attempt (see pending_sign_ins.h). The listener is closed when it ends.
void run_sign_in_receiver(shell::AppHandlePtr app, std::string verifier, UniqueFd listener,
                          std::shared_ptr<const ReceiverStop> stop = nullptr);

// The same with another lifetime (tests).
void run_sign_in_receiver_for(shell::AppHandlePtr app, std::string verifier, UniqueFd listener,
                              std::chrono::milliseconds lifetime,
                              std::shared_ptr<const ReceiverStop> stop = nullptr);

enum class CallbackResult { signed_in, moved_on, refused };

// One accepted connection: one receive, one answer, closed. On signed_in the
// window has been sent to the finish page and brought to the front; on
// moved_on (a retired attempt) the tab got the page that says where to go
// on. An end requested while the request is awaited ends the wait with
// refused.
CallbackResult serve_callback_connection(const shell::AppHandlePtr& app, std::string_view verifier,
                                         UniqueFd connection, const ReceiverStop* stop = nullptr);

}  // namespace tovaru
