// SPDX-License-Identifier: GPL-3.0-or-later
#include "stage/stage_pictures.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "base/disc/disc_path.h"
#include "control/settings.h"
#include "stage/stage_state.h"

namespace vokt {

// Returns a reference to one of the two folder constants, never to a temporary, so callers may
// keep it.
const QString& StagePicture::folderPath() const {
  return folder == PictureFolder::Engine ? kEngineImages : kDatabaseImages;
}

// A lone picture ignores `n`: kGrid gives "grid.bmp" for any `n`, while kHeaders with 3 gives
// "HeaderA3.bmp".
QString StagePicture::fileName(int n) const {
  const QString number = run == PictureRun::One ? QString() : QString::number(n);
  return QLatin1String(stem) + number + QStringLiteral(".bmp");
}

QString StagePicture::path(int n) const { return folderPath() + fileName(n); }

// kTabs gives ctab1 to ctab8; an EachFeature run gives `features` paths from 0, none when
// `features` is 0 or less.
QStringList StagePicture::paths(int features) const {
  switch (run) {
    case PictureRun::One:
      return {path()};
    case PictureRun::Numbered: {
      QStringList all;
      for (int n = first; n < first + count; ++n) all.append(path(n));
      return all;
    }
    case PictureRun::EachFeature: {
      QStringList all;
      for (int n = 0; n < features; ++n) all.append(path(n));
      return all;
    }
  }
  return {};
}

bool StagePicture::isNamed(const QString& name, int features) const {
  const QLatin1String start(stem);
  const QLatin1String end(".bmp");
  // The name must be long enough to hold both ends, so "ImageA.bmp" leaves an empty number.
  if (name.size() < start.size() + end.size() || !name.startsWith(start, Qt::CaseInsensitive) ||
      !name.endsWith(end, Qt::CaseInsensitive))
    return false;
  const QString number = name.mid(start.size(), name.size() - start.size() - end.size());
  // A lone picture matches only its bare stem, so "grid1.bmp" is rejected.
  if (run == PictureRun::One) return number.isEmpty();
  bool isNumber = false;
  const int n = number.toInt(&isNumber);
  // The loading spells each number plainly: "ImageA7.bmp", never "ImageA07.bmp".
  if (!isNumber || number != QString::number(n)) return false;
  // Feature runs are capped at kMaxFeatures: with 30 features only 0 to 25 match.
  return run == PictureRun::Numbered ? n >= first && n < first + count
                                     : n >= 0 && n < std::min(features, kMaxFeatures);
}

bool isStagePicture(const QString& folder, const QString& name) {
  return isStagePicture(folder, name, kMaxFeatures);
}

bool isStagePicture(const QString& folder, const QString& name, int features) {
  for (const StagePicture* picture : kStagePictures)
    if (picture->folderPath() == folder && picture->isNamed(name, features)) return true;
  return false;
}

std::function<bool(const QString&, const QString&)> stagePrefetchFilter(const QString& root) {
  auto features = std::make_shared<std::optional<int>>();
  // The lambda's copies share one cache, so the count is read once; an unreadable count becomes 0
  // and then no feature picture matches.
  return [root, features](const QString& folder, const QString& name) {
    if (!*features) *features = declaredFeatureCount(DiscPaths(root)).value_or(0);
    return isStagePicture(folder, name, **features);
  };
}

}  // namespace vokt
