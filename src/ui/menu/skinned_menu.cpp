#include "ui/menu/skinned_menu.hpp"

#include <QPainter>
#include <QPolygon>
#include <QStyleOptionMenuItem>
#include <cstdint>

namespace kov {

namespace {

constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 1;
constexpr int kPixelsPerCharacter = 8;
const QColor kMenuFrame(0, 0, 0);
// The pen and brush a selected item's rectangle is drawn with before its gradient covers the
// inside: only the 1-pixel outline stays visible.
const QColor kSelectedOutline(0, 0, 0);
const QColor kSelectedFill(255, 255, 255);

// A 3-D frame as the desktop's Draw3dRect makes it: top and left edges first, then right and
// bottom. In a frame 1 pixel high the bottom edge covers the top one, so a separator of that
// height shows as a single line in the bottom-right colour.
void draw3dFrame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  const int x = r.x();
  const int y = r.y();
  const int cx = r.width();
  const int cy = r.height();
  p.fillRect(x, y, cx - 1, 1, topLeft);
  p.fillRect(x, y, 1, cy - 1, topLeft);
  p.fillRect(x + cx - 1, y, 1, cy, bottomRight);
  p.fillRect(x, y + cy - 1, cx, 1, bottomRight);
}

// The colour component of a gradient line: start + step × line, kept to a byte by dropping the
// high bits, as a COLORREF component would be.
int gradientComponent(int start, int step, int line) {
  return static_cast<int>(static_cast<std::uint8_t>(start + step * line));
}

// The selection: the item's outline, then one line per pixel row inside it from blue at the
// top toward cyan. Each component moves by a whole step per row, the step being the full
// change divided by the inner height and truncated, so the last row stops short of cyan.
void drawSelection(QPainter& p, const QRect& r) {
  p.setPen(kSelectedOutline);
  p.setBrush(kSelectedFill);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  const QRect inner = r.adjusted(1, 1, -1, -1);
  const int h = inner.height();
  if (h <= 0 || inner.width() <= 0) return;
  const int stepRed = static_cast<int>(static_cast<double>(kMenuGradientBottom.red() - kMenuGradientTop.red()) / h);
  const int stepGreen =
      static_cast<int>(static_cast<double>(kMenuGradientBottom.green() - kMenuGradientTop.green()) / h);
  const int stepBlue = static_cast<int>(static_cast<double>(kMenuGradientBottom.blue() - kMenuGradientTop.blue()) / h);
  for (int line = 0; line < h; ++line) {
    const QColor colour(gradientComponent(kMenuGradientTop.red(), stepRed, line),
                        gradientComponent(kMenuGradientTop.green(), stepGreen, line),
                        gradientComponent(kMenuGradientTop.blue(), stepBlue, line));
    p.fillRect(inner.x(), inner.y() + line, inner.width(), 1, colour);
  }
}

// A small arrow at the item's right end marks an item that opens a submenu.
void drawSubmenuArrow(QPainter& p, const QRect& r) {
  const int cx = r.right() - 6;
  const int cy = r.center().y();
  p.setPen(Qt::NoPen);
  p.setBrush(kMenuText);
  p.drawPolygon(QPolygon({QPoint(cx - 3, cy - 4), QPoint(cx + 1, cy), QPoint(cx - 3, cy + 4)}));
}

}  // namespace

// ---- KovMenuStyle ----------------------------------------------------------------------

QSize KovMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                     const QWidget* widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (type != CT_MenuItem || item == nullptr) return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
  const bool separator = item->menuItemType == QStyleOptionMenuItem::Separator;
  QSize size = SkinnedMenu::measureItem(item->text, separator);
  if (!separator) size.rwidth() += SkinnedMenu::kCheckMarkRoom;
  // The menu leaves out items of no width; a separator still takes its line.
  if (size.width() < 1) size.setWidth(1);
  return size;
}

int KovMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_MenuPanelWidth:
      return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuDesktopFrameWidth:
    case PM_MenuTearoffHeight:
      return 0;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

void KovMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  if (element == CE_MenuEmptyArea) {
    painter->fillRect(option->rect, kMenuItemBackground);
    return;
  }
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (element != CE_MenuItem || item == nullptr) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  painter->save();
  painter->setFont(item->font);
  SkinnedMenu::drawItem(*painter, item->rect, item->text, item->menuItemType == QStyleOptionMenuItem::Separator,
                        (item->state & State_Selected) && (item->state & State_Enabled),
                        item->menuItemType == QStyleOptionMenuItem::SubMenu);
  painter->restore();
}

void KovMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  switch (element) {
    case PE_PanelMenu:
      painter->fillRect(option->rect, kMenuItemBackground);
      return;
    case PE_FrameMenu:
      painter->save();
      painter->setPen(kMenuFrame);
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
      painter->restore();
      return;
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

// ---- SkinnedMenu --------------------------------------------------------------------------

SkinnedMenu::SkinnedMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent), top_(this), style_(new KovMenuStyle) {
  // The menus hold their style through a guarded pointer, so the order in which the top menu
  // deletes the style and its submenus does not matter.
  style_->setParent(this);
  setStyle(style_);
}

SkinnedMenu::SkinnedMenu(const QString& title, SkinnedMenu* parent, SkinnedMenu* topMenu, KovMenuStyle* style)
    : QMenu(title, parent), top_(topMenu), style_(style) {
  setStyle(style_);
}

SkinnedMenu* SkinnedMenu::addSubMenu(const QString& title) {
  auto* sub = new SkinnedMenu(title, this, top_, style_);
  addMenu(sub);
  return sub;
}

QAction* SkinnedMenu::addCommand(const QString& text, int commandId) {
  QAction* action = addAction(text);
  action->setData(commandId);
  SkinnedMenu* top = top_;
  connect(action, &QAction::triggered, top, [top, commandId] { Q_EMIT top->command(commandId); });
  return action;
}

QSize SkinnedMenu::measureItem(const QString& text, bool separator) {
  return {kPixelsPerCharacter * static_cast<int>(text.size()), separator ? kSeparatorHeight : kItemHeight};
}

void SkinnedMenu::drawItem(QPainter& painter, const QRect& r, const QString& text, bool separator, bool selected,
                           bool submenu) {
  if (separator) {
    draw3dFrame(painter, r.adjusted(kMenuSeparatorIndent, 0, 0, 0), kMenuSeparatorTopLeft, kMenuSeparatorBottomRight);
    return;
  }
  if (selected)
    drawSelection(painter, r);
  else
    painter.fillRect(r, kMenuItemBackground);
  if (submenu) drawSubmenuArrow(painter, r);
  painter.setPen(kMenuText);
  painter.drawText(r.adjusted(kMenuTextIndent, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text);
}

}  // namespace kov
