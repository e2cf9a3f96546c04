/*
 * Passes three groups of shapes to a separate Windows program under wine and turns the text it
 * prints into times and pixel counts. RunGdiPeer first settles whether the peer can run, then
 * writes the shapes to a file, starts the program, reads its output to the end, collects its exit
 * status and only then parses. A peer that cannot run is reported in `unavailable`; one that runs
 * and fails ends in NotMeasured.
 */
#include "GdiPeer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "Process.h"

namespace {

using namespace std::chrono_literals;

// Writes a count, then four values per shape, all as 32-bit integers in host byte order: two
// shapes take 4 + 2 * 16 = 36 bytes. Nothing tags a group, so the order of the calls is part of
// the format, and coordinates must fit 32 bits.
void WriteGroup(std::ofstream& file, const std::vector<Segment>& shapes) {
  const auto put = [&file](std::int64_t value) {
    const auto v = static_cast<std::int32_t>(value);
    file.write(reinterpret_cast<const char*>(&v), sizeof v);
  };
  put(static_cast<std::int64_t>(shapes.size()));
  for (const Segment& s : shapes) {
    put(s.x1);
    put(s.y1);
    put(s.x2);
    put(s.y2);
  }
}

std::vector<std::string> WineEnvironment(const GdiPeer& peer) {
  std::vector<std::string> env = Inherited();  // without DISPLAY: a DIB section needs no display
  env.push_back("WINEPREFIX=" + peer.prefix);
  env.emplace_back("WINEDEBUG=-all");
  env.emplace_back("WINEDLLOVERRIDES=mscoree,mshtml=");  // a new prefix asks for neither
  return env;
}

// Ends the prefix's wineserver, which would otherwise linger after the peer.
void EndWineServer(const std::vector<std::string>& env) {
  const std::optional<std::string> server = FindInPath("wineserver");
  if (!server) return;
  Fd null(open("/dev/null", O_WRONLY | O_CLOEXEC));
  Child kill(*server, {"-k"}, env, null.get(), 2);
  kill.Wait(Clock::now() + 10s);
}

}  // namespace

GdiTimes RunGdiPeer(const GdiPeer& peer, const Repeats& repeats, const std::vector<Segment>& lines,
                    const std::vector<Box>& rectangles, const std::vector<Box>& ellipses) {
  GdiTimes times;
  const std::optional<std::string> wine = FindInPath("wine");
  if (!peer.skip.empty()) {
    times.unavailable = peer.skip;
    return times;
  }
  if (peer.program.empty()) {
    times.unavailable = "mingw-w64 was not installed when the benchmark was configured";
  } else if (!wine) {
    times.unavailable = "wine is not installed";
  }
  if (!times.unavailable.empty()) {
    times.unavailable += " (bash scripts/setup.sh bench installs both)";
    return times;
  }

  // The result is ignored because the directory usually exists after the first run; if it could
  // not be made, writing the shapes fails below.
  mkdir(peer.prefix.c_str(), 0755);
  const std::string shapes = peer.prefix + "/shapes.bin";
  {
    std::ofstream file(shapes, std::ios::binary | std::ios::trunc);
    WriteGroup(file, lines);
    WriteGroup(file, rectangles);
    WriteGroup(file, ellipses);
    if (!file) throw NotMeasured("cannot write " + shapes);
  }

  const std::vector<std::string> env = WineEnvironment(peer);
  std::string output;
  std::optional<int> status;
  {
    Pipe out = Pipe::Make();
    // Z: is the root of the file system in every prefix.
    Child child(WINE_COMMAND, {peer.program, "Z:" + shapes, std::to_string(repeats.samples), std::to_string(repeats.minSampleSeconds)},
                env, out.write.get(), 1);
    // While this process holds a write end, the pipe never reports its end and ReadAll would last
    // until the deadline.
    out.write.reset();
    const Clock::time_point deadline = Clock::now() + 180s;  // a new prefix takes seconds to make
    // Reading comes before waiting, since a peer that fills the pipe blocks until someone drains
    // it.
    output = ReadAll(out.read.get(), deadline);
    status = child.Wait(deadline);
  }
  EndWineServer(env);
  if (!status) throw NotMeasured("the GDI peer did not finish within 3 minutes");
  if (*status != 0) throw NotMeasured("the GDI peer under wine ended with status " + std::to_string(*status));

  std::istringstream text(output);
  std::string kind;
  GdiPass pass;
  while (text >> kind >> pass.seconds >> pass.black) times.kinds[kind] = pass;
  for (const char* expected : {"lines", "rectangles", "ellipses"})
    if (!times.kinds.contains(expected)) throw NotMeasured(std::string("the GDI peer printed no time for ") + expected);
  return times;
}
