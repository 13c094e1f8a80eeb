// Oracle built-in functions over SQLite, and the helpers that the translator's rewrites call.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/oracle/builtins_text.h"
#include "platform/oracle/engine.h"

namespace oracle {

using Impl = StandInSession::Impl;

// ---- values -------------------------------------------------------------------------------------

void BindValue(sqlite3_stmt* stmt, int index, const core::Variant& v) {
  // SQLite has no date, boolean or currency type, so these go in as plain numbers, and reading a
  // date back needs the column's type (see ReadValue). A boolean becomes 1 or 0.
  switch (v.Type()) {
    case core::VarType::Null: sqlite3_bind_null(stmt, index); break;
    case core::VarType::Integer: sqlite3_bind_int64(stmt, index, v.AsInteger()); break;
    case core::VarType::Boolean: sqlite3_bind_int64(stmt, index, v.AsBoolean() ? 1 : 0); break;
    case core::VarType::Float:
    case core::VarType::Currency:
    case core::VarType::DateTime: sqlite3_bind_double(stmt, index, v.AsFloat()); break;
    case core::VarType::String: {
      // SQLITE_TRANSIENT makes SQLite copy the bytes, so the Variant may go away before the
      // statement runs.
      const std::string& s = v.Bytes();
      if (s.empty()) sqlite3_bind_null(stmt, index);  // '' is NULL
      else sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    case core::VarType::Blob: {
      const std::string& s = v.Bytes();
      if (s.empty()) sqlite3_bind_null(stmt, index);
      else sqlite3_bind_blob(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

static std::string Text(sqlite3_value* v) {
  // The text call must come before the byte count, because it may convert the value and change its
  // length. NULL gives an empty string, so a caller that must tell the two apart tests IsNull
  // first.
  const unsigned char* t = sqlite3_value_text(v);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

namespace {

// A cell read as its type reads: the sink's call for it (and what that call answers).
template <class Out>
auto ReadCellTo(sqlite3_value* v, ColumnType type, Out& out) -> decltype(out.Null()) {
  // The stored type is read before any conversion, since sqlite3_value_text may change what
  // sqlite3_value_type reports afterwards. The column type then picks the sink's call, but the
  // stored type can overrule it: text found in a numeric column is handed over as text.
  const int t = sqlite3_value_type(v);
  auto text = [&] {
    const unsigned char* p = sqlite3_value_text(v);
    return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v)))
             : std::string_view();
  };
  const bool number = t == SQLITE_INTEGER || t == SQLITE_FLOAT;
  if (t == SQLITE_NULL) return out.Null();
  switch (type) {
    case ColumnType::DateTime:
      // A date is stored as a day number; text found in a date column is passed on without
      // parsing.
      if (number) return out.Date(sqlite3_value_double(v));
      return out.Text(text());
    case ColumnType::Float:
    case ColumnType::Integer:
      if (number) return out.Number(sqlite3_value_double(v));
      if (t == SQLITE_BLOB) return out.Blob(text());
      return out.Text(text());
    case ColumnType::Blob: {
      const void* p = sqlite3_value_blob(v);
      return out.Blob(std::string_view(static_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v))));
    }
    case ColumnType::Memo:
    case ColumnType::String:
      if (number) {
        // A number read as text has Oracle's plain form (no exponent for ordinary values).
        char buf[64];
        // Fifteen significant digits hide binary noise: the sum 0.1 + 0.2 reads as "0.3".
        const int n = std::snprintf(buf, sizeof buf, "%.15g", sqlite3_value_double(v));
        return out.Text(std::string_view(buf, static_cast<size_t>(n)));
      }
      if (t == SQLITE_BLOB) return out.Blob(text());
      return out.Text(text());
  }
  return out.Null();
}

// The cell as a Variant.
struct VariantCell {
  core::Variant Null() { return {}; }
  core::Variant Number(double d) { return core::Variant(d); }
  core::Variant Date(double d) { return core::Variant::DateTime(d); }
  core::Variant Text(std::string_view b) { return core::Variant(std::string(b)); }
  core::Variant Blob(std::string_view b) { return core::Variant::Blob(std::string(b)); }
};
}  // namespace

// The views handed to the sink point into SQLite's memory and hold only until the value is
// converted again or released. A sink that keeps the bytes must copy them, as VariantCell does.
void ReadCell(sqlite3_value* v, ColumnType type, CellSink& out) { ReadCellTo(v, type, out); }

core::Variant ReadValue(sqlite3_value* v, ColumnType type) {
  VariantCell cell;
  return ReadCellTo(v, type, cell);
}

// A routine argument: numbers as NUMBER (float), texts, blobs.
static core::Variant Arg(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    // Integers become doubles too, so a routine sees one numeric type whichever way SQLite stored
    // the number.
    case SQLITE_FLOAT: return core::Variant(sqlite3_value_double(v));
    case SQLITE_TEXT: return core::Variant(Text(v));
    case SQLITE_BLOB: return ReadValue(v, ColumnType::Blob);
    default: return {};
  }
}

// The counterpart of BindValue for what a function returns: empty texts and empty blobs come back
// as NULL, dates and currency as doubles.
void ResultValue(sqlite3_context* ctx, const core::Variant& v) {
  switch (v.Type()) {
    case core::VarType::Null: sqlite3_result_null(ctx); break;
    case core::VarType::Integer: sqlite3_result_int64(ctx, v.AsInteger()); break;
    case core::VarType::Boolean: sqlite3_result_int64(ctx, v.AsBoolean() ? 1 : 0); break;
    case core::VarType::Float:
    case core::VarType::Currency:
    case core::VarType::DateTime: sqlite3_result_double(ctx, v.AsFloat()); break;
    case core::VarType::String:
      if (v.Bytes().empty()) sqlite3_result_null(ctx);
      else sqlite3_result_text(ctx, v.Bytes().data(), static_cast<int>(v.Bytes().size()), SQLITE_TRANSIENT);
      break;
    case core::VarType::Blob:
      if (v.Bytes().empty()) sqlite3_result_null(ctx);
      else sqlite3_result_blob(ctx, v.Bytes().data(), static_cast<int>(v.Bytes().size()), SQLITE_TRANSIENT);
      break;
  }
}

namespace {

Impl* Self(sqlite3_context* ctx) { return static_cast<Impl*>(sqlite3_user_data(ctx)); }

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }
bool IsNum(sqlite3_value* v) {
  int t = sqlite3_value_type(v);
  return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
  if (s.empty()) sqlite3_result_null(ctx);  // '' is NULL
  else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Runs the body; an exception becomes the engine's error and is kept for the caller.
template <typename F>
void Guard(sqlite3_context* ctx, F&& f) {
  // No C++ exception may unwind through SQLite's C frames, so those derived from std::exception
  // stop here. The capture has to run inside the handler, while the exception is still the current
  // one; SQLite itself receives only the message.
  try {
    f();
  } catch (const std::exception& e) {
    Impl* impl = Self(ctx);
    if (impl) impl->CaptureCurrent();
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

// A number argument under the session's NLS (texts convert implicitly, or ORA-01722).
double Num(sqlite3_context* ctx, sqlite3_value* v) {
  // A stored number skips the parse, so only text depends on the session's separators. NULL has to
  // be dealt with before the call, because it would reach the parser as empty text.
  if (IsNum(v)) return sqlite3_value_double(v);
  std::string t = core::Trim(Text(v));
  double d;
  if (ParseNumber(t, Self(ctx)->state, d)) return d;
  ThrowOra(1722, "invalid number");
}

// A whole number of a count or position argument (Oracle truncates). Far past any text or any
// decimal place a double has, so clamping changes no result and no cast overflows.
long Whole(double d) {
  constexpr double kFar = 1e15;
  // NaN needs its own test, since clamp would let it through.
  if (std::isnan(d)) ThrowOra(1722, "invalid number");
  // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<long>(std::trunc(std::clamp(d, -kFar, kFar)));
}
// Doubles run from about 1e-324 to 1e308, so limiting the places to the range -400 to 400 leaves
// results as they are and makes the value fit an int.
int Places(sqlite3_context* ctx, sqlite3_value* v) { return static_cast<int>(std::clamp(Whole(Num(ctx, v)), -400L, 400L)); }

double Finite(double d) {
  // An infinity or NaN, as from an overflowing power or quotient, becomes an error here instead of
  // a column value.
  if (!std::isfinite(d)) ThrowOra(1426, "numeric overflow");
  return d;
}

// A date argument: outside the years 1 to 9999 no calendar applies.
double DateArg(sqlite3_context* ctx, sqlite3_value* v) {
  // The upper bound is the midnight after 31 December 9999 and is itself excluded, so any time on
  // that last day still passes.
  static const double first = core::EncodeDate(1, 1, 1), last = core::EncodeDate(9999, 12, 31) + 1;
  double d = Num(ctx, v);
  // Written as a negated range so that NaN, for which both comparisons are false, is refused as
  // well.
  if (!(d >= first && d < last)) ThrowOra(1841, "(full) year must be between -4713 and +9999, and not be 0");
  return d;
}

// A VARCHAR2 of SQL holds at most 4000 bytes.
constexpr size_t kMaxText = 4000;

// UTF-8 code point starts.
std::vector<size_t> CharStarts(const std::string& s) {
  // A byte of the form 10xxxxxx continues a character; any other byte starts one. The offsets let
  // the text functions count characters where std::string counts bytes: "aé" has 3 bytes and
  // starts at 0 and 1.
  std::vector<size_t> out;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
  return out;
}

// At most max bytes, never a part of a character.
std::string FirstBytes(const std::string& s, size_t max) {
  if (s.size() <= max) return s;
  // Steps back while the first byte to be cut off is a continuation. With "aé" and a limit of 2,
  // byte 2 is a continuation, so the end moves to 1 and "a" is left.
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end);
}

std::string Chars(const std::string& s, const std::vector<size_t>& st, size_t from, size_t count) {
  // The start is a zero-based character index into st, which must hold the offsets of this same s.
  // A count reaching past the last character takes the rest of the text.
  if (from >= st.size() || count == 0) return {};
  size_t a = st[from];
  size_t b = from + count >= st.size() ? s.size() : st[from + count];
  return s.substr(a, b - a);
}

// Oracle's comparison for DECODE, GREATEST and LEAST: numbers by value, else text.
int Compare(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b) {
  // One numeric side is enough to make the comparison numeric, so the text '10' equals the number
  // 10, and text that is no number raises ORA-01722. Two texts compare byte by byte, so '10' sorts
  // before '9'.
  if (IsNum(a) || IsNum(b)) {
    double x = Num(ctx, a), y = Num(ctx, b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  std::string x = Text(a), y = Text(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// ---- the functions ---------------------------------------------------------------------------------

// Functions of a variable argument count check it themselves (the engine passes any count).
void ArgsAtLeast(int n, int least) {
  if (n < least) ThrowOra(909, "invalid number of arguments");
}

// One argument is handed back as it stands, type included. Nothing here throws, so no Guard is
// needed.
void FnNvl(sqlite3_context* ctx, int, sqlite3_value** a) { sqlite3_result_value(ctx, IsNull(a[0]) ? a[1] : a[0]); }
void FnNvl2(sqlite3_context* ctx, int, sqlite3_value** a) { sqlite3_result_value(ctx, IsNull(a[0]) ? a[2] : a[1]); }

void FnDecode(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    ArgsAtLeast(n, 3);
    // Pairs of search and result start at argument 1, and an even argument count leaves one value
    // over as the default. With 4 arguments the loop tries only a[1], and a[3] is the default;
    // with 5 it tries a[1] and a[3], and no match gives NULL.
    for (int i = 1; i + 1 < n; i += 2) {
      // Two NULLs match here, unlike with the = of SQL. The null tests also keep a NULL from
      // reaching Compare.
      bool match = (IsNull(a[0]) && IsNull(a[i])) ||
                   (!IsNull(a[0]) && !IsNull(a[i]) && Compare(ctx, a[0], a[i]) == 0);
      if (match) {
        sqlite3_result_value(ctx, a[i + 1]);
        return;
      }
    }
    if (n % 2 == 0) sqlite3_result_value(ctx, a[n - 1]);
    else sqlite3_result_null(ctx);
  });
}

void FnTrunc(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || (n > 1 && IsNull(a[1]))) return sqlite3_result_null(ctx);
    // A text as second argument marks the date form: the mask names the unit, and what is smaller
    // is dropped. With 'MI', 14:35:50 becomes (14 * 60 + 35) / 1440 = 875/1440 of the day.
    if (n > 1 && sqlite3_value_type(a[1]) == SQLITE_TEXT && !IsNum(a[1])) {
      double d = DateArg(ctx, a[0]);
      std::string f = core::UpperCase(Text(a[1]));
      core::DateParts p = core::DecodeDate(d);
      core::TimeParts t = core::DecodeTime(d);
      double r;
      if (f == "MM" || f == "MONTH" || f == "MON") r = core::EncodeDate(p.year, p.month, 1);
      else if (f == "YYYY" || f == "YEAR" || f == "YY" || f == "Y") r = core::EncodeDate(p.year, 1, 1);
      else if (f == "HH" || f == "HH24") r = std::floor(d) + t.hour / 24.0;
      else if (f == "MI") r = std::floor(d) + (t.hour * 60 + t.minute) / 1440.0;
      else r = std::floor(d);
      return sqlite3_result_double(ctx, r);
    }
    if (n == 1 && (sqlite3_value_type(a[0]) == SQLITE_FLOAT || sqlite3_value_type(a[0]) == SQLITE_INTEGER)) {
      // A whole number, or one well inside (n, n+1), truncates as its decimal form does: dates (a
      // search truncates one for every row) skip the decimal text.
      const double x = sqlite3_value_double(a[0]), t = std::trunc(x), f = std::fabs(x - t);
      // A value very close to a whole number is left to the decimal route: 2.99999999999 lies
      // within 1e-7 of 3 and goes on to TruncDecimals, while the date 45000.75 returns 45000 at
      // once.
      if (std::fabs(x) < 1e7 && (f == 0 || (f > 1e-7 && f < 1 - 1e-7))) return sqlite3_result_double(ctx, t);
    }
    int places = n > 1 ? Places(ctx, a[1]) : 0;
    sqlite3_result_double(ctx, core::TruncDecimals(Num(ctx, a[0]), places));
  });
}

void FnRound(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || (n > 1 && IsNull(a[1]))) return sqlite3_result_null(ctx);
    if (n > 1 && sqlite3_value_type(a[1]) == SQLITE_TEXT && !IsNum(a[1])) {
      double d = Num(ctx, a[0]);
      return sqlite3_result_double(ctx, std::floor(d + 0.5));
    }
    int places = n > 1 ? Places(ctx, a[1]) : 0;
    sqlite3_result_double(ctx, core::RoundHalfAwayFromZero(Num(ctx, a[0]), places));
  });
}

// A number's text for a mask, kept with the mask (which a statement mostly gives once) for the next
// row: a statement that shows the same figure on every row formats it once.
struct NumberTextKept {
  double value = 0;
  std::string mask, text;
  char decimal = 0, group = 0;
  std::string currency;
};
// The kept entry hangs on argument 1, the mask, and SQLite holds such data between rows only while
// that argument is constant in the statement. A hit needs the same value bit for bit, the same
// mask and the same separators and currency, since each of them enters the text.
std::string NumberText(sqlite3_context* ctx, double value, std::string mask, const SessionState& nls) {
  auto* kept = static_cast<NumberTextKept*>(sqlite3_get_auxdata(ctx, 1));
  if (kept && std::memcmp(&kept->value, &value, sizeof value) == 0 && kept->mask == mask &&
      kept->decimal == nls.decimalSeparator && kept->group == nls.groupSeparator && kept->currency == nls.currency)
    return kept->text;
  std::string text = FormatNumber(value, mask, nls);
  if (!kept) {
    // SQLite owns the entry from here on and frees it through the deleter. It may do so at once,
    // for instance when memory runs out, so the pointer is fetched again instead of being kept
    // from the new expression.
    sqlite3_set_auxdata(ctx, 1, new NumberTextKept, [](void* p) { delete static_cast<NumberTextKept*>(p); });
    kept = static_cast<NumberTextKept*>(sqlite3_get_auxdata(ctx, 1));
    if (!kept) return text;
  }
  *kept = {value, std::move(mask), text, nls.decimalSeparator, nls.groupSeparator, nls.currency};
  return text;
}

void FnToChar(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    const SessionState& nls = Self(ctx)->state;
    if (n == 1) {
      // Without a mask a date cannot be told from any other number and is written as one;
      // ora_date_text serves the places where a date is meant.
      if (IsNum(a[0])) return ResultText(ctx, FormatNumberText(sqlite3_value_double(a[0]), nls));
      return ResultText(ctx, Text(a[0]));
    }
    std::string mask = Text(a[1]);
    // The mask alone decides between date and number, because both arrive as plain numbers.
    if (LooksLikeDateMask(mask)) return ResultText(ctx, FormatDate(DateArg(ctx, a[0]), mask));
    ResultText(ctx, NumberText(ctx, Num(ctx, a[0]), std::move(mask), nls));
  });
}

// A date where a text is wanted: the session's date format (the translator names these places).
void FnDateText(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    if (!IsNum(a[0])) return ResultText(ctx, Text(a[0]));
    ResultText(ctx, FormatDate(DateArg(ctx, a[0]), Self(ctx)->state.dateFormat));
  });
}

void FnToDate(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    // A number is taken as a date already in its stored form and goes back unchanged, so TO_DATE
    // over a date column parses nothing.
    if (IsNum(a[0])) return sqlite3_result_double(ctx, sqlite3_value_double(a[0]));
    // A missing or NULL mask falls back to the session's date format. The result then depends on
    // the session, and TO_DATE is registered as not deterministic.
    std::string fmt = n > 1 && !IsNull(a[1]) ? Text(a[1]) : Self(ctx)->state.dateFormat;
    core::TDateTime d;
    if (!ParseDateFormat(core::Trim(Text(a[0])), fmt, d)) ThrowOra(1861, "literal does not match format string");
    sqlite3_result_double(ctx, d);
  });
}

void FnToNumber(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    if (IsNum(a[0])) return sqlite3_result_double(ctx, sqlite3_value_double(a[0]));
    std::string t = core::Trim(Text(a[0]));
    const SessionState& nls = Self(ctx)->state;
    // With "." as the group separator, '1.234,56' becomes '1234,56' before it is parsed.
    if (n > 1) {  // a mask with G: group separators may appear
      std::string u;
      for (char c : t)
        if (c != nls.groupSeparator) u += c;
      t = u;
    }
    double d;
    if (!ParseNumber(t, nls, d)) ThrowOra(1722, "invalid number");
    sqlite3_result_double(ctx, d);
  });
}

void FnSubstr(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || IsNull(a[1]) || (n > 2 && IsNull(a[2]))) return sqlite3_result_null(ctx);
    std::string s = Text(a[0]);
    auto st = CharStarts(s);
    long len = static_cast<long>(st.size());
    long pos = Whole(Num(ctx, a[1]));
    // Positions count characters from 1, and 0 means 1. A negative one counts from the end: for
    // 'ABCDE', -2 becomes 5 - 2 + 1 = 4 and gives 'DE'. A start outside the text, at either end,
    // gives NULL.
    if (pos == 0) pos = 1;
    if (pos < 0) pos = len + pos + 1;
    if (pos < 1 || pos > len) return sqlite3_result_null(ctx);
    // Without a length the full character count stands in, which is enough from any start because
    // Chars stops at the end of the text.
    long count = n > 2 ? Whole(std::floor(Num(ctx, a[2]))) : len;
    if (count < 1) return sqlite3_result_null(ctx);
    ResultText(ctx, Chars(s, st, static_cast<size_t>(pos - 1), static_cast<size_t>(count)));
  });
}

void FnInstr(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    for (int i = 0; i < n; ++i)
      if (IsNull(a[i])) return sqlite3_result_null(ctx);
    std::string s = Text(a[0]), sub = Text(a[1]);
    auto st = CharStarts(s);
    long start = n > 2 ? Whole(Num(ctx, a[2])) : 1;
    long occ = n > 3 ? Whole(Num(ctx, a[3])) : 1;
    if (start == 0 || occ < 1) return sqlite3_result_int64(ctx, 0);
    long found = 0;
    if (start > 0) {
      // Only character starts are tried, so a match cannot begin inside a character, and the
      // answer is a character position. Overlapping matches count: the second 'aa' in 'aaa' is at
      // 2.
      for (size_t c = static_cast<size_t>(start - 1); c < st.size(); ++c)
        if (s.compare(st[c], sub.size(), sub) == 0 && ++found == occ) return sqlite3_result_int64(ctx, static_cast<long>(c) + 1);
    } else {
      // A negative start counts back from the end and searches toward the beginning: -1 begins at
      // the last character. The answer is still counted from the front. A start before the first
      // character leaves the loop without a turn and gives 0.
      long from = static_cast<long>(st.size()) + start;
      for (long c = from; c >= 0; --c)
        if (s.compare(st[static_cast<size_t>(c)], sub.size(), sub) == 0 && ++found == occ) return sqlite3_result_int64(ctx, c + 1);
    }
    sqlite3_result_int64(ctx, 0);
  });
}

void Pad(sqlite3_context* ctx, int n, sqlite3_value** a, bool left) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || IsNull(a[1]) || (n > 2 && IsNull(a[2]))) return sqlite3_result_null(ctx);
    std::string s = Text(a[0]);
    std::string pad = n > 2 ? Text(a[2]) : " ";
    // A pad of no whole character (a zero-length blob, stray continuation bytes) pads as NULL does.
    auto ps = CharStarts(pad);
    if (ps.empty()) return sqlite3_result_null(ctx);
    // Past 4000 bytes Oracle gives the first 4000: no width can build more.
    long width = std::min(Whole(Num(ctx, a[1])), static_cast<long>(kMaxText));
    if (width <= 0) return sqlite3_result_null(ctx);
    auto st = CharStarts(s);
    std::string out;
    // The width counts characters. A text already that long keeps its first characters, for LPAD
    // as well as RPAD.
    if (static_cast<long>(st.size()) >= width) {
      out = Chars(s, st, 0, static_cast<size_t>(width));
    } else {
      std::string fill;
      size_t need = static_cast<size_t>(width) - st.size();
      // The pad repeats from its first character and may stop partway: LPAD('x', 6, 'ab') needs 5
      // characters, builds 'ababa' and puts 'x' after it.
      for (size_t k = 0; k < need; ++k) fill += Chars(pad, ps, k % ps.size(), 1);
      out = left ? fill + s : s + fill;
    }
    // The width was capped in characters but the limit is in bytes: 4000 two-byte characters take
    // 8000 bytes, hence this second cut.
    ResultText(ctx, FirstBytes(out, kMaxText));
  });
}
void FnLpad(sqlite3_context* ctx, int n, sqlite3_value** a) { Pad(ctx, n, a, true); }
void FnRpad(sqlite3_context* ctx, int n, sqlite3_value** a) { Pad(ctx, n, a, false); }

void FnReplace(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    std::string s = Text(a[0]);
    if (IsNull(a[1])) return ResultText(ctx, s);
    std::string from = Text(a[1]);
    if (from.empty()) return ResultText(ctx, s);  // a zero-length blob, not NULL
    // A missing or NULL replacement deletes the matches.
    std::string to = n > 2 && !IsNull(a[2]) ? Text(a[2]) : "";
    // Counted before it is built: a text that grows past the limit is refused, not made.
    if (to.size() > from.size()) {
      size_t count = 0;
      for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + from.size())) ++count;
      // The maximum with s.size() lets a text already past 4000 bytes through when nothing in it
      // matches. As an example, 3000 bytes with 600 matches that each grow by 2 bytes would make
      // 4200, which raises ORA-01489.
      if (s.size() + count * (to.size() - from.size()) > std::max(kMaxText, s.size()))
        ThrowOra(1489, "result of string concatenation is too long");
    }
    ResultText(ctx, core::StringReplace(s, from, to, core::rfReplaceAll));
  });
}

void FnTranslate(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0]) || IsNull(a[1]) || IsNull(a[2])) return sqlite3_result_null(ctx);
  std::string s = Text(a[0]), from = Text(a[1]), to = Text(a[2]);
  auto ss = CharStarts(s), fs = CharStarts(from), ts = CharStarts(to);
  std::string out;
  for (size_t i = 0; i < ss.size(); ++i) {
    std::string c = Chars(s, ss, i, 1);
    bool mapped = false;
    // The first occurrence in the from text decides, so a repeat there has no effect. A character
    // whose place lies past the end of the to text is dropped: TRANSLATE('a-1', '1-', '9') keeps
    // 'a', drops '-' and turns '1' into '9', giving 'a9'.
    for (size_t k = 0; k < fs.size(); ++k) {
      if (Chars(from, fs, k, 1) == c) {
        if (k < ts.size()) out += Chars(to, ts, k, 1);
        mapped = true;
        break;
      }
    }
    if (!mapped) out += c;
  }
  ResultText(ctx, out);
}

void Extreme(sqlite3_context* ctx, int n, sqlite3_value** a, int sign) {
  Guard(ctx, [&] {
    ArgsAtLeast(n, 1);
    // A single NULL makes the whole result NULL, which also keeps NULL out of Compare.
    for (int i = 0; i < n; ++i)
      if (IsNull(a[i])) return sqlite3_result_null(ctx);
    int best = 0;
    // The sign turns the comparison round for LEAST: a smaller value compares as -1, and -1 times
    // -1 is positive, so it wins. The strict test keeps the first of equal arguments.
    for (int i = 1; i < n; ++i)
      if (Compare(ctx, a[i], a[best]) * sign > 0) best = i;
    sqlite3_result_value(ctx, a[best]);
  });
}
void FnGreatest(sqlite3_context* ctx, int n, sqlite3_value** a) { Extreme(ctx, n, a, 1); }
void FnLeast(sqlite3_context* ctx, int n, sqlite3_value** a) { Extreme(ctx, n, a, -1); }

void FnUpper(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, core::AnsiUpperCase(Text(a[0])));
}
void FnLower(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, core::AnsiLowerCase(Text(a[0])));
}

void TrimFn(sqlite3_context* ctx, int n, sqlite3_value** a, bool left, bool right) {
  if (IsNull(a[0]) || (n > 1 && IsNull(a[1]))) return sqlite3_result_null(ctx);
  std::string s = Text(a[0]);
  // The second argument is a set of characters and not a word: LTRIM('abacus', 'ab') gives 'cus'.
  // A text made up wholly of the set trims to nothing and returns NULL.
  std::string set = n > 1 ? Text(a[1]) : " ";
  size_t b = 0, e = s.size();
  if (left)
    while (b < e && set.find(s[b]) != std::string::npos) ++b;
  if (right)
    while (e > b && set.find(s[e - 1]) != std::string::npos) --e;
  ResultText(ctx, s.substr(b, e - b));
}
void FnTrim(sqlite3_context* ctx, int n, sqlite3_value** a) { TrimFn(ctx, n, a, true, true); }
void FnLtrim(sqlite3_context* ctx, int n, sqlite3_value** a) { TrimFn(ctx, n, a, true, false); }
void FnRtrim(sqlite3_context* ctx, int n, sqlite3_value** a) { TrimFn(ctx, n, a, false, true); }

void FnMod(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
    double x = Num(ctx, a[0]), y = Num(ctx, a[1]);
    // The result keeps the sign of x: MOD(-11, 4) is -11 - 4 * trunc(-2.75) = -3. A zero divisor
    // returns x, as in Oracle, and never reaches the division.
    sqlite3_result_double(ctx, y == 0 ? x : x - y * std::trunc(x / y));
  });
}

// The math function is a template argument, so each instance is an ordinary function with the
// signature SQLite calls, and NULL and conversion errors are handled in one place.
template <double (*F)(double)>
void Math1(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, F(Num(ctx, a[0])));
  });
}
double Sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

void FnPower(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
    // POWER(10, 400) overflows to infinity, which Finite turns into ORA-01426.
    sqlite3_result_double(ctx, Finite(std::pow(Num(ctx, a[0]), Num(ctx, a[1]))));
  });
}

void FnChr(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    long code = Whole(Num(ctx, a[0]));
    // Up to 0x7FF a code point fits in two UTF-8 bytes, the longest form built below. CHR(231)
    // gives the bytes 0xC3 0xA7.
    if (code < 0 || code > 0x7FF) ThrowOra(1426, "numeric overflow");
    unsigned cp = static_cast<unsigned>(code);
    std::string s;
    if (cp < 0x80) s += static_cast<char>(cp);
    else {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    ResultText(ctx, s);
  });
}

void FnAddMonths(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
    double d = DateArg(ctx, a[0]);
    long months = Whole(Num(ctx, a[1]));
    core::DateParts p = core::DecodeDate(d);
    double time = d - std::floor(d);
    // The last day of a month stays a last day: 28 February 2023 plus one month is 31 March. Other
    // days are only cut to the target month's length, so 30 January 2023 plus one month is 28
    // February. The time of day is set aside and added back at the end.
    bool lastDay = p.day == core::DaysInAMonth(p.year, p.month);
    // Counts months from year 0, with January as 0. November 2023 plus 3 is 24276 + 10 + 3 =
    // 24289, which divides into year 2024 with remainder 1, so month 2.
    long total = p.year * 12L + (p.month - 1) + months;
    // January of year 1 is 12, the lowest total accepted. The test comes before the casts to int,
    // so a huge month count cannot overflow them.
    if (total < 12 || total >= 10000 * 12L) ThrowOra(1841, "(full) year must be between -4713 and +9999, and not be 0");
    int y = static_cast<int>(total / 12), m = static_cast<int>(total % 12) + 1;
    int day = lastDay ? core::DaysInAMonth(y, m) : std::min(p.day, core::DaysInAMonth(y, m));
    sqlite3_result_double(ctx, core::EncodeDate(y, m, day) + time);
  });
}

void FnLastDay(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    double d = DateArg(ctx, a[0]);
    core::DateParts p = core::DecodeDate(d);
    // Only the whole-day part is replaced; the time of day is carried over.
    sqlite3_result_double(ctx, core::EncodeDate(p.year, p.month, core::DaysInAMonth(p.year, p.month)) + (d - std::floor(d)));
  });
}

// WM_CONCAT: the values joined by commas.
void WmStep(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return;
  // SQLite zeroes this slot when it creates it for a group, so a null pointer means no string yet.
  // NULLs return earlier, before the slot exists.
  auto** acc = static_cast<std::string**>(sqlite3_aggregate_context(ctx, sizeof(std::string*)));
  if (!acc) return;
  if (!*acc) *acc = new std::string();
  if (!(*acc)->empty()) **acc += ',';
  **acc += Text(a[0]);
}
void WmFinal(sqlite3_context* ctx) {
  // Size 0 asks for the slot without creating it, so a group holding nothing but NULLs finds none
  // and gives NULL.
  auto** acc = static_cast<std::string**>(sqlite3_aggregate_context(ctx, 0));
  if (!acc || !*acc) return sqlite3_result_null(ctx);
  ResultText(ctx, **acc);
  // SQLite releases only the slot, not what it points to, so the string is freed here, after
  // ResultText has had it copied.
  delete *acc;
  *acc = nullptr;
}

// COUNT(DISTINCT x) OVER (...), which the engine's window functions lack: a count per distinct value
// in the frame, so that rows leaving the frame can be taken out again.
using DistinctCounts = std::map<std::string, int64_t>;

std::string DistinctKey(sqlite3_value* v) {
  // A number is keyed by the bytes of its double, so 1 and 1.0 are one value however they are
  // stored. The prefix keeps the kinds apart: the number 1, the text '1' and a blob of that same
  // byte count as three values.
  if (IsNum(v)) {
    double d = sqlite3_value_double(v);
    return "n" + std::string(reinterpret_cast<const char*>(&d), sizeof d);
  }
  return (sqlite3_value_type(v) == SQLITE_BLOB ? "b" : "t") + Text(v);
}
// The step callback creates the map; the inverse and value callbacks only look it up. For them a
// null result means that no non-NULL value was ever added, which reads as a count of 0.
DistinctCounts* Counts(sqlite3_context* ctx, bool create) {
  auto** p = static_cast<DistinctCounts**>(sqlite3_aggregate_context(ctx, create ? sizeof(DistinctCounts*) : 0));
  if (!p) return nullptr;
  if (!*p && create) *p = new DistinctCounts();
  return *p;
}
void CountDistinctStep(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return;
  if (auto* c = Counts(ctx, true)) ++(*c)[DistinctKey(a[0])];
}
void CountDistinctInverse(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return;
  auto* c = Counts(ctx, false);
  if (!c) return;
  auto it = c->find(DistinctKey(a[0]));
  // An entry is erased at zero because the answer is the size of the map: a value counts as long
  // as one row of the frame still holds it. With 5, 5 and 7 in the frame the answer is 2; one 5
  // leaving keeps it at 2, and the other makes it 1.
  if (it != c->end() && --it->second == 0) c->erase(it);
}
void CountDistinctValue(sqlite3_context* ctx) {
  // May run many times while the frame moves, so it leaves the map alone; freeing it belongs to
  // CountDistinctFinal.
  auto* c = Counts(ctx, false);
  sqlite3_result_int64(ctx, c ? static_cast<int64_t>(c->size()) : 0);
}
void CountDistinctFinal(sqlite3_context* ctx) {
  auto** p = static_cast<DistinctCounts**>(sqlite3_aggregate_context(ctx, 0));
  sqlite3_result_int64(ctx, p && *p ? static_cast<int64_t>((*p)->size()) : 0);
  if (p) {
    delete *p;
    *p = nullptr;
  }
}

// ---- helpers of the rewrites -----------------------------------------------------------------------

void FnDiv(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    // The null test precedes the zero test, so NULL divided by 0 is NULL and not an error.
    if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
    double y = Num(ctx, a[1]);
    if (y == 0) ThrowOra(1476, "divisor is equal to zero");
    sqlite3_result_double(ctx, Finite(Num(ctx, a[0]) / y));
  });
}

void FnConcat(sqlite3_context* ctx, int n, sqlite3_value** a) {
  std::string out;
  const SessionState& nls = Self(ctx)->state;
  for (int i = 0; i < n; ++i) {
    // NULL joins as empty text, so 'a' || NULL is 'a', and the result is NULL only when nothing at
    // all was added.
    if (IsNull(a[i])) continue;
    if (IsNum(a[i])) out += FormatNumberText(sqlite3_value_double(a[i]), nls);
    else out += Text(a[i]);
  }
  ResultText(ctx, out);
}

// Registered as deterministic: SQLite then reads it once per run of a statement and not per row,
// which is Oracle's SYSDATE (one value for the whole statement) and spares a clock read per row.
void FnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  // A DATE holds whole seconds.
  double now = Self(ctx)->database->Now();
  // Scales the day fraction to the 86400 seconds of a day, rounds to the nearest second and scales
  // back.
  sqlite3_result_double(ctx, std::floor(now * 86400.0 + 0.5) / 86400.0);
}
void FnUser(sqlite3_context* ctx, int, sqlite3_value**) { ResultText(ctx, Self(ctx)->state.user); }
void FnUid(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int64(ctx, Self(ctx)->state.userId); }

void FnNextval(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] { sqlite3_result_double(ctx, Self(ctx)->NextVal(Text(a[0]))); });
}
// NEXTVAL of one sequence referenced more than once in a statement: ora_nextval(name, statement,
// reference). Oracle gives every reference of a row one value; a reference met again starts the
// next row.
struct RowSequences {
  Impl* impl;
  struct Row {
    uint64_t seen = 0;  // references of the current row already given its value
    double value = 0;
  };
  std::map<std::pair<int64_t, std::string>, Row> rows;
};
void FnNextvalOfRow(sqlite3_context* ctx, int, sqlite3_value** a) {
  // The user data here is RowSequences and not Impl, so Guard, which reads it as an Impl, cannot
  // serve; its handler is repeated below.
  auto* self = static_cast<RowSequences*>(sqlite3_user_data(ctx));
  try {
    std::string name = Text(a[0]);
    int64_t reference = sqlite3_value_int64(a[2]);
    // Each reference has its own bit. With two references, number 0 draws a value and sets seen to
    // 1, and number 1 reuses the value and makes seen 3. When number 0 comes again its bit is
    // already set, so a new value is drawn and seen starts over.
    uint64_t bit = reference >= 0 && reference < 64 ? uint64_t{1} << reference : 0;
    // Must run before the lookup: clearing afterwards would leave row referring to a destroyed
    // entry.
    if (self->rows.size() > 1024) self->rows.clear();  // statements long gone
    auto& row = self->rows[{sqlite3_value_int64(a[1]), name}];
    if (!bit || (row.seen & bit) || !row.seen) {
      row.value = self->impl->NextVal(name);
      row.seen = 0;
    }
    row.seen |= bit;
    sqlite3_result_double(ctx, row.value);
  } catch (const std::exception& e) {
    self->impl->CaptureCurrent();
    sqlite3_result_error(ctx, e.what(), -1);
  }
}
void FnCurrval(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] { sqlite3_result_double(ctx, Self(ctx)->CurrVal(Text(a[0]))); });
}

// Implicit conversion of text stored into NUMBER ('N') or DATE ('D') columns.
void FnConv(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    // Only text needs converting; numbers, which include dates already in stored form, NULL and
    // blobs pass through unchanged.
    if (sqlite3_value_type(a[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, a[0]);
    std::string t = core::Trim(Text(a[0]));
    const SessionState& nls = Self(ctx)->state;
    if (Text(a[1]) == "N") {
      double d;
      if (!ParseNumber(t, nls, d)) ThrowOra(1722, "invalid number");
      return sqlite3_result_double(ctx, d);
    }
    core::TDateTime d;
    if (!ParseDate(t, nls.dateFormat, d)) ThrowOra(1861, "literal does not match format string");
    sqlite3_result_double(ctx, d);
  });
}

// A server routine called from SQL.
void FnCall(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    ArgsAtLeast(n, 1);
    Impl* impl = Self(ctx);
    // The routine is kept with argument 0, its name, so a constant name is looked up once and not
    // for each row. No deleter is given because the statement does not own the routine, which must
    // therefore stay in place while the statement can still run.
    const Routine* r = static_cast<const Routine*>(sqlite3_get_auxdata(ctx, 0));
    std::string name = Text(a[0]);
    if (!r) {
      r = impl->database->Routines().Find(name);
      if (r) sqlite3_set_auxdata(ctx, 0, const_cast<Routine*>(r), nullptr);
    }
    // A routine of another kind gives no value to an expression, so its name is refused just like
    // an unknown one.
    if (!r || r->kind != Routine::Kind::Function)
      throw core::EDatabaseError("ORA-06550: line 1, column 7:\nPLS-00201: identifier '" + core::UpperCase(name) +
                                     "' must be declared",
                                 6550);
    std::vector<core::Variant> args;
    // Argument 0 is the name, so the routine's own arguments begin at 1.
    for (int i = 1; i < n; ++i) args.push_back(Arg(a[i]));
    RoutineCall call(*impl->owner, std::move(args));
    ResultValue(ctx, r->function(call));
  });
}

}  // namespace

void RegisterBuiltins(sqlite3* db, Impl* impl) {
  // The engine's own text and blob makers (printf, zeroblob) would build up to a gigabyte.
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 64 << 20);
  // SQLite picks a function by name and argument count together, so a name has one row for each
  // count it accepts; -1 takes any count.
  struct F {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
  };
  // The deterministic mark lets SQLite evaluate a call with constant arguments once and reuse the
  // result. A sequence must stay unmarked, or every row would get the same number.
  static const F fns[] = {
      {"NVL", 2, FnNvl, true},           {"NVL2", 3, FnNvl2, true},         {"DECODE", -1, FnDecode, true},
      {"TRUNC", 1, FnTrunc, true},       {"TRUNC", 2, FnTrunc, true},       {"ROUND", 1, FnRound, true},
      {"ROUND", 2, FnRound, true},       {"TO_CHAR", 1, FnToChar, false},   {"TO_CHAR", 2, FnToChar, false},
      {"TO_DATE", 1, FnToDate, false},   {"TO_DATE", 2, FnToDate, false},   {"TO_NUMBER", 1, FnToNumber, false},
      {"TO_NUMBER", 2, FnToNumber, false}, {"SUBSTR", 2, FnSubstr, true},   {"SUBSTR", 3, FnSubstr, true},
      {"INSTR", 2, FnInstr, true},       {"INSTR", 3, FnInstr, true},       {"INSTR", 4, FnInstr, true},
      {"LPAD", 2, FnLpad, true},         {"LPAD", 3, FnLpad, true},         {"RPAD", 2, FnRpad, true},
      {"RPAD", 3, FnRpad, true},         {"REPLACE", 2, FnReplace, true},   {"REPLACE", 3, FnReplace, true},
      {"TRANSLATE", 3, FnTranslate, true}, {"GREATEST", -1, FnGreatest, true}, {"LEAST", -1, FnLeast, true},
      {"UPPER", 1, FnUpper, true},       {"LOWER", 1, FnLower, true},       {"TRIM", 1, FnTrim, true},
      {"TRIM", 2, FnTrim, true},         {"LTRIM", 1, FnLtrim, true},       {"LTRIM", 2, FnLtrim, true},
      {"RTRIM", 1, FnRtrim, true},       {"RTRIM", 2, FnRtrim, true},       {"MOD", 2, FnMod, true},
      {"CEIL", 1, Math1<std::ceil>, true}, {"FLOOR", 1, Math1<std::floor>, true}, {"SIGN", 1, Math1<Sign>, true},
      {"SQRT", 1, Math1<std::sqrt>, true}, {"POWER", 2, FnPower, true},    {"CHR", 1, FnChr, true},
      {"ADD_MONTHS", 2, FnAddMonths, true}, {"LAST_DAY", 1, FnLastDay, true}, {"CONCAT", 2, FnConcat, false},
      {"ora_div", 2, FnDiv, true},       {"ora_concat", -1, FnConcat, false}, {"ora_sysdate", 0, FnSysdate, true},
      {"ora_user", 0, FnUser, false},    {"ora_uid", 0, FnUid, false},      {"ora_nextval", 1, FnNextval, false},
      {"ora_currval", 1, FnCurrval, false}, {"ora_conv", 2, FnConv, false}, {"ora_call", -1, FnCall, false},
      {"ora_date_text", 1, FnDateText, false},
  };
  for (const auto& f : fns) {
    int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    // The Impl is passed without a destructor, so it stays owned elsewhere and must live as long
    // as the connection can call these functions.
    sqlite3_create_function_v2(db, f.name, f.args, flags, impl, f.fn, nullptr, nullptr, nullptr);
  }
  // The same name with another argument count is a separate function to SQLite, so the
  // one-argument ora_nextval stays in place. The row state belongs to this registration, and the
  // lambda frees it when the function is replaced or the connection closes.
  sqlite3_create_function_v2(db, "ora_nextval", 3, SQLITE_UTF8, new RowSequences{impl, {}}, FnNextvalOfRow, nullptr,
                             nullptr, [](void* p) { delete static_cast<RowSequences*>(p); });
  sqlite3_create_function_v2(db, "WM_CONCAT", 1, SQLITE_UTF8, impl, nullptr, WmStep, WmFinal, nullptr);
  // The value and inverse callbacks are what lets this one run over a moving frame; WM_CONCAT has
  // only step and final and works as a plain aggregate.
  sqlite3_create_window_function(db, "ora_count_distinct", 1, SQLITE_UTF8, impl, CountDistinctStep,
                                 CountDistinctFinal, CountDistinctValue, CountDistinctInverse, nullptr);
}

}  // namespace oracle
