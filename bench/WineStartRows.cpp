// The Windows program's start against the same window written on Win32,
// both under wine on an Xvfb of our own, with the prefix's wineserver kept
// running (warm), as a user's session has it.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Process.h"
#include "Rows.h"
#include "WineSession.h"
#include "XServer.h"

// Last: Xlib's macros (Status, Bool, None) would break the Qt headers above.
#ifdef ZEICHNEN_XDAMAGE
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#endif

namespace {

using namespace std::chrono_literals;

std::vector<Row> Skipped(const std::string& why) {
  std::vector<Row> rows;
  for (const char* name : {"start-up, wine", "memory, wine"}) {
    Row row;
    row.name = name;
    row.skipped = true;
    row.note = "not measured: " + why;
    rows.push_back(row);
  }
  return rows;
}

#ifdef ZEICHNEN_XDAMAGE

// A start is over when the form is mapped and nothing on the screen has been
// drawn for this long; its time is that of the last drawing. The form gives
// the focus to a button, so no caret blinks.
constexpr auto kQuiet = 250ms;
constexpr auto kStartBound = 60s;
constexpr double kTimeGoal = 1.05;
constexpr double kMemoryGoalMiB = 1;

// Watches the whole screen from outside the programs, the same way for
// both: the mapping of a window of the form's size (substructure events of
// the root) and every drawing on the screen (a damage object on the root).
class ScreenWatch {
 public:
  explicit ScreenWatch(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (!display_) throw NotMeasured("cannot open the X display " + display);
    // A window that is gone by the time it is asked about is no form; Xlib's
    // default handler would end the benchmark.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int error = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
      XCloseDisplay(display_);
      throw NotMeasured("the X server has no DAMAGE extension");
    }
    const Window root = DefaultRootWindow(display_);
    XSelectInput(display_, root, SubstructureNotifyMask);
    damage_ = XDamageCreate(display_, root, XDamageReportRawRectangles);
    XSync(display_, False);
  }
  ~ScreenWatch() {
    XDamageDestroy(display_, damage_);
    XCloseDisplay(display_);
  }
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

  // Forgets what happened before a launch.
  void Drain() {
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }

  struct Moments {
    Clock::time_point mapped, last;
    long drawn = 0;  // pixels drawn from the mapping on, counted as often as drawn
  };
  // When the form was mapped, and the last drawing after that, once the
  // screen stayed quiet for kQuiet; none when child ended or the bound passed.
  std::optional<Moments> Settled(Child& child, Clock::time_point deadline) {
    std::optional<Clock::time_point> mapped, last;
    long drawn = 0;
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    for (;;) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        const Clock::time_point now = Clock::now();
        if (event.type == MapNotify && !mapped && IsForm(event.xmap.window)) mapped = now;
        if (event.type == damageEvent_ + XDamageNotify && mapped) {
          last = now;
          const auto& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
          drawn += long{area.width} * area.height;
        }
      }
      const Clock::time_point now = Clock::now();
      if (last && now - *last >= kQuiet) return Moments{*mapped, *last, drawn};
      if (now > deadline || child.Exited()) return std::nullopt;
      poll(&p, 1, 20);
    }
  }

 private:
  bool IsForm(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) && attributes.width >= 600 && attributes.height >= 400;
  }

  Display* display_;
  int damageEvent_ = 0;
  Damage damage_ = 0;
};

struct WineStart {
  double seconds = 0;
  double mappedSeconds = 0;  // to the form's mapping alone
  double drawnPixels = 0;    // from then on
  double residentMiB = 0;
};

// From just before the process is made to its form's last drawing, and
// its resident memory then.
WineStart Launch(WineSession& session, ScreenWatch& watch, const std::string& program) {
  watch.Drain();
  const Clock::time_point started = Clock::now();
  const Fd null(open("/dev/null", O_WRONLY | O_CLOEXEC));
  const std::unique_ptr<Child> child = session.Start({program}, null.get(), 2);
  const std::optional<ScreenWatch::Moments> settled = watch.Settled(*child, started + kStartBound);
  if (!settled)
    throw NotMeasured(program + (child->Exited() ? " ended by itself during its start"
                                                 : " showed no window of the form's size within a minute"));
  const auto since = [started](Clock::time_point t) { return std::chrono::duration<double>(t - started).count(); };
  return {since(settled->last), since(settled->mapped), static_cast<double>(settled->drawn),
          ResidentMiB(child->pid())};
}

std::vector<Row> Measured(const std::vector<WineStart>& ours, const std::vector<WineStart>& theirs) {
  const auto median = [](const std::vector<WineStart>& starts, double WineStart::*field) {
    std::vector<double> values;
    values.reserve(starts.size());
    for (const WineStart& s : starts) values.push_back(s.*field);
    return Median(values);
  };
  const double oursTime = median(ours, &WineStart::seconds);
  const double theirTime = median(theirs, &WineStart::seconds);
  const double oursMemory = median(ours, &WineStart::residentMiB);
  const double theirMemory = median(theirs, &WineStart::residentMiB);

  Row time;
  time.name = "start-up, wine";
  time.ours = Milliseconds(oursTime);
  time.peer = Milliseconds(theirTime) + " Win32 window";
  time.ratio = oursTime / theirTime;
  time.goal = "<= " + Fixed(kTimeGoal, 2);
  time.met = time.ratio <= kTimeGoal;
  time.note =
      "under wine with a running wineserver, on Xvfb: from just before the process is made until the form "
      "is mapped and the screen has had no drawing for 250 ms (the time of the last drawing), seen from "
      "outside through X's DAMAGE extension; the peer is the same window written directly on Win32. Mapped "
      "after " +
      Milliseconds(median(ours, &WineStart::mappedSeconds)) + " against " +
      Milliseconds(median(theirs, &WineStart::mappedSeconds)) + "; pixels drawn on the screen from then on " +
      Fixed(median(ours, &WineStart::drawnPixels), 0) + " against " + Fixed(median(theirs, &WineStart::drawnPixels), 0);
  Row memory;
  memory.name = "memory, wine";
  memory.ours = Fixed(oursMemory, 1) + " MiB";
  memory.peer = Fixed(theirMemory, 1) + " MiB Win32 window";
  memory.ratio = oursMemory / theirMemory;
  memory.goal = "<= peer + " + Fixed(kMemoryGoalMiB, 1) + " MiB";
  memory.met = oursMemory <= theirMemory + kMemoryGoalMiB;
  memory.note = "resident (VmRSS) of the wine process at that moment; ours is " + Fixed(oursMemory - theirMemory, 1) +
                " MiB above the Win32 window";
  return {time, memory};
}

#endif

}  // namespace

std::vector<Row> WineStartRows(const Repeats& repeats, const WinePrograms& programs) {
  if (programs.program.empty() || programs.same.empty())
    return Skipped("mingw-w64 was not installed when the benchmark was configured (bash scripts/setup.sh bench)");
  for (const std::string& built : {programs.program, programs.same})
    if (access(built.c_str(), R_OK) != 0)
      return Skipped(built + " is not built: its target is bench_wine_programs, which scripts/bench.sh builds");
#ifdef ZEICHNEN_XDAMAGE
  const std::optional<std::string> xvfb = FindInPath("Xvfb");
  if (!xvfb || !FindInPath("wine")) return Skipped("Xvfb or wine is not installed (bash scripts/setup.sh bench)");
  std::vector<WineStart> ours, theirs;
  try {
    XServer server(*xvfb);
    ScreenWatch watch(server.display());
    WineSession session(programs.prefix, server.display());
    for (int i = 0; i < repeats.warmups; ++i) {
      Launch(session, watch, programs.program);
      Launch(session, watch, programs.same);
    }
    for (int i = 0; i < repeats.samples; ++i) {
      ours.push_back(Launch(session, watch, programs.program));
      theirs.push_back(Launch(session, watch, programs.same));
    }
  } catch (const std::exception& e) {
    return {Failed("start-up, wine", e.what()), Failed("memory, wine", e.what())};
  }
  return Measured(ours, theirs);
#else
  (void)repeats;
  return Skipped("built without libxdamage-dev (bash scripts/setup.sh bench installs it)");
#endif
}
