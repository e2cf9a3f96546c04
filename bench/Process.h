#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Child processes for the rows that run another program: the start-up
// rows, the X server they use and the GDI peer.

using Clock = std::chrono::steady_clock;

// This process's environment without what picks a display or Qt's logging,
// which each row sets for its children itself.
std::vector<std::string> Inherited();

std::optional<std::string> FindInPath(const std::string& name);

// User plus system time of a process so far, in clock ticks; -1 when it is gone.
long CpuTicks(pid_t pid);
// Its resident memory (VmRSS); throws NotMeasured when there is none.
double ResidentMiB(pid_t pid);

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd();
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset();

 private:
  int fd_;
};

struct Pipe {
  Fd read, write;
  static Pipe Make();
  Pipe(int r, int w) : read(r), write(w) {}
};

// A process we started; ended and reaped when this goes.
class Child {
 public:
  // stdin and stdout on /dev/null; the given descriptor becomes targetFd.
  Child(const std::string& path, std::vector<std::string> args, std::vector<std::string> env, int fd, int targetFd);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  bool Exited();
  // The exit status once it ended by itself before the deadline.
  std::optional<int> Wait(Clock::time_point deadline);

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

// Everything that arrives on fd until it is closed or the deadline passes.
std::string ReadAll(int fd, Clock::time_point deadline);
