// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of the menu scene: every sprite, picture list, surface, hidden line list, timer
// and flag of the main window, under the names the rest of the program uses. It is plain
// data, read and written directly by the stage, the feature window, the side panel and the
// launcher, all on the one user-interface thread.

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "base/picture/draw_area.h"
#include "base/picture/image_list.h"
#include "base/random.h"
#include "base/scheduler.h"
#include "control/feature_file.h"
#include "media/music.h"

namespace vokt {

class DiscPaths;
class ErrorSink;
class MenuPorts;

// The stage is 518 x 440 at (121, 0) of the main window; the side panel 121 x 357 at (0, 80).
constexpr int kStageWidth = 518;
constexpr int kStageHeight = 440;
constexpr int kStageLeft = 121;
constexpr int kStageTop = 0;
constexpr int kPanelWidth = 121;
constexpr int kPanelHeight = 357;
constexpr int kPanelLeft = 0;
constexpr int kPanelTop = 80;

// The feature table holds one record per feature and the record after the last one, so a
// disc may declare at most 26 features.
constexpr int kMaxFeatures = 26;

// The feature window slides in and rests at the first X of this or more it reaches. From
// there it has arrived: its buttons come, its feature movie and its launcher may open.
constexpr int kWindowRestX = 30;

// Places in Imagelist3, the window group: the frame with room for the movie buttons
// (Window.bmp), the chosen feature's picture, and the frame without them (window2.bmp).
constexpr int kFrameWithMovieItem = 0;
constexpr int kFeaturePictureItem = 9;
constexpr int kFrameWithoutMovieItem = 11;

// One placed picture. The two spare words are kept because every placing resets them.
struct SpriteRec {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t spare1 = 0;
  std::int32_t spare2 = 0;
  const ImageItem* Image = nullptr;  // not owned

  int width() const { return Image ? Image->width() : 0; }
  int height() const { return Image ? Image->height() : 0; }
  int right() const { return X + width(); }
  QRect rect() const { return {X, Y, width(), height()}; }
  void place(int x, int y, const ImageItem* image) {
    X = x;
    Y = y;
    spare1 = spare2 = 0;
    Image = image;
  }
  // Strictly inside on all four sides.
  bool contains(int px, int py) const { return X < px && px < X + width() && Y < py && py < Y + height(); }
};

// The text panel under the window (`textbox2`): its lines, whether it is shown, its Top and
// whether it carries a vertical scroll bar. The widget in the main window mirrors it.
struct TextPanel {
  QStringList lines;
  bool visible = false;
  int top = -200;
  bool scrollBar = false;
};

// The black movie panel (`videopanel`).
struct VideoPanel {
  bool visible = false;
  int left = 164;
  int top = 62;
};

// What the launcher window shows: its captions and its two lists (names, targets).
struct LauncherLists {
  QString caption;       // window caption (not displayed: the window has no title bar)
  QString prompt;        // group-box caption (hidden)
  QStringList ListBox1;  // entry names
  QStringList ListBox2;  // entry targets, same order
};

// Where the keyboard's highlight is. While `active` the keyboard, not the pointer's last place,
// says what the stage is over; the next pointer move hands the stage back to the pointer.
struct KeyFocus {
  bool active = false;
  int thumbnail = -1;  // the highlighted thumbnail, -1 none
  int tab = -1;        // the focused section tab, -1 none
  bool panel = false;  // the side panel has the key focus
  int panelItem = 0;   // which of its clickable headers and entries, top to bottom
};

// The game controller's left stick while it steers the row, as the pointer does: the speed its
// sideways deflection gives (StickSpeed of stage/menu_actions.h). While it is held the
// highlight goes with the thumbnail nearest the middle, where the row comes to rest after.
struct StickSteer {
  bool held = false;
  int speed = 0;
};

// How a section is opened: by a press on its tab, or by the tab timer after a side-panel choice.
enum class SectionOrigin { ByClick, Automatic };

class Menu {
 public:
  Menu(Scheduler& scheduler, const DiscPaths& disc, ErrorSink& errors, MenuPorts& ports);
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  Scheduler& scheduler;
  const DiscPaths& disc;
  ErrorSink& errors;
  MenuPorts& ports;
  Random random;

  // ---- Sprites -------------------------------------------------------------------------
  std::array<SpriteRec, kMaxFeatures + 1> FeatureSprites{};
  std::array<SpriteRec, 5> HeaderSprites{};
  std::array<SpriteRec, 3> BgSprites{};
  std::array<SpriteRec, 8> TabSprites{};
  std::array<SpriteRec, 8> TabCaptionSprites{};
  SpriteRec PlaySprite, BannerSprite, CtrlBarSprite, PauseSprite, StopSprite, WindowSprite, RewSprite,
      FfwSprite, TopSwipeSprite, BotSwipeSprite, FeatureImageSprite;

  // ---- Picture lists ---------------------------------------------------------------------
  PictureList ImageList{40};                   // ImageA<n>: thumbnails
  PictureList ImageList1{41};                  // ImageB<n>: thumbnails under the pointer
  PictureList LabelList{31, true, 0xFFFFFF};   // HeaderA/B: category headers
  PictureList Imagelist3{40, true, 0xFFFFFF};  // window, banner placeholder, buttons, feature picture
  PictureList BGSpriteList{38};                // BGspr<k>
  PictureList tablist{39, true, 0xFFFFFF};     // ctab<k>
  PictureList TabCapList{30, true, 0xFFFFFF};  // ccap<k>
  PictureList BannerList{39, true, 0xFFFFFF};  // Banner<n>

  // ---- Surfaces and drawing areas ------------------------------------------------------
  QImage GridSurface;   // grid.bmp when UseGrid was set at loading
  QImage FrameSurface;  // framebar.bmp, the side panel's background
  // The stage presents only what changed from one frame to the next.
  DrawArea DXDraw{kStageWidth, kStageHeight, DrawArea::Presenting::Retained};
  DrawArea DXDraw1{kPanelWidth, kPanelHeight};
  // Pictures of the main window's image controls.
  QImage botbar, leftbar, bback, bnext, bexit;
  // The fallback feature picture (`Image1` of the main window).
  QImage FallbackPicture;

  // ---- Variables -----------------------------------------------------------------------
  std::int32_t MouseX = 0, MouseY = 0;
  std::int32_t FeatureCount = 0;
  std::int32_t HoverFeature = 0, HoverTarget = 0;
  std::int32_t ScrollSpeed = 0;
  std::int32_t SelectedFeature = 0;
  std::int32_t PendingSectionTab = 0;
  std::int32_t PanelClickY = 0;
  std::int32_t BannerCount1 = 0, BannerCount2 = 0, BannerCount3 = 0;
  std::int32_t MusicPosition = 0;
  QString SectionMask;
  QString PanelOpenMask = QStringLiteral("00000");
  QString FeatureKindCode;
  QString DemoPath, PatchesPath, ToolsPath, MapsGif, StrategyGif, AVMoviePath, InterviewMoviePath,
      FeatureMovie, FeatureURL;
  QString BannerGif1, BannerGif2, BannerGif3, BannerLink1, BannerLink2, BannerLink3;
  QString MusicTrack = kFirstTrack;

  // ---- Flags ---------------------------------------------------------------------------
  bool WindowIn = false;
  bool WindowClosing = false;
  bool ScrollerAway = false;
  bool PanelDirty = true;
  bool WindowTextShown = false;
  bool InitTextMode = true;
  bool PointerOnFeature = false;
  bool PointerOffStage = false;
  bool StageClickFlag = false;
  bool UseGrid = false;
  bool MusicOff = false;
  bool MusicStarted = false;
  bool HasAVMovie = false;
  bool MovieOpen = false;
  // The reader asked for less motion: the row stands still and every slide ends at once.
  bool ReducedMotion = false;
  KeyFocus keys;
  StickSteer stick;

  // ---- Hidden line lists -----------------------------------------------------------------
  QStringList controlbox;  // Engine\Control\Ctr.txt
  QStringList cfig;        // the settings
  QStringList fbox;        // the chosen feature's file
  int FboxFeature = -1;    // whose file fbox is; -1 before any is chosen
  int WindowFeature = -1;  // whose record the window was last filled from
  int ShownSection = -1;   // the section (tab) whose text the window shows; -1 its introduction
  QStringList screenlist;  // the side panel's row map
  QStringList spritevert;  // home Y of each thumbnail
  QStringList commafy;     // items of the opened section's launch list
  QStringList gban1ctl, gban2ctl, gban3ctl;
  CategoryLists l;      // the side panel's categories, in the order of kCategoryNames
  QStringList vahe;     // scratch list
  QStringList textbox;  // working copy of the text panel's lines (never shown)
  TextPanel textbox2;   // the text panel
  QString monthlabel, yearlabel;
  VideoPanel videopanel;
  LauncherLists maps;  // the launcher window's captions and lists

  // ---- Timers (all disabled at creation) -------------------------------------------------
  IntervalTimer decellerator{scheduler, 100};
  IntervalTimer musicstarter{scheduler, 1000};
  IntervalTimer soundey{scheduler, 1000};
  IntervalTimer bouncer{scheduler, 500};
  IntervalTimer bouncer2{scheduler, 200};
  IntervalTimer tabber{scheduler, 400};
  IntervalTimer texter{scheduler, 1};
  IntervalTimer mapztimer{scheduler, 100};

  // The frame timer (`DXTimer`) is the scheduler's frame timer.
  void setDXTimerEnabled(bool enabled) { scheduler.setFrameTimerEnabled(enabled); }
  bool DXTimerEnabled() const { return scheduler.frameTimerEnabled(); }

  // Runs a handler: an error raised in it is reported once and the rest of it is skipped.
  bool guarded(const std::function<void()>& handler);
};

// The stage's sprites that stand alone, not in one of its rows (thumbnails, background
// sprites, tabs, headers), in one order for all that walks them.
template <class AnyMenu>
auto singleSprites(AnyMenu& m) {
  return std::array{&m.PlaySprite,     &m.BannerSprite,   &m.CtrlBarSprite,     &m.PauseSprite,
                    &m.StopSprite,     &m.WindowSprite,   &m.RewSprite,         &m.FfwSprite,
                    &m.TopSwipeSprite, &m.BotSwipeSprite, &m.FeatureImageSprite};
}

}  // namespace vokt
