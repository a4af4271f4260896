// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/feature_record.h"

#include <array>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/picture/bitmap.h"
#include "control/control_list.h"
#include "control/feature_file.h"
#include "launch/launch_target.h"
#include "stage/menu_ports.h"
#include "stage/stage_pictures.h"
#include "window/movie_playback.h"
#include "window/section_text.h"

namespace vokt {

namespace {

// What a launcher section shows: its text, its launch list and the launcher's captions.
struct LauncherSection {
  int k;
  const char* request;
  QString Menu::*list;
  const char* caption;
  const char* prompt;  // the blanks belong to the text
};

const std::array<LauncherSection, 5> kLauncherSections{{
    {0, "demos", &Menu::DemoPath, "Demo Launcher", " Select a Demo to launch  "},
    {1, "patches", &Menu::PatchesPath, "Patch Launcher", " Select a Patch file "},
    {2, "tools", &Menu::ToolsPath, "Utility Launcher", " Select an Utility file "},
    {3, "maps", &Menu::MapsGif, "Map Launcher", " Select a Map file "},
    {5, "strategy", &Menu::StrategyGif, "Strategy Launcher.", " Select a Strategy file "},
}};

// The strategy launcher has always been titled differently when the tab timer opens it.
constexpr const char* kAutomaticStrategyCaption = "Stragegy Launcher";

// Stands in for a feature picture that is missing or does not decode, when the program has
// no fallback picture of its own. Made once: the picture is shared, never redrawn.
const QImage& neutralPicture() {
  static const QImage picture = [] {
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(0xFF808080u);
    return image;
  }();
  return picture;
}

// Reads a value and clears its mask place when the feature has no such item.
QString readValue(Menu& m, const char* key, int maskPlace) {
  QString value = lookupValue(m.fbox, QLatin1String(key));
  if (maskPlace >= 0 && value == kNone) m.SectionMask[maskPlace] = u'0';
  return value;
}

void openLauncherSection(Menu& m, const LauncherSection& section, SectionOrigin origin) {
  CloseMovie(m);
  ShowSectionText(m, QLatin1String(section.request));
  // "*NONE" splits into the one item "*NONE", which then stands as a name without a target.
  m.commafy = commaList(m.*section.list);
  m.maps.caption = (section.k == 5 && origin == SectionOrigin::Automatic)
                       ? QLatin1String(kAutomaticStrategyCaption)
                       : QLatin1String(section.caption);
  m.maps.prompt = QLatin1String(section.prompt);
  // Items alternate name, target: an odd count leaves the last name without a target.
  m.maps.ListBox1.clear();
  m.maps.ListBox2.clear();
  for (qsizetype i = 0; i < m.commafy.size(); ++i)
    (i % 2 == 0 ? m.maps.ListBox1 : m.maps.ListBox2).append(m.commafy[i]);
  // The launcher shows itself from this timer once the window stands open.
  m.mapztimer.enable();
}

}  // namespace

void LoadFeaturePicture(Menu& m) {
  ImageItem& item = m.Imagelist3.item(kFeaturePictureItem);
  const QString path = kDatabaseImages + lookupValue(m.fbox, QStringLiteral("*FeatureImage"));
  QImage picture;
  if (m.disc.isFile(path)) {
    try {
      picture = loadBitmap(m.disc, path);
    } catch (const DiscError&) {
      // A picture that is there but does not decode is treated like a missing one: the
      // window still opens, with the stand-in picture, and no message interrupts the choice.
      picture = QImage();
    }
  }
  if (picture.isNull()) picture = m.FallbackPicture.isNull() ? neutralPicture() : m.FallbackPicture;
  item.setPicture(picture);
  item.setTransparent(false);
  item.restore();
}

void ReadFeatureRecord(Menu& m) {
  // An empty feature file describes nothing; the window keeps what it last read.
  if (m.fbox.isEmpty()) return;

  m.WindowFeature = m.FboxFeature;
  m.SectionMask = QStringLiteral("11111111");
  if (m.InitTextMode) {
    m.ShownSection = -1;
    // Chosen from a thumbnail: the introduction is put in place now, so it is there when the
    // panel comes up under the arriving window.
    FillTextPanel(m, kIntroductionText);
  }
  m.FeatureMovie = readValue(m, "*FeatureMovie", -1);
  m.DemoPath = readValue(m, "*Demo Path", 0);
  m.PatchesPath = readValue(m, "*Patches Path", 1);
  m.ToolsPath = readValue(m, "*Tools Path", 2);
  m.MapsGif = readValue(m, "*MapsGif", 3);
  m.InterviewMoviePath = readValue(m, "*InterviewMoviePath", 4);
  m.StrategyGif = readValue(m, "*StrategyGif", 5);
  m.AVMoviePath = readValue(m, "*AVMoviePath", 6);
  m.HasAVMovie = m.AVMoviePath != kNone;
  if (m.FeatureMovie != kNone || m.InterviewMoviePath != kNone || m.HasAVMovie) m.ports.prepareMovies();
  m.WindowSprite.Image = &m.Imagelist3.item(m.HasAVMovie ? kFrameWithMovieItem : kFrameWithoutMovieItem);
  LoadFeaturePicture(m);
  m.FeatureURL = readValue(m, "*FeatureURL", 7);
}

void OpenSection(Menu& m, int k, SectionOrigin origin) {
  if (origin == SectionOrigin::Automatic) m.HoverTarget = k;
  // No feature has been chosen yet, so there is no section to open.
  if (m.fbox.isEmpty()) return;

  for (const LauncherSection& section : kLauncherSections) {
    if (section.k == k) {
      openLauncherSection(m, section, origin);
      return;
    }
  }
  switch (k) {
    case 4:
      ShowSectionText(m, QStringLiteral("interviews"));
      OpenMovie(m, m.InterviewMoviePath);
      break;
    case 6:
      ShowSectionText(m, QStringLiteral("av"));
      OpenMovie(m, m.AVMoviePath);
      break;
    case 7:
      LaunchTarget(m, m.FeatureURL);
      break;
    default:
      break;
  }
}

void tabberTimer(Menu& m) {
  m.tabber.disable();
  OpenSection(m, m.PendingSectionTab, SectionOrigin::Automatic);
  m.PendingSectionTab = -1;
}

}  // namespace vokt
