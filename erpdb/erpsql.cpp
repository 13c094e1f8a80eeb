/*
 * Runs a single statement against a database file and prints its result as tab-separated text. The
 * arguments are read first, and standard input is used only when no statement is among them. The
 * size and clock are checked before the database is opened, because a missing file is built from
 * them at that moment. Rows go through Field, which turns each value into text. The exit code is 0
 * on success, 1 when an exception is caught and 2 for a bad command line.
 */
#include "erpdb/erpsql.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "erpdb/demo_size.h"
#include "erpdb/erpdb.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace erpdb {

namespace {

const char* kUsage =
    "usage: erpsql [--db FILE] [--clock 'YYYY-MM-DD HH:MM:SS'] [--demo-size N] [--user NAME] [STATEMENT]\n"
    "Runs one Oracle statement or block (the argument, or standard input) on a stand-in database.\n"
    "A missing --db file is made as the demo, N times the small company (1 to 500; 21 gives 5,000 products).\n";

// Accepts a date alone, which means midnight, or a date with a full time; hours and minutes
// without seconds give five fields and are refused.
bool ParseClock(const std::string& text, core::TDateTime& out) {
  int y, mo, d, h = 0, mi = 0, s = 0;
  // Catches a character after the seconds: it makes sscanf return 7, so "2024-05-01 10:30:00x" is
  // refused.
  char tail;
  int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail);
  if (n != 3 && n != 6) return false;
  core::TDateTime date, time;
  if (!core::TryEncodeDate(y, mo, d, date) || !core::TryEncodeTime(h, mi, s, 0, time)) return false;
  out = date + time;
  return true;
}

// 15 significant digits in C form, never with an exponent (1e20 is 100000000000000000000).
std::string PlainNumber(double d) {
  // Room for the longest plain form: the largest double has 309 digits before the point.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  std::string s = buf;
  auto e = s.find('e');
  if (e == std::string::npos) return s;
  int exponent = std::atoi(s.c_str() + e + 1);
  // Keeps 15 significant digits whatever the exponent: 1.5e-07 gets 14 + 7 = 21 decimals and, once
  // its zeros are trimmed, prints as 0.00000015.
  int decimals = exponent >= 14 ? 0 : 14 - exponent;
  std::snprintf(buf, sizeof buf, "%.*f", decimals, d);
  s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

// A Null prints as an empty field, so it looks the same as an empty text.
std::string Field(const core::Variant& v, oracle::ColumnType type) {
  if (v.IsNull()) return {};
  if (type == oracle::ColumnType::DateTime || v.Type() == core::VarType::DateTime) {
    core::DateParts dp;
    core::TimeParts tp;
    core::TDateTime t = v.AsFloat();
    // Rounds to the nearest whole second, since a day fraction is seldom exact: 35999.9999996
    // seconds becomes 36000 and prints 10:00:00, not 09:59:59. The cast cuts toward zero, hence
    // the -0.5 for negative dates.
    t = static_cast<double>(static_cast<long long>(t * 86400.0 + (t >= 0 ? 0.5 : -0.5))) / 86400.0;
    core::DecodeDateTime(t, dp, tp);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", dp.year, dp.month, dp.day, tp.hour, tp.minute,
                  tp.second);
    return buf;
  }
  if (v.IsNumeric()) return PlainNumber(v.AsFloat());
  if (v.Type() == core::VarType::Boolean) return v.AsBoolean() ? "1" : "0";
  return v.Bytes();
}

}  // namespace

int RunErpSql(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string dbPath = "erpdb-demo.db", clock, user, statement, size;
  bool haveStatement = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop doesn't read
    // it again; false when the option comes last.
    auto value = [&](std::string& target) {
      if (i + 1 >= argc) return false;
      target = argv[++i];
      return true;
    };
    if (a == "--db") {
      if (!value(dbPath)) return err << kUsage, 2;
    } else if (a == "--clock") {
      if (!value(clock)) return err << kUsage, 2;
    } else if (a == "--user") {
      if (!value(user)) return err << kUsage, 2;
    } else if (a == "--demo-size") {
      if (!value(size)) return err << kUsage, 2;
    } else if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else if (!haveStatement) {
      statement = a;
      haveStatement = true;
    } else {
      err << kUsage;
      return 2;
    }
  }
  if (!haveStatement) statement.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  statement = core::Trim(statement);
  // A block typed as in SQL*Plus may end with a line holding only '/'.
  if (statement.size() > 1 && statement.back() == '/' && statement[statement.size() - 2] == '\n')
    statement = core::Trim(statement.substr(0, statement.size() - 1));
  if (statement.empty()) {
    err << kUsage;
    return 2;
  }
  try {
    Settings cfg = DefaultSettings();
    DemoOptions demo;
    if (!size.empty() && !ParseDemoSize(size, demo.size)) {
      err << "erpsql: bad --demo-size value '" << size << "'\n";
      return 2;
    }
    if (!clock.empty()) {
      core::TDateTime t;
      if (!ParseClock(clock, t)) {
        err << "erpsql: bad --clock value '" << clock << "'\n";
        return 2;
      }
      // Before the database is opened: a demo made now takes its dates from this clock.
      demo.clock = std::make_shared<core::FixedClock>(t);
    }
    auto db = OpenDemoDatabase(dbPath, cfg, demo);
    // The session is opened by user name alone; --user replaces the configured account.
    auto session = db->ConnectTrusted(user.empty() ? cfg.user : user);
    oracle::Binds binds;
    auto cursor = session->Execute(statement, binds);
    // Without a cursor there are no rows to show, so the affected row count is the output.
    if (!cursor) {
      out << session->RowsAffected() << "\n";
      return 0;
    }
    // The column names are printed even when no row follows.
    const auto& cols = cursor->Columns();
    for (size_t i = 0; i < cols.size(); ++i) out << (i ? "\t" : "") << cols[i].name;
    out << "\n";
    while (cursor->Next()) {
      for (size_t i = 0; i < cols.size(); ++i) out << (i ? "\t" : "") << Field(cursor->Value(i), cols[i].type);
      out << "\n";
    }
    return 0;
  } catch (const core::Exception& e) {
    err << e.Message() << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
}

}  // namespace erpdb
