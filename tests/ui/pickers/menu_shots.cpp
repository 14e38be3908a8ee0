// Renders the step list's context menu of each language with a path of submenus open, the way
// a person sees it after pointing at "Add Forward", then "Left Button", then the first item.
// The pictures in docs/ are made with it:
//   QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 kov_menu_shots docs
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <vector>

#include "ui/menu/program_menus.hpp"

namespace {

// The menu and the submenus of its first entries, each shown beside its parent's selected row.
QImage renderPath(kov::SkinnedMenu& top) {
  struct Level {
    QImage image;
    QPoint at;
  };
  std::vector<Level> levels;
  QMenu* menu = &top;
  QPoint at(10, 10);
  while (menu != nullptr) {
    menu->popup(at);
    QAction* first = menu->actions().value(0);
    menu->setActiveAction(first);
    levels.push_back({menu->grab().toImage(), at});
    const QRect row = menu->actionGeometry(first);
    at += QPoint(menu->width() - 2, row.top());
    menu->hide();
    menu = first ? first->menu() : nullptr;
  }
  QSize size;
  for (const Level& level : levels) size = size.expandedTo(QSize(level.at.x(), level.at.y()) + level.image.size());
  QImage out(size + QSize(10, 10), QImage::Format_RGB32);
  out.fill(QColor(20, 22, 26));
  QPainter p(&out);
  for (const Level& level : levels) p.drawImage(level.at, level.image);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  for (const kov::Language language : {kov::Language::English, kov::Language::Chinese}) {
    auto menu = kov::makeStepListMenu(language);
    const QString file =
        folder + (language == kov::Language::English ? "/pickers-step-menu-en.png" : "/pickers-step-menu-cn.png");
    if (!renderPath(*menu).save(file)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
