// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loudness of every sound this program plays (the music, a movie's sound), on the mixer's
// terms: a 16-bit volume per channel. On a desktop the program sets its own streams' level,
// never the reader's whole-system volume; the desktop's mixer shows our streams and their level.

#include <QObject>
#include <cstdint>

namespace vokt {

// Left and right channel volumes, each 0 (silent) to 65535 (full).
struct ChannelVolumes {
  std::uint16_t left = 0;
  std::uint16_t right = 0;
  bool operator==(const ChannelVolumes&) const = default;
};

// The 0–255 scale of the settings dialog: reading takes the mean of the two channels divided
// by 256, rounded down; writing v sets both channels to v × 256.
inline int volumeByte(ChannelVolumes v) { return (int(v.left) + int(v.right)) / 512; }
inline ChannelVolumes channelsOfByte(int v) {
  const auto c = std::uint16_t((v < 0 ? 0 : v > 255 ? 255 : v) * 256);
  return {c, c};
}

// The two volume lines a mixer offers: the wave output (our sound) and the auxiliary CD-audio
// line, which a desktop does not have: setting it does nothing, reading it gives 0.
class VolumeControl {
 public:
  virtual ~VolumeControl() = default;
  virtual ChannelVolumes waveVolume() const = 0;
  virtual void setWaveVolume(ChannelVolumes volumes) = 0;
  virtual ChannelVolumes auxVolume() const { return {}; }
  virtual void setAuxVolume(ChannelVolumes) {}
};

// No mixer at all: both lines read 0 and setting them does nothing.
class NoVolumeControl final : public VolumeControl {
 public:
  ChannelVolumes waveVolume() const override { return {}; }
  void setWaveVolume(ChannelVolumes) override {}
};

// The program's own output volume. Sound outputs follow `gainChanged`.
class ProgramVolume final : public QObject, public VolumeControl {
  Q_OBJECT
 public:
  explicit ProgramVolume(QObject* parent = nullptr) : QObject(parent) {}

  ChannelVolumes waveVolume() const override { return wave_; }
  void setWaveVolume(ChannelVolumes volumes) override;
  // The linear gain (0..1) an output applies: the mean of the two channels.
  double gain() const { return (double(wave_.left) + double(wave_.right)) / (2.0 * 65535.0); }

 signals:
  void gainChanged(double gain);

 private:
  ChannelVolumes wave_{65535, 65535};
};

}  // namespace vokt
