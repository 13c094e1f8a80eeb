// Pipelined table functions as eponymous virtual tables: TABLE(pkg.fn(a, b)) becomes
// ora_tf_<id>(a, b), whose hidden columns take the arguments, so a call may also take its
// arguments from an earlier table of the FROM list.
#include <cstring>

#include "platform/core/exceptions.h"
#include "platform/oracle/engine.h"

namespace oracle {

namespace {

using Impl = StandInSession::Impl;

// The engine keeps the address of module, so it lives in the same heap object as the data its
// callbacks need. The length of integer is also the number of visible columns, which Column relies
// on.
struct Module {
  sqlite3_module module;
  Impl* impl;
  const Routine* routine;
  // By column: whether it reads as a whole number (a kept row's cells are read thousands of times
  // a statement).
  std::vector<char> integer;
};

// The engine knows only the address of base and the callbacks cast it back, so base must stay the
// first member. The same holds for VCursor.
struct VTab {
  sqlite3_vtab base;
  Module* mod;
};

// Filter fills either own or shared and empties both beforehand. The arguments are kept because
// the hidden columns are read back from them.
struct VCursor {
  sqlite3_vtab_cursor base;
  Rows own;  // what a plain body answered
  SharedNumberRows shared;  // what a sharing body answered
  size_t Count() const { return shared ? shared->Count() : own.size(); }
  std::vector<core::Variant> args;
  size_t row = 0;
  std::shared_ptr<void> state;  // the routine's, across the calls on this cursor
};

const char* DeclType(ColumnType t) {
  switch (t) {
    case ColumnType::Float:
    case ColumnType::Integer: return "NUMBER";
    case ColumnType::DateTime: return "DATE";
    case ColumnType::Blob: return "BLOB";
    case ColumnType::Memo: return "CLOB";
    default: return "VARCHAR2(4000)";
  }
}

// Two columns and two arguments give x("ID" NUMBER, "NAME" VARCHAR2(4000), ora$arg0 HIDDEN,
// ora$arg1 HIDDEN). The arguments must follow the visible columns, since BestIndex and Column find
// them by subtracting the column count.
int Connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
  auto* mod = static_cast<Module*>(aux);
  std::string ddl = "CREATE TABLE x(";
  const auto& cols = mod->routine->columns;
  for (size_t i = 0; i < cols.size(); ++i) {
    if (i) ddl += ", ";
    ddl += "\"" + cols[i].name + "\" " + DeclType(cols[i].type);
  }
  for (size_t i = 0; i < mod->routine->arity; ++i) ddl += ", ora$arg" + std::to_string(i) + " HIDDEN";
  ddl += ")";
  int rc = sqlite3_declare_vtab(db, ddl.c_str());
  if (rc != SQLITE_OK) return rc;
  auto* t = new VTab();
  t->mod = mod;
  *out = &t->base;
  return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* v) {
  delete reinterpret_cast<VTab*>(v);
  return SQLITE_OK;
}

int BestIndex(sqlite3_vtab* v, sqlite3_index_info* info) {
  auto* t = reinterpret_cast<VTab*>(v);
  int ncols = static_cast<int>(t->mod->routine->columns.size());
  int arity = static_cast<int>(t->mod->routine->arity);
  std::vector<int> at(static_cast<size_t>(arity), -1);
  bool unusable = false;
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    // Conditions on visible columns, or other than equality, are not taken up here; the engine
    // tests them on the rows itself.
    if (c.iColumn < ncols || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
    if (!c.usable) {
      unusable = true;
      continue;
    }
    at[static_cast<size_t>(c.iColumn - ncols)] = i;
  }
  // The arguments bound, in order: idxNum carries which ones.
  int mask = 0, next = 1;
  // With three arguments of which the first and third are given, the mask is 1 + 4 = 5 and they
  // arrive as argv[0] and argv[1]. Filter walks the bits in the same order, so the two loops must
  // change together.
  for (int k = 0; k < arity; ++k) {
    if (at[static_cast<size_t>(k)] < 0) continue;
    auto& u = info->aConstraintUsage[at[static_cast<size_t>(k)]];
    u.argvIndex = next++;
    u.omit = 1;
    mask |= 1 << k;
  }
  // Refusing this plan makes the planner try another join order, in which the table that supplies
  // the argument is read first.
  if (unusable) return SQLITE_CONSTRAINT;  // wait for the table whose columns the arguments name
  info->idxNum = mask;
  info->estimatedCost = 10;
  info->estimatedRows = 100;
  return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* c = new VCursor();
  *out = &c->base;
  return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* c) {
  delete reinterpret_cast<VCursor*>(c);
  return SQLITE_OK;
}

core::Variant ArgValue(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return core::Variant(sqlite3_value_double(v));
    case SQLITE_TEXT: return ReadValue(v, ColumnType::String);
    case SQLITE_BLOB: return ReadValue(v, ColumnType::Blob);
    default: return {};
  }
}

// Runs again on the same cursor for each new set of arguments, for instance once per row of an
// earlier table in a join. Arguments not given stay Null, and state carries over from one run to
// the next.
int Filter(sqlite3_vtab_cursor* cur, int idxNum, const char*, int argc, sqlite3_value** argv) {
  auto* c = reinterpret_cast<VCursor*>(cur);
  auto* t = reinterpret_cast<VTab*>(cur->pVtab);
  const Routine* r = t->mod->routine;
  c->args.assign(r->arity, core::Variant());
  int k = 0;
  for (size_t i = 0; i < r->arity && k < argc; ++i)
    if (idxNum & (1 << i)) c->args[i] = ArgValue(argv[k++]);
  c->row = 0;
  try {
    RoutineCall call(*t->mod->impl->owner, c->args, &c->state);
    // Emptied before the routine runs, so a failure leaves no rows of the previous call behind.
    c->own.clear();
    c->shared.reset();
    if (r->sharedTable)
      c->shared = r->sharedTable(call);
    else
      c->own = r->table(call);
  } catch (const std::exception& e) {
    t->mod->impl->CaptureCurrent();
    sqlite3_free(t->base.zErrMsg);
    // The engine frees zErrMsg itself, so the text must come from its own allocator and the old
    // one is released first. The "%s" keeps percent signs in the message from being read as
    // formats.
    t->base.zErrMsg = sqlite3_mprintf("%s", e.what());
    return SQLITE_ERROR;
  }
  return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* cur) {
  ++reinterpret_cast<VCursor*>(cur)->row;
  return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* cur) {
  auto* c = reinterpret_cast<VCursor*>(cur);
  return c->row >= c->Count();
}

int Column(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int i) {
  auto* c = reinterpret_cast<VCursor*>(cur);
  auto* t = reinterpret_cast<VTab*>(cur->pVtab);
  const size_t ncols = t->mod->integer.size();
  const size_t col = static_cast<size_t>(i);
  // Hidden columns give back the argument of the current call: with two visible columns, column 3
  // is args[1].
  if (col >= ncols) {
    ResultValue(ctx, col - ncols < c->args.size() ? c->args[col - ncols] : core::Variant());
    return SQLITE_OK;
  }
  if (c->shared) {
    // A row shorter than the columns reads Null past its end, as a plain body's row does.
    if (col >= c->shared->width) {
      sqlite3_result_null(ctx);
      return SQLITE_OK;
    }
    // Cells lie row after row: with a width of 3, row 2 and column 1 are at 2 * 3 + 1 = 7.
    const double v = c->shared->cells[c->row * c->shared->width + col];
    if (t->mod->integer[col])
      sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(WholeNumber(v)));
    else
      sqlite3_result_double(ctx, v);
    return SQLITE_OK;
  }
  const auto& row = c->own[c->row];
  ResultValue(ctx, col < row.size() ? row[col] : core::Variant());
  return SQLITE_OK;
}

int RowId(sqlite3_vtab_cursor* cur, sqlite3_int64* id) {
  *id = static_cast<sqlite3_int64>(reinterpret_cast<VCursor*>(cur)->row);
  return SQLITE_OK;
}

}  // namespace

void RegisterTableFunctions(sqlite3* db, Impl* impl) {
  for (const auto& r : impl->database->Routines().All()) {
    if (r->kind != Routine::Kind::TableFunction) continue;
    auto* m = new Module();
    // The callbacks left null matter: without xCreate the table exists by its name alone and
    // cannot be made by CREATE VIRTUAL TABLE, and without xUpdate it is read-only.
    std::memset(&m->module, 0, sizeof m->module);
    m->module.iVersion = 0;
    m->module.xConnect = Connect;
    m->module.xBestIndex = BestIndex;
    m->module.xDisconnect = Disconnect;
    m->module.xOpen = Open;
    m->module.xClose = Close;
    m->module.xFilter = Filter;
    m->module.xNext = Next;
    m->module.xEof = Eof;
    m->module.xColumn = Column;
    m->module.xRowid = RowId;
    m->impl = impl;
    m->routine = r.get();
    for (const ColumnInfo& c : r->columns) m->integer.push_back(c.type == ColumnType::Integer);
    std::string name = "ora_tf_" + std::to_string(r->id);
    // The engine owns m from here on and deletes it through the last argument, when the connection
    // closes and also when registration fails, so it must not be deleted here.
    sqlite3_create_module_v2(db, name.c_str(), &m->module, m, [](void* p) { delete static_cast<Module*>(p); });
  }
}

}  // namespace oracle
