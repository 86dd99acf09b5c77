#pragma once

#include <cstddef>
#include <memory>

#include "navigation/sign_in/receiver_stop.h"

namespace tovaru {

// The sign-in attempts waiting for the browser. An impatient user clicks
// sign-in again while the browser is slow to show the first page, and may
// then finish in either tab: the latest few attempts stay live, and the
// first of them to be completed signs in and ends all the others. Older
// attempts are retired: they sign in no more, but answer their tab with a
// page that says where to go on instead of a refused connection, until
// still newer ones push them out too (the tab opened last, or sign in
// again from the app). Both kinds are few, whatever a page does: at most
// three live and four retired attempts, so at most seven listeners and
// threads wait. Each receiver waits on its listener and its stop's eventfd
// together, so an attempt pushed out past the retired ones closes its
// listener and ends its thread at once.
inline constexpr std::size_t kLiveSignIns = 3;
inline constexpr std::size_t kRetiredSignIns = 4;

// Registers a new attempt, live from now on, and returns its stop; the
// oldest live attempt is retired and the oldest retired one ended when
// there are more than the bounds allow. Attempts that have ended (signed
// in, expired, abandoned) leave nothing behind. Any thread.
std::shared_ptr<ReceiverStop> add_pending_sign_in();

// The attempt of `winner` has a callback to sign in with. It wins unless it
// has ended meanwhile; when it wins, every other attempt ends, so two
// callbacks at once never both sign in. nullptr (an attempt not
// registered) always wins and ends nothing. Any thread.
bool claim_sign_in(const ReceiverStop* winner);

}  // namespace tovaru
