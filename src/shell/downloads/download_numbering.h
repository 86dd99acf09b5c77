#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovaru::shell {

// The placement's numbers (free_name.h): a name that is taken becomes
// "stem (n)extension", n counting from kFirstAlternative to kLastAlternative.
inline constexpr int kFirstAlternative = 2;
inline constexpr int kLastAlternative = 999;

// The bytes that the placement's numbering adds at most: " (999)".
inline constexpr std::size_t kNumberingRoom = 6;

// A name split for numbering: "archive.tar.gz" is "archive.tar" + ".gz";
// "README" and ".env" have no extension.
struct NameParts {
    std::string stem;
    std::string extension;
};
NameParts split_at_last_dot(std::string_view name);
// The proposal's split: the stem ends at the first dot, and the rest, that
// dot included, follows the number ("archive.tar.gz" is "archive" +
// ".tar.gz"; a leading dot marks a hidden file and belongs to the stem:
// ".env" has no rest, ".config.tar.gz" is ".config" + ".tar.gz"; "README" has
// no rest).
NameParts split_at_first_dot(std::string_view name);

// "stem (n)extension".
std::string numbered_name(const NameParts& parts, int number);

// `name` (UTF-8) cut so that it and `room` more bytes fit in `limit` bytes:
// the stem loses characters from its end, never part of one, and the
// extension is kept. An extension too long to leave a character of stem is
// no extension here: the whole name is cut from its end. A name that fits
// comes back unchanged.
std::string shorten_name(std::string_view name, std::size_t limit, std::size_t room);

// The longest file name, in bytes, that `folder` takes (empty: the current
// directory). A folder that does not exist yet is answered for by the
// nearest folder above it that does; 255 when none answers.
std::size_t file_name_limit(const std::string& folder);

}  // namespace tovaru::shell
