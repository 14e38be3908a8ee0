// A plain Wayland client for the focus tests: one window whose app id is the first argument
// (Qt gives the desktop file name as the xdg-shell app id), alive until killed. Prints "shown"
// once the window is exposed.
//   QT_QPA_PLATFORM=wayland kov_wayland_window_client APP_ID
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <cstdio>

namespace {

class Window : public QRasterWindow {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRect(QPoint(0, 0), size()), Qt::white);
    if (!shown_) {
      shown_ = true;
      std::puts("shown");
      std::fflush(stdout);
    }
  }

 private:
  bool shown_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s APP_ID\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[1]));
  Window window;
  window.resize(200, 100);
  window.show();
  return QGuiApplication::exec();
}
