// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files started from a disc image: the desktop can only open real files, so the folder that
// holds the file, with everything below it (an installer needs its neighbours), is copied
// out of the image into the reader's cache once, and the copy is opened.

#include <QString>

namespace vokt {

class DiscVolume;

// Where an image's copies go: $XDG_CACHE_HOME/vokt/<image id>.
QString imageCopyRoot(const DiscVolume& image);

// Copies the folder holding `file` (a path inside the image, as the volume names it) below
// `copyRoot`, at the same place, and returns the path of the file's copy. Files copied before
// are kept as they are; a file that cannot be read is left out. A file at the image's root is
// copied alone, not the whole disc. Nothing is written outside `copyRoot`. When `file` is not
// a file of the image nothing is copied; its path below `copyRoot` is still returned, for the
// desktop to say it is not there.
QString copyForLaunch(const DiscVolume& image, const QString& file, const QString& copyRoot);

}  // namespace vokt
