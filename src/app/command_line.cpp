// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QCommandLineParser>

#include "base/picture/pixel_scale.h"
#include "control/settings.h"
#include "launch/runners.h"
#include "shelf/disc_places.h"

namespace vokt {

namespace {

// Past this the window is larger than any screen made.
constexpr int kMaxScale = 8;

// A command as it is written in the settings file: words with blanks or quotes in quotes.
QString shellLine(const QStringList& argv) {
  // Only a space or a double quote makes a word quoted; the quotes inside it are escaped first.
  // For example, {wine, My Game.exe} gives `wine "My Game.exe"`, and a"b gives "a\"b".
  QStringList words;
  for (QString word : argv) {
    if (word.contains(QLatin1Char(' ')) || word.contains(QLatin1Char('"'))) {
      word.replace(QLatin1Char('"'), QStringLiteral("\\\""));
      word = QLatin1Char('"') + word + QLatin1Char('"');
    }
    words << word;
  }
  return words.join(QLatin1Char(' '));
}

// Holds the parser together with every option object, because isSet and value are later asked with
// these same objects. Every entry point builds a fresh Parser, so nothing is shared between calls.
struct Parser {
  QCommandLineParser parser;
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral("Show this help and exit.")};
  QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                             QStringLiteral("Show the version and exit.")};
  QCommandLineOption check{
      QStringLiteral("check"),
      QStringLiteral("Check the disc without opening a window: one line per problem as "
                     "path:line: message, then a summary. Exit 0 when the disc is sound, "
                     "1 when anything is wrong.")};
  QCommandLineOption proof{
      QStringLiteral("proof"),
      QStringLiteral("Write a proof sheet of the issue to OUT: one HTML file with every "
                     "feature, its pictures, texts, launch lists and movies, the adverts "
                     "and the settings, and every problem --check finds."),
      QStringLiteral("OUT")};
  QCommandLineOption watch{
      QStringLiteral("watch"),
      QStringLiteral("Watch the disc while it is edited: when its files change (or its image), "
                     "the menu reloads it once the writes settle, keeping the feature that was "
                     "open, and says what --check finds on standard error. With --check, the "
                     "check runs again after each change.")};
  QCommandLineOption scale{
      QStringLiteral("scale"),
      QStringLiteral("Show the window N times its size, every pixel a sharp square (N from 1 to %1).")
          .arg(kMaxScale),
      QStringLiteral("N")};
  QCommandLineOption fullScreen{
      QStringLiteral("fullscreen"),
      QStringLiteral("Start full screen, the menu as many times larger as fits, on black. F11 "
                     "switches between full screen and the window.")};

  Parser() {
    parser.setApplicationDescription(QStringLiteral("The cover disc's menu, started on the disc's root."));
    // With this mode a single-dash word such as -check is read as --check rather than as the
    // letters -c -h -e -c -k.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({help, version, check, proof, watch, scale, fullScreen});
    parser.addPositionalArgument(
        QStringLiteral("DISC"),
        QStringLiteral("The disc's root folder, or its image: an ISO 9660 image (.iso) or a raw "
                       "image's cue sheet (.cue). The current folder when none is named; where "
                       "that is no disc, or DISC is a folder of discs, a shelf of the discs at "
                       "hand to choose from."),
        QStringLiteral("[DISC]"));
  }

  // Without an application object the parser has no program name; ours is fixed.
  QString usage() const {
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("vokt"));
    // A default-built RunnerTemplates gives the built-in Windows and DOS commands. shellLine
    // writes them as the settings file would hold them, so the help shows a working example of the
    // [runners] section.
    const RunnerTemplates defaults;
    text += QStringLiteral(
        "\nKeys: Left/Right highlight a thumbnail, Return opens it; Tab/Shift+Tab walk the feature\n"
        "window's tabs and movie buttons (play, pause, stop, fast forward), Return or Space presses\n"
        "one; Escape closes the launcher, else the window; F6 goes round the stage, the side panel\n"
        "(Up/Down, Return) and the bottom bar (CREDITS, CONFIG, the adverts: Left/Right, Return);\n"
        "in the launcher the arrows choose a button, Return starts it, Page Down/Up are MORE/BACK;\n"
        "F11 switches full screen.\n");
    text += QStringLiteral(
                "\nThe disc's Windows programs start through Wine, its DOS programs through DOSBox,\n"
                "each in its own folder. The commands may be set in %1:\n"
                "  [runners]\n  windows = %2\n  dos = %3\n"
                "{file} is the program, {disc} the disc's root.\n")
                .arg(QStringLiteral("$XDG_CONFIG_HOME/") + kReadersRunnersFile, shellLine(defaults.windows),
                     shellLine(defaults.dos));
    return text;
  }
};

// Every failure line starts with "vokt: ". withUsage is true when the words typed were at fault,
// and false when only the disc could not be read.
CommandLine fail(const QString& text, bool withUsage) {
  CommandLine line;
  line.action = CommandLine::Action::Fail;
  line.text = QStringLiteral("vokt: ") + text;
  line.withUsage = withUsage;
  return line;
}

}  // namespace

// Example: if fittingScale gives 2 and 3 is asked for a 640 x 480 scene, the note reads "makes a
// 1920 x 1440 window ... using 2" and 2 is returned.
int windowScaleThatFits(int asked, QSize scene, QSize available, QString* note) {
  const int fits = fittingScale(scene, available);
  // A factor at or below the fitting one is kept as asked. An empty available area also keeps it,
  // and no note is written in either case.
  if (asked <= fits || available.isEmpty()) return asked;
  if (note)
    *note =
        QStringLiteral("vokt: --scale %1 makes a %2 x %3 window, larger than the screen's %4 x %5; using %6")
            .arg(asked)
            .arg(scene.width() * asked)
            .arg(scene.height() * asked)
            .arg(available.width())
            .arg(available.height())
            .arg(fits);
  return fits;
}

QString usageText() { return Parser().usage(); }

CommandLine parseCommandLine(const QStringList& arguments, const QString& currentFolder) {
  Parser p;
  // An unknown option, or --proof or --scale without its value, ends here with the parser's own
  // message and the usage.
  if (!p.parser.parse(arguments)) return fail(p.parser.errorText(), true);
  CommandLine line;
  // Help and version are answered before any conflict is checked and before the disc is opened. So
  // `--help --check --proof` still prints the help, even with no disc at hand.
  if (p.parser.isSet(p.help)) {
    line.action = CommandLine::Action::Help;
    line.text = p.usage();
    return line;
  }
  if (p.parser.isSet(p.version)) {
    line.action = CommandLine::Action::Version;
    line.text = QStringLiteral("vokt %1\n").arg(QStringLiteral(VOKT_VERSION));
    return line;
  }
  if (p.parser.isSet(p.check) && p.parser.isSet(p.proof))
    return fail(QStringLiteral("--check and --proof do not go together"), true);
  if (p.parser.isSet(p.watch) && p.parser.isSet(p.proof))
    return fail(QStringLiteral("--watch goes with the menu or --check, not --proof"), true);
  line.watch = p.parser.isSet(p.watch);
  // toInt fails on text such as "2x" or "", which leaves number false. "0" and "9" parse but fall
  // outside 1 to kMaxScale, so all of these fail with the text as typed.
  if (p.parser.isSet(p.scale)) {
    bool number = false;
    line.scale = p.parser.value(p.scale).toInt(&number);
    if (!number || line.scale < 1 || line.scale > kMaxScale)
      return fail(QStringLiteral("--scale takes a whole number from 1 to %1, not \"%2\"")
                      .arg(kMaxScale)
                      .arg(p.parser.value(p.scale)),
                  true);
  }
  line.fullScreen = p.parser.isSet(p.fullScreen);
  // Both branches cannot run, since --check with --proof was refused above. With neither option
  // the action stays Menu.
  if (p.parser.isSet(p.check)) line.action = CommandLine::Action::Check;
  if (p.parser.isSet(p.proof)) {
    line.action = CommandLine::Action::Proof;
    line.proofOut = p.parser.value(p.proof);
  }
  const QStringList rest = p.parser.positionalArguments();
  // Every positional argument is echoed back in the message, not just the extra ones.
  if (rest.size() > 1)
    return fail(QStringLiteral("one disc at a time: %1").arg(rest.join(QLatin1Char(' '))), true);
  line.disc = rest.isEmpty() ? currentFolder : rest.first();
  // Started on no disc (the menu on a folder that is none), the shelf shows what there is.
  if (line.action == CommandLine::Action::Menu) {
    // Here disc holds the current folder and shelfOf stays empty, so the shelf lists every disc at
    // hand. Check and Proof never reach the shelf; they go on to open the disc as it is.
    if (rest.isEmpty() && !isDiscRoot(currentFolder)) {
      line.action = CommandLine::Action::Shelf;
      return line;
    }
    // A named folder that holds discs gives a shelf of those discs alone.
    if (!rest.isEmpty() && folderKind(line.disc) == FolderKind::Shelf) {
      line.action = CommandLine::Action::Shelf;
      line.shelfOf = line.disc;
      return line;
    }
  }
  // The disc is opened here, once: an image's directory is read and kept for the program.
  QString reason;
  // The volume is opened only on the menu, check and proof paths. Its failure shows no usage,
  // because the options themselves were fine.
  line.volume = openVolume(line.disc, &reason);
  if (!line.volume)
    return fail(QStringLiteral("%1 is not a disc image or folder it can read (%2)").arg(line.disc, reason),
                false);
  return line;
}

}  // namespace vokt
