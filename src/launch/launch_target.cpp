#include "launch/launch_target.h"

#include "platform/disc_path.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"

namespace vokt {

namespace {

const QString kExesPrefix = QStringLiteral("Exes/");

}  // namespace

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
  // Folded by name before anything is looked up, so that ".." is undone within the path and
  // never climbs past the root, whatever the folders on the disc are called.
  QString unified = discPath;
  unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QStringList parts;
  for (const QString& part : unified.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (parts.isEmpty()) return std::nullopt;
      parts.removeLast();
      continue;
    }
    parts.append(part);
  }
  const QString folded = parts.join(QLatin1Char('/'));
  if (const auto found = disc.resolve(folded)) return found;
  // A missing file is still handed on: the desktop says what it says about it.
  return disc.bestEffort(folded);
}

void LaunchTarget(Menu& m, const QString& target) {
  const QString name = LaunchName(target);
  if (name.isEmpty()) return;
  if (isLaunchAddress(target)) {
    m.ports.shellOpen(name);
    return;
  }
  // A target that leads out of the disc starts nothing.
  if (const auto path = launchPath(m.disc, name)) m.ports.shellOpen(*path);
}

}  // namespace vokt
