// The macro page's controls, the macro list and the commands of the page's elements.

#include "ui/macro_page/macro_page.hpp"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QWidget>
#include <algorithm>

#include "core/settings/data_paths.hpp"
#include "core/macros/macro_file.hpp"
#include "core/settings/file_messages.hpp"
#include "core/settings/language_texts.hpp"
#include "core/settings/language_table.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

namespace {

QString macroFilter(Language language) { return toQString(resources(language).texts.macroFileFilter); }
constexpr qreal kControlPointSize = 10;

QRect controlGeometry(const ControlRect& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// White text on black, like the skin around the controls; a disabled box greys its text.
void paintBlack(QWidget& w) {
  QPalette p = w.palette();
  for (const auto role : {QPalette::Base, QPalette::Window}) p.setColor(role, Qt::black);
  for (const auto role : {QPalette::Text, QPalette::WindowText}) p.setColor(role, Qt::white);
  p.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);
  p.setColor(QPalette::Disabled, QPalette::Base, Qt::black);
  w.setPalette(p);
  w.setAutoFillBackground(true);
}

// The names of the macros in use, by slot.
std::vector<std::string> macroNames(const MacroStore& store) {
  std::vector<std::string> names;
  for (int i = 0; i < store.userMacroCount; ++i)
    names.push_back(store.userMacros[static_cast<std::size_t>(i)].nameUtf8());
  return names;
}

}  // namespace

MacroPage::MacroPage(QWidget& window, MacroPageContext context)
    : window_(window), context_(std::move(context)), recorder_(context_.clock) {
  // The page first opens on the last step of the current macro.
  if (const MacroRecord* current = context_.macros.userMacro(context_.macros.currentMacroIndex))
    menuTarget_.selectedStepLine = std::max(0, 2 * current->stepCount() - 2);
}

MacroPage::~MacroPage() {
  releaseKeyboard();
  destroyControls();
}

void MacroPage::enter() {
  if (entered_) return;
  entered_ = true;
  createControls();
  refillMacroList();
}

void MacroPage::stopRecording() {
  if (recorder_.recording()) toggleRecording();
}

void MacroPage::leave() {
  if (!entered_) return;
  stopRecording();
  entered_ = false;
  destroyControls();
}

void MacroPage::refill() {
  undo_.clear();  // the macros were replaced: earlier edits are not theirs
  if (!entered_) return;
  applyFont();  // the language may have changed
  refillMacroList();
  context_.repaint();
}

void MacroPage::command(MacroCommand command) {
  switch (command) {
    case MacroCommand::Import:
      importMacros();
      break;
    case MacroCommand::Export:
      exportMacros();
      break;
    case MacroCommand::Add:
      addMacro();
      break;
    case MacroCommand::Delete:
      deleteMacro();
      break;
    case MacroCommand::Record:
      toggleRecording();
      break;
    case MacroCommand::CommitRepeatCount:
      commitRepeatCount();
      break;
    case MacroCommand::ToggleRepeatMode:
      toggleRepeatMode();
      break;
  }
}

void MacroPage::createControls() {
  const auto& rects = context_.layouts.childControlRects;
  const auto rect = [&rects](ChildControl c) { return controlGeometry(rects[static_cast<std::size_t>(c)]); };

  // Created in this order, which is also the order Tab walks them.
  repeatBox_ = new QLineEdit(&window_);
  repeatBox_->setObjectName(QStringLiteral("repeatCountBox"));
  repeatBox_->setGeometry(rect(ChildControl::RepeatEdit));
  nameBox_ = new QLineEdit(&window_);
  nameBox_->setObjectName(QStringLiteral("nameBox"));
  nameBox_->setGeometry(rect(ChildControl::NameEdit));
  nameBox_->setMaxLength(static_cast<int>(kMaxNameUnits));  // the room the record has
  macroList_ = new QListWidget(&window_);
  macroList_->setObjectName(QStringLiteral("macroList"));
  macroList_->setGeometry(rect(ChildControl::MacroList));
  macroList_->setItemDelegate(new FittedLines(macroList_));  // long names cut with "…", whole in the tooltip
  stepList_ = new EditableList(&window_);
  stepList_->setObjectName(QStringLiteral("stepList"));
  stepList_->setGeometry(rect(ChildControl::StepList));

  for (QLineEdit* box : {repeatBox_.data(), nameBox_.data()}) {
    box->setAlignment(Qt::AlignCenter);
    box->setFrame(false);
  }
  for (QListWidget* list : {macroList_.data(), static_cast<QListWidget*>(stepList_.data())}) {
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A right-click on a list is the step list's menu or nothing, never the window's menu.
    list->setContextMenuPolicy(Qt::PreventContextMenu);
  }
  for (QWidget* w : {static_cast<QWidget*>(repeatBox_), static_cast<QWidget*>(nameBox_),
                     static_cast<QWidget*>(macroList_), static_cast<QWidget*>(stepList_)}) {
    paintBlack(*w);
    w->installEventFilter(this);
  }
  applyFont();

  // A press makes a line current before it selects it: the selection is what has changed once
  // a click or a key has chosen a line. A click on the line already selected shows it too (an
  // Add of an existing name selects a line without showing it).
  connect(macroList_, &QListWidget::itemSelectionChanged, this, &MacroPage::selectMacro);
  connect(macroList_, &QListWidget::itemClicked, this, [this] {
    if (selectedLine(*macroList_) != shownMacro_) selectMacro();
  });
  connect(stepList_, &EditableList::rightButtonReleased, this, &MacroPage::stepListRightClick);
  connect(stepList_, &EditableList::editDone, this, &MacroPage::onStepEditDone);

  for (QWidget* w : {static_cast<QWidget*>(repeatBox_), static_cast<QWidget*>(nameBox_),
                     static_cast<QWidget*>(macroList_), static_cast<QWidget*>(stepList_)})
    w->show();
}

void MacroPage::destroyControls() {
  delete stepList_.data();
  delete macroList_.data();
  delete nameBox_.data();
  delete repeatBox_.data();
}

void MacroPage::applyFont() {
  const QFont font = context_.fonts.font(context_.runtime.language, kControlPointSize);
  for (QWidget* w : {static_cast<QWidget*>(repeatBox_), static_cast<QWidget*>(nameBox_),
                     static_cast<QWidget*>(macroList_), static_cast<QWidget*>(stepList_)})
    if (w != nullptr) w->setFont(font);
}

bool MacroPage::eventFilter(QObject* watched, QEvent* event) {
  // Enter, Escape and F10 never act on a key-down, wherever the focus is: they may be keys
  // being recorded, and the in-place edit acts on their release.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The step list's menu from the keyboard: the Menu key or Shift+F10, at the selected line.
    const bool menuKey =
        key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    if (watched == stepList_ && menuKey) {
      const QListWidgetItem* line = stepList_->currentItem();
      stepListRightClick(line ? stepList_->visualItemRect(line).center() : QPoint(1, 1));
      return true;
    }
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Escape:
      case Qt::Key_F10:
        return true;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void MacroPage::importMacros() {
  const QString file =
      QFileDialog::getOpenFileName(&window_, QString(), QString::fromStdString(context_.runtime.paths.userFolder),
                                   macroFilter(context_.runtime.language));
  if (file.isEmpty() || !context_.saveMacros(MacroSave::BeforeImport)) return;
  const std::vector<std::string> namesBefore = macroNames(context_.macros);
  const ImportResult result = importMacroFile(context_.ini, file.toStdString(), context_.macros);
  if (result == ImportResult::FileMissing) context_.showMessage(toQString(kMissingFileMessage));
  if (result != ImportResult::Loaded) {
    if (result != ImportResult::FileMissing)
      context_.showMessage(toQString(importRefusedMessage(context_.runtime.language, ImportKind::Macros, result)));
    return;
  }
  std::optional<std::string> said = macrosImportedConfirmation(
      context_.runtime.language, QFileInfo(file).fileName().toStdString(), context_.macros.userMacroCount);
  context_.asOneChange([&] {
    if (!context_.saveMacros(MacroSave::Changed)) said.reset();  // the failure takes the line
    (void)context_.macroSlotsChanged({MacroSlotChange::Kind::Replaced, 0, context_.macros.userMacroCount}, namesBefore,
                                     {}, said);
  });
  refill();
  context_.repaint();
}

void MacroPage::exportMacros() {
  QFileDialog dialog(&window_, QString(), QString::fromStdString(context_.runtime.paths.userFolder),
                     macroFilter(context_.runtime.language));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("dat"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string file = dialog.selectedFiles().first().toStdString();
  const Language language = context_.runtime.language;
  if (writeUserMacroFile(context_.ini, file, context_.macros))
    context_.confirm(toQString(resources(language).texts.macrosExported));
  else
    context_.showMessage(
        toQString(saveFailedMessage(language, UnsavedWork::ExportedMacros, 0, checkFolderWritable(folderOf(file)))));
}

void MacroPage::selectMacroLine(int line) {
  // A selection made here is no user's choice: it does not show another macro by itself.
  const QSignalBlocker blocker(macroList_);
  if (line >= 0 && line < macroList_->count()) {
    macroList_->setCurrentRow(line);
  } else {
    macroList_->setCurrentRow(-1);
    macroList_->clearSelection();
  }
}

void MacroPage::refillMacroList() {
  if (macroList_ == nullptr) return;
  {
    const QSignalBlocker blocker(macroList_);
    macroList_->clear();
    const MacroStore& store = context_.macros;
    for (int i = 0; i < store.userMacroCount; ++i)
      macroList_->addItem(QString::fromStdU16String(store.userMacros[static_cast<std::size_t>(i)].name()));
  }
  if (context_.macros.userMacroCount == 0) return;
  int& current = context_.macros.currentMacroIndex;
  current = std::clamp(current, 0, std::max(0, macroList_->count() - 1));
  selectMacroLine(current);
  selectMacro();
}

void MacroPage::selectMacro() {
  const int line = selectedLine(*macroList_);
  if (line < 0) return;
  context_.macros.currentMacroIndex = line;
  nameBox_->setText(macroList_->item(line)->text());
  refillStepList(line);
}

void MacroPage::showRepeatCount(const MacroRecord* record) {
  // The count only means something while the macro repeats; otherwise the box shows 1 and a
  // commit stores 1.
  const bool repeats = record != nullptr && record->repeatMode() == 1;
  repeatBox_->setText(repeats ? QString::number(record->repeatCount()) : QStringLiteral("1"));
  repeatBox_->setEnabled(repeats);
}

void MacroPage::addMacro() {
  if (nameBox_ == nullptr) return;
  const QString name = nameBox_->text();
  macroList_->setFocus();
  const AddMacroResult result = kov::addMacro(context_.macros, name.toStdU16String());
  if (result.outcome == AddMacroOutcome::Ignored) return;
  undo_.clear();
  if (result.outcome == AddMacroOutcome::Added) {
    refillStepList(result.index);  // empty, and the counters read 0 / 0
    const QSignalBlocker blocker(macroList_);
    macroList_->addItem(
        QString::fromStdU16String(context_.macros.userMacros[static_cast<std::size_t>(result.index)].name()));
  }
  // An existing name is only selected, and the user is told so: the step list keeps what it
  // shows.
  selectMacroLine(result.index);
  if (result.outcome != AddMacroOutcome::Added)
    context_.reportFailure(toQString(fillIn(resources(context_.runtime.language).texts.macroExists,
                                            {macroList_->item(result.index)->text().toStdString()})));
  context_.repaint();
  if (result.outcome == AddMacroOutcome::Added) (void)context_.saveMacros(MacroSave::Changed);
}

void MacroPage::deleteMacro() {
  if (macroList_ == nullptr || macroList_->count() == 0 || recorder_.recording()) return;
  const int line = selectedLine(*macroList_);
  const std::vector<std::string> namesBefore = macroNames(context_.macros);
  rememberForUndo();
  const std::optional<int> next = kov::deleteMacro(context_.macros, line);
  if (!next) {
    undo_.pop_back();
    return;
  }
  {
    const QSignalBlocker blocker(macroList_);
    delete macroList_->takeItem(line);
  }
  selectMacroLine(*next);
  if (macroList_->count() == 0) {
    nameBox_->clear();
    showRepeatCount(nullptr);
  } else {
    nameBox_->setText(macroList_->item(*next)->text());
  }
  refillStepList(*next);
  context_.repaint();
  std::vector<LostMacro> lost;
  context_.asOneChange([&] {
    const std::optional<std::string> said =
        context_.saveMacros(MacroSave::Changed) ? std::optional<std::string>("") : std::nullopt;
    lost = context_.macroSlotsChanged({MacroSlotChange::Kind::Deleted, line, 0}, namesBefore, {}, said);
  });
  if (undo_.empty()) return;
  undo_.back().deletedMacro = line;
  undo_.back().lost = std::move(lost);
}

void MacroPage::rememberForUndo() {
  // A long session keeps the latest edits only.
  constexpr std::size_t kUndoDepth = 32;
  if (undo_.size() >= kUndoDepth) undo_.erase(undo_.begin());
  UndoEntry entry;
  {
    const MacroStore& store = context_.macros;
    std::lock_guard lock(store.mutex);
    entry.macros = store.userMacros;
    entry.count = store.userMacroCount;
    entry.current = store.currentMacroIndex;
  }
  entry.stepLine = menuTarget_.selectedStepLine;
  undo_.push_back(std::move(entry));
}

void MacroPage::keepUndoIfChanged() {
  if (undo_.empty()) return;
  const MacroStore& store = context_.macros;
  std::lock_guard lock(store.mutex);
  if (undo_.back().macros == store.userMacros && undo_.back().count == store.userMacroCount) undo_.pop_back();
}

bool MacroPage::undo() {
  if (!entered_ || recorder_.recording() || undo_.empty()) return false;
  UndoEntry entry = std::move(undo_.back());
  undo_.pop_back();
  {
    MacroStore& store = context_.macros;
    std::lock_guard lock(store.mutex);
    store.userMacros = entry.macros;
    store.userMacroCount = entry.count;
    store.currentMacroIndex = entry.current;
  }
  menuTarget_.selectedStepLine = entry.stepLine;
  refillMacroList();
  context_.repaint();
  context_.asOneChange([&] {
    const bool saved = context_.saveMacros(MacroSave::Changed);
    if (entry.deletedMacro)
      (void)context_.macroSlotsChanged({MacroSlotChange::Kind::Restored, *entry.deletedMacro, 0}, {}, entry.lost,
                                       saved ? std::optional<std::string>("") : std::nullopt);
  });
  return true;
}

void MacroPage::commitRepeatCount() {
  if (repeatBox_ == nullptr) return;
  const RepeatCountText count = parseRepeatCount(repeatBox_->text().toStdString());
  if (count.adjusted) repeatBox_->setText(QString::number(count.value));
  (void)setRepeatCount(context_.macros, context_.macros.currentMacroIndex, count.value);  // no macro: nothing to set
  undo_.clear();
  (void)context_.saveMacros(MacroSave::Set);
}

void MacroPage::toggleRepeatMode() {
  if (repeatBox_ == nullptr) return;
  const int current = context_.macros.currentMacroIndex;
  if (!kov::toggleRepeatMode(context_.macros, current)) return;
  undo_.clear();
  showRepeatCount(context_.macros.userMacro(current));
  context_.repaint();  // the repeat-mode box is drawn pressed while the macro repeats
  (void)context_.saveMacros(MacroSave::Changed);
}

}  // namespace kov
