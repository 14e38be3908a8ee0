#include "platform/system/free_memory.hpp"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kov {

void returnFreedMemory() {
#if defined(__GLIBC__)
  // glibc raises its mmap threshold after the first large free, so later images come from the
  // heap and stay resident when freed; malloc_trim gives back free pages of every arena.
  (void)malloc_trim(0);
#endif
}

}  // namespace kov
