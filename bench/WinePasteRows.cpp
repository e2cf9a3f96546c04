// The paste rows for the Windows program under wine, on an Xvfb of our own:
// a second Windows program in the same session (win32_paste_driver.cpp)
// pastes into the program's field and times it; the CPU time of the
// program's process and the wineserver is read here while the field waits.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Process.h"
#include "Rows.h"
#include "WineSession.h"
#include "XServer.h"

namespace {

using namespace std::chrono_literals;

// The driver waits 2 s after the paste; the quiet second lies inside that.
constexpr auto kSettle = 250ms;
constexpr auto kQuietSecond = 1s;
constexpr auto kBound = 120s;  // for the program to come and the driver to answer

// One line of what the driver prints, without its line break.
std::string ReadLine(int fd, Clock::time_point deadline) {
  // Read one byte at a time, so nothing past the line break is taken from the pipe and the next
  // call starts at the next line.
  std::string line;
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    // Cut down to whole milliseconds, so less than one left counts as expired. The check below
    // also keeps a negative timeout from poll, which would wait without end.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) throw NotMeasured("the driver said nothing within two minutes");
    // A timeout (0) and an interrupted wait (-1) both go round again; the deadline check decides
    // whether to give up.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char c;
    // A read of 0 bytes is the end of the pipe: the driver has closed its output. What came of an
    // unfinished line goes into the reason.
    if (read(fd, &c, 1) != 1) throw NotMeasured("the driver ended" + (line.empty() ? "" : " after \"" + line + "\""));
    if (c == '\n') return line;
    line += c;
  }
}

// The seconds of a line "word S"; a line "failed: ..." becomes the reason.
double Seconds(const std::string& line, const std::string& word) {
  // The prefix is 8 characters long: "failed: no window" gives the reason "no window".
  if (line.starts_with("failed: ")) throw NotMeasured(line.substr(8));
  if (!line.starts_with(word + " ")) throw NotMeasured("the driver said \"" + line + "\"");
  // The number starts after the word and its space: in "shown 0.042" that is index 5 + 1 = 6.
  return std::strtod(line.c_str() + word.size() + 1, nullptr);
}

// Times in seconds, except idle: CPU seconds per second of waiting, so 1 is one core kept busy.
struct WinePaste {
  double shown = 0, idle = 0, key = 0, message = 0;
};

// One launch of the program and its driver. The driver's lines must be read in the order it prints
// them, and Finish comes after the last.
class Run {
 public:
  Run(WineSession& session, const WinePastePrograms& programs, std::size_t bytes, const char* what)
      : null_(open("/dev/null", O_WRONLY | O_CLOEXEC)), out_(Pipe::Make()) {
    program_ = session.Start({programs.program}, null_.get(), 2);
    driver_ = session.Start({programs.driver, std::to_string(bytes), what}, out_.write.get(), 1);
    // The driver has its own copy of the write end. If ours stayed open, the pipe would never
    // report its end, and a driver that died would be noticed only at the deadline.
    out_.write.reset();
    // One deadline for the whole run: each line and the wait in Finish use up the same two
    // minutes.
    deadline_ = Clock::now() + kBound;
  }
  std::string Line() { return ReadLine(out_.read.get(), deadline_); }
  pid_t program() const { return program_->pid(); }
  void Finish() {
    const std::optional<int> status = driver_->Wait(deadline_);
    if (!status || *status != 0) throw NotMeasured("the driver did not end well");
  }

 private:
  Fd null_;
  Pipe out_;
  std::unique_ptr<Child> program_, driver_;
  Clock::time_point deadline_;
};

// Throws on a negative count, so that it never enters the sum or the difference of two readings.
long Ticks(pid_t pid) {
  const long ticks = CpuTicks(pid);
  if (ticks < 0) throw NotMeasured("the program or the wineserver is gone");
  return ticks;
}

WinePaste Paste(WineSession& session, const WinePastePrograms& programs, std::size_t bytes) {
  Run run(session, programs, bytes, "paste");
  WinePaste paste;
  paste.shown = Seconds(run.Line(), "shown");
  std::this_thread::sleep_for(kSettle);
  // Both processes count, since part of the work wine does for a program is done in the
  // wineserver.
  const long before = Ticks(run.program()) + Ticks(session.server());
  const Clock::time_point from = Clock::now();
  std::this_thread::sleep_for(kQuietSecond);
  const long after = Ticks(run.program()) + Ticks(session.server());
  // The time that really passed, since a sleep may last longer than asked.
  const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
  // With 100 ticks per second, 3 ticks over 1.0 s give 3 / 100 / 1.0 = 0.03 of a core.
  paste.idle = static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
  // Read only after the second tick reading. The settling and the quiet second take about 1.25 s
  // of the driver's 2 s, so the key's own CPU time stays out of idle.
  paste.key = Seconds(run.Line(), "key");
  run.Finish();
  return paste;
}

double Message(WineSession& session, const WinePastePrograms& programs, std::size_t bytes) {
  Run run(session, programs, bytes, "message");
  const double seconds = Seconds(run.Line(), "message");
  run.Finish();
  return seconds;
}

// The names Measured gives its rows, in the same order, for when nothing could be measured; a
// change there must be made here too. Three sizes give 3 * 3 + 1 = 10 names.
std::vector<std::string> Names(const std::vector<std::size_t>& sizes, std::size_t message) {
  std::vector<std::string> names;
  for (const std::size_t bytes : sizes)
    for (const char* what : {": shown", ": CPU while it waits", ": a key after it"})
      names.push_back("paste " + Megabytes(bytes) + ", wine" + what);
  names.push_back("paste " + Megabytes(message) + ", wine: the message");
  return names;
}

// The same reason on every row: as a failure if something went wrong while measuring, else as a
// skipped row.
std::vector<Row> AllAs(const std::vector<std::string>& names, const std::string& why, bool failed) {
  std::vector<Row> rows;
  for (const std::string& name : names) {
    Row row = failed ? Failed(name, why) : Row{};
    if (!failed) {
      row.name = name;
      row.skipped = true;
      row.note = "not measured: " + why;
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<Row> Measured(const Repeats& repeats, WineSession& session, const WinePastePrograms& programs,
                          const std::vector<std::size_t>& sizes, std::size_t messageBytes) {
  std::vector<Row> rows;
  // True only for the first size, whose rows keep their notes; the later sizes' rows would repeat
  // them.
  bool noted = true;
  for (const std::size_t bytes : sizes) {
    std::vector<double> shown, idle, key;
    // Every sample starts the program and the driver anew, so no paste meets text left by an
    // earlier one.
    for (int i = 0; i < repeats.samples; ++i) {
      const WinePaste p = Paste(session, programs, bytes);
      shown.push_back(p.shown);
      idle.push_back(p.idle);
      key.push_back(p.key);
    }
    const std::string size = "paste " + Megabytes(bytes) + ", wine";
    Row show = BoundRow(size + ": shown", Median(shown), kPasteShownSeconds,
                        "the Windows program under wine on Xvfb; a second Windows program puts the digits on "
                        "the clipboard, sends Control+V to the field x and waits until it is handled and the "
                        "window painted");
    Row wait = CoreShareRow(size + ": CPU while it waits", Median(idle), kPasteIdleShare,
                            "CPU time of the program's wine process and the wineserver over a quiet second, "
                            "250 ms after the paste, the field focused (its caret blinking); in clock ticks of "
                            "10 ms");
    Row type = BoundRow(size + ": a key after it", Median(key), kPasteKeySeconds,
                        "one digit typed at the end of the pasted text, until handled and painted");
    if (!noted) show.note = wait.note = type.note = "";
    noted = false;
    for (Row* row : {&show, &wait, &type}) rows.push_back(std::move(*row));
  }
  std::vector<double> seconds;
  seconds.reserve(static_cast<std::size_t>(repeats.samples));
  // An exception from any sample leaves this function and drops the rows already made; the caller
  // then reports all of them as failed.
  for (int i = 0; i < repeats.samples; ++i) seconds.push_back(Message(session, programs, messageBytes));
  rows.push_back(BoundRow("paste " + Megabytes(messageBytes) + ", wine: the message", Median(seconds),
                          kPasteShownSeconds,
                          "the digits pasted into x as above, then \"zeichnen\" pressed: until the message box "
                          "(Eingabefehler) is visible and painted"));
  return rows;
}

}  // namespace

std::vector<Row> WinePasteRows(const Repeats& repeats, const WinePastePrograms& programs, bool smoke) {
  // A smoke run pastes 1000, 4000 and 10000 digits instead of 1, 4 and 10 million.
  const std::size_t unit = smoke ? 1000u : 1000000u;
  const std::vector<std::size_t> sizes{1 * unit, 4 * unit, 10 * unit};
  const std::vector<std::string> names = Names(sizes, 10 * unit);
  // What is missing on this machine is looked for before anything is started, and gives skipped
  // rows, not failed ones.
  if (programs.program.empty() || programs.driver.empty())
    return AllAs(names, "mingw-w64 was not installed when the benchmark was configured (bash scripts/setup.sh bench)",
                 false);
  for (const std::string& built : {programs.program, programs.driver})
    if (access(built.c_str(), R_OK) != 0)
      return AllAs(names, built + " is not built: its target is bench_wine_programs, which scripts/bench.sh builds",
                   false);
  const std::optional<std::string> xvfb = FindInPath("Xvfb");
  if (!xvfb || !FindInPath("wine"))
    return AllAs(names, "Xvfb or wine is not installed (bash scripts/setup.sh bench)", false);
  try {
    // Declared before the session and so destroyed after it: the wineserver is ended while its
    // display still exists.
    XServer server(*xvfb);
    WineSession session(programs.prefix, server.display());
    return Measured(repeats, session, programs, sizes, 10 * unit);
  } catch (const std::exception& e) {
    return AllAs(names, e.what(), true);
  }
}
