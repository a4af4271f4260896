#pragma once
// The loading splash: "Loading... please wait.", on top, centred, with its picture.

#include <QWidget>
#include <functional>

namespace vokt {

class SplashWindow : public QWidget {
  Q_OBJECT
 public:
  // Shown `scale` times its size, every pixel of the picture a sharp square.
  explicit SplashWindow(const QImage& picture, int scale = 1);
  // A left click on the picture hands over to the main window.
  std::function<void()> onPictureClick;
  std::function<void()> onClose;

  // The picture supplied with the program; drawn on any thread.
  static QImage picture();

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace vokt
