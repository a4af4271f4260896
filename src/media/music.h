// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The background music: one of two tracks looped while the menu is in front, paused when the
// program goes to the background or a movie opens, and picked up where it stopped. The sound
// itself is the player behind the menu's ports; here are the menu's steps and timers.

#include <QString>

namespace vokt {

class Menu;

// The folder of the music tracks, inside the disc, and its two tracks: the first plays
// unless the settings dialog chooses the second.
inline const QString kMusicFolder = QStringLiteral("Engine/Audio/Music/");
inline const QString kFirstTrack = QStringLiteral("track1.wav");
inline const QString kSecondTrack = QStringLiteral("track2.wav");

// Plays `MusicTrack` looped from `MusicPosition`. Whatever played before stops without its
// position being kept. A track that cannot be played, or no sound device, plays nothing and
// says nothing.
void StartMusic(Menu& m);
// Stops the music if it plays and keeps its position in `MusicPosition`.
void StopMusic(Menu& m);

// While another program is in front no timer starts the music.
//
// The start-up delay: a second after the program comes to the front the music starts, unless
// it is switched off or a movie is open; its start ends the poll below. Going to the
// background ends the delay; coming back starts it again.
void musicstarterTimer(Menu& m);
// After a movie: each second, once the music has started before, is not switched off, no
// movie is open and no delay runs, the music comes back and the poll ends.
void soundeyTimer(Menu& m);

}  // namespace vokt
