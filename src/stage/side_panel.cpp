// SPDX-License-Identifier: GPL-3.0-or-later
#include "stage/side_panel.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <array>

#include "base/error_report.h"
#include "control/control_list.h"
#include "control/feature_file.h"
#include "stage/keyboard.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"
#include "window/feature_selection.h"

namespace vokt {

namespace {

// The panel was laid out for a 7-pixel bitmap sans with titles 11 pixels apart. A condensed
// sans at 9 pixels reads cleanly at that spacing and fits the usual titles into the 104
// pixels beside the margin (package fonts-dejavu-extra; plain DejaVu Sans stands in without it).
constexpr const char* kEntryFontFamily = "DejaVu Sans Condensed";
constexpr int kEntryFontPixels = 9;
constexpr QRgb kEntryColour = 0xFFFFFF;
// Where the panel's background picture does not reach.
constexpr QRgb kPanelBeyondPicture = 0x000000;

// Every header takes 25 pixels; every entry of an open category reserves 14, though the
// titles are drawn 11 apart.
constexpr int kHeaderStep = 25;
constexpr int kEntryReserve = 14;
constexpr int kEntryStep = 11;
constexpr int kHeaderBand = 16;
constexpr int kEntryBand = 13;
constexpr int kHeaderX = -2;
constexpr int kEntriesX = 15;
// The panel's scroll bar is never shown and keeps its first position, so the content always
// starts 19 pixels down.
constexpr int kContentOffset = 20 - 1;
// One row of the map for each band of 4 pixel rows.
constexpr int kRowHeight = 4;
constexpr int kRowCount = kPanelHeight / kRowHeight + 1;
const QString kNoRow = QStringLiteral("*");

const QFont& entryFont() {
  static const QFont font = [] {
    QFont f{QLatin1String(kEntryFontFamily)};
    f.setPixelSize(kEntryFontPixels);
    return f;
  }();
  return font;
}

int headerIndex(const QString& name) {
  for (int k = 0; k < int(kCategoryNames.size()); ++k)
    if (name == QLatin1String(kCategoryNames[std::size_t(k)])) return k;
  return -1;
}

// The key focus: a one-pixel frame around the rows of the focused header or entry, laid as
// four thin opaque strips.
void drawKeyFocus(Menu& m) {
  const QStringList items = PanelItems(m);
  if (items.isEmpty()) return;
  const QString& name = items.at(std::clamp(m.keys.panelItem, 0, int(items.size()) - 1));
  const int first = int(m.screenlist.indexOf(name));
  const int last = int(m.screenlist.lastIndexOf(name));
  DrawKeyFrame(m.DXDraw1, QRect(1, first * kRowHeight, kPanelWidth - 2, (last - first + 1) * kRowHeight));
}

}  // namespace

int panelTitleOverflow(const QString& title) {
  const int room = kPanelWidth - (kEntriesX + 2);
  return std::max(0, QFontMetrics(entryFont()).horizontalAdvance(title) - room);
}

QStringList PanelItems(const Menu& m) {
  QStringList items;
  for (const QString& name : m.screenlist)
    if (name != kNoRow && !items.contains(name)) items.append(name);
  return items;
}

QString PanelItemCaption(const QString& name) { return headerIndex(name) >= 0 ? name : name.mid(3); }

void ResetPanelRows(Menu& m) {
  m.screenlist.clear();
  for (int r = 0; r < kRowCount; ++r) m.screenlist.append(kNoRow);
}

void MarkPanelRows(Menu& m, int top, int bottom, const QString& name) {
  if (top < 1 || bottom < 1) return;
  const int first = top / kRowHeight;
  const int last = bottom / kRowHeight;
  // A band that reaches below the panel is left unclickable as a whole, even where it shows.
  if (kRowHeight * last > kPanelHeight || last < 1) return;
  // The map always covers the whole panel, whether or not it was reset first.
  while (m.screenlist.size() < kRowCount) m.screenlist.append(kNoRow);
  for (int r = first; r <= last; ++r) m.screenlist[r] = name;
}

void DrawCategoryEntries(Menu& m, int k, int x, int y) {
  const QStringList& entries = m.l[std::size_t(k - 1)];
  for (int i = 0; i < int(entries.size()); ++i) {
    const QString& entry = entries[i];
    const int top = y - 5 + kEntryStep * i;
    // The kind letter and the number name the entry's rows; only the title is shown.
    m.DXDraw1.drawText(x + 2, top, entry.mid(3), entryFont(), kEntryColour);
    // Bands overlap the next entry's; the later entry wins the shared rows.
    MarkPanelRows(m, top, top + kEntryBand, entry);
  }
}

void RedrawSidePanel(Menu& m) {
  // The panel draws on two pictures in turn; a background smaller than the panel leaves the
  // rest black, as the stage shows it, so no title of an earlier drawing stays there.
  if (m.FrameSurface.width() < kPanelWidth || m.FrameSurface.height() < kPanelHeight)
    m.DXDraw1.fill(kPanelBeyondPicture);
  m.DXDraw1.copy(m.FrameSurface, 0, 0);
  int below = 0;  // pushed down by the entries of open categories above
  for (int k = 1; k <= 5; ++k) {
    if (k == 1) ResetPanelRows(m);
    const int top = kContentOffset + 1 + kHeaderStep * (k - 1) + below;
    const bool open = m.PanelOpenMask.size() >= k && m.PanelOpenMask[k - 1] == u'1';
    const ImageItem& picture = m.LabelList.item(open ? k - 1 + 5 : k - 1);
    m.DXDraw1.draw(picture, kHeaderX, top);
    m.HeaderSprites[std::size_t(k - 1)].place(kHeaderX, top, &picture);
    MarkPanelRows(m, top, top + kHeaderBand, QString::fromLatin1(kCategoryNames[std::size_t(k - 1)]));
    if (open) {
      DrawCategoryEntries(m, k, kEntriesX, top + kHeaderStep);
      below += kEntryReserve * int(m.l[std::size_t(k - 1)].size());
    }
  }
  if (m.keys.panel) drawKeyFocus(m);
  m.DXDraw1.present();
}

void ChoosePanelRow(Menu& m, const QString& name) {
  const int header = headerIndex(name);
  if (header >= 0) {
    // A category the mask does not mention counts as closed.
    if (m.PanelOpenMask.size() < int(kCategoryNames.size()))
      m.PanelOpenMask = m.PanelOpenMask.leftJustified(qsizetype(kCategoryNames.size()), u'0');
    QChar& place = m.PanelOpenMask[header];
    place = place == u'1' ? u'0' : u'1';
    RedrawSidePanel(m);
    return;
  }
  // Headers and empty rows leave the kind code alone, so a window still waiting in
  // `bouncer` opens on the section its entry asked for.
  if (name == kNoRow) return;

  m.FeatureKindCode = name;
  const int feature = toInteger(name.mid(1, 2));
  std::optional<QStringList> record = readFeatureFile(m.disc, feature);
  if (!record) return;
  if (m.WindowSprite.X >= -9) {
    // The window is still (partly) on the stage: it leaves first, and a movie in it stops.
    CloseWindowAndMovie(m);
  }
  m.SelectedFeature = feature;
  m.fbox = std::move(*record);
  m.FboxFeature = feature;
  m.bouncer.enable();
}

void DXDraw1MouseDown(Menu& m, int y) { m.PanelClickY = y; }

void DXDraw1Click(Menu& m) {
  // A click anywhere on the panel puts the launcher away, even one that hits nothing.
  if (m.ports.launcherVisible()) m.ports.closeLauncher();
  ChoosePanelRow(m, lineAt(m.screenlist, m.PanelClickY / kRowHeight));
}

}  // namespace vokt
