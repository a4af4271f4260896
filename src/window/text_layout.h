// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the text panel under the window lays its lines out: its font and the width long lines
// wrap at. The panel itself, the scroll-bar rule, the disc check and the proof sheet all use
// this one layout, so what an editor is told is what a reader sees.

#include <QFont>
#include <QStringList>
#include <QTextOption>

namespace vokt {

// White text on dark grey, 13 pixels high.
QFont textPanelFont();

// The panel is 519 pixels wide; its margins leave 511 for the text.
constexpr int kTextPanelWrapWidth = 519 - 8;

// Lines break between words, and a word wider than the panel anywhere.
inline constexpr QTextOption::WrapMode kTextPanelWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;

// The panel is 81 pixels high, under the window.
constexpr int kTextPanelHeight = 81;

// Past this many shown lines one pixel of the scroll bar's travel passes more than a line, so
// the bar no longer follows the text: a longer text is more than the panel can sensibly show.
constexpr int kTextPanelMaxLines = kTextPanelHeight;

// The panel shows its last line only with a scroll bar from this many shown lines on.
constexpr int kTextPanelScrollLines = 5;

// The lines as the panel shows them: each long line wrapped at the panel's width, an empty
// last line left out.
QStringList panelLines(const QStringList& lines);

}  // namespace vokt
