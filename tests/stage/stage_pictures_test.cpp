// SPDX-License-Identifier: GPL-3.0-or-later
// The list of the stage's pictures is what the loading reads: each listed picture missing stops
// the loading at that file, a disc without any other picture loads whole, and the start-up's
// prefetch picks the same files by their names on the disc.
#include "stage/stage_pictures.h"

#include <gtest/gtest.h>

#include <QDir>

#include "base/picture/picture_prefetch.h"
#include "support/test_program.h"

namespace vokt::test {
namespace {

constexpr int kFeatures = 2;

QStringList listedPaths() {
  QStringList paths;
  for (const StagePicture* picture : kStagePictures) paths += picture->paths(kFeatures);
  return paths;
}

QString slashed(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

TEST(StagePictures, TheLoadingReadsEveryListedPictureAndNoOther) {
  const QStringList listed = listedPaths();
  for (const QString& path : listed) {
    FixtureDisc disc;
    disc.makeMinimal(kFeatures);
    disc.remove(slashed(path));
    TestProgram t(disc.root());
    t.start();
    EXPECT_EQ(t.errors.reports, QStringList{QStringLiteral("Cannot open file ") + path});
  }

  FixtureDisc disc;
  disc.makeMinimal(kFeatures);
  QStringList removed;
  for (const QString& folder : {kEngineImages, kDatabaseImages})
    for (const QString& name : QDir(disc.root() + QLatin1Char('/') + slashed(folder)).entryList(QDir::Files))
      if (name.endsWith(QLatin1String(".bmp")) && !listed.contains(folder + name)) {
        disc.remove(slashed(folder + name));
        removed.append(name);
      }
  EXPECT_TRUE(removed.contains(QStringLiteral("shellbg.bmp")) && removed.contains(QStringLiteral("pic0.bmp")))
      << removed.join(QLatin1Char(' ')).toStdString();
  TestProgram t(disc.root());
  t.start();
  EXPECT_TRUE(t.errors.reports.isEmpty()) << t.errors.reports.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(t.program->created);
}

TEST(StagePictures, ThePrefetchKnowsThemByTheirNamesOnTheDisc) {
  // Every picture of a small disc, by its folder.
  FixtureDisc disc;
  disc.makeMinimal(kFeatures);
  const QStringList listed = listedPaths();
  for (const QString& folder : {kEngineImages, kDatabaseImages})
    for (const QString& name : QDir(disc.root() + QLatin1Char('/') + slashed(folder)).entryList(QDir::Files))
      EXPECT_EQ(isStagePicture(folder, name), listed.contains(folder + name)) << name.toStdString();

  // Names in other letter case, and the numbers of every disc.
  const struct {
    const QString& folder;
    const char* name;
    bool stage;
  } cases[] = {
      {kDatabaseImages, "IMAGEA25.BMP", true},  {kDatabaseImages, "imageb0.bmp", true},
      {kDatabaseImages, "ImageA26.bmp", false}, {kDatabaseImages, "ImageA01.bmp", false},
      {kDatabaseImages, "ImageA.bmp", false},   {kDatabaseImages, "ImageA1.gif", false},
      {kDatabaseImages, "Banner9.bmp", true},   {kDatabaseImages, "th_yoshi.bmp", true},
      {kEngineImages, "th_yoshi.bmp", false},   {kDatabaseImages, "BGspr3.bmp", false},
      {kEngineImages, "CTAB8.bmp", true},       {kEngineImages, "ctab0.bmp", false},
      {kEngineImages, "HeaderB4.bmp", true},    {kEngineImages, "HeaderB5.bmp", false},
      {kEngineImages, "grid.bmp", true},        {kEngineImages, "grid1.bmp", false},
      {kEngineImages, "credits.bmp", false},    {kDatabaseImages, "pic0.bmp", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isStagePicture(c.folder, QString::fromLatin1(c.name)), c.stage) << c.name;
}

// A picture folder that holds far more features' pictures than the disc lists: the start-up's
// prefetch decodes the stage's pictures of the listed features only, and the loading finds
// every one of them ready.
TEST(StagePictures, ThePrefetchDecodesOnlyWhatTheStageShows) {
  FixtureDisc disc;
  disc.makeMinimal(kFeatures);
  for (int n = kFeatures; n < 40; ++n)
    for (const char* stem : {"ImageA", "ImageB", "Banner", "pic"})
      disc.writeBmp(QStringLiteral("Database/Images/%1%2.bmp").arg(QLatin1String(stem)).arg(n), 60, 50,
                    0x0000FF);
  const auto wanted = stagePrefetchFilter(disc.root());
  const struct {
    const QString& folder;
    const char* name;
    bool wanted;
  } cases[] = {
      {kDatabaseImages, "ImageA1.bmp", true},   {kDatabaseImages, "imageb1.BMP", true},
      {kDatabaseImages, "ImageA2.bmp", false},  {kDatabaseImages, "Banner2.bmp", false},
      {kDatabaseImages, "Banner25.bmp", false}, {kDatabaseImages, "pic0.bmp", false},
      {kDatabaseImages, "BGspr2.bmp", true},    {kEngineImages, "ctab8.bmp", true},
      {kEngineImages, "grid.bmp", true},
  };
  for (const auto& c : cases) EXPECT_EQ(wanted(c.folder, QString::fromLatin1(c.name)), c.wanted) << c.name;

  PicturePrefetch prefetch;
  prefetch.start(disc.root(), {kEngineImages, kDatabaseImages}, wanted);
  TestProgram t(disc.root());
  t.program->disc.setPrefetch(&prefetch);
  t.start();
  EXPECT_TRUE(t.errors.reports.isEmpty()) << t.errors.reports.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(prefetch.listed(), listedPaths().size());

  // A stage control file whose count cannot be read: nothing of a feature is decoded ahead.
  disc.setControl(QStringLiteral("*spritecount"), QStringLiteral("lots"));
  const auto unread = stagePrefetchFilter(disc.root());
  EXPECT_FALSE(unread(kDatabaseImages, QStringLiteral("ImageA0.bmp")));
  EXPECT_TRUE(unread(kEngineImages, QStringLiteral("botbar.bmp")));
}

}  // namespace
}  // namespace vokt::test
