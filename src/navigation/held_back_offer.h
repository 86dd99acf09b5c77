#pragma once

#include "navigation/navigation_policy.h"
#include "navigation/messages/window_messages.h"
#include "shell/api/app_handle.h"
#include "url/url.h"

namespace tovaru {

// What the message bar offers for a request the policy held back because
// no click of the user's asked for it: the outside destination, named, with
// a button that opens it, or the sign-in start with a button that starts
// it. Pressing the button is the user's own gesture, so it does exactly
// what the click would have done. Nothing is offered for any other outcome
// (refused schemes stay refused). Returns whether a message was shown.
bool offer_held_back(const shell::AppHandlePtr& app, const Url& url, NavigationOutcome outcome,
                     Language language);

}  // namespace tovaru
