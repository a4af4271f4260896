// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <map>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "control/feature_file.h"

namespace vokt {
namespace {

// Each letter is also the first character of the entries in the list at its index, as entryName
// builds them: "D00…" sits in lists[0], "P01…" in lists[2].
const char kKinds[] = "DUPSX";  // panel order of CategoryLists

// A disc with the feature files laid out as issues ship them (capitalised folders), so every
// scan also shows that its lower-case spelling finds them.
class Disc {
 public:
  // The folders must exist before writeFeature runs, since opening a file for writing creates the
  // file but not its parent folders.
  Disc() { EXPECT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Database/Control"))); }

  void writeFeature(int n, const QStringList& lines) {
    QFile file(dir_.filePath(QStringLiteral("Database/Control/featur%1.txt").arg(n)));
    // An ASSERT here returns only from writeFeature, so the calling test goes on and fails later
    // on what it scans.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    // With the closing CRLF only on non-empty lists, an empty list leaves a zero-byte file, while
    // a list holding one empty string writes a lone CRLF; the empty-feature test needs both
    // shapes.
    if (!lines.isEmpty()) file.write("\r\n");
  }

  // Reports go into the public errors sink, which each test reads after the scan; a fresh Disc
  // starts with no reports.
  CategoryLists scan(int featureCount) {
    return scanFeatureCatalogue(DiscPaths(dir_.path()), featureCount, errors);
  }

  // Gives an absolute path inside the disc for setups writeFeature cannot make, such as a folder
  // where a feature file should be.
  QString path(const char* relative) const { return dir_.filePath(QString::fromUtf8(relative)); }

  RecordingErrorSink errors;

 private:
  // The temporary folder and all its files go away with the Disc, so each loop case starts on an
  // empty disc.
  QTemporaryDir dir_;
};

// A feature file with every key, "*NONE" wherever `values` says nothing, followed by `extra`.
QStringList featureFile(const std::map<QString, QString>& values, const QStringList& extra = {}) {
  // Each key is written followed by its value line, 22 lines in this order; withoutKey relies on
  // that pairing.
  static const char* const keys[] = {"*FeatureTitle", "*Demo Path",    "*Patches Path",       "*Tools Path",
                                     "*MapsGif",      "*StrategyGif",  "*InterviewMoviePath", "*AVMoviePath",
                                     "*FeatureMovie", "*FeatureImage", "*FeatureURL"};
  QStringList lines;
  for (const char* key : keys) {
    const QString name = QString::fromUtf8(key);
    const auto it = values.find(name);
    // A key the caller gave no value gets kNone, so by default a feature stands in no category.
    lines << name << (it != values.end() ? it->second : kNone);
  }
  lines << QStringLiteral("*FeatureTextBegin") << QStringLiteral("An introduction.")
        << QStringLiteral("*FeatureTextEnd");
  // Extra lines come after the text block, which is where the *NOTPREVIEW and *PREVIEWME flags are
  // put.
  return lines + extra;
}

// Taken by copy so the title can be added; emplace leaves a caller's own *FeatureTitle in place.
QStringList titled(std::map<QString, QString> values, const QStringList& extra = {}) {
  values.emplace(QStringLiteral("*FeatureTitle"), QStringLiteral("Star Raiders"));
  return featureFile(values, extra);
}

QString q(const char* text) { return QString::fromUtf8(text); }

QStringList withoutKey(QStringList lines, const QString& key) {
  const qsizetype i = lines.indexOf(key);
  // Drops the key and its value line; for *StrategyGif that is index 10 and 11. An absent key
  // leaves the lines as they were.
  if (i >= 0) lines.remove(i, 2);
  return lines;
}

TEST(FeatureCatalogue, SortsOneFeatureIntoItsCategories) {
  const QString demo = q("*Demo Path");
  const QString image = q("*FeatureImage");
  const QString pic = q("raiders.bmp");
  const QString list = q("Demo,demo.exe");
  struct Case {
    const char* name;
    QStringList file;
    const char* kinds;  // the categories the feature stands in
    const char* title;
  };
  // Rules the cases pin: a picture without a demo lists a preview unless *NOTPREVIEW, and
  // *PREVIEWME makes one either way; both flags ignore letter case; patches and tools give one U,
  // maps and the AV movie one X; a value counts as absent only when it is exactly "*NONE".
  const Case cases[] = {
      {"nothing at all", titled({}), "", "Star Raiders"},
      {"picture, no demo: a preview", titled({{image, pic}}), "P", "Star Raiders"},
      {"picture, no demo, *NOTPREVIEW", titled({{image, pic}}, {q("*NOTPREVIEW")}), "", "Star Raiders"},
      {"*NOTPREVIEW in lower case", titled({{image, pic}}, {q("*notpreview")}), "", "Star Raiders"},
      {"*NOTPREVIEW and *PREVIEWME", titled({{image, pic}}, {q("*NOTPREVIEW"), q("*PREVIEWME")}), "P",
       "Star Raiders"},
      {"demo and picture: not a preview", titled({{demo, list}, {image, pic}}), "D", "Star Raiders"},
      {"demo with *PREVIEWME", titled({{demo, list}}, {q("*PREVIEWME")}), "DP", "Star Raiders"},
      {"demo with *PreviewMe", titled({{demo, list}}, {q("*PreviewMe")}), "DP", "Star Raiders"},
      {"tools only", titled({{q("*Tools Path"), list}}), "U", "Star Raiders"},
      {"patches and tools: one U", titled({{q("*Patches Path"), list}, {q("*Tools Path"), list}}), "U",
       "Star Raiders"},
      {"strategy guide", titled({{q("*StrategyGif"), list}}), "S", "Star Raiders"},
      {"movie only", titled({{q("*AVMoviePath"), q("av.avi")}}), "X", "Star Raiders"},
      {"maps and movie: one X", titled({{q("*AVMoviePath"), q("av.avi")}, {q("*MapsGif"), list}}), "X",
       "Star Raiders"},
      {"interview and feature movies list nothing",
       titled({{q("*InterviewMoviePath"), q("i.avi")}, {q("*FeatureMovie"), q("f.avi")}}), "",
       "Star Raiders"},
      {"*none in lower case is a value", titled({{demo, q("*none")}, {image, pic}}), "D", "Star Raiders"},
      {"*NONE with a trailing blank is a value", titled({{demo, q("*NONE ")}}), "D", "Star Raiders"},
      {"keys in any letter case",
       {q("*FEATURETITLE"), q("Elite"), q("*demo path"), q("d.exe"), q("*Patches PATH"), q("*NONE"),
        q("*tools path"), q("*NONE"), q("*mapsgif"), q("*NONE"), q("*strategygif"), q("*NONE"),
        q("*avmoviepath"), q("*NONE"), q("*featureimage"), q("*NONE")},
       "D",
       "Elite"},
      // Every missing key reads the first line, which is not "*NONE".
      {"only a title", {q("*FeatureTitle"), q("Elite")}, "DUSX", "Elite"},
      {"no title: the first line is the title", featureFile({{demo, list}}).mid(2), "D", "*Demo Path"},
      // A key on the last line reads as empty, which is not "*NONE" either.
      {"strategy key on the last line",
       withoutKey(featureFile({{q("*FeatureTitle"), q("Elite")}}), q("*StrategyGif")) << q("*StrategyGif"),
       "S", "Elite"},
      // An empty file is left out and reported: see EmptyFeatureIsReportedAsUnreadableAndLeftOut.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Disc per case keeps one case's feature file and reports out of the next.
    Disc disc;
    disc.writeFeature(0, c.file);
    // A count of 1 reads only featur0.txt.
    const CategoryLists lists = disc.scan(1);
    EXPECT_TRUE(disc.errors.reports.isEmpty());
    for (int k = 0; k < 5; ++k) {
      const QChar kind = QLatin1Char(kKinds[k]);
      // For kinds "D" and title "Star Raiders" this expects lists[0] to be {"D00Star Raiders"} and
      // every other list to be empty.
      const QStringList expected =
          std::strchr(c.kinds, kKinds[k]) ? QStringList{entryName(kind, 0, q(c.title))} : QStringList{};
      EXPECT_EQ(lists[k], expected) << "category " << kKinds[k];
    }
  }
}

TEST(FeatureCatalogue, NumbersEntriesWithTwoDigitsInFeatureOrder) {
  Disc disc;
  // Even features get a demo and land in D; odd ones have only a picture and land in P, so the
  // numbers in each list skip by two.
  for (int n = 0; n < 13; ++n)
    disc.writeFeature(n, featureFile({{q("*FeatureTitle"), QStringLiteral("Game %1").arg(n)},
                                      {q("*Demo Path"), n % 2 ? kNone : q("Demo,d.exe")},
                                      {q("*FeatureImage"), q("pic.bmp")}}));
  const CategoryLists lists = disc.scan(13);
  // Numbers keep two digits from 00 to 12 and follow the feature number, not the place in the
  // list: feature 10 reads "D10Game 10".
  EXPECT_EQ(lists[0], (QStringList{q("D00Game 0"), q("D02Game 2"), q("D04Game 4"), q("D06Game 6"),
                                   q("D08Game 8"), q("D10Game 10"), q("D12Game 12")}));
  EXPECT_EQ(lists[2], (QStringList{q("P01Game 1"), q("P03Game 3"), q("P05Game 5"), q("P07Game 7"),
                                   q("P09Game 9"), q("P11Game 11")}));
  EXPECT_TRUE(disc.errors.reports.isEmpty());
}

TEST(FeatureCatalogue, FeatureCountZeroReadsNothing) {
  Disc disc;
  // A feature 0 that would be listed everywhere, had it been read.
  disc.writeFeature(0, {});
  // An empty file that was read would be reported, as the empty-feature test shows; no list entry
  // and no report mean featur0.txt was never opened.
  for (const QStringList& list : disc.scan(0)) EXPECT_TRUE(list.isEmpty());
  EXPECT_TRUE(disc.errors.reports.isEmpty());
}

TEST(FeatureCatalogue, UnreadableFeatureIsReportedOnceAndLeftOut) {
  Disc disc;
  const QStringList demo = featureFile({{q("*FeatureTitle"), q("Elite")}, {q("*Demo Path"), q("e.exe")}});
  disc.writeFeature(0, demo);
  // Feature 1 is missing; feature 2's name is taken by a folder.
  ASSERT_TRUE(QDir().mkpath(disc.path("Database/Control/featur2.txt")));
  disc.writeFeature(3, demo);
  const CategoryLists lists = disc.scan(4);
  // One report per bad feature, in feature order, naming the path in lower case.
  EXPECT_EQ(disc.errors.reports, (QStringList{q("Cannot open file database/control/featur1.txt"),
                                              q("Cannot open file database/control/featur2.txt")}));
  // Reading goes on past the bad features, and feature 3 keeps its own number rather than closing
  // the gap.
  EXPECT_EQ(lists[0], (QStringList{q("D00Elite"), q("D03Elite")}));
}

// A feature file with nothing in it (no lines, or only blank ones) describes no feature: it
// is reported like an unreadable one and left out, rather than listed in every category.
TEST(FeatureCatalogue, EmptyFeatureIsReportedAsUnreadableAndLeftOut) {
  for (const QStringList& empty :
       {QStringList{}, QStringList{QString()}, QStringList{q(" "), q("\t"), QString()}}) {
    // The list sizes 0, 1 and 3 tell the three shapes apart in a failure.
    SCOPED_TRACE(empty.size());
    Disc disc;
    disc.writeFeature(0, empty);
    disc.writeFeature(1, featureFile({{q("*FeatureTitle"), q("Elite")}, {q("*Demo Path"), q("e.exe")}}));
    const CategoryLists lists = disc.scan(2);
    EXPECT_EQ(disc.errors.reports, QStringList{q("Cannot open file database/control/featur0.txt")});
    // Feature 1 after the empty one is still read and numbered 01.
    EXPECT_EQ(lists[0], QStringList{q("D01Elite")});
    // The empty feature lands in none of the other four lists either.
    for (int k = 1; k < 5; ++k) EXPECT_TRUE(lists[std::size_t(k)].isEmpty()) << kKinds[k];
  }
}

}  // namespace
}  // namespace vokt
