#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace peekshot::os {

// Writing files so that a final name only ever holds a whole file, and never through a
// link someone else placed. A file is written under a temporary name of ours in the
// folder of its destination (".NAME.PID-N-RANDOM.part", made with an exclusive, no-follow
// create), flushed to the disk, and only then given its name.

// Plain words for why a write or create failed (errno), fit to follow "Not saved: ":
// "the disk is full", "the disk is read-only", "there is no permission to write there".
std::string writeErrorText(int err);
// The same for a write into `folder`: a failed write there (an I/O error included, as some
// disks report running out of room) is called "the disk is full" when the folder's disk
// has no room left.
std::string writeErrorText(int err, const std::string& folder);
// Whether the disk that holds `folder` has no room left for a file's pages.
bool diskFull(const std::string& folder);

// Creates a new temporary file for `destination` in the same folder, opened for writing.
// Returns the descriptor and sets `tempPath`, or -1 with errno set.
int createTemporaryFor(const std::string& destination, std::string* tempPath);

// Writes all of `size` bytes; false with errno set.
bool writeAll(int fd, const uint8_t* data, size_t size);

// Writes `data` to a temporary file for `destination` and leaves it there: the caller
// moves it into place (rename) or removes it. Empty, with the reason in `why`, on failure;
// nothing is left behind then.
std::string writeTemporary(const std::string& destination, const uint8_t* data, size_t size,
                           std::string* why);

// Copies `from` to `to` without overwriting anything at `to` (a file, a link, even a
// dangling one): the copy is written under a temporary name and linked into place whole.
// `from` is read only if it is a regular file and not a link. False with `why` in plain
// words ("a link is in the way at ...", "the disk is full").
bool copyWithoutOverwriting(const std::string& from, const std::string& to, std::string* why);

// Whether `name` is one of our temporaries (of a PNG file), and the process that made it.
bool isOurTemporary(const std::string& name, long* pid = nullptr);

// Removes our temporaries in `folder` left by processes that are gone (and by this one, when
// `ownToo`: at start, before this process has made any). Links among them are removed
// themselves, never followed. Returns how many were removed.
int removeStaleTemporaries(const std::string& folder, bool ownToo);

}  // namespace peekshot::os
