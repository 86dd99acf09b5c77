#include "shell/instance/instance_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>

namespace tovaru::shell {

namespace {

std::string sanitised(const std::string& identifier) {
    std::string name = identifier;
    for (char& c : name) {
        if (c == '.' || c == '-') c = '_';
    }
    return name;
}

// A folder that only `uid` can enter or change. Anyone else who could write
// into it could put a socket of their own there and receive our launches,
// or keep us from listening at all.
bool is_private_folder(const struct stat& info, uid_t uid) {
    return S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 077) == 0;
}

bool fits_socket_address(const std::string& path) { return path.size() < sizeof(sockaddr_un{}.sun_path); }

std::optional<std::string> private_temp_folder(const std::string& identifier, const std::string& temp_dir,
                                               uid_t uid) {
    std::string base = (!temp_dir.empty() && temp_dir.front() == '/') ? temp_dir : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string folder = base + "/" + sanitised(identifier) + "-" + std::to_string(uid);

    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    // lstat, not stat: in a shared temporary folder a symbolic link planted
    // by another user must not lead us into a folder of their choosing.
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !is_private_folder(info, uid)) return std::nullopt;
    return folder;
}

}  // namespace

std::string channel_socket_name(const std::string& identifier) { return sanitised(identifier) + ".sock"; }

std::optional<std::string> resolve_channel_path(const std::string& identifier, const std::string& runtime_dir,
                                                const std::string& temp_dir, uid_t uid) {
    if (identifier.empty() || identifier.find('/') != std::string::npos) return std::nullopt;
    const std::string name = channel_socket_name(identifier);

    if (!runtime_dir.empty() && runtime_dir.front() == '/') {
        struct stat info {};
        if (stat(runtime_dir.c_str(), &info) == 0 && is_private_folder(info, uid)) {
            std::string path = runtime_dir + (runtime_dir.back() == '/' ? "" : "/") + name;
            if (fits_socket_address(path)) return path;
        }
    }
    auto folder = private_temp_folder(identifier, temp_dir, uid);
    if (!folder) return std::nullopt;
    std::string path = *folder + "/" + name;
    if (!fits_socket_address(path)) return std::nullopt;
    return path;
}

}  // namespace tovaru::shell
