// SPDX-License-Identifier: GPL-3.0-or-later
// The program on a disc image behaves as on the folder the image was made from: the same
// loading, the same stage and side panel, the same road of a choice, the same movie and launch
// calls (the image's names in place of the folder's).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>

#include "launch/launch_target.h"
#include "stage/frame_loop.h"
#include "stage/side_panel.h"
#include "support/disc_images.h"
#include "support/test_program.h"
#include "window/feature_selection.h"
#include "window/movie_playback.h"

namespace vokt {
namespace {

using test::FixtureDisc;
using test::ImageKind;
using test::TestProgram;

struct Seen {
  QStringList reports;
  std::array<QStringList, 5> lists;
  QImage stage, panel;
  QStringList lines;  // the text panel once the window rests
  QStringList calls;  // the disc's place written <disc>
};

Seen run(const QString& root, bool level1) {
  TestProgram t(root);
  t.start();
  Menu& m = t.m;
  t.frames(5);
  Seen seen;
  for (std::size_t k = 0; k < seen.lists.size(); ++k) seen.lists[k] = m.l[k];
  // The first demo entry of the side panel, chosen as a reader does.
  m.PanelOpenMask = QStringLiteral("10000");
  RedrawSidePanel(m);
  DXDraw1MouseDown(m, m.screenlist.indexOf(m.l[0].value(0)) * 4 + 1);
  DXDraw1Click(m);
  for (int n = 0; n < 200 && m.WindowSprite.X < 30; ++n) t.frames(1);
  t.ms(1);
  t.frames(2);
  seen.stage = m.DXDraw.front();
  seen.panel = m.DXDraw1.front();
  seen.lines = m.textbox2.lines;
  m.guarded([&] { OpenMovie(m, QStringLiteral("talk.avi")); });
  m.guarded([&] { LaunchTarget(m, QStringLiteral("Demo\\setup.exe")); });
  m.guarded([&] { LaunchTarget(m, QStringLiteral("Demo\\missing.exe")); });
  seen.reports = t.errors.reports;
  for (QString call : t.ports.calls) {
    call.replace(t.program->disc.root(), QStringLiteral("<disc>"));
    // Level-1 names are capitals only.
    seen.calls << (level1 ? call.toLower() : call);
  }
  return seen;
}

class ImageDisc : public testing::TestWithParam<ImageKind> {};

TEST_P(ImageDisc, RunsAsTheFolderItWasMadeFrom) {
  FixtureDisc disc;
  disc.makeMinimal(3);
  disc.writeLines(
      QStringLiteral("Database/Control/featur1.txt"),
      FixtureDisc::featureLines(1, {{QStringLiteral("*Demo Path"), QStringLiteral("\"Demo\",setup.exe")}}));
  disc.writeBytes(QStringLiteral("Database/Video/talk.avi"), QByteArray(5000, 'v'));
  disc.writeBytes(QStringLiteral("Exes/Demo/setup.exe"), "MZ");
  QTemporaryDir dir;
  const bool cue = GetParam() >= ImageKind::Mode1Raw;
  const QString image = test::makeImage(
      disc.root(), dir.filePath(cue ? QStringLiteral("disc.cue") : QStringLiteral("disc.iso")), GetParam());

  const bool level1 = GetParam() == ImageKind::Level1;
  const Seen folder = run(disc.root(), level1);
  const Seen onImage = run(image, level1);
  EXPECT_EQ(onImage.reports, folder.reports);
  EXPECT_EQ(folder.reports, QStringList());
  EXPECT_EQ(onImage.lists, folder.lists);
  EXPECT_FALSE(folder.lists[0].isEmpty());
  EXPECT_EQ(onImage.lines, folder.lines);
  EXPECT_EQ(onImage.stage, folder.stage);
  EXPECT_EQ(onImage.panel, folder.panel);
  EXPECT_EQ(onImage.calls, folder.calls);
  // The program's kind is read from the image as from the folder.
  EXPECT_TRUE(
      folder.calls.contains(level1 ? QStringLiteral("runprogram dos program <disc>/exes/demo/setup.exe")
                                   : QStringLiteral("runProgram DOS program <disc>/Exes/Demo/setup.exe")))
      << folder.calls.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImageDisc,
                         testing::Values(ImageKind::Joliet, ImageKind::Level1, ImageKind::RockRidge,
                                         ImageKind::Mode1Raw, ImageKind::Mode2Raw, ImageKind::Mode1Cue),
                         [](const auto& info) { return std::string(test::imageKindName(info.param)); });

}  // namespace
}  // namespace vokt
