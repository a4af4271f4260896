// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/feature_file.h"

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "control/control_list.h"

namespace vokt {

namespace {

bool isBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

// A quoted item starting at value[i] (the opening quote). Two quotes in a row stand for one.
// An item whose closing quote never comes takes the rest of the value.
QString quotedItem(const QString& value, qsizetype& i) {
  QString item;
  ++i;
  while (i < value.size()) {
    if (value[i] == u'"') {
      if (i + 1 < value.size() && value[i + 1] == u'"') {
        item.append(u'"');
        i += 2;
        continue;
      }
      ++i;  // the closing quote
      return item;
    }
    item.append(value[i++]);
  }
  return item;
}

// The catalogue scan looks values up in a scratch list that yields "" past its end, so a key
// on the last line (or any key in an empty file) reads as empty rather than failing. A missing
// key still reads the first line.
QString scanValue(const QStringList& list, const QString& key) {
  const qsizetype i = findKey(list, key) + 1;
  return i < list.size() ? list[i] : QString();
}

}  // namespace

QStringList commaList(const QString& value) {
  QStringList items;
  const qsizetype n = value.size();
  qsizetype i = 0;
  while (i < n && isBlank(value[i])) ++i;
  while (i < n) {
    if (value[i] == u'"') {
      items.append(quotedItem(value, i));
    } else {
      const qsizetype start = i;
      while (i < n && !isBlank(value[i]) && value[i] != u',') ++i;
      items.append(value.mid(start, i - start));
    }
    while (i < n && isBlank(value[i])) ++i;
    // One comma ends an item; a second one right after it starts with an empty item. A comma
    // at the very end adds nothing.
    if (i < n && value[i] == u',') {
      ++i;
      while (i < n && isBlank(value[i])) ++i;
    }
  }
  return items;
}

QStringList textBlock(const QStringList& record, const QString& beginKey, const QString& endKey) {
  // An absent begin key (-1) makes the block start at the first line; an absent end key (-1)
  // leaves nothing before it.
  const qsizetype first = findKey(record, beginKey) + 1;
  const qsizetype end = findKey(record, endKey);
  if (end <= first) return {};
  return record.mid(first, end - first);
}

QString entryName(QChar kind, int feature, const QString& title) {
  // Two digits because the side panel reads the feature number back from characters two and
  // three of the entry.
  const QString number = feature < 10 ? QStringLiteral("0%1").arg(feature) : QString::number(feature);
  return kind + number + title;
}

QString featureFilePath(int feature) {
  return QStringLiteral("Database\\Control\\featur%1.txt").arg(feature);
}

bool describesNothing(const QStringList& record) {
  for (const QString& line : record)
    if (!line.trimmed().isEmpty()) return false;
  return true;
}

std::optional<QStringList> readFeatureFile(const DiscPaths& disc, int feature) {
  const QString path = featureFilePath(feature);
  if (!disc.isFile(path)) return std::nullopt;
  QStringList record = loadControlList(disc, path);
  if (describesNothing(record)) return std::nullopt;
  return record;
}

CategoryLists scanFeatureCatalogue(const DiscPaths& disc, int featureCount, ErrorSink& errors) {
  enum { kDemos, kUtilities, kPreviews, kStrategies, kXtras };
  CategoryLists lists;
  for (int n = 0; n < featureCount; ++n) {
    // Spelled as issues have always been scanned; the resolver finds it whatever the letter
    // case and separators on the disc.
    const QString path = QStringLiteral("database/control/featur%1.txt").arg(n);
    QStringList file;
    try {
      file = splitLines(disc.read(path));
      // An empty file is as good as a missing one: listed, it would open on nothing.
      if (describesNothing(file)) failCannotOpen(path);
    } catch (const DiscError& e) {
      // One unreadable feature should not empty the whole side panel: say so once and go on.
      errors.report(e.text());
      continue;
    }
    // Titles and values are taken whole; no line is broken to the width of any text box.
    const QString title = scanValue(file, QStringLiteral("*FeatureTitle"));
    const auto has = [&](const QString& key) { return scanValue(file, key) != kNone; };
    const bool demos = has(QStringLiteral("*Demo Path"));

    if (demos) lists[kDemos].append(entryName(u'D', n, title));
    if (has(QStringLiteral("*Patches Path")) || has(QStringLiteral("*Tools Path")))
      lists[kUtilities].append(entryName(u'U', n, title));
    const bool preview =
        (!hasKey(file, QStringLiteral("*NOTPREVIEW")) && has(QStringLiteral("*FeatureImage")) && !demos) ||
        hasKey(file, QStringLiteral("*PREVIEWME"));
    if (preview) lists[kPreviews].append(entryName(u'P', n, title));
    if (has(QStringLiteral("*StrategyGif"))) lists[kStrategies].append(entryName(u'S', n, title));
    if (has(QStringLiteral("*AVMoviePath")) || has(QStringLiteral("*MapsGif")))
      lists[kXtras].append(entryName(u'X', n, title));
  }
  return lists;
}

}  // namespace vokt
