/*
 * Keeps the stops of waiting sign-ins in two queues, oldest at the front. Adding one pushes it
 * onto the live queue, whose overflow moves to the retired queue and then out; claiming one
 * empties both. One lock spans each operation, so adds and claims never interleave.
 */
#include "navigation/sign_in/pending_sign_ins.h"

#include <deque>
#include <mutex>

namespace tovaru {
namespace {

// Sign-ins start on the main thread and complete on receiver threads, so
// the lists are shared under a lock. They hold the stops weakly.
struct PendingSignIns {
    std::mutex lock;
    std::deque<std::weak_ptr<ReceiverStop>> live;
    std::deque<std::weak_ptr<ReceiverStop>> retired;
};

PendingSignIns& pending() {
    static PendingSignIns instance;
    return instance;
}

void forget_ended(std::deque<std::weak_ptr<ReceiverStop>>& list) {
    std::erase_if(list, [](const std::weak_ptr<ReceiverStop>& weak) {
        auto stop = weak.lock();
        return !stop || stop->requested();
    });
}

}  // namespace

std::shared_ptr<ReceiverStop> add_pending_sign_in() {
    auto next = std::make_shared<ReceiverStop>();
    PendingSignIns& all = pending();
    std::lock_guard guard(all.lock);
    // Ended attempts go first, so they cannot push out one that still waits.
    forget_ended(all.live);
    forget_ended(all.retired);
    all.live.push_back(next);
    // With 1, 2 and 3 live, adding 4 retires 1.
    while (all.live.size() > kLiveSignIns) {
        if (auto oldest = all.live.front().lock()) oldest->retire();
        all.retired.push_back(all.live.front());
        all.live.pop_front();
    }
    while (all.retired.size() > kRetiredSignIns) {
        if (auto oldest = all.retired.front().lock()) oldest->request();
        all.retired.pop_front();
    }
    return next;
}

bool claim_sign_in(const ReceiverStop* winner) {
    if (!winner) return true;
    PendingSignIns& all = pending();
    std::lock_guard guard(all.lock);
    // An earlier claim ended its rivals under this same lock, so the later one sees it here.
    if (winner->requested()) return false;
    for (auto* list : {&all.live, &all.retired}) {
        for (const auto& weak : *list)
            if (auto stop = weak.lock(); stop && stop.get() != winner) stop->request();
        // The winner is dropped too, so later sign-ins cannot retire it.
        list->clear();
    }
    return true;
}

}  // namespace tovaru
