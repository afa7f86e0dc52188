#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/core/log.h"

namespace peekshot::app {

// The folder of the log file: $XDG_STATE_HOME/peekshot, else ~/.local/state/peekshot.
std::string defaultLogFolder(const std::string& xdgStateHome, const std::string& home);
// defaultLogFolder(...) + "/peekshot.log" for this process's environment.
std::string defaultLogFile();

// A log file that stays small: once it would pass kMaxBytes it becomes FILE.1 (the one
// before goes) and a new FILE starts. Opened at the first line, so a run that logs
// nothing leaves no file; a file that cannot be opened drops the lines.
class LogFile {
 public:
  static constexpr uint64_t kMaxBytes = 1 << 20;
  explicit LogFile(std::string path, uint64_t maxBytes = kMaxBytes);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  void write(const std::string& line);
  const std::string& path() const { return m_path; }
  // Why the file could not be written (empty while it can).
  const std::string& problem() const { return m_problem; }

 private:
  bool open();
  void rotate();
  std::string m_path;
  uint64_t m_maxBytes;
  std::FILE* m_file = nullptr;
  uint64_t m_size = 0;
  bool m_tried = false;
  std::string m_problem;
};

// Where a run's log lines go: the log file always, stderr only when verbose. A notice
// (a problem the user must see) reaches stderr in either case, once. Lines may come from
// any thread (the libraries' own messages do).
class RunLog : public engine::LogSink {
 public:
  RunLog(std::string path, bool verbose) : m_file(std::move(path)), m_verbose(verbose) {}
  void write(const std::string& line) override;
  void notice(const std::string& line) override;
  bool verbose() const { return m_verbose; }
  LogFile& file() { return m_file; }

  // For a log whose lines are handed on to the engine's log later (the store's, the
  // services'): it writes nothing itself, only tells its notices on stderr when the
  // engine's log will not (it echoes every line when verbose).
  class Relay : public engine::LogSink {
   public:
    explicit Relay(const RunLog& run) : m_run(run) {}
    void write(const std::string&) override {}
    void notice(const std::string& line) override;

   private:
    const RunLog& m_run;
  };
  Relay& relay() { return m_relay; }

 private:
  std::mutex m_mutex;
  LogFile m_file;
  bool m_verbose;
  Relay m_relay{*this};
};

}  // namespace peekshot::app
