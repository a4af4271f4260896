// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/disc_check.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <algorithm>
#include <memory>
#include <optional>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/picture/bitmap.h"
#include "control/control_list.h"
#include "control/feature_file.h"
#include "control/settings.h"
#include "launch/launch_target.h"
#include "launch/launcher.h"
#include "media/banners.h"
#include "media/music.h"
#include "platform/movie/movie_source.h"
#include "platform/sound/wave_file.h"
#include "stage/asset_loading.h"
#include "stage/side_panel.h"
#include "stage/stage_pictures.h"
#include "stage/stage_state.h"
#include "window/movie_playback.h"
#include "window/text_layout.h"

namespace vokt {
namespace {

// What a file is by its first bytes, for a picture that does not decode: "a PNG picture", or
// empty when the bytes say nothing known.
QString fileKind(const QByteArray& bytes) {
  if (bytes.startsWith("\x89PNG")) return QStringLiteral("a PNG picture");
  if (bytes.startsWith("GIF8")) return QStringLiteral("a GIF picture");
  if (bytes.startsWith("\xff\xd8\xff")) return QStringLiteral("a JPEG picture");
  if (bytes.isEmpty()) return QStringLiteral("empty");
  const QByteArray head = bytes.left(512);
  const bool text = std::all_of(head.begin(), head.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 || c == '\n' || c == '\r' || c == '\t';
  });
  return text ? QStringLiteral("text") : QString();
}

// A WAV format as an editor knows it: "MS ADPCM sound".
QString waveFormatName(int tag) {
  switch (tag) {
    case 1:
      return QStringLiteral("PCM sound");
    case 2:
      return QStringLiteral("MS ADPCM sound");
    case 3:
      return QStringLiteral("floating-point sound");
    case 6:
      return QStringLiteral("A-law sound");
    case 7:
      return QStringLiteral("µ-law sound");
    case 0x11:
      return QStringLiteral("IMA ADPCM sound");
    case 0x31:
      return QStringLiteral("GSM 6.10 sound");
    case 0x50:
      return QStringLiteral("MPEG sound");
    case 0x55:
      return QStringLiteral("MP3 sound");
    default:
      return QStringLiteral("sound of WAV format %1").arg(tag);
  }
}

// Letters to change, add or drop to turn one word into the other, ignoring case.
qsizetype editDistance(const QString& a, const QString& b) {
  std::vector<qsizetype> row(std::size_t(b.size() + 1));
  for (qsizetype j = 0; j <= b.size(); ++j) row[std::size_t(j)] = j;
  for (qsizetype i = 1; i <= a.size(); ++i) {
    qsizetype diagonal = row[0];
    row[0] = i;
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const qsizetype above = row[std::size_t(j)];
      const bool same = a.at(i - 1).toCaseFolded() == b.at(j - 1).toCaseFolded();
      row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[std::size_t(b.size())];
}

// Every key a feature file may hold.
QStringList featureKeys() {
  QStringList keys;
  for (const char* key : kFeatureValueKeys) keys << QString::fromLatin1(key);
  for (const char* key : kFeatureFlagKeys) keys << QString::fromLatin1(key);
  keys << QString::fromLatin1(kIntroductionText.beginKey) << QString::fromLatin1(kIntroductionText.endKey);
  for (const TextBlockKeys& block : kSectionTexts)
    keys << QString::fromLatin1(block.beginKey) << QString::fromLatin1(block.endKey);
  return keys;
}
const char* const kLaunchListKeys[] = {"*Demo Path", "*Patches Path", "*Tools Path", "*MapsGif",
                                       "*StrategyGif"};
const char* const kMovieKeys[] = {"*InterviewMoviePath", "*AVMoviePath", "*FeatureMovie"};

// The banner slots are 130 x 30; the GIF is stretched to them.
constexpr QSize kAdvertSize(130, 30);

// Why a movie that is on the disc cannot be played; empty when it can. The player's own reader
// answers, so the check and the player agree: the file opens and its first picture decodes.
QString movieFault(std::unique_ptr<DiscFile> file) {
  MovieSource movie;
  if (QString refusal = movie.open(std::move(file)); !refusal.isEmpty())
    return QStringLiteral("the movie cannot be played: ") + refusal;
  if (!movie.hasVideo()) return {};
  movie.setAudioWanted(false);
  MovieFrame frame;
  if (movie.nextFrame(frame) != MovieSource::Step::Got)
    return QStringLiteral("the movie has no picture that decodes");
  return {};
}

// A control file as read, with the path it is reported under.
struct Control {
  QString path;  // as the menu names it
  QStringList lines;
  bool read = false;
  QSet<QString> misspelt;  // keys an unknown key was taken for, already reported at its line
};

class Checker {
 public:
  explicit Checker(const QString& root) : disc_(root) {}

  QList<DiscProblem> run() {
    // A folder with neither tree is no disc: everything else would be missing too.
    if (!disc_.exists(kEngineFolder) && !disc_.exists(kDatabaseFolder)) {
      problems_.append({QStringLiteral("."), 0,
                        QStringLiteral("the folder holds no %1 or %2 tree: it is no cover disc")
                            .arg(kEngineFolder, kDatabaseFolder)});
      return problems_;
    }
    checkSettings();
    const int features = checkStageControl();
    checkCatalogue(features);
    checkStagePictures(features);
    for (int slot = 1; slot <= 3; ++slot) checkBannerFile(slot);
    checkMusic(kMusicFolder + kFirstTrack);
    checkMusic(kMusicFolder + kSecondTrack);
    for (int n = 0; n < features; ++n) checkFeatureWindow(n);
    return problems_;
  }

 private:
  // The name a problem is reported under: the file's real name on the disc where it exists,
  // else the path as written; relative to the root, with '/'.
  QString shown(const QString& discPath) const {
    if (const auto real = disc_.resolve(discPath)) return QDir(disc_.root()).relativeFilePath(*real);
    return QDir::cleanPath(QString(discPath).replace(QLatin1Char('\\'), QLatin1Char('/')));
  }

  void problem(const QString& discPath, int line, const QString& message) {
    problems_.append({shown(discPath), line, message, feature_});
  }
  void note(const QString& discPath, int line, const QString& message) {
    problems_.append({shown(discPath), line, message, feature_, true});
  }

  // Reported once per folder and name: the menu takes the first of the rivals.
  void caseRivals(const QString& discPath) {
    const QStringList rivals = disc_.caseRivals(discPath);
    if (rivals.isEmpty() || reportedRivals_.contains(rivals.first())) return;
    reportedRivals_.insert(rivals.first());
    const QDir root(disc_.root());
    QStringList names;
    for (const QString& r : rivals) names.append(root.relativeFilePath(r));
    problems_.append({names.first(), 0,
                      QStringLiteral("names differ only in letter case (%1); the menu opens this one")
                          .arg(names.join(QStringLiteral(", "))),
                      feature_});
  }

  bool isFile(const QString& discPath) {
    caseRivals(discPath);
    return disc_.isFile(discPath);
  }

  Control control(const QString& path) {
    Control c{path, {}, false};
    try {
      caseRivals(path);
      c.lines = loadControlList(disc_, path);
      c.read = true;
    } catch (const DiscError&) {
      problem(path, 0, disc_.exists(path) ? QStringLiteral("cannot be read") : QStringLiteral("is missing"));
    }
    return c;
  }

  // The index of the key's value line, or a problem when the key or its value is missing.
  std::optional<qsizetype> valueLine(const Control& c, const QString& key) {
    const qsizetype i = findKey(c.lines, key);
    if (i < 0) {
      if (!c.misspelt.contains(key)) problem(c.path, 0, QStringLiteral("key %1 is missing").arg(key));
      return std::nullopt;
    }
    if (i + 1 >= c.lines.size()) {
      problem(c.path, int(i + 1), QStringLiteral("key %1 has no value line").arg(key));
      return std::nullopt;
    }
    return i + 1;
  }

  std::optional<QString> value(const Control& c, const QString& key) {
    const auto at = valueLine(c, key);
    if (!at) return std::nullopt;
    return c.lines.at(*at);
  }

  std::optional<int> integer(const Control& c, const QString& key) {
    const auto at = valueLine(c, key);
    if (!at) return std::nullopt;
    try {
      return toInteger(c.lines.at(*at));
    } catch (const DiscError& e) {
      problem(c.path, int(*at + 1), QStringLiteral("%1: %2").arg(key, e.text()));
      return std::nullopt;
    }
  }

  // A layout value as the stage takes it: a number within the stage's limits.
  void layoutValue(const Control& c, const QString& key) {
    const auto at = valueLine(c, key);
    if (!at) return;
    try {
      toIntegerWithin(c.lines.at(*at), -kLayoutLimit, kLayoutLimit, key);
    } catch (const DiscError& e) {
      problem(c.path, int(*at + 1), e.text());
    }
  }

  QImage picture(const QString& path) {
    if (!isFile(path)) {
      problem(path, 0, QStringLiteral("the picture is missing"));
      return {};
    }
    // One word about each picture, however many places show it.
    const QString real = *disc_.resolve(path);
    if (badPictures_.contains(real)) return {};
    QByteArray bytes;
    try {
      bytes = disc_.read(path);
    } catch (const DiscError&) {
      badPictures_.insert(real);
      problem(path, 0, QStringLiteral("cannot be read"));
      return {};
    }
    BitmapFailure failure = BitmapFailure::Invalid;
    QImage image = decodeBitmap(bytes, &failure);
    if (!image.isNull()) return image;
    badPictures_.insert(real);
    if (failure == BitmapFailure::OverBudget) {
      problem(path, 0, noRoomForPictureText(path));
    } else {
      const QString kind = fileKind(bytes);
      problem(path, 0,
              kind.isEmpty() ? QStringLiteral("not a valid bitmap")
                             : QStringLiteral("not a valid bitmap: the file is %1").arg(kind));
    }
    return {};
  }

  // The disc's settings as the menu reads them: the file at the root where there is one, else
  // the one of the Engine tree (the reader's own file is no part of the disc).
  void checkSettings() {
    const Control c = control(discSettingsFile(disc_));
    if (!c.read) return;
    for (const char* key : {"*CDMUSIC", "*USEGRID", "*INTBROWSER"}) value(c, QString::fromLatin1(key));
  }

  void colourKey(const Control& c, const QString& key) {
    const auto at = valueLine(c, key);
    if (!at) return;
    const QString& v = c.lines.at(*at);
    if (v != QStringLiteral("opaque") && !isColourName(v))
      problem(c.path, int(*at + 1),
              QStringLiteral("%1 is \"%2\", neither \"opaque\" nor a colour name").arg(key, quoted(v)));
  }

  int checkStageControl() {
    const Control c = control(kStageControlFile);
    if (!c.read) return 0;
    value(c, QStringLiteral("*month"));
    value(c, QStringLiteral("*year"));
    value(c, QStringLiteral("*bgspriteson"));
    for (const char* key : {"*ymethod", "*bgymethod", "*xmethod"}) layoutValue(c, QString::fromLatin1(key));
    int features = integer(c, QStringLiteral("*spritecount")).value_or(0);
    if (features < 0 || features > kMaxFeatures) {
      problem(c.path, int(findKey(c.lines, QStringLiteral("*spritecount")) + 2),
              QStringLiteral("*spritecount %1 is outside 0..%2").arg(features).arg(kMaxFeatures));
      features = std::clamp(features, 0, kMaxFeatures);
    }
    for (int n = 0; n < features; ++n) colourKey(c, QStringLiteral("*xpr%1").arg(n));
    for (int k = 0; k < 3; ++k) colourKey(c, QStringLiteral("*bgxpr%1").arg(k));
    return features;
  }

  // Every line that stands where a key belongs is a key the feature files know: a misspelt one
  // is named at its line with the known key nearest to it. Value lines and the texts between a
  // begin and an end key are not keys, whatever they begin with.
  void unknownKeys(Control& c) {
    static const QStringList known = featureKeys();
    static const QSet<QString> valueKeys = [] {
      QSet<QString> keys;
      for (const char* key : kFeatureValueKeys) keys.insert(QString::fromLatin1(key).toCaseFolded());
      return keys;
    }();
    static const QHash<QString, QString> endOf = [] {
      QHash<QString, QString> ends;
      ends.insert(QString::fromLatin1(kIntroductionText.beginKey).toCaseFolded(),
                  QString::fromLatin1(kIntroductionText.endKey).toCaseFolded());
      for (const TextBlockKeys& block : kSectionTexts)
        ends.insert(QString::fromLatin1(block.beginKey).toCaseFolded(),
                    QString::fromLatin1(block.endKey).toCaseFolded());
      return ends;
    }();
    QString inText;  // the end key awaited, inside a text block
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
      const QString line = c.lines.at(i).toCaseFolded();
      if (!inText.isEmpty()) {
        if (line == inText) inText.clear();
        continue;
      }
      if (valueKeys.contains(line)) {
        ++i;  // its value
        continue;
      }
      if (endOf.contains(line)) {
        inText = endOf.value(line);
        continue;
      }
      if (!line.startsWith(QLatin1Char('*')) || known.contains(c.lines.at(i), Qt::CaseInsensitive)) continue;
      const QString& key = c.lines.at(i);
      QString nearest;
      qsizetype best = std::max<qsizetype>(2, key.size() / 4) + 1;
      for (const QString& k : known)
        if (const qsizetype d = editDistance(key, k); d < best) {
          best = d;
          nearest = k;
        }
      if (nearest.isEmpty() || hasKey(c.lines, nearest)) {
        problem(c.path, int(i + 1), QStringLiteral("unknown key %1").arg(key));
      } else {
        problem(c.path, int(i + 1), QStringLiteral("unknown key %1 (did you mean %2?)").arg(key, nearest));
        c.misspelt.insert(nearest);
      }
    }
  }

  // What the side panel shows: every feature file readable, each title within the panel's
  // width, each feature in some category, each category with some entry.
  void checkCatalogue(int features) {
    RecordingErrorSink unread;  // reported below, at the feature
    const CategoryLists lists = scanFeatureCatalogue(disc_, features, unread);
    QHash<QString, int> titles;  // each title, by the first feature that has it
    for (int n = 0; n < features; ++n) {
      feature_ = n;
      features_.push_back(control(featureFilePath(n)));
      Control& c = features_.back();
      if (!c.read) continue;
      unknownKeys(c);
      const auto at = valueLine(c, QStringLiteral("*FeatureTitle"));
      if (at) {
        const QString& title = c.lines.at(*at);
        if (const auto twin = titles.constFind(title); twin != titles.constEnd())
          problem(c.path, int(*at + 1),
                  QStringLiteral("the title \"%1\" is also %2's: the side panel shows two entries alike")
                      .arg(title, shown(featureFilePath(*twin))));
        else
          titles.insert(title, n);
        if (const int over = panelTitleOverflow(title); over > 0)
          problem(c.path, int(*at + 1),
                  QStringLiteral("the title \"%1\" is %2 pixels too wide for the side panel")
                      .arg(quoted(title))
                      .arg(over));
      }
      bool listed = false;
      for (const QStringList& list : lists)
        for (const QString& entry : list) listed = listed || entry.mid(1, 2).toInt() == n;
      if (!listed)
        problem(c.path, 0,
                QStringLiteral("the feature stands in no category: the side panel does not list it"));
    }
    feature_ = -1;
    for (std::size_t k = 0; k < kCategoryNames.size(); ++k)
      if (lists[k].isEmpty())
        problem(QStringLiteral("Database\\Control"), 0,
                QStringLiteral("the category %1 has no entry").arg(QString::fromLatin1(kCategoryNames[k])));
  }

  // Every picture the stage loads, in its order, then the launcher's and the credits' pictures.
  void checkStagePictures(int features) {
    std::vector<QSize> normal;  // the thumbnails' sizes, which their looks under the pointer share
    for (const StagePicture* stage : kStagePictures) {
      const QStringList paths = stage->paths(features);
      for (int n = 0; n < int(paths.size()); ++n) {
        if (stage->run == PictureRun::EachFeature) feature_ = n;
        const QString& path = paths[n];
        const QImage image = picture(path);
        const QSize size = image.size();
        // The stage keeps its pictures for the whole run, against the one picture budget.
        if (!image.isNull()) stagePictures_.push_back(image);
        if (stage == &pictures::kFrameBar && size.isValid() &&
            (size.width() < kPanelWidth || size.height() < kPanelHeight))
          problem(path, 0,
                  QStringLiteral("the side panel's picture is %1 x %2, smaller than the panel's %3 x %4: the "
                                 "rest of the panel shows black")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(kPanelWidth)
                      .arg(kPanelHeight));
        if (stage == &pictures::kThumbnails) normal.push_back(size);
        if (stage != &pictures::kLitThumbnails) continue;
        const QSize first = normal[std::size_t(n)];
        if (size.isValid() && first.isValid() && size != first)
          problem(path, 0,
                  QStringLiteral("the thumbnail under the pointer is %1 x %2, its normal look %3 %4 x %5")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(pictures::kThumbnails.fileName(n))
                      .arg(first.width())
                      .arg(first.height()));
      }
      feature_ = -1;
    }
    picture(kLauncherBackground);
    picture(kCreditsPicture);
  }

  void launchTarget(const Control& c, qsizetype line, const QString& key, const QString& target) {
    if (target.isEmpty() || isLaunchAddress(target)) return;
    const QString path = QStringLiteral("Exes/") + target;
    if (DiscPaths::climbsAboveRoot(path))
      problem(c.path, int(line + 1),
              QStringLiteral("%1: launch target %2 leads out of the disc").arg(key, path));
    else if (!isFile(path))
      problem(c.path, int(line + 1),
              QStringLiteral("%1: launch target %2 is not on the disc").arg(key, path));
  }

  // Every frame decodes and has the slot's size.
  void advert(const QString& gif) {
    QByteArray bytes;
    try {
      bytes = disc_.read(gif);
    } catch (const DiscError&) {
      problem(gif, 0, QStringLiteral("cannot be read"));
      return;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    if (!bytes.startsWith("GIF8")) {
      problem(gif, 0, QStringLiteral("not a GIF file"));
      return;
    }
    for (int frame = 1;; ++frame) {
      const QImage image = reader.read();
      if (image.isNull()) {
        if (frame == 1) problem(gif, 0, QStringLiteral("the GIF does not decode"));
        return;
      }
      if (image.size() != kAdvertSize) {
        problem(gif, 0,
                QStringLiteral("frame %1 is %2 x %3; the advert slots are 130 x 30")
                    .arg(frame)
                    .arg(image.width())
                    .arg(image.height()));
        return;
      }
      if (!reader.canRead()) return;
    }
  }

  void checkBannerFile(int slot) {
    const Control c = control(bannerControlFile(slot));
    if (!c.read) return;
    if (findKey(c.lines, QStringLiteral("*1")) < 0) {
      problem(c.path, 0, QStringLiteral("entry *1 is missing"));
      return;
    }
    // Every entry present is checked: the pick at start-up may choose any but the last.
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
      const QString& line = c.lines.at(i);
      if (!line.startsWith(QLatin1Char('*'))) continue;
      bool isNumber = false;
      line.mid(1).toInt(&isNumber);
      if (!isNumber) continue;
      if (i + 2 >= c.lines.size()) {
        problem(c.path, int(i + 1), QStringLiteral("entry %1 needs a GIF line and a link line").arg(line));
        continue;
      }
      launchTarget(c, i + 2, line, c.lines.at(i + 2));
      const QString gif = c.lines.at(i + 1);
      if (!isFile(gif))
        problem(c.path, int(i + 2), QStringLiteral("entry %1: GIF %2 is not on the disc").arg(line, gif));
      else
        advert(gif);
    }
  }

  // The music plays any WAV file the wave reader opens; the tracks are meant to be mono 8- or
  // 16-bit PCM, and other PCM plays as well (a note). Another format, or sound data cut short,
  // is a fault.
  void checkMusic(const QString& path) {
    if (!isFile(path)) {
      problem(path, 0, QStringLiteral("the track is missing"));
      return;
    }
    std::unique_ptr<DiscFile> file = disc_.open(path);
    if (!file) {
      problem(path, 0, QStringLiteral("cannot be read"));
      return;
    }
    // The chunks as the player's reader walks them; no WAV file at all is the reader's to refuse.
    const WaveChunks chunks = readWaveChunks(*file).value_or(WaveChunks());
    const int formatTag = chunks.formatTag();
    if (chunks.dataAt >= 0 && chunks.dataAt + chunks.dataClaimed > chunks.fileSize) {
      problem(path, 0,
              QStringLiteral("the sound data claims %1 bytes; the file holds %2 of them: it is cut short")
                  .arg(chunks.dataClaimed)
                  .arg(chunks.fileSize - chunks.dataAt));
      return;
    }
    if (formatTag > 0 && !waveFormatPlays(formatTag)) {
      problem(path, 0,
              QStringLiteral("%1, which the menu does not play: its tracks are mono 8- or 16-bit PCM")
                  .arg(waveFormatName(formatTag)));
      return;
    }
    // The same file, read by the player's own reader.
    const std::unique_ptr<WaveFile> wave = WaveFile::open(std::move(file));
    if (!wave) {
      problem(path, 0, QStringLiteral("not a WAV file with sound"));
      return;
    }
    const int bits = wave->bitsPerSample();
    const QString shape =
        QStringLiteral("%1 %2-bit")
            .arg(wave->channels() == 1   ? QStringLiteral("mono")
                 : wave->channels() == 2 ? QStringLiteral("stereo")
                                         : QStringLiteral("%1-channel").arg(wave->channels()))
            .arg(bits);
    if (formatTag != 1)
      problem(path, 0,
              QStringLiteral("%1 (%2), not PCM: the menu's tracks are mono 8- or 16-bit PCM")
                  .arg(waveFormatName(formatTag), shape));
    else if (wave->channels() != 1 || (bits != 8 && bits != 16))
      note(
          path, 0,
          QStringLiteral("%1 PCM: the menu plays it, though its tracks are meant to be mono 8- or 16-bit PCM")
              .arg(shape));
  }

  void checkTextBlock(const Control& c, const TextBlockKeys& block) {
    const QString begin = QString::fromLatin1(block.beginKey);
    const QString end = QString::fromLatin1(block.endKey);
    const qsizetype b = findKey(c.lines, begin);
    const qsizetype e = findKey(c.lines, end);
    if (b < 0) problem(c.path, 0, QStringLiteral("key %1 is missing").arg(begin));
    if (e < 0) problem(c.path, 0, QStringLiteral("key %1 is missing").arg(end));
    if (b < 0 || e < 0) return;
    if (e <= b) {
      problem(c.path, int(e + 1), QStringLiteral("%1 comes before %2").arg(end, begin));
      return;
    }
    const QStringList text = textBlock(c.lines, begin, end);
    if (!text.isEmpty() && text.first() == kNone) return;
    const qsizetype shownLines = panelLines(text).size();
    const QString name = QString::fromLatin1(block.request) == QStringLiteral("init")
                             ? QStringLiteral("introduction")
                             : QString::fromLatin1(block.request);
    if (shownLines > kTextPanelMaxLines)
      problem(c.path, int(b + 1),
              QStringLiteral("the %1 text takes %2 lines of the text panel; past %3, the panel's height in "
                             "pixels, its scroll bar cannot follow the text")
                  .arg(name)
                  .arg(shownLines)
                  .arg(kTextPanelMaxLines));
    else if (shownLines >= kTextPanelScrollLines)
      note(c.path, int(b + 1),
           QStringLiteral(
               "the %1 text takes %2 lines of the text panel, which shows %3 without its scroll bar")
               .arg(name)
               .arg(shownLines)
               .arg(kTextPanelScrollLines - 1));
  }

  void checkFeatureWindow(int n) {
    const Control& c = features_.at(std::size_t(n));
    if (!c.read) return;
    feature_ = n;
    for (const char* key : kFeatureValueKeys)
      if (QLatin1String(key) != QLatin1String("*FeatureTitle")) value(c, QString::fromLatin1(key));
    checkTextBlock(c, kIntroductionText);
    for (const TextBlockKeys& block : kSectionTexts) checkTextBlock(c, block);
    for (const char* k : kLaunchListKeys) {
      const QString key = QString::fromLatin1(k);
      const qsizetype at = findKey(c.lines, key) + 1;
      if (at <= 0 || at >= c.lines.size() || c.lines.at(at) == kNone) continue;
      const QStringList items = commaList(c.lines.at(at));
      if (items.size() % 2 != 0)
        problem(c.path, int(at + 1), QStringLiteral("%1: the name %2 has no target").arg(key, items.last()));
      for (qsizetype i = 1; i < items.size(); i += 2) {
        if (items.at(i).isEmpty())
          problem(c.path, int(at + 1),
                  QStringLiteral("%1: the name %2 has an empty target").arg(key, items.at(i - 1)));
        launchTarget(c, at, key, items.at(i));
      }
    }
    for (const char* k : kMovieKeys) {
      const qsizetype at = findKey(c.lines, QLatin1String(k)) + 1;
      if (at <= 0 || at >= c.lines.size() || c.lines.at(at) == kNone) continue;
      const QString path = kMovieFolder + c.lines.at(at);
      if (!isFile(path)) {
        problem(c.path, int(at + 1), QStringLiteral("movie %1 is not on the disc").arg(shown(path)));
      } else if (const QString real = *disc_.resolve(path); !checkedMovies_.contains(real)) {
        // A movie a feature names twice is played the same way twice: one word about it.
        checkedMovies_.insert(real);
        if (const QString fault = movieFault(disc_.open(path)); !fault.isEmpty()) problem(path, 0, fault);
      }
    }
    if (const qsizetype at = findKey(c.lines, QStringLiteral("*FeatureImage")) + 1;
        at > 0 && at < c.lines.size() && c.lines.at(at) != kNone) {
      const QString path = kDatabaseImages + c.lines.at(at);
      if (!isFile(path))
        problem(c.path, int(at + 1),
                QStringLiteral("picture %1 is not on the disc: the window shows the stand-in picture")
                    .arg(shown(path)));
      else
        picture(path);
    }
    if (const qsizetype at = findKey(c.lines, QStringLiteral("*FeatureURL")) + 1;
        at > 0 && at < c.lines.size() && c.lines.at(at) != kNone)
      launchTarget(c, at, QStringLiteral("*FeatureURL"), c.lines.at(at));
    feature_ = -1;
  }

  DiscPaths disc_;
  std::vector<Control> features_;  // each feature file as the catalogue read it
  QList<DiscProblem> problems_;
  QSet<QString> reportedRivals_;
  QSet<QString> checkedMovies_;
  QSet<QString> badPictures_;          // reported once, by their real path
  std::vector<QImage> stagePictures_;  // held as the stage holds them
  int feature_ = -1;
};

}  // namespace

QString problemText(const DiscProblem& p) {
  const QString message = p.note ? QStringLiteral("note: ") + p.message : p.message;
  if (p.line > 0) return QStringLiteral("%1:%2: %3").arg(p.path).arg(p.line).arg(message);
  return QStringLiteral("%1: %2").arg(p.path, message);
}

qsizetype faultCount(const QList<DiscProblem>& problems) {
  return std::count_if(problems.begin(), problems.end(), [](const DiscProblem& p) { return !p.note; });
}

QList<DiscProblem> checkDisc(const QString& root) { return Checker(root).run(); }

}  // namespace vokt
