// Replacing a file whole: the content goes into a temporary file beside it, which is then renamed over
// the old one, so that a reader, a full disk or a crash finds the old file or the new one, never a mix.
// For whatever writes files the program or its tools keep (the kept state, screenshots, pictures).
#ifndef TALLIX_PLATFORM_ATOMIC_FILE_H
#define TALLIX_PLATFORM_ATOMIC_FILE_H

#include <string>
#include <string_view>

struct ReplaceOptions {
  int mode = 0600;                 // the new file's permissions, less the umask
  // Flushes the file to disk before the rename and the folder after it, so that once the call returns
  // the new file survives a crash.
  bool durable = false;
  // Afterwards removes the temporaries of writers that were killed before their rename (NAME.tmp.PID
  // whose process is gone).
  bool removeAbandoned = false;
  // durable and removeAbandoned are for a name without '/': they act on the folder dirFd opens.
  // How messages name the file (a folder's path before the name); empty: the name itself.
  std::string shownAs;
};

// Why a replacement failed: what was being done ("cannot write /a/state.tmp.12") and the errno.
struct ReplaceFailure {
  std::string what;
  int error = 0;
  std::string message() const;   // "cannot write /a/state.tmp.12: No space left on device"
};

// Replaces `name` in the folder open as dirFd (AT_FDCWD: the current folder, and then `name` may be a
// path) with `content`. The temporary is NAME.tmp.PID, this process's own: a file of that name can only
// be left over from a process that died with our number, and is removed first. Follows no symbolic link
// at the temporary's name. False with *failure when the file could not be replaced; the old one is then
// untouched and no temporary is left behind.
bool ReplaceFileWhole(int dirFd, const std::string& name, std::string_view content, const ReplaceOptions& options,
                      ReplaceFailure* failure);

#endif  // TALLIX_PLATFORM_ATOMIC_FILE_H
