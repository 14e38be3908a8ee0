#pragma once
// Hands memory the program has freed back to the system. The C library keeps freed blocks for
// later allocations; after the window gives back its decoded images (a few MB each), asking it
// to return them makes the resident size of a tool hidden in the tray drop at once.

namespace kov {

void returnFreedMemory();

}  // namespace kov
