#include "WineSession.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include "Harness.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kPrefixBound = 180s;  // a new prefix takes a while to make

Fd Null() { return Fd(open("/dev/null", O_WRONLY | O_CLOEXEC)); }

}  // namespace

WineSession::WineSession(const std::string& prefix, const std::string& display) {
  const std::optional<std::string> wine = FindInPath("wine");
  const std::optional<std::string> server = FindInPath("wineserver");
  if (!wine || !server) throw NotMeasured("wine is not installed");
  wine_ = WINE_COMMAND;
  env_ = Inherited();
  env_.push_back("WINEPREFIX=" + prefix);
  env_.emplace_back("WINEDEBUG=-all");
  env_.emplace_back("WINEDLLOVERRIDES=mscoree,mshtml=");
  env_.push_back("DISPLAY=" + display);
  // A server that stays up between the launches, ended with the session;
  // started first, so that no other one is.
  mkdir(prefix.c_str(), 0755);
  server_ = std::make_unique<Child>(*server, std::vector<std::string>{"-f", "-p"}, env_, Null().get(), 2);
  // Windows without a window manager, as in the Windows tests: wine would
  // otherwise wait for one whenever it hides a window.
  Run({"reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/t", "REG_SZ", "/d", "N", "/f"},
      kPrefixBound);
}

WineSession::~WineSession() {
  if (const std::optional<std::string> server = FindInPath("wineserver")) {
    Child kill(*server, {"-k"}, env_, Null().get(), 2);
    kill.Wait(Clock::now() + 10s);
  }
  if (server_) server_->Wait(Clock::now() + 10s);
}

std::unique_ptr<Child> WineSession::Start(const std::vector<std::string>& args, int fd, int targetFd) {
  return std::make_unique<Child>(wine_, args, env_, fd, targetFd);
}

void WineSession::Run(const std::vector<std::string>& args, std::chrono::seconds bound) {
  Child child(wine_, args, env_, Null().get(), 2);
  const std::optional<int> status = child.Wait(Clock::now() + bound);
  if (!status || *status != 0) throw NotMeasured("wine " + args.front() + " failed in the benchmark's prefix");
}
