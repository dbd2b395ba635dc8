// SPDX-License-Identifier: MIT
// Tests of the login session's named objects and window search: each test has
// its own runtime directory, and helper programs stand in for other processes.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

// A helper program with its standard input and output on pipes. It is killed
// if it still runs when the object goes.
class HelperProcess {
 public:
  // `gate`, when given, becomes the helper's descriptor 3.
  HelperProcess(const std::string& program, const std::vector<std::string>& args, int gate = -1) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (gate >= 0) posix_spawn_file_actions_adddup2(&actions, gate, 3);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      ADD_FAILURE() << "cannot start " << program;
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }

  ~HelperProcess() {
    CloseInput();
    if (pid_ > 0) Kill();
    if (output_ >= 0) close(output_);
  }

  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  pid_t Pid() const { return pid_; }

  void Send(const std::string& line) {
    std::string text = line + "\n";
    ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // The next line the helper writes, without its end; empty when it ends or
  // stays silent for ten seconds (a fault, not a pace any test relies on).
  std::string ReadLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      if (auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd readable{output_, POLLIN, 0};
      if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) return "";
      char chunk[256];
      ssize_t got = read(output_, chunk, sizeof chunk);
      if (got <= 0) return "";
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // Reads lines until one equals `wanted`: false when the helper ends or stays
  // silent first. The lines read on the way, `wanted` included, are kept in
  // Seen().
  bool ReadUntil(const std::string& wanted) {
    for (std::string line = ReadLine(); !line.empty(); line = ReadLine()) {
      seen_.push_back(line);
      if (line == wanted) return true;
    }
    return false;
  }
  const std::vector<std::string>& Seen() const { return seen_; }

  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  // The exit code once the helper has ended (after CloseInput it ends by itself).
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The exit code once the helper has ended by itself within ten seconds;
  // -1 when it had to be killed.
  int WaitForEnd() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid_ > 0) {
      int status = 0;
      pid_t ended = waitpid(pid_, &status, WNOHANG);
      if (ended == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (ended < 0 || std::chrono::steady_clock::now() > deadline) break;
      usleep(5000);
    }
    Kill();
    return -1;
  }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffer_;
  std::vector<std::string> seen_;
};

// A caller of the window search that has connected to the socket at `path`
// and sent nothing yet; -1 when it cannot connect.
inline int ConnectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    fd = -1;
  }
  return fd;
}

// Points XDG_RUNTIME_DIR at a fresh directory of the test's own; HOME and
// XDG_CACHE_HOME, which a test may change, are put back afterwards.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kRestored) {
      const char* value = std::getenv(name);
      saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    char pattern[] = "/tmp/win-session-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    runtime_ = pattern;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }

  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        setenv(kRestored[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kRestored[i]);
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
  }

  std::string Runtime() const { return runtime_; }
  std::string SessionDir() const { return runtime_ + "/win32-session"; }

 private:
  static constexpr const char* kRestored[] = {"XDG_RUNTIME_DIR", "HOME", "XDG_CACHE_HOME"};
  std::string runtime_;
  std::vector<std::optional<std::string>> saved_;
};
