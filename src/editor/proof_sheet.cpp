// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/proof_sheet.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <algorithm>
#include <functional>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/picture/image_list.h"
#include "base/scheduler.h"
#include "control/control_list.h"
#include "control/feature_file.h"
#include "control/settings.h"
#include "editor/disc_check.h"
#include "launch/launch_target.h"
#include "media/banners.h"
#include "platform/movie/movie_source.h"
#include "stage/asset_loading.h"
#include "stage/menu_ports.h"
#include "stage/stage_pictures.h"
#include "stage/stage_state.h"
#include "window/feature_record.h"
#include "window/movie_playback.h"
#include "window/section_text.h"
#include "window/text_layout.h"

namespace vokt {
namespace {

// The launcher sections: their place in the mask and the value their list comes from.
struct LaunchList {
  // Index into kSectionTabNames, used as the section's name in the launch table.
  int tab;
  // Member of Menu holding the comma list; launchLists reads it with m.*list.value from the
  // settings of the feature just read.
  QString Menu::*value;
};
const LaunchList kLaunchLists[] = {{0, &Menu::DemoPath},
                                   {1, &Menu::PatchesPath},
                                   {2, &Menu::ToolsPath},
                                   {3, &Menu::MapsGif},
                                   {5, &Menu::StrategyGif}};

struct Movie {
  const char* role;
  QString Menu::*value;
};
const Movie kMovies[] = {{"Interview", &Menu::InterviewMoviePath},
                         {"AV movie", &Menu::AVMoviePath},
                         {"Feature movie", &Menu::FeatureMovie}};

// What a movie on the disc is, as the player's reader sees it: "0:04, 320 x 240, mpeg1video,
// mp2 sound", or why it cannot be played.
QString movieFacts(std::unique_ptr<DiscFile> file) {
  MovieSource movie;
  if (const QString refusal = movie.open(std::move(file)); !refusal.isEmpty())
    return QStringLiteral("cannot be played: ") + refusal;
  // Rounds to the nearest second: 4,600,000 microseconds gives (4,600,000 + 500,000) / 1,000,000 =
  // 5.
  const qint64 seconds = (movie.durationUs() + 500'000) / 1'000'000;
  // Minutes, then seconds padded to two digits: 65 seconds gives "1:05".
  QStringList facts{QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'))};
  if (movie.hasVideo())
    facts << QStringLiteral("%1 x %2").arg(movie.pictureSize().width()).arg(movie.pictureSize().height())
          << movie.videoCodec();
  facts << (movie.hasAudio() ? movie.audioCodec() + QStringLiteral(" sound") : QStringLiteral("no sound"));
  return facts.join(QStringLiteral(", "));
}

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// Pictures go into the page as PNG; a quick compression keeps the sheet fast to write.
QString pngSource(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG", 80);
  // A data URI puts the picture inside the page, so the sheet is a single file that needs nothing
  // beside it.
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

const char* const kStyle = R"(
body { font: 14px/1.4 "DejaVu Sans", sans-serif; color: #111; margin: 24px; }
h1 { margin: 0 0 4px; }
h2 { margin: 0 0 6px; font-size: 20px; }
h3 { margin: 12px 0 4px; font-size: 14px; }
section { border: 1px solid #999; padding: 12px; margin: 0 0 16px; break-inside: avoid; }
.pictures { display: flex; flex-wrap: wrap; gap: 16px; align-items: flex-end; }
figure { margin: 0; }
figcaption { font-size: 12px; color: #444; }
.stage { background: #808080; padding: 4px; display: inline-block; line-height: 0; }
.problems { color: #c00; margin: 6px 0; padding-left: 20px; }
.problems .note { color: #b35c00; }
.missing { color: #c00; font-weight: bold; }
.panel { background: rgb(74,74,74); color: #fff; font: 13px "DejaVu Sans", sans-serif; width: 511px;
         padding: 2px 4px; white-space: pre; }
.panel div { min-height: 15px; }
.tabs span { border: 1px solid #666; border-radius: 3px; padding: 0 6px; margin-right: 4px; }
table { border-collapse: collapse; margin: 4px 0; }
td, th { border: 1px solid #bbb; padding: 2px 8px; text-align: left; vertical-align: top; }
)";

class SheetWriter {
 public:
  // Members are built in declaration order, so the scheduler, disc, error sink and ports already
  // exist when the menu takes them; the disc check runs once here, before any page is written.
  explicit SheetWriter(const QString& root)
      : root_(root), disc_(root), menu_(scheduler_, disc_, errors_, ports_), problems_(checkDisc(root)) {}

  // Appends to html_ and leaves its loaded settings in the menu, so it is meant to run once per
  // writer. The control files and catalogue are loaded first because the header, titles and
  // categories read them.
  ProofSheet write() {
    Menu& m = menu_;
    // The settings the menu reads from the disc: vokt.tmp at its root where there is one.
    settingsFile_ = discSettingsFile(disc_);
    // Only when the settings come from the root file is its resolved path handed to the loader; if
    // it cannot be resolved the list holds an empty string, otherwise the list is empty.
    const QStringList atRoot = settingsFile_ == kRootSettingsFile
                                   ? QStringList{disc_.resolve(kRootSettingsFile).value_or(QString())}
                                   : QStringList{};
    // The result is not used: whatever goes wrong reading the control files is already in the
    // check's list, and the sheet is written regardless.
    m.guarded([&] { LoadControlFiles(m, atRoot); });
    // The catalogue holds one list per category; titleOf and categoriesOf find a feature in it by
    // the number in the second and third characters of each entry.
    m.l = scanFeatureCatalogue(disc_, m.FeatureCount, errors_);

    html_ += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">");
    html_ += QStringLiteral("<title>Proof sheet: %1</title>").arg(escaped(issueName()));
    html_ += QStringLiteral("<style>%1</style></head><body>\n").arg(QLatin1String(kStyle));
    html_ += QStringLiteral("<h1>Proof sheet: %1</h1>\n").arg(escaped(issueName()));
    // Only faults count in the header and in the returned sheet; notes do not make the disc fail.
    const qsizetype faults = faultCount(problems_);
    html_ += QStringLiteral("<p>%1 features on %2. %3.</p>\n")
                 .arg(m.FeatureCount)
                 .arg(escaped(QDir(root_).absolutePath()))
                 .arg(faults == 0
                          ? QStringLiteral("The disc check finds no problems")
                          : QStringLiteral("<span class=\"missing\">The disc check finds %1 %2</span>")
                                .arg(faults)
                                .arg(faults == 1 ? QStringLiteral("problem") : QStringLiteral("problems")));
    index();
    // Problems with feature -1 get their own section, which is the target of the index's "#disc"
    // links.
    if (hasProblems(-1)) {
      html_ += QStringLiteral("<section id=\"disc\"><h2>The disc as a whole</h2>\n");
      problemList(-1);
      html_ += QStringLiteral("</section>\n");
    }
    // Features are numbered from 0, and each section's id "feature-n" is what the index links to.
    for (int n = 0; n < m.FeatureCount; ++n) feature(n);
    adverts();
    settings();
    html_ += QStringLiteral("</body></html>\n");
    return {html_.toUtf8(), int(m.FeatureCount), faults};
  }

 private:
  // Reads labels loaded from the control files in write; when both are empty the page says "the
  // issue".
  QString issueName() const {
    const QString name = (menu_.monthlabel + QLatin1Char(' ') + menu_.yearlabel).trimmed();
    return name.isEmpty() ? QStringLiteral("the issue") : name;
  }

  bool hasProblems(int feature) const {
    return std::any_of(problems_.begin(), problems_.end(),
                       [feature](const DiscProblem& p) { return p.feature == feature; });
  }

  // Every problem and note of the check, in its order, each a link to the section it stands in,
  // under their counts.
  void index() {
    // A sound disc with no notes gets no index at all.
    if (problems_.isEmpty()) return;
    const qsizetype faults = faultCount(problems_);
    const qsizetype notes = problems_.size() - faults;
    html_ += QStringLiteral("<nav id=\"index\"><h2>Problems and notes</h2>\n<p>%1 %2, %3 %4.</p>\n")
                 .arg(faults)
                 .arg(faults == 1 ? QStringLiteral("problem") : QStringLiteral("problems"))
                 .arg(notes)
                 .arg(notes == 1 ? QStringLiteral("note") : QStringLiteral("notes"));
    // The problems in full; the notes folded under their count, so the first features still
    // show on the first screen.
    auto list = [&](bool notes) {
      html_ += QStringLiteral("<ul class=\"problems\">");
      for (const DiscProblem& p : problems_) {
        // Called once for faults and once for notes, so each list keeps the check's order within
        // its kind.
        if (p.note != notes) continue;
        // Disc-wide problems link to the disc section; the others link to their feature's section.
        const QString target =
            p.feature < 0 ? QStringLiteral("disc") : QStringLiteral("feature-%1").arg(p.feature);
        const QString where =
            p.feature < 0 ? QStringLiteral("the disc") : QStringLiteral("feature %1").arg(p.feature);
        html_ += QStringLiteral("<li%1><a href=\"#%2\">%3</a>: %4</li>")
                     .arg(p.note ? QStringLiteral(" class=\"note\"") : QString(), target, where,
                          escaped(problemText(p)));
      }
      html_ += QStringLiteral("</ul>\n");
    };
    if (faults > 0) list(false);
    if (notes > 0) {
      html_ += QStringLiteral("<details><summary>The %1 %2</summary>\n")
                   .arg(notes)
                   .arg(notes == 1 ? QStringLiteral("note") : QStringLiteral("notes"));
      list(true);
      html_ += QStringLiteral("</details>\n");
    }
    html_ += QStringLiteral("</nav>\n");
  }

  void problemList(int feature) {
    if (!hasProblems(feature)) return;
    html_ += QStringLiteral("<ul class=\"problems\">");
    for (const DiscProblem& p : problems_)
      if (p.feature == feature)
        html_ += QStringLiteral("<li%1>%2</li>")
                     .arg(p.note ? QStringLiteral(" class=\"note\"") : QString(), escaped(problemText(p)));
    html_ += QStringLiteral("</ul>\n");
  }

  // A picture as the stage shows it (on the stage's grey, key colour transparent), or a word
  // that it is missing.
  void figure(const QString& caption, const std::function<void(ImageItem&)>& load) {
    // Only DiscError is caught, so a missing or unreadable picture becomes a red line in its place
    // and the rest of the section is still written.
    ImageItem item;
    QString image;
    try {
      load(item);
      image =
          QStringLiteral("<div class=\"stage\"><img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"\"></div>")
              .arg(pngSource(item.drawable()))
              .arg(item.width())
              .arg(item.height());
    } catch (const DiscError& e) {
      image = QStringLiteral("<div class=\"missing\">%1</div>").arg(escaped(e.text()));
    }
    html_ += QStringLiteral("<figure>%1<figcaption>%2</figcaption></figure>").arg(image, escaped(caption));
  }

  // The disc file a launch target opens, or what it opens instead.
  QString target(const QString& value) const {
    // Checked in order: an empty name starts nothing, an address is shown as it is, a name that
    // climbs above the root is flagged without touching the disc, and only then is the disc
    // consulted.
    const QString name = LaunchName(value);
    if (name.isEmpty()) return QStringLiteral("starts nothing");
    if (isLaunchAddress(value)) return QStringLiteral("address %1").arg(escaped(name));
    if (DiscPaths::climbsAboveRoot(name))
      return QStringLiteral("<span class=\"missing\">%1 leads out of the disc</span>").arg(escaped(name));
    // The name must both resolve and be a file, so a folder of that name counts as missing; the
    // path shown is the one on the disc, relative to the root, in its real letter case.
    if (const auto real = disc_.resolve(name); real && disc_.isFile(name))
      return escaped(QDir(disc_.root()).relativeFilePath(*real));
    return QStringLiteral("<span class=\"missing\">%1 is missing</span>").arg(escaped(name));
  }

  // Reads menu_.fbox as a fallback, so feature() must load the feature's file before asking for
  // its title.
  QString titleOf(int n) const {
    for (const QStringList& list : menu_.l)
      for (const QString& entry : list)
        if (entry.mid(1, 2).toInt() == n) return entry.mid(3);
    // Not in the side panel: the title as the file gives it, if it does.
    const qsizetype at = findKey(menu_.fbox, QStringLiteral("*FeatureTitle")) + 1;
    return at > 0 && at < menu_.fbox.size() ? menu_.fbox.at(at) : QString();
  }

  // The position of each list in the catalogue picks the category's name, so a feature listed in
  // two categories is named twice.
  QStringList categoriesOf(int n) const {
    QStringList names;
    for (std::size_t k = 0; k < menu_.l.size(); ++k)
      for (const QString& entry : menu_.l[k])
        if (entry.mid(1, 2).toInt() == n) names.append(QLatin1String(kCategoryNames[k]));
    return names;
  }

  // Uses the record that ReadFeatureRecord has just read; each panel is filled into the same text
  // box in turn, and a panel left with no lines gets no heading.
  void texts() {
    Menu& m = menu_;
    auto panel = [&](const QString& heading, const TextBlockKeys& block) {
      m.guarded([&] { FillTextPanel(m, block); });
      if (m.textbox2.lines.isEmpty()) return;
      html_ += QStringLiteral("<h3>%1</h3><div class=\"panel\">").arg(escaped(heading));
      for (const QString& line : panelLines(m.textbox2.lines))
        html_ += QStringLiteral("<div>%1</div>").arg(escaped(line));
      html_ += QStringLiteral("</div>\n");
    };
    panel(QStringLiteral("Introduction"), kIntroductionText);
    for (std::size_t k = 0; k < kSectionTexts.size(); ++k)
      panel(QLatin1String(kSectionTabNames[k]), kSectionTexts[k]);
  }

  // Items alternate button name and target: "A,a.exe,B" gives a row for A opening a.exe and a row
  // for B marked "no target".
  void launchLists() {
    Menu& m = menu_;
    QString rows;
    for (const LaunchList& list : kLaunchLists) {
      const QString value = m.*list.value;
      // A list set to kNone is not in use and gets no rows; when no list has rows the table is
      // left out.
      if (value == kNone) continue;
      const QStringList items = commaList(value);
      for (qsizetype i = 0; i < items.size(); i += 2) {
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(QLatin1String(kSectionTabNames[std::size_t(list.tab)]), escaped(items.at(i)),
                         i + 1 < items.size() ? escaped(items.at(i + 1)) : QString(),
                         i + 1 < items.size() ? target(items.at(i + 1))
                                              : QStringLiteral("<span class=\"missing\">no target</span>"));
      }
    }
    if (rows.isEmpty()) return;
    html_ += QStringLiteral(
                 "<h3>Launch lists</h3><table><tr><th>Section</th><th>Button</th><th>Target</th>"
                 "<th>Opens</th></tr>%1</table>\n")
                 .arg(rows);
  }

  void movies() {
    Menu& m = menu_;
    QString rows;
    for (const Movie& movie : kMovies) {
      const QString value = m.*movie.value;
      if (value == kNone) continue;
      // Movie names are taken relative to the movie folder, then resolved as the menu resolves
      // paths.
      const QString path = kMovieFolder + value;
      QString facts = QStringLiteral("<span class=\"missing\">missing</span>");
      if (const auto real = disc_.resolve(path); real && disc_.isFile(path))
        facts = escaped(QDir(disc_.root()).relativeFilePath(*real) + QStringLiteral(": ") +
                        movieFacts(disc_.open(path)));
      rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                  .arg(QLatin1String(movie.role), escaped(value), facts);
    }
    if (rows.isEmpty()) return;
    html_ += QStringLiteral(
                 "<h3>Movies</h3><table><tr><th>Role</th><th>File</th><th>On the disc</th></tr>%1</table>\n")
                 .arg(rows);
  }

  void feature(int n) {
    Menu& m = menu_;
    // Cleared first so that a file that fails to load cannot leave the previous feature's record
    // behind for titleOf and ReadFeatureRecord.
    m.fbox.clear();
    const QString file = featureFilePath(n);
    const bool read = m.guarded([&] { m.fbox = loadControlList(disc_, file); });
    html_ += QStringLiteral("<section class=\"feature\" id=\"feature-%1\">\n<h2>%1 &middot; %2</h2>\n")
                 .arg(n)
                 .arg(escaped(titleOf(n)));
    const QStringList categories = categoriesOf(n);
    html_ += QStringLiteral("<p>Categories: %1</p>\n")
                 .arg(categories.isEmpty() ? QStringLiteral("<span class=\"missing\">none</span>")
                                           : escaped(categories.join(QStringLiteral(", "))));
    problemList(n);

    html_ += QStringLiteral("<div class=\"pictures\">");
    figure(QStringLiteral("Thumbnail"), [&](ImageItem& item) {
      loadNamedPicture(m, item, pictures::kThumbnails.path(n), QStringLiteral("*xpr%1").arg(n));
    });
    figure(QStringLiteral("Under the pointer"), [&](ImageItem& item) {
      loadNamedPicture(m, item, pictures::kLitThumbnails.path(n), QStringLiteral("*xpr%1").arg(n));
    });
    figure(QStringLiteral("Banner"),
           [&](ImageItem& item) { loadCornerKeyedPicture(m, item, pictures::kBanners.path(n)); });
    // The window reads the record as it does when the feature is chosen from its thumbnail.
    QString unread;
    // Without a record, the window picture, tabs, texts, launch lists, movies and link are all
    // skipped and the section ends here.
    if (!read || m.fbox.isEmpty()) {
      unread = QStringLiteral("The window has no record to read.");
    } else {
      try {
        m.InitTextMode = true;
        ReadFeatureRecord(m);
      } catch (const DiscError& e) {
        unread = QStringLiteral("The window cannot read this feature: ") + e.text();
      }
    }
    // The window's picture is the one ReadFeatureRecord put in the menu's picture list; it is
    // copied into the figure's item.
    if (unread.isEmpty())
      figure(QStringLiteral("Window picture"),
             [&](ImageItem& item) { item = m.Imagelist3.item(kFeaturePictureItem); });
    html_ += QStringLiteral("</div>\n");
    if (!unread.isEmpty()) {
      html_ += QStringLiteral("<p class=\"missing\">%1</p>\n</section>\n").arg(escaped(unread));
      return;
    }
    html_ += QStringLiteral("<p class=\"tabs\">Tabs: ");
    // The mask has one character per tab, '1' for a tab that shows; tabs past the end of a short
    // mask are off.
    for (int k = 0; k < int(kSectionTabNames.size()); ++k)
      if (m.SectionMask.size() > k && m.SectionMask[k] == u'1')
        html_ += QStringLiteral("<span>%1</span>").arg(QLatin1String(kSectionTabNames[std::size_t(k)]));
    html_ += QStringLiteral("</p>\n");
    texts();
    launchLists();
    movies();
    // The link goes through target, so a web address is shown as an address and a file name is
    // checked on the disc.
    if (m.FeatureURL != kNone) html_ += QStringLiteral("<p>Link: %1</p>\n").arg(target(m.FeatureURL));
    html_ += QStringLiteral("</section>\n");
  }

  void adverts() {
    html_ += QStringLiteral("<section id=\"adverts\"><h2>Adverts</h2>\n");
    // The three advert slots each have a control file; one that cannot be read is named and the
    // next slot follows.
    for (int slot = 1; slot <= 3; ++slot) {
      const QString file = bannerControlFile(slot);
      QStringList lines;
      html_ += QStringLiteral("<h3>Slot %1</h3>").arg(slot);
      if (!menu_.guarded([&] { lines = loadControlList(disc_, file); })) {
        html_ += QStringLiteral("<p class=\"missing\">%1 cannot be read</p>\n").arg(escaped(file));
        continue;
      }
      html_ += QStringLiteral("<table><tr><th>Entry</th><th>Advert</th><th>Link</th></tr>");
      // An entry needs the two lines after it, its GIF and its link, so a key within the last two
      // lines gets no row.
      for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        bool number = false;
        // Only lines of "*" and a number are entries: "*2" followed by a GIF name and a link makes
        // one row.
        if (!lines[i].startsWith(QLatin1Char('*'))) continue;
        lines[i].mid(1).toInt(&number);
        if (!number) continue;
        const QString gif = lines[i + 1];
        QString shown = QStringLiteral("<span class=\"missing\">%1 is missing</span>").arg(escaped(gif));
        QByteArray bytes;
        // The GIF is embedded as it is, not decoded, so the page shows it at the slot size of 130
        // x 30 whatever its frames are.
        if (disc_.isFile(gif) && menu_.guarded([&] { bytes = disc_.read(gif); })) {
          shown =
              QStringLiteral("<img src=\"data:image/gif;base64,%1\" width=\"130\" height=\"30\" alt=\"\"> %2")
                  .arg(QString::fromLatin1(bytes.toBase64()), escaped(gif));
        }
        html_ += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                     .arg(escaped(lines[i]), shown, target(lines[i + 2]));
      }
      html_ += QStringLiteral("</table>\n");
    }
    html_ += QStringLiteral("</section>\n");
  }

  // Every key of a control file with its value.
  void keyTable(const QString& heading, const QStringList& lines) {
    html_ += QStringLiteral("<h3>%1</h3><table>").arg(escaped(heading));
    // Each "*" line is a key with the next line as its value; a key on the last line gets no row.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
      if (lines[i].startsWith(QLatin1Char('*')))
        html_ +=
            QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(escaped(lines[i]), escaped(lines[i + 1]));
    html_ += QStringLiteral("</table>\n");
  }

  // Must come after write has loaded the control files, which sets settingsFile_ and fills both
  // lists.
  void settings() {
    html_ += QStringLiteral("<section id=\"settings\"><h2>Settings</h2>\n");
    keyTable(settingsFile_, menu_.cfig);
    keyTable(kStageControlFile, menu_.controlbox);
    html_ += QStringLiteral("</section>\n");
  }

  QString root_;
  DiscPaths disc_;
  // Declared before menu_ along with the members after root_, since the menu is built from them
  // and takes them by reference.
  Scheduler scheduler_;
  RecordingErrorSink errors_;  // what the menu would say is in the disc check's list already
  MenuPorts ports_;
  Menu menu_;
  QList<DiscProblem> problems_;
  QString settingsFile_;  // the one the settings come from
  QString html_;
};

}  // namespace

ProofSheet makeProofSheet(const QString& root) { return SheetWriter(root).write(); }

}  // namespace vokt
