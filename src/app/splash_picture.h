// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The splash's picture: drawn once when the program is built (tools/make_splash) and carried
// in the program as plain pixels, so the splash shows without waiting for the fonts.

#include <QImage>

namespace vokt {

inline constexpr int kSplashPictureWidth = 640;
inline constexpr int kSplashPictureHeight = 480;

// Draws the picture (needs the fonts, so a QGuiApplication); any thread.
QImage drawSplashPicture();

// The picture as the program carries it: RGB32 rows, top to bottom, with no padding.
QByteArray splashPicturePixels(const QImage& picture);

// The carried pixels as a picture; null when they are not a whole picture of the right size.
QImage splashPictureFromPixels(const QByteArray& pixels);

}  // namespace vokt
