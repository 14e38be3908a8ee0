#pragma once
// The skinned question: a modal, frameless dialog shaped by warning_mask.bmp, with its answer
// areas and a message at the rectangles of the warning layout. With two answers (confirm,
// cancel; warning_*.jpg) it asks before a picker takes the only left click away (its texts from
// the warning layout) and before restore defaults (texts of its own); with three (apply,
// discard, cancel; question_*.jpg) before changes not yet applied would be dropped. The area
// under the pointer lights up; a left-button release on an area ends the dialog with its code,
// and a release anywhere else leaves it open (only the release position counts, not where the
// press was). Escape and a close by the window manager answer cancel: every question needs an
// explicit answer to go on. One answer is always lit: the question opens with its default
// answer lit and in focus (for screen readers too), the pointer moves the light to the answer
// it is on and leaves it there when it moves off. From the keyboard, Left, Right, Tab and
// Shift+Tab light the answers in turn, and Enter or Space gives the lit one.

#include <QDialog>
#include <QRegion>
#include <QString>
#include <vector>

#include "core/ui/skin_elements.hpp"
#include "core/ui/skin_layout.hpp"
#include "ui/window/skin_fonts.hpp"
#include "ui/window/skin_images.hpp"

namespace kov {

// What the dialog is drawn from.
struct WarningLook {
  SkinImages& images;
  const SkinFonts& fonts;
  const SkinLayouts& layouts;
  Language language;  // the face of the texts
};

struct WarningTexts {
  QString confirm;  // the apply answer of a three-answer question
  QString cancel;
  QString message;    // a '\n' makes two lines
  QString discard{};  // three answers only
};

enum class WarningAnswers { Two, Three };

class SkinnedQuestion : public QDialog {
  Q_OBJECT
 public:
  // End codes.
  static constexpr int kConfirm = 1;  // also Apply
  static constexpr int kCancel = 2;
  static constexpr int kDiscard = 3;
  // hover() values: the code of the lit answer (kHoverNone only from hoverAt: on no answer).
  static constexpr int kHoverConfirm = kConfirm;
  static constexpr int kHoverCancel = kCancel;
  static constexpr int kHoverDiscard = kDiscard;
  static constexpr int kHoverNone = 255;

  // anchor: the dialog's top-left corner on the screen. byDefault: the answer lit at the start,
  // the one Enter gives (kCancel where another answer would drop or overwrite something).
  SkinnedQuestion(const WarningLook& look, WarningTexts texts, QPoint anchor, QWidget* parent,
                WarningAnswers answers = WarningAnswers::Two, int byDefault = kConfirm);

  // The left-button warning's texts for a change of `slot`: the captions of the warning layout,
  // and a second line naming the button that takes the left click over.
  [[nodiscard]] static WarningTexts leftButtonTexts(const SkinLayouts& layouts, Language language, int slot);
  // The three answers' captions of the warning layout, with `message`.
  [[nodiscard]] static WarningTexts questionTexts(const SkinLayouts& layouts, const QString& message);
  // The element of the warning layout that answers `code`.
  [[nodiscard]] WarningElement answerElement(int code) const;
  // The answers' codes in the order they stand on the dialog, and where each is.
  [[nodiscard]] std::vector<int> answerOrder() const;
  [[nodiscard]] QRect answerRect(int code) const;
  [[nodiscard]] QString answerText(int code) const;

  [[nodiscard]] int hover() const { return hover_; }
  [[nodiscard]] const WarningTexts& texts() const { return texts_; }
  // The window's shape from the mask (also given to the window with setMask).
  [[nodiscard]] const QRegion& shape() const { return shape_; }
  // The dialog as the next paint shows it.
  [[nodiscard]] QImage compose() const;

  // What is under a point of the dialog: the answers in the order confirm, cancel, discard.
  [[nodiscard]] int hoverAt(const QPoint& pos) const;

 public Q_SLOTS:
  void reject() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // Lights the answer `step` places on from the lit one.
  void lightNextAnswer(int step);
  // Lights `code` and tells a screen reader that it has the focus now.
  void light(int code);

  WarningLook look_;
  WarningTexts texts_;
  WarningAnswers answers_;
  QSize size_;
  QRegion shape_;
  int hover_ = kHoverNone;
};

}  // namespace kov
