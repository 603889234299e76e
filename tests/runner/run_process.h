// Runs spectrum48k-run as a separate process, as a script would, and keeps
// what it printed and its exit status.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

struct TRunResult {
  int Status = -1;
  std::string Out;
  std::string Err;
};

inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The environment without a display: the runner must never need one.
inline std::vector<std::string> EnvironmentWithoutDisplay() {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0) continue;
    environment.push_back(entry);
  }
  return environment;
}

// The runner started in the current directory, running on while the test
// goes on. Standard output goes to the file stdoutPath when one is given
// (one of the test's own).
class TRunningRunner {
 public:
  explicit TRunningRunner(const std::vector<std::string>& arguments, const std::string& stdoutPath = "") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.empty() ? Out.c_str() : stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> words = {RUNNER_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = EnvironmentWithoutDisplay();
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const int spawned = posix_spawn(&Child, RUNNER_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error(std::string("cannot start the runner: ") + std::strerror(spawned));
  }
  ~TRunningRunner() {
    if (Child != 0) {
      kill(Child, SIGKILL);
      Wait();
    }
  }
  TRunningRunner(const TRunningRunner&) = delete;
  TRunningRunner& operator=(const TRunningRunner&) = delete;

  void Signal(int signal) const { kill(Child, signal); }

  // Waits for the end; a runner ended by a signal has 128 + the signal as its
  // status, as a shell shows it.
  TRunResult Wait() {
    int status = 0;
    while (waitpid(Child, &status, 0) < 0) {
      if (errno != EINTR) throw std::runtime_error("cannot wait for the runner");
    }
    Child = 0;
    TRunResult result;
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.Out = FileText(Out);
    result.Err = FileText(Err);
    std::filesystem::remove(Out);
    std::filesystem::remove(Err);
    return result;
  }

 private:
  const std::filesystem::path Out = std::filesystem::temp_directory_path() / ("runner-out-" + std::to_string(getpid()));
  const std::filesystem::path Err = std::filesystem::temp_directory_path() / ("runner-err-" + std::to_string(getpid()));
  pid_t Child = 0;
};

// Runs the runner in the current directory to its end.
inline TRunResult RunRunner(const std::vector<std::string>& arguments, const std::string& stdoutPath = "") {
  return TRunningRunner(arguments, stdoutPath).Wait();
}
