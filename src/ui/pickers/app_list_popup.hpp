#pragma once
// The list of profiles linked to applications: a skinned, frameless dialog of rows in the
// pickers' look (applications_*.jpg), opened above the Applications control.
//
// Its first rows say which desktop backend sees the application in front (or, where the backend
// needs something turned on first, its own hint how); then the desktop notifications choice, one row per link
// ("steam  →  Profile 3", with a × that removes it) and "Add an application…". Adding lists the
// applications with a window open now (where the desktop can list them) and a row that takes a
// typed id; the chosen application then gets a profile 1..5. A link's row opens the same profile
// choice, with Remove.
//
// Keyboard: Up/Down (and Tab/Shift+Tab) move between the rows that do something, Enter or Space
// acts, Delete removes the link in front, Escape goes back a step and closes the list from the
// first. A screen reader meets the rows as list items (the one the keyboard is on in focus) and
// a refusal or a failed write as an alert (popup_accessible.hpp); the current row's text is the
// dialog's accessible description too.
//
// An id longer than a link takes is refused with the reason, never cut. A row too long for the
// list shortens the application id in its middle, so that its profile stays in view.

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "core/device/focus_watcher.hpp"
#include "core/settings/app_links.hpp"
#include "ui/pickers/skinned_question.hpp"

#include <QLineEdit>

namespace kov {

// What the list reads and changes; every change is written to the settings file at once.
class AppListAccess {
 public:
  // Unavailable: the control is off.
  using State = FocusState;
  virtual ~AppListAccess() = default;
  [[nodiscard]] virtual State state() const = 0;
  // The backend as people call it, as the backend says it.
  [[nodiscard]] virtual QString backendName() const = 0;
  // While the state is not Ready, what the backend tells the user, one line each, in the
  // interface language: what to turn on, or why nothing here sees the application in front.
  [[nodiscard]] virtual QStringList hint() const = 0;
  [[nodiscard]] virtual std::vector<AppProfileLink> links() const = 0;
  [[nodiscard]] virtual std::vector<OpenApplication> openApplications() = 0;
  // False when the file did not take the change (nothing changed then).
  [[nodiscard]] virtual bool setLink(const std::string& appId, int profile) = 0;
  [[nodiscard]] virtual bool removeLink(const std::string& appId) = 0;
  [[nodiscard]] virtual bool notificationsEnabled() const = 0;
  [[nodiscard]] virtual bool setNotificationsEnabled(bool enabled) = 0;
};

class AppListPopup : public QDialog {
  Q_OBJECT
 public:
  enum class Stage { Links, Pick, Profile };
  enum class RowKind { Note, Notes, Link, Add, Heading, Open, Type, Profile, Remove, Back };
  struct Row {
    RowKind kind;
    QString text;
    std::string appId{};  // Link, Open, Profile, Remove
    int profile = 0;      // Link, Profile
    QIcon icon{};         // Open: the application's icon in the desktop's theme, where it has one
    bool linked = false;  // Profile: the profile the application is linked to now (marked "• ")
  };

  // bottomLeft: where the list's bottom-left corner goes on the screen (it grows upwards).
  AppListPopup(const WarningLook& look, AppListAccess& access, QPoint bottomLeft, QWidget* parent);

  [[nodiscard]] Stage stage() const { return stage_; }
  [[nodiscard]] Language language() const { return look_.language; }
  [[nodiscard]] const std::vector<Row>& rows() const { return rows_; }
  // The row the keyboard is on (an index into rows()), or -1.
  [[nodiscard]] int current() const { return current_; }
  // The first row shown (rows past the images' twelve scroll).
  [[nodiscard]] int firstShown() const { return first_; }
  [[nodiscard]] int rowHeight() const { return rowHeight_; }
  // Where row i is drawn in the dialog (empty when scrolled out).
  [[nodiscard]] QRect rowRect(int i) const;
  // Where the × of link row i is.
  [[nodiscard]] QRect removeMark(int i) const;
  // The box an id is typed in, while it is shown.
  [[nodiscard]] QLineEdit* typingBox() const { return typing_; }
  // A message the list shows on its first row (a failed write, an id that is none).
  [[nodiscard]] const QString& message() const { return message_; }
  // Whether row i says the message (the first row, while it does).
  [[nodiscard]] bool saysMessage(int i) const;
  // Row i's text as drawn, fitted to its room.
  [[nodiscard]] QString shownText(int i) const;
  [[nodiscard]] QImage compose() const;
  // What Enter and Delete do, for row i (assistive technology acts through these).
  void act(int i) { activate(i); }
  void removeAt(int i);
  [[nodiscard]] static bool acts(RowKind kind) { return kind != RowKind::Note && kind != RowKind::Heading; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show(Stage stage, const std::string& appId = {});
  void activate(int row);
  void removeLink(const std::string& appId);
  void typed();
  void endTyping();
  void moveCurrent(int step);
  void setCurrent(int row);
  void fit();
  [[nodiscard]] int rowAt(QPoint pos) const;
  // Where row i's text goes.
  [[nodiscard]] QRect textRoom(int i) const;
  void sayMessage(const QString& text);
  [[nodiscard]] QString profileName(int profile) const;

  WarningLook look_;
  AppListAccess& access_;
  QPoint bottomLeft_;
  Stage stage_ = Stage::Links;
  std::string appId_;  // the application the profile stage is for
  std::vector<Row> rows_;
  QString message_;
  int width_ = 0;
  int rowHeight_ = 0;
  int imageRows_ = 0;
  int current_ = -1;
  int hover_ = -1;
  int first_ = 0;
  bool pressed_ = false;
  QPointer<QLineEdit> typing_;
};

}  // namespace kov
