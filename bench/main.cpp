// Our canvas, the undo and the start-up against their peers: QPainter,
// std::fill, drawing one by one and a minimal Qt program. Prints one table;
// exits non-zero only when a row could not be measured, never for a goal:
// 1 when it should always be measurable, kUnreadable when Qt's log no longer
// tells the first frame (the smoke test reports that as skipped).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "Rows.h"
#include "TApplication.h"

namespace {

constexpr int kUnreadable = 77;

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);)
    if (line.starts_with("model name")) return line.substr(line.find(':') + 2);
  return "unknown CPU";
}

int Usage() {
  std::fprintf(stderr,
               "usage: zeichnen_bench [--smoke] [--only canvas|undo|paste|start|wine] [--program PATH] [--same PATH] [--minimal PATH]\n"
               "  --smoke    one sample per side of the rows that time our code alone: checks that they can be measured\n"
               "  --only     just that group of rows (start, paste: on Qt and under wine; wine: under wine alone)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  std::string only;
  StartPrograms programs{ZEICHNEN_PROGRAM, SAME_WINDOW, MINIMAL_WINDOW};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--smoke") {
      smoke = true;
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
      if (only != "canvas" && only != "undo" && only != "paste" && only != "start" && only != "wine") return Usage();
    } else if (arg == "--program" && i + 1 < argc) {
      programs.program = argv[++i];
    } else if (arg == "--same" && i + 1 < argc) {
      programs.same = argv[++i];
    } else if (arg == "--minimal" && i + 1 < argc) {
      programs.minimal = argv[++i];
    } else {
      return Usage();
    }
  }

  // The undo row draws on the program's image control.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TApplication application;
  Application = &application;
  Application->Initialize();
  Application->SetTitle("Zeichnen");

  const Repeats drawing = smoke ? Repeats{1, 0, 0} : Repeats{15, 0.02, 1};
  const Repeats starts = smoke ? Repeats{1, 0, 0} : Repeats{21, 0, 1};
  std::vector<Row> rows;
  const auto add = [&rows](std::vector<Row> group) {
    for (Row& row : group) rows.push_back(std::move(row));
  };
  // The smoke test keeps to rows that run our code (the paste under wine
  // too, on small texts); those that time other programs (GDI under wine,
  // the start-ups) say so.
  const std::string others = "the smoke test runs no other program; bash scripts/bench.sh does";
  if (only.empty() || only == "canvas") {
    add(CanvasRows(drawing));
    add(PeerRows(drawing, {GDI_PEER, WINE_PREFIX, smoke ? others : ""}));
  }
  if (only.empty() || only == "undo") add(UndoRows(drawing));
  const Repeats pastes = smoke ? Repeats{1, 0, 0} : Repeats{3, 0, 0};
  if (only.empty() || only == "paste") add(PasteRows(pastes, smoke));
  if (only.empty() || only == "paste" || only == "wine")
    add(WinePasteRows(pastes, {WINDOWS_PROGRAM, WIN32_PASTE_DRIVER, WINE_START_PREFIX}, smoke));
  if ((only.empty() || only == "start") && !smoke) add(StartRows(starts, programs));
  if ((only.empty() || only == "start" || only == "wine") && !smoke)
    add(WineStartRows(starts, {WINDOWS_PROGRAM, WIN32_SAME_WINDOW, WINE_START_PREFIX}));

  std::printf("machine: %u cores, %s\n", std::thread::hardware_concurrency(), CpuModel().c_str());
  std::printf("medians of %d samples per side (%d for the start-up), taken in turns; ratio = ours / peer%s\n\n",
              drawing.samples, starts.samples, smoke ? " (smoke run: timings mean nothing)" : "");
  PrintTable(stdout, rows);
  Application = nullptr;
  for (const Row& row : rows)
    if (row.failed) return 1;
  for (const Row& row : rows) {
    if (row.unreadable) {
      std::fprintf(stderr, "zeichnen_bench: the start-up rows could not be measured (see the notes)\n");
      return kUnreadable;
    }
  }
  return 0;
}
