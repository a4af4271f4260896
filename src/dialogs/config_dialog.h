// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings dialog: the music track or no music, the music's volume and the stage's
// background. ConfigSteps holds the states of its controls and runs their handlers on the menu
// and a volume control, so tests drive it without widgets; ConfigDialog lays the controls out
// at their fixed places, mirrors those states and hands the reader's actions to the steps.

#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace vokt {

class Menu;
class VolumeControl;

// The three music choices, one group: "Music off.", "Somber arty music.",
// "Faster weird artsy music.".
enum class MusicChoice { Off, Somber, Faster };

class ConfigSteps {
 public:
  ConfigSteps(Menu& m, VolumeControl& volume) : m_(m), volume_(volume) {}

  // The controls keep their states between showings. The music choice starts at the faster
  // track whatever the settings said; the slider at 0; both boxes clear.
  MusicChoice music() const { return music_; }
  int slider() const { return slider_; }
  bool removeBackground() const { return checkBox2_; }
  bool hardwareAcceleration() const { return checkBox3_; }

  // Each showing: the slider takes the wave volume (a changed value writes it back, both
  // channels equal) and the background box takes the settings' "*USEGRID".
  void FormShow();

  // What the reader does. Each raises the handler its control raises: a choice's handler only
  // when it becomes selected, the slider's and the box's only when the value changes.
  void selectMusic(MusicChoice choice);
  void moveSlider(int value);
  void clickSlider();
  void setRemoveBackground(bool checked);
  // The acceleration box changes nothing but its own tick.
  void setHardwareAcceleration(bool checked) { checkBox3_ = checked; }

 private:
  void rb1Click();
  void rb2Click();
  void RadioButton3Click();
  void Slider1Change();
  void Slider1Click();
  void CheckBox2Click();

  Menu& m_;
  VolumeControl& volume_;
  MusicChoice music_ = MusicChoice::Faster;
  int slider_ = 0;
  bool checkBox2_ = false;
  bool checkBox3_ = false;
};

class ConfigDialog : public QWidget {
  Q_OBJECT
 public:
  ConfigDialog(Menu& m, VolumeControl& volume, QWidget* parent = nullptr);

  ConfigSteps& steps() { return steps_; }
  // Shows the dialog centred on the screen (the main window's "CONFIG").
  void Label3Click();

  // "Music Credits ." was pressed.
  std::function<void()> onMusicCredits;
  // Runs after each of the dialog's own events (the program pumps its clock there).
  std::function<void()> afterEvent;

  QRadioButton* musicButton(MusicChoice choice) const;
  QSlider* slider() const { return slider1_; }
  QCheckBox* removeBackgroundBox() const { return checkBox2_; }
  QCheckBox* accelerationBox() const { return checkBox3_; }
  QPushButton* musicCreditsButton() const { return button1_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void handle(const std::function<void()>& handler);
  void sync();

  Menu& m_;
  ConfigSteps steps_;
  QLabel* image1_;
  QRadioButton* radioButton3_;
  QRadioButton* rb2_;
  QRadioButton* rb1_;
  QPushButton* button1_;
  QSlider* slider1_;
  QCheckBox* checkBox2_;
  QCheckBox* checkBox3_;
};

}  // namespace vokt
