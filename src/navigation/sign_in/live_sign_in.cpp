#include "navigation/sign_in/live_sign_in.h"

namespace tovaru {

std::shared_ptr<ReceiverStop> replace_live_sign_in() {
    // Only the main thread starts sign-ins, so the slot needs no lock; the
    // receiver threads see nothing of it but their own stop.
    static std::weak_ptr<ReceiverStop> live;
    if (auto previous = live.lock()) previous->request();
    auto next = std::make_shared<ReceiverStop>();
    live = next;
    return next;
}

}  // namespace tovaru
