// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading every picture of the stage and the side panel, once, and giving every sprite its
// first place.

#include <QString>

namespace vokt {

class ImageItem;
class Menu;

// The layout numbers of Ctr.txt ("*xmethod", "*ymethod", "*bgymethod") lie within
// -kLayoutLimit..kLayoutLimit; a value outside is rejected with a message naming its key.
constexpr int kLayoutLimit = 100000;

// Loads the pictures in their fixed order and places thumbnails, headers, background sprites,
// tabs and the window group; runs the banner set-up on the way. A picture that cannot be read
// ends the loading at that file.
void LoadStageAssets(Menu& m);

// One picture as the stage shows it, loaded and restored into `item`: keyed as the value of
// `key` in Ctr.txt says ("opaque", or the name of the key colour), or keyed by its top-left
// pixel. Fail as loading does, with "Cannot open file <path>" or "Bitmap image is not valid".
void loadNamedPicture(Menu& m, ImageItem& item, const QString& path, const QString& key);
void loadCornerKeyedPicture(Menu& m, ImageItem& item, const QString& path);

// Reads the grid picture into GridSurface; raises the file's error when it cannot be read.
void LoadGridSurface(Menu& m);

// For a reader who asked for less motion: the row stands still, so it is laid out to fit the
// stage between Y 80 and 50 pixels above the bottom, in as many rows as the tallest thumbnail
// allows; a row too long for the stage overlaps its thumbnails evenly, later ones on top.
void PlaceThumbnailsToFit(Menu& m);

}  // namespace vokt
