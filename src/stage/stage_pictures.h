// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures the stage loads at start, each named once here: the loading reads them, the
// disc check looks at every one, and the start-up decodes them ahead while the splash shows.

#include <QString>
#include <QStringList>
#include <functional>

namespace vokt {

// The folders of the pictures, as the control files name them: the engine's, the same on
// every disc, and the issue's own (which also holds the feature pictures).
inline const QString kEngineImages = QStringLiteral("Engine\\Images\\");
inline const QString kDatabaseImages = QStringLiteral("Database\\Images\\");

// The engine's pictures read later, when first shown: the launcher's background is
// kLauncherBackground (launch/launcher.h); the credits dialog's picture is this one.
inline const QString kCreditsPicture = kEngineImages + QStringLiteral("credits.bmp");

enum class PictureFolder { Engine, Database };
enum class PictureRun {
  One,          // "<stem>.bmp"
  Numbered,     // "<stem><n>.bmp" for `count` numbers from `first`
  EachFeature,  // "<stem><n>.bmp" for each feature n from 0
};

// One picture of the stage, or a numbered run of them.
struct StagePicture {
  PictureFolder folder;
  const char* stem;
  PictureRun run = PictureRun::One;
  int first = 0;
  int count = 0;

  // kEngineImages or kDatabaseImages.
  const QString& folderPath() const;
  // The file's name: the one picture's, or number `n`'s of a run.
  QString fileName(int n = 0) const;
  // The folder, then the file's name.
  QString path(int n = 0) const;
  // Every file, in order: the one picture, the run, or one for each of `features` features.
  QStringList paths(int features) const;
  // Whether a file of the folder, by its name on the disc (any letter case), is one of them
  // on a disc of `features` features.
  bool isNamed(const QString& name, int features) const;
};

namespace pictures {

inline constexpr StagePicture kBottomBar{PictureFolder::Engine, "botbar"};
inline constexpr StagePicture kLeftBar{PictureFolder::Engine, "leftbar"};
// Read only when the settings ask for the grid.
inline constexpr StagePicture kGrid{PictureFolder::Engine, "grid"};
// The side panel's background.
inline constexpr StagePicture kFrameBar{PictureFolder::Engine, "framebar"};
// The thumbnails, and their look under the pointer (of the same size).
inline constexpr StagePicture kThumbnails{PictureFolder::Database, "ImageA", PictureRun::EachFeature};
inline constexpr StagePicture kLitThumbnails{PictureFolder::Database, "ImageB", PictureRun::EachFeature};
// The side panel's category headers, closed and open.
inline constexpr StagePicture kHeaders{PictureFolder::Engine, "HeaderA", PictureRun::Numbered, 0, 5};
inline constexpr StagePicture kOpenHeaders{PictureFolder::Engine, "HeaderB", PictureRun::Numbered, 0, 5};
// The feature window's group: its frame with room for the movie buttons, the banner shown until
// a feature's own, the control bar, the movie buttons, the swipes, the frame without the buttons.
inline constexpr StagePicture kWindowFrame{PictureFolder::Engine, "Window"};
inline constexpr StagePicture kBannerPlaceholder{PictureFolder::Database, "th_yoshi"};
inline constexpr StagePicture kControlBar{PictureFolder::Engine, "Ctrlbar"};
inline constexpr StagePicture kPauseButton{PictureFolder::Engine, "pause"};
inline constexpr StagePicture kRewindButton{PictureFolder::Engine, "rew"};
inline constexpr StagePicture kForwardButton{PictureFolder::Engine, "ffw"};
inline constexpr StagePicture kPlayButton{PictureFolder::Engine, "play"};
inline constexpr StagePicture kTopSwipe{PictureFolder::Engine, "topswipe"};
inline constexpr StagePicture kBottomSwipe{PictureFolder::Engine, "botswipe"};
inline constexpr StagePicture kStopButton{PictureFolder::Engine, "stop"};
inline constexpr StagePicture kWindowFrameWithoutMovie{PictureFolder::Engine, "window2"};
// The launcher's three buttons of the main window, never shown.
inline constexpr StagePicture kLauncherBack{PictureFolder::Engine, "mapback"};
inline constexpr StagePicture kLauncherNext{PictureFolder::Engine, "mapnext"};
inline constexpr StagePicture kLauncherExit{PictureFolder::Engine, "mapexit"};
// The background sprites.
inline constexpr StagePicture kBgSprites{PictureFolder::Database, "BGspr", PictureRun::Numbered, 0, 3};
// The section tabs and their captions, by their place in the section mask, numbered from 1.
inline constexpr StagePicture kTabs{PictureFolder::Engine, "ctab", PictureRun::Numbered, 1, 8};
inline constexpr StagePicture kTabCaptions{PictureFolder::Engine, "ccap", PictureRun::Numbered, 1, 8};
// The features' banners.
inline constexpr StagePicture kBanners{PictureFolder::Database, "Banner", PictureRun::EachFeature};

}  // namespace pictures

// Every picture of the stage, in the order the loading reads them.
inline constexpr const StagePicture* kStagePictures[] = {
    &pictures::kBottomBar,
    &pictures::kLeftBar,
    &pictures::kGrid,
    &pictures::kFrameBar,
    &pictures::kThumbnails,
    &pictures::kLitThumbnails,
    &pictures::kHeaders,
    &pictures::kOpenHeaders,
    &pictures::kWindowFrame,
    &pictures::kBannerPlaceholder,
    &pictures::kControlBar,
    &pictures::kPauseButton,
    &pictures::kRewindButton,
    &pictures::kForwardButton,
    &pictures::kPlayButton,
    &pictures::kTopSwipe,
    &pictures::kBottomSwipe,
    &pictures::kStopButton,
    &pictures::kWindowFrameWithoutMovie,
    &pictures::kLauncherBack,
    &pictures::kLauncherNext,
    &pictures::kLauncherExit,
    &pictures::kBgSprites,
    &pictures::kTabs,
    &pictures::kTabCaptions,
    &pictures::kBanners,
};

// Whether a file, by its folder (kEngineImages or kDatabaseImages) and its name on the disc,
// is one of the stage's pictures on a disc of `features` features (of some disc, by default).
bool isStagePicture(const QString& folder, const QString& name);
bool isStagePicture(const QString& folder, const QString& name, int features);

// What the start-up decodes ahead of the loading on the disc at `root`: the stage's pictures,
// those of each feature only for the features its stage control file declares (none when the
// count cannot be read: the loading then ends before them). The file is read at the first
// call, on the thread that asks.
std::function<bool(const QString& folder, const QString& name)> stagePrefetchFilter(const QString& root);

}  // namespace vokt
