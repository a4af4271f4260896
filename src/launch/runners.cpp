// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/runners.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "control/settings.h"

namespace vokt {

namespace {

const QString kFilePlaceholder = QStringLiteral("{file}");
const QString kDiscPlaceholder = QStringLiteral("{disc}");

// The settings file's lines: "[section]" headers, "key = value" lines, "#" and ";" comments.
// The value is the rest of the line as written (QSettings would take its quotes and commas
// for its own), so a command line reads back exactly.
QString valueOf(const QString& text, const QString& section, const QString& key) {
  QString current;
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      current = line.mid(1, line.size() - 2).trimmed();
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals > 0 && current.compare(section, Qt::CaseInsensitive) == 0 &&
        line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
      return line.mid(equals + 1).trimmed();
  }
  return {};
}

QStringList templateOf(const QString& text, const QString& key, const QStringList& fallback) {
  const QStringList argv = QProcess::splitCommand(valueOf(text, QStringLiteral("runners"), key));
  return argv.isEmpty() ? fallback : argv;
}

}  // namespace

QString programSettingsFile() { return readersConfigHome() + QLatin1Char('/') + kReadersRunnersFile; }

RunnerTemplates readRunnerTemplates(const QString& settingsFile) {
  RunnerTemplates templates;
  QFile file(settingsFile);
  // A settings file is a few lines; anything larger is no settings file of ours.
  if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024) return templates;
  const QString text = QString::fromUtf8(file.readAll());
  templates.windows = templateOf(text, QStringLiteral("windows"), templates.windows);
  templates.dos = templateOf(text, QStringLiteral("dos"), templates.dos);
  return templates;
}

QStringList runnerTemplate(const RunnerTemplates& templates, ProgramKind kind) {
  switch (kind) {
    case ProgramKind::Windows:
    case ProgramKind::Windows16:
      return templates.windows;
    case ProgramKind::Dos:
      return templates.dos;
    case ProgramKind::Document:
      break;
  }
  return {};
}

QStringList runnerArguments(const QStringList& templ, const QString& file, const QString& discRoot) {
  QStringList argv;
  argv.reserve(templ.size());
  for (QString argument : templ) {
    // One pass over the argument, so a file name that holds "{disc}" stays as it is.
    QString out;
    for (qsizetype i = 0; i < argument.size();) {
      if (QStringView(argument).mid(i).startsWith(kFilePlaceholder)) {
        out += file;
        i += kFilePlaceholder.size();
      } else if (QStringView(argument).mid(i).startsWith(kDiscPlaceholder)) {
        out += discRoot;
        i += kDiscPlaceholder.size();
      } else {
        out += argument.at(i++);
      }
    }
    argv << out;
  }
  return argv;
}

QString missingRunnerMessage(const QString& fileName, ProgramKind kind, const QString& runner) {
  const QString program = QFileInfo(runner).fileName();
  QString packages;
  if (program == QLatin1String("wine"))
    packages = kind == ProgramKind::Windows16 ? QStringLiteral(" (the Debian packages wine and wine32:i386)")
                                              : QStringLiteral(" (the Debian package wine)");
  else if (program == QLatin1String("dosbox"))
    packages = QStringLiteral(" (the Debian package dosbox)");
  const QString runnerName = program == QLatin1String("wine")     ? QStringLiteral("Wine")
                             : program == QLatin1String("dosbox") ? QStringLiteral("DOSBox")
                                                                  : program;
  return QStringLiteral("%1 is a %2 and needs %3, which is not installed%4.")
      .arg(fileName, programKindName(kind), runnerName, packages);
}

}  // namespace vokt
