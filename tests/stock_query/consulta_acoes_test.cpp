// The stock screen's stock update, automatic refresh, printed report and client details, driven as
// a user would on the hand-computed company of the stock tests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/preview.h"
#include "stock_query/consulta_pedidos_detalhe_cliente.h"
#include "stock_query/relatorio_estoque_vendas.h"
#include "tests/stock_query/consulta_fixture.h"

namespace {

using namespace stocktest;
using ConsultaAcoesTest = ConsultaTest;

// The binds are movement id, warehouse, product key, weight, boxes and the blocked flag; the
// company is fixed at 1. The product is given by its key, so 1001 is passed as 1 and 1006 as 6.
const char* const kMovimento =
    "INSERT INTO VELKA_PCP.CONTA_CORRENTE_LOTE (ID_CONTA_CORRENTE_LOTE, DATA, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, "
    "SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, BLOQUEADO) VALUES (:1, SYSDATE, 1, :2, :3, :4, :5, :6)";

// ---- stock update --------------------------------------------------------------------------------

// Movements waiting in the lot ledger: 40 kg / 2 boxes of 1001 into warehouse 10, 20 kg / 1 box of
// it blocked, and 30 kg / 2 boxes of 1006, which has no balance there yet.
TEST_F(ConsultaAcoesTest, TheStockUpdateRunsTheJobOnYesAndTellsWhatHappened) {
  const struct Case {
    const char* name;
    const char* sql;  // besides the three movements
    int answer;
    const char* box;  // the box after the question; nullptr: none
    bool posted;
  } cases[] = {
      {"answered no", nullptr, ui::mrNo, nullptr, false},
      {"answered yes", nullptr, ui::mrYes, "Procedimento de atualização do Estoque concluído.", true},
      {"no job scheduled", "DELETE FROM DBA_JOBS WHERE JOB IN (5, 8)", ui::mrYes,
       "Ocorreu algum erro na atualização do Estoque.\rORA-20002: Processo de atualização do estoque não está agendado "
       "no banco de dados.",
       false},
      {"a job that fails on a movement into another company's warehouse",
       "INSERT INTO VELKA_PCP.CONTA_CORRENTE_LOTE (ID_CONTA_CORRENTE_LOTE, DATA, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, "
       "SEQUENCIAL_PRODUTO, PESO, QUANTIDADE) VALUES (9, SYSDATE, 1, 20, 2, 10, 1)",
       ui::mrYes,
       "Ocorreu algum erro na atualização do Estoque.\rORA-20001: Almoxarifado 20 não pertence à empresa 1 (movimento 9).",
       false},
  };
  ASSERT_TRUE(form->b_AtualizarEstoque->Visible());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs in a transaction that is rolled back at the end of the loop, so posted
    // balances, extra movements and deleted jobs do not reach the next case.
    session->StartTransaction();
    session->Exec(kMovimento, {1, 10, 1, 40, 2, 0});
    session->Exec(kMovimento, {2, 10, 1, 20, 1, 1});
    session->Exec(kMovimento, {3, 10, 6, 30, 2, 0});
    if (c.sql) session->Exec(c.sql);
    const Variant antes = session->QueryValue("SELECT LAST_DATE FROM DBA_JOBS WHERE JOB = 5");
    // Dialogs of the previous case are dropped so that index 0 below is this case's question. The
    // answer has to be queued before the click, because the question is asked and answered inside
    // it.
    ui.ClearDialogs();
    ui.Answer(c.answer);
    ui.Click(*form->b_AtualizarEstoque);
    ASSERT_GE(ui.Dialogs().size(), 1u);
    EXPECT_EQ(ui.Dialogs()[0].request.text, "Deseja executar o processo de atualização do estoque?");
    if (c.box) {
      ASSERT_EQ(ui.Dialogs().size(), 2u);
      EXPECT_EQ(ui.Dialogs()[1].request.text, c.box);
      EXPECT_EQ(ui.Dialogs()[1].request.caption, ".:: Advertência ::.");
    } else {
      EXPECT_EQ(ui.Dialogs().size(), 1u);
    }
    // Joining the four columns into one text lets a single comparison cover stock weight, stock
    // boxes, blocked weight and blocked boxes.
    const std::string saldo =
        session->QueryValue("SELECT PESO_ESTOQUE || '/' || QUANTIDADE_ESTOQUE || '/' || PESO_BLOQUEADO || '/' || "
                            "QUANTIDADE_BLOQUEADA FROM VELKA_MAT.SALDO_ESTOQUE WHERE CODIGO_ALMOXARIFADO = 10 AND "
                            "SEQUENCIAL_PRODUTO = 1")
            .AsString();
    const int64_t novo = session->QueryValue("SELECT COUNT(*) FROM VELKA_MAT.SALDO_ESTOQUE WHERE SEQUENCIAL_PRODUTO = 6")
                             .AsInteger();
    const int64_t pendentes =
        session->QueryValue("SELECT COUNT(*) FROM VELKA_PCP.CONTA_CORRENTE_LOTE WHERE ATUALIZADO = 0").AsInteger();
    const Variant depois = session->QueryValue("SELECT LAST_DATE FROM DBA_JOBS WHERE JOB = 5");
    if (c.posted) {
      // The free movement adds 40 kg and 2 boxes to the stock (1000 + 40, 50 + 2). The blocked one
      // raises only the blocked figures (100 + 20, 5 + 1) and not the stock.
      EXPECT_EQ(saldo, "1040/52/120/6");
      EXPECT_EQ(novo, 1);
      EXPECT_EQ(pendentes, 0);
      // The job's last run must equal the test's clock, and the label on the screen must show that
      // same moment.
      EXPECT_DOUBLE_EQ(depois.AsFloat(), kAgora);
      EXPECT_EQ(form->lbl_ultimaAtualizacaoJob->Caption(), core::DateTimeToStr(kAgora));
    } else {
      EXPECT_EQ(saldo, "1000/50/100/5");
      EXPECT_EQ(novo, 0);
      // At least three, because the failing case adds a fourth movement. None may be marked as
      // posted, not even the valid ones that came with the bad one.
      EXPECT_GE(pendentes, 3);
      // Without a last run read before the click there is no date to compare, as when the job rows
      // were deleted.
      if (!antes.IsNull()) {
        EXPECT_DOUBLE_EQ(depois.AsFloat(), antes.AsFloat());
      }
    }
    session->Rollback();
  }
}

// ---- automatic refresh ---------------------------------------------------------------------------

TEST_F(ConsultaAcoesTest, TheAutomaticRefreshRunsExactlyWhileItsSwitchIsOn) {
  ui::TTimer& timer = *form->TimerAtualiacaoAuto;
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(form->lblAtualizacaoAutomatica->Caption(), "Desativada");
  EXPECT_EQ(form->lblAtualizacaoAutomatica->Font()->Color(), ui::clRed);

  ui.Click(*form->B_LigaTimer);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 60000u) << "the period its text names";
  EXPECT_EQ(form->lblAtualizacaoAutomatica->Caption(), "Ativada de 1 em 1 minuto");
  EXPECT_EQ(form->lblAtualizacaoAutomatica->Font()->Color(), ui::clGreen);

  ui::TcxGridDataRow* produto = form->DBTVConsulta->ViewData().RowOfRecord(Registro(1002, 2));
  // The focus goes to a product other than the one changed below, so a refresh that jumped to the
  // first or the changed row would show.
  produto->SetFocused(true);
  session->Exec("UPDATE VELKA_MAT.SALDO_ESTOQUE SET PESO_ESTOQUE = 1100 WHERE CODIGO_ALMOXARIFADO = 10 AND SEQUENCIAL_PRODUTO = 1");
  // Tick stands for one elapsed period, so the test need not wait a minute.
  timer.Tick();
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "ESTOQUE_PESO"), 1100);
  EXPECT_EQ(form->DBTVConsulta->Controller().FocusedRecordIndex(), Registro(1002, 2)) << "the focus is kept";

  ui.Click(*form->B_LigaTimer);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(form->lblAtualizacaoAutomatica->Caption(), "Desativada");
  EXPECT_EQ(form->lblAtualizacaoAutomatica->Font()->Color(), ui::clRed);
  session->Exec("UPDATE VELKA_MAT.SALDO_ESTOQUE SET PESO_ESTOQUE = 1200 WHERE CODIGO_ALMOXARIFADO = 10 AND SEQUENCIAL_PRODUTO = 1");
  timer.Tick();
  // The table already holds 1200; the grid still showing 1100 proves that a tick does nothing once
  // the switch is off.
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "ESTOQUE_PESO"), 1100);

  // Switched on again so that closing the form has a running timer to stop.
  ui.Click(*form->B_LigaTimer);
  form->Close();
  EXPECT_FALSE(timer.Enabled()) << "stopped when the screen closes";
}

// Asks the scripted answers, but one period of the timer elapses while each question is open.
class TickingDialogs : public ui::IDialogService {
 public:
  TickingDialogs(ui::IDialogService& answers, ui::TTimer& timer) : answers_(answers), timer_(timer) {}
  int Message(const ui::MessageRequest& r) override {
    // The tick comes before the answer is fetched, so the timer fires while the question is still
    // open. File and print dialogs are passed on without a tick.
    timer_.Tick();
    return answers_.Message(r);
  }
  std::optional<std::string> FileDialog(const ui::FileDialogRequest& r) override { return answers_.FileDialog(r); }
  bool PrintDialog(ui::PrintSettings& s) override { return answers_.PrintDialog(s); }

 private:
  // Neither object is owned: both must outlive this one, and the previous dialog service must be
  // put back before it goes out of scope.
  ui::IDialogService& answers_;
  ui::TTimer& timer_;
};

TEST_F(ConsultaAcoesTest, NoRefreshWhileTheQueryIsEmptyOrTheUserIsInADialogOrAnotherWindow) {
  ui::TTimer& timer = *form->TimerAtualiacaoAuto;
  ui.Click(*form->B_LigaTimer);
  int buscas = 0;
  // Counts every opening of the query, so a refresh is noticed even when it would bring back the
  // same figures.
  form->Q_Consulta.BeforeOpen = [&](db::TDataSet&) { ++buscas; };
  // Adds 1 kg to every balance: had a refresh slipped through, product 1001 would read 1001 kg and
  // not 1000.
  const char* const kMais = "UPDATE VELKA_MAT.SALDO_ESTOQUE SET PESO_ESTOQUE = PESO_ESTOQUE + 1";

  // A question of the screen's own action.
  TickingDialogs ticking(ui, timer);
  ui::IDialogService* antes = ui::SetDialogService(&ticking);
  ui.Answer(ui::mrNo);
  ui.Click(*form->b_AtualizarEstoque);
  ui::SetDialogService(antes);
  EXPECT_EQ(buscas, 0) << "during a question";

  // A window shown over the screen.
  session->Exec(kMais);
  // The handler must be registered before the click that opens the window. It runs while the
  // window is up, and closing the window there lets the click return.
  ui.ExpectModal<stock_query::TF_ConsultaPedidosDetalheCliente>([&](stock_query::TF_ConsultaPedidosDetalheCliente& f) {
    timer.Tick();
    f.Close();
  });
  db::TQuery& d = form->Q_ConsultaDetalhe;
  // The click below needs a row 0 in the detail grid.
  ASSERT_FALSE(d.IsEmpty());
  const int coluna = form->DBTVConsultaDetalhe->FindColumnByFieldName("RAZAO_SOCIAL_CLIENTE")->Index();
  form->DBTVConsultaDetalhe->UserClickCell(0, form->DBTVConsultaDetalhe->Columns(coluna));
  EXPECT_EQ(ui.ModalLog(), (std::vector<std::string>{"TF_ConsultaPedidosDetalheCliente"}));
  EXPECT_EQ(buscas, 0) << "during the client's details";
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "ESTOQUE_PESO"), 1000);

  // Nothing to refresh: the query found no product.
  session->Exec("DELETE FROM VELKA_VEN.ESTOQUE_RESERVADO");
  session->Exec("DELETE FROM VELKA_MAT.SALDO_ESTOQUE");
  ui.Click(*form->B_Localiza);
  ASSERT_TRUE(form->Q_Consulta.IsEmpty());
  // The search just made opened the query itself, so the count starts again from zero before the
  // tick.
  buscas = 0;
  // A balance that a new search could find: the grid stays empty because no refresh ran, not
  // because there was nothing to read.
  session->Exec("INSERT INTO VELKA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, PESO_ESTOQUE, "
                "QUANTIDADE_ESTOQUE) VALUES (1, 10, 1, 100, 5)");
  timer.Tick();
  EXPECT_EQ(buscas, 0);
  EXPECT_TRUE(form->Q_Consulta.IsEmpty());
}

// ---- client details ------------------------------------------------------------------------------

TEST_F(ConsultaAcoesTest, TheClientsNameOpensItsDetailsReadOnly) {
  // Filled inside the handler, since the window and its labels are gone once the click returns.
  std::vector<std::string> mostrados;
  std::string caption;
  ui.ExpectModal<stock_query::TF_ConsultaPedidosDetalheCliente>([&](stock_query::TF_ConsultaPedidosDetalheCliente& f) {
    caption = f.Caption();
    // Label and value are paired by index. A client without a fax still shows its label, which
    // gives the bare "Fax: " expected below.
    for (int i = 0; i < stock_query::TF_ConsultaPedidosDetalheCliente::kCampos; ++i)
      mostrados.push_back(f.Rotulos[i]->Caption() + ": " + f.Valores[i]->Caption());
    ui.Escape();
  });
  // The same count after the click shows that the details window did not stay behind among the
  // form's components.
  const int antes = form->ComponentCount();
  const int coluna = form->DBTVConsultaDetalhe->FindColumnByFieldName("RAZAO_SOCIAL_CLIENTE")->Index();
  form->DBTVConsultaDetalhe->UserClickCell(0, form->DBTVConsultaDetalhe->Columns(coluna));
  EXPECT_EQ(caption, "Detalhes do Cliente");
  EXPECT_EQ(mostrados, (std::vector<std::string>{"Contato: Ana Lima", "Email: compras@central.com.br",
                                                 "Endereço: Rua das Flores 120", "Bairro: Centro", "Cidade: São Paulo",
                                                 "UF: SP", "Cep: 01010-000", "Fone: (11) 3333-4444", "Fax: "}));
  EXPECT_EQ(form->ComponentCount(), antes) << "the form is released";
}

// ---- report --------------------------------------------------------------------------------------

// The line "Congelados" closed: the report covers the products of "Resfriados" the grid lists,
// 1001 in company 1 and 1002 in companies 1 and 2, with the grid's figures and their totals.
TEST_F(ConsultaAcoesTest, TheReportPrintsTheGridsProductsFiguresAndTotals) {
  // RowCount is asked again on each pass because collapsing a group shortens the list. Data rows
  // are ruled out before the cast, which is valid for group rows only.
  for (int i = 0; i < form->DBTVConsulta->ViewData().RowCount(); ++i) {
    ui::TcxCustomGridRow* r = form->DBTVConsulta->ViewData().Rows(i);
    if (!r->IsData() && static_cast<ui::TcxGridGroupRow*>(r)->DisplayText().find("Congelados") != std::string::npos)
      r->SetExpanded(false);
  }
  ui.Click(*form->ckbProducao_Disponivel);
  // The shared pointer keeps the printed pages alive after the preview has closed.
  std::shared_ptr<const report::Document> paginas;
  ui.ExpectModal<framework::TF_Preview>([&](framework::TF_Preview& f) {
    paginas = f.ppViewer1->Report()->LastDocument();
    f.B_Sair->Click();
  });
  ui.Click(*form->B_Imprimir);
  ASSERT_TRUE(paginas);
  ASSERT_EQ(paginas->PageCount(), 1);
  EXPECT_EQ(ClausulaIn(99), (std::vector<double>{1001, 1002, 1002})) << "one per grid row";

  const report::PageRecord& p = paginas->pages[0];
  auto texto = [&](const std::string& nome) {
    const report::PageItem* i = p.FindItem(nome);
    return i ? i->text : std::string("<none>");
  };
  EXPECT_EQ(texto("ppLabelTitulo"), "Relatório de Estoque de Vendas");
  EXPECT_EQ(texto("ppAlmoxarifados"), "10");
  EXPECT_EQ(texto("ppEntrega"), "09/04/2026");
  EXPECT_NE(p.FindItem("ppMarcaProducao"), nullptr) << "the production box printed checked";
  // Per printed row and per total: code, then boxes and weight of stock, order, production,
  // available and blocked, read from the page in print order.
  std::vector<std::string> linhas;
  std::string linha;
  // True when the name ends with the given text and has something before it.
  auto termina = [](const std::string& nome, const char* fim) {
    return nome.size() > std::strlen(fim) && nome.compare(nome.size() - std::strlen(fim), std::string::npos, fim) == 0;
  };
  // Rebuilds the printed lines from the page's flat item list. A product code or a group total's
  // title closes the line in progress and starts a new one; volume and weight items are appended
  // to it, and other items are skipped.
  for (const report::PageItem& i : p.items) {
    if (i.name == "ppDBTextCodigo" || i.name == "ppGroupFooterLinhaTitulo" || i.name == "ppGroupFooterFamiliaTitulo") {
      if (!linha.empty()) linhas.push_back(linha);
      linha = i.text;
    } else if ((i.name.rfind("ppDBText", 0) == 0 || i.name.rfind("ppGroupFooter", 0) == 0) &&
               (termina(i.name, "Volumes") || termina(i.name, "Peso"))) {
      linha += " " + i.text;
    }
  }
  // The last line has no following title to close it, so it is added here.
  if (!linha.empty()) linhas.push_back(linha);
  // By product name: 1002 "Alcatra kg" in companies 1 and 2 (its order in company 2 is due after
  // the delivery date), then 1001 "Picanha Cx 20 kg".
  EXPECT_EQ(linhas, (std::vector<std::string>{
                        "1002 030 300,000 002 50,000 000 0,000 028 250,000 000 0,000",
                        "1002 020 210,000 000 0,000 000 0,000 020 210,000 000 0,000",
                        "1001 050 1.000,000 018 375,000 010 200,000 017 325,000 005 100,000",
                        "Total Linha 100 1.510,000 020 425,000 010 200,000 065 785,000 005 100,000",
                        "Total Família 100 1.510,000 020 425,000 010 200,000 065 785,000 005 100,000",
                    }));
  // Each printed row reads as the grid's row of the product and company, in the report's formats.
  const char* const campos[] = {"ESTOQUE_CAIXA",    "ESTOQUE_PESO",     "PEDIDO_CAIXA",        "PEDIDO_PESO",
                                "PRODUCAO_DIA_CAIXA", "PRODUCAO_DIA_PESO", "DISPONIVEL_CAIXA", "DISPONIVEL_PESO",
                                "QUANTIDADE_BLOQUEADA", "PESO_BLOQUEADO"};
  // Must stay in the printed order, as row n of the page is compared with entry n. For 1001 the
  // available figures are 50 - 18 - 10 - 5 = 17 boxes and 1000 - 375 - 200 - 100 = 325 kg.
  const std::pair<int64_t, int64_t> produtos[] = {{1002, 1}, {1002, 2}, {1001, 1}};
  for (size_t n = 0; n < 3; ++n) {
    std::string esperada = std::to_string(produtos[n].first);
    // The fields alternate boxes and weight, so even positions take the volume format and odd ones
    // the weight format. A field added alone would shift the formats of those after it.
    for (size_t c = 0; c < std::size(campos); ++c)
      esperada += " " + core::FormatFloat(c % 2 == 0 ? stock_query::TRelatorioEstoqueVendas::kFormatoVolumes
                                                     : stock_query::TRelatorioEstoqueVendas::kFormatoPeso,
                                          Figura(produtos[n].first, produtos[n].second, campos[c]));
    // A report with too few lines compares as empty text instead of reading past the end.
    EXPECT_EQ(linhas.size() > n ? linhas[n] : "", esperada);
  }
}

}  // namespace
