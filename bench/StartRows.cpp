#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Process.h"
#include "Rows.h"

namespace {

using namespace std::chrono_literals;

// Neither program says when it has painted, and ours must not learn to. Qt
// does, when asked through its logging rules: its widget painting log has a
// line for every flush of a window's backing store to the screen. Both
// programs are launched with that log on, and the parent reads the child's
// standard error through a pipe; the first flush line is the first painted
// frame. What the log itself costs the programs is a few microseconds a line.
constexpr const char* kLogRules = "QT_LOGGING_RULES=qt.widgets.painting.info=true";
constexpr std::string_view kFlushLine = "qt.widgets.painting: Flushing QRegion(";

std::vector<std::string> Environment(const std::vector<std::string>& platform) {
  std::vector<std::string> env = Inherited();
  env.insert(env.end(), platform.begin(), platform.end());
  env.emplace_back(kLogRules);
  env.emplace_back("QT_MESSAGE_PATTERN=%{category}: %{message}");
  env.emplace_back("QT_FORCE_STDERR_LOGGING=1");  // never the journal
  return env;
}

// Reads what arrives on fd until a line starts with prefix or the deadline
// passes; returns the moment the line arrived.
std::optional<Clock::time_point> WaitForLine(int fd, std::string_view prefix, Clock::time_point deadline,
                                             std::string& seen) {
  std::string pending;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    const Clock::time_point arrived = Clock::now();
    if (n <= 0) return std::nullopt;  // the child closed it, or died
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const std::string_view line(pending.data(), end);
      if (line.starts_with(prefix)) return arrived;
      seen.append(line).append("\n");
      if (seen.size() > 2000) seen.erase(0, seen.size() - 2000);
    }
  }
}

void Drain(int fd) {
  char buffer[4096];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
}

// User plus system time so far, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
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
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::atof(line.c_str() + 6) / 1024;
  throw NotMeasured("no VmRSS for process " + std::to_string(pid));
}

struct Start {
  double seconds = 0;
  double residentMiB = 0;
};

// One launch: the time from just before the process is made to the arrival
// of its first flush line, then, once it has used no CPU for 100 ms, its
// resident memory.
Start Launch(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  Pipe log = Pipe::Make();
  const Clock::time_point started = Clock::now();
  Child child(program, args, env, log.write.get(), 2);
  log.write.reset();
  std::string seen;
  const std::optional<Clock::time_point> frame = WaitForLine(log.read.get(), kFlushLine, started + 60s, seen);
  if (!frame) {
    throw NotMeasured(program + " showed no painted frame" +
                      (seen.empty() ? std::string(" and printed nothing") : "; its output ended with:\n" + seen));
  }

  fcntl(log.read.get(), F_SETFL, O_NONBLOCK);
  long ticks = CpuTicks(child.pid());
  for (int quiet = 0, polls = 0; quiet < 5 && polls < 250; ++polls) {
    std::this_thread::sleep_for(20ms);
    Drain(log.read.get());
    const long now = CpuTicks(child.pid());
    quiet = now == ticks ? quiet + 1 : 0;
    ticks = now;
  }
  if (child.Exited()) throw NotMeasured(program + " ended by itself after its first frame");
  return {std::chrono::duration<double>(*frame - started).count(), ResidentMiB(child.pid())};
}

std::string MiB(double value) { return Fixed(value, 1) + " MiB"; }

// The program against the minimal window started with peerArgs.
std::vector<Row> PlatformRows(const Repeats& repeats, const StartPrograms& programs, const std::string& platform,
                              const std::vector<std::string>& variables, const std::vector<std::string>& peerArgs,
                              const std::string& peerName) {
  const std::string timeName = "start-up to first frame, " + platform;
  const std::string memoryName = "resident memory after start, " + platform;
  std::vector<double> oursTime, peerTime, oursMemory, peerMemory;
  try {
    const std::vector<std::string> env = Environment(variables);
    for (int i = 0; i < repeats.warmups; ++i) {
      Launch(programs.program, {}, env);
      Launch(programs.minimal, peerArgs, env);
    }
    for (int i = 0; i < repeats.samples; ++i) {
      const Start ours = Launch(programs.program, {}, env), peer = Launch(programs.minimal, peerArgs, env);
      oursTime.push_back(ours.seconds);
      oursMemory.push_back(ours.residentMiB);
      peerTime.push_back(peer.seconds);
      peerMemory.push_back(peer.residentMiB);
    }
  } catch (const std::exception& e) {
    Row time = Failed(timeName, e.what()), memory = Failed(memoryName, e.what());
    time.goal = "<= 1.15";
    memory.goal = "<= peer + 4 MiB";
    return {time, memory};
  }

  Row time;
  time.name = timeName;
  time.ours = Milliseconds(Median(oursTime));
  time.peer = Milliseconds(Median(peerTime)) + " " + peerName;
  time.ratio = Median(oursTime) / Median(peerTime);
  time.goal = "<= 1.15";
  time.met = time.ratio <= 1.15;

  Row memory;
  memory.name = memoryName;
  const double ours = Median(oursMemory), peer = Median(peerMemory);
  memory.ours = MiB(ours);
  memory.peer = MiB(peer) + " " + peerName;
  memory.ratio = ours / peer;
  memory.goal = "<= peer + 4 MiB";
  memory.met = ours <= peer + 4;
  memory.note = "VmRSS once the process used no CPU for 100 ms after its first frame; ours is " +
                MiB(ours - peer) + " above the " + peerName;
  return {time, memory};
}

// An X server of our own on a free display, for as long as this lives.
class XServer {
 public:
  explicit XServer(const std::string& binary) {
    Pipe ready = Pipe::Make();
    server_ = std::make_unique<Child>(binary,
                                      std::vector<std::string>{"-displayfd", "3", "-screen", "0", "1280x1024x24",
                                                               "-nolisten", "tcp", "-noreset"},
                                      Inherited(), ready.write.get(), 3);
    ready.write.reset();
    std::string number;
    char c;
    pollfd p{ready.read.get(), POLLIN, 0};
    while (poll(&p, 1, 20000) > 0 && read(ready.read.get(), &c, 1) == 1 && c != '\n') number += c;
    if (number.empty()) throw NotMeasured("Xvfb did not start");
    display_ = ":" + number;
  }
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};

}  // namespace

std::vector<Row> StartRows(const Repeats& repeats, const StartPrograms& programs) {
  const std::vector<std::string> offscreen{"QT_QPA_PLATFORM=offscreen"};
  std::vector<Row> rows = PlatformRows(repeats, programs, "offscreen", offscreen, {}, "minimal window");
  if (!rows.front().failed) {
    rows.front().note = "from just before the process is made to Qt's log line of the first flush of its window, "
                        "read from the child's standard error; median of both programs launched in turns";
  }

  // What showing any text costs (fonts found, loaded and shaped): the same
  // minimal window with one label.
  for (Row& row : PlatformRows(repeats, programs, "offscreen", offscreen, {"--label"}, "window with a label")) {
    if (!row.failed) row.info = true;
    row.name += ", vs label";
    rows.push_back(std::move(row));
  }

  const std::optional<std::string> xvfb = FindInPath("Xvfb");
  if (!xvfb) {
    for (const Row& measured : {rows[0], rows[1]}) {  // the offscreen rows
      Row row;
      row.name = measured.name.substr(0, measured.name.rfind(", ")) + ", Xvfb";
      row.goal = measured.goal;
      row.skipped = true;
      row.note = "Xvfb is not installed (bash scripts/setup.sh bench installs it)";
      rows.push_back(row);
    }
    return rows;
  }
  std::optional<XServer> server;
  try {
    server.emplace(*xvfb);
  } catch (const std::exception& e) {
    rows.push_back(Failed("start-up to first frame, Xvfb", e.what()));
    return rows;
  }
  for (Row& row : PlatformRows(repeats, programs, "Xvfb", {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + server->display()},
                               {}, "minimal window"))
    rows.push_back(std::move(row));
  return rows;
}
