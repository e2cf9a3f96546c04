#pragma once

#include "Exception.h"

// A text that is not a number of the form asked for.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};
