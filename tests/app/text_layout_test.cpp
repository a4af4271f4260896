// SPDX-License-Identifier: GPL-3.0-or-later
// The text panel's lines as the scroll-bar rule, the disc check and the proof sheet count
// them are the lines the panel itself shows: lines break between words, and a word wider than
// the panel breaks anywhere.
#include "window/text_layout.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "app/app_ports.h"
#include "app/main_window.h"
#include "support/test_program.h"

namespace vokt::test {
namespace {

// The lines the panel lays its text out in.
int linesShownBy(QPlainTextEdit* panel) {
  int lines = 0;
  QAbstractTextDocumentLayout* layout = panel->document()->documentLayout();
  for (QTextBlock block = panel->document()->begin(); block.isValid(); block = block.next()) {
    layout->blockBoundingRect(block);  // lays the block out
    lines += block.layout()->lineCount();
  }
  return lines;
}

TEST(TextLayout, PanelLinesAreTheLinesThePanelShows) {
  FixtureDisc disc;
  disc.makeMinimal(1);
  TestProgram t(disc.root());
  t.start();
  MainWindow window(*t.program);
  t.m.textbox2.visible = true;
  t.m.textbox2.top = 359;
  window.sync();
  window.show();  // the panel lays its text out at its width once it is on screen
  QPlainTextEdit* panel = window.textPanel();
  const AppPorts ports;

  const QString word = QStringLiteral("Wizardry ");
  const QString unbroken(120, QLatin1Char('m'));
  const QString address =
      QStringLiteral("http://www.example.com/") + QString(90, QLatin1Char('a')) + QStringLiteral(".zip");
  const struct {
    const char* name;
    QStringList lines;
    int atLeast;  // what the reader sees at the least
  } cases[] = {
      {"short lines", {QStringLiteral("One"), QStringLiteral("Two")}, 2},
      {"one word too wide for the panel", {unbroken}, 2},
      {"four such words", {unbroken, unbroken, unbroken, unbroken}, 8},
      {"a long sentence", {word.repeated(30)}, 2},
      {"words and an address", {QStringLiteral("Get it from ") + address + QStringLiteral(" today")}, 2},
      {"an empty line between", {QStringLiteral("a"), QString(), QStringLiteral("b")}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel->setPlainText(c.lines.join(QLatin1Char('\n')));
    const int shown = linesShownBy(panel);
    EXPECT_GE(shown, c.atLeast);
    EXPECT_EQ(panelLines(c.lines).size(), shown);
    EXPECT_EQ(ports.shownLineCount(c.lines), shown);
  }
}

}  // namespace
}  // namespace vokt::test
