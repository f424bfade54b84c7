// The registry's private folders and their locks: where a module's table and its instances' files live,
// who may change what, and how what killed instances left is told from what running ones hold.
//
// The lock protocol. A module's folder holds:
//   lock          the module lock, an flock taken exclusive (never blocking: polled, within a bounded
//                 wait) around every change of the table and around joining and leaving
//   table         the table (module_formats.h), only ever replaced whole by a rename while the module
//                 lock is held, so that a reader needs no lock and sees the old table or the new one
//   N.live        instance N's lock file, held exclusive from its join to its end: the system lets go of
//                 it when the process ends, however it ends, so "held" is the one sign that N still runs
//                 (a process id could have been reused; a table line outlives a killed instance)
//   N.sock        where instance N answers requests (instance_link.h)
// The subtle case is removal. The last instance to leave (or a start that finds every instance of a
// folder gone) removes the folder while it holds the module lock, unlinking "lock" last. Another
// process may have opened "lock" before that and be waiting for it: when it gets the lock, the file it
// holds is no longer the one the folder names (or there is no folder), so it closes it and starts over
// with a fresh folder and a fresh lock file. Hence every take of the lock compares the inode it holds
// with the one the path names, and only a match counts as holding the module lock.
// A live lock is tested with a shared, non-blocking flock: failing with EWOULDBLOCK means the owner holds
// it; getting it means nobody does (and it is let go at once).
#ifndef TALLIX_PLATFORM_MODULE_FOLDER_H
#define TALLIX_PLATFORM_MODULE_FOLDER_H

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "kernel/module_formats.h"

namespace kernel {

// How long a start waits for another instance to finish its change of the table.
constexpr auto kLockWait = std::chrono::seconds(2);

// Owned by this user, of the expected type (S_IFDIR, S_IFREG), and closed to everyone else.
bool Private(const struct stat& info, mode_t type);
// Makes the directory (0700) when it is missing; whether it is then a private directory.
bool PrivateDirectory(const std::string& path);

uint64_t Fnv1a(const std::string& text);

// The module lock of folder `dir` (made when missing), within kLockWait: its descriptor, -1 when the
// folder is not private or the lock was not got in time. Closing the descriptor lets go of it.
int LockModule(const std::string& dir);

std::string LivePath(const std::string& dir, uint16_t instance);
// Whether instance `instance` still runs, that is, someone holds its live lock.
bool HoldsLiveLock(const std::string& dir, uint16_t instance);

// The table file as it is now; an empty table when there is none, it is too big, or it is not ours to
// trust. Needs no lock.
ModuleTable ReadTable(const std::string& dir);
// Writes the table whole; only with the module lock held. False when it could not (the old one stays).
bool WriteTable(const std::string& dir, const ModuleTable& table);

// Removes the folder and everything in it, the lock file last; only with the module lock held.
void RemoveFolder(const std::string& dir);
// Removes up to a bounded number of module folders under `base` (other than `keep`) that no running
// instance holds: every instance of theirs was killed.
void SweepAbandoned(const std::string& base, const std::string& keep);

}  // namespace kernel

#endif  // TALLIX_PLATFORM_MODULE_FOLDER_H
