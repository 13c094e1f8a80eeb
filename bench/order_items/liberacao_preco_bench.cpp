// The release worksheet of 1,000 default products for one client, agent and table: opened (the
// products listed with their table prices) and every row released and saved, as the user does it
// through the form; against the same work in plain statements on the stand-in's session (the list
// read once; for each row the user's bands, a key from the sequence, the update and, with no row
// changed, the insert, each row committed). Each iteration starts from a database without
// releases. The ratio printed is the median of the iterations' ratios.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "order_items/price_release/liberacao_preco_produto.h"
#include "pedido_bench.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;
// Milliseconds as a double, so parts of a millisecond are kept; the clock is steady, so a change
// of the system time cannot bend a reading.
double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// CPU time of the process, beside the wall clock: a loaded machine stretches the one, not the other.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  // Seconds and nanoseconds both brought to milliseconds: 2 s and 500,000,000 ns give 2500.
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Sets how many products are stored and how many rows the worksheet must list; a different count
// there throws.
constexpr int kProdutos = 1000;

// One client, agent, company and table, all under key 1, which the floor's statements and the
// worksheet's script write as literals: a key changed here must change there too. The session's
// user gets the one band, 0 to 5 percent.
const char* const kCadastro = R"SQL(
INSERT INTO VELKA_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'Bovinos');
INSERT INTO VELKA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_FAMILIA, TIPO_MATERIAL) VALUES (1, 1, 'P');
INSERT INTO VELKA.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) SELECT USER, 1 FROM DUAL;
INSERT INTO VELKA_VEN.PARAMETROS (CODIGO_EMPRESA) VALUES (1);
INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (1, 1, 'Cliente', 1);
INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (2, 2, 'Agente', 1);
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, TIPO_PESSOA, NOME_FANTAZIA, RAZAO_SOCIAL, UF) VALUES (1, 1, 'J', 'Cliente', 'Cliente Ltda', 'SP');
INSERT INTO VELKA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, CODIGO_ENTIDADE) VALUES (1, 2);
INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (1, 1);
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 10, 1, 'Tabela');
INSERT INTO VELKA_VEN.TABELA_PRECO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO) VALUES (1, 1);
INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, PERCENTUAL_MINIMO, PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (1, 0, 5, 'P');
INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) SELECT 1, USER FROM DUAL
)SQL";

// Whole prices from 10 to 109, repeating every 100 products: product 1 costs 11, product 100 costs
// 10.
double Tabela(int i) { return 10 + i % 100; }
// Three percent under the table price, to the cent, which stays inside the 0 to 5 band: product 1
// goes from 11 to 10.67.
double Liberado(int i) { return std::round(Tabela(i) * 97) / 100; }

// The same number keys a product and its two other rows, and its code is that number plus 5000.
// The LIBERACAO_PRECO_PRODUTO row is what makes kLista pick the product up.
void Produtos(oracle::StandInSession& s) {
  for (int i = 1; i <= kProdutos; ++i) {
    s.Exec("INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA) VALUES (:1, :2, :3, 1, 1)",
           {i, 5000 + i, "Produto " + std::to_string(i)});
    s.Exec("INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
           "VALUES (:1, 1, :2, :3)",
           {i, i, Tabela(i)});
    s.Exec("INSERT INTO VELKA_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO, SEQUENCIAL_PRODUTO) VALUES (:1, :2)", {i, i});
  }
}

// ---- the floor ----------------------------------------------------------------------------------

const char* const kLista = R"SQL(SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,
       VELKA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(1, P.SEQUENCIAL_PRODUTO, 1, 1, 0, :1, P.CODIGO_LINHA, NULL, 1) PRECO
  FROM VELKA_VEN.PRODUTO P
 WHERE EXISTS (SELECT 1 FROM VELKA_VEN.LIBERACAO_PRECO_PRODUTO D WHERE D.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)
   AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.LIBERACAO_PRECO L WHERE L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
                    AND L.CODIGO_CLIENTE = 1 AND L.CODIGO_EMPRESA = 1 AND :2 BETWEEN L.DATA_VENCIMENTO AND L.DATA_VENCIMENTO)
 ORDER BY TO_NUMBER(SUBSTR(VELKA.SO_NUMERO(P.CODIGO_PRODUTO), 1, 50)))SQL";
const char* const kFaixas =
    "SELECT F.PERCENTUAL_MINIMO, F.PERCENTUAL_MAXIMO, F.TIPO_FAIXA FROM VELKA_VEN.FAIXA_LIBERACAO_PRECO F, "
    "VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER U WHERE F.ID_FAIXA_LIBERACAO_PRECO = U.ID_FAIXA_LIBERACAO_PRECO AND "
    "TRIM(U.USUARIO) = TRIM(USER) ORDER BY F.PERCENTUAL_MINIMO";
// The placeholders are out of order in the text: the caller passes the product, the price and the
// day, following the numbers.
const char* const kAtualiza =
    "UPDATE VELKA_VEN.LIBERACAO_PRECO SET PRECO_LIBERADO = :2 WHERE SEQUENCIAL_PRODUTO = :1 AND CODIGO_CLIENTE = 1 "
    "AND CODIGO_EMPRESA = 1 AND CODIGO_REPRESENTANTE = 1 AND SEQUENCIAL_TABELA_PRECO = 1 AND :3 BETWEEN DATA_VENCIMENTO "
    "AND NVL(DATA_VENCIMENTO_FINAL, DATA_VENCIMENTO)";
const char* const kInsere =
    "INSERT INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_REPRESENTANTE, "
    "SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, "
    "USUARIO) VALUES (:1, 1, 1, 1, 1, :2, :3, :4, :5, :6, USER)";

// Does the worksheet's work in bare statements. Needs LIBERACAO_PRECO empty at the start: a
// product already released for the day would drop out of kLista.
void Piso(oracle::StandInSession& s, core::TDateTime dia) {
  struct Linha {
    core::Variant produto;
    double preco;
  };
  std::vector<Linha> linhas;
  // The same day goes in twice, for the price and for the search of existing releases. The list is
  // read whole before the first write, since it depends on the table the loop fills.
  auto lista = s.Query(kLista, {core::Variant::DateTime(dia), core::Variant::DateTime(dia)});
  while (lista->Next()) linhas.push_back({lista->Value(0), lista->Value(3).AsFloat()});
  for (size_t i = 0; i < linhas.size(); ++i) {
    // Rows come ordered by product code, so the first is product 1 and the n-th gets Liberado(n).
    const int n = static_cast<int>(i) + 1;
    auto faixas = s.Query(kFaixas);
    // The bands are fetched and dropped: only the cost of reading them counts here.
    while (faixas->Next()) {
    }
    const core::Variant id = s.QueryValue("SELECT VELKA_VEN.SQ_LIBERACAO_PRECO.NEXTVAL FROM DUAL");
    // Each row in a transaction of its own, as the worksheet writes it.
    s.StartTransaction();
    // With the table emptied beforehand the update finds no row, so the insert runs as well and
    // both are paid for.
    if (s.Exec(kAtualiza, {linhas[i].produto, Liberado(n), core::Variant::DateTime(dia)}) == 0)
      s.Exec(kInsere, {id, linhas[i].produto, linhas[i].preco, Liberado(n), core::Variant::DateTime(dia),
                       core::Variant::DateTime(dia)});
    s.Commit();
  }
}

// ---- the worksheet ------------------------------------------------------------------------------

struct Resultado {
  // Milliseconds. The opening is part of the total, as both count from the same start; cpu covers
  // the same stretch as total.
  double abrir = 0, total = 0, cpu = 0;
};

Resultado Planilha(PedidoBench& b) {
  Resultado r;
  auto* f = ui::CreateForm<order_items::TF_LiberacaoPrecoProduto>(nullptr);
  // The script is handed over before ShowModal, which runs it; it fills r by reference. Creating
  // and freeing the form stay outside the times.
  b.ui.ExpectModal<order_items::TF_LiberacaoPrecoProduto>([&](order_items::TF_LiberacaoPrecoProduto& p) {
    const Clock::time_point inicio = Clock::now();
    const double cpu = CpuMs();
    p.dblEmpresa->SetKeyValue(1);
    p.NumEdit2->SetValue(1);
    // The exit handler is called directly, after the value is set and before the list is opened.
    p.NumEdit2Exit(p.NumEdit2);
    p.Atualiza();
    r.abrir = Ms(inicio);
    db::TQuery& q = p.Q_Produtos;
    int n = 0;
    for (q.First(); !q.Eof(); q.Next()) {
      q.Edit();
      q.FieldByName("PRECO_LIBERADO").SetAsFloat(Liberado(++n));
      q.Post();
    }
    r.total = Ms(inicio);
    r.cpu = CpuMs() - cpu;
    // Checked once the times are taken, so it costs nothing in them; with fewer or more rows the
    // ratio would compare unequal work.
    if (n != kProdutos) throw std::runtime_error("the worksheet listed " + std::to_string(n) + " products");
    p.Close();
  });
  f->ShowModal();
  ui::TComponent::Free(f);
  return r;
}

void BM_PlanilhaLiberacao(benchmark::State& state) {
  PedidoBench b(kCadastro);
  Produtos(*b.session);
  // The floor has a session of its own on the same database.
  std::unique_ptr<oracle::StandInSession> piso = b.database->Connect(b.cfg.user, b.cfg.password);
  std::vector<double> abrir, ratios, pisos, cpuPlanilha, cpuPisos, cpuRatios;
  for (auto _ : state) {
    b.session->Exec("DELETE FROM VELKA_VEN.LIBERACAO_PRECO");
    const Resultado r = Planilha(b);
    // Emptied again, untimed, so that the floor does not meet the releases the worksheet has just
    // saved.
    b.session->Exec("DELETE FROM VELKA_VEN.LIBERACAO_PRECO");
    const Clock::time_point inicio = Clock::now();
    const double cpu = CpuMs();
    // The floor cuts the time of day off, leaving the whole day that is stored as the release's
    // date.
    Piso(*piso, std::floor(b.agora));
    const double p = Ms(inicio);
    const double pc = CpuMs() - cpu;
    cpuPlanilha.push_back(r.cpu);
    cpuPisos.push_back(pc);
    cpuRatios.push_back(r.cpu / pc);
    abrir.push_back(r.abrir);
    pisos.push_back(p);
    ratios.push_back(r.total / p);
    // The library takes seconds: a total of 2500 ms is passed as 2.5. Only the worksheet's time is
    // reported this way; the floor shows in the printed lines.
    state.SetIterationTime(r.total / 1000);
  }
  // The first figure is the opening alone, while the ratio sets opening and saving together
  // against the plain statements.
  std::printf("worksheet open ms %s, plain statements ms %s, worksheet / plain %s\n", Spread(abrir, 1).c_str(),
              Spread(pisos, 1).c_str(), Spread(ratios, 2).c_str());
  std::printf("cpu ms: worksheet open and save %s, plain statements %s, worksheet / plain %s\n",
              Spread(cpuPlanilha, 1).c_str(), Spread(cpuPisos, 1).c_str(), Spread(cpuRatios, 2).c_str());
}
// Manual time keeps the deletes and the floor out of the reported figure. The iteration count is
// fixed, so the database is built once and each spread is over five values.
BENCHMARK(BM_PlanilhaLiberacao)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
