#include "window/section_text.h"

#include <array>

#include "control/control_list.h"
#include "control/feature_file.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"
#include "window/feature_record.h"

namespace vokt {

namespace {

constexpr int kPanelShownTop = 359;
constexpr int kPanelHiddenTop = -200;
// From this many shown lines on, the panel needs a scroll bar to reach its last line.
constexpr int kScrollBarLines = 5;

struct SectionBlock {
  const char* request;
  const char* beginKey;
  const char* endKey;
};

// The sections' text blocks, by the request name the tabs and the side panel use.
constexpr std::array<SectionBlock, 7> kSectionBlocks{{
    {"demos", "*DemoTextBegin", "*DemoTextEnd"},
    {"patches", "*PatchesTextBegin", "*PatchesTextEnd"},
    {"tools", "*ToolsTextBegin", "*ToolsTextEnd"},
    {"maps", "*MapsTextBegin", "*MapsTextEnd"},
    {"interviews", "*InterviewsTextBegin", "*InterviewsTextEnd"},
    {"strategy", "*StrategyTextBegin", "*StrategyTextEnd"},
    {"av", "*AVTextBegin", "*AVTextEnd"},
}};

// Assembles a block in the working copy and hands it to the panel. A block that opens with
// the "*NONE" marker stands for no text, and the panel is emptied. Whether the panel is on
// screen is not touched here: `texter` shows it once the window stands open.
void fillPanel(Menu& m, const QString& beginKey, const QString& endKey) {
  m.textbox.append(textBlock(m.fbox, beginKey, endKey));
  if (!m.textbox.isEmpty() && m.textbox.first() == kNone) m.textbox.clear();
  m.textbox2.lines = m.textbox;
}

void hideIfVisible(Menu& m) {
  if (m.textbox2.visible) HideTextPanel(m);
}

}  // namespace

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
    if (lookupValue(m.fbox, QStringLiteral("*FeatureImage")) != kNone) {
      LoadFeaturePicture(m);
      m.textbox.clear();
      fillPanel(m, QStringLiteral("*FeatureTextBegin"), QStringLiteral("*FeatureTextEnd"));
    } else {
      // A feature without a picture keeps whatever the panel held.
      hideIfVisible(m);
    }
    return;
  }
  for (const SectionBlock& section : kSectionBlocks) {
    if (request != QLatin1String(section.request)) continue;
    const QString beginKey = QLatin1String(section.beginKey);
    m.textbox.clear();
    if (lookupValue(m.fbox, beginKey) == kNone) {
      // The section has no text of its own: the panel steps aside for a moment and, once
      // `texter` brings it back, still shows the text that was there before.
      hideIfVisible(m);
    } else {
      fillPanel(m, beginKey, QLatin1String(section.endKey));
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
  m.textbox2.scrollBar = m.ports.shownLineCount(m.textbox2.lines) >= kScrollBarLines;
  m.textbox2.top = kPanelShownTop;
  m.textbox2.visible = true;
}

}  // namespace vokt
