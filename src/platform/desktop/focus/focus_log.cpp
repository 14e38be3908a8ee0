#include "platform/desktop/focus/focus_log.hpp"

namespace kov {

Q_LOGGING_CATEGORY(lcFocus, "kov.focus", QtInfoMsg)

}  // namespace kov
