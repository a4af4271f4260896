// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shelf/shelf_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "shelf/shelf_cache.h"

namespace vokt {

namespace {

// A row's item: the name shown (and said); under it the file's name where the title stands
// for it, as two images of one issue differ only there, or the reason of a disc that cannot
// be read.
void describe(QStandardItem* item, const DiscCard& card) {
  const QString shown = card.shownName();
  // An unreadable disc shows its reason as the second line; a readable one shows its file name
  // only where the shown name differs from it, and otherwise has a single line.
  const QString under = !card.readable() ? card.reason : shown != card.name ? card.name : QString();
  item->setText(under.isEmpty() ? shown : shown + QLatin1Char('\n') + under);
  // A screen reader says only the shown name, not the second line.
  item->setData(shown, Qt::AccessibleTextRole);
  const QString where = QDir::toNativeSeparators(card.path);
  item->setData(card.readable() ? where : card.reason + QStringLiteral(" (") + where + QLatin1Char(')'),
                Qt::AccessibleDescriptionRole);
  item->setToolTip(card.readable() ? where : card.reason);
}

QPixmap blankPicture() {
  // Stands in as each row's icon until its card has been read.
  QPixmap blank(kCardPictureSize);
  blank.fill(QColor(40, 40, 48));
  return blank;
}

}  // namespace

QString desktopFileChooser(QWidget* parent, bool folder) {
  if (folder)
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Open a disc folder"), QDir::homePath());
  return QFileDialog::getOpenFileName(parent, QStringLiteral("Open a disc image"), QDir::homePath(),
                                      QStringLiteral("Disc images (*.iso *.ISO *.cue *.CUE);;All files (*)"));
}

ShelfWindow::ShelfWindow(ShelfCache& cache, QWidget* parent)
    : QWidget(parent),
      chooseFile(&desktopFileChooser),
      cache_(cache),
      stop_(std::make_shared<std::atomic<bool>>()) {
  setWindowTitle(QStringLiteral("Vokt: discs"));
  setAccessibleName(QStringLiteral("Discs"));
  blank_ = blankPicture();
  // The reading yields to the window, and leaves a core to the display.
  pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
  pool_.setThreadPriority(QThread::LowPriority);

  model_ = new QStandardItemModel(this);
  list_ = new QListView;
  list_->setModel(model_);
  list_->setViewMode(QListView::IconMode);
  list_->setMovement(QListView::Static);
  list_->setResizeMode(QListView::Adjust);
  list_->setIconSize(kCardPictureSize);
  // Room for the picture and three lines of text under it.
  list_->setGridSize(kCardPictureSize + QSize(56, 3 * fontMetrics().lineSpacing() + 16));
  list_->setWordWrap(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setAccessibleName(QStringLiteral("Discs"));
  list_->setAccessibleDescription(QStringLiteral("Return opens the disc's menu; type a name to find it"));
  // Lets eventFilter see the list's first paint, which starts the first reading.
  list_->viewport()->installEventFilter(this);
  connect(list_, &QListView::activated, this, [this](const QModelIndex& index) { chooseRow(index.row()); });

  empty_ = new QLabel;
  empty_->setWordWrap(true);
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setMargin(24);
  // One page shows the list, the other the word for an empty shelf; setDiscs picks between them.
  pages_ = new QStackedWidget;
  pages_->addWidget(list_);
  pages_->addWidget(empty_);

  status_ = new QLabel;
  status_->setAccessibleName(QStringLiteral("Status"));
  openImage_ = new QPushButton(QStringLiteral("&Open image..."));
  openImage_->setToolTip(QStringLiteral("Open a disc image (.iso, .cue) with the file chooser (Ctrl+O)"));
  openFolder_ = new QPushButton(QStringLiteral("Open &folder..."));
  openFolder_->setToolTip(QStringLiteral("Open a disc folder with the file chooser (Ctrl+Shift+O)"));
  connect(openImage_, &QPushButton::clicked, this, [this] { openChooser(false); });
  connect(openFolder_, &QPushButton::clicked, this, [this] { openChooser(true); });
  auto* open = new QShortcut(QKeySequence::Open, this);
  connect(open, &QShortcut::activated, this, [this] { openChooser(false); });
  auto* openDir = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this);
  connect(openDir, &QShortcut::activated, this, [this] { openChooser(true); });

  auto* bar = new QHBoxLayout;
  bar->addWidget(status_, 1);
  bar->addWidget(openImage_);
  bar->addWidget(openFolder_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addLayout(bar);
  resize(800, 560);
}

ShelfWindow::~ShelfWindow() { stopReading(); }

void ShelfWindow::stopReading() {
  // Tasks already running see the flag and drop their card; clear removes those not yet started,
  // and waitForDone blocks until the running ones end.
  stop_->store(true);
  pool_.clear();
  pool_.waitForDone();
  // A fresh flag for the next reading, so its tasks do not see this one's true.
  stop_ = std::make_shared<std::atomic<bool>>();
}

int ShelfWindow::discCount() const { return int(cards_.size()); }

void ShelfWindow::setDiscs(const QVector<FoundDisc>& discs, const QString& where) {
  stopReading();
  // Cards that were already queued to the window for the earlier list are dropped by showCard,
  // which compares generations.
  ++generation_;
  model_->clear();
  cards_.clear();
  cardsShown_ = 0;
  toRead_.clear();
  status_->clear();
  for (const FoundDisc& found : discs) {
    DiscCard card;
    card.path = found.path;
    card.name = discName(found.path);
    card.reason = found.reason;
    // Each row starts with the blank picture and the name taken from the path, until its card
    // arrives.
    auto* item = new QStandardItem(QIcon(blank_), {});
    item->setEditable(false);
    describe(item, card);
    model_->appendRow(item);
    cards_.push_back(card);
  }
  empty_->setText(
      QStringLiteral("No discs were found%1.\n\nPut disc images (.iso, .cue) or disc folders there, insert a "
                     "disc, or open one with the file chooser (Ctrl+O).")
          .arg(where.isEmpty() ? QString() : QStringLiteral(" in ") + where));
  // The cast gives both branches of the conditional one type.
  pages_->setCurrentWidget(discs.isEmpty() ? static_cast<QWidget*>(empty_) : list_);
  if (!discs.isEmpty()) {
    list_->setCurrentIndex(model_->index(0, 0));
    list_->setFocus();
  } else {
    openImage_->setFocus();
  }
  for (int row = 0; row < int(discs.size()); ++row) {
    // A disc found with a reason is final as listed and counts as shown; only the others are
    // queued for reading.
    if (discs[row].reason.isEmpty())
      toRead_.push_back(row);
    else
      ++cardsShown_;
  }
  // The first reading starts once the list is on the screen, so the first screen is not held
  // up; a later listing (back from a menu, another folder) is read at once.
  if (painted_) QTimer::singleShot(0, this, [this] { startReading(); });
  // For an empty list or one where every disc has a reason, every card is shown at once (0 of 0
  // for none).
  if (cardsShown_ == discCount() && onAllCardsShown) onAllCardsShown();
}

bool ShelfWindow::eventFilter(QObject* watched, QEvent* event) {
  // painted_ makes this fire on the first viewport paint only.
  if (watched == list_->viewport() && event->type() == QEvent::Paint && !painted_) {
    painted_ = true;
    // Deferred so that the paint in progress finishes before the reading starts.
    QTimer::singleShot(0, this, [this] { startReading(); });
  }
  return QWidget::eventFilter(watched, event);
}

void ShelfWindow::startReading() {
  // In the order shown, so the first screen fills first.
  for (const int row : std::exchange(toRead_, {})) {
    // The task copies the path, generation and stop flag, as the window may list afresh while it
    // runs; the destructor's wait keeps this alive for it.
    pool_.start([this, row, path = cards_[row].path, generation = generation_, stop = stop_] {
      if (stop->load()) return;
      DiscCard card = cache_.card(path);
      // Checked again after the slow read, so a card of a stopped reading is not posted.
      if (stop->load()) return;
      // Queued to the window's thread, the only one that touches the model and cards_.
      QMetaObject::invokeMethod(
          this, [this, generation, row, card = std::move(card)] { showCard(generation, row, card); },
          Qt::QueuedConnection);
    });
  }
}

void ShelfWindow::showCard(int generation, int row, const DiscCard& card) {
  // Drops a card from an earlier listing, or a row the current list lacks.
  if (generation != generation_ || row >= discCount()) return;
  QStandardItem* item = model_->item(row);
  describe(item, card);
  // A card without a picture keeps the blank icon.
  if (!card.picture.isNull()) item->setIcon(QIcon(QPixmap::fromImage(card.picture)));
  // The picture lives on in the icon alone: 500 discs keep 500 small pictures, not twice that.
  cards_[row] = card;
  cards_[row].picture = {};
  ++cardsShown_;
  if (cardsShown_ == discCount() && onAllCardsShown) onAllCardsShown();
}

void ShelfWindow::chooseRow(int row) {
  if (row < 0 || row >= discCount()) return;
  const DiscCard& card = cards_[row];
  // An unreadable disc is not passed on; the status line gives its reason.
  if (!card.readable()) {
    status_->setText(QStringLiteral("%1 cannot be opened: %2").arg(card.name, card.reason));
    return;
  }
  if (onChosen) onChosen(card.path);
}

void ShelfWindow::openChooser(bool folder) {
  if (!chooseFile) return;
  const QString path = chooseFile(this, folder);
  // An empty path means the chooser was cancelled.
  if (!path.isEmpty() && onChosen) onChosen(path);
}

void ShelfWindow::closeEvent(QCloseEvent* event) {
  // Accepted, so the window closes; onClosed lets the caller leave its loop.
  event->accept();
  if (onClosed) onClosed();
}

}  // namespace vokt
