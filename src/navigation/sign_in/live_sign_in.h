#pragma once

#include <memory>

#include "navigation/sign_in/receiver_stop.h"

namespace tovaru {

// At most one sign-in is live in the process: the last one handed out, to
// the browser or the clipboard. Whatever a page does, so at most one
// listener waits for a callback, and the sign-in a user completes is always
// the one they started last.
//
// Stops the live attempt's receiver, if any (its listener closes and its
// thread ends within moments), and returns the stop for the attempt about to
// start, which is the live one from now on. The slot holds the stop weakly:
// an attempt that has ended (signed in, expired, abandoned) leaves nothing
// behind. Main thread.
std::shared_ptr<ReceiverStop> replace_live_sign_in();

}  // namespace tovaru
