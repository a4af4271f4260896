// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_commands.h"

#include <QCoreApplication>
#include <QSaveFile>

#include "base/scheduler.h"
#include "editor/disc_check.h"
#include "editor/proof_sheet.h"
#include "platform/disc_watcher.h"
#include "platform/live_clock.h"

namespace vokt {

namespace {

// Converts the line and its newline to the local 8-bit encoding and writes them in one call;
// nothing is flushed here, so callers that need the text seen at once flush the stream themselves.
void print(std::FILE* to, const QString& line) {
  const QByteArray bytes = (line + QLatin1Char('\n')).toLocal8Bit();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
}

// Only an n of exactly 1 takes the singular, so 0 reads "0 problems" and 3 reads "3 problems".
QString counted(qsizetype n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// "disc: no problems", "disc: 2 problems, 1 note".
QString summary(const QList<DiscProblem>& problems, const QString& disc) {
  const qsizetype faults = faultCount(problems);
  // Every problem that is not a fault is a note; with 3 problems of which 1 is a note, the summary
  // reads "disc: 2 problems, 1 note".
  const qsizetype notes = problems.size() - faults;
  QString text = disc + QStringLiteral(": ") +
                 (faults == 0 ? QStringLiteral("no problems") : counted(faults, "problem", "problems"));
  if (notes > 0) text += QStringLiteral(", ") + counted(notes, "note", "notes");
  return text;
}

// A line per problem, then the summary.
QStringList reportLines(const QList<DiscProblem>& problems, const QString& disc) {
  QStringList lines;
  for (const DiscProblem& p : problems) lines << problemText(p);
  lines << summary(problems, disc);
  return lines;
}

}  // namespace

// The exit status depends on faults alone, so a disc whose only problems are notes still returns
// 0.
int runCheck(const QString& disc, std::FILE* out) {
  const QList<DiscProblem> problems = checkDisc(disc);
  for (const QString& line : reportLines(problems, disc)) print(out, line);
  return faultCount(problems) == 0 ? 0 : 1;
}

QStringList checkReport(const QString& disc) { return reportLines(checkDisc(disc), disc); }

void printReportChange(const QStringList& before, const QStringList& after, std::FILE* to) {
  // Each report ends with its summary line, which changes whenever a count does; it is left out of
  // the comparison and printed once, at the end, as the new summary.
  const QStringList old = before.mid(0, before.size() - 1);
  const QStringList now = after.mid(0, after.size() - 1);
  // Lines are matched by their whole text, so a problem whose message or line number changes
  // prints once as new and once as fixed.
  for (const QString& line : now)
    if (!old.contains(line)) print(to, line);
  for (const QString& line : old)
    if (!now.contains(line)) print(to, QStringLiteral("fixed: ") + line);
  if (!after.isEmpty()) print(to, after.last());
  std::fflush(to);
}

// The objects are local and the handler captures them by reference, so they must live until the
// event loop ends; each settled change reruns the full check and replaces the status, so the value
// returned is that of the last check.
int watchCheck(const QString& disc, std::FILE* out) {
  Scheduler scheduler;
  LiveClock clock(scheduler);
  DiscWatcher watcher(disc, scheduler);
  int status = runCheck(disc, out);
  std::fflush(out);
  watcher.onSettled = [&] {
    print(out, QStringLiteral("%1: changed, checked again").arg(disc));
    status = runCheck(disc, out);
    std::fflush(out);
  };
  QCoreApplication::exec();
  return status;
}

int runProof(const QString& disc, const QString& file, std::FILE* out, std::FILE* err) {
  const ProofSheet sheet = makeProofSheet(disc);
  QSaveFile save(file);
  // A failed open, a short write or a failed commit all count as failure; QSaveFile only replaces
  // the target at commit, so a failed run leaves any earlier file as it was.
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
