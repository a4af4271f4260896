// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/section_text.h"

#include "control/control_list.h"
#include "control/feature_file.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"
#include "window/feature_record.h"
#include "window/text_layout.h"

namespace vokt {

namespace {

constexpr int kPanelShownTop = 359;
constexpr int kPanelHiddenTop = -200;

void hideIfVisible(Menu& m) {
  if (m.textbox2.visible) HideTextPanel(m);
}

}  // namespace

void FillTextPanel(Menu& m, const TextBlockKeys& block) {
  m.textbox = textBlock(m.fbox, QLatin1String(block.beginKey), QLatin1String(block.endKey));
  if (!m.textbox.isEmpty() && m.textbox.first() == kNone) m.textbox.clear();
  m.textbox2.lines = m.textbox;
}

void ShowSectionText(Menu& m, const QString& request) {
  // Without a chosen feature there is no record to read a text from (a press on a tab's
  // last place before any feature was chosen): nothing to show.
  if (m.fbox.isEmpty()) return;

  if (request == u"fimage") {
    LoadFeaturePicture(m);
    return;
  }
  if (request == u"init") {
    m.WindowTextShown = true;
    m.ShownSection = -1;
    if (lookupValue(m.fbox, QStringLiteral("*FeatureImage")) != kNone) {
      LoadFeaturePicture(m);
      FillTextPanel(m, kIntroductionText);
    } else {
      // A feature without a picture keeps whatever the panel held.
      hideIfVisible(m);
    }
    return;
  }
  for (std::size_t k = 0; k < kSectionTexts.size(); ++k) {
    const TextBlockKeys& section = kSectionTexts[k];
    if (request != QLatin1String(section.request)) continue;
    // The texts stand in the order of the tabs.
    m.ShownSection = int(k);
    if (lookupValue(m.fbox, QLatin1String(section.beginKey)) == kNone) {
      // The section has no text of its own: the panel steps aside for a moment and, once
      // `texter` brings it back, still shows the text that was there before.
      m.textbox.clear();
      hideIfVisible(m);
    } else {
      FillTextPanel(m, section);
    }
    return;
  }
  // Request names are exact: any other spelling is no request.
}

void HideTextPanel(Menu& m) {
  m.textbox2.visible = false;
  m.textbox2.top = kPanelHiddenTop;
}

void texterTimer(Menu& m) {
  m.texter.disable();
  // Counted as the panel lays the lines out: a long line wrapped at its width counts as
  // several.
  m.textbox2.scrollBar = m.ports.shownLineCount(m.textbox2.lines) >= kTextPanelScrollLines;
  m.textbox2.top = kPanelShownTop;
  m.textbox2.visible = true;
}

}  // namespace vokt
