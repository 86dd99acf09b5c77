#pragma once

namespace tovaru {

// Ends the process at once with `status`, after flushing the C streams.
//
// Static destructors and atexit handlers do not run. Threads that nobody
// joins (the sign-in receivers, which wait for the browser for up to fifteen
// minutes) may still be running when the app ends, and they read the build's
// constants and the application's context; destroying those under a live
// thread would be a use after free. Everything the app must keep (the window
// state, the web view's own stores) is written before this is called.
[[noreturn]] void end_process(int status);

}  // namespace tovaru
