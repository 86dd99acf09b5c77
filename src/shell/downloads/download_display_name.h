#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovaru::shell {

// Columns a download's name may take in a row of the downloads panel. A
// column is the width of a Latin letter; a wide (CJK) character takes two,
// as it does on screen (in the panel's 10-point sans-serif font a kanji
// measures about 12.6 pixels, a Latin letter 6-8). 40 columns are 250-320
// pixels, which leaves room in the row for the progress and the buttons at
// the window's narrowest width (420 pixels).
inline constexpr std::size_t kDownloadNameDisplayBudget = 40;

// A download's file name as the panel shows it: untouched when it fits the
// budget, else shortened in the middle with "…", its extension kept
// ("quarterly-rep…sales-2024.pdf"). The end of the name stays too, where a
// numbered name's " (2)" tells it from its namesake. Two parts are kept
// when the last only says how the file is compressed (".tar.gz", ".sql.xz"):
// the part before it says what the file is. An extension is a final dot
// and 1 to 10 ASCII letters or digits, not at the start of the name
// (".bashrc" has none); anything else is the name's own text.
// Cuts fall only between characters, and never between a character and
// the combining marks that follow it. Bytes that are not UTF-8 are shown as
// U+FFFD, so the result is always valid UTF-8. When the budget cannot hold
// the extension and one column of the name besides, the name is shortened
// as a whole.
std::string download_display_name(std::string_view name, std::size_t budget = kDownloadNameDisplayBudget);

}  // namespace tovaru::shell
