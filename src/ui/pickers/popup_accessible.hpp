#pragma once
// What assistive technology meets in the list of profiles linked to applications: the list
// (named by its title) and its rows as list items, the row the keyboard is on in focus, each
// row that acts pressable (a link's also removable), the box an id is typed in while it is
// shown, and a refusal or a failed write on the first row as an alert.

namespace kov {

// Hands Qt the list's factory; once is enough, more calls do nothing.
void installPopupAccessibility();

}  // namespace kov
