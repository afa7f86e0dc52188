/*
 * Pins glibc's mmap threshold at 1 MiB, which also stops its self-tuning; elsewhere does nothing.
 */
#include "os/memory/large_frees.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace peekshot::os {

void returnLargeFreesToTheSystem() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace peekshot::os
