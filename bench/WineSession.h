#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Process.h"

// Wine in a prefix of the benchmark's own, on a given X display, with the
// prefix's wineserver kept running (warm) between the programs it starts,
// as a user's session has it; the server is ended with the session.
class WineSession {
 public:
  // Throws NotMeasured when wine is not installed or the prefix cannot be made.
  WineSession(const std::string& prefix, const std::string& display);
  ~WineSession();
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  // A Windows program (with its arguments) under wine; fd becomes its targetFd.
  std::unique_ptr<Child> Start(const std::vector<std::string>& args, int fd, int targetFd);
  pid_t server() const { return server_->pid(); }

 private:
  void Run(const std::vector<std::string>& args, std::chrono::seconds bound);

  std::string wine_;
  std::vector<std::string> env_;
  std::unique_ptr<Child> server_;
};
