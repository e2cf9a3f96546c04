#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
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
#include "XServer.h"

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

// Lines that a child writes to a pipe, split as they arrive.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) { fcntl(fd, F_SETFL, O_NONBLOCK); }
  // Waits at most `wait` for output; hands every whole line to take with the
  // moment it arrived. False once the child closed its end.
  template <class Take>
  bool Read(std::chrono::milliseconds wait, Take take) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0))) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    const Clock::time_point arrived = Clock::now();
    if (n == 0 || (n < 0 && errno != EAGAIN)) return false;
    if (n < 0) return true;
    pending_.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1))
      take(std::string_view(pending_.data(), end), arrived);
    return true;
  }

 private:
  int fd_;
  std::string pending_;
};

struct Start {
  std::optional<double> seconds;  // none when no flush line came
  double residentMiB = 0;
  std::string seen;  // the end of what it logged, when no flush line came
};

// One launch: the time from just before the process is made to the arrival
// of its first flush line, and its resident memory once it has used no CPU
// for 100 ms after that. A process that stays idle for a second without a
// flush line has started as far as it will: its memory still counts, its
// start-up has no time.
Start Launch(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  Pipe log = Pipe::Make();
  const Clock::time_point started = Clock::now();
  Child child(program, args, env, log.write.get(), 2);
  log.write.reset();
  LineReader reader(log.read.get());
  Start start;
  const auto take = [&](std::string_view line, Clock::time_point arrived) {
    if (start.seconds) return;
    if (line.starts_with(kFlushLine)) {
      start.seconds = std::chrono::duration<double>(arrived - started).count();
      return;
    }
    start.seen.append(line).append("\n");
    if (start.seen.size() > 2000) start.seen.erase(0, start.seen.size() - 2000);
  };

  long ticks = CpuTicks(child.pid());
  int quiet = 0;
  bool open = true;
  for (Clock::time_point poll = Clock::now() + 20ms;;) {
    if (open) open = reader.Read(std::chrono::duration_cast<std::chrono::milliseconds>(poll - Clock::now()), take);
    if (Clock::now() < poll) {
      if (!open) std::this_thread::sleep_until(poll);
      continue;
    }
    poll += 20ms;
    if (child.Exited()) throw NotMeasured(program + " ended by itself during its start" +
                                          (start.seen.empty() ? "" : "; its output ended with:\n" + start.seen));
    const long now = CpuTicks(child.pid());
    quiet = now == ticks ? quiet + 1 : 0;
    ticks = now;
    if (quiet >= (start.seconds ? 5 : 50)) break;
    if (Clock::now() - started > 60s) throw NotMeasured(program + " was still busy a minute after it was started");
  }
  start.residentMiB = ResidentMiB(child.pid());
  return start;
}

// At most 160 characters of the last line, for a note.
std::string LastLine(const std::string& log) {
  std::string_view text(log);
  while (text.ends_with('\n')) text.remove_suffix(1);
  text = text.substr(text.rfind('\n') + 1);
  return std::string(text.substr(0, 160)) + (text.size() > 160 ? "..." : "");
}

std::string MiB(double value) { return Fixed(value, 1) + " MiB"; }

// A program the real one is compared with, and the goals for that; info rows
// have none.
struct PeerProgram {
  std::string program;
  std::vector<std::string> args;
  std::string name;
  bool info;
};

constexpr double kTimeGoal = 1.05;
constexpr double kMemoryGoalMiB = 1;

// The program against each peer on one platform, all launched in turns.
std::vector<Row> PlatformRows(const Repeats& repeats, const std::string& program, const std::vector<PeerProgram>& peers,
                              const std::string& platform, const std::vector<std::string>& variables) {
  const std::string timeName = "start-up, " + platform;
  const std::string memoryName = "memory, " + platform;
  const auto named = [&](const std::string& name, const PeerProgram& peer) {
    return peer.info ? name + ", vs " + peer.name : name;
  };
  std::vector<Start> ours;
  std::vector<std::vector<Start>> theirs(peers.size());
  try {
    const std::vector<std::string> env = Environment(variables);
    for (int i = 0; i < repeats.warmups; ++i) {
      Launch(program, {}, env);
      for (const PeerProgram& peer : peers) Launch(peer.program, peer.args, env);
    }
    for (int i = 0; i < repeats.samples; ++i) {
      ours.push_back(Launch(program, {}, env));
      for (std::size_t p = 0; p < peers.size(); ++p) theirs[p].push_back(Launch(peers[p].program, peers[p].args, env));
    }
  } catch (const std::exception& e) {
    std::vector<Row> rows;
    for (const PeerProgram& peer : peers) {
      rows.push_back(Failed(named(timeName, peer), e.what()));
      rows.push_back(Failed(named(memoryName, peer), e.what()));
    }
    return rows;
  }

  const auto times = [](const std::vector<Start>& starts) {
    std::vector<double> values;
    for (const Start& s : starts)
      if (s.seconds) values.push_back(*s.seconds);
    return values;
  };
  const auto memory = [](const std::vector<Start>& starts) {
    std::vector<double> values;
    values.reserve(starts.size());
    for (const Start& s : starts) values.push_back(s.residentMiB);
    return values;
  };
  const std::vector<double> oursTimes = times(ours);
  const double oursMemory = Median(memory(ours));

  std::vector<Row> rows;
  for (std::size_t p = 0; p < peers.size(); ++p) {
    const PeerProgram& peer = peers[p];
    const std::vector<double> peerTimes = times(theirs[p]);
    Row time;
    time.name = named(timeName, peer);
    time.goal = peer.info ? "" : "<= " + Fixed(kTimeGoal, 2);
    if (oursTimes.size() == ours.size() && peerTimes.size() == theirs[p].size()) {
      time.ours = Milliseconds(Median(oursTimes));
      time.peer = Milliseconds(Median(peerTimes)) + " " + peer.name;
      time.ratio = Median(oursTimes) / Median(peerTimes);
      time.met = time.ratio <= kTimeGoal;
      time.info = peer.info;
    } else if (oursTimes.empty() && peerTimes.empty()) {
      // Neither program logged a flush, each went idle: Qt's log no longer
      // says what it did when this was written. Not the program's fault.
      time.skipped = true;
      time.unreadable = true;
      time.note = "NOT MEASURED: no line starting with \"" + std::string(kFlushLine) +
                  "\" in either program's log; a Qt update may have changed the text of its painting log, so "
                  "the first frame cannot be timed. The program's last log line: " + LastLine(ours.back().seen);
    } else {
      const bool oursMissing = oursTimes.size() != ours.size();
      time = Failed(time.name, (oursMissing ? "the program" : peer.name) +
                                   std::string(" went idle without painting, while the other painted"));
    }
    rows.push_back(time);

    Row resident;
    resident.name = named(memoryName, peer);
    const double theirMemory = Median(memory(theirs[p]));
    resident.ours = MiB(oursMemory);
    resident.peer = MiB(theirMemory) + " " + peer.name;
    resident.ratio = oursMemory / theirMemory;
    resident.goal = peer.info ? "" : "<= peer + " + MiB(kMemoryGoalMiB);
    resident.met = oursMemory <= theirMemory + kMemoryGoalMiB;
    resident.info = peer.info;
    resident.note = "resident (VmRSS) once the process used no CPU for 100 ms after its first frame (for 1 s "
                    "when it logged none); ours is " +
                    MiB(oursMemory - theirMemory) + " above the " + peer.name;
    rows.push_back(resident);
  }
  return rows;
}

}  // namespace

std::vector<Row> StartRows(const Repeats& repeats, const StartPrograms& programs) {
  // The same window written on Qt alone is the peer; the empty window and the
  // one with a label tell what any window, and any text, costs.
  const PeerProgram same{programs.same, {}, "same window", false};
  const PeerProgram minimal{programs.minimal, {}, "empty window", true};
  const PeerProgram label{programs.minimal, {"--label"}, "window with a label", true};
  std::vector<Row> rows =
      PlatformRows(repeats, programs.program, {same, minimal, label}, "offscreen", {"QT_QPA_PLATFORM=offscreen"});
  if (!rows.front().failed && !rows.front().skipped) {
    rows.front().note = "to the first frame: from just before the process is made to Qt's log line of the first "
                        "flush of its window, read from the child's standard error; medians of the programs "
                        "launched in turns";
  }

  const std::optional<std::string> xvfb = FindInPath("Xvfb");
  if (!xvfb) {
    for (const char* name : {"start-up, Xvfb", "memory, Xvfb"}) {
      Row row;
      row.name = name;
      row.skipped = true;
      row.note = "not measured: Xvfb is not installed (bash scripts/setup.sh bench installs it)";
      rows.push_back(row);
    }
    return rows;
  }
  std::optional<XServer> server;
  try {
    server.emplace(*xvfb);
  } catch (const std::exception& e) {
    rows.push_back(Failed("start-up, Xvfb", e.what()));
    return rows;
  }
  for (Row& row : PlatformRows(repeats, programs.program, {same, minimal}, "Xvfb",
                               {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + server->display()}))
    rows.push_back(std::move(row));
  return rows;
}
