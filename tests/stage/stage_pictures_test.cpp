// SPDX-License-Identifier: GPL-3.0-or-later
// The list of the stage's pictures is what the loading reads: each listed picture missing stops
// the loading at that file, a disc without any other picture loads whole, and the start-up's
// prefetch picks the same files by their names on the disc.
#include "stage/stage_pictures.h"

#include <gtest/gtest.h>

#include <QDir>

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

}  // namespace
}  // namespace vokt::test
