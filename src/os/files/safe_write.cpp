/*
 * Writes files so that a final name never shows a half-written one. Data goes first into a hidden,
 * exclusively created temporary beside the destination and is synced to disk; then it is either
 * handed back by name for the caller to place, or hard-linked to its final name by the copy.
 * Temporary names carry the process id, which lets a later sweep tell leftovers of dead processes
 * from files still being written. System errors are turned into plain words on the way out.
 */
#include "os/files/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

namespace peekshot::os {

namespace {

constexpr const char* kSuffix = ".part";
constexpr int kCreateTries = 16;

// "a.png" gives ".", "/a.png" gives "/" and "/p/a.png" gives "/p", so the result can always be
// opened as a folder.
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The counter makes each call mix a different value, also across threads. Cut to 32 bits the
// results may repeat; the serial number and the exclusive create are what keep names apart.
uint32_t randomPart() {
  static std::atomic<uint64_t> counter{0};
  static const uint64_t seed = std::random_device{}();
  uint64_t x = seed ^ (++counter * 0x9E3779B97F4A7C15ull);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  return static_cast<uint32_t>(x ^ (x >> 29));
}

// Eight digits and the terminator fill the buffer. They must stay lower case, since isOurTemporary
// accepts no capitals.
std::string hex(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

bool isLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Signal 0 only asks whether the process exists, and EPERM means it does but belongs to someone
// else. Zero and negative ids would address process groups, so they count as dead.
bool processAlive(long pid) {
  return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

std::string writeErrorText(int err) {
  switch (err) {
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk quota is used up";
    case EROFS:
      return "the disk is read-only";
    case EACCES:
    case EPERM:
      return "there is no permission to write there";
    case ELOOP:
      return "a link is in the way";
    case ENOENT:
    case ENOTDIR:
      return "the folder is missing";
    case EFBIG:
      return "the file is too large for the disk";
    case EIO:
      return "the disk reported a read or write error";
    case EMFILE:
    case ENFILE:
      return "too many files are open";
    default:
      return std::strerror(err);
  }
}

// With 4096-byte blocks, 15 free ones (61440 bytes) count as full and 16 do not. If the question
// itself fails the answer is false, so the caller keeps the wording of the original error.
bool diskFull(const std::string& folder) {
  struct statvfs fs;
  if (statvfs(folder.c_str(), &fs) != 0) return false;
  // Less than a few pages free for an ordinary user: nothing of ours fits.
  return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < 64 * 1024;
}

std::string writeErrorText(int err, const std::string& folder) {
  if ((err == ENOSPC || err == EIO || err == EFBIG || err == EDQUOT) && diskFull(folder))
    return "the disk is full";
  return writeErrorText(err);
}

int createTemporaryFor(const std::string& destination, std::string* tempPath) {
  // For "/p/a.png" and process 123 the first name is "/p/.a.png.123-1-", eight hex digits and
  // ".part". isOurTemporary reads this layout back, so the two must change together.
  const std::string prefix = folderOf(destination) + "/." + baseOf(destination) + "." +
                             std::to_string(static_cast<long>(getpid())) + "-";
  static std::atomic<uint64_t> serial{0};
  for (int attempt = 0; attempt < kCreateTries; ++attempt) {
    std::string name = prefix + std::to_string(++serial) + "-" + hex(randomPart()) + kSuffix;
    // Exclusive and no-follow: whatever already lies at the name, a file or a link placed
    // there, makes this fail instead of being written through.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      *tempPath = name;
      return fd;
    }
    // Only a taken name is worth another try; a missing folder or permission would fail the same
    // way each time. On return errno holds the reason.
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// A write may take only part of the data, so the loop goes on from where it stopped. On failure
// errno is still that of the failed write, which the callers read.
bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string writeTemporary(const std::string& destination, const uint8_t* data, size_t size,
                           std::string* why) {
  std::string temp;
  int fd = createTemporaryFor(destination, &temp);
  if (fd < 0) {
    *why = writeErrorText(errno, folderOf(destination)) + " (cannot create a file in " +
           folderOf(destination) + ")";
    return {};
  }
  bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
  int err = errno;
  // Some file systems report a failed write only at close. An earlier error is kept, as it is the
  // cause.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    *why = writeErrorText(err, folderOf(destination)) + " (writing " + temp + ")";
    return {};
  }
  return temp;
}

bool copyWithoutOverwriting(const std::string& from, const std::string& to, std::string* why) {
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  // These early checks give a clear reason before any work is done. The name can still be taken
  // afterwards, which the link step below catches.
  if (isLink(to)) return fail("a link is in the way at " + to);
  if (access(to.c_str(), F_OK) == 0) return fail("a file named " + to + " exists");
  int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) {
    int err = errno;
    return fail(err == ELOOP ? "a link is in the way at " + from
                             : "cannot read " + from + ": " + std::strerror(err));
  }
  struct stat st;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return fail(from + " is not a file");
  }
  // Own files are spared, because another thread of this process may be writing one in the same
  // folder.
  removeStaleTemporaries(folderOf(to), false);
  std::string temp;
  int out = createTemporaryFor(to, &temp);
  if (out < 0) {
    // Saved first, because close may change errno.
    int err = errno;
    ::close(in);
    return fail(writeErrorText(err, folderOf(to)));
  }
  std::vector<uint8_t> buffer(64 * 1024);
  bool ok = true;
  int err = 0;
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      err = errno;
      break;
    }
    if (n == 0) break;
    if (!writeAll(out, buffer.data(), static_cast<size_t>(n))) {
      ok = false;
      err = errno;
      break;
    }
  }
  ::close(in);
  if (ok && ::fsync(out) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(out) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // Unlike a rename, link fails with EEXIST when the name is taken, so nothing is replaced. On
  // success the file has two names, and removing the temporary one below leaves the final one.
  if (ok && ::link(temp.c_str(), to.c_str()) != 0) {
    ok = false;
    err = errno;
    // A folder that cannot hold hard links (some removable disks): a rename into a name
    // still free does the same, but for a name taken in between.
    if ((err == EPERM || err == EOPNOTSUPP || err == EXDEV) && access(to.c_str(), F_OK) != 0 &&
        !isLink(to)) {
      // The rename used up the temporary name, so there is nothing left to remove.
      if (::rename(temp.c_str(), to.c_str()) == 0) return true;
      err = errno;
    }
  }
  ::unlink(temp.c_str());
  if (ok) return true;
  if (err == EEXIST)
    return fail(isLink(to) ? "a link is in the way at " + to : "a file named " + to + " exists");
  return fail(writeErrorText(err, folderOf(to)));
}

bool isOurTemporary(const std::string& name, long* pid) {
  // ".NAME.PID-N[-RANDOM].part"
  const size_t suffix = std::strlen(kSuffix);
  if (name.size() < 1 + suffix + 4 || name[0] != '.' ||
      name.compare(name.size() - suffix, suffix, kSuffix) != 0)
    return false;
  std::string middle = name.substr(0, name.size() - suffix);
  // The tag holds no dot, so the last one divides the file name from the process id, even for
  // "my.trip.png".
  size_t dot = middle.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  // Only pictures are written this way: another program's hidden files are not ours.
  if (dot < 5 || middle.compare(dot - 4, 4, ".png") != 0) return false;
  std::string tag = middle.substr(dot + 1);  // PID-N[-RANDOM]
  size_t dash = tag.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 >= tag.size()) return false;
  for (size_t i = 0; i < dash; ++i)
    if (tag[i] < '0' || tag[i] > '9') return false;
  for (size_t i = dash + 1; i < tag.size(); ++i) {
    char c = tag[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-')) return false;
  }
  // At most nine digits, so the number fits a long even where that has 32 bits.
  if (dash > 9) return false;
  if (pid) *pid = std::stol(tag.substr(0, dash));
  return true;
}

int removeStaleTemporaries(const std::string& folder, bool ownToo) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  const long self = static_cast<long>(getpid());
  int removed = 0;
  while (dirent* entry = readdir(dir)) {
    long pid = 0;
    std::string name = entry->d_name;
    if (!isOurTemporary(name, &pid)) continue;
    // A file with this process's id goes only if `ownToo` is set, which suits a start-up sweep: an
    // earlier process may have had the same id. Any other file stays while its process lives.
    if (pid == self ? !ownToo : processAlive(pid)) continue;
    struct stat st;
    // Looked up relative to the open folder and without following links, so a link is judged, and
    // removed, as itself and its target stays untouched.
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
    if (unlinkat(dirfd(dir), name.c_str(), 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

}  // namespace peekshot::os
