#include "ui/pickers/function_picker.hpp"

#include <QScreen>

#include "ui/pickers/picker_placement.hpp"

namespace kov {

namespace {

// The main picker's category rows carry an arrow near their right end: texts keep clear of it.
constexpr PickerImages kMainPickerImages{"menu_normal.jpg", "menu_over.jpg", "menu_down.jpg",
                                         "menu_mask.jpg",   kPickerRows,     24};
constexpr PickerImages kCategoryImages{"advanced menu_normal.jpg", "advanced menu_over.jpg", "advanced menu_down.jpg",
                                       "advanced menu_mask.jpg",   kCategoryImageRows,       10};

QString functionName(const SkinLayouts& layouts, std::int32_t code) {
  if (code < 1 || code > static_cast<std::int32_t>(kFunctionNameCount)) return {};
  return QString::fromStdString(layouts.functionNames[static_cast<std::size_t>(code - 1)]);
}

}  // namespace

// ---- CategoryPicker ------------------------------------------------------------------------

CategoryPicker::CategoryPicker(const PickerContext& ctx, int slot, int pickerRow, QWidget* owner)
    : PickerList(ctx, kCategoryImages, categoryItemCount(pickerRow, clampedUserMacroCount(ctx.macros)),
                 categoryItemCount(pickerRow, clampedUserMacroCount(ctx.macros)), owner),
      slot_(slot),
      pickerRow_(pickerRow) {}

QString CategoryPicker::rowText(int row) const {
  if (pickerRow_ == 9) {
    const MacroRecord* macro = context().macros.userMacro(row - 1);
    return macro ? QString::fromStdString(macro->nameUtf8()) : QString();
  }
  return functionName(context().layouts, categoryCode(pickerRow_, row));
}

void CategoryPicker::mouseMoveEvent(QMouseEvent* event) {
  Q_EMIT entered();
  PickerList::mouseMoveEvent(event);
}

void CategoryPicker::released() {
  // The closing line below the last row is no row: nothing happens there.
  if (row() == kNoRow) return;
  setButtonFunction(context().settings, slot_, categoryCode(pickerRow_, row()));
  Q_EMIT chosen();
}

// ---- FunctionPicker ---------------------------------------------------------------------------

FunctionPicker::FunctionPicker(const PickerContext& ctx, int slot, QWidget* owner)
    : PickerList(ctx, kMainPickerImages, kPickerRows, kPickerHitRows, owner), slot_(slot) {
  aimTimer_.setSingleShot(true);
  aimTimer_.setInterval(kAimMilliseconds);
  connect(&aimTimer_, &QTimer::timeout, this, &FunctionPicker::followRow);
}

FunctionPicker::~FunctionPicker() = default;

QString FunctionPicker::rowText(int row) const { return functionName(context().layouts, row); }

void FunctionPicker::placeAt(QPoint anchor, int slotHeight, const QRect& screen) {
  screen_ = screen;
  move(mainPickerPosition(anchor, slotHeight, drawnSize(), screen_));
}

void FunctionPicker::rowChanged() {
  if (category_ != nullptr && category_->isVisible() &&
      headsInto(previousPointer(), pointer(), category_->geometry().translated(-pos()))) {
    aimTimer_.start();
    return;
  }
  followRow();
}

void FunctionPicker::followRow() {
  aimTimer_.stop();
  if (!isCategoryRow(row())) {
    category_.reset();
    keysInCategory_ = false;
    return;
  }
  if (category_ == nullptr || category_->pickerRow() != row()) openCategory(row());
}

void FunctionPicker::openCategory(int pickerRow) {
  category_.reset();
  keysInCategory_ = false;
  auto category = std::make_unique<CategoryPicker>(context(), slot_, pickerRow, this);
  connect(category.get(), &CategoryPicker::chosen, this, &FunctionPicker::chosen);
  // The pointer has arrived: the rows it crossed on the way do not take over, and the category's
  // own row is the main picker's again (the pointer coming back onto a crossed row then counts).
  connect(category.get(), &CategoryPicker::entered, this, [this] {
    if (!aimTimer_.isActive()) return;
    aimTimer_.stop();
    if (category_) showRow(category_->pickerRow());
  });
  const int dy = categoryOffset(pickerRow, rowHeight(), category->drawnRows());
  const QRect screen = screen_.isValid() ? screen_ : this->screen()->availableGeometry();
  category->move(categoryPickerPosition(geometry(), category->drawnSize(), dy, screen));
  // A category without rows (no user macros yet) is an empty window: nothing to show.
  if (!category->drawnSize().isEmpty()) category->show();
  category_ = std::move(category);
}

void FunctionPicker::released() {
  // Category rows, the closing line and no row assign nothing; the picker stays open.
  if (row() == kNoRow || row() >= kFirstCategoryRow) return;
  setButtonFunction(context().settings, slot_, row());
  Q_EMIT chosen();
}

void FunctionPicker::hideEvent(QHideEvent* event) {
  aimTimer_.stop();
  // Hidden, not deleted: this may run inside the category picker's own release handler.
  if (category_) category_->hide();
  PickerList::hideEvent(event);
}

}  // namespace kov
