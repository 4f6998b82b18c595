// Runs of the real `rallyroad` binary for whole-application tests: a private folder per test,
// the exit code and stderr of a run, and the trace read back as JSON objects.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace app_test {

namespace fs = std::filesystem;
using nlohmann::json;

struct RunResult {
  int code;
  std::string err;
};

struct AppRun : ::testing::Test {
  fs::path dir;

  void SetUp() override {
    dir = fs::temp_directory_path() / ("rr_app_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string P(const std::string& name) const { return (dir / name).string(); }

  // Runs the binary with `args` (stdout dropped); returns the exit code and what it wrote to stderr.
  RunResult Run(const std::string& args) {
    const std::string err = P("stderr.txt");
    const std::string cmd = std::string(RR_BINARY) + " " + args + " 2>" + err + " >/dev/null";
    const int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), Text(err)};
  }
  static std::vector<json> Read(const std::string& path) {
    std::vector<json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
  }
  static std::string Text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
  }
  static std::vector<json> Of(const std::vector<json>& trace, const std::string& ev) {
    std::vector<json> out;
    for (auto& e : trace)
      if (e["ev"] == ev) out.push_back(e);
    return out;
  }
};

}  // namespace app_test
