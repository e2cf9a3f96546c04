/*
 * Starts child programs, collects their output and exit status, and reads figures about processes
 * from /proc. A caller makes a Pipe, starts a Child with one stream on the write end, closes its
 * own copy, drains the read end with ReadAll and then calls Wait. Fd and Child clean up in their
 * destructors, so an exception on the way leaves neither an open descriptor nor a running child.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <thread>

#include "Harness.h"

extern char** environ;

namespace {

bool SetByRows(std::string_view entry) {
  for (std::string_view name : {"QT_QPA_PLATFORM=", "QT_LOGGING_RULES=", "QT_MESSAGE_PATTERN=", "DISPLAY=",
                                "WAYLAND_DISPLAY=", "QT_FORCE_STDERR_LOGGING="})
    if (entry.starts_with(name)) return true;
  return false;
}

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn.
// The closing null marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::vector<std::string> Inherited() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry)
    if (!SetByRows(*entry)) env.emplace_back(*entry);
  return env;
}

std::optional<std::string> FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = dir.append("/").append(name);
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

Fd::~Fd() { reset(); }

void Fd::reset() {
  if (fd_ >= 0) close(fd_);
  // -1 marks it closed, so the destructor cannot close a number the system has since given to
  // another file.
  fd_ = -1;
}

Pipe Pipe::Make() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw NotMeasured(std::string("pipe: ") + std::strerror(errno));
  return Pipe{fds[0], fds[1]};
}

Child::Child(const std::string& path, std::vector<std::string> args, std::vector<std::string> env, int fd,
             int targetFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order added: the streams go to /dev/null, then fd replaces targetFd.
  // The duplicate lacks the close-on-exec flag, so it survives in the child while the pipe's
  // original ends close.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (targetFd != 2) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fd, targetFd);
  args.insert(args.begin(), path);
  std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  const int error = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw NotMeasured("cannot start " + path + ": " + std::strerror(error));
}

Child::~Child() {
  // Once reaped, the pid may belong to another process, so it is killed only before that.
  if (!exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool Child::Exited() {
  if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  return exited_;
}

std::optional<int> Child::Wait(Clock::time_point deadline) {
  while (!Exited()) {
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Death by a signal becomes 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

std::string ReadAll(int fd, Clock::time_point deadline) {
  std::string text;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return text;
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted call returns to the deadline check above.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name in parentheses may itself hold spaces or ")", so fields are counted from the last
  // one. The first field after it is number 3; 14 and 15 are user and system time in clock ticks.
  const std::size_t name = text.rfind(')');
  if (name == std::string::npos) return -1;
  std::istringstream fields(text.substr(name + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return utime + stime;
}

double ResidentMiB(pid_t pid) {
  // The kernel gives VmRSS in kB, so 20480 becomes 20 MiB.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::atof(line.c_str() + 6) / 1024;
  throw NotMeasured("no VmRSS for process " + std::to_string(pid));
}
