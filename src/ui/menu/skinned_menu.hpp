#pragma once
// A popup menu drawn to match the dark skin: teal items with white text, a blue-to-cyan
// gradient on the selected item, separators as a red and blue line. Submenus made with
// addSubMenu() are drawn the same way, and every command of the menu and its submenus
// reaches the top menu's command() signal with its command id.

#include <QMenu>
#include <QProxyStyle>
#include <QString>

namespace kov {

// Colours of the menu.
inline const QColor kMenuItemBackground(0, 120, 153);
inline const QColor kMenuGradientTop(0, 0, 255);       // blue
inline const QColor kMenuGradientBottom(0, 255, 255);  // cyan
inline const QColor kMenuText(255, 255, 255);
inline const QColor kMenuSeparatorTopLeft(255, 0, 0);
inline const QColor kMenuSeparatorBottomRight(0, 0, 255);

// Where an item's text starts, and where a separator's line starts, from the item's left edge.
inline constexpr int kMenuTextIndent = 10;
inline constexpr int kMenuSeparatorIndent = 25;

// The look of the items: sizes and drawing. Shared by a menu and its submenus.
class KovMenuStyle : public QProxyStyle {
 public:
  KovMenuStyle() = default;

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                         const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

class SkinnedMenu : public QMenu {
  Q_OBJECT
 public:
  explicit SkinnedMenu(const QString& title = {}, QWidget* parent = nullptr);

  // A submenu drawn the same way, owned by this menu.
  SkinnedMenu* addSubMenu(const QString& title);
  // An item carrying commandId (also as the action's data); choosing it emits command(commandId)
  // on the top menu.
  QAction* addCommand(const QString& text, int commandId);

  // The size an item asks for: 8 pixels per character of its text by 20, a separator 1 high.
  [[nodiscard]] static QSize measureItem(const QString& text, bool separator);
  // What the menu adds to every item's width on top of that: room for a check mark, as menus
  // of the desktop reserve it beside owner-drawn items. Without it a Chinese text of 10-point
  // glyphs would run past an item measured at 8 pixels a character.
  static constexpr int kCheckMarkRoom = 14;

  // Draws one item as the menu does: the selected gradient or the plain background, then the
  // text; a separator as its frame. For tests and for menus of other widgets.
  static void drawItem(QPainter& painter, const QRect& r, const QString& text, bool separator, bool selected,
                       bool submenu);

 Q_SIGNALS:
  void command(int commandId);

 private:
  SkinnedMenu(const QString& title, SkinnedMenu* parent, SkinnedMenu* topMenu, KovMenuStyle* style);

  SkinnedMenu* top_;
  KovMenuStyle* style_;  // owned by the top menu
};

}  // namespace kov
