#pragma once

#include <QDialog>

namespace kov {

// "About KOV_Glide": the version and an OK button.
class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace kov
