/*
 * Works out the folder downloads land in and answers which names are already used there.
 * find_download_folder drives the first half: it takes the home folder from the environment or the
 * user database, reads user-dirs.dirs under the config folder, and hands the text to
 * configured_download_folder, which picks the line, unquotes it and resolves "$HOME". Where the
 * file or its value gives nothing usable, the answer is "Downloads" in the home folder; without a
 * home there is no answer. FolderNames is separate and keeps state: how it answers depends on how
 * often it was asked before.
 */
#include "shell/downloads/download_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "shell/downloads/download_numbering.h"

namespace tovaru::shell {
namespace {

constexpr std::string_view kDownloadKey = "XDG_DOWNLOAD_DIR";
constexpr std::string_view kHomeVariable = "$HOME";
// user-dirs.dirs is a few hundred bytes; a file far larger than this is not
// one we should be reading on the UI thread.
constexpr size_t kMaxUserDirsSize = 64 * 1024;

std::optional<std::string> user_home_from_user_database() {
    // sysconf answers -1 when it has no size to suggest; the buffer then starts at 4096 bytes.
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    while (true) {
        int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit, so the buffer doubles (4096, 8192, ...) and the
        // lookup repeats. Once it has reached 1 MiB, ERANGE counts as a failure like any other
        // error, which bounds the loop.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0')
            return std::nullopt;
        // pw_dir points into `buffer`, which is gone after the return, hence the copy.
        return std::string(found->pw_dir);
    }
}

// A lone "/" keeps its slash: cut to nothing, it would no longer name the root.
std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string_view trim_left(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

// The double-quoted value of one `XDG_DOWNLOAD_DIR="..."` line, with the
// shell's backslash escapes undone; nullopt when the line is not in that form.
std::optional<std::string> quoted_value(std::string_view rest) {
    rest = trim_left(rest);
    if (rest.empty() || rest.front() != '=') return std::nullopt;
    rest = trim_left(rest.substr(1));
    if (rest.empty() || rest.front() != '"') return std::nullopt;
    rest.remove_prefix(1);
    std::string value;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        // Tested before the closing quote, so that an escaped quote becomes part of the value:
        // "a\"b" gives a"b.
        if (c == '\\' && i + 1 < rest.size()) {
            value.push_back(rest[++i]);
        } else if (c == '"') {
            // Only blanks may follow the closing quote; a second word or a trailing comment makes
            // the line unreadable.
            if (!trim_left(rest.substr(i + 1)).empty()) return std::nullopt;
            return value;
        } else {
            value.push_back(c);
        }
    }
    return std::nullopt;  // no closing quote
}

// "$HOME/<sub>" or an absolute path, resolved; nullopt for anything else and
// for the home folder itself.
std::optional<std::string> resolve_value(const std::string& value, const std::string& user_home) {
    // Both sides of the comparison at the end need the same form: for the home "/home/ana/", the
    // value "$HOME/" resolves to "/home/ana" and must be recognised as the home folder.
    std::string user_home_clean = without_trailing_slashes(user_home);
    std::string resolved;
    if (value.compare(0, kHomeVariable.size(), kHomeVariable) == 0) {
        std::string sub = value.substr(kHomeVariable.size());
        if (!sub.empty() && sub.front() != '/') return std::nullopt;  // "$HOMEX/..."
        // The slash in front of `sub` goes because join_path adds its own: with the home
        // "/home/ana", "$HOME/Loads" leaves "/Loads" and resolves to "/home/ana/Loads".
        resolved = without_trailing_slashes(join_path(user_home_clean, sub.empty() ? "" : sub.substr(1)));
    } else if (!value.empty() && value.front() == '/') {
        resolved = without_trailing_slashes(value);
    } else {
        return std::nullopt;
    }
    if (resolved == user_home_clean) return std::nullopt;
    return resolved;
}

// The whole of a small regular file. Opened without blocking so that a FIFO
// or device placed at the path cannot stall the download callback.
std::optional<std::string> read_small_file(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat info {};
    // Type and size are asked of the open descriptor, not the path, so they describe the very file
    // that is read even if the path is replaced meanwhile.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<size_t>(info.st_size) <= kMaxUserDirsSize) {
        // Sized to the cap, not to st_size: a file that grows after the check still gives at most
        // 64 KiB.
        std::string content(kMaxUserDirsSize, '\0');
        size_t used = 0;
        while (used < content.size()) {
            ssize_t got = read(fd, content.data() + used, content.size() - used);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            used += static_cast<size_t>(got);
        }
        content.resize(used);
        text = std::move(content);
    }
    close(fd);
    return text;
}

std::string user_config_folder(const std::string& user_home) {
    // A relative XDG_CONFIG_HOME is invalid by the base directory rules and
    // is ignored, as other programs do.
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    if (configured != nullptr && configured[0] == '/') return configured;
    return join_path(user_home, ".config");
}

}  // namespace

std::string join_path(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder gets no slash, which would turn a relative name into one under the root.
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path += name;
    return path;
}

std::optional<std::string> find_user_home() {
    const char* user_home = std::getenv("HOME");
    if (user_home != nullptr && user_home[0] != '\0') return std::string(user_home);
    return user_home_from_user_database();
}

std::optional<std::string> configured_download_folder(std::string_view user_dirs_text,
                                                      const std::string& user_home) {
    // Like the shell that the file is written for, the last assignment wins.
    std::optional<std::string> last_value;
    bool assigned = false;
    while (!user_dirs_text.empty()) {
        size_t end = user_dirs_text.find('\n');
        std::string_view line = user_dirs_text.substr(0, end);
        user_dirs_text.remove_prefix(end == std::string_view::npos ? user_dirs_text.size() : end + 1);
        // In a file with CRLF line ends the carriage return would sit behind the closing quote,
        // and quoted_value would reject the line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim_left(line);
        if (line.substr(0, kDownloadKey.size()) != kDownloadKey) continue;
        std::string_view rest = line.substr(kDownloadKey.size());
        // XDG_DOWNLOAD_DIRX=... is another variable.
        if (!rest.empty() && rest.front() != '=' && rest.front() != ' ' && rest.front() != '\t') continue;
        assigned = true;
        // Overwrites with nullopt too: a malformed last assignment hides a good earlier one, and
        // find_download_folder falls back to "Downloads".
        last_value = quoted_value(rest);
    }
    if (!assigned || !last_value) return std::nullopt;
    return resolve_value(*last_value, user_home);
}

FolderNames::FolderNames(std::string folder) : m_folder(std::move(folder)) {}

bool FolderNames::taken(const std::string& name) {
    // This first answer is not remembered; the second question, even about the same name, reads
    // the listing.
    if (!m_asked) {
        m_asked = true;
        struct stat info {};
        return lstat(join_path(m_folder, name).c_str(), &info) == 0;
    }
    if (!m_listing) {
        // Filled in before opendir, so that a folder that cannot be opened leaves an empty set and
        // is not tried again. The listing is a snapshot: entries made later in the folder are not
        // seen by this object.
        m_listing.emplace();
        if (DIR* folder = opendir(m_folder.empty() ? "." : m_folder.c_str())) {
            while (dirent* entry = readdir(folder)) m_listing->insert(entry->d_name);
            closedir(folder);
        }
    }
    return m_listing->count(name) != 0;
}

std::size_t FolderNames::name_limit() {
    if (!m_name_limit) m_name_limit = file_name_limit(m_folder);
    return *m_name_limit;
}

std::optional<std::string> find_download_folder() {
    auto user_home = find_user_home();
    if (!user_home) return std::nullopt;
    if (auto text = read_small_file(join_path(user_config_folder(*user_home), "user-dirs.dirs"))) {
        if (auto configured = configured_download_folder(*text, *user_home)) return configured;
    }
    return join_path(*user_home, "Downloads");
}

}  // namespace tovaru::shell
