// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files started from a disc image: the desktop can only open real files, so the file's folder
// is copied out of the image into the reader's cache once, and the copy is opened. A program's
// own folder goes with everything below it (an installer needs its neighbours); a folder that
// many programs share (the disc root, the launch folder Exes/) goes without its subfolders.

#include <sys/types.h>

#include <QString>
#include <functional>

namespace vokt {

class DiscVolume;

// The file in the copy folder that names the copies made whole, one a line. A name holding a
// backslash is never one of the image's (the image reader leaves such names out).
inline constexpr char kCopyRecord[] = ".vokt\\copies";

// Where an image's copies go: $XDG_CACHE_HOME/vokt/<image id>.
QString imageCopyRoot(const DiscVolume& image);

struct CopyOptions {
  // Writes to an open file: the count written, or -1 with errno set (::write unless a test
  // makes the disc full).
  std::function<ssize_t(int fd, const void* data, size_t n)> write;
  // Told, from the copying thread, the file being copied (as the image names it) and the bytes
  // done of all that is copied; false stops the copy.
  std::function<bool(const QString& file, qint64 done, qint64 total)> progress;
};

struct CopyResult {
  QString copy;     // the path of the file's copy
  QString failure;  // why the copy is not there, naming the file; empty when it is
  bool cancelled = false;
};

// Copies the folder holding `file` (a path inside the image, as the volume names it) below
// `copyRoot`, at the same place, and gives the path of the file's copy.
//
// A copy is written under a new name in its folder, its every write checked, and renamed over
// its place only when complete, so a copy cut short (a full disk, a crash) is never found
// under its name; a link at the place is replaced, never followed, and a folder on the way
// that is a link is refused (the folders above `copyRoot` are the user's). A copy there
// already is kept when this made it whole (what was started may have changed it since) or
// when it matches the image's file; else it is made again. A neighbour that cannot be read
// from the image is left out; anything that cannot be written stops the copy, with the reason
// in `failure`. When `file` is not a file of the image nothing is copied.
CopyResult copyForLaunch(const DiscVolume& image, const QString& file, const QString& copyRoot,
                         const CopyOptions& options = {});

}  // namespace vokt
