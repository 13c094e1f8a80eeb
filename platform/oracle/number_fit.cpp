// Columns declared NUMBER(p,s) hold what Oracle lets them hold: a value is rounded to s decimals,
// and one with more than p-s digits before the point is refused with ORA-01438. The check runs on
// every written row, so it is one call per row for all of a table's columns, which are read from
// the call's first argument once per statement; only a row that needs rounding is written again.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/oracle/engine.h"

namespace oracle {

namespace {

using Impl = StandInSession::Impl;

struct FitColumn {
  std::string name;
  int scale = 0;
  double limit = 0;  // 10^(p-s): the first value the column cannot hold
};

struct FitTable {
  std::string table;
  std::vector<FitColumn> columns;
};

// "TABLE|COLUMN:p:s|COLUMN:p:s..."
FitTable* ParseFitSpec(const std::string& spec) {
  auto* t = new FitTable;
  size_t at = spec.find('|');
  t->table = spec.substr(0, at);
  while (at != std::string::npos) {
    size_t next = spec.find('|', at + 1);
    std::string item = spec.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    size_t c1 = item.find(':'), c2 = item.rfind(':');
    if (c1 != std::string::npos && c2 != c1) {
      FitColumn c;
      c.name = item.substr(0, c1);
      const int precision = std::atoi(item.c_str() + c1 + 1);
      c.scale = std::atoi(item.c_str() + c2 + 1);
      c.limit = std::pow(10.0, precision - c.scale);
      t->columns.push_back(std::move(c));
    }
    at = next;
  }
  return t;
}

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The value as the column keeps it. Most values have no more decimals than the scale (up to the
// double's own noise) and are kept as they are without the decimal rounding.
double Fitted(double x, int scale) {
  if (scale >= 0 && scale < static_cast<int>(std::size(kPow10))) {
    const double y = x * kPow10[scale];
    if (std::fabs(y) < 4e15) {
      const double whole = std::nearbyint(y);
      if (std::fabs(y - whole) <= std::fabs(y) * 4e-16) return x;
    }
  }
  if (!std::isfinite(x)) return x;
  return core::RoundHalfAwayFromZero(x, scale);
}

[[noreturn]] void TooLarge(const FitTable& t, const FitColumn& c) {
  ThrowOra(1438, "value larger than specified precision allowed for this column (" + t.table + "." + c.name + ")");
}

template <typename F>
void Guarded(sqlite3_context* ctx, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    if (auto* impl = static_cast<Impl*>(sqlite3_user_data(ctx))) impl->CaptureCurrent();
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

// ora_fit(spec, value...): 1 when a value must be rounded, 0 when all fit; ORA-01438 when one
// cannot be held. Texts are left to the conversion trigger, whose write comes back here.
void FnFit(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guarded(ctx, [&] {
    auto* t = static_cast<FitTable*>(sqlite3_get_auxdata(ctx, 0));
    if (!t) {
      const unsigned char* spec = sqlite3_value_text(a[0]);
      t = ParseFitSpec(spec ? reinterpret_cast<const char*>(spec) : "");
      sqlite3_set_auxdata(ctx, 0, t, [](void* p) { delete static_cast<FitTable*>(p); });
      t = static_cast<FitTable*>(sqlite3_get_auxdata(ctx, 0));
      if (!t) ThrowOra(4030, "out of process memory");
    }
    int round = 0;
    for (int i = 1; i < n && static_cast<size_t>(i - 1) < t->columns.size(); ++i) {
      const int type = sqlite3_value_type(a[i]);
      if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) continue;
      const FitColumn& c = t->columns[static_cast<size_t>(i - 1)];
      if (type == SQLITE_INTEGER && c.scale >= 0) {
        if (std::fabs(static_cast<double>(sqlite3_value_int64(a[i]))) >= c.limit) TooLarge(*t, c);
        continue;
      }
      const double x = sqlite3_value_double(a[i]);
      const double fitted = Fitted(x, c.scale);
      if (!(std::fabs(fitted) < c.limit)) TooLarge(*t, c);
      if (fitted != x) round = 1;
    }
    sqlite3_result_int(ctx, round);
  });
}

// ora_fitted(value, scale): the value as the column keeps it.
void FnFitted(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (sqlite3_value_type(a[0]) != SQLITE_FLOAT) return sqlite3_result_value(ctx, a[0]);
  sqlite3_result_double(ctx, Fitted(sqlite3_value_double(a[0]), sqlite3_value_int(a[1])));
}

std::string Quoted(const std::string& name) { return "\"" + core::StringReplace(name, "\"", "\"\"", core::rfReplaceAll) + "\""; }
std::string Literal(const std::string& text) { return "'" + core::StringReplace(text, "'", "''", core::rfReplaceAll) + "'"; }

}  // namespace

bool NumberPrecision(const std::string& declared, int& precision, int& scale) {
  const std::string d = core::UpperCase(core::Trim(declared));
  if (d.rfind("NUMBER", 0) != 0 && d.rfind("NUMERIC", 0) != 0 && d.rfind("DECIMAL", 0) != 0) return false;
  const size_t open = d.find('(');
  if (open == std::string::npos) return false;
  const char* p = d.c_str() + open + 1;
  char* end = nullptr;
  const long pr = std::strtol(p, &end, 10);
  if (end == p || pr < 1 || pr > 38) return false;  // NUMBER(*,s) and the like hold any precision
  long sc = 0;
  while (*end == ' ') ++end;
  if (*end == ',') {
    const char* q = end + 1;
    sc = std::strtol(q, &end, 10);
    if (end == q || sc < -84 || sc > 127) return false;
  }
  while (*end == ' ') ++end;
  if (*end != ')') return false;
  precision = static_cast<int>(pr);
  scale = static_cast<int>(sc);
  return true;
}

void RegisterNumberFit(sqlite3* db, StandInSession::Impl* impl) {
  sqlite3_create_function_v2(db, "ora_fit", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, impl, FnFit, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(db, "ora_fitted", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, impl, FnFitted, nullptr,
                             nullptr, nullptr);
}

void StandInSession::Impl::CreatePrecisionTriggers(const std::string& table, bool temp,
                                                   const std::vector<NumberColumn>& columns) {
  if (columns.empty()) return;
  // The engine takes up to 127 arguments a call.
  constexpr size_t kPerCall = 100;
  std::string when, set;
  for (size_t from = 0; from < columns.size(); from += kPerCall) {
    std::string spec = table, args;
    for (size_t i = from; i < columns.size() && i < from + kPerCall; ++i) {
      const NumberColumn& c = columns[i];
      spec += "|" + c.name + ":" + std::to_string(c.precision) + ":" + std::to_string(c.scale);
      args += ", NEW." + Quoted(c.name);
    }
    if (!when.empty()) when += " OR ";
    when += "ora_fit(" + Literal(spec) + args + ")";
  }
  for (const NumberColumn& c : columns) {
    if (!set.empty()) set += ", ";
    set += Quoted(c.name) + " = ora_fitted(" + Quoted(c.name) + ", " + std::to_string(c.scale) + ")";
  }
  const std::string tmp = temp ? "TEMP " : "";
  for (const char* ev : {"INSERT", "UPDATE"}) {
    ExecRaw("CREATE " + tmp + "TRIGGER IF NOT EXISTS " + Quoted(table + "$fit_" + ev) + " AFTER " + ev + " ON " +
            Quoted(table) + " WHEN " + when + " BEGIN UPDATE " + Quoted(table) + " SET " + set +
            " WHERE rowid = NEW.rowid; END;");
  }
}

}  // namespace oracle
