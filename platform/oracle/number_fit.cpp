// Columns declared NUMBER(p,s) or VARCHAR2(n) refuse what Oracle's would: a value whose integer
// part, once rounded to s decimals, has more than p-s digits is refused with ORA-01438, a text of
// more than n characters with ORA-12899. The check runs on every written row, so it is one call per
// row for all of a table's columns, kept apart from the engine's own work; the values are stored as
// they come (the screens round what they compute). Lengths count characters, as a database in a
// single-byte character set counts its bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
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
  int64_t length = 0;  // a text column's most characters; 0 for a number
};

}  // namespace

struct StandInSession::Impl::FitTable {
  std::string spec;
  std::string table;
  std::vector<FitColumn> columns;
};

namespace {

using FitTable = StandInSession::Impl::FitTable;

// "TABLE|COLUMN:p:s|COLUMN:n..." (a number's precision and scale, a text's length)
std::shared_ptr<FitTable> ParseFitSpec(const std::string& spec) {
  auto t = std::make_shared<FitTable>();
  t->spec = spec;
  size_t at = spec.find('|');
  t->table = spec.substr(0, at);
  while (at != std::string::npos) {
    size_t next = spec.find('|', at + 1);
    std::string item = spec.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    size_t c1 = item.find(':'), c2 = item.rfind(':');
    if (c1 != std::string::npos) {
      FitColumn c;
      c.name = item.substr(0, c1);
      if (c2 == c1) {
        c.length = std::atoll(item.c_str() + c1 + 1);
      } else {
        const int precision = std::atoi(item.c_str() + c1 + 1);
        c.scale = std::atoi(item.c_str() + c2 + 1);
        c.limit = std::pow(10.0, precision - c.scale);
      }
      t->columns.push_back(std::move(c));
    }
    at = next;
  }
  return t;
}

// Whether the value, rounded to the scale as Oracle stores it, is below the column's limit. Only a
// value within a unit of the limit needs the decimal rounding to tell.
bool Fits(double x, const FitColumn& c) {
  const double a = std::fabs(x);
  if (a < c.limit - 1) return true;
  if (!(a < c.limit * 2)) return false;  // infinity too
  return std::fabs(core::RoundHalfAwayFromZero(x, c.scale)) < c.limit;
}

// The table's columns: most rows of a statement are of the table the last call saw.
const FitTable* Lookup(Impl& impl, sqlite3_value* specArg) {
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(specArg));
  const std::string_view spec(text ? text : "", static_cast<size_t>(sqlite3_value_bytes(specArg)));
  auto& tables = impl.fitTables;
  if (impl.lastFitTable < tables.size() && tables[impl.lastFitTable]->spec == spec) return tables[impl.lastFitTable].get();
  for (size_t i = 0; i < tables.size(); ++i)
    if (tables[i]->spec == spec) {
      impl.lastFitTable = i;
      return tables[i].get();
    }
  tables.push_back(ParseFitSpec(std::string(spec)));
  impl.lastFitTable = tables.size() - 1;
  return tables.back().get();
}

[[noreturn]] void TooLarge(const FitTable& t, const FitColumn& c) {
  ThrowOra(1438, "value larger than specified precision allowed for this column (" + t.table + "." + c.name + ")");
}

// Characters of a UTF-8 text: every byte but the continuation ones.
int64_t Characters(sqlite3_value* v) {
  const auto* p = sqlite3_value_text(v);
  const int n = sqlite3_value_bytes(v);
  int64_t count = 0;
  for (int i = 0; i < n; ++i) count += (p[i] & 0xC0) != 0x80;
  return count;
}

[[noreturn]] void TooLong(const FitTable& t, const FitColumn& c, int64_t actual) {
  const size_t dot = t.table.find('.');
  const std::string owner = dot == std::string::npos ? std::string() : "\"" + t.table.substr(0, dot) + "\".";
  const std::string table = dot == std::string::npos ? t.table : t.table.substr(dot + 1);
  ThrowOra(12899, "value too large for column " + owner + "\"" + table + "\".\"" + c.name + "\" (actual: " +
                      std::to_string(actual) + ", maximum: " + std::to_string(c.length) + ")");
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

// ora_fit(spec, value...): 0 when every value fits its column, else ORA-01438 or ORA-12899. Texts
// of a number column are left to the conversion trigger, whose write comes back here with the
// number.
void FnFit(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guarded(ctx, [&] {
    const FitTable* t = Lookup(*static_cast<Impl*>(sqlite3_user_data(ctx)), a[0]);
    for (int i = 1; i < n && static_cast<size_t>(i - 1) < t->columns.size(); ++i) {
      const int type = sqlite3_value_type(a[i]);
      const FitColumn& c = t->columns[static_cast<size_t>(i - 1)];
      if (c.length > 0) {
        if (type == SQLITE_NULL || type == SQLITE_BLOB || sqlite3_value_bytes(a[i]) <= c.length) continue;
        const int64_t actual = Characters(a[i]);
        if (actual > c.length) TooLong(*t, c, actual);
        continue;
      }
      if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) continue;
      if (!Fits(sqlite3_value_double(a[i]), c)) TooLarge(*t, c);
    }
    sqlite3_result_int(ctx, 0);
  });
}

std::string Quoted(const std::string& name) { return "\"" + core::StringReplace(name, "\"", "\"\"", core::rfReplaceAll) + "\""; }
std::string Literal(const std::string& text) { return "'" + core::StringReplace(text, "'", "''", core::rfReplaceAll) + "'"; }

}  // namespace

int TextLength(const std::string& declared) {
  const std::string d = core::UpperCase(core::Trim(declared));
  static const char* kinds[] = {"VARCHAR2", "VARCHAR", "NVARCHAR2", "CHAR", "NCHAR"};
  const size_t open = d.find('(');
  if (open == std::string::npos) return 0;
  const std::string kind = core::Trim(d.substr(0, open));
  if (std::none_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return kind == k; })) return 0;
  const long n = std::strtol(d.c_str() + open + 1, nullptr, 10);  // "(30 CHAR)" and "(30 BYTE)" alike
  return n > 0 && n <= 32767 ? static_cast<int>(n) : 0;
}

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
}

void StandInSession::Impl::CreatePrecisionTriggers(const std::string& table, bool temp,
                                                   const std::vector<SizedColumn>& columns) {
  if (columns.empty()) return;
  // The engine takes up to 127 arguments a call.
  constexpr size_t kPerCall = 100;
  std::string when;
  for (size_t from = 0; from < columns.size(); from += kPerCall) {
    std::string spec = table, args;
    for (size_t i = from; i < columns.size() && i < from + kPerCall; ++i) {
      const SizedColumn& c = columns[i];
      spec += "|" + c.name + ":" +
              (c.length > 0 ? std::to_string(c.length) : std::to_string(c.precision) + ":" + std::to_string(c.scale));
      args += ", NEW." + Quoted(c.name);
    }
    if (!when.empty()) when += " OR ";
    when += "ora_fit(" + Literal(spec) + args + ")";
  }
  const std::string tmp = temp ? "TEMP " : "";
  for (const char* ev : {"INSERT", "UPDATE"}) {
    ExecRaw("CREATE " + tmp + "TRIGGER IF NOT EXISTS " + Quoted(table + "$fit_" + ev) + " AFTER " + ev + " ON " +
            Quoted(table) + " WHEN " + when + " BEGIN SELECT 1; END;");
  }
}

}  // namespace oracle
