// SPDX-License-Identifier: GPL-3.0-or-later
// The stage composes only what changed. After every frame of a reader's road (the row drifting
// and wrapping both ways, hover swapping looks, a choice dropping the row and sliding the
// window in, tabs and captions changing, the grid switched off and on, the feature picture
// replaced, the window leaving and the row coming home, a choice from the side panel) the
// composed stage must be exactly the frame composed afresh; a still stage presents nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <cstring>

#include "stage/frame_loop.h"
#include "stage/side_panel.h"
#include "support/test_program.h"
#include "window/feature_selection.h"

namespace vokt::test {
namespace {

int differingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

class Composition {
 public:
  // With `mayRest`, a frame that changes nothing lets the frames rest; each batch of frames
  // then starts by waking them, as the live clock does after every event.
  explicit Composition(const QString& root, bool mayRest = false) : t(root) {
    t.program->framesMayRest = mayRest;
    t.start();
    EXPECT_TRUE(t.errors.reports.isEmpty()) << t.errors.reports.join(QLatin1Char('\n')).toStdString();
  }
  Menu& m() { return t.m; }
  SpriteRec& T(int i) { return t.m.FeatureSprites[std::size_t(i)]; }

  // Steps frames (timers fire between them) and checks each composed frame.
  void frames(int n, const char* what) {
    t.scheduler.wakeFrames();
    for (int i = 0; i < n; ++i) step(what);
  }
  void step(const char* what) {
    t.frames(1);
    const QImage& shown = m().DXDraw.front();
    const int wrong = differingPixels(shown, m().DXDraw.recomposed());
    if (wrong != 0) {
      ADD_FAILURE() << what << ": " << wrong << " pixels differ from the frame composed afresh";
      ++failures;
    }
    // What each frame showed and left, to compare whole roads.
    seen.push_back(
        {qHashBits(shown.constBits(), std::size_t(shown.sizeInBytes())), frameStateOf(m()).values});
  }
  void pointer(int x, int y) { DXDrawMouseMove(m(), x, y); }
  void press() {
    DXDrawMouseDown(m());
    DXDrawClick(m());
  }
  // Steps frames until `done` holds, at most `limit`.
  template <class Done>
  void framesUntil(Done done, int limit, const char* what) {
    t.scheduler.wakeFrames();
    for (int i = 0; i < limit && !done() && failures < 3; ++i) step(what);
    EXPECT_TRUE(done()) << what << ": never came";
  }

  TestProgram t;
  int failures = 0;
  std::vector<std::pair<std::size_t, std::vector<int>>> seen;
};

// The whole road on one disc.
void runRoad(Composition& c) {
  Menu& m = c.m();
  const int N = m.FeatureCount;
  ASSERT_GE(N, 3);

  // The row drifts left at full speed until it wraps round to the right, then back.
  c.pointer(0, 5);
  const int startX = c.T(0).X;
  c.framesUntil([&] { return c.T(0).X > startX; }, 1500, "drifting left and wrapping");
  c.frames(5, "after the wrap to the right");
  c.pointer(517, 5);
  const int rightX = c.T(0).X;
  c.framesUntil([&] { return c.T(0).X < rightX - 17; }, 1500, "drifting right and wrapping");
  c.frames(5, "after the wrap to the left");

  // The pointer sweeps the row: looks swap as it passes over thumbnails, overlapping or not.
  const int rowY = c.T(0).Y + c.T(0).height() / 2;
  for (int x = 0; x < kStageWidth; x += 23) {
    c.pointer(x, rowY);
    c.frames(1, "hover sweep");
  }

  // A press on a thumbnail standing on the stage: the row falls away, the window slides in.
  int chosen = -1;
  const auto oneOnStage = [&] {
    for (int i = 0; i < N; ++i)
      if (c.T(i).X > 0 && c.T(i).right() < kStageWidth) chosen = i;
    return chosen >= 0;
  };
  c.pointer(200, 5);
  c.framesUntil(oneOnStage, 1500, "drifting until a thumbnail stands on the stage");
  c.pointer(259, 5);
  c.frames(1, "still");
  ASSERT_TRUE(oneOnStage());
  c.pointer(c.T(chosen).X + c.T(chosen).width() / 2, c.T(chosen).Y + c.T(chosen).height() / 2);
  c.frames(1, "over the chosen thumbnail");
  ASSERT_GE(m.HoverFeature, 0);
  c.press();
  c.pointer(259, 5);
  c.framesUntil([&] { return m.WindowSprite.X >= 30; }, 400, "row falling, window sliding in");
  c.frames(30, "banner and tabs coming");

  // Tabs: every mask's stack, and the caption of each tab under the pointer.
  for (const char* mask : {"11111111", "10101010", "00000001", "", "10000100"}) {
    m.SectionMask = QString::fromLatin1(mask);
    c.frames(1, "tabs restacked");
    for (int k = 0; k < 8; ++k) {
      const SpriteRec& tab = m.TabSprites[std::size_t(k)];
      if (tab.Y < 0) continue;
      c.pointer(tab.X + 5, tab.Y + tab.height() / 2);
      c.frames(2, "caption of the tab under the pointer");
    }
  }
  c.pointer(259, 5);
  c.frames(2, "no caption");

  // The grid switched off and on while the window stands, and on without a picture.
  const bool grid = m.UseGrid;
  m.UseGrid = !grid;
  c.frames(3, "grid switched");
  m.UseGrid = grid;
  c.frames(3, "grid switched back");
  const QImage gridPicture = m.GridSurface;
  m.UseGrid = true;
  m.GridSurface = QImage();
  c.frames(2, "grid on without its picture");
  m.GridSurface = gridPicture;
  m.UseGrid = grid;
  c.frames(2, "grid as it was");

  // A new picture in the same item, at the same place.
  ImageItem& picture = m.Imagelist3.item(9);
  picture.setPicture(picture.picture().mirrored(true, true));
  picture.restore();
  c.frames(1, "feature picture replaced in place");

  // A press on the empty stage sends the window out and brings the row home.
  c.pointer(259, 435);
  c.frames(1, "pointer on the empty stage");
  c.press();
  c.framesUntil([&] { return !m.WindowClosing && c.T(0).Y < kStageHeight; }, 400,
                "window leaving, row returning");
  c.frames(40, "row home");

  // A choice from the side panel: a window comes in; a second choice sends it out first.
  // Previews open on their introduction, with no launcher to stop the stage.
  const int k = 2;
  ASSERT_FALSE(m.l[std::size_t(k)].isEmpty());
  for (int pick = 0; pick < 2; ++pick) {
    const QString& entry = m.l[std::size_t(k)].at(pick % m.l[std::size_t(k)].size());
    m.PanelOpenMask = QStringLiteral("00000");
    m.PanelOpenMask[k] = u'1';
    RedrawSidePanel(m);
    const int row = int(m.screenlist.indexOf(entry));
    ASSERT_GE(row, 0);
    DXDraw1MouseDown(m, row * 4 + 1);
    DXDraw1Click(m);
    c.framesUntil([&] { return m.WindowIn && m.WindowSprite.X >= 30; }, 600, "side-panel choice coming in");
    c.frames(10, "side-panel choice standing");
  }
  EXPECT_EQ(c.failures, 0);
}

TEST(FrameComposition, TheReadersRoadOnTheSampleDisc) {
  const QString root = QStringLiteral(VOKT_SOURCE_DIR "/disc");
  if (!QDir(root).exists()) GTEST_SKIP() << "no sample disc";
  Composition c(root);
  runRoad(c);
}

// The small disc: three features, so the window moves 12 pixels a frame and the row is short.
struct SmallDisc {
  SmallDisc() {
    disc.makeMinimal(3);
    for (int n = 0; n < 3; ++n)
      disc.writeLines(QStringLiteral("Database/Control/featur%1.txt").arg(n), FixtureDisc::featureLines(n));
  }
  static void runRoadOn(Composition& c) {
    c.m().l[2] = QStringList{QStringLiteral("P00Feature 0"), QStringLiteral("P01Feature 1")};
    runRoad(c);
  }
  FixtureDisc disc;
};

TEST(FrameComposition, TheReadersRoadOnASmallDisc) {
  SmallDisc small;
  Composition c(small.disc.root());
  SmallDisc::runRoadOn(c);
}

// Frames that rest once one changes nothing show, frame for frame, what ticking frames show.
TEST(FrameComposition, RestingFramesShowTheSameRoad) {
  SmallDisc small;
  Composition ticking(small.disc.root());
  Composition resting(small.disc.root(), true);
  SmallDisc::runRoadOn(ticking);
  SmallDisc::runRoadOn(resting);
  ASSERT_EQ(resting.seen.size(), ticking.seen.size());
  for (std::size_t i = 0; i < ticking.seen.size(); ++i)
    ASSERT_EQ(resting.seen[i], ticking.seen[i]) << "frame " << i << " of the road";
  // The road stands still in places; there the frames rested.
  EXPECT_LT(resting.t.scheduler.framesTicked(), ticking.t.scheduler.framesTicked() - 40);
}

// A stage where nothing moves presents nothing; a drifting row presents only its own strip;
// switching the grid repaints the whole stage.
TEST(FrameComposition, PresentsOnlyWhatChanged) {
  FixtureDisc disc;
  disc.makeMinimal(3);
  Composition c(disc.root());
  Menu& m = c.m();
  c.pointer(259, 5);  // speed 0, over nothing
  c.frames(2, "settling");
  const int presents = m.DXDraw.presentCount();
  c.frames(10, "still");
  EXPECT_EQ(m.DXDraw.presentCount(), presents);
  EXPECT_TRUE(m.DXDraw.presentedRegion().isEmpty());

  c.pointer(400, 5);  // speed 9: the thumbnails and background sprites move
  c.frames(1, "drifting");
  EXPECT_EQ(m.DXDraw.presentCount(), presents + 1);
  const QRect changed = m.DXDraw.presentedRegion().boundingRect();
  EXPECT_FALSE(changed.isEmpty());
  // The row and the background sprites, not the control bar across the top.
  EXPECT_GT(changed.top(), 0);
  for (int i = 0; i < 3; ++i) {
    const QRect places(c.T(i).X - 9, c.T(i).Y, c.T(i).width() + 9, c.T(i).height());
    EXPECT_TRUE((QRegion(places) - m.DXDraw.presentedRegion()).isEmpty())
        << "thumbnail " << i << "'s two places";
  }

  m.UseGrid = !m.UseGrid;
  c.pointer(259, 5);
  c.frames(1, "grid switched");
  EXPECT_EQ(m.DXDraw.presentedRegion(), QRegion(0, 0, kStageWidth, kStageHeight));
}

}  // namespace
}  // namespace vokt::test
