/*
 * Sorts requests by two timers: one renewed by every request, the other only by requests for the
 * address last handed over.
 */
#include "navigation/gesture_hand_offs.h"

#include <utility>

namespace tovaru {

GestureHandOffs::GestureHandOffs(Now now) : m_now(std::move(now)) {}

GestureHandOffs::Verdict GestureHandOffs::admit(std::string_view destination) {
    const Clock::time_point now = m_now();
    const bool same_gesture = m_last_request && now - *m_last_request < kSameGestureWithin;
    // Renewed whatever the verdict, so requests at 0, 200 and 400 ms count as one gesture.
    m_last_request = now;
    if (destination == m_handed_over && m_last_same_destination &&
        now - *m_last_same_destination < kSameDestinationWithin) {
        m_last_same_destination = now;
        return Verdict::drop;
    }
    if (!same_gesture) {
        m_handed_over.assign(destination);
        m_last_same_destination = now;
        return Verdict::hand_off;
    }
    // The address can still match here when requests for others kept the burst going for two
    // seconds or longer.
    return destination == m_handed_over ? Verdict::drop : Verdict::hold_back;
}

}  // namespace tovaru
