#pragma once
// What the focus backends say about the desktop they follow (a compositor that restarted, one
// that stopped answering): category kov.focus, at debug level, so shown with --verbose.

#include <QLoggingCategory>

namespace kov {

Q_DECLARE_LOGGING_CATEGORY(lcFocus)

}  // namespace kov
