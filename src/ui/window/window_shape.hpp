#pragma once
// The main window's outline from its mask image: the window region, and the repaint region
// that leaves out the macro page's name box, step list and macro list.

#include <QImage>
#include <QRegion>
#include <array>

#include "core/ui/skin_layout.hpp"

namespace kov {

struct WindowRegions {
  QRegion shape;
  QRegion repaint;
};

[[nodiscard]] WindowRegions buildWindowRegions(const QImage& mask,
                                               const std::array<ControlRect, kChildControlCount>& childControls);

}  // namespace kov
