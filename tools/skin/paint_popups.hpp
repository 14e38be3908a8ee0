#pragma once
// The function pickers and the warning dialogs.
//
// A picker image is a stack of equal row bands, one logical pixel taller than the rows: the
// program takes the row height as the height divided by the row count and shows one more
// pixel line below the last row, which is the bottom border.

#include <QImage>

#include "skin_description.hpp"
#include "skin_style.hpp"

namespace kov::skin {

// Applications: the list of profiles linked to applications, in the pickers' look, wider.
enum class Picker { Main, Category, Applications };

[[nodiscard]] int pickerWidth(Picker picker);
[[nodiscard]] int pickerRows(Picker picker);
[[nodiscard]] int pickerHeight(Picker picker);  // rows x row height + 1

// Every row in `state`. The picker's mask is the normal image's size and only its size is read.
[[nodiscard]] QImage renderPicker(Picker picker, State state, int scale);
[[nodiscard]] QImage renderPickerMask(Picker picker);

// The two dialogs drawn on the warning's outline: the two-answer warning and the three-answer
// question. Each image shows only its own answers.
enum class WarningDialogKind { Warning, Question };

// The dialog with its answers in `state` (only normal and over are used).
[[nodiscard]] QImage renderWarning(const SkinDescription& skin, WarningDialogKind kind, State state, int scale);
// 1x, black inside the dialog's outline, white outside, no antialiasing.
[[nodiscard]] QImage renderWarningMask();

}  // namespace kov::skin
