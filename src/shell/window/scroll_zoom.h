#pragma once

namespace tovaru::shell {

// Turns Ctrl+scroll into zoom steps. A wheel reports whole notches; a
// touchpad reports the same movement as many small smooth deltas (a notch's
// worth arrives as a dozen events of 1/12 or so), so the deltas are summed
// and a step is taken for each whole notch's worth.
class ScrollZoom {
public:
    // The scroll's vertical delta, in notches as GDK reports it (negative is
    // up, away from the user). Returns the steps to take now: negative zooms
    // in, positive zooms out, mostly 0 while a touchpad gesture builds up.
    int add(double delta);

    // A scroll gesture ended (the fingers left the touchpad), or a discrete
    // wheel notch came: what was left over does not carry into the next.
    void reset() { m_pending = 0; }

private:
    double m_pending = 0;
};

}  // namespace tovaru::shell
