#pragma once

#include <memory>
#include <string>

#include "Process.h"

// An X server of our own (Xvfb) on a free display, for as long as this lives.
class XServer {
 public:
  // Throws NotMeasured when it does not come up.
  explicit XServer(const std::string& binary);
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};
