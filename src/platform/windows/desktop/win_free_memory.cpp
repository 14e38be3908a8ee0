#include "platform/system/free_memory.hpp"

#include <malloc.h>

namespace kov {

// The C runtime's heap gives whole free regions back to the system itself; compacting it
// returns what sits between them.
void returnFreedMemory() { (void)_heapmin(); }

}  // namespace kov
