/*
 * Runs a frameless picker dialog whose rows are rebuilt by show() for each stage: the list of
 * links, the open applications to pick from, and the profile choice for one application. show()
 * fills rows_ from AppListAccess, chooses the keyboard row, sizes and places the dialog through
 * fit(), and announces the row through setCurrent(). compose() paints from the look's images, so
 * painting reads rows_, first_, hover_, current_ and pressed_ and changes none of them. Keys,
 * clicks and the typed-id box all go through activate(), removeLink() or typed(), each of which
 * ends in show() or sayMessage(). A refusal or failed write lives in message_ and replaces the
 * first row's text until the next rebuild.
 */
#include "ui/pickers/app_list_popup.hpp"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QFontMetrics>
#include <QWheelEvent>
#include <algorithm>

#include "core/settings/language_texts.hpp"
#include "ui/pickers/picker_paint.hpp"
#include "ui/pickers/popup_accessible.hpp"

namespace kov {

namespace {

constexpr qreal kTextPoints = 10;
constexpr int kTextInset = 12;
constexpr int kImageRows = 12;  // rows the applications images hold
// Yellow is used for the rows that do nothing, Note and Heading.
const QColor kNoteText(255, 255, 0);
// Names looked up in look_.images; the over or down image only lends the band of a lit row.
const QString kNormal = QStringLiteral("applications_normal.jpg");
const QString kOver = QStringLiteral("applications_over.jpg");
const QString kDown = QStringLiteral("applications_down.jpg");
const QString kMask = QStringLiteral("applications_mask.jpg");
const QString kRemoveMark = QStringLiteral("×");

const AppListTexts& textsOf(Language language) { return resources(language).appList; }

}  // namespace

AppListPopup::AppListPopup(const WarningLook& look, AppListAccess& access, QPoint bottomLeft, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), look_(look), access_(access), bottomLeft_(bottomLeft) {
  // Before anything asks Qt for the list's accessible interface (a name set here does).
  installPopupAccessibility();
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setModal(true);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(toQString(textsOf(look_.language).title));
  // The mask image fixes the dialog's width and row height; for a 300×360 mask each of the twelve
  // rows is 30 high, and integer division drops any remainder.
  const QSize mask = look_.images.image(kMask).deviceIndependentSize().toSize();
  width_ = mask.width();
  imageRows_ = kImageRows;
  rowHeight_ = mask.height() / kImageRows;
  // This is the class's own show(Stage), which hides QDialog::show(); it builds the rows, size and
  // position, and nothing in it makes the dialog visible.
  show(Stage::Links);
}

QString AppListPopup::profileName(int profile) const {
  return toQString(resources(look_.language).texts.profileOnMouse).arg(profile);
}

void AppListPopup::show(Stage stage, const std::string& appId) {
  // A typed-id box belongs to the stage being left, so it goes before the rows change.
  endTyping();
  const AppListTexts& t = textsOf(look_.language);
  // Read before rows_ is cleared, so the keyboard can return to the same application's link after
  // a rebuild.
  const std::string keepOn = current_ >= 0 && current_ < static_cast<int>(rows_.size()) ? rows_[current_].appId : "";
  stage_ = stage;
  appId_ = appId;
  rows_.clear();
  switch (stage) {
    case Stage::Links: {
      if (access_.state() == AppListAccess::State::NeedsEnabling) {
        for (const QString& line : access_.hint()) rows_.push_back({RowKind::Note, line});
      } else {
        rows_.push_back({RowKind::Note, toQString(t.seenThrough).arg(access_.backendName())});
      }
      // The row's text shows the stored state of desktop notifications; activating it flips that
      // state.
      rows_.push_back({RowKind::Notes, toQString(access_.notificationsEnabled() ? t.notesOn : t.notesOff)});
      for (const AppProfileLink& link : access_.links())
        rows_.push_back({RowKind::Link,
                         toQString(t.link).arg(QString::fromStdString(link.appId), profileName(link.profile)),
                         link.appId, link.profile});
      rows_.push_back({RowKind::Add, toQString(t.add)});
      break;
    }
    case Stage::Pick: {
      const std::vector<OpenApplication> open = access_.openApplications();
      rows_.push_back({RowKind::Heading, toQString(open.empty() ? t.noneOpen : t.pick)});
      for (const OpenApplication& app : open) {
        const QString id = QString::fromStdString(app.appId);
        const QString name = QString::fromStdString(app.name);
        // Desktop ids ("org.gnome.Nautilus") and most window classes ("Steam") name the icon.
        QIcon icon = QIcon::fromTheme(id);
        // Falls back to the lowercase id, so a class such as "Steam" also finds an icon named
        // "steam".
        if (icon.isNull()) icon = QIcon::fromTheme(id.toLower());
        rows_.push_back(
            {RowKind::Open, name == id ? id : name + QStringLiteral(" (") + id + QLatin1Char(')'), app.appId, 0, icon});
      }
      rows_.push_back({RowKind::Type, toQString(t.type)});
      rows_.push_back({RowKind::Back, toQString(t.back)});
      break;
    }
    case Stage::Profile: {
      rows_.push_back({RowKind::Heading, toQString(t.whichProfile).arg(QString::fromStdString(appId)), appId});
      // Zero means the application has no link; if several links share the id, the last one wins.
      int linked = 0;
      for (const AppProfileLink& link : access_.links())
        if (link.appId == appId) linked = link.profile;
      for (int n = 1; n <= kLinkableProfiles; ++n) {
        const QString name = profileName(n);
        rows_.push_back(
            {RowKind::Profile, n == linked ? QStringLiteral("• ") + name : name, appId, n, {}, n == linked});
      }
      // Remove is offered only when there is a link to remove.
      if (linked != 0) rows_.push_back({RowKind::Remove, toQString(t.remove), appId});
      rows_.push_back({RowKind::Back, toQString(t.back)});
      break;
    }
  }
  first_ = 0;
  hover_ = -1;
  current_ = -1;
  // The keyboard stays on the application it was on, else goes to the first row that acts.
  for (int i = 0; i < static_cast<int>(rows_.size()) && !keepOn.empty(); ++i)
    if (rows_[i].kind == RowKind::Link && rows_[i].appId == keepOn) current_ = i;
  if (stage == Stage::Profile)
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
      if (rows_[i].kind == RowKind::Profile && rows_[i].linked) current_ = i;
  // From -1, moveCurrent(+1) starts at row 0 and stops on the first row that acts.
  if (current_ < 0) moveCurrent(+1);
  fit();
  // Called again after fit() so first_ scrolls the current row into view and a screen reader hears
  // it.
  setCurrent(current_);
}

void AppListPopup::fit() {
  // The height shows at most twelve rows and at least one; with 30-pixel rows, 3 rows give 91
  // pixels and 20 rows give 361, so further rows are reached by scrolling.
  const int shown = std::min<int>(static_cast<int>(rows_.size()), imageRows_);
  const QSize size(width_, std::max(shown, 1) * rowHeight_ + 1);
  setFixedSize(size);
  // The list grows upwards from bottomLeft_.
  QPoint at(bottomLeft_.x(), bottomLeft_.y() - size.height());
  if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
    const QRect room = screen->availableGeometry();
    // The std::max keeps std::clamp's low bound at or below its high bound when the dialog is
    // wider or taller than the screen's free area; the dialog then sits at the left or top edge.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
  }
  move(at);
  update();
}

QRect AppListPopup::rowRect(int i) const {
  const int shown = i - first_;
  // An empty rectangle marks a row scrolled out of the twelve shown; callers treat it as "not
  // drawn".
  if (i < 0 || shown < 0 || shown >= imageRows_) return {};
  return {0, shown * rowHeight_, width_, rowHeight_};
}

QRect AppListPopup::removeMark(int i) const {
  const QRect r = rowRect(i);
  if (r.isEmpty() || rows_[i].kind != RowKind::Link) return {};
  // The × is a square with a side equal to the row height, at the row's right end.
  return {r.right() + 1 - r.height(), r.top(), r.height(), r.height()};
}

QRect AppListPopup::textRoom(int i) const {
  const QRect r = rowRect(i);
  if (r.isEmpty()) return {};
  QRect room = r.adjusted(kTextInset, 0, -kTextInset, 0);
  if (rows_[i].kind == RowKind::Link) room.setRight(removeMark(i).left() - 4);
  // An icon moves the text right by its side (row height minus 8) plus a 6-pixel gap; compose()
  // draws the icon back in that gap.
  if (!rows_[i].icon.isNull()) room.setLeft(room.left() + r.height() - 8 + 6);
  return room;
}

QString AppListPopup::shownText(int i) const {
  if (i < 0 || i >= static_cast<int>(rows_.size())) return {};
  const Row& row = rows_[i];
  const QFont font = look_.fonts.font(look_.language, kTextPoints);
  const QFontMetrics metrics(font);
  // A row scrolled out of view still gets a width, the full width less both insets.
  const int width = textRoom(i).isEmpty() ? width_ - 2 * kTextInset : textRoom(i).width();
  if (metrics.horizontalAdvance(row.text) <= width) return row.text;
  // The id gives up its middle: what the row says of it (its profile, the question) stays whole.
  const QString id = QString::fromStdString(row.appId);
  // Only the id is shortened; for "steam  →  Profile 3" the room for the id is the width less the
  // advance of "  →  Profile 3". A row showing the message is not treated this way.
  const qsizetype at = id.isEmpty() || saysMessage(i) ? -1 : row.text.indexOf(id);
  if (at >= 0) {
    const int room = width - metrics.horizontalAdvance(QString(row.text).remove(at, id.size()));
    // If the id cannot get room even for "m…m", the whole text is fitted instead.
    if (room >= metrics.horizontalAdvance(QStringLiteral("m…m")))
      return QString(row.text).replace(at, id.size(), metrics.elidedText(id, Qt::ElideMiddle, room));
  }
  return fitToWidth(row.text, font, width);
}

bool AppListPopup::saysMessage(int i) const {
  // This is true only while row 0 still carries the message; a show() rebuild replaces that text.
  return i == 0 && !message_.isEmpty() && !rows_.empty() && rows_.front().text == message_;
}

int AppListPopup::rowAt(QPoint pos) const {
  if (pos.x() < 0 || pos.x() >= width_ || pos.y() < 0 || rowHeight_ <= 0) return -1;
  // For example, with first_ = 2 and 30-pixel rows, y = 65 gives row 4.
  const int i = first_ + pos.y() / rowHeight_;
  return i < static_cast<int>(rows_.size()) && !rowRect(i).isEmpty() ? i : -1;
}

QImage AppListPopup::compose() const {
  if (width_ <= 0 || rowHeight_ <= 0) return {};
  QImage canvas = pickerCanvas(size(), look_.images.scale());
  QPainter p(&canvas);
  const QImage normal = look_.images.image(kNormal);
  if (!normal.isNull()) p.drawImage(QPointF(0, 0), normal);
  // While the button is held, lit bands come from the down image instead of the over image.
  const QImage over = look_.images.image(pressed_ ? kDown : kOver);
  const QFont font = look_.fonts.font(look_.language, kTextPoints);
  p.setFont(font);
  for (int i = first_; i < static_cast<int>(rows_.size()); ++i) {
    const QRect r = rowRect(i);
    // Every later row is scrolled out too, so the loop stops here.
    if (r.isEmpty()) break;
    const Row& row = rows_[i];
    // A row is lit only if it acts and is under the mouse or holds the keyboard.
    const bool lit = acts(row.kind) && (i == hover_ || i == current_);
    // The band the row is drawn on is the image's band of the same place.
    if (lit) look_.images.copyElement(p, r, over);
    if (row.kind == RowKind::Link)
      drawCentredText(p, removeMark(i), kRemoveMark, i == hover_ || i == current_ ? kPickerLitText : kPickerText);
    const QRect room = textRoom(i);
    if (!row.icon.isNull()) {
      const int side = r.height() - 8;
      row.icon.paint(&p, QRect(room.left() - side - 6, r.top() + 4, side, side));
    }
    const QColor colour = !acts(row.kind) ? kNoteText : lit ? kPickerLitText : kPickerText;
    p.setPen(colour);
    p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, shownText(i));
  }
  return canvas;
}

void AppListPopup::paintEvent(QPaintEvent*) {
  const QImage canvas = compose();
  if (canvas.isNull()) return;
  QPainter p(this);
  p.drawImage(QPoint(0, 0), canvas);
}

void AppListPopup::moveCurrent(int step) {
  const int count = static_cast<int>(rows_.size());
  if (count == 0) return;
  int i = current_;
  for (int tries = 0; tries < count; ++tries) {
    // This wraps around; with 5 rows, +1 from row 4 gives row 0. Adding count keeps -1 from row 0
    // at 4, not negative. tries stops after one pass, so a list with no acting row leaves current_
    // as it was.
    i = i < 0 ? (step > 0 ? 0 : count - 1) : (i + step + count) % count;
    if (acts(rows_[i].kind)) return setCurrent(i);
  }
}

void AppListPopup::setCurrent(int row) {
  current_ = row;
  if (row >= 0) {
    if (row < first_) first_ = row;
    // This scrolls just enough; with twelve shown rows and first_ = 0, row 14 sets first_ to 3.
    if (row >= first_ + imageRows_) first_ = row - imageRows_ + 1;
    // What a screen reader says: the row the keyboard is on.
    setAccessibleDescription(rows_[row].text);
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    // No focus event while the box is shown, so the screen reader's focus stays in the box.
    if (isVisible() && !typing_) {
      QAccessibleEvent focused(this, QAccessible::Focus);
      focused.setChild(row);
      QAccessible::updateAccessibility(&focused);
    }
  }
  update();
}

void AppListPopup::activate(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // This is a copy, because show() below clears rows_.
  const Row chosen = rows_[row];
  const AppListTexts& t = textsOf(look_.language);
  message_.clear();
  switch (chosen.kind) {
    case RowKind::Notes:
      if (!access_.setNotificationsEnabled(!access_.notificationsEnabled())) message_ = toQString(t.notSaved);
      // The text is read back from access_ whether the write worked or not, so it shows the state
      // actually stored.
      rows_[row].text = toQString(access_.notificationsEnabled() ? t.notesOn : t.notesOff);
      setCurrent(row);
      break;
    case RowKind::Link:
      return show(Stage::Profile, chosen.appId);
    case RowKind::Add:
      return show(Stage::Pick);
    case RowKind::Open:
      return show(Stage::Profile, chosen.appId);
    case RowKind::Type: {
      setCurrent(row);
      // A second activation of the Type row refocuses the existing box instead of making another.
      if (typing_) {
        typing_->setFocus();
        break;
      }
      typing_ = new QLineEdit(this);
      typing_->setObjectName(QStringLiteral("appIdBox"));
      typing_->setAccessibleName(toQString(t.typeHint));
      typing_->setPlaceholderText(toQString(t.typeHint));
      // The box covers its row, inset like the text.
      typing_->setGeometry(rowRect(row).adjusted(kTextInset, 3, -kTextInset, -3));
      typing_->installEventFilter(this);
      typing_->show();
      typing_->setFocus();
      break;
    }
    case RowKind::Profile:
      if (!access_.setLink(chosen.appId, chosen.profile)) message_ = toQString(t.notSaved);
      // This empties keepOn so show() does not match on it; the loop below then puts the keyboard
      // on the newly linked application's row.
      current_ = -1;
      show(Stage::Links);
      for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (rows_[i].kind == RowKind::Link && rows_[i].appId == chosen.appId) setCurrent(i);
      break;
    case RowKind::Remove:
      return removeLink(chosen.appId);
    case RowKind::Back:
      return show(Stage::Links);
    case RowKind::Note:
    case RowKind::Heading:
      break;
  }
  // show() leaves message_ alone, so a failure from before a rebuild is put on the new first row
  // here.
  if (!message_.isEmpty()) sayMessage(message_);
}

void AppListPopup::sayMessage(const QString& text) {
  // With no rows there is nowhere to show it, and message_ is not stored.
  if (rows_.empty()) return;
  message_ = text;
  rows_.front().text = text;
  update();
  // An alert for a screen reader: the row is shown as one now.
  QAccessibleEvent named(this, QAccessible::NameChanged);
  named.setChild(0);
  QAccessible::updateAccessibility(&named);
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  shown.setChild(0);
  QAccessible::updateAccessibility(&shown);
}

void AppListPopup::removeAt(int i) {
  if (i >= 0 && i < static_cast<int>(rows_.size()) && rows_[i].kind == RowKind::Link) removeLink(rows_[i].appId);
}

void AppListPopup::removeLink(const std::string& appId) {
  const bool removed = access_.removeLink(appId);
  current_ = -1;
  show(Stage::Links);
  // The failure is said after the rebuild, because show() would overwrite it otherwise.
  if (!removed) sayMessage(toQString(textsOf(look_.language).notSaved));
}

void AppListPopup::typed() {
  if (!typing_) return;
  // Leading and trailing spaces are dropped; the length limit counts bytes of the UTF-8 text.
  const std::string id = typing_->text().trimmed().toStdString();
  const AppListTexts& t = textsOf(look_.language);
  // Refused whole, with the reason: a cut id would match another application, or none.
  if (id.size() > kMaxAppIdBytes) return sayMessage(toQString(t.idTooLong).arg(kMaxAppIdBytes));
  // The box stays open after a refusal, so the id can be corrected.
  if (!isValidAppId(id)) return sayMessage(toQString(t.notAnId).arg(typing_->text()));
  message_.clear();
  show(Stage::Profile, id);
  // show() has already removed the box, so the keyboard returns to the list.
  setFocus();
}

void AppListPopup::endTyping() {
  if (!typing_) return;
  typing_->removeEventFilter(this);
  typing_->hide();
  // deleteLater because this can run inside the box's own key event, through the filter below;
  // typing_ is a QPointer, so other holders see null once the box is gone.
  typing_->deleteLater();
  typing_ = nullptr;
  setFocus();
}

bool AppListPopup::eventFilter(QObject* watched, QEvent* event) {
  // The box keeps Enter and Escape to itself: passed on, they would act on the list's rows too.
  if (watched == typing_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      endTyping();
      update();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      typed();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void AppListPopup::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Tab:
      moveCurrent(+1);
      break;
    case Qt::Key_Up:
    case Qt::Key_Backtab:
      moveCurrent(-1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      activate(current_);
      break;
    case Qt::Key_Delete:
      removeAt(current_);
      break;
    case Qt::Key_Escape:
      // Escape goes back to Links from the other stages and closes the dialog from Links.
      if (stage_ == Stage::Links)
        reject();
      else
        show(Stage::Links);
      break;
    default:
      QDialog::keyPressEvent(event);
      // Keys not handled here go to QDialog and are not accepted here.
      return;
  }
  event->accept();
}

void AppListPopup::mouseMoveEvent(QMouseEvent* event) {
  const int row = rowAt(event->position().toPoint());
  if (row != hover_) {
    hover_ = row;
    update();
  }
  QDialog::mouseMoveEvent(event);
}

void AppListPopup::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // The down image shows on the row under the pointer until release.
    hover_ = rowAt(event->position().toPoint());
    pressed_ = true;
    update();
  }
  event->accept();
}

void AppListPopup::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = false;
  const QPoint at = event->position().toPoint();
  const int row = rowAt(at);
  event->accept();
  // A release off any acting row only repaints to drop the pressed look.
  if (row < 0 || !acts(rows_[row].kind)) return update();
  // A click on a link's × removes the link instead of opening its profile choice.
  if (removeMark(row).contains(at)) return removeLink(rows_[row].appId);
  activate(row);
}

void AppListPopup::wheelEvent(QWheelEvent* event) {
  // Each wheel event scrolls one row whatever its size, up to rows minus twelve.
  const int most = std::max(0, static_cast<int>(rows_.size()) - imageRows_);
  first_ = std::clamp(first_ + (event->angleDelta().y() < 0 ? 1 : -1), 0, most);
  update();
  event->accept();
}

void AppListPopup::leaveEvent(QEvent* event) {
  // Leaving the dialog unlights the hovered row.
  hover_ = -1;
  update();
  QDialog::leaveEvent(event);
}

}  // namespace kov
