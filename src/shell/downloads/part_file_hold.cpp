#include "shell/downloads/part_file_hold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>

namespace tovaru::shell {

namespace {

// In the "user." namespace, which any owner of a regular file may set, and
// named after the application, so that no other program's mark is taken for
// it.
constexpr const char* kMarkName = "user.io.quendo.tovaru.part";
constexpr char kMarkValue[] = "1";

bool no_attributes_here(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

}  // namespace

PartFileMark part_file_mark(int fd) {
    if (fgetxattr(fd, kMarkName, nullptr, 0) >= 0) return PartFileMark::marked;
    return no_attributes_here(errno) ? PartFileMark::unsupported : PartFileMark::unmarked;
}

bool lock_part_file(int fd) {
    // An open file description lock, not a process-wide one: it is tied to
    // this descriptor alone, so two downloads in one process (or a check in
    // the same process) see each other's locks, and closing some other
    // descriptor of the file elsewhere in the process does not drop it.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

bool PartFileHold::hold(UniqueFd file) {
    if (!file || !lock_part_file(file.get())) return false;
    // No mark where the file system keeps none: the name is all there is.
    // Any other failure leaves the file unmarked, which only means that the
    // clean-up will not remove it should this run be killed.
    fsetxattr(file.get(), kMarkName, kMarkValue, sizeof kMarkValue - 1, 0);
    m_files.push_back(std::move(file));
    return true;
}

bool PartFileHold::hold(const std::string& path) {
    UniqueFd file(open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) return false;
    struct stat info {};
    if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return hold(std::move(file));
}

void PartFileHold::unmark() {
    for (const UniqueFd& file : m_files) fremovexattr(file.get(), kMarkName);
}

void PartFileHold::release() { m_files.clear(); }

}  // namespace tovaru::shell
