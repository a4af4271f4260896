// SPDX-License-Identifier: GPL-3.0-or-later
#include "stage/asset_loading.h"

#include <algorithm>

#include "base/error_report.h"
#include "base/picture/bitmap.h"
#include "control/control_list.h"
#include "media/banners.h"
#include "stage/stage_pictures.h"
#include "stage/stage_state.h"

namespace vokt {

namespace {

// How an item's colour key is chosen once its picture is in.
enum class Keying {
  List,    // keep the list's own transparent flag and key
  Corner,  // transparent, keyed by the top-left pixel
};

// Every item is restored right here, once, so the frame only ever blits prepared drawables.
void loadItem(Menu& m, ImageItem& item, const QString& path, Keying keying) {
  item.setPicture(loadBitmap(m.disc, path));
  if (keying == Keying::Corner) {
    item.setTransparent(true);
    item.keyFromCorner();
  }
  item.restore();
}

// Loads every picture of a run into the list's items from `first` on.
void loadRun(Menu& m, PictureList& list, int first, const StagePicture& run, int features, Keying keying) {
  const QStringList paths = run.paths(features);
  for (int i = 0; i < int(paths.size()); ++i) loadItem(m, list.item(first + i), paths[i], keying);
}

// A layout value is either a number or "-1", which asks for a random one.
bool isRandom(const QString& value) { return value == QLatin1String("-1"); }

// A layout value of Ctr.txt with its key, which names it when the number is out of range.
struct LayoutValue {
  const char* key;
  QString value;
  int number() const { return toIntegerWithin(value, -kLayoutLimit, kLayoutLimit, QLatin1String(key)); }
};

void placeThumbnails(Menu& m, const LayoutValue& xmethod, const LayoutValue& ymethod) {
  const int H = m.DXDraw.height();
  auto& T = m.FeatureSprites;
  const int last = std::min(m.FeatureCount, int(T.size()) - 1);
  T[0].place(0, 90, &m.ImageList.item(0));
  for (int k = 1; k <= last; ++k) {
    SpriteRec& sprite = T[std::size_t(k)];
    int x = T[std::size_t(k - 1)].X + m.ImageList.item(k - 1).width() + 20;
    x += isRandom(xmethod.value) ? 5 * m.random.next(5) : xmethod.number();
    sprite.place(x, sprite.Y, &m.ImageList.item(k));
    int y = 0;
    if (isRandom(ymethod.value)) {
      y = m.random.next(120);
      y += m.random.next(120);
      y += m.random.next(50);
      y += 80;
    } else {
      y = ymethod.number();
    }
    // Nothing may come within 50 pixels of the stage's bottom edge; the test is made once,
    // so a picture taller than 300 pixels can still reach below that line.
    if (y + sprite.height() >= H - 50) y = m.random.next(10) + 80;
    sprite.Y = y;
  }
}

void placeBackgroundSprites(Menu& m, const LayoutValue& bgymethod) {
  const int H = m.DXDraw.height();
  auto& B = m.BgSprites;
  for (int k = 0; k < 3; ++k) {
    SpriteRec& sprite = B[std::size_t(k)];
    const ImageItem* image = &m.BGSpriteList.item(k);
    int x = 0;
    if (k == 0) {
      x = m.random.next(300);
    } else {
      const SpriteRec& before = B[std::size_t(k - 1)];
      x = before.X + 2 * before.width() + 20 + 5 * m.random.next(15);
    }
    sprite.place(x, sprite.Y, image);
    int y = isRandom(bgymethod.value) ? m.random.next(350) + 80 : bgymethod.number();
    if (y + sprite.height() >= H - 50) y = m.random.next(100) + 80;
    sprite.Y = y;
  }
}

void placeWindowGroup(Menu& m) {
  const int w = m.Imagelist3.item(0).width();
  m.WindowSprite.place(-10 - w, 55, m.WindowSprite.Image);
  m.FeatureImageSprite.place(-10 - w, 55, m.FeatureImageSprite.Image);
  m.BotSwipeSprite.place(-10 - w, 55, m.BotSwipeSprite.Image);
  m.PauseSprite.place(-100, 55 + 257, m.PauseSprite.Image);
  m.PlaySprite.place(-100, 312, m.PlaySprite.Image);
  m.RewSprite.place(m.WindowSprite.X + 224, 312, m.RewSprite.Image);
  m.FfwSprite.place(m.WindowSprite.X + 224, 312, m.FfwSprite.Image);
  m.BannerSprite.place(-5 - w, 20, m.BannerSprite.Image);
  m.CtrlBarSprite.place(640 - m.Imagelist3.item(2).width(), 10, m.CtrlBarSprite.Image);
  m.TopSwipeSprite.place(-100, m.TopSwipeSprite.Y, m.TopSwipeSprite.Image);
  m.BotSwipeSprite.place(-100, m.BotSwipeSprite.Y, m.BotSwipeSprite.Image);
}

}  // namespace

// The key's value in Ctr.txt names the colour key, or is "opaque" for a picture shown whole.
void loadNamedPicture(Menu& m, ImageItem& item, const QString& path, const QString& key) {
  item.setPicture(loadBitmap(m.disc, path));
  const QString value = lookupValue(m.controlbox, key);
  if (value == QLatin1String("opaque")) {
    item.setTransparent(false);
  } else {
    item.setTransparent(true);
    item.setKey(colourOfName(value));
  }
  item.restore();
}

void loadCornerKeyedPicture(Menu& m, ImageItem& item, const QString& path) {
  loadItem(m, item, path, Keying::Corner);
}

void LoadGridSurface(Menu& m) { m.GridSurface = loadBitmap(m.disc, pictures::kGrid.path()); }

void LoadStageAssets(Menu& m) {
  const auto layoutValue = [&m](const char* key) {
    return LayoutValue{key, lookupValue(m.controlbox, QLatin1String(key))};
  };
  const LayoutValue ymethod = layoutValue("*ymethod");
  const LayoutValue bgymethod = layoutValue("*bgymethod");
  const LayoutValue xmethod = layoutValue("*xmethod");
  const int features = std::clamp(m.FeatureCount, 0, kMaxFeatures);

  m.botbar = loadBitmap(m.disc, pictures::kBottomBar.path());
  m.leftbar = loadBitmap(m.disc, pictures::kLeftBar.path());

  // Without the grid its picture is never read, so a disc may leave it out.
  m.GridSurface = QImage();
  if (m.UseGrid)
    LoadGridSurface(m);
  else
    m.DXDraw.fill(0x808080);
  m.DXDraw.copy(m.GridSurface, 0, 0);

  m.FrameSurface = loadBitmap(m.disc, pictures::kFrameBar.path());
  m.DXDraw1.copy(m.FrameSurface, 0, 0);

  // Both looks of a thumbnail share the feature's key.
  for (int n = 0; n < features; ++n)
    loadNamedPicture(m, m.ImageList.item(n), pictures::kThumbnails.path(n),
                     QStringLiteral("*xpr") + QString::number(n));
  for (int n = 0; n < features; ++n)
    loadNamedPicture(m, m.ImageList1.item(n), pictures::kLitThumbnails.path(n),
                     QStringLiteral("*xpr") + QString::number(n));
  placeThumbnails(m, xmethod, ymethod);

  // The closed headers, then the open ones.
  loadRun(m, m.LabelList, 0, pictures::kHeaders, features, Keying::List);
  loadRun(m, m.LabelList, pictures::kHeaders.count, pictures::kOpenHeaders, features, Keying::List);
  for (int k = 0; k < 5; ++k) m.HeaderSprites[std::size_t(k)].place(15, 0, &m.LabelList.item(k));

  // The placeholder banner is keyed on black, the buttons and ornaments on white.
  m.Imagelist3.item(1).setTransparent(true);
  m.Imagelist3.item(1).setKey(0x000000);
  // The feature picture's place holds the bottom swipe until a feature is chosen.
  static const struct {
    const StagePicture& picture;
    Keying keying;
  } kWindowGroup[] = {
      {pictures::kWindowFrame, Keying::Corner}, {pictures::kBannerPlaceholder, Keying::List},
      {pictures::kControlBar, Keying::List},    {pictures::kPauseButton, Keying::List},
      {pictures::kRewindButton, Keying::List},  {pictures::kForwardButton, Keying::List},
      {pictures::kPlayButton, Keying::List},    {pictures::kTopSwipe, Keying::List},
      {pictures::kBottomSwipe, Keying::List},   {pictures::kBottomSwipe, Keying::List},
      {pictures::kStopButton, Keying::List},    {pictures::kWindowFrameWithoutMovie, Keying::Corner},
  };
  for (int i = 0; i < 12; ++i)
    loadItem(m, m.Imagelist3.item(i), kWindowGroup[i].picture.path(), kWindowGroup[i].keying);

  m.WindowSprite.Image = &m.Imagelist3.item(kFrameWithMovieItem);
  m.BannerSprite.Image = &m.Imagelist3.item(1);
  m.CtrlBarSprite.Image = &m.Imagelist3.item(2);
  m.PauseSprite.Image = &m.Imagelist3.item(3);
  m.RewSprite.Image = &m.Imagelist3.item(4);
  m.FfwSprite.Image = &m.Imagelist3.item(5);
  m.PlaySprite.Image = &m.Imagelist3.item(6);
  m.TopSwipeSprite.Image = &m.Imagelist3.item(7);
  m.BotSwipeSprite.Image = &m.Imagelist3.item(8);
  m.FeatureImageSprite.Image = &m.Imagelist3.item(kFeaturePictureItem);
  m.StopSprite.Image = &m.Imagelist3.item(10);

  // The launcher's three buttons stay hidden for the whole run, but their pictures must exist.
  m.bback = loadBitmap(m.disc, pictures::kLauncherBack.path());
  m.bnext = loadBitmap(m.disc, pictures::kLauncherNext.path());
  m.bexit = loadBitmap(m.disc, pictures::kLauncherExit.path());

  const QStringList backgroundSprites = pictures::kBgSprites.paths(features);
  for (int k = 0; k < int(backgroundSprites.size()); ++k)
    loadNamedPicture(m, m.BGSpriteList.item(k), backgroundSprites[k],
                     QStringLiteral("*bgxpr") + QString::number(k));

  loadRun(m, m.tablist, 0, pictures::kTabs, features, Keying::Corner);
  loadRun(m, m.TabCapList, 0, pictures::kTabCaptions, features, Keying::Corner);
  loadRun(m, m.BannerList, 0, pictures::kBanners, features, Keying::Corner);

  // The banner picks draw from the generator between the thumbnails and the background
  // sprites; moving them would change every disc's layout.
  LoadBanners(m);

  placeBackgroundSprites(m, bgymethod);

  const int C = kStageWidth;
  for (int k = 0; k < 8; ++k) {
    const ImageItem* tab = &m.tablist.item(k);
    m.TabSprites[std::size_t(k)].place(C - tab->width() / 3 - 4, 0, tab);
    const ImageItem* caption = &m.TabCapList.item(k);
    m.TabCaptionSprites[std::size_t(k)].place(C - caption->width() / 3 - 4, 0, caption);
  }

  placeWindowGroup(m);
}

void PlaceThumbnailsToFit(Menu& m) {
  const int n = std::clamp(m.FeatureCount, 0, kMaxFeatures);
  if (n == 0) return;
  constexpr int kMargin = 8;
  constexpr int kGap = 20;
  constexpr int kTop = 80;
  const int bottom = m.DXDraw.height() - 50;
  const int width = m.DXDraw.width() - 2 * kMargin;
  auto T = [&m](int i) -> SpriteRec& { return m.FeatureSprites[std::size_t(i)]; };
  // Whether thumbnails first .. first + count - 1 stand side by side in one row.
  auto fits = [&](int first, int count) {
    int total = kGap * (count - 1);
    for (int j = 0; j < count; ++j) total += T(first + j).width();
    return total <= width;
  };
  int tallest = 1;
  for (int i = 0; i < n; ++i) tallest = std::max(tallest, T(i).height());
  // The fewest rows in which no thumbnail overlaps another; as many as the height allows if
  // even that is not enough.
  const int maxRows = std::clamp((bottom - kTop) / tallest, 1, n);
  int rows = 1;
  for (;; ++rows) {
    const int perRow = (n + rows - 1) / rows;
    bool all = true;
    for (int first = 0; first < n && all; first += perRow) all = fits(first, std::min(perRow, n - first));
    if (all || rows == maxRows) break;
  }
  const int perRow = (n + rows - 1) / rows;
  const int rowStep = rows > 1 ? std::min(tallest + kGap, (bottom - kTop - tallest) / (rows - 1)) : 0;
  for (int r = 0, first = 0; first < n; ++r, first += perRow) {
    const int count = std::min(perRow, n - first);
    int total = kGap * (count - 1);
    for (int j = 0; j < count; ++j) total += T(first + j).width();
    const int lastWidth = T(first + count - 1).width();
    const bool spaced = fits(first, count);
    int x = spaced ? kMargin + (width - total) / 2 : kMargin;
    for (int j = 0; j < count; ++j) {
      SpriteRec& t = T(first + j);
      t.X = spaced || count == 1 ? x : kMargin + j * (width - lastWidth) / (count - 1);
      t.Y = kTop + r * rowStep;
      x += t.width() + kGap;
    }
  }
}

}  // namespace vokt
