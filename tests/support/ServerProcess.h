#pragma once

// One server program run as its own process by a test (POSIX only). Whatever happens in the test, it does not
// outlive the test.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

class ServerProcess {
 public:
  // Runs `path` with `args`; its standard output (and its standard error too, with `withStderr`) is this object's
  // to read.
  ServerProcess(std::string path, const std::vector<std::string>& args, bool withStderr = false) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      if (withStderr) dup2(out[1], STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      argv.push_back(path.data());
      std::vector<std::string> copy = args;
      for (std::string& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // The port from the first line of its output, waiting at most `bound` for it; 0 if none came. What follows the
  // first line stays readable.
  int ReadPort(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (text_.find('\n') == std::string::npos) {
      const auto left = MillisecondsUntil(deadline);
      if (left <= 0 || !ReadSome(left)) return 0;
    }
    const std::size_t end = text_.find('\n');
    const int port = std::stoi(text_.substr(0, end));
    text_.erase(0, end + 1);
    return port;
  }

  // Waits at most `ms` for more output and keeps it; false when nothing came (or the output closed).
  bool ReadSome(int ms) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buffer[512];
    const ssize_t n = read(out_, buffer, sizeof(buffer));
    if (n <= 0) return false;
    text_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  // Everything it writes until it closes its output, waiting at most `bound`; with what was read before.
  std::string ReadAll(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
      const auto left = MillisecondsUntil(deadline);
      if (left <= 0 || !ReadSome(left)) return text_;
    }
  }

  // What it wrote so far beyond the port line.
  const std::string& Output() const { return text_; }

  // Sends `signal` and waits for the process; its exit status, or -signal when a signal ended it.
  int Stop(int signal) {
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WEXITSTATUS(status);
  }

 private:
  static int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = deadline - std::chrono::steady_clock::now();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string text_;
};

}  // namespace test_support
