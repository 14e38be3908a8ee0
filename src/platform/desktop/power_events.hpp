#pragma once
// Resume from suspend, from logind's PrepareForSleep(false) on the system bus. The mouse loses
// its settings while the machine sleeps, so the tool applies them again on resume. Without a
// system bus (containers, CI) nothing is ever signalled.

#include <QObject>

namespace kov {

class PowerEvents : public QObject {
  Q_OBJECT
 public:
  explicit PowerEvents(QObject* parent = nullptr);
  [[nodiscard]] bool connected() const { return connected_; }

 Q_SIGNALS:
  void resumed();

 private Q_SLOTS:
  void onPrepareForSleep(bool goingToSleep);

 private:
  bool connected_ = false;
};

}  // namespace kov
