// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Disc images read in place, without mounting: an ISO 9660 image in 2048-byte sectors (.iso),
// or a raw image in 2352-byte sectors, named by its cue sheet (.cue: a MODE1/2048, MODE1/2352
// or MODE2/2352 first track) or given itself. Names are the image's Rock Ridge names where it
// has them, else its Joliet names, else its ISO 9660 names without the ";1" version and the
// trailing dot of names without an extension.
//
// The directory tree is read once, when the image is opened, and kept; file data is read from
// the image when asked for. Entries that could lead out of the tree or round in it are left
// out: names holding a separator, "." and "..", symbolic links, folders met twice; so are
// entries past the volume's limits. A file whose data lies past the end of the image is
// listed but cannot be opened.

#include <QString>
#include <memory>

#include "base/disc/disc_volume.h"

namespace vokt {

// Where the program keeps what it makes of images: $XDG_CACHE_HOME/vokt.
QString programCacheFolder();

// Null, with the reason ("no ISO 9660 volume found", "the image ends before its directory"...)
// in `reason`, when `path` is no image this can read.
std::shared_ptr<const DiscVolume> openDiscImage(const QString& path, QString* reason = nullptr);

}  // namespace vokt
