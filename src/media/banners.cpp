// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/banners.h"

#include "control/control_list.h"
#include "launch/launch_target.h"
#include "stage/stage_state.h"

namespace vokt {

namespace {

// The highest n from 0 to the file's line count for which a line "*<n>" exists, 0 when none
// does. Numbers are matched as the decimal conversion writes them, so "*01" is no entry and
// gaps between entries are allowed. One pass over the lines gives the same answer as looking
// every n up in turn.
int entryCount(const QStringList& lines) {
  const qsizetype limit = lines.size();
  int count = 0;
  for (const QString& line : lines) {
    if (line.size() < 2 || line[0] != QLatin1Char('*')) continue;
    const QStringView digits = QStringView(line).mid(1);
    if (digits.size() > 1 && digits[0] == QLatin1Char('0')) continue;
    qint64 n = 0;
    bool ok = true;
    for (const QChar c : digits) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9') || n > limit) {
        ok = false;
        break;
      }
      n = n * 10 + (c.unicode() - '0');
    }
    if (ok && n <= limit && n > count) count = int(n);
  }
  return count;
}

struct Slot {
  const QStringList& lines;
  std::int32_t& count;
  QString& gif;
  QString& link;
};

// Draws from 0 to count - 1 and lifts 0 to 1: entry 1 comes up twice as often as the others
// and the last entry never does, as discs have always shown them.
void pick(Menu& m, Slot slot) {
  int r = 1;
  if (slot.count >= 2) {
    r = m.random.next(slot.count);
    if (r < 1) r = 1;
  } else {
    slot.count = 1;
  }
  // A number that has no key line finds none, and the first two lines of the file are taken.
  const qsizetype at = findKey(slot.lines, QStringLiteral("*") + QString::number(r));
  slot.gif = lineAt(slot.lines, at + 1);
  slot.link = lineAt(slot.lines, at + 2);
}

}  // namespace

QString bannerControlFile(int slot) { return QStringLiteral("Database\\Control\\gban%1.txt").arg(slot); }

void LoadBanners(Menu& m) {
  m.gban1ctl = loadControlList(m.disc, bannerControlFile(1));
  m.gban2ctl = loadControlList(m.disc, bannerControlFile(2));
  m.gban3ctl = loadControlList(m.disc, bannerControlFile(3));
  m.BannerCount1 = entryCount(m.gban1ctl);
  m.BannerCount2 = entryCount(m.gban2ctl);
  m.BannerCount3 = entryCount(m.gban3ctl);
  pick(m, {m.gban1ctl, m.BannerCount1, m.BannerGif1, m.BannerLink1});
  pick(m, {m.gban2ctl, m.BannerCount2, m.BannerGif2, m.BannerLink2});
  pick(m, {m.gban3ctl, m.BannerCount3, m.BannerGif3, m.BannerLink3});
  // The slots show the GIFs named here; the main window loads them and loops the first.
}

void gbanClick(Menu& m, int slot) {
  switch (slot) {
    case 1:
      LaunchTarget(m, m.BannerLink1);
      break;
    case 2:
      LaunchTarget(m, m.BannerLink2);
      break;
    case 3:
      LaunchTarget(m, m.BannerLink3);
      break;
    default:
      break;
  }
}

}  // namespace vokt
