#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

// A Win32 call that failed, with the system's error code.
class Win32Error : public std::runtime_error {
 public:
  explicit Win32Error(const std::string& what)
      : std::runtime_error(what + " failed, error " + std::to_string(GetLastError())) {}
};
