/*
 * Times workloads against each other and builds and prints the rows of the result table.
 * CompareAll draws its samples from Sample in rounds, one per workload, and Median reduces them;
 * Compare is the two-sided case. The row builders decide met when they fill a Row, so PrintTable
 * only lays out and counts what the rows already say. Exceptions carry a failed measurement up to
 * Guarded, which makes a failed row of it so that the caller can go on with the next.
 */
#include "Harness.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace {

using Clock = std::chrono::steady_clock;

// Only run() is on the clock, and only its time counts towards minSeconds. The loop tests at the
// end, so minSeconds 0 still gives one run, which is what the warm-ups use. With a 6 ms run and
// 0.02 s, four runs add up to 24 ms and the result is 6 ms.
double Sample(const Workload& workload, double minSeconds) {
  double total = 0;
  int runs = 0;
  do {
    if (workload.prepare) workload.prepare();
    const Clock::time_point start = Clock::now();
    workload.run();
    total += std::chrono::duration<double>(Clock::now() - start).count();
    ++runs;
  } while (total < minSeconds);
  return total / runs;
}

}  // namespace

// Takes its own copy because it sorts. An even count gives the mean of the middle two: 4, 1, 3, 2
// gives 2.5. Empty input must throw first, as middle - 1 would wrap around.
double Median(std::vector<double> values) {
  if (values.empty()) throw NotMeasured("no samples");
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<double> CompareAll(const Repeats& repeats, const std::vector<Workload>& workloads) {
  for (int i = 0; i < repeats.warmups; ++i)
    for (const Workload& workload : workloads) Sample(workload, 0);
  std::vector<std::vector<double>> times(workloads.size());
  // The rounds are the outer loop, so the samples of one workload are spread over the whole
  // measurement.
  for (int i = 0; i < repeats.samples; ++i)
    for (std::size_t w = 0; w < workloads.size(); ++w) times[w].push_back(Sample(workloads[w], repeats.minSampleSeconds));
  std::vector<double> medians;
  medians.reserve(times.size());
  for (std::vector<double>& t : times) medians.push_back(Median(std::move(t)));
  return medians;
}

Medians Compare(const Repeats& repeats, const Workload& a, const Workload& b) {
  const std::vector<double> m = CompareAll(repeats, {a, b});
  return {m[0], m[1]};
}

Row Failed(const std::string& name, const std::string& reason) {
  Row row;
  row.name = name;
  row.failed = true;
  row.note = "not measured: " + reason;
  return row;
}

// Catches what derives from std::exception, NotMeasured included; anything else passes through.
Row Guarded(const std::string& name, const std::function<Row()>& make) {
  try {
    return make();
  } catch (const std::exception& e) {
    return Failed(name, e.what());
  }
}

Row BoundRow(const std::string& name, double seconds, double bound, const std::string& note) {
  Row row;
  row.name = name;
  row.ours = Milliseconds(seconds);
  row.peer = Milliseconds(bound) + " bound";
  row.ratio = seconds / bound;
  row.goal = "<= 1.00";
  row.met = row.ratio <= 1.0;
  row.note = note;
  return row;
}

Row CoreShareRow(const std::string& name, double share, double bound, const std::string& note) {
  Row row;
  row.name = name;
  row.ours = Fixed(100 * share, 1) + " % of a core";
  row.peer = Fixed(100 * bound, 1) + " % bound";
  row.ratio = share;
  row.goal = "<= " + Fixed(bound, 2);
  row.met = share <= bound;
  row.note = note;
  return row;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Fewer decimals as the value grows: 0.500 ms, 12.35 ms, 1500.0 ms.
std::string Milliseconds(double seconds) {
  const double ms = seconds * 1e3;
  return Fixed(ms, ms < 1 ? 3 : ms < 100 ? 2 : 1) + " ms";
}

void PrintTable(std::FILE* out, const std::vector<Row>& rows) {
  // The widths start at 4, the longest heading of these columns.
  std::size_t nameWidth = 4, oursWidth = 4, peerWidth = 4, goalWidth = 4;
  for (const Row& row : rows) {
    nameWidth = std::max(nameWidth, row.name.size());
    oursWidth = std::max(oursWidth, row.ours.size());
    peerWidth = std::max(peerWidth, row.peer.size());
    goalWidth = std::max(goalWidth, row.goal.size());
  }
  const auto line = [&](const std::string& name, const std::string& ours, const std::string& peer,
                        const std::string& ratio, const std::string& goal, const std::string& met) {
    std::fprintf(out, "%-*s  %*s  %*s  %7s  %-*s  %s\n", static_cast<int>(nameWidth), name.c_str(),
                 static_cast<int>(oursWidth), ours.c_str(), static_cast<int>(peerWidth), peer.c_str(), ratio.c_str(),
                 static_cast<int>(goalWidth), goal.c_str(), met.c_str());
  };
  line("row", "ours", "peer", "ratio", "goal", "met");
  line(std::string(nameWidth, '-'), std::string(oursWidth, '-'), std::string(peerWidth, '-'), "-------",
       std::string(goalWidth, '-'), "---");
  int met = 0, counted = 0;
  for (const Row& row : rows) {
    // A failed row counts as a goal that was not met; a skipped one stays out of the total. Three
    // met, one failed and one skipped print "3 of 4 goals met".
    if (row.skipped || row.failed) {
      line(row.name, "-", "-", "-", row.goal, row.skipped ? "not measured" : "FAILED");
      if (row.failed) ++counted;
      continue;
    }
    if (row.info) {
      line(row.name, row.ours, row.peer, Fixed(row.ratio, 3), "-", "info");
      continue;
    }
    ++counted;
    met += row.met ? 1 : 0;
    line(row.name, row.ours, row.peer, Fixed(row.ratio, 3), row.goal, row.met ? "yes" : "NO");
  }
  int unmeasured = 0;
  for (const Row& row : rows) unmeasured += row.skipped ? 1 : 0;
  std::fprintf(out, "\n%d of %d goals met", met, counted);
  if (unmeasured > 0) std::fprintf(out, "; %d rows NOT MEASURED here, the notes say why", unmeasured);
  std::fprintf(out, "\n");
  bool first = true;
  for (const Row& row : rows) {
    if (row.note.empty()) continue;
    if (first) std::fprintf(out, "\nnotes:\n");
    first = false;
    std::fprintf(out, "  %s: %s\n", row.name.c_str(), row.note.c_str());
  }
}
