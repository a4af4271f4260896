// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/runners.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace vokt {
namespace {

// Writes `text` to a settings file in a fresh temporary directory and reads the templates back.
// The directory is removed when it leaves scope, which is only after readRunnerTemplates has
// returned.
RunnerTemplates fromSettings(const QByteArray& text) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("vokt.conf"));
  QFile out(file);
  // This is EXPECT rather than ASSERT, because the ASSERT macros can only be used in functions
  // that return void.
  EXPECT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text);
  out.close();
  return readRunnerTemplates(file);
}

TEST(Runners, DefaultsStartWineAndDosBoxWithTheDiscAsDriveD) {
  // A settings file that does not exist gives the built-in templates.
  const RunnerTemplates defaults = readRunnerTemplates(QStringLiteral("/nonexistent/vokt.conf"));
  // The default Windows command is wine followed by the program path, and the disc root is not
  // used.
  EXPECT_EQ(runnerArguments(runnerTemplate(defaults, ProgramKind::Windows), QStringLiteral("/d/Exes/A.EXE"),
                            QStringLiteral("/d")),
            (QStringList{QStringLiteral("wine"), QStringLiteral("/d/Exes/A.EXE")}));
  // 16-bit Windows programs share the Windows template.
  EXPECT_EQ(runnerTemplate(defaults, ProgramKind::Windows16), runnerTemplate(defaults, ProgramKind::Windows));
  // The program path stays one argument even with a space in it. The disc root is quoted inside
  // the mount command, which mounts it as drive D with the cdrom type, and -exit is passed last.
  EXPECT_EQ(
      runnerArguments(runnerTemplate(defaults, ProgramKind::Dos), QStringLiteral("/my disc/Exes/G.EXE"),
                      QStringLiteral("/my disc")),
      (QStringList{QStringLiteral("dosbox"), QStringLiteral("/my disc/Exes/G.EXE"), QStringLiteral("-c"),
                   QStringLiteral("mount d \"/my disc\" -t cdrom"), QStringLiteral("-exit")}));
  // An empty template means a document has no runner.
  EXPECT_TRUE(runnerTemplate(defaults, ProgramKind::Document).isEmpty());
}

TEST(Runners, TheReadersSettingsReplaceATemplateWordForWord) {
  // Only the Runners section counts, and "[runners]" below shows that the section name is matched
  // in any case. Lines starting with # or ; are skipped, and an empty value keeps the default.
  const RunnerTemplates t = fromSettings(
      "# my runners\n"
      "[other]\nwindows = nothing\n"
      "[Runners]\n"
      "windows = env WINEPREFIX=/home/r/.wine-demos wine start /unix {file}\n"
      "; an empty command keeps the default\n"
      "dos =\n");
  // The value is split into words at spaces, and {file} is kept literally for runnerArguments to
  // fill.
  EXPECT_EQ(t.windows, (QStringList{QStringLiteral("env"), QStringLiteral("WINEPREFIX=/home/r/.wine-demos"),
                                    QStringLiteral("wine"), QStringLiteral("start"), QStringLiteral("/unix"),
                                    QStringLiteral("{file}")}));
  EXPECT_EQ(t.dos, RunnerTemplates().dos);
  // Quotes group words and commas are kept, as written.
  const RunnerTemplates quoted =
      fromSettings("[runners]\ndos = dosbox-x -conf \"/home/r/my, conf\" {file}\n");
  EXPECT_EQ(quoted.dos, (QStringList{QStringLiteral("dosbox-x"), QStringLiteral("-conf"),
                                     QStringLiteral("/home/r/my, conf"), QStringLiteral("{file}")}));
}

// A file's name is part of one argument, whatever it holds; nothing in it is taken for a
// placeholder or a word break.
TEST(Runners, AHostileNameStaysOneArgument) {
  // A placeholder is replaced inside a longer word too, as in "--file={file}".
  const QStringList templ{QStringLiteral("run"), QStringLiteral("--file={file}"), QStringLiteral("{disc}")};
  for (const QString& name : {QStringLiteral("/d/my demo.exe"), QStringLiteral("/d/\"q\" 'x'.exe"),
                              QStringLiteral("/d/a.exe; rm -rf ~"), QStringLiteral("/d/$(touch pwned).exe"),
                              QStringLiteral("/d/-rf {disc} {file}.exe")}) {
    // Each name is put in whole and once. Quotes, semicolons, $( ) and a {disc} or {file} inside
    // the name stay literal text, with no splitting.
    EXPECT_EQ(runnerArguments(templ, name, QStringLiteral("/d")),
              (QStringList{QStringLiteral("run"), QStringLiteral("--file=") + name, QStringLiteral("/d")}))
        << name.toStdString();
  }
}

// The message names the file, its kind and the runner, and for the runners wine and dosbox it also
// names the Debian package.
TEST(Runners, TheMessageSaysWhatTheFileIsAndWhatToInstall) {
  EXPECT_EQ(missingRunnerMessage(QStringLiteral("DEMO.EXE"), ProgramKind::Windows, QStringLiteral("wine")),
            QStringLiteral("DEMO.EXE is a Windows program and needs Wine, which is not installed (the Debian "
                           "package wine)."));
  // A 16-bit Windows program also needs the 32-bit wine32:i386 package.
  EXPECT_EQ(
      missingRunnerMessage(QStringLiteral("SETUP.EXE"), ProgramKind::Windows16, QStringLiteral("wine")),
      QStringLiteral("SETUP.EXE is a 16-bit Windows program and needs Wine, which is not installed (the "
                     "Debian packages wine and wine32:i386)."));
  EXPECT_EQ(missingRunnerMessage(QStringLiteral("GAME.EXE"), ProgramKind::Dos, QStringLiteral("dosbox")),
            QStringLiteral("GAME.EXE is a DOS program and needs DOSBox, which is not installed (the Debian "
                           "package dosbox)."));
  // Given a path, only its last part is named, and no package hint is added.
  EXPECT_EQ(
      missingRunnerMessage(QStringLiteral("GAME.EXE"), ProgramKind::Dos, QStringLiteral("/opt/bin/dosbox-x")),
      QStringLiteral("GAME.EXE is a DOS program and needs dosbox-x, which is not installed."));
}

}  // namespace
}  // namespace vokt
