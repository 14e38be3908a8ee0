#pragma once
// The skin's colours, for the few things the program draws itself beside the skin images (the
// about box, the confirmation in the window). The images are drawn with the same values.

#include <QColor>

namespace kov::skin_palette {

inline const QColor kBase{13, 15, 19};   // window background
inline const QColor kPanel{21, 24, 30};  // cards
inline const QColor kPanelHigh{28, 32, 40};
inline const QColor kLine{40, 45, 55};  // outlines at rest
inline const QColor kLineHigh{62, 69, 82};
inline const QColor kMuted{110, 118, 132};
inline const QColor kBright{232, 236, 242};
inline const QColor kAccent{255, 36, 66};  // the one accent colour
inline const QColor kGood{64, 200, 120};   // a command that did what it says

}  // namespace kov::skin_palette
