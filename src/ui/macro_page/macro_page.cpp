#include "ui/macro_page/macro_page.hpp"

#include <QFileDialog>
#include <QWidget>

#include "macros/macro_file.hpp"

namespace kov {

namespace {
const QString kMacroFilter = QStringLiteral("All Files (*.dat)");
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
}  // namespace

MacroPage::MacroPage(QWidget& window, MacroPageContext context) : window_(window), context_(std::move(context)) {}

MacroPage::~MacroPage() = default;

void MacroPage::enter() { entered_ = true; }

void MacroPage::leave() { entered_ = false; }

void MacroPage::refill() {}

void MacroPage::command(MacroCommand command) {
  switch (command) {
    case MacroCommand::Import: importMacros(); break;
    case MacroCommand::Export: exportMacros(); break;
    default: break;
  }
}

RecorderView MacroPage::recorderView() const { return {}; }

bool MacroPage::recordKey(QKeyEvent*) { return false; }

void MacroPage::importMacros() {
  const QString file = QFileDialog::getOpenFileName(&window_, QString(), QString::fromStdString(context_.runtime.paths.userFolder),
                                                    kMacroFilter);
  if (file.isEmpty()) return;
  if (readUserMacroFile(context_.ini, file.toStdString(), context_.macros) == MacroFileStatus::Missing)
    context_.showMessage(qs(kMissingFileMessage));
  refill();
  context_.repaint();
}

void MacroPage::exportMacros() {
  QFileDialog dialog(&window_, QString(), QString::fromStdString(context_.runtime.paths.userFolder), kMacroFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("dat"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  if (!writeUserMacroFile(context_.ini, dialog.selectedFiles().first().toStdString(), context_.macros))
    context_.showMessage(QObject::tr("The macros could not be written to %1.").arg(dialog.selectedFiles().first()));
}

}  // namespace kov
