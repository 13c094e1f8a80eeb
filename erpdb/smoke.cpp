// Opens (creating on first use) the demo database and prints one figure from it.
#include <cstdio>
#include <exception>

#include "erpdb/erpdb.h"
#include "platform/core/exceptions.h"

// The first argument names the database file; without one it is erpdb-demo.db in the working
// directory. A query that returns no row prints nothing and still exits with 0; only an exception
// gives 1.
int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : "erpdb-demo.db";
  try {
    auto cfg = erpdb::DefaultSettings();
    auto db = erpdb::OpenDemoDatabase(path, cfg);
    auto s = db->Connect(cfg.user, cfg.password);
    oracle::Binds b{{"EMPRESA", cfg.company}};
    // Must run on this session before the query, whose WHERE clause compares with GET_EMPRESA.
    s->Execute("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(:EMPRESA); END;", b);
    oracle::Binds none;
    auto c = s->Execute(
        "SELECT E.RAZAO_SOCIAL, (SELECT COUNT(*) FROM VELKA_RH.FUNCIONARIO) FUNCIONARIOS "
        "FROM VELKA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = VELKA.PKG_VELKA.GET_EMPRESA",
        none);
    if (c->Next())
      std::printf("%s: company %d, %s, %lld user(s)\n", path.c_str(), cfg.company, c->Value(0).AsString().c_str(),
                  static_cast<long long>(c->Value(1).AsInteger()));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
