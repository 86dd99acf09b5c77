#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovaru {

// One click, one hand-off to the desktop, as a browser lets one click open
// one popup. The engine says only whether a request was made during a user
// gesture, not which gesture: a click whose handler adds twenty frames makes
// twenty requests that all carry the flag. So requests that carry it and
// follow one another closely belong to the same gesture: the first is handed
// over, and the rest wait for a press of the user's own.
//
// "Closely" is measured from the previous request of the burst, not from its
// first one, so a long burst (hundreds of frames, decided one at a time on a
// busy machine) stays one gesture. A quarter of a second of quiet ends it:
// two clicks of the user's own on two links come further apart than that,
// and a page that spreads requests over the rest of a click's activation
// (the engine lets a gesture reach a timer for about a second) gets at most
// a few of them handed over per click.
class GestureHandOffs {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    static constexpr std::chrono::milliseconds kSameGestureWithin{250};
    // What was just handed over, asked for again with a gesture, is dropped
    // for longer: a click whose handler adds many frames of one address on a
    // busy machine may be decided in bursts further apart than the above,
    // and a second hand-off of the same address opens nothing new.
    static constexpr std::chrono::milliseconds kSameDestinationWithin{2000};

    enum class Verdict {
        hand_off,   // the gesture's first: hand it to the desktop
        hold_back,  // the same gesture asks again, for somewhere else: offer it
        drop,       // the same gesture asks again for what it already got
    };

    explicit GestureHandOffs(Now now = Clock::now);

    // For a request that carries the gesture flag and would leave the
    // window. `destination` is what would be handed over (the URL as the
    // engine wrote it).
    Verdict admit(std::string_view destination);

private:
    Now m_now;
    std::optional<Clock::time_point> m_last_request;
    std::string m_handed_over;
    std::optional<Clock::time_point> m_last_same_destination;
};

}  // namespace tovaru
