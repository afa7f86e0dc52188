#pragma once

// Runs the built binary the way a user or a CI script does, each test in a temporary
// folder of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace peekshot::test {

namespace fs = std::filesystem;

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class BinaryRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "peekshot-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // The log file goes into the test's folder, not the user's.
  Result run(const std::vector<std::string>& args, const std::string& env = "") {
    std::string cmd = "XDG_STATE_HOME=" + quote((dir / "state").string()) + " " + env + " " +
                      quote(PEEKSHOT_BINARY);
    for (const std::string& a : args) cmd += " " + quote(a);
    fs::path out = dir / "stdout", err = dir / "stderr";
    cmd += " >" + quote(out.string()) + " 2>" + quote(err.string()) + " </dev/null";
    int status = std::system(cmd.c_str());
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
  }
  // A headless run on the test scene, with its own data folder.
  std::vector<std::string> headless(std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless", "--assets", assets, "--data-dir",
                                     (dir / "data").string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  fs::path write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  // What the runs of this test wrote to their log file.
  std::string logText() const { return readFile(dir / "state" / "peekshot" / "peekshot.log"); }

  // The trace file as one JSON value per line.
  static std::vector<nlohmann::json> readTrace(const fs::path& p) {
    std::vector<nlohmann::json> frames;
    std::istringstream in(readFile(p));
    for (std::string l; std::getline(in, l);) frames.push_back(nlohmann::json::parse(l));
    return frames;
  }

  fs::path dir;
  // The assets a headless run reads; the game's own unless a test points elsewhere.
  std::string assets = PEEKSHOT_SOURCE_ASSETS;
};

}  // namespace peekshot::test
