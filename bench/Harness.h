#pragma once

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// How often and how long each side of a row is measured. The machines are
// noisy, so a row compares medians of samples taken in turns.
struct Repeats {
  int samples = 15;
  // A sample repeats its workload until it took at least this long.
  double minSampleSeconds = 0.02;
  // Unmeasured runs before the samples, for caches and page faults.
  int warmups = 1;
};

struct Workload {
  std::function<void()> prepare;  // untimed, before every run; may be empty
  std::function<void()> run;
};

struct Medians {
  double a = 0;
  double b = 0;
};

// Seconds per run of each workload, sampled a, b, a, b, ... so that the
// machine's drift hits both sides alike.
Medians Compare(const Repeats& repeats, const Workload& a, const Workload& b);
// The same for any number of workloads, sampled in turns; one median each.
std::vector<double> CompareAll(const Repeats& repeats, const std::vector<Workload>& workloads);

double Median(std::vector<double> values);

// Thrown by a row that cannot be measured; the benchmark then fails.
struct NotMeasured : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Row {
  std::string name;
  std::string ours;
  std::string peer;
  double ratio = 0;  // ours / peer
  std::string goal;
  bool met = false;
  bool skipped = false;  // cannot be measured here (no wine, no Xvfb, ...), said in the note; not a failure
  bool unreadable = false;  // skipped because a peer's output changed, not for a missing package
  bool failed = false;   // could not be measured, said in the note
  bool info = false;     // context for another row, no goal of its own
  std::string note;
};

Row Failed(const std::string& name, const std::string& reason);
// The row that make returns, or a failed row named name when it throws.
Row Guarded(const std::string& name, const std::function<Row()>& make);

// A time against its bound.
Row BoundRow(const std::string& name, double seconds, double bound, const std::string& note);
// A share of one core against its bound.
Row CoreShareRow(const std::string& name, double share, double bound, const std::string& note);

std::string Milliseconds(double seconds);
std::string Fixed(double value, int decimals);

void PrintTable(std::FILE* out, const std::vector<Row>& rows);
