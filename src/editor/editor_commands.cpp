// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_commands.h"

#include <QSaveFile>

#include "editor/disc_check.h"
#include "editor/proof_sheet.h"

namespace vokt {

namespace {

void print(std::FILE* to, const QString& line) {
  const QByteArray bytes = (line + QLatin1Char('\n')).toLocal8Bit();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
}

QString counted(qsizetype n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// "disc: no problems", "disc: 2 problems, 1 note".
QString summary(const QList<DiscProblem>& problems, const QString& disc) {
  const qsizetype faults = faultCount(problems);
  const qsizetype notes = problems.size() - faults;
  QString text = disc + QStringLiteral(": ") +
                 (faults == 0 ? QStringLiteral("no problems") : counted(faults, "problem", "problems"));
  if (notes > 0) text += QStringLiteral(", ") + counted(notes, "note", "notes");
  return text;
}

}  // namespace

int runCheck(const QString& disc, std::FILE* out) {
  const QList<DiscProblem> problems = checkDisc(disc);
  for (const DiscProblem& p : problems) print(out, problemText(p));
  print(out, summary(problems, disc));
  return faultCount(problems) == 0 ? 0 : 1;
}

int runProof(const QString& disc, const QString& file, std::FILE* out, std::FILE* err) {
  const ProofSheet sheet = makeProofSheet(disc);
  QSaveFile save(file);
  if (!save.open(QIODevice::WriteOnly) || save.write(sheet.html) != sheet.html.size() || !save.commit()) {
    print(err, QStringLiteral("vokt: cannot write %1: %2").arg(file, save.errorString()));
    return 2;
  }
  print(out, QStringLiteral("%1: proof sheet of %2 features written to %3, %4")
                 .arg(disc)
                 .arg(sheet.features)
                 .arg(file, sheet.faults == 0
                                ? QStringLiteral("no problems")
                                : counted(sheet.faults, "problem", "problems") + QStringLiteral(" marked")));
  return 0;
}

}  // namespace vokt
