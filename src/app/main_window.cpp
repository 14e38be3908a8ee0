#include "app/main_window.hpp"

#include <QApplication>
#include <QWindow>
#include <QBackingStore>
#include <QChildEvent>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QToolTip>

#include "app/about_dialog.hpp"
#include "app/device_link.hpp"
#include "app/logging.hpp"
#include "app/status_toast.hpp"
#include "app/window_keyboard.hpp"
#include "core/device/system_services.hpp"
#include "core/device/apply_settings.hpp"
#include "platform/system/free_memory.hpp"
#include "core/settings/language_texts.hpp"
#include "core/settings/settings_store.hpp"
#include "core/ui/led_preview.hpp"
#include "ui/macro_page/macro_page.hpp"
#include "ui/menu/skinned_menu.hpp"
#include "ui/pickers/skinned_question.hpp"
#include "ui/window/window_shape.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

namespace {

// The window's size when the mask cannot be read: the dialog's own size.
constexpr QSize kFallbackSize(800, 640);

// Commands of the window's own menu, numbered as a system menu numbers them.
constexpr int kMenuMinimise = 0xF020;
constexpr int kMenuClose = 0xF060;
constexpr int kMenuAbout = 0x10;

}  // namespace

MainWindow::MainWindow(AppModel& model, DeviceLink& device, const QIcon& icon, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window),
      model_(model),
      device_(device),
      tray_(icon, *this, *this),
      mainPointer_(pointerState_, model.layouts, model.settings, *this),
      files_(model, *this),
      exit_(device, files_, *this),
      language_(model, files_, *this),
      tips_({model, device, pointerState_, fonts_, [this] { return appListOff(); }}) {
  setWindowIcon(icon);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);  // every paint covers the whole window: no erase
  resize(kFallbackSize);
  toast_ = new StatusToast(fonts_, *this);
  startKeyboard();

  connect(&device_, &DeviceLink::removed, this, [this] { quit(0); });
  connect(&device_, &DeviceLink::dpiChanged, this, [this](const WriteCheck& saved) {
    // The level belongs to the profile on the mouse: the window shows it where it shows that
    // profile, and the mouse's choice is no edit.
    if (model_.runtime.currentConfig.load() == device_.applied().profile.load()) {
      model_.settings.dpiLevel = device_.applied().dpiLevel.load();
      settledSettings_.take(kDpiLevelKey, model_.settings);
    }
    update();
    if (!saved) files_.reportSaveFailure(UnsavedWork::DeviceDpiLevel, model_.runtime.configFilePath(), 0, saved);
  });
  connect(&device_, &DeviceLink::applyFinished, this, &MainWindow::applyFinished);
}

MainWindow::~MainWindow() = default;

StartUp::Parts MainWindow::startUpParts() { return {model_, device_, files_, exit_, *this, *this}; }

void MainWindow::useLanguage(Language language) { language_.useQtTranslations(language); }

bool MainWindow::prepareSkin() {
  updateTitle();
  prepareSkinImages();
  if (!loadLayouts()) return false;
  shapeWindow();
  return true;
}

void MainWindow::preparePages() {
  MacroPageContext pageContext{model_.ini,
                               model_.runtime,
                               model_.macros,
                               model_.layouts,
                               fonts_,
                               [this] { redraw(true); },
                               [this](const QString& text) { showMessage(text); }};
  pageContext.confirm = [this](const QString& text) { confirm(text); };
  pageContext.reportFailure = [this](const QString& text) { reportFailure(text); };
  pageContext.reportToTerminal = [](const QString& text) { reportToUser("%s", text.toUtf8().constData()); };
  pageContext.saveMacros = [this](MacroSave why) { return files_.saveMacros(why); };
  pageContext.macroSlotsChanged = [this](const MacroSlotChange& change, const std::vector<std::string>& names,
                                         const std::vector<LostMacro>& givenBack,
                                         const std::optional<std::string>& said) {
    std::vector<LostMacro> lost = files_.followMacroSlots(change, names, givenBack, said);
    // The buttons on the mouse follow too, whatever the window shows.
    std::vector<LostMacro> onMouse = device_.followMacroSlots(change, givenBack);
    lost.insert(lost.end(), onMouse.begin(), onMouse.end());
    update();
    return lost;
  };
  pageContext.asOneChange = [this](const std::function<void()>& writes) { files_.asOneChange(writes); };
  macroPage_ = std::make_unique<MacroPage>(*this, std::move(pageContext));
  tray_.loadMenu(model_.runtime.language);
}

void MainWindow::startedUp() {
  tray_.show();
  started_ = true;
}

bool MainWindow::loadLayouts() {
  const auto result = loadAllLayouts(model_.ini, model_.runtime.skinsFolder(), model_.runtime.language, model_.layouts);
  for (std::size_t i = 0; i < result.malformedValues; ++i) showMessage(toQString(kLayoutErrorMessage));
  if (!result.fileMissing && !result.fileUnreadable) return true;
  // A layout that could not be read would show a window without captions: said and ended like
  // a missing one.
  showMessage(toQString(result.fileMissing ? kMissingFileMessage : kLayoutErrorMessage));
  quit(1);
  return false;
}

void MainWindow::updateTitle() { setWindowTitle(toQString(resources(model_.runtime.language).texts.windowTitle)); }

void MainWindow::prepareSkinImages() {
  const QString skins = QString::fromStdString(model_.runtime.skinsFolder());
  const int scale = devicePixelRatioF() > 1.0 ? 2 : 1;
  images_ = std::make_unique<SkinImages>(skins, scale);
  painter_ = std::make_unique<PagePainter>(*images_, fonts_);
  // The first paint's images do not depend on the layouts, the settings or the mouse: they are
  // decoded meanwhile on another core, and the first frame comes sooner. A start in the tray
  // paints nothing until it is shown.
  if (startsInTray_) return;
  const PageImages first = pageImages(pointerState_.currentPage);
  images_->decodeAhead({QString::fromLatin1(first.normal), QString::fromLatin1(first.down),
                        QStringLiteral("dpi_slider.jpg")});  // nothing is lit yet: no over image
}

void MainWindow::shapeWindow() {
  const QImage mask = images_->logicalImage(QStringLiteral("main_mask.jpg"));
  if (mask.isNull()) return;  // keep the full rectangle
  setFixedSize(mask.size());
  const WindowRegions regions = buildWindowRegions(mask, model_.layouts.childControlRects);
  windowShape_ = regions.shape;
  repaintRegion_ = regions.repaint;
  setMask(windowShape_);
}

PaintInputs MainWindow::paintInputs() const {
  return {model_.settings,
          model_.runtime,
          model_.layouts,
          model_.macros,
          pointerState_,
          previewLevel(),
          previewDark(),
          macroPage_ ? macroPage_->recorderView() : RecorderView{},
          DesktopPointerView{device_.desktopOffers(PointerSetting::Speed),
                             device_.desktopOffers(PointerSetting::WheelLines)},
          appListEnabled()};
}

QImage MainWindow::composePage() {
  const int scale = images_ ? images_->scale() : 1;
  QImage canvas(size() * scale, QImage::Format_RGB32);
  canvas.setDevicePixelRatio(scale);
  if (painter_)
    painter_->compose(canvas, paintInputs());
  else
    canvas.fill(Qt::black);
  QPainter mark(&canvas);
  keyboard_->paintMark(mark);
  return canvas;
}

int MainWindow::previewLevel() const { return preview_ ? preview_->previewLevel() : 0; }
bool MainWindow::previewDark() const { return preview_ ? preview_->previewDark() : false; }

void MainWindow::paintEvent(QPaintEvent*) {
  // Straight into the backing store, which Qt shows only once the paint is over: the window
  // never flickers through intermediate states, and no second copy of the page is kept.
  QPainter p(this);
  // Only the shown page's images stay decoded (a few MB a page): a page switch gives back the
  // last page's before the new one decodes its own.
  if (images_ && paintedPage_ != pointerState_.currentPage) {
    if (paintedPage_) {
      images_->clear();
      returnFreedMemory();
    }
    paintedPage_ = pointerState_.currentPage;
  }
  if (painter_)
    painter_->paint(p, size(), paintInputs());
  else
    p.fillRect(rect(), Qt::black);
  keyboard_->paintMark(p);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) {
    move(event->globalPosition().toPoint() - dragOffset_);
    return;
  }
  const QPoint pos = event->position().toPoint();
  mainPointer_.move(pos.x(), pos.y());
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint pos = event->position().toPoint();
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
  mainPointer_.press(pos.x(), pos.y());
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  dragging_ = false;
  const QPoint pos = event->position().toPoint();
  mainPointer_.release(pos.x(), pos.y());
}

void MainWindow::leaveEvent(QEvent*) { mainPointer_.move(-1, -1); }

void MainWindow::leavePages() {
  preview_.reset();
  if (macroPage_) macroPage_->leave();  // a recording stops and is saved
}

// Nothing to confirm at start-up, the window not yet shown; what went wrong is said all the same.
void MainWindow::applySettings() { applyToMouse(started_); }

void MainWindow::applyToMouse(bool announce) {
  ++appliesStarted_;
  const ApplyOutcome outcome = device_.apply(announce);
  if (!outcome.correctedKeys.empty())
    showMessage(toQString(
        settingsCorrectedMessage(model_.runtime.language, model_.runtime.currentConfig, outcome.correctedKeys)));
  settingsSettled();  // what the mouse now has, a repaired left click included
  if (outcome.repairedLeftClick) showMessage(toQString(resources(model_.runtime.language).texts.leftClickRepaired));
  update();
}

void MainWindow::applyFinished(const ApplyOutcome& outcome, bool announce) {
  // Once per apply, when the mouse has had its reports; an apply cut short by the exit or an
  // unplug has nobody left to tell.
  const int number = ++appliesFinished_;
  if (exit_.done()) return;
  if (quitWhenApplied_ && appliesFinished_ >= appliesStarted_) {
    quit(0);  // the exit asked for the apply: the mouse has it now
    return;
  }
  const Language language = model_.runtime.language;
  // What happened to the mouse and to the file, each said for what it is.
  const QString failure = toQString(applyFailedMessage(language, outcome.failedGroups, outcome.filesSaved));
  Q_EMIT applyAnswered(number, failure);
  if (outcome.failedGroups != 0)
    reportFailure(failure);
  else if (!outcome.filesSaved)
    files_.reportSaveFailure(UnsavedWork::AppliedSettings, model_.runtime.configFilePath(), 0, outcome.filesSaved);
  else if (announce)
    confirm(toQString(resources(language).texts.applied));
}

void MainWindow::confirm(const QString& text) { toast_->showText(text, model_.runtime.language, false); }

void MainWindow::reportFailure(const QString& text) {
  reportToUser("%s", text.toUtf8().constData());
  toast_->showText(text, model_.runtime.language, true);
  // A window in the tray shows no line: the icon says it (a DPI change on the mouse, a resume).
  tray_.notifyWhileAway(text);
}

void MainWindow::showMessage(const QString& text) {
  reportToUser("%s", text.toUtf8().constData());
  // The same failure can recur while its box is open (DPI changes on the mouse, say).
  if (messagesToStderr_ || openMessages_.contains(text)) return;
  openMessages_.append(text);
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("KOV Glide"), text, QMessageBox::Ok,
                  isVisible() ? this : nullptr);
  box.exec();
  openMessages_.removeOne(text);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (exit_.done()) {
    event->accept();
    return;
  }
  event->ignore();
  closeToTray();
}

void MainWindow::showEvent(QShowEvent* event) {
  // The window system says when the window stops being on screen at all (a window manager
  // iconifies it some time after the minimise request): the expose events of its QWindow.
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
  QWidget::showEvent(event);
}

void MainWindow::hideEvent(QHideEvent* event) {
  releaseSkin();
  QWidget::hideEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
  // Also where minimising leaves the window exposed (no window manager; offscreen): it may paint
  // again, decoding what it draws.
  if (event->type() == QEvent::WindowStateChange && isMinimized()) releaseSkin();
  QWidget::changeEvent(event);
}

void MainWindow::releaseSkin() {
  if (images_) images_->clear();
  SkinFonts::releaseLoadedFaces();
  // The window's backing store (on X11 an image shared with the server, the window's size)
  // shrinks to nothing. Qt sizes it again when it next paints; the whole window is marked for
  // that paint, since a minimised window that is restored is otherwise only flushed from the
  // store, not painted.
  if (QBackingStore* store = backingStore()) {
    store->resize(QSize(0, 0));
    update();
  }
  returnFreedMemory();
}

void MainWindow::childEvent(QChildEvent* event) {
  // The macro page's controls are child windows: the pointer entering one leaves the skin
  // without a leave event of this window.
  if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
  QWidget::childEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle()) {
    if (event->type() == QEvent::Expose && !windowHandle()->isExposed()) releaseSkin();
  } else if (watched != this && event->type() == QEvent::Enter) {
    mainPointer_.move(-1, -1);
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  // A frameless window has no system menu: the same commands on a right-click on empty skin.
  if (event->reason() == QContextMenuEvent::Mouse) {
    mainPointer_.move(event->pos().x(), event->pos().y());
    const auto& p = pointerState_;
    if (p.mainHover != kNoElement || p.colourHover != kNoElement || p.advancedHover != kNoElement) return;
  }
  showWindowMenu(event->globalPos());
}

void MainWindow::showWindowMenu(const QPoint& globalPos) {
  const WindowMenuTexts& texts = resources(model_.runtime.language).menus.windowMenu;
  SkinnedMenu menu(QString(), this);
  menu.addCommand(toQString(texts.minimise), kMenuMinimise);
  menu.addCommand(toQString(texts.close), kMenuClose);
  menu.addSeparator();
  menu.addCommand(toQString(texts.about), kMenuAbout);
  int chosen = 0;
  connect(&menu, &SkinnedMenu::command, this, [&chosen](int id) { chosen = id; });
  menu.exec(globalPos);
  switch (chosen) {
    case kMenuMinimise:
      showMinimized();
      break;
    case kMenuClose:
      closeToTray();
      break;
    case kMenuAbout:
      showAbout();
      break;
    default:
      break;
  }
}

void MainWindow::showAbout() {
  if (!images_) return;
  AboutDialog about(*images_, fonts_, elementRect(model_.layouts, MainElement::Apply), model_.runtime.language, this);
  about.exec();
}

bool MainWindow::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  // The skin's elements are no widgets: their tips come from WindowTips.
  const auto* help = static_cast<QHelpEvent*>(event);
  if (const std::optional<WindowTips::Tip> tip = tips_.at(help->pos())) {
    QToolTip::showText(help->globalPos(), tip->text, this, tip->area);
  } else {
    QToolTip::hideText();
    event->ignore();
  }
  return true;
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
  if (macroPage_ && macroPage_->recordKey(event)) return;
  if (keyboard_->keyRelease(event)) return;
  QWidget::keyReleaseEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (macroPage_ && macroPage_->recordKey(event)) return;
  // Ctrl+Z on the macro page undoes the last macro edit (a box being typed in undoes its own).
  if (event->matches(QKeySequence::Undo) && macroPage_ && pointerState_.currentPage == Page::MacrosAndSpeed &&
      macroPage_->undo()) {
    event->accept();
    return;
  }
  if (keyboard_->keyPress(event)) return;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_F10:
      // Never close or act on the window: they may be keys being recorded.
      event->accept();
      return;
    case Qt::Key_L:
      if (event->modifiers() == Qt::ControlModifier) {  // the list of applications (main_window_app_profiles.cpp)
        openAppList();
        return;
      }
      break;
    case Qt::Key_Space:
      if (event->modifiers() & Qt::AltModifier) {  // the system menu's habit
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, rect().center(), mapToGlobal(rect().center()));
        contextMenuEvent(&menuEvent);
        return;
      }
      break;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace kov
