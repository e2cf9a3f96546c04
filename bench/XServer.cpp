/*
 * Starts the server with a pipe for -displayfd and builds the display name from the number read
 * back: 99 becomes :99.
 */
#include "XServer.h"

#include <poll.h>
#include <unistd.h>

#include <vector>

#include "Harness.h"

XServer::XServer(const std::string& binary) {
  Pipe ready = Pipe::Make();
  server_ = std::make_unique<Child>(
      binary,
      std::vector<std::string>{"-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
      Inherited(), ready.write.get(), 3);
  // Without this, the read could not see end of file when the server exits.
  ready.write.reset();
  std::string number;
  char c;
  pollfd p{ready.read.get(), POLLIN, 0};
  while (poll(&p, 1, 20000) > 0 && read(ready.read.get(), &c, 1) == 1 && c != '\n') number += c;
  if (number.empty()) throw NotMeasured("Xvfb did not start");
  display_ = ":" + number;
}
