/*
 * Starts helper programs in a chosen environment and ends them by process id. The PATH lookup and
 * the argument arrays are done in the parent before the fork, so the child only redirects its
 * streams and calls execve. A pid of 0 means no process: a failed start returns it, and endProcess
 * and hasEnded store it once the child is gone, so a later call cannot signal a reused id.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace peekshot::test {

std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> out;
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool changed = false;
    for (const std::string& c : changes) changed = changed || nameOf(c) == nameOf(entry);
    if (!changed) out.push_back(entry);
  }
  // "DISPLAY=" has its '=' at 7, and 7 + 1 is not below its size of 8, so it only removes the
  // inherited entry.
  for (const std::string& c : changes)
    if (c.find('=') + 1 < c.size()) out.push_back(c);
  return out;
}

namespace {

// The program's path on the PATH (looked up before the fork: the child only calls what is
// safe between fork and exec).
std::string findProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace

pid_t startQuietly(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment, const std::string& logFile) {
  std::string program = findProgram(argv.at(0));
  if (program.empty()) return 0;
  std::vector<char*> args, env;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  const char* out = logFile.empty() ? "/dev/null" : logFile.c_str();
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) return 0;
  if (pid == 0) {
    // A daemon ends with the test that started it, even when the test crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal would ever come; a changed parent id
    // reveals that.
    if (getppid() != parent) _exit(127);
    int in = open("/dev/null", O_RDONLY);
    int log = open(out, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in < 0 || log < 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    // execve returns only on failure. The parent already holds a valid pid by then and learns of
    // the exit through hasEnded.
    execve(program.c_str(), args.data(), env.data());
    _exit(127);
  }
  return pid;
}

void endProcess(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // waitpid gives 0 while the child still runs, so an ended child or an error leaves the loop.
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid = 0;
}

bool hasEnded(pid_t& pid) {
  if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid) pid = 0;
  return pid <= 0;
}

}  // namespace peekshot::test
