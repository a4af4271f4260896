// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/launch_target.h"

#include <QDir>

#include "base/disc/disc_path.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"

namespace vokt {

namespace {

const QString kExesPrefix = kLaunchFolder + QLatin1Char('/');

}  // namespace

QUrl desktopUrl(const QString& name) {
  if (name.isEmpty()) return {};
  if (QDir::isAbsolutePath(name)) return QUrl::fromLocalFile(name);
  QUrl url(name, QUrl::StrictMode);
  // A name without a scheme would be taken for a file relative to wherever the desktop's
  // opener happens to run; a one-letter scheme is a drive letter, not an address.
  if (!url.isValid() || url.scheme().size() < 2) return {};
  return url;
}

bool isLaunchAddress(const QString& target) {
  if (target.size() <= 6) return false;
  // The http test looks only at the first letter and the "://" after four characters.
  if (target.at(0) == QLatin1Char('h') && QStringView(target).mid(4, 3) == QLatin1String("://")) return true;
  // An https address would fail the test above ("s:/" where "://" is looked for) and end up
  // as a file under Exes/; it is an address like any other.
  if (target.startsWith(QLatin1String("https://"))) return true;
  return target.startsWith(QLatin1String("ftp:/"));
}

QString LaunchName(const QString& target) {
  if (target.isEmpty()) return {};
  if (isLaunchAddress(target)) return target;
  return kExesPrefix + target;
}

std::optional<QString> launchPath(const DiscPaths& disc, const QString& discPath) {
  // A path that climbs out above the root is no file of this disc, whatever it names.
  if (DiscPaths::climbsAboveRoot(discPath)) return std::nullopt;
  if (const auto found = disc.resolve(discPath)) return found;
  // A missing file is still handed on: the desktop says what it says about it.
  return disc.bestEffort(discPath);
}

ProgramKind launchKind(const DiscPaths& disc, const QString& discPath) {
  if (DiscPaths::climbsAboveRoot(discPath) || !disc.isFile(discPath)) return ProgramKind::Document;
  std::unique_ptr<DiscFile> file = disc.open(discPath);
  if (!file) return ProgramKind::Document;
  DiscFileDevice device(std::move(file));
  if (!device.open(QIODevice::ReadOnly)) return ProgramKind::Document;
  return programKindOf(device, discPath);
}

void LaunchTarget(Menu& m, const QString& target) {
  const QString name = LaunchName(target);
  if (name.isEmpty()) return;
  if (isLaunchAddress(target)) {
    m.ports.shellOpen(name);
    return;
  }
  // A target that leads out of the disc starts nothing.
  const auto path = launchPath(m.disc, name);
  if (!path) return;
  // A program goes to the runner made for its kind, read from its first bytes; anything else,
  // a missing file too, to the desktop.
  const ProgramKind kind = launchKind(m.disc, name);
  if (kind == ProgramKind::Document)
    m.ports.shellOpen(*path);
  else
    m.ports.runProgram(kind, *path);
}

}  // namespace vokt
