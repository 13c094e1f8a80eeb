// The shared lookup dialog over 100,000 rows: its open up to the first screen of rows the grid
// shows, and a word search up to its first screen, for the order editor's client lookup of an
// agent with 100,000 clients (and of an agent with 50 of them), for the plain client lookup of the
// credit-limit request and for the item editor's product lookup over a price table of 100,000
// products. The floor is a plain SQLite statement on a connection of its own, written for the same
// rows and stepped as far as the screen shows; the rows are checked to be the same, in the same order.
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "framework/lookups.h"
#include "platform/db/database.h"
#include "platform/oracle/stand_in.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/forms.h"
#include "spine/shared_query.h"
#include "spread.h"

namespace {

constexpr int kClients = 100000;
constexpr int kAgent = 7001;
constexpr int kSmallAgent = 7002;  // 50 of the clients
constexpr int kSmallClients = 50;
// Must stay equal to kAgent: the product floors bind one number to ?1 and compare it both with the
// price table and with the agent of the product line.
constexpr int kTable = 7001;  // the price table of every product
constexpr int kLines = 10;  // product lines, all of the agent's
// Keep it at or below kSmallClients, since main requires a full first screen from every lookup,
// the agent with 50 clients included.
constexpr int kScreen = 30;  // rows the grid shows at once
constexpr int kRuns = 7;

// Throws with the connection's last error unless rc is one of the three codes SQLite gives for
// success: done, a row ready, or plain OK.
void Check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// 100,000 clients, all of the one agent, their names in an order of their own (not the codes').
void Fill(oracle::StandInSession& s) {
  // One transaction spans about half a million inserts: five for each i, plus the 50 links of the
  // small agent and the 10 product lines.
  s.StartTransaction();
  for (int i = 0; i < kClients; ++i) {
    const int code = 900000 + i;
    // 7919 shares no factor with 100,000, so each number from 0 to 99,999 comes up once: i = 1
    // gives 7919, i = 13 gives 102,947 and so 2947. Names without duplicates leave no ties in the
    // sorts, which the row-by-row comparison with the floor relies on. The largest product, 99,999
    // * 7919, fits an int; past about 271,000 clients it would overflow.
    const int order = (i * 7919) % kClients;  // a permutation: names sort apart from codes
    char name[64], legal[96], doc[32];
    std::snprintf(name, sizeof name, "CLIENTE %06d MERCADO", order);
    std::snprintf(legal, sizeof legal, "CLIENTE %06d COMERCIO DE ALIMENTOS LTDA", order);
    std::snprintf(doc, sizeof doc, "%014d", 10000000 + i);
    // Both inserts below share these four values: the number in a placeholder picks the value, so
    // :1 may repeat and :3 may come before :2.
    const std::vector<core::Variant> v = {core::Variant(code), core::Variant(name), core::Variant(legal), core::Variant(doc)};
    s.Exec("INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA, FANTASIA, RAZAO_SOCIAL, CPF_CNPJ) "
           "VALUES (:1, :1, :2, 1, :2, :3, :4)", v);
    s.Exec("INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, RAZAO_SOCIAL, CGC, NOME_FANTAZIA, ATIVO) "
           "VALUES (:1, :1, :3, :4, :2, 1)", v);
    s.Exec("INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (:1, :2)",
           {core::Variant(code), core::Variant(kAgent)});
    // The step is 100,000 / 50 = 2000, so the small agent gets codes 900000, 902000 and so on up
    // to 998000. These clients stay linked to the big agent as well. The count is exact only while
    // kSmallClients divides kClients.
    if (i % (kClients / kSmallClients) == 0)
      s.Exec("INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (:1, :2)",
             {core::Variant(code), core::Variant(kSmallAgent)});
    char description[64];
    std::snprintf(description, sizeof description, "PRODUTO %06d CORTE RESFRIADO", order);
    s.Exec("INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, NOME, CODIGO_MATERIAL, "
           "CODIGO_LINHA) VALUES (:1, :1, :2, :2, :1, :3)",
           {core::Variant(code), core::Variant(description), core::Variant(1 + i % kLines)});
    s.Exec("INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
           "VALUES (:1, :2, :1, 10)",
           {core::Variant(code), core::Variant(kTable)});
  }
  for (int line = 1; line <= kLines; ++line)
    s.Exec("INSERT INTO VELKA_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE) VALUES (:1, :2)",
           {core::Variant(line), core::Variant(kAgent)});
  // The floor reads the file on a connection of its own, which sees these rows only once they are
  // committed.
  s.Commit();
}

// One case of the bench: what a screen passes to the dialog, and the two floor statements that
// must give the same rows. Rows are compared by their first column alone, so sql, floorOpen and
// floorSearch must agree on that column and on the order.
struct Lookup {
  const char* name;
  std::string sql;  // as the screen hands it to the dialog
  std::vector<std::pair<std::string, core::Variant>> params;
  int field, op;  // the dialog's default search field and operator
  const char* floorOpen;  // plain SQLite: the same rows; ?1 the agent (or price table)
  const char* floorSearch;  // the same with the word: ?2 the LIKE pattern
  int agent;  // ?1
  std::string word;  // the word searched
  // Searched once per lookup, untimed; it must occur in the searched column of every row, or the
  // total would fall short of the floor's count.
  std::string every;  // a word of every row, for the count of all rows
};

// The first screen of codes the dialog's grid shows.
std::vector<std::string> Screen(framework::TF_PesquisaGlobal5& f) {
  // The strings are whatever the first column holds: client codes for the client lookups,
  // descriptions for the product lookup.
  std::vector<std::string> codes;
  for (const ui::TGridDisplayRow& r : f.DBGrid1->DisplayRows(0, kScreen)) codes.push_back(r.cells.at(0));
  return codes;
}

// Prepares, steps and finalizes on each call, so the floor's time includes compiling the
// statement. An empty pattern means the statement has no ?2, as with floorOpen.
std::vector<std::string> FloorScreen(sqlite3* db, const char* sql, int agent, const std::string& pattern) {
  sqlite3_stmt* s = nullptr;
  Check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, "floor");
  sqlite3_bind_int(s, 1, agent);
  if (!pattern.empty()) sqlite3_bind_text(s, 2, pattern.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<std::string> codes;
  // The size is tested before the step, so no row past the thirtieth is fetched. Each text is
  // copied into a string at once, because SQLite's pointer is valid only until the next step.
  while (codes.size() < static_cast<size_t>(kScreen) && sqlite3_step(s) == SQLITE_ROW)
    codes.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  return codes;
}

// Steps through the whole result instead of one screen; main calls it outside the timed spans.
int FloorCount(sqlite3* db, const char* sql, int agent, const std::string& pattern) {
  sqlite3_stmt* s = nullptr;
  Check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, "floor");
  sqlite3_bind_int(s, 1, agent);
  if (!pattern.empty()) sqlite3_bind_text(s, 2, pattern.c_str(), -1, SQLITE_TRANSIENT);
  int n = 0;
  while (sqlite3_step(s) == SQLITE_ROW) ++n;
  sqlite3_finalize(s);
  return n;
}

// Above 1 the dialog took more CPU time than the floor.
double Ratio(const Tempos& a, const Tempos& b) { return a.CpuRatioTo(b); }

}  // namespace

// Fills a fresh database, then reaches it two ways: the dialog through the session, the floor
// through plain SQLite on the same file. Exit code 1 means that rows differed; a slow ratio is
// printed but does not change the code.
int main() {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::shared_ptr<oracle::StandInDatabase> server = erpdb::CreateFreshDatabase(cfg);
  std::unique_ptr<oracle::StandInSession> session = server->Connect(cfg.user, cfg.password);
  Fill(*session);
  db::TDatabase database("Database1");
  database.SetDatabaseName(spine::kDatabaseName);
  // The handle is a bare pointer to the session, which is declared earlier and so is destroyed
  // after the database object.
  database.SetHandle(session.get());
  ui::testing::TestDriver driver;
  // One dialog instance serves all 28 openings, four lookups of seven runs each.
  framework::F_PesquisaGlobal5 = ui::CreateForm<framework::TF_PesquisaGlobal5>(nullptr);
  sqlite3* plain = nullptr;
  sqlite3_open_v2(server->Path().c_str(), &plain, SQLITE_OPEN_READONLY, nullptr);

  const std::string agentSql =
      "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.RAZAO_SOCIAL \"Razão "
      "Social\", E.CPF_CNPJ \"CNPJ\" FROM VELKA_VEN.V_ENTIDADE E, VELKA_FIN.CLIENTE C, VELKA_FIN.CLIENTE_REPRESENTANTE "
      "CR WHERE C.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND "
      "CR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL ORDER BY 2";
  // Schema and table form a single quoted name in the file, dot included. FANTASIA is selected for
  // ORDER BY 2; the comparison reads just the code.
  const char* agentFloor =
      "SELECT DISTINCT E.CODIGO_ENTIDADE, E.FANTASIA FROM \"VELKA_VEN.ENTIDADE\" E JOIN \"VELKA_FIN.CLIENTE\" C ON "
      "C.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE JOIN \"VELKA_FIN.CLIENTE_REPRESENTANTE\" CR ON CR.CODIGO_CLIENTE = "
      "C.CODIGO_CLIENTE WHERE CR.CODIGO_REPRESENTANTE = ?1 AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS "
      "NULL ORDER BY 2";
  const char* agentFloorSearch =
      "SELECT DISTINCT E.CODIGO_ENTIDADE, E.FANTASIA FROM \"VELKA_VEN.ENTIDADE\" E JOIN \"VELKA_FIN.CLIENTE\" C ON "
      "C.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE JOIN \"VELKA_FIN.CLIENTE_REPRESENTANTE\" CR ON CR.CODIGO_CLIENTE = "
      "C.CODIGO_CLIENTE WHERE CR.CODIGO_REPRESENTANTE = ?1 AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS "
      "NULL AND upper(E.FANTASIA) LIKE ?2 ORDER BY 2";
  // Names carry a six-digit number, so this matches 047100 to 047199.
  const std::string word = "CLIENTE 0471";  // 100 clients of the 100,000
  // The agent with 50 clients is searched by MERCADO because its name numbers are all multiples of
  // 2000, and none lies between 047100 and 047199. The credit-limit statement takes no agent, so
  // its floors use ?1 in a test that is true for any bound number, which gives the shared bind a
  // parameter without filtering rows. The product floors return the description, as that is the
  // dialog's first column there.
  const Lookup lookups[] = {
      {"client lookup of an agent (order editor)", agentSql, {{"REPRESENTANTE", core::Variant(kAgent)}}, 2, 3,
       agentFloor, agentFloorSearch, kAgent, word, "CLIENTE"},
      {"client lookup of an agent with 50 clients (order editor)", agentSql,
       {{"REPRESENTANTE", core::Variant(kSmallAgent)}}, 2, 3, agentFloor, agentFloorSearch, kSmallAgent, "MERCADO",
       "CLIENTE"},
      {"client lookup (credit-limit request)",
       "SELECT /*PRG# 9086*/ CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Razão Social\", CGC \"CNPJ\"\n"
       "  FROM VELKA_FIN.CLIENTE ORDER BY RAZAO_SOCIAL",
       {}, 2, 3, "SELECT CODIGO_CLIENTE, RAZAO_SOCIAL FROM \"VELKA_FIN.CLIENTE\" WHERE ?1 IS NOT NULL ORDER BY RAZAO_SOCIAL",
       "SELECT CODIGO_CLIENTE, RAZAO_SOCIAL FROM \"VELKA_FIN.CLIENTE\" WHERE ?1 IS NOT NULL AND upper(RAZAO_SOCIAL) "
       "LIKE ?2 ORDER BY RAZAO_SOCIAL",
       kAgent, word, "CLIENTE"},
      {"product lookup of a price table (item editor)",
       "SELECT /*PRG# 271*/ SUBSTR(P.DESCRICAO, 1, 70) \"Descrição\", P.CODIGO_PRODUTO \"Código\" "
       "FROM VELKA_VEN.PRODUTO P JOIN VELKA_VEN.ITEM_PRECO IP ON IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
       "WHERE IP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO "
       "AND EXISTS (SELECT 1 FROM VELKA_VEN.LINHA_REPRESENTANTE L WHERE L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA "
       "AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE) GROUP BY P.DESCRICAO, P.CODIGO_PRODUTO ORDER BY P.DESCRICAO",
       {{"SEQUENCIAL_TABELA_PRECO", core::Variant(kTable)}, {"CODIGO_REPRESENTANTE", core::Variant(kAgent)}}, 1, 3,
       "SELECT P.DESCRICAO FROM \"VELKA_VEN.PRODUTO\" P JOIN \"VELKA_VEN.ITEM_PRECO\" IP ON IP.SEQUENCIAL_PRODUTO = "
       "P.SEQUENCIAL_PRODUTO WHERE IP.SEQUENCIAL_TABELA_PRECO = ?1 AND EXISTS (SELECT 1 FROM "
       "\"VELKA_VEN.LINHA_REPRESENTANTE\" L WHERE L.SEQUENCIAL_LINHA = P.CODIGO_LINHA AND L.CODIGO_REPRESENTANTE = ?1) "
       "GROUP BY P.DESCRICAO, P.CODIGO_PRODUTO ORDER BY P.DESCRICAO",
       "SELECT P.DESCRICAO FROM \"VELKA_VEN.PRODUTO\" P JOIN \"VELKA_VEN.ITEM_PRECO\" IP ON IP.SEQUENCIAL_PRODUTO = "
       "P.SEQUENCIAL_PRODUTO WHERE IP.SEQUENCIAL_TABELA_PRECO = ?1 AND upper(P.DESCRICAO) LIKE ?2 AND EXISTS (SELECT 1 "
       "FROM \"VELKA_VEN.LINHA_REPRESENTANTE\" L WHERE L.SEQUENCIAL_LINHA = P.CODIGO_LINHA AND "
       "L.CODIGO_REPRESENTANTE = ?1) GROUP BY P.DESCRICAO, P.CODIGO_PRODUTO ORDER BY P.DESCRICAO",
       kTable, "PRODUTO 0471", "PRODUTO"},
  };
  bool same = true;
  std::vector<std::string> lines;
  double worst = 0;
  for (const Lookup& l : lookups) {
    Tempos open, search, floorOpen, floorSearch;
    int rows = 0, found = 0;
    for (int run = 0; run < kRuns; ++run) {
      Cronometro clock;
      // The handler is registered first and runs inside the Open call below, while the dialog is
      // up. The first reading of the clock therefore spans from that call to the first screen.
      driver.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& f) {
        std::vector<std::string> first = Screen(f);
        open.Add(clock);
        f.Word_Search->SetText(l.word);
        // Restarted after the word is typed, so the search time covers the click and the reading
        // of the screen.
        clock.Restart();
        f.B_Localiza->Click();
        std::vector<std::string> searched = Screen(f);
        search.Add(clock);
        // The floor has its own clock and runs after both dialog timings are taken.
        Cronometro floor;
        std::vector<std::string> plainFirst = FloorScreen(plain, l.floorOpen, l.agent, {});
        floorOpen.Add(floor);
        floor.Restart();
        std::vector<std::string> plainSearched = FloorScreen(plain, l.floorSearch, l.agent, "%" + l.word + "%");
        floorSearch.Add(floor);
        // Two empty screens would also compare equal, so the first one must hold the full 30 rows.
        same = same && first == plainFirst && searched == plainSearched && first.size() == kScreen;
        // The full counts are compared in the first run alone, after its timings. The word's count
        // has to be read before the second search replaces the result.
        if (run == 0) {
          found = f.Query.RecordCount();
          same = same && found == FloorCount(plain, l.floorSearch, l.agent, "%" + l.word + "%");
          f.Word_Search->SetText(l.every);
          f.B_Localiza->Click();
          rows = f.Query.RecordCount();
          same = same && rows == FloorCount(plain, l.floorOpen, l.agent, {});
        }
        // Closes the dialog so that the modal Open returns and the next run can begin.
        f.B_Cancela->Click();
      });
      clock.Restart();
      framework::F_PesquisaGlobal5->Open(l.sql, l.params, 1, l.field, l.op, framework::pgWordSearch);
    }
    const double ro = Ratio(open, floorOpen), rs = Ratio(search, floorSearch);
    // Keeps the highest of the eight ratios, an open and a search for each of the four lookups.
    worst = std::max({worst, ro, rs});
    char buf[1024];
    std::snprintf(buf, sizeof buf,
                  "%s, %d rows (%d found by the word):\n  open to the first screen: %s; floor %s; %.2fx (CPU)\n"
                  "  word search to the first screen: %s; floor %s; %.2fx (CPU)",
                  l.name, rows, found, open.Text(1).c_str(), floorOpen.Text(1).c_str(), ro, search.Text(1).c_str(),
                  floorSearch.Text(1).c_str(), rs);
    lines.push_back(buf);
  }
  sqlite3_close(plain);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  // Tested after the timings are printed, so they can still be read when the rows differ.
  if (!same) {
    std::printf("the lookup's rows differ from the floor's\n");
    return 1;
  }
  std::printf("lookups over %d rows, worst ratio of the CPU medians to the plain SQLite floor: %.2fx\n", kClients, worst);
  return 0;
}
