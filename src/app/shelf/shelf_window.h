// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shelf: every disc at hand as a picture and a name, to choose one from with the pointer or
// the keyboard (arrows, Return, typing the start of a name), and a button (and Ctrl+O) that
// opens an image or a folder through the desktop's file chooser. The discs are listed at once
// by their names; their cards (shelf/disc_card.h) are read on other threads, through the cache,
// and shown as they arrive.

#include <QPixmap>
#include <QThreadPool>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

#include "shelf/disc_card.h"
#include "shelf/disc_places.h"

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;

namespace vokt {

class ShelfCache;

class ShelfWindow : public QWidget {
 public:
  explicit ShelfWindow(ShelfCache& cache, QWidget* parent = nullptr);
  // Stops the reading and waits for what runs of it.
  ~ShelfWindow() override;

  // Lists `discs` (what was shown before goes) and starts reading their cards. `where` names
  // the places searched, for the word shown when there is no disc.
  void setDiscs(const QVector<FoundDisc>& discs, const QString& where = {});

  // A readable disc chosen, or an image or folder from the file chooser.
  std::function<void(const QString& path)> onChosen;
  // The reader closed the shelf.
  std::function<void()> onClosed;
  // Every card of the last setDiscs is shown.
  std::function<void()> onAllCardsShown;

  // The desktop's file chooser: an image (or with `folder`, a folder); empty when cancelled.
  // Tests put their own.
  std::function<QString(QWidget* parent, bool folder)> chooseFile;

  int discCount() const;
  int cardsShown() const { return cardsShown_; }
  // The card of a row as read (its picture is in the row's icon only).
  const DiscCard& card(int row) const { return cards_[row]; }
  QListView* list() const { return list_; }
  QPushButton* openButton() const { return openImage_; }
  QLabel* emptyWord() const { return empty_; }

  // What Return and a double click do on a row.
  void chooseRow(int row);
  void openChooser(bool folder);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void stopReading();
  void startReading();
  void showCard(int generation, int row, const DiscCard& card);

  ShelfCache& cache_;
  QStandardItemModel* model_;
  QListView* list_;
  QLabel* empty_;
  QLabel* status_;
  QStackedWidget* pages_;
  QPushButton* openImage_;
  QPushButton* openFolder_;
  QPixmap blank_;
  QVector<DiscCard> cards_;
  int cardsShown_ = 0;
  // The rows whose cards are to be read, once the list has been painted.
  QVector<int> toRead_;
  bool painted_ = false;
  // Cards read for an earlier list are dropped on arrival.
  int generation_ = 0;
  std::shared_ptr<std::atomic<bool>> stop_;
  QThreadPool pool_;
};

// The desktop's own file chooser (through its portal where it has one).
QString desktopFileChooser(QWidget* parent, bool folder);

}  // namespace vokt
