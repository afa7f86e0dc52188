#pragma once

namespace peekshot::os {

// Makes buffers of a megabyte and more (a photo slot's text and bytes, a decode's rows)
// come from the system and go back to it when they are freed. Left to tune itself, the C
// library's allocator keeps such frees for reuse in the arena of whichever thread made
// them, so that every worker that once decoded a large photo holds a photo's worth of
// memory for the rest of the run. Call once, first thing in the process.
void returnLargeFreesToTheSystem();

}  // namespace peekshot::os
