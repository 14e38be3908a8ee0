#pragma once
// XDG_CURRENT_DESKTOP names the desktop as entries separated by ':' ("ubuntu:GNOME").

#include <QString>
#include <QStringList>
#include <string>

namespace kov {

// Whether one of the entries is `name`, without regard to case.
inline bool namesDesktop(const std::string& currentDesktop, const char* name) {
  const QStringList entries = QString::fromStdString(currentDesktop).split(QLatin1Char(':'), Qt::SkipEmptyParts);
  return entries.contains(QString::fromLatin1(name), Qt::CaseInsensitive);
}

}  // namespace kov
