#pragma once

#include <optional>

namespace tovaru::shell {

// Where the find bar stands among the page's matches ("2 of 3"). The engine
// counts the matches of a search once (its counted-matches answer) but
// reports a step to the next or previous match only as "found", with no
// place; so the bar keeps the place itself, counting its own steps from the
// first match, where a new search starts. Steps wrap around at either end,
// as the engine's do.
class FindPosition {
public:
    // A new search text: its first match is the current one; the total is
    // not known until counted.
    void searched();
    // The engine's count for the current text; 0: nothing matches. Counts
    // above `cap` (the most the engine was asked to count) are the cap.
    void counted(unsigned total, unsigned cap);
    // The engine found nothing.
    void not_found();
    // The bar moved to the next or the previous match.
    void stepped_forward();
    void stepped_back();
    // The search was ended (the text emptied, the bar closed).
    void cleared();

    // The current match, from 1; nullopt while no match is current or the
    // total is not known yet.
    std::optional<unsigned> position() const;
    // nullopt until counted (or after a clear).
    std::optional<unsigned> total() const { return m_total; }

private:
    bool m_searching = false;
    unsigned m_position = 0;
    std::optional<unsigned> m_total;
};

}  // namespace tovaru::shell
