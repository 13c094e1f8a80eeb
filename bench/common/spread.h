#pragma once
// The "min / median / max" line the benchmarks print over their repeated runs, and the process's
// CPU time beside the wall time: on a machine shared with other work the wall time alone cannot
// tell a slower program from a busier machine.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

inline std::string Spread(std::vector<double> v, int decimals) {
  if (v.empty()) return "-";
  std::sort(v.begin(), v.end());
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.*f / %.*f / %.*f", decimals, v.front(), decimals, v[v.size() / 2], decimals,
                v.back());
  return buf;
}

// CPU time of the whole process (every thread), in milliseconds.
inline double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall and CPU time from its making (or the last Restart), in milliseconds.
class Cronometro {
 public:
  Cronometro() { Restart(); }
  void Restart() {
    wall_ = std::chrono::steady_clock::now();
    cpu_ = CpuMs();
  }
  double Wall() const { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_).count(); }
  double Cpu() const { return CpuMs() - cpu_; }

 private:
  std::chrono::steady_clock::time_point wall_;
  double cpu_ = 0;
};

// The wall times and the CPU times of the same runs, printed as "wall <spread> ms (CPU <spread> ms)".
struct Tempos {
  std::vector<double> wall, cpu;
  void Add(double w, double c) {
    wall.push_back(w);
    cpu.push_back(c);
  }
  void Add(const Cronometro& c) { Add(c.Wall(), c.Cpu()); }
  bool Empty() const { return wall.empty(); }
  double MedianWall() const { return Median(wall); }
  std::string Text(int decimals) const {
    return "wall " + Spread(wall, decimals) + " ms (CPU " + Spread(cpu, decimals) + " ms)";
  }
  // This one's CPU median against a floor's, as the benchmarks print their ratio last.
  double CpuRatioTo(const Tempos& floor) const { return Median(cpu) / std::max(Median(floor.cpu), 1e-6); }
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
};
