#include "shell/downloads/download_staging.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "base/unique_fd.h"
#include "shell/downloads/download_folder.h"
#include "shell/downloads/download_numbering.h"
#include "shell/downloads/free_name.h"

namespace tovaru::shell {

namespace {

enum class Move { moved, taken, failed };

// Moves `staging` to `destination` only if nothing is there.
Move move_if_free(const std::string& staging, const std::string& destination) {
    if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return Move::moved;
    if (errno == EEXIST) return Move::taken;
    if (errno != EINVAL && errno != ENOSYS) return Move::failed;
    // File systems without RENAME_NOREPLACE: a hard link also refuses an
    // existing name atomically.
    if (link(staging.c_str(), destination.c_str()) == 0) {
        g_unlink(staging.c_str());
        return Move::moved;
    }
    if (errno == EEXIST) return Move::taken;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return Move::failed;
    // Neither (FAT, some FUSE file systems): look, then move. Only a file
    // created in between the two steps could be replaced.
    struct stat existing;
    if (lstat(destination.c_str(), &existing) == 0) return Move::taken;
    if (errno != ENOENT) return Move::failed;
    return rename(staging.c_str(), destination.c_str()) == 0 ? Move::moved : Move::failed;
}

// Past the numbered names: a name made unique by the system, which no
// other download can take at the same moment.
std::optional<std::string> move_to_unique_name(const std::string& staging, const std::string& folder,
                                               const std::string& name) {
    const std::string room = " (XXXXXX)";
    NameParts parts = split_at_last_dot(shorten_name(name, file_name_limit(folder), room.size()));
    std::string path = folder + "/" + parts.stem + room + parts.extension;
    int fd = g_mkstemp_full(path.data(), O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return std::nullopt;
    close(fd);
    // The empty file just made is ours to replace.
    if (rename(staging.c_str(), path.c_str()) != 0) {
        g_unlink(path.c_str());
        return std::nullopt;
    }
    return path;
}

}  // namespace

namespace {

constexpr std::string_view kStagingPrefix = ".tovaru-";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kStagingSuffix = ".part";
// The engine writes a download to a file of this suffix beside the
// destination it was given, and renames it onto the destination when done.
constexpr std::string_view kEnginePartSuffix = ".wkdownload";
// A token: random hexadecimal digits, then the first digits of a hash of
// them and a phrase of ours.
constexpr std::size_t kTokenRandomDigits = 12;
constexpr std::size_t kTokenCheckDigits = 4;
constexpr std::string_view kTokenPhrase = "io.quendo.tovaru staging file ";
// Earlier versions: mkstemp's six letters or digits.
constexpr std::size_t kEarlierUniquePart = 6;

std::string token_check(std::string_view random) {
    const std::string text = std::string(kTokenPhrase) + std::string(random);
    gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, text.c_str(), static_cast<gssize>(text.size()));
    std::string check(digest, kTokenCheckDigits);
    g_free(digest);
    return check;
}

bool is_lower_hex(std::string_view text) {
    for (char c : text)
        if (!g_ascii_isxdigit(c) || g_ascii_isupper(c)) return false;
    return true;
}

bool is_token(std::string_view token) {
    if (token.size() != kTokenRandomDigits + kTokenCheckDigits || !is_lower_hex(token)) return false;
    return token.substr(kTokenRandomDigits) == token_check(token.substr(0, kTokenRandomDigits));
}

bool is_earlier_unique_part(std::string_view part) {
    if (part.size() != kEarlierUniquePart) return false;
    for (char c : part)
        if (!g_ascii_isalnum(c)) return false;
    return true;
}

std::optional<std::string> new_token() {
    unsigned char bytes[kTokenRandomDigits / 2];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return std::nullopt;
    std::string token;
    for (unsigned char byte : bytes) {
        static constexpr char kDigits[] = "0123456789abcdef";
        token += kDigits[byte >> 4];
        token += kDigits[byte & 0xf];
    }
    return token + token_check(token);
}

bool same_file(int fd, const std::string& path) {
    struct stat opened {}, named {};
    return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Makes and holds the lock file of a new token in `folder`, and returns the
// token. The file is made exclusively and locked at once; should another
// instance's clean-up take it in that instant (it would find it unlocked),
// this token is given up for another.
std::optional<std::string> make_lock_file(const std::string& folder, PartFileHold& hold, int& error) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto token = new_token();
        if (!token) {
            error = errno;
            return std::nullopt;
        }
        const std::string path = join_path(folder, std::string(kStagingPrefix) + *token + std::string(kLockSuffix));
        UniqueFd file(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file) {
            if (errno == EEXIST) continue;
            error = errno;
            return std::nullopt;
        }
        const int fd = file.get();
        if (!lock_part_file(fd)) {
            if (same_file(fd, path)) g_unlink(path.c_str());
            continue;
        }
        // Still under its name once locked: nobody took it meanwhile.
        if (!same_file(fd, path) || !hold.hold(std::move(file))) continue;
        return token;
    }
    error = EEXIST;
    return std::nullopt;
}

}  // namespace

StagingFile create_staging_file(const std::string& destination) {
    const std::filesystem::path parent = std::filesystem::path(destination).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    // A new account may have no Downloads folder yet; as in a browser, the
    // first download makes it rather than failing.
    if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
        const int error = errno;
        // Running out of room is said as such; anything else that stops
        // the folder from being made leaves it missing.
        return {std::nullopt, error == ENOSPC || error == EDQUOT ? error : ENOENT, {}};
    }
    StagingFile made;
    // The lock file first: from here on, nothing of this download can be
    // taken for a dead one.
    const auto token = make_lock_file(folder, made.hold, made.error);
    if (!token) return {std::nullopt, made.error, {}};
    // A short name of its own, so that a destination name at the file
    // system's length limit still leaves room for it. The mode leaves the
    // user's umask in charge, as for any other new file.
    const std::string path = join_path(folder, std::string(kStagingPrefix) + *token + std::string(kStagingSuffix));
    UniqueFd file(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file) {
        const int error = errno;
        remove_staging_lock_file(path);
        return {std::nullopt, error, {}};
    }
    made.hold.hold(std::move(file));
    made.path = path;
    return made;
}

std::string staging_lock_file(const std::string& staging) {
    std::string_view stem(staging);
    if (stem.ends_with(kStagingSuffix)) stem.remove_suffix(kStagingSuffix.size());
    return std::string(stem) + std::string(kLockSuffix);
}

void remove_staging_lock_file(const std::string& staging) { g_unlink(staging_lock_file(staging).c_str()); }

std::string engine_part_file(const std::string& staging) {
    return staging + std::string(kEnginePartSuffix);
}

std::optional<PartFileName> parse_part_file_name(std::string_view name) {
    if (!name.starts_with(kStagingPrefix)) return std::nullopt;
    name.remove_prefix(kStagingPrefix.size());
    PartFileName parsed{PartFileName::Kind::staging, {}, false};
    if (name.ends_with(kLockSuffix)) {
        parsed.kind = PartFileName::Kind::lock;
        name.remove_suffix(kLockSuffix.size());
    } else {
        if (name.ends_with(kEnginePartSuffix)) {
            parsed.kind = PartFileName::Kind::engine_part;
            name.remove_suffix(kEnginePartSuffix.size());
        }
        if (!name.ends_with(kStagingSuffix)) return std::nullopt;
        name.remove_suffix(kStagingSuffix.size());
    }
    if (is_token(name)) {
        parsed.token = name;
        return parsed;
    }
    // Earlier versions made no lock files.
    if (parsed.kind != PartFileName::Kind::lock && is_earlier_unique_part(name)) {
        parsed.token = name;
        parsed.earlier_pattern = true;
        return parsed;
    }
    return std::nullopt;
}

bool keep_staging_file(const std::string& staging) {
    struct stat info {};
    if (stat(staging.c_str(), &info) != 0) return false;
    return chmod(staging.c_str(), info.st_mode & 07555) == 0;
}

std::optional<std::string> move_into_place(const std::string& staging, const std::string& destination) {
    // The handler's choice stands while it is free. Two downloads of one
    // name started together are both given the same free name; the one that
    // finishes second lands beside the first, numbered by the handler's own
    // rule.
    const std::filesystem::path place(destination);
    const std::string folder = place.parent_path().string();
    bool refused = false;
    const auto landed =
        claim_free_name_for_placement(place.filename().string(), [&](const std::string& name) {
            switch (move_if_free(staging, join_path(folder, name))) {
                case Move::moved:
                    return NameClaim::claimed;
                case Move::taken:
                    return NameClaim::taken;
                case Move::failed:
                    break;
            }
            refused = true;
            return NameClaim::failed;
        });
    if (landed) return join_path(folder, *landed);
    if (refused) return std::nullopt;
    return move_to_unique_name(staging, folder, place.filename().string());
}

}  // namespace tovaru::shell
