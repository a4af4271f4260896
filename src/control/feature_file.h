// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-feature control file (Database\Control\featur<N>.txt) and the lines built from it.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vokt {

class DiscPaths;
class ErrorSink;

inline const QString kNone = QStringLiteral("*NONE");

// The items of a launch list value: blanks (codes 1..32) before an item are skipped; an item
// starting with a double quote runs to the matching quote, two quotes in a row standing for
// one; otherwise it runs to the next comma or blank. After an item blanks are skipped and a
// comma with the blanks after it; two commas in a row give an empty item.
QStringList commaList(const QString& value);

// The lines strictly between the first begin-key line and the first end-key line (both
// matched ignoring case). An absent begin key counts as standing before the first line; an
// absent end key gives no lines.
QStringList textBlock(const QStringList& record, const QString& beginKey, const QString& endKey);

// A text block of a feature file: the name a request for it goes by, its begin and end keys.
struct TextBlockKeys {
  const char* request;
  const char* beginKey;
  const char* endKey;
};

// The keys of a feature file whose value is the next line, and the keys that stand alone
// (a feature that asks not to be, or to be, among the previews). With the text blocks' begin
// and end keys these are all the keys a feature file holds.
inline constexpr std::array<const char*, 11> kFeatureValueKeys{
    "*FeatureTitle",       "*Demo Path",   "*Patches Path", "*Tools Path",   "*MapsGif",   "*StrategyGif",
    "*InterviewMoviePath", "*AVMoviePath", "*FeatureMovie", "*FeatureImage", "*FeatureURL"};
inline constexpr std::array<const char*, 2> kFeatureFlagKeys{"*NOTPREVIEW", "*PREVIEWME"};

// The feature's introduction, shown when its window comes in.
inline constexpr TextBlockKeys kIntroductionText{"init", "*FeatureTextBegin", "*FeatureTextEnd"};

// The section tabs' names, by their place in the section mask.
inline constexpr std::array<const char*, 8> kSectionTabNames{
    "Demos", "Patches", "Utilities", "Maps", "Interviews", "Strategy", "AV movie", "Web link"};

// The sections' texts, by the request names the tabs and the side panel use.
inline constexpr std::array<TextBlockKeys, 7> kSectionTexts{{
    {"demos", "*DemoTextBegin", "*DemoTextEnd"},
    {"patches", "*PatchesTextBegin", "*PatchesTextEnd"},
    {"tools", "*ToolsTextBegin", "*ToolsTextEnd"},
    {"maps", "*MapsTextBegin", "*MapsTextEnd"},
    {"interviews", "*InterviewsTextBegin", "*InterviewsTextEnd"},
    {"strategy", "*StrategyTextBegin", "*StrategyTextEnd"},
    {"av", "*AVTextBegin", "*AVTextEnd"},
}};

// Kind letter, the feature number as two digits, the title: "D07Star Raiders".
QString entryName(QChar kind, int feature, const QString& title);

// "Database\Control\featur<N>.txt"
QString featureFilePath(int feature);

// A feature file with no lines, or only blank ones, describes nothing: it counts as missing.
bool describesNothing(const QStringList& record);

// Feature N's file, read for a choice; none when it is missing or describes nothing, so
// nothing is called in for it. Fails with "Cannot open file" when it is there but unreadable.
std::optional<QStringList> readFeatureFile(const DiscPaths& disc, int feature);

// The categories' names, as the side panel's headers show them, in panel order (kind letters
// D, U, P, S, X).
inline constexpr std::array<const char*, 5> kCategoryNames{"Demos", "Utilities", "Previews", "Strategies",
                                                           "Xtras"};

// The five category lists of the side panel, in the order of kCategoryNames.
using CategoryLists = std::array<QStringList, kCategoryNames.size()>;

// Reads every feature file 0 .. featureCount - 1 once and sorts the features into the
// categories. A feature file that cannot be read, or describes nothing, is reported to
// `errors` once and left out; the scan goes on with the next one.
CategoryLists scanFeatureCatalogue(const DiscPaths& disc, int featureCount, ErrorSink& errors);

}  // namespace vokt
