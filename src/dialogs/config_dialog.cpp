// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/config_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>

#include "base/error_report.h"
#include "base/program_volume.h"
#include "control/control_list.h"
#include "dialogs/close_on_escape.h"
#include "dialogs/dialog_widgets.h"
#include "media/music.h"
#include "stage/asset_loading.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"

namespace vokt {

namespace {

// The settings key that the background box reads on each showing and writes back when the box
// changes.
const QString kUseGridKey = QStringLiteral("*USEGRID");

// Sets the value line of a settings key. A key that is not there, or stands on the last line,
// gets its lines added at the end, so no other setting is ever written over.
void setSettingValue(QStringList& list, const QString& key, const QString& value) {
  // findKey gives -1 for a missing key. With {"*CDMUSIC", "yes", "*USEGRID"}, the key sits at 2,
  // which is size - 1, so "no" is appended after it rather than written over a line that is not
  // there.
  const qsizetype at = findKey(list, key);
  if (at < 0)
    list << key << value;
  else if (at + 1 == list.size())
    list << value;
  else
    list[at + 1] = value;
}

}  // namespace

// Both steps go through the change-only setters below. A showing therefore raises Slider1Change or
// CheckBox2Click only when the stored state differs from what the menu now holds.
void ConfigSteps::FormShow() {
  moveSlider(volumeByte(volume_.waveVolume()));
  // Anything but an exact "yes" ticks the box, which is the same test LoadControlFiles uses for
  // UseGrid.
  setRemoveBackground(lookupValue(m_.cfig, kUseGridKey) != QLatin1String("yes"));
}

void ConfigSteps::selectMusic(MusicChoice choice) {
  // Picking the current choice again does nothing, so the music is not restarted. Because music_
  // starts at Faster, the first pick of Faster plays nothing.
  if (choice == music_) return;
  music_ = choice;
  // Off stops the music, Somber plays the second track, and Faster plays the first.
  switch (choice) {
    case MusicChoice::Off:
      RadioButton3Click();
      break;
    case MusicChoice::Somber:
      rb2Click();
      break;
    case MusicChoice::Faster:
      rb1Click();
      break;
  }
}

void ConfigSteps::moveSlider(int value) {
  // Values are held to the slider's 0..255 range, so 300 is stored as 255, and an equal value
  // stops here.
  value = std::clamp(value, 0, 255);
  if (value == slider_) return;
  slider_ = value;
  Slider1Change();
}

// Raised by ConfigDialog's event filter when the mouse is released over the slider.
void ConfigSteps::clickSlider() { Slider1Click(); }

void ConfigSteps::setRemoveBackground(bool checked) {
  if (checked == checkBox2_) return;
  checkBox2_ = checked;
  CheckBox2Click();
}

// MusicOff and MusicTrack are set before StartMusic, so it is called with the chosen track already
// in place.
void ConfigSteps::rb1Click() {
  m_.MusicOff = false;
  m_.MusicTrack = kFirstTrack;
  StartMusic(m_);
}

void ConfigSteps::rb2Click() {
  m_.MusicOff = false;
  m_.MusicTrack = kSecondTrack;
  StartMusic(m_);
}

// The music is stopped first, and only then marked off.
void ConfigSteps::RadioButton3Click() {
  StopMusic(m_);
  m_.MusicOff = true;
}

// One slider byte sets the wave volume of both channels alike.
void ConfigSteps::Slider1Change() { volume_.setWaveVolume(channelsOfByte(slider_)); }

// The CD-audio line follows the slider only when it is clicked.
void ConfigSteps::Slider1Click() { volume_.setAuxVolume(channelsOfByte(slider_)); }

void ConfigSteps::CheckBox2Click() {
  // A ticked box means no grid, so UseGrid is its inverse. Writing it into cfig lets the next
  // FormShow tick the box the same way again.
  m_.UseGrid = !checkBox2_;
  setSettingValue(m_.cfig, kUseGridKey, m_.UseGrid ? QStringLiteral("yes") : QStringLiteral("no"));
  // The grid picture is read only the first time the grid is turned on.
  if (m_.UseGrid && m_.GridSurface.isNull()) {
    // The grid was off at start, so its picture was never read. A disc without a readable
    // one keeps the plain stage.
    try {
      LoadGridSurface(m_);
    } catch (const DiscError&) {
    }
  }
}

ConfigDialog::ConfigDialog(Menu& m, VolumeControl& volume, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_(m),
      steps_(m, volume) {
  setWindowTitle(QStringLiteral("Tessaly Disc Settings"));
  closeOnEscape(this);
  // Every control below is placed at fixed pixel positions inside this size.
  setFixedSize(374, 193);
  setFont(dialogFont());

  image1_ = passThroughPictureLabel(this, QRect(4, 4, 101, 187));

  auto* groupBox1 = new QGroupBox(QStringLiteral("Music"), this);
  groupBox1->setGeometry(112, 8, 257, 73);
  radioButton3_ = new QRadioButton(QStringLiteral("Music off."), groupBox1);
  radioButton3_->setGeometry(8, 13, 145, 17);
  rb2_ = new QRadioButton(QStringLiteral("Somber arty music."), groupBox1);
  rb2_->setGeometry(8, 30, 153, 17);
  rb1_ = new QRadioButton(QStringLiteral("Faster weird artsy music."), groupBox1);
  rb1_->setGeometry(8, 48, 137, 17);
  button1_ = new QPushButton(QStringLiteral("Music Credits ."), groupBox1);
  button1_->setGeometry(168, 16, 81, 33);

  auto* groupBox2 = new QGroupBox(QStringLiteral("Music Volume"), this);
  groupBox2->setGeometry(112, 80, 257, 41);
  slider1_ = new QSlider(Qt::Horizontal, groupBox2);
  slider1_->setGeometry(5, 12, 244, 24);
  slider1_->setRange(0, 255);
  slider1_->setPageStep(10);
  slider1_->setTickInterval(10);
  slider1_->setTickPosition(QSlider::TicksBelow);
  // Lets eventFilter see mouse releases on the slider, which are the only way clickSlider is
  // raised.
  slider1_->installEventFilter(this);

  auto* groupBox3 = new QGroupBox(QStringLiteral("Display / Direct-X"), this);
  groupBox3->setGeometry(112, 120, 257, 65);
  checkBox2_ = new QCheckBox(QStringLiteral("Remove Scroller Background (Faster)."), groupBox3);
  checkBox2_->setGeometry(8, 16, 209, 17);
  checkBox3_ = new QCheckBox(QStringLiteral("Use Direct-X Hardware Acceleration (If avail.)"), groupBox3);
  checkBox3_->setGeometry(8, 32, 233, 17);

  // The classic look the places were chosen for: group captions in the frame's top line.
  if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
    classic->setParent(this);
    setStyle(classic);
    for (QWidget* control : findChildren<QWidget*>()) control->setStyle(classic);
  }
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) fitCaption(*button);

  const std::pair<QRadioButton*, MusicChoice> choices[] = {
      {radioButton3_, MusicChoice::Off}, {rb2_, MusicChoice::Somber}, {rb1_, MusicChoice::Faster}};
  // Each button raises toggled both when it is cleared and when it is ticked. Only the ticking
  // runs a step, so one pick runs one handler.
  for (const auto& [button, choice] : choices)
    connect(button, &QRadioButton::toggled, this, [this, choice = choice](bool on) {
      if (on) handle([this, choice] { steps_.selectMusic(choice); });
    });
  connect(slider1_, &QSlider::valueChanged, this,
          [this](int value) { handle([this, value] { steps_.moveSlider(value); }); });
  connect(checkBox2_, &QCheckBox::toggled, this,
          [this](bool on) { handle([this, on] { steps_.setRemoveBackground(on); }); });
  connect(checkBox3_, &QCheckBox::toggled, this,
          [this](bool on) { handle([this, on] { steps_.setHardwareAcceleration(on); }); });
  // This button goes straight to its callbacks, with no guarded run and no sync.
  connect(button1_, &QPushButton::clicked, this, [this] {
    if (onMusicCredits) onMusicCredits();
    if (afterEvent) afterEvent();
  });

  // Shows the starting states: the faster track picked, the slider at 0, and both boxes clear.
  sync();
  centreOnScreen(*this);
}

// Faster, and any other value, falls through to rb1_.
QRadioButton* ConfigDialog::musicButton(MusicChoice choice) const {
  switch (choice) {
    case MusicChoice::Off:
      return radioButton3_;
    case MusicChoice::Somber:
      return rb2_;
    case MusicChoice::Faster:
      break;
  }
  return rb1_;
}

// FormShow is not called here; showEvent runs it.
void ConfigDialog::Label3Click() {
  show();
  raise();
  activateWindow();
}

void ConfigDialog::showEvent(QShowEvent* event) {
  showStoredPicture(*image1_, QStringLiteral(":/dialogs/settings.png"));
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, such as restoring from a minimised state.
  // Only a show the program asks for reloads the volume and grid states.
  if (!event->spontaneous()) handle([this] { steps_.FormShow(); });
}

bool ConfigDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == slider1_ && event->type() == QEvent::MouseButtonRelease)
    handle([this] { steps_.clickSlider(); });
  // The base result is returned, so the slider still receives its release.
  return QWidget::eventFilter(watched, event);
}

// The order matters: the handler changes the steps, sync then mirrors them with signals blocked,
// and afterEvent runs last.
void ConfigDialog::handle(const std::function<void()>& handler) {
  m_.guarded(handler);
  sync();
  if (afterEvent) afterEvent();
}

// The widgets show the steps' states; setting them raises nothing.
void ConfigDialog::sync() {
  // Without these blockers, setChecked and setValue would raise the connected handlers again and
  // re-enter handle.
  const QSignalBlocker blocks[] = {QSignalBlocker(radioButton3_), QSignalBlocker(rb2_),
                                   QSignalBlocker(rb1_),          QSignalBlocker(slider1_),
                                   QSignalBlocker(checkBox2_),    QSignalBlocker(checkBox3_)};
  // The music buttons share a group box and are auto-exclusive, so ticking one clears the other
  // two.
  musicButton(steps_.music())->setChecked(true);
  slider1_->setValue(steps_.slider());
  checkBox2_->setChecked(steps_.removeBackground());
  checkBox3_->setChecked(steps_.hardwareAcceleration());
}

}  // namespace vokt
