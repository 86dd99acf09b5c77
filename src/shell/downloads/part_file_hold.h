#pragma once

#include <string>
#include <vector>

#include "base/unique_fd.h"

namespace tovaru::shell {

// The part files of a running download carry two proofs, which the start-up
// clean-up asks for before it removes anything:
//
// - that they are ours: an extended attribute that only this application
//   sets (user.io.quendo.tovaru.part, taken off when the download ends),
//   which a file the user made, copied or named like ours does not have;
// - that their download has ended: an exclusive lock (an open file
//   description lock) that the download's process holds for as long as the
//   download runs. The system lets go of it when the descriptor is closed,
//   however the process ends, so a lock that can be taken belongs to no
//   running download, in this process or in another instance that shares
//   the folder but not our single-instance channel.
//
// Each file is locked before it is marked, so a marked file is never without
// its lock while its download runs.

// Whether a file open at a descriptor carries our mark.
enum class PartFileMark {
    marked,
    unmarked,
    // The file system keeps no extended attributes (FAT, some network and
    // FUSE file systems): only the file's name can say whether it is ours.
    unsupported,
};

PartFileMark part_file_mark(int fd);

// Takes the exclusive lock on the file open for writing at `fd`, without
// waiting. False when someone holds it (or the file system has no locks).
bool lock_part_file(int fd);

// The part files of one download, held open, locked and marked until the
// hold lets go of them (or goes).
class PartFileHold {
public:
    PartFileHold() = default;
    PartFileHold(PartFileHold&&) = default;
    PartFileHold& operator=(PartFileHold&&) = default;

    // Locks and marks the file open for writing at `file`, and keeps it
    // open. False when it could not be locked: it is then left unmarked,
    // and the clean-up never takes an unmarked file for ours.
    bool hold(UniqueFd file);

    // Opens the file at `path` (not through a symbolic link, and only a
    // regular file) and holds it. False when there is none or it cannot
    // be held.
    bool hold(const std::string& path);

    // Takes the mark off every held file, for a download that is complete:
    // what lands in the Downloads folder carries nothing of ours. The files
    // stay locked until they are let go.
    void unmark();

    // Closes every held file; their locks go with their descriptors.
    void release();

    std::size_t count() const { return m_files.size(); }

private:
    std::vector<UniqueFd> m_files;
};

}  // namespace tovaru::shell
