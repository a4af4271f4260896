/*
 * Checks a disc's file tree and returns a list of readable problem messages instead of stopping at
 * the first error. A Checker walks the disc in a fixed order: settings, the stage control file,
 * stage pictures, each feature file, the three banner files, the two music tracks, then the
 * category catalogue. The feature count read from the stage control file decides how many
 * per-feature pictures, colour keys and feature files are checked. Each load that throws DiscError
 * is caught and its text is added as a problem, so every check runs even after earlier ones fail.
 */
#include "control/disc_check.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <optional>

#include "control/control_list.h"
#include "control/feature_file.h"
#include "launch/launch_target.h"
#include "platform/bitmap.h"
#include "platform/disc_path.h"
#include "platform/error_report.h"

namespace vokt {
namespace {

// The feature table's capacity: 26 thumbnails and the record after the last one.
constexpr int kMaxFeatures = 26;

// Used only in messages, indexed in step with the five lists that checkCategories reads.
const char* const kCategoryNames[] = {"Demos", "Utilities", "Previews", "Strategies", "Xtras"};

// Keys whose value is the next line.
const char* const kFeatureValueKeys[] = {"*FeatureTitle",  "*Demo Path",          "*Patches Path",
                                         "*Tools Path",    "*MapsGif",            "*StrategyGif",
                                         "*InterviewMoviePath", "*AVMoviePath",   "*FeatureMovie",
                                         "*FeatureImage",  "*FeatureURL"};
// Each value of these keys is a comma list of name, target pairs.
const char* const kLaunchListKeys[] = {"*Demo Path", "*Patches Path", "*Tools Path", "*MapsGif", "*StrategyGif"};
// Movie values are file names looked up under Database\Video.
const char* const kMovieKeys[] = {"*InterviewMoviePath", "*AVMoviePath", "*FeatureMovie"};

// Problems are appended in the order they are found; one instance checks one disc root.
class Checker {
 public:
  explicit Checker(const QString& root) : disc_(root) {}

  // Files read later depend on the feature count, so checkStageControl runs before every
  // per-feature check; an unreadable Ctr.txt gives 0 and skips them.
  QStringList run() {
    checkSettings();
    const int features = checkStageControl();
    checkStagePictures(features);
    for (int n = 0; n < features; ++n) checkFeature(n);
    for (int slot = 1; slot <= 3; ++slot) checkBannerFile(slot);
    checkMusic(QStringLiteral("Engine/Audio/Music/track1.wav"));
    checkMusic(QStringLiteral("Engine/Audio/Music/track2.wav"));
    checkCategories(features);
    return problems_;
  }

 private:
  void problem(const QString& text) { problems_.append(text); }

  // Loads a control file; a problem and an empty list when it cannot be read.
  QStringList control(const QString& path) {
    // A readable but empty file also gives an empty list, and callers stop on empty lists, so such
    // a file adds no problem here.
    try {
      return loadControlList(disc_, path);
    } catch (const DiscError& e) {
      problem(e.text());
      return {};
    }
  }

  // The value of a key, or a problem when the key or its value line is missing.
  std::optional<QString> value(const QStringList& list, const QString& file, const QString& key) {
    // Unlike lookupValue, a missing key is reported here rather than falling back to the first
    // line. A key on the last line also fails: i + 1 equals the size.
    const qsizetype i = findKey(list, key);
    if (i < 0) {
      problem(QStringLiteral("%1: key %2 is missing").arg(file, key));
      return std::nullopt;
    }
    if (i + 1 >= list.size()) {
      problem(QStringLiteral("%1: key %2 has no value line").arg(file, key));
      return std::nullopt;
    }
    return list.at(i + 1);
  }

  std::optional<int> integer(const QStringList& list, const QString& file, const QString& key) {
    const auto v = value(list, file, key);
    if (!v) return std::nullopt;
    try {
      // toInteger's DiscError text is reported after the file and key that held the value.
      return toInteger(*v);
    } catch (const DiscError& e) {
      problem(QStringLiteral("%1: %2: %3").arg(file, key, e.text()));
      return std::nullopt;
    }
  }

  void picture(const QString& path) {
    try {
      // The image itself is discarded; only whether it loads matters.
      loadBitmap(disc_, path);
    } catch (const DiscError& e) {
      // That one message does not name the file, so the path is put in front of it; other error
      // texts are reported as they are.
      problem(e.text() == QStringLiteral("Bitmap image is not valid") ? QStringLiteral("%1: %2").arg(path, e.text())
                                                                       : e.text());
    }
  }

  void checkSettings() {
    const QString file = QStringLiteral("Engine\\Control\\Default.txt");
    const QStringList list = control(file);
    if (list.isEmpty()) return;
    // These values are only required to be present; their contents are not checked.
    for (const char* key : {"*CDMUSIC", "*USEGRID", "*INTBROWSER"}) value(list, file, QString::fromLatin1(key));
  }

  void colourKey(const QStringList& list, const QString& file, const QString& key) {
    const auto v = value(list, file, key);
    // A missing key was already reported by value(). "opaque" and the colour names must match
    // exactly in case.
    if (v && *v != QStringLiteral("opaque") && !isColourName(*v))
      problem(QStringLiteral("%1: %2 is \"%3\", neither \"opaque\" nor a colour name").arg(file, key, *v));
  }

  int checkStageControl() {
    const QString file = QStringLiteral("Engine\\Control\\Ctr.txt");
    const QStringList list = control(file);
    if (list.isEmpty()) return 0;
    value(list, file, QStringLiteral("*month"));
    value(list, file, QStringLiteral("*year"));
    value(list, file, QStringLiteral("*bgspriteson"));
    for (const char* key : {"*ymethod", "*bgymethod", "*xmethod"}) integer(list, file, QString::fromLatin1(key));
    // A missing or non-numeric count has already been reported and then counts as 0.
    int features = integer(list, file, QStringLiteral("*spritecount")).value_or(0);
    // For example, 30 is reported and checked as 26, and -3 as 0.
    if (features < 0 || features > kMaxFeatures) {
      problem(QStringLiteral("%1: *spritecount %2 is outside 0..%3").arg(file).arg(features).arg(kMaxFeatures));
      features = std::clamp(features, 0, kMaxFeatures);
    }
    // One transparency colour per feature, *xpr0 up to *xpr(features-1), then three background
    // ones.
    for (int n = 0; n < features; ++n) colourKey(list, file, QStringLiteral("*xpr%1").arg(n));
    for (int k = 0; k < 3; ++k) colourKey(list, file, QStringLiteral("*bgxpr%1").arg(k));
    return features;
  }

  void checkStagePictures(int features) {
    const QString engine = QStringLiteral("Engine\\Images\\");
    const QString database = QStringLiteral("Database\\Images\\");
    QStringList names = {QStringLiteral("botbar"), QStringLiteral("leftbar"), QStringLiteral("grid"),
                         QStringLiteral("framebar")};
    for (const QString& n : names) picture(engine + n + QStringLiteral(".bmp"));
    // Two thumbnails per feature, numbered from 0.
    for (int n = 0; n < features; ++n) {
      picture(database + QStringLiteral("ImageA%1.bmp").arg(n));
      picture(database + QStringLiteral("ImageB%1.bmp").arg(n));
    }
    for (int k = 0; k < 5; ++k) {
      picture(engine + QStringLiteral("HeaderA%1.bmp").arg(k));
      picture(engine + QStringLiteral("HeaderB%1.bmp").arg(k));
    }
    picture(engine + QStringLiteral("Window.bmp"));
    picture(database + QStringLiteral("th_yoshi.bmp"));
    for (const char* n : {"Ctrlbar", "pause", "rew", "ffw", "play", "topswipe", "botswipe", "stop", "window2",
                          "mapback", "mapnext", "mapexit"})
      picture(engine + QString::fromLatin1(n) + QStringLiteral(".bmp"));
    for (int k = 0; k < 3; ++k) picture(database + QStringLiteral("BGspr%1.bmp").arg(k));
    for (int k = 1; k <= 8; ++k) {
      picture(engine + QStringLiteral("ctab%1.bmp").arg(k));
      picture(engine + QStringLiteral("ccap%1.bmp").arg(k));
    }
    // One banner bitmap per feature.
    for (int n = 0; n < features; ++n) picture(database + QStringLiteral("Banner%1.bmp").arg(n));
    picture(engine + QStringLiteral("shellbg.bmp"));
    picture(engine + QStringLiteral("credits.bmp"));
  }

  void launchTarget(const QString& where, const QString& target) {
    // Empty targets and launch addresses need no file. Anything else, such as "a.exe", must exist
    // as Exes/a.exe.
    if (target.isEmpty() || isLaunchAddress(target)) return;
    const QString path = QStringLiteral("Exes/") + target;
    if (!disc_.isFile(path)) problem(QStringLiteral("%1: launch target %2 is not on the disc").arg(where, path));
  }

  void checkTextBlock(const QStringList& list, const QString& file, const TextBlockKeys& block) {
    const QString begin = QString::fromLatin1(block.beginKey);
    const QString end = QString::fromLatin1(block.endKey);
    // Both keys are found by their first occurrence, ignoring case. The end key must come after
    // the begin key.
    const qsizetype b = findKey(list, begin);
    const qsizetype e = findKey(list, end);
    if (b < 0) problem(QStringLiteral("%1: key %2 is missing").arg(file, begin));
    if (e < 0) problem(QStringLiteral("%1: key %2 is missing").arg(file, end));
    if (b >= 0 && e >= 0 && e <= b) problem(QStringLiteral("%1: %2 comes before %3").arg(file, end, begin));
  }

  void checkFeature(int n) {
    const QString file = featureFilePath(n);
    const QStringList list = control(file);
    if (list.isEmpty()) return;
    for (const char* key : kFeatureValueKeys) value(list, file, QString::fromLatin1(key));
    checkTextBlock(list, file, kIntroductionText);
    for (const TextBlockKeys& block : kSectionTexts) checkTextBlock(list, file, block);
    for (const char* key : kLaunchListKeys) {
      const auto v = value(list, file, QString::fromLatin1(key));
      // A value equal to kNone means there is nothing to check.
      if (!v || *v == kNone) continue;
      const QStringList items = commaList(*v);
      const QString where = QStringLiteral("%1 %2").arg(file, QString::fromLatin1(key));
      // For example, "A,a.exe,B" gives three items, and B is reported as having no target.
      if (items.size() % 2 != 0) problem(QStringLiteral("%1: the name %2 has no target").arg(where, items.last()));
      // The targets are at the odd positions. An empty target is reported here; launchTarget then
      // skips it.
      for (qsizetype i = 1; i < items.size(); i += 2) {
        if (items.at(i).isEmpty()) problem(QStringLiteral("%1: the name %2 has an empty target").arg(where, items.at(i - 1)));
        launchTarget(where, items.at(i));
      }
    }
    for (const char* key : kMovieKeys) {
      const auto v = value(list, file, QString::fromLatin1(key));
      if (!v || *v == kNone) continue;
      const QString path = QStringLiteral("Database\\Video\\") + *v;
      if (!disc_.isFile(path)) problem(QStringLiteral("%1: movie %2 is not on the disc").arg(file, path));
    }
    // The feature image must load as a bitmap from Database\Images.
    if (const auto v = value(list, file, QStringLiteral("*FeatureImage")); v && *v != kNone)
      picture(QStringLiteral("Database\\Images\\") + *v);
    if (const auto v = value(list, file, QStringLiteral("*FeatureURL")); v && *v != kNone)
      launchTarget(file + QStringLiteral(" *FeatureURL"), *v);
  }

  void checkBannerFile(int slot) {
    // Banner files are numbered 1 to 3.
    const QString file = QStringLiteral("Database\\Control\\gban%1.txt").arg(slot);
    const QStringList list = control(file);
    if (list.isEmpty()) return;
    const qsizetype first = findKey(list, QStringLiteral("*1"));
    if (first < 0) {
      problem(QStringLiteral("%1: entry *1 is missing").arg(file));
      return;
    }
    // Every entry present is checked: the pick at start-up may choose any but the last.
    for (qsizetype i = 0; i < list.size(); ++i) {
      const QString& line = list.at(i);
      // Only a "*" followed by text that toInt reads as a number starts an entry. "*abc" and a
      // lone "*" are skipped.
      if (!line.startsWith(QLatin1Char('*'))) continue;
      bool isNumber = false;
      line.mid(1).toInt(&isNumber);
      if (!isNumber) continue;
      // An entry needs its GIF path on the next line and its link on the line after that.
      if (i + 2 >= list.size()) {
        problem(QStringLiteral("%1: entry %2 needs a GIF line and a link line").arg(file, line));
        continue;
      }
      // The link is checked before the GIF, so a missing GIF does not hide a bad link.
      launchTarget(QStringLiteral("%1 entry %2").arg(file, line), list.at(i + 2));
      const QString gif = list.at(i + 1);
      // The GIF path is used as written, relative to the disc root, with no folder put in front of
      // it.
      if (!disc_.isFile(gif)) {
        problem(QStringLiteral("%1: entry %2: GIF %3 is not on the disc").arg(file, line, gif));
        continue;
      }
      const QByteArray bytes = disc_.read(gif);
      // The signature is always checked. A full decode is tried only when Qt's image readers
      // include GIF; otherwise the signature alone is tested.
      if (!bytes.startsWith("GIF8")) {
        problem(QStringLiteral("%1: entry %2: %3 is not a GIF file").arg(file, line, gif));
      } else if (QImageReader::supportedImageFormats().contains("gif")) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "gif");
        if (reader.read().isNull())
          problem(QStringLiteral("%1: entry %2: %3 does not decode").arg(file, line, gif));
      }
    }
  }

  void checkMusic(const QString& path) {
    // Reports the same text that loading a missing control file gives.
    if (!disc_.isFile(path)) {
      problem(QStringLiteral("Cannot open file %1").arg(path));
      return;
    }
    const QByteArray b = disc_.read(path);
    // Little-endian reads; the loop bound keeps the chunk header's bytes inside the file.
    auto u16 = [&](qsizetype at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") {
      problem(QStringLiteral("%1: not a WAV file").arg(path));
      return;
    }
    bool fmt = false;
    bool data = false;
    // Walks the RIFF chunks after the 12-byte header, each with a 4-byte id and a 4-byte size.
    for (qsizetype at = 12; at + 8 <= b.size();) {
      const QByteArray id = b.mid(at, 4);
      const quint32 size = u32(at + 4);
      // A fmt chunk counts only when its 16 body bytes are present. The format tag is at +8 (1 is
      // PCM), the channels at +10 and the bits per sample at +22.
      if (id == "fmt " && at + 8 + 16 <= b.size()) {
        fmt = true;
        const int format = u16(at + 8), channels = u16(at + 10), bits = u16(at + 22);
        if (format != 1 || channels != 1 || (bits != 8 && bits != 16))
          problem(QStringLiteral("%1: not mono 8- or 16-bit PCM (format %2, %3 channels, %4 bits)")
                      .arg(path).arg(format).arg(channels).arg(bits));
      } else if (id == "data") {
        // The declared data size must be non-zero; it is not compared with the file's real length.
        data = size > 0;
      }
      // Chunk bodies are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14. A huge
      // declared size moves past the end and ends the loop.
      at += 8 + size + (size & 1);
    }
    if (!fmt || !data) problem(QStringLiteral("%1: no format or no sound data").arg(path));
  }

  void checkCategories(int features) {
    // The sink's errors are never read.
    RecordingErrorSink errors;  // unreadable feature files are already reported above
    const CategoryLists lists = scanFeatureCatalogue(disc_, features, errors);
    // Each of the five categories must list at least one feature.
    for (int k = 0; k < 5; ++k)
      if (lists[k].isEmpty())
        problem(QStringLiteral("category %1 has no entry").arg(QString::fromLatin1(kCategoryNames[k])));
  }

  DiscPaths disc_;
  QStringList problems_;
};

}  // namespace

// A fresh Checker for each call. An empty list means no problem was found.
QStringList checkDisc(const QString& root) { return Checker(root).run(); }

}  // namespace vokt
