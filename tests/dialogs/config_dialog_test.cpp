// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/config_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>

#include "base/program_volume.h"
#include "dialogs/dialog_widgets.h"
#include "support/test_program.h"

namespace vokt::test {
namespace {

// A mixer whose two lines are plain values; it counts the writes to the wave line.
class FakeVolume : public VolumeControl {
 public:
  ChannelVolumes waveVolume() const override { return wave; }
  void setWaveVolume(ChannelVolumes v) override {
    wave = v;
    ++waveWrites;
  }
  ChannelVolumes auxVolume() const override { return aux; }
  void setAuxVolume(ChannelVolumes v) override { aux = v; }
  ChannelVolumes wave, aux;
  int waveWrites = 0;
};

// The program started on a small disc, with the dialog's steps on its menu.
struct Fixture {
  explicit Fixture(const QStringList& settings = {}) {
    disc.makeMinimal(2);
    if (!settings.isEmpty()) disc.writeLines(QStringLiteral("Engine/Control/Default.txt"), settings);
    t = std::make_unique<TestProgram>(disc.root());
    t->start();
    steps = std::make_unique<ConfigSteps>(t->m, volume);
  }
  Menu& m() { return t->m; }
  FixtureDisc disc;
  FakeVolume volume;
  std::unique_ptr<TestProgram> t;
  std::unique_ptr<ConfigSteps> steps;
};

const QString kYes = QStringLiteral("yes");
const QString kNo = QStringLiteral("no");

// Showing the dialog reads the wave volume as the mean of both channels over 256, rounded
// down, and writes it back with both channels equal only when the slider's value changes.
TEST(ConfigDialog, ShowingReadsTheWaveVolumeAndWritesItBackEqual) {
  const struct {
    int sliderBefore;
    ChannelVolumes read;
    int slider;
    ChannelVolumes after;
    int writes;
  } cases[] = {
      {0, {40000, 20000}, 117, {117 * 256, 117 * 256}, 1},  // 60000 / 512 = 117.2
      {0, {65535, 65535}, 255, {65280, 65280}, 1},
      {0, {511, 0}, 0, {511, 0}, 0},                  // reads as 0: the slider already shows it
      {117, {30000, 30000}, 117, {30000, 30000}, 0},  // same value: nothing is written
      {200, {0, 0}, 0, {0, 0}, 1},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.steps->moveSlider(c.sliderBefore);
    f.volume.wave = c.read;
    f.volume.waveWrites = 0;
    f.steps->FormShow();
    EXPECT_EQ(f.steps->slider(), c.slider) << c.read.left << "/" << c.read.right;
    EXPECT_EQ(f.volume.wave, c.after) << c.read.left << "/" << c.read.right;
    EXPECT_EQ(f.volume.waveWrites, c.writes) << c.read.left << "/" << c.read.right;
  }
}

// Moving the slider drives the wave line; only a click on it drives the CD-audio line too.
TEST(ConfigDialog, SliderMovesTheWaveLineAndAClickTheAuxLine) {
  Fixture f;
  f.steps->moveSlider(100);
  EXPECT_EQ(f.volume.wave, channelsOfByte(100));
  EXPECT_EQ(f.volume.aux, ChannelVolumes{});
  f.steps->clickSlider();
  EXPECT_EQ(f.volume.aux, channelsOfByte(100));
  f.steps->moveSlider(300);  // beyond the range: the end of it
  EXPECT_EQ(f.steps->slider(), 255);
  EXPECT_EQ(f.volume.wave, channelsOfByte(255));
  EXPECT_EQ(f.volume.aux, channelsOfByte(100));
}

// The background box shows the settings' "*USEGRID" on every showing, sets UseGrid and
// writes its choice back into the settings list, never over another line.
TEST(ConfigDialog, BackgroundBoxRoundTripThroughTheSettings) {
  const QString cd = QStringLiteral("*CDMUSIC"), grid = QStringLiteral("*USEGRID");
  const struct {
    const char* name;
    QStringList cfig;
    bool boxOnShow;          // checked when shown
    QStringList afterCheck;  // the settings after the reader checks the box
    QStringList afterClear;  // and then clears it
  } cases[] = {
      {"grid on", {cd, kYes, grid, kYes}, false, {cd, kYes, grid, kNo}, {cd, kYes, grid, kYes}},
      {"other case",
       {cd, kYes, grid, QStringLiteral("Yes")},
       true,
       {cd, kYes, grid, kNo},
       {cd, kYes, grid, kYes}},
      {"trailing blank", {grid, QStringLiteral("yes ")}, true, {grid, kNo}, {grid, kYes}},
      // An absent key reads the first line; the choice is added at the end.
      {"absent key", {cd, kYes}, true, {cd, kYes, grid, kNo}, {cd, kYes, grid, kYes}},
      {"absent key, first line yes", {kYes, cd}, false, {kYes, cd, grid, kNo}, {kYes, cd, grid, kYes}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.m().cfig = c.cfig;
    f.steps->FormShow();
    EXPECT_EQ(f.steps->removeBackground(), c.boxOnShow);
    EXPECT_EQ(f.m().UseGrid, !c.boxOnShow);
    if (!c.boxOnShow) {
      f.steps->setRemoveBackground(true);
    } else {
      // Shown checked: clear and check again to reach the same state.
      f.steps->setRemoveBackground(false);
      f.steps->setRemoveBackground(true);
    }
    EXPECT_FALSE(f.m().UseGrid);
    EXPECT_EQ(f.m().cfig, c.afterCheck);
    f.steps->FormShow();  // closed and opened again: still checked
    EXPECT_TRUE(f.steps->removeBackground());
    f.steps->setRemoveBackground(false);
    EXPECT_TRUE(f.m().UseGrid);
    EXPECT_EQ(f.m().cfig, c.afterClear);
    f.steps->FormShow();
    EXPECT_FALSE(f.steps->removeBackground());
  }
}

// A key on the last line has no value line: showing fails as every lookup of it does, and a
// choice adds the value line.
TEST(ConfigDialog, GridKeyOnTheLastLine) {
  Fixture f;
  const QString grid = QStringLiteral("*USEGRID");
  f.m().cfig = {QStringLiteral("*CDMUSIC"), kYes, grid};
  EXPECT_FALSE(f.m().guarded([&] { f.steps->FormShow(); }));
  EXPECT_EQ(f.t->errors.reports.value(0), QStringLiteral("List index out of bounds (3)"));
  f.steps->setRemoveBackground(true);
  EXPECT_EQ(f.m().cfig, (QStringList{QStringLiteral("*CDMUSIC"), kYes, grid, kNo}));
}

// The stage follows the box on its next frame. A grid switched on when the settings had it off
// is read then; a disc without a readable grid keeps the plain stage, without a message.
TEST(ConfigDialog, StageBackgroundFollowsTheBoxOnTheNextFrame) {
  const QStringList gridOff = {QStringLiteral("*CDMUSIC"), kYes, QStringLiteral("*USEGRID"), kNo};
  const QStringList gridOn = {QStringLiteral("*CDMUSIC"), kYes, QStringLiteral("*USEGRID"), kYes};
  const struct {
    const char* name;
    QStringList settings;
    const char* gridFile;  // what stands in Engine/Images/grid.bmp after start-up
    QRgb cleared;          // the stage's corner once the box is cleared
  } cases[] = {
      {"grid on from the start", gridOn, "keep", 0x102030},
      {"grid off at start", gridOff, "keep", 0x102030},
      {"grid off, no grid file", gridOff, "remove", 0x808080},
      {"grid off, broken grid file", gridOff, "broken", 0x808080},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.settings);
    const QString gridPath = QStringLiteral("Engine/Images/grid.bmp");
    if (QLatin1String(c.gridFile) == QLatin1String("remove")) f.disc.remove(gridPath);
    if (QLatin1String(c.gridFile) == QLatin1String("broken"))
      f.disc.write(gridPath, QStringLiteral("BM not a picture"));
    auto corner = [&] {
      f.t->frames(1);
      return f.m().DXDraw.front().pixel(517, 439) & 0xFFFFFFu;
    };
    f.steps->FormShow();
    f.steps->setRemoveBackground(true);
    EXPECT_EQ(corner(), 0x808080u);
    f.steps->setRemoveBackground(false);
    EXPECT_TRUE(f.m().UseGrid);
    EXPECT_EQ(corner(), c.cleared);
    EXPECT_TRUE(f.t->errors.reports.isEmpty()) << f.t->errors.reports.join(QLatin1Char('\n')).toStdString();
  }
}

// A choice's handler runs only when it becomes selected. The faster track shows as chosen
// from the start, even when the settings switched the music off.
TEST(ConfigDialog, MusicChoicesWithTheMusicOffInTheSettings) {
  using MC = MusicChoice;
  const struct {
    std::vector<MC> choices;
    QStringList calls;
    bool musicOff;
    QString track;
  } cases[] = {
      {{MC::Faster}, {}, true, QStringLiteral("track1.wav")},
      {{MC::Somber}, {QStringLiteral("startMusic")}, false, QStringLiteral("track2.wav")},
      {{MC::Somber, MC::Somber}, {QStringLiteral("startMusic")}, false, QStringLiteral("track2.wav")},
      {{MC::Somber, MC::Faster},
       {QStringLiteral("startMusic"), QStringLiteral("startMusic")},
       false,
       QStringLiteral("track1.wav")},
      {{MC::Off}, {QStringLiteral("stopMusic")}, true, QStringLiteral("track1.wav")},
      {{MC::Off, MC::Off, MC::Faster},
       {QStringLiteral("stopMusic"), QStringLiteral("startMusic")},
       false,
       QStringLiteral("track1.wav")},
  };
  for (const auto& c : cases) {
    Fixture f({QStringLiteral("*CDMUSIC"), kNo, QStringLiteral("*USEGRID"), kYes});
    ASSERT_TRUE(f.m().MusicOff);
    EXPECT_EQ(f.steps->music(), MC::Faster);
    f.t->ports.calls.clear();
    for (MC choice : c.choices) f.steps->selectMusic(choice);
    EXPECT_EQ(f.t->ports.calls, c.calls) << c.calls.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(f.m().MusicOff, c.musicOff);
    EXPECT_EQ(f.m().MusicTrack, c.track);
  }
}

int startCount(const QStringList& calls) { return int(calls.count(QStringLiteral("startMusic"))); }

// "Music off." holds through a movie and a return from the background, until a track is
// chosen; a track chosen while a movie is open starts at once.
TEST(ConfigDialog, MusicOffHoldsThroughAMovieAndTheBackground) {
  Fixture f;
  f.t->ms(1000);
  ASSERT_EQ(startCount(f.t->ports.calls), 1);  // the music came on a second after start
  f.steps->selectMusic(MusicChoice::Off);
  EXPECT_EQ(f.t->ports.calls.last(), QStringLiteral("stopMusic"));

  // A movie opens and closes: the resume poll finds the music switched off.
  f.m().MovieOpen = true;
  f.m().soundey.enable();
  f.t->ms(2000);
  f.m().MovieOpen = false;
  f.t->ms(3000);
  // The program goes to the background and comes back.
  f.t->program->DXTimerDeactivate();
  f.t->program->DXTimerActivate();
  f.t->ms(3000);
  EXPECT_EQ(startCount(f.t->ports.calls), 1);

  // A track chosen while a movie is open starts at once.
  f.m().MovieOpen = true;
  f.steps->selectMusic(MusicChoice::Somber);
  EXPECT_EQ(startCount(f.t->ports.calls), 2);
  EXPECT_FALSE(f.m().MusicOff);
  EXPECT_EQ(f.m().MusicTrack, QStringLiteral("track2.wav"));
}

// The dialog on screen: its size, every control at its place with its caption, and the
// reader's actions reaching the steps.
// Shown larger, the radio and check indicators grow with the lettering beside them; at 1x
// they are as the style draws them.
TEST(ConfigDialog, IndicatorsGrowWithTheFactor) {
  Fixture f;
  ConfigDialog dialog(f.m(), f.volume);
  QRadioButton* radio = dialog.musicButton(MusicChoice::Off);
  QCheckBox* check = dialog.removeBackgroundBox();
  ASSERT_TRUE(radio && check);
  const auto indicator = [](QAbstractButton* button, QStyle::SubElement element) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(element, &option, button).size();
  };
  const QSize radioAt1x = indicator(radio, QStyle::SE_RadioButtonIndicator);
  const QSize checkAt1x = indicator(check, QStyle::SE_CheckBoxIndicator);
  ASSERT_GT(radioAt1x.width(), 0);
  for (const int scale : {2, 3, 1}) {
    scaleWindow(dialog, scale);
    EXPECT_EQ(indicator(radio, QStyle::SE_RadioButtonIndicator), radioAt1x * scale) << scale;
    EXPECT_EQ(indicator(check, QStyle::SE_CheckBoxIndicator), checkAt1x * scale) << scale;
  }
}

TEST(ConfigDialog, WidgetsAtTheirPlaces) {
  Fixture f;
  f.volume.wave = {40000, 20000};
  ConfigDialog dialog(f.m(), f.volume);
  EXPECT_FALSE(dialog.isVisible());
  dialog.Label3Click();
  ASSERT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tessaly Disc Settings"));
  EXPECT_EQ(dialog.size(), QSize(374, 193));
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);

  const QList<QGroupBox*> groups = dialog.findChildren<QGroupBox*>();
  const struct {
    QWidget* widget;
    QString caption;
    QRect place;
  } controls[] = {
      {groups.value(0), QStringLiteral("Music"), {112, 8, 257, 73}},
      {dialog.musicButton(MusicChoice::Off), QStringLiteral("Music off."), {8, 13, 145, 17}},
      {dialog.musicButton(MusicChoice::Somber), QStringLiteral("Somber arty music."), {8, 30, 153, 17}},
      {dialog.musicButton(MusicChoice::Faster),
       QStringLiteral("Faster weird artsy music."),
       {8, 48, 137, 17}},
      {dialog.musicCreditsButton(), QStringLiteral("Music Credits ."), {168, 16, 81, 33}},
      {groups.value(1), QStringLiteral("Music Volume"), {112, 80, 257, 41}},
      {dialog.slider(), QString(), {5, 12, 244, 24}},
      {groups.value(2), QStringLiteral("Display / Direct-X"), {112, 120, 257, 65}},
      {dialog.removeBackgroundBox(),
       QStringLiteral("Remove Scroller Background (Faster)."),
       {8, 16, 209, 17}},
      {dialog.accelerationBox(),
       QStringLiteral("Use Direct-X Hardware Acceleration (If avail.)"),
       {8, 32, 233, 17}},
  };
  for (const auto& c : controls) {
    ASSERT_NE(c.widget, nullptr) << c.caption.toStdString();
    EXPECT_EQ(c.widget->geometry(), c.place) << c.caption.toStdString();
    QString caption;
    if (auto* box = qobject_cast<QGroupBox*>(c.widget)) caption = box->title();
    if (auto* button = qobject_cast<QAbstractButton*>(c.widget)) {
      caption = button->text();
      EXPECT_LE(button->sizeHint().width(), c.place.width()) << "cut: " << caption.toStdString();
    }
    EXPECT_EQ(caption, c.caption);
  }

  // The showing took the volume and the grid setting.
  EXPECT_EQ(dialog.slider()->value(), 117);
  EXPECT_EQ(f.volume.wave, channelsOfByte(117));
  EXPECT_FALSE(dialog.removeBackgroundBox()->isChecked());
  EXPECT_TRUE(dialog.musicButton(MusicChoice::Faster)->isChecked());

  // A click on the chosen button changes nothing; another choice runs its handler.
  f.t->ports.calls.clear();
  dialog.musicButton(MusicChoice::Faster)->click();
  EXPECT_TRUE(f.t->ports.calls.isEmpty());
  dialog.musicButton(MusicChoice::Off)->click();
  EXPECT_EQ(f.t->ports.calls, QStringList{QStringLiteral("stopMusic")});
  EXPECT_TRUE(f.m().MusicOff);
  dialog.removeBackgroundBox()->click();
  EXPECT_FALSE(f.m().UseGrid);
  dialog.accelerationBox()->click();
  EXPECT_TRUE(dialog.accelerationBox()->isChecked());
  dialog.slider()->setValue(40);
  EXPECT_EQ(f.volume.wave, channelsOfByte(40));

  // Closed and opened again: the box as left, the slider from the volume.
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
  f.volume.wave = channelsOfByte(90);
  dialog.Label3Click();
  EXPECT_TRUE(dialog.removeBackgroundBox()->isChecked());
  EXPECT_EQ(dialog.slider()->value(), 90);
  EXPECT_TRUE(dialog.musicButton(MusicChoice::Off)->isChecked());

  int musicCredits = 0;
  dialog.onMusicCredits = [&] { ++musicCredits; };
  dialog.musicCreditsButton()->click();
  EXPECT_EQ(musicCredits, 1);
}

}  // namespace
}  // namespace vokt::test
