#include <cstdio>
#include <cstdlib>

#include "Native.h"

// Nothing of the program has been shown, and nothing can be: a message box
// would need the display that is missing. The status tells a caller that the
// program did not run; nothing is left to tear down but the toolkit's
// half-made start, which a normal exit would run into.
void native::EndForMissing(const std::string& programName, Missing missing, const std::string& detail) {
  const char* what = missing == Missing::Display ? "no display to show the window on"
                                                 : "no usable window system platform to show the window on";
  const std::string prefix = programName.empty() ? std::string() : programName + ": ";
  std::fprintf(stderr, "%s%s (%s)\n", prefix.c_str(), what, detail.c_str());
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}
