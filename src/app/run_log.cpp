/*
 * Appends log lines to a size-capped file whose default path comes from the environment. The first
 * write opens the file; later ones track its length in m_size and rotate before a line would pass
 * the limit. LogFile has no locking of its own, so RunLog holds its mutex around each write to it.
 */
#include "app/run_log.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace peekshot::app {

namespace fs = std::filesystem;

std::string defaultLogFolder(const std::string& xdgStateHome, const std::string& home) {
  // A relative XDG_STATE_HOME is invalid and is ignored, as the base-directory rules say.
  if (!xdgStateHome.empty() && xdgStateHome.front() == '/') return xdgStateHome + "/peekshot";
  return (home.empty() ? std::string(".") : home) + "/.local/state/peekshot";
}

std::string defaultLogFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  return defaultLogFolder(state ? state : "", home ? home : "") + "/peekshot.log";
}

LogFile::LogFile(std::string path, uint64_t maxBytes)
    : m_path(std::move(path)), m_maxBytes(maxBytes) {}

LogFile::~LogFile() {
  if (m_file) std::fclose(m_file);
}

bool LogFile::open() {
  if (m_file) return true;
  // One attempt per object: after a failed open or a failed reopening in rotate(), later writes
  // end here and their lines are dropped.
  if (m_tried) return false;
  m_tried = true;
  std::error_code ec;
  fs::path path(m_path);
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  m_file = std::fopen(m_path.c_str(), "a");
  if (!m_file) {
    m_problem = "cannot write the log file '" + m_path + "'";
    return false;
  }
  uintmax_t size = fs::file_size(path, ec);
  // file_size clears ec on success, so an earlier create_directories error does not count here. An
  // unreadable size counts as 0.
  m_size = ec ? 0 : size;
  if (m_size >= m_maxBytes) rotate();
  if (!m_file) return false;
  // Each run starts with a line that says when, so the runs in the file can be told apart.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[40];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::string header = std::string("--- peekshot ") + PEEKSHOT_VERSION + ", " + stamp + " ---";
  std::fprintf(m_file, "%s\n", header.c_str());
  m_size += header.size() + 1;
  return true;
}

void LogFile::rotate() {
  std::fclose(m_file);
  m_file = nullptr;
  std::error_code ec;
  fs::rename(m_path, m_path + ".1", ec);
  // After a failed rename the full file is still at m_path, so "w" empties it to keep the limit;
  // otherwise "a" creates a new one.
  m_file = std::fopen(m_path.c_str(), ec ? "w" : "a");
  m_size = 0;
  if (!m_file) m_problem = "cannot write the log file '" + m_path + "'";
}

void LogFile::write(const std::string& line) {
  if (!open()) return;
  // The 1 is the newline. With a limit of 100 and m_size at 90, a 9-byte line still fits, while a
  // 10-byte line rotates first. A line longer than the limit is written whole into the new file.
  if (m_size + line.size() + 1 > m_maxBytes) {
    rotate();
    if (!m_file) return;
  }
  std::fwrite(line.data(), 1, line.size(), m_file);
  std::fputc('\n', m_file);
  // Flushed line by line: the last lines before a crash are the ones worth reading.
  std::fflush(m_file);
  m_size += line.size() + 1;
}

void RunLog::write(const std::string& line) {
  std::lock_guard lock(m_mutex);
  m_file.write(line);
  if (m_verbose) std::fprintf(stderr, "%s\n", line.c_str());
}

void RunLog::notice(const std::string& line) {
  std::lock_guard lock(m_mutex);
  m_file.write(line);
  std::fprintf(stderr, "peekshot: %s\n", line.c_str());
}

void RunLog::Relay::notice(const std::string& line) {
  if (!m_run.verbose()) std::fprintf(stderr, "peekshot: %s\n", line.c_str());
}

}  // namespace peekshot::app
