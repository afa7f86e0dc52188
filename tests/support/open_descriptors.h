#pragma once

// How many descriptors this process has open now, for tests of what a camera or a stream
// gives back when it ends.
#include <dirent.h>

namespace peekshot::test {

inline int openDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n - 1;  // the listing's own
}

}  // namespace peekshot::test
