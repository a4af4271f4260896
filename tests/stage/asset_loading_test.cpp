// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the stage's pictures and the first layout: the fixed and random placement rules with
// the generator's draws in their order, transparency by name, by corner and by list, and the
// loading stopping at the first picture that cannot be read.
#include "stage/asset_loading.h"

#include <gtest/gtest.h>

#include "base/random.h"
#include "support/test_program.h"

namespace vokt::test {
namespace {

const SpriteRec& thumb(const TestProgram& t, int i) { return t.m.FeatureSprites[std::size_t(i)]; }

std::string reports(const TestProgram& t) { return t.errors.reports.join(QLatin1Char('\n')).toStdString(); }

// The minimal disc lays out a fixed row: ymethod 100, xmethod 0, thumbnails 60 x 50, so every
// thumbnail is 20 pixels after the one before it.
TEST(AssetLoading, FixedLayoutAndTheWholeWindowGroup) {
  FixtureDisc disc;
  disc.makeMinimal(3);
  TestProgram t(disc.root());
  t.start();
  ASSERT_TRUE(t.errors.reports.isEmpty()) << reports(t);
  const Menu& m = t.m;

  EXPECT_EQ(thumb(t, 0).X, 0);
  EXPECT_EQ(thumb(t, 0).Y, 90);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(thumb(t, i).X, 80 * i) << i;
    EXPECT_EQ(thumb(t, i).Y, 100) << i;
  }
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(thumb(t, i).Image, &m.ImageList.item(i)) << i;
  // The record after the last thumbnail holds an item without a picture.
  EXPECT_TRUE(m.ImageList.item(3).empty());

  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(m.HeaderSprites[std::size_t(k)].X, 15);
    EXPECT_EQ(m.HeaderSprites[std::size_t(k)].Image, &m.LabelList.item(k));
  }
  // Tabs stand a third of their width in from the right edge: 518 - 60/3 - 4, 518 - 80/3 - 4.
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(m.TabSprites[std::size_t(k)].X, 494);
    EXPECT_EQ(m.TabSprites[std::size_t(k)].Image, &m.tablist.item(k));
    EXPECT_EQ(m.TabCaptionSprites[std::size_t(k)].X, 488);
    EXPECT_EQ(m.TabCaptionSprites[std::size_t(k)].Image, &m.TabCapList.item(k));
  }

  // Window.bmp is 301 wide.
  const struct {
    const SpriteRec& sprite;
    int x, y, item;
  } group[] = {
      {m.WindowSprite, -311, 55, 0},   {m.FeatureImageSprite, -311, 55, 9},
      {m.BotSwipeSprite, -100, 55, 8}, {m.PauseSprite, -100, 312, 3},
      {m.PlaySprite, -100, 312, 6},    {m.RewSprite, -87, 312, 4},
      {m.FfwSprite, -87, 312, 5},      {m.BannerSprite, -306, 20, 1},
      {m.CtrlBarSprite, 540, 10, 2},   {m.TopSwipeSprite, -100, 0, 7},
      {m.StopSprite, 0, 0, 10},
  };
  for (const auto& g : group) {
    EXPECT_EQ(g.sprite.X, g.x) << g.item;
    EXPECT_EQ(g.sprite.Y, g.y) << g.item;
    EXPECT_EQ(g.sprite.Image, &m.Imagelist3.item(g.item)) << g.item;
  }

  // Background sprites: only their X is random here; bgymethod 150 keeps them at 150.
  Random r;
  const int x0 = r.next(300);
  const int x1 = x0 + 2 * 40 + 20 + 5 * r.next(15);
  const int x2 = x1 + 2 * 40 + 20 + 5 * r.next(15);
  EXPECT_EQ(m.BgSprites[0].X, x0);
  EXPECT_EQ(m.BgSprites[1].X, x1);
  EXPECT_EQ(m.BgSprites[2].X, x2);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(m.BgSprites[std::size_t(k)].Y, 150);
    EXPECT_EQ(m.BgSprites[std::size_t(k)].Image, &m.BGSpriteList.item(k));
  }
  // Grid and frame bar were copied to the back buffers at loading.
  EXPECT_EQ(m.GridSurface.pixel(5, 5) & 0xFFFFFFu, 0x102030u);
  EXPECT_EQ(m.FrameSurface.pixel(5, 5) & 0xFFFFFFu, 0x203040u);
}

// The random rules, with the generator's draws in their written order: the thumbnails' gaps
// and tops, the banner picks, then the background sprites.
TEST(AssetLoading, RandomMethodsFollowTheGeneratorInOrder) {
  FixtureDisc disc;
  disc.makeMinimal(5);
  disc.setControl(QStringLiteral("*xmethod"), QStringLiteral("-1"));
  disc.setControl(QStringLiteral("*ymethod"), QStringLiteral("-1"));
  disc.setControl(QStringLiteral("*bgymethod"), QStringLiteral("-1"));
  // Slot 1 offers three adverts, so its pick draws once between the thumbnails and the sprites.
  disc.writeLines(QStringLiteral("Database/Control/gban1.txt"),
                  {QStringLiteral("*1"), QStringLiteral("a.gif"), QStringLiteral("la"), QStringLiteral("*2"),
                   QStringLiteral("b.gif"), QStringLiteral("lb"), QStringLiteral("*3"),
                   QStringLiteral("c.gif"), QStringLiteral("lc")});
  // Thumbnail 3 is tall enough to meet the 50-pixel rule for most random tops.
  disc.writeBmp(QStringLiteral("Database/Images/ImageA3.bmp"), 60, 250, 0x0000FF, 0xFF00FF);
  TestProgram t(disc.root());
  t.start();
  ASSERT_TRUE(t.errors.reports.isEmpty()) << reports(t);

  Random r;
  int x = 0;
  for (int k = 1; k <= 5; ++k) {
    x += t.m.ImageList.item(k - 1).width() + 20 + 5 * r.next(5);
    int y = r.next(120);
    y += r.next(120);
    y += r.next(50);
    y += 80;
    if (y + t.m.ImageList.item(k).height() >= 390) y = r.next(10) + 80;
    EXPECT_EQ(thumb(t, k).X, x) << k;
    EXPECT_EQ(thumb(t, k).Y, y) << k;
    EXPECT_GE(thumb(t, k).Y, 80);
    EXPECT_LE(thumb(t, k).Y, 367);
  }
  int banner = r.next(3);
  if (banner < 1) banner = 1;
  EXPECT_EQ(t.m.BannerGif1, banner == 1 ? QStringLiteral("a.gif") : QStringLiteral("b.gif"));
  int bx = r.next(300);
  for (int k = 0; k < 3; ++k) {
    if (k > 0) bx += 2 * 40 + 20 + 5 * r.next(15);
    int y = r.next(350) + 80;
    if (y + 40 >= 390) y = r.next(100) + 80;
    EXPECT_EQ(t.m.BgSprites[std::size_t(k)].X, bx) << k;
    EXPECT_EQ(t.m.BgSprites[std::size_t(k)].Y, y) << k;
  }

  // The same disc starts with the same layout every time.
  TestProgram again(disc.root());
  again.start();
  for (int k = 0; k <= 5; ++k) {
    EXPECT_EQ(thumb(again, k).X, thumb(t, k).X);
    EXPECT_EQ(thumb(again, k).Y, thumb(t, k).Y);
  }
}

// The 50-pixel rule with a fixed top: a thumbnail whose bottom would reach 390 goes to 80..89,
// once; a picture taller than 300 pixels still reaches below 390 from there.
TEST(AssetLoading, PullUpRuleWithFixedTop) {
  const struct {
    int ymethod, height;
    bool pulled;
  } cases[] = {
      {300, 50, false}, {300, 100, true}, {340, 50, true},
      {339, 50, false}, {100, 320, true}, {100, 289, false},
  };
  for (const auto& c : cases) {
    FixtureDisc disc;
    disc.makeMinimal(2);
    disc.setControl(QStringLiteral("*ymethod"), QString::number(c.ymethod));
    disc.writeBmp(QStringLiteral("Database/Images/ImageA1.bmp"), 60, c.height, 0x0000FF, 0xFF00FF);
    TestProgram t(disc.root());
    t.start();
    ASSERT_TRUE(t.errors.reports.isEmpty()) << reports(t);
    const int y = thumb(t, 1).Y;
    if (c.pulled) {
      // The only draw so far is this one: random(10) + 80.
      EXPECT_EQ(y, Random().next(10) + 80) << c.ymethod << " " << c.height;
    } else {
      EXPECT_EQ(y, c.ymethod) << c.height;
    }
    if (c.height == 320) {
      EXPECT_GT(y + c.height, 390);
    }
    // The record after the last has no picture, so it never meets the rule.
    EXPECT_EQ(thumb(t, 2).Y, c.ymethod);
  }
}

TEST(AssetLoading, NegativeXMethodMakesThumbnailsOverlap) {
  FixtureDisc disc;
  disc.makeMinimal(3);
  disc.setControl(QStringLiteral("*xmethod"), QStringLiteral("-30"));
  TestProgram t(disc.root());
  t.start();
  EXPECT_EQ(thumb(t, 1).X, 50);
  EXPECT_EQ(thumb(t, 2).X, 100);
}

// A layout number outside what a 639 x 482 scene can use is rejected with a message naming
// its key, as an impossible sprite count is, before any sum with it could leave the integer
// range; the limits themselves still place the sprites.
TEST(AssetLoading, LayoutNumbersOutOfRangeAreRejectedByTheirKey) {
  const struct {
    const char* key;
    const char* value;
    const char* message;  // null: accepted
  } cases[] = {
      {"*xmethod", "2147483000", "*xmethod 2147483000 is outside -100000 to 100000"},
      {"*xmethod", "-100001", "*xmethod -100001 is outside -100000 to 100000"},
      {"*ymethod", "100001", "*ymethod 100001 is outside -100000 to 100000"},
      {"*ymethod", "-2147483648", "*ymethod -2147483648 is outside -100000 to 100000"},
      {"*bgymethod", "$7FFFFFFF", "*bgymethod 2147483647 is outside -100000 to 100000"},
      {"*xmethod", "100000", nullptr},
      {"*xmethod", "-100000", nullptr},
      {"*ymethod", "-100000", nullptr},
      {"*bgymethod", "-100000", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.value);
    FixtureDisc disc;
    disc.makeMinimal(3);
    disc.setControl(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
    TestProgram t(disc.root());
    t.start();
    if (c.message) {
      EXPECT_EQ(t.errors.reports, QStringList{QString::fromLatin1(c.message)});
      EXPECT_FALSE(t.program->created);
    } else {
      EXPECT_TRUE(t.errors.reports.isEmpty()) << reports(t);
      const int n = QString::fromLatin1(c.value).toInt();
      const QLatin1String key(c.key);
      const int placed = key == QLatin1String("*xmethod")   ? thumb(t, 2).X - 2 * (60 + 20)
                         : key == QLatin1String("*ymethod") ? thumb(t, 2).Y
                                                            : t.m.BgSprites[2].Y;
      EXPECT_EQ(placed, key == QLatin1String("*xmethod") ? 2 * n : n);
    }
  }
}

// "opaque" shows both looks of a thumbnail whole; a colour name keys both on that colour; an
// absent key takes the first line of Ctr.txt, which names no colour here, so black is the key.
TEST(AssetLoading, ThumbnailTransparencyByName) {
  FixtureDisc disc;
  disc.makeMinimal(3);
  disc.setControl(QStringLiteral("*xpr0"), QStringLiteral("opaque"));
  disc.setControl(QStringLiteral("*xpr1"), QStringLiteral("clLime"));
  disc.setControl(QStringLiteral("*xpr2"), QStringLiteral("Opaque"));  // exact match only
  disc.setControl(QStringLiteral("*bgxpr1"), QStringLiteral("opaque"));
  TestProgram t(disc.root());
  t.start();
  ASSERT_TRUE(t.errors.reports.isEmpty()) << reports(t);
  const Menu& m = t.m;
  for (const PictureList* list : {&m.ImageList, &m.ImageList1}) {
    EXPECT_FALSE(list->item(0).transparent());
    EXPECT_TRUE(list->item(1).transparent());
    EXPECT_EQ(list->item(1).key(), 0x00FF00u);
    EXPECT_TRUE(list->item(2).transparent());
    EXPECT_EQ(list->item(2).key(), 0x000000u);
  }
  EXPECT_TRUE(m.BGSpriteList.item(0).transparent());
  EXPECT_EQ(m.BGSpriteList.item(0).key(), 0xFF00FFu);
  EXPECT_FALSE(m.BGSpriteList.item(1).transparent());
  // Opaque items are drawn as plain copies: no pixel of theirs is keyed out.
  EXPECT_EQ(m.ImageList.item(0).drawable().format(), QImage::Format_RGB32);
}

TEST(AssetLoading, AbsentKeyTakesTheFirstLineOfTheControlFile) {
  FixtureDisc disc;
  disc.makeMinimal(1);
  // Ctr.txt starting with "opaque": every absent colour key reads it.
  QStringList lines = {
      QStringLiteral("opaque"),   QStringLiteral("*spritecount"), QStringLiteral("1"),
      QStringLiteral("*ymethod"), QStringLiteral("100"),          QStringLiteral("*bgymethod"),
      QStringLiteral("150"),      QStringLiteral("*xmethod"),     QStringLiteral("0")};
  disc.writeLines(QStringLiteral("Engine/Control/Ctr.txt"), lines);
  TestProgram t(disc.root());
  t.start();
  ASSERT_TRUE(t.errors.reports.isEmpty()) << reports(t);
  EXPECT_FALSE(t.m.ImageList.item(0).transparent());
  EXPECT_FALSE(t.m.BGSpriteList.item(2).transparent());
}

// Corner pictures are keyed by their top-left pixel; the list pictures keep their list's key,
// black for the placeholder banner and white for the buttons.
TEST(AssetLoading, CornerAndListKeys) {
  FixtureDisc disc;
  disc.makeMinimal(1);
  TestProgram t(disc.root());
  t.start();
  const Menu& m = t.m;
  const struct {
    const ImageItem& item;
    QRgb key;
  } cases[] = {
      {m.Imagelist3.item(0), 0x00FF00}, {m.Imagelist3.item(11), 0x00FF00}, {m.Imagelist3.item(1), 0x000000},
      {m.Imagelist3.item(2), 0xFFFFFF}, {m.Imagelist3.item(10), 0xFFFFFF}, {m.tablist.item(0), 0xFF00FF},
      {m.TabCapList.item(7), 0xFF00FF}, {m.BannerList.item(0), 0x000000},  {m.LabelList.item(9), 0xFFFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.item.transparent());
    EXPECT_EQ(c.item.key(), c.key);
    EXPECT_FALSE(c.item.empty());
  }
}

// A picture that cannot be read ends the loading at that file: the message names the path as
// the program spells it, and nothing after it is loaded or placed.
TEST(AssetLoading, MissingPictureStopsTheLoadingThere) {
  FixtureDisc disc;
  disc.makeMinimal(2);
  disc.remove(QStringLiteral("Engine/Images/HeaderB2.bmp"));
  TestProgram t(disc.root());
  t.start();
  ASSERT_EQ(t.errors.reports, QStringList{QStringLiteral("Cannot open file Engine\\Images\\HeaderB2.bmp")});
  const Menu& m = t.m;
  // Thumbnails were placed before the headers were read.
  EXPECT_EQ(thumb(t, 1).X, 80);
  EXPECT_FALSE(m.LabelList.item(6).empty());
  EXPECT_TRUE(m.LabelList.item(7).empty());
  for (const SpriteRec& header : m.HeaderSprites) EXPECT_EQ(header.Image, nullptr);
  EXPECT_EQ(m.WindowSprite.Image, nullptr);
  EXPECT_EQ(m.WindowSprite.X, 0);
  EXPECT_TRUE(m.Imagelist3.item(0).empty());
  for (const SpriteRec& sprite : m.BgSprites) EXPECT_EQ(sprite.Image, nullptr);
  EXPECT_EQ(m.TabSprites[0].Image, nullptr);
  EXPECT_TRUE(m.BannerGif1.isEmpty());

  // The stage still runs on what was loaded.
  t.frames(3);
  EXPECT_EQ(t.errors.reports.size(), 1);
}

TEST(AssetLoading, LoadingErrorsTable) {
  const struct {
    const char* removed;  // file removed from the disc, or null
    const char* garbage;  // file overwritten with bytes that are no bitmap, or null
    const char* ymethod;
    const char* expected;
    bool thumbnailsPlaced;
  } cases[] = {
      {"Engine/Images/grid.bmp", nullptr, "100", "Cannot open file Engine\\Images\\grid.bmp", false},
      {"Database/Images/ImageB1.bmp", nullptr, "100", "Cannot open file Database\\Images\\ImageB1.bmp",
       false},
      {"Engine/Images/mapexit.bmp", nullptr, "100", "Cannot open file Engine\\Images\\mapexit.bmp", true},
      {"Database/Images/Banner1.bmp", nullptr, "100", "Cannot open file Database\\Images\\Banner1.bmp", true},
      {nullptr, "Engine/Images/ctab3.bmp", "100", "Bitmap image is not valid", true},
      {nullptr, nullptr, "abc", "'abc' is not a valid integer value", false},
  };
  for (const auto& c : cases) {
    FixtureDisc disc;
    disc.makeMinimal(2);
    if (c.removed) disc.remove(QString::fromLatin1(c.removed));
    if (c.garbage) disc.write(QString::fromLatin1(c.garbage), QStringLiteral("not a picture"));
    disc.setControl(QStringLiteral("*ymethod"), QString::fromLatin1(c.ymethod));
    TestProgram t(disc.root());
    t.start();
    EXPECT_EQ(t.errors.reports, QStringList{QString::fromLatin1(c.expected)});
    EXPECT_EQ(thumb(t, 2).Y == 100, c.thumbnailsPlaced) << c.expected;
    // Whatever stopped the loading, the background sprites come after it.
    EXPECT_EQ(t.m.BgSprites[0].Image, nullptr) << c.expected;
  }
}

TEST(AssetLoading, WithoutTheGridItsPictureIsNeverRead) {
  FixtureDisc disc;
  disc.makeMinimal(1);
  disc.writeLines(
      QStringLiteral("Engine/Control/Default.txt"),
      {QStringLiteral("*CDMUSIC"), QStringLiteral("yes"), QStringLiteral("*USEGRID"), QStringLiteral("no")});
  disc.remove(QStringLiteral("Engine/Images/grid.bmp"));
  TestProgram t(disc.root());
  t.start();
  EXPECT_TRUE(t.errors.reports.isEmpty()) << reports(t);
  EXPECT_TRUE(t.m.GridSurface.isNull());
  EXPECT_EQ(t.m.BgSprites[2].Image, &t.m.BGSpriteList.item(2));
}

// No features: no thumbnail or banner picture is read, record 0 still gets item 0 (empty).
TEST(AssetLoading, NoFeatures) {
  FixtureDisc disc;
  disc.makeMinimal(0);
  disc.setControl(QStringLiteral("*xmethod"), QStringLiteral("not a number"));  // never converted
  TestProgram t(disc.root());
  t.start();
  EXPECT_TRUE(t.errors.reports.isEmpty()) << reports(t);
  EXPECT_EQ(thumb(t, 0).X, 0);
  EXPECT_EQ(thumb(t, 0).Y, 90);
  EXPECT_EQ(thumb(t, 0).Image, &t.m.ImageList.item(0));
  EXPECT_TRUE(t.m.ImageList.item(0).empty());
  EXPECT_TRUE(t.m.BannerList.item(0).empty());
}

}  // namespace
}  // namespace vokt::test
