#include "platform/windows/desktop/native_window.hpp"

namespace kov {

namespace {

constexpr wchar_t kClassName[] = L"KovGlideMessages";

// The module the window procedure lives in: the program, or a test's executable.
HINSTANCE thisModule() {
  HMODULE module = nullptr;
  (void)GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

}  // namespace

NativeWindow::NativeWindow(Kind kind, Handler handler) : handler_(std::move(handler)) {
  const HINSTANCE module = thisModule();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &NativeWindow::procedure;
  windowClass.hInstance = module;
  windowClass.lpszClassName = kClassName;
  // A second window finds the class registered: ERROR_CLASS_ALREADY_EXISTS is no failure.
  (void)RegisterClassExW(&windowClass);
  const HWND parent = kind == Kind::MessageOnly ? HWND_MESSAGE : nullptr;
  // WS_POPUP without WS_VISIBLE: a top-level window that never appears, not even in the taskbar.
  handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, parent, nullptr, module, this);
}

NativeWindow::~NativeWindow() {
  if (handle_ != nullptr) {
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);  // no handler for the messages of the destruction
    DestroyWindow(handle_);
  }
}

LRESULT CALLBACK NativeWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && self->handler_)
    if (const auto result = self->handler_(message, wParam, lParam)) return *result;
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace kov
