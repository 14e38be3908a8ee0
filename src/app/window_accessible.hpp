#pragma once
// The skinned window to assistive technology. The window draws its controls itself, so Qt
// knows nothing of them: its accessible interface lists the page's controls (as the keyboard
// walks them, WindowKeyboard) with a name, role, state and value each, in the language in
// force, the macro page's child controls among them; the function pickers list their rows as a
// menu's items. installWindowAccessibility() hands Qt the factory once.

namespace kov {

void installWindowAccessibility();

}  // namespace kov
