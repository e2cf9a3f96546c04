#pragma once

#include <string>
#include <utility>

// Base of the platform's exceptions: something that went wrong, with a text
// for the user.
class Exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  virtual ~Exception() = default;

  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};
