// The stock-for-sales screen driven as a user would, on the hand-computed company of the fixture.
#include "stock_query/consulta_estoque_vendas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "erpdb/demo/stock_demo.h"
#include "erpdb/erpdb.h"
#include "framework/lookups.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/database.h"
#include "platform/ui/driver/driver.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "tests/stock_query/stock_screen_fixture.h"

namespace {

using core::Variant;
using stock_query::TF_ConsultaEstoqueVendas;

using stocktest::kAgora;
// Midnight of the day of kAgora. A date-time counts in days, so kHoje + 30 is 09/04/2026 and kHoje
// + 45 is 24/04/2026.
const core::TDateTime kHoje = core::EncodeDate(2026, 3, 10);

// Each test prepares rows through the session, opens the screen with Abre() and then acts on its
// controls or through the driver. Company, base and parameters are set before Abre(), since the
// screen takes them up while opening. The helpers read the screen's own queries and grids, so the
// expectations describe what a user would be shown.
class StockScreenTest : public ::testing::Test, protected stocktest::StockCompany {
 protected:
  void SetUp() override {
    Open();
    // Base() updates an employee row and does not insert one, so without a row for the session's
    // user it would silently change nothing.
    session->Exec("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, VERIFICA_ESTOQUE) VALUES ('VENDEDOR', 1)");
    // The screen's lookup buttons show these shared global forms, so they must exist before a test
    // clicks one of them.
    framework::F_PesquisaGlobal5 = ui::CreateForm<framework::TF_PesquisaGlobal5>(nullptr);
    framework::F_PesquisaGlobal5Report = ui::CreateForm<framework::TF_PesquisaGlobal5Report>(nullptr);
  }

  void TearDown() override {
    // The screen goes first, then the lookup forms it uses, and the database last, as the forms'
    // queries depend on it. Freeing is also reached when a test did not open a screen, with form
    // still null.
    ui::TComponent::Free(form);
    ui::FreeAndNil(framework::F_PesquisaGlobal5Report);
    ui::FreeAndNil(framework::F_PesquisaGlobal5);
    Close();
  }

  void Empresa(int codigo) { session->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(" + std::to_string(codigo) + "); END;"); }
  void Base(const char* base) {
    session->Exec("UPDATE VELKA_RH.FUNCIONARIO SET BASE_ESTOQUE_COMERCIAL = :1 WHERE USERNAME = USER", {base});
  }
  std::string BaseGravada() {
    return session->QueryValue("SELECT BASE_ESTOQUE_COMERCIAL FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = USER")
        .AsString();
  }
  // The work table holds several lists told apart by CHAVE: the tests read 1 for the warehouses
  // searched and 3 for those already listed when the warehouse lookup opens.
  std::vector<double> ClausulaIn(int chave) {
    std::vector<double> v;
    auto cur = session->Query("SELECT NUMERO FROM VELKA.CLAUSULA_IN WHERE CHAVE = :1 ORDER BY NUMERO", {chave});
    while (cur->Next()) v.push_back(cur->Value(0).AsFloat());
    return v;
  }

  TF_ConsultaEstoqueVendas& Abre() {
    // Overwrites the pointer without freeing what it held. A test that opens the screen more than
    // once must free the earlier one first.
    form = ui::CreateForm<TF_ConsultaEstoqueVendas>(nullptr);
    form->Show();
    return *form;
  }

  // (product code, company) of the product query's rows, in its order.
  std::vector<std::pair<int64_t, int64_t>> Produtos() {
    std::vector<std::pair<int64_t, int64_t>> v;
    db::TQuery& q = form->Q_Consulta;
    for (int r = 0; r < q.RowCount(); ++r)
      v.emplace_back(q.RowValue(r, q.FieldByName("CODIGO_PRODUTO")).AsInteger(),
                     q.RowValue(r, q.FieldByName("CODIGO_EMPRESA")).AsInteger());
    return v;
  }
  // Finds the record by code and company together, because one code can stand in two companies, as
  // 1002 does. Gives -1 when the pair is absent.
  int Registro(int64_t codigo, int64_t empresa) {
    db::TQuery& q = form->Q_Consulta;
    for (int r = 0; r < q.RowCount(); ++r)
      if (q.RowValue(r, q.FieldByName("CODIGO_PRODUTO")).AsInteger() == codigo &&
          q.RowValue(r, q.FieldByName("CODIGO_EMPRESA")).AsInteger() == empresa)
        return r;
    return -1;
  }
  // Focuses the product's row through the grid, as a click does.
  void Foca(int64_t codigo, int64_t empresa) {
    // The grid groups and sorts its rows, so a record's number in the query is not its row number
    // in the grid; RowOfRecord translates between them.
    ui::TcxGridDataRow* row = form->DBTVConsulta->ViewData().RowOfRecord(Registro(codigo, empresa));
    ASSERT_NE(row, nullptr) << codigo << "/" << empresa;
    row->SetFocused(true);
  }
  std::vector<std::string> Chaves() {
    std::vector<std::string> v;
    db::TQuery& q = form->Q_ConsultaDetalhe;
    for (int r = 0; r < q.RowCount(); ++r) v.push_back(q.RowValue(r, q.FieldByName("CHAVE")).AsString());
    return v;
  }
  // For expectations in which the order of the rows is not part of what is being checked.
  static std::vector<std::string> Ordenadas(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  // The position in the result is the band's index, so the expected lists can be read as band 0,
  // band 1 and so on.
  std::vector<bool> Bandas() {
    std::vector<bool> v;
    for (int b = 0; b < form->DBTVConsulta->BandCount(); ++b) v.push_back(form->DBTVConsulta->Bands(b)->Visible());
    return v;
  }
  double Figura(int64_t codigo, int64_t empresa, const char* campo) {
    db::TQuery& q = form->Q_Consulta;
    // The pair must be in the query: the -1 of a missing one would go straight to RowValue.
    return q.RowValue(Registro(codigo, empresa), q.FieldByName(campo)).AsFloat();
  }

  // Set by Abre() and freed by TearDown. A test that frees the screen itself must set this back to
  // null, or it would be freed twice.
  TF_ConsultaEstoqueVendas* form = nullptr;
  // Shares its name with the namespace. In ui:: the compiler looks only for namespaces and types,
  // so it still finds the namespace, while ui. is this driver.
  ui::testing::TestDriver ui;
};

TEST_F(StockScreenTest, OpensOnThePhysicalBaseWithTheCompanysDefaultWarehouse) {
  auto& f = Abre();
  EXPECT_EQ(f.Caption(), "Consulta de Estoque");
  EXPECT_EQ(f.WindowState(), ui::TWindowState::wsMaximized);
  EXPECT_EQ(f.RG_BaseEstoque->ItemIndex(), 0);
  EXPECT_EQ(f.Memo1->Lines(), std::vector<std::string>{"10"});
  EXPECT_EQ(f.LbAlmoxarifado->Caption(), "");  // the default warehouse replaced "<Todos>"
  EXPECT_EQ(ClausulaIn(1), std::vector<double>{10});
  EXPECT_DOUBLE_EQ(f.cxDataEntrega->Date(), kHoje + 30);
  EXPECT_EQ(f.l_DescVenda->Caption(), "< Todas >");
  EXPECT_EQ(f.lbl_ultimaAtualizacaoJob->Caption(), "10/03/2026 09:45:00");
  EXPECT_EQ(f.DBLkCB_Campanha->KeyValue().AsInteger(), 0);
  EXPECT_TRUE(f.Pnl_Campanha->Visible());  // campaign 7 is in force beside "Nenhuma"
  EXPECT_FALSE(f.Pnl_Regiao->Visible());   // company 1 keeps its quota per product
  EXPECT_FALSE(f.Pn_Filtro->Visible());
  EXPECT_FALSE(f.B_DetalhePedido->Enabled());
  EXPECT_FALSE(f.b_AtualizarEstoque->Visible());  // no automatic stock update configured
  EXPECT_EQ(f.grdFamiliaGrupo->Height(), f.ClientHeight() - 365);

  // Code 1002 appears twice, once for each company, which is why products are compared as pairs
  // throughout these tests.
  EXPECT_EQ(Produtos(), (std::vector<std::pair<int64_t, int64_t>>{{1001, 1}, {1002, 1}, {1002, 2}, {1006, 1}, {1007, 1}}));
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "DISPONIVEL_PESO_PRODUCAO"), 525);
  EXPECT_EQ(f.Q_Consulta.FieldByName("ESTOQUE_PESO").DisplayFormat(), ",0.000");
  EXPECT_EQ(f.Q_Consulta.FieldByName("PRECO_MEDIO").DisplayFormat(), ",0.00");

  // Grouped by family and line, every group open, with the sums of each group and of all.
  std::vector<std::string> grupos;
  std::string rodape;
  // The cells of a display row follow the visible columns, so the position found here also picks
  // the stock weight out of group footers and the grand footer.
  const auto colunas = f.DBTVConsulta->VisibleColumns();
  int estoque = -1;
  for (size_t i = 0; i < colunas.size(); ++i)
    if (colunas[i]->FieldName() == "ESTOQUE_PESO") estoque = static_cast<int>(i);
  ASSERT_GE(estoque, 0);
  std::vector<std::string> somasGrupo;
  for (const ui::TGridDisplayRow& r : f.DBTVConsulta->DisplayRows()) {
    if (r.kind == ui::TGridDisplayRow::Group) {
      // A group's text goes on after two spaces, and only the part before them is kept. Without
      // two spaces find gives npos and the whole text stays.
      grupos.push_back(r.cells[0].substr(0, r.cells[0].find("  ")));
      EXPECT_TRUE(r.expanded) << r.cells[0];
    }
    // Level 1 is the line, inside the family at level 0. The two line sums, 80,000 and 1.510,000,
    // add up to the grand footer's 1.590,000.
    if (r.kind == ui::TGridDisplayRow::GroupFooter && r.level == 1) somasGrupo.push_back(r.cells[estoque]);
    if (r.kind == ui::TGridDisplayRow::Footer) rodape = r.cells[estoque];
  }
  EXPECT_EQ(grupos, (std::vector<std::string>{"Família: Bovinos", "Linha: Congelados", "Linha: Resfriados"}));
  EXPECT_EQ(somasGrupo, (std::vector<std::string>{"80,000", "1.510,000"}));
  EXPECT_EQ(rodape, "1.590,000");

  // The order items of the focused product follow it.
  Foca(1002, 2);  // the items of the product in the chosen warehouses' companies, whichever row
  EXPECT_EQ(Ordenadas(Chaves()), (std::vector<std::string>{"1|12|2", "1|14|"}));
  Foca(1001, 1);
  // Compared unsorted, so the order in which the detail statement delivers the items is checked
  // here too.
  EXPECT_EQ(Chaves(), (std::vector<std::string>{"3|32|1", "5|51|", "1|11|1"}));
}

TEST_F(StockScreenTest, BandsAndPanelsFollowTheBase) {
  struct Caso {
    const char* nome;
    const char* base;
    int corte;
    std::vector<bool> bandas;
    bool cortes, imprimir, data, usuario, filtro;
  };
  // Bands 0, 8 and 11 show in all three cases. The physical base adds 1 to 4 and 6, the quota base
  // 7, 9 and 10. The cut setting leaves these bands alone and moves only the detail grid's band 3.
  const std::vector<Caso> casos = {
      // Band 8 ("Campanha Venda") shows in both bases while any campaign exists.
      {"physical with automatic cuts", "F", 1, {1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0, 1}, true, true, true, false, false},
      {"physical without automatic cuts", "F", 0, {1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0, 1}, false, true, true, false, false},
      {"quota", "C", 1, {1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, true, false, false, true, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Base(c.base);
    session->Exec("UPDATE VELKA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = :1 WHERE CODIGO_EMPRESA = 1", {c.corte});
    auto& f = Abre();
    EXPECT_EQ(Bandas(), c.bandas);
    EXPECT_EQ(f.DBTVConsultaDetalhe->Bands(3)->Visible(), c.cortes);
    EXPECT_EQ(f.B_Imprimir->Visible(), c.imprimir);
    EXPECT_EQ(f.PnlDataEntrega->Visible(), c.data);
    EXPECT_EQ(f.DBTVConsultaDetalhe->FindColumnByFieldName("USUARIO_DIGITACAO")->Visible(), c.usuario);
    EXPECT_EQ(f.Pn_Filtro->Visible(), c.filtro);
    // Opening the screen sets the radio group from the stored base; this makes sure that doing so
    // does not write a different one back.
    EXPECT_EQ(BaseGravada(), c.base);
    // Each case needs a fresh screen, because base and cut setting are applied as it opens.
    ui::TComponent::Free(form);
    form = nullptr;
  }
}

TEST_F(StockScreenTest, WithoutCampaignsNeitherTheCampaignRowNorTheFilterGroupShows) {
  // Items go before campaigns, so that no item is left pointing at a deleted campaign.
  session->Exec("DELETE FROM VELKA_VEN.CAMPANHA_FIFO_ITEM");
  session->Exec("DELETE FROM VELKA_VEN.CAMPANHA_FIFO");
  Base("C");
  auto& f = Abre();
  EXPECT_EQ(f.QR_CampanhaFIFO.RecordCount(), 1);  // only "Nenhuma"
  EXPECT_FALSE(f.Pnl_Campanha->Visible());
  EXPECT_FALSE(f.Pnl_Regiao->Visible());
  EXPECT_FALSE(f.Pn_Filtro->Visible());  // quota base, but nothing to filter by
  // The same as the quota case of the test above except for band 8, now hidden.
  EXPECT_EQ(Bandas(), (std::vector<bool>{1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1}));  // no "Campanha Venda"
}

TEST_F(StockScreenTest, ChangingTheBaseStoresItAndSearchesAgain) {
  Base("C");
  auto& f = Abre();
  EXPECT_EQ(f.RG_BaseEstoque->ItemIndex(), 1);
  EXPECT_EQ(Produtos(), (std::vector<std::pair<int64_t, int64_t>>{{1001, 1}}));
  // Drawing is asked for explicitly, so that a column without a matching field in the quota
  // statement would surface here as an exception.
  EXPECT_NO_THROW(f.DBTVConsulta->DisplayRows());
  EXPECT_NO_THROW(f.DBTVConsultaDetalhe->DisplayRows());
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "COTA_CAIXA_DISPONIVEL"), 71);
  Foca(1001, 1);
  // Item keys have two parts in the quota base and three in the physical one, where the third may
  // be empty, as in "5|51|".
  EXPECT_EQ(Chaves(), (std::vector<std::string>{"4|41", "5|51", "5|52"}));
  EXPECT_FALSE(f.b_AtualizarEstoque->Visible());

  // The selection stores the base and searches by itself: five products are back below without a
  // click on the search button.
  f.RG_BaseEstoque->UserSelect(0);
  EXPECT_EQ(BaseGravada(), "F");
  // "Produção Dia" is back; the campaign band now follows the base.
  EXPECT_EQ(Bandas(), (std::vector<bool>{1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_FALSE(f.Pn_Filtro->Visible());
  EXPECT_EQ(Produtos().size(), 5u);

  // The check box swaps bands 5 and 6: ticked shows 5 and hides 6, cleared does the reverse, so
  // one of the two is visible at a time.
  f.ckbProducao_Disponivel->SetChecked(true);
  EXPECT_TRUE(f.DBTVConsulta->Bands(5)->Visible());
  EXPECT_FALSE(f.DBTVConsulta->Bands(6)->Visible());
  f.ckbProducao_Disponivel->SetChecked(false);
  EXPECT_FALSE(f.DBTVConsulta->Bands(5)->Visible());
  EXPECT_TRUE(f.DBTVConsulta->Bands(6)->Visible());
}

TEST_F(StockScreenTest, AUserWithoutAnEmployeeRowStartsOnThePhysicalBase) {
  session->Exec("DELETE FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = USER");
  auto& f = Abre();
  EXPECT_EQ(f.RG_BaseEstoque->ItemIndex(), 0);
  f.RG_BaseEstoque->UserSelect(1);  // stores nothing, and still searches
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = USER").AsInteger(), 0);
  // This is the quota base's result. With no row to store the choice in, the search must have
  // taken the base from the radio group itself.
  EXPECT_EQ(Produtos(), (std::vector<std::pair<int64_t, int64_t>>{{1001, 1}}));
}

TEST_F(StockScreenTest, CampaignAndDeliveryDateFiltersReachTheStatements) {
  Base("C");
  auto& f = Abre();
  // Choosing a campaign by its position in the list; position 0 is "Nenhuma". The figures are read
  // after the search button has been clicked.
  f.DBLkCB_Campanha->UserSelect(1);  // "(7) Giro de Estoque"
  f.B_Localiza->Click();
  ASSERT_EQ(Produtos(), (std::vector<std::pair<int64_t, int64_t>>{{1001, 1}}));
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "COTA_CAIXA"), 40);
  // Without a campaign the same product has 71 boxes available in this base, so 35 can only come
  // from the campaign's own quota.
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "COTA_CAIXA_DISPONIVEL"), 35);

  // The campaign stays chosen across the change of base, and the search this triggers applies it
  // to the order items as well.
  f.RG_BaseEstoque->UserSelect(0);
  Foca(1001, 1);
  EXPECT_EQ(Chaves(), std::vector<std::string>{"1|13|1"});  // only the campaign's item

  f.DBLkCB_Campanha->UserSelect(0);
  f.Memo1->SetLines({"10", "20"});
  // Order 502 falls due on 19/04/2026. The opening limit of 09/04/2026 leaves it out, while
  // 24/04/2026 takes it in.
  f.cxDataEntrega->SetDate(kHoje + 45);
  f.B_Localiza->Click();
  EXPECT_DOUBLE_EQ(Figura(1002, 2, "PEDIDO_PESO"), 100);  // order 502, due in 40 days
  Foca(1002, 1);
  EXPECT_EQ(Ordenadas(Chaves()), (std::vector<std::string>{"1|12|2", "1|14|", "2|21|2"}));
}

TEST_F(StockScreenTest, RegionFilterOfASegmentedCompany) {
  // Company and base come before Abre(): the warehouse list, the region panel and the first search
  // all depend on them.
  Empresa(2);
  Base("C");
  auto& f = Abre();
  EXPECT_EQ(f.Memo1->Lines(), std::vector<std::string>{"20"});  // no default: the company's warehouses
  EXPECT_TRUE(f.Pnl_Regiao->Visible());
  EXPECT_TRUE(f.Pnl_Campanha->Visible());  // company 2's campaign 9 is in force
  EXPECT_TRUE(f.Pn_Filtro->Visible());
  EXPECT_EQ(f.Lbl_Regiao->Caption(), "Região Venda");
  EXPECT_DOUBLE_EQ(Figura(1002, 2, "COTA_CAIXA_VENDA"), 20);

  ui.Focus(*f.NumEdit1);
  f.NumEdit1->SetValue(1);
  // Setting the value alone does not look the region up. Moving the focus away fires the exit
  // handler, which checks the code and fills in the description.
  ui.Focus(*f.Memo1);
  EXPECT_EQ(f.l_DescVenda->Caption(), "Capital");
  f.B_Localiza->Click();
  // Down from 20 boxes for all regions to the 8 of region 1.
  EXPECT_DOUBLE_EQ(Figura(1002, 2, "COTA_CAIXA_VENDA"), 8);
  // The region's code goes to its own parameter; the sector's stays 0.
  EXPECT_EQ(f.Q_Consulta.ParamByName("sequencial_regiao_venda").Value().AsInteger(), 1);
  EXPECT_EQ(f.Q_Consulta.ParamByName("sequencial_setor_venda").Value().AsInteger(), 0);
  EXPECT_EQ(f.Q_Consulta.ParamByName("base_estoque_comercial").Value().AsString(), "C");
  EXPECT_DOUBLE_EQ(f.Q_Consulta.ParamByName("data_entrega").Value().AsDateTime(), kHoje + 30);
  EXPECT_EQ(f.Q_ConsultaDetalhe.ParamByName("sequencial_pedido").Value().AsInteger(), 0);

  ui.Focus(*f.NumEdit1);
  // An unknown region is reported, clears the description and brings the focus back to the field,
  // but the code stays there.
  f.NumEdit1->SetValue(9);
  ui.Focus(*f.Memo1);
  ASSERT_NE(ui.LastDialog(), nullptr);
  EXPECT_EQ(ui.LastDialog()->request.text, "Região de Venda Inválida !");
  EXPECT_EQ(f.l_DescVenda->Caption(), "");
  EXPECT_EQ(ui.FocusedName(), "NumEdit1");
  // Calls the button directly, without the driver. The refused code is still in the field, so the
  // search runs with region 9 and finds nothing.
  f.B_Localiza->Click();
  EXPECT_TRUE(Produtos().empty());  // no quota of region 9

  // The answer to a modal form is registered before the click that opens it, since the click
  // returns only after the form has closed.
  ui.ExpectModal<framework::TF_PesquisaGlobal5>([](framework::TF_PesquisaGlobal5& l) {
    ASSERT_TRUE(l.Query.Locate("SEQUENCIAL_REGIAO_VENDA", Variant(2)));
    l.B_OK->Click();
  });
  f.SpeedButton1->Click();
  EXPECT_DOUBLE_EQ(f.NumEdit1->Value(), 2);
  EXPECT_EQ(f.l_DescVenda->Caption(), "Interior");
}

TEST_F(StockScreenTest, SectorFilterOfASegmentedCompany) {
  // Changes how company 2 splits its quota, from region to sector. The screen picks caption,
  // lookup and message from this setting, so it is changed before opening.
  session->Exec("UPDATE VELKA_VEN.PARAMETROS SET COTA_ESTOQUE_SEGMENTAR = 'S' WHERE CODIGO_EMPRESA = 2");
  Empresa(2);
  Base("C");
  auto& f = Abre();
  EXPECT_TRUE(f.Pnl_Regiao->Visible());
  EXPECT_EQ(f.Lbl_Regiao->Caption(), "Setor Venda");
  ui.Focus(*f.NumEdit1);
  f.NumEdit1->SetValue(1);
  ui.Focus(*f.Memo1);
  EXPECT_EQ(f.l_DescVenda->Caption(), "Atacado");
  ui.Focus(*f.NumEdit1);
  // Code 2 is a valid region, "Interior", but not a valid sector, so this would pass unnoticed if
  // the sector field still checked against the regions.
  f.NumEdit1->SetValue(2);
  ui.Focus(*f.Memo1);
  ASSERT_NE(ui.LastDialog(), nullptr);
  EXPECT_EQ(ui.LastDialog()->request.text, "Setor de Venda Inválido !");
  std::string primeira;
  // Reads the first entry offered before cancelling; primeira is captured by reference, so it can
  // be checked after the lookup has closed.
  ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& l) {
    l.Query.First();
    primeira = l.Query.FieldByName("NOME").AsString();
    l.B_Cancela->Click();
  });
  f.SpeedButton1->Click();
  EXPECT_EQ(primeira, "< TODAS >");
  EXPECT_DOUBLE_EQ(f.NumEdit1->Value(), 2);  // a cancelled lookup changes nothing
  f.NumEdit1->SetValue(0);
  // The handler is called directly, without a change of focus. Zero is accepted and stands for all
  // sectors.
  f.NumEdit1Exit(f.NumEdit1);
  EXPECT_EQ(f.l_DescVenda->Caption(), "< Todas >");
}

// The button needs three things at once: automatic update on, on-line update off and the physical
// base. The label with the last update depends on the on-line setting alone and hides only when
// that is 1. Nulls behave like zeros.
TEST_F(StockScreenTest, StockUpdateOfferedOnlyForAnAutomaticJobOnThePhysicalBase) {
  struct Caso {
    Variant automatico, online;
    const char* base;
    bool botao, rotulo;
  };
  // A default Variant is null, so both settings are stored as NULL in that case.
  const Variant nulo;
  for (const Caso& c : std::vector<Caso>{{1, 0, "F", true, true},
                                         {1, 0, "C", false, true},
                                         {0, 0, "F", false, true},
                                         {nulo, nulo, "F", false, true},
                                         {1, 1, "F", false, false}}) {
    SCOPED_TRACE(std::string(c.base) + " " + c.automatico.AsString() + "/" + c.online.AsString());
    session->Exec("UPDATE VELKA.CONFIG_VELKA SET ESTOQUE_AUTOMATICO = :1, ESTOQUE_ON_LINE = :2",
                  {c.automatico, c.online});
    Base(c.base);
    auto& f = Abre();
    EXPECT_EQ(f.b_AtualizarEstoque->Visible(), c.botao);
    EXPECT_EQ(f.lbl_ultimaAtualizacaoJob->Visible(), c.rotulo);
    EXPECT_EQ(f.LbEstoqueAtualizado->Visible(), c.rotulo);
    ui::TComponent::Free(form);
    form = nullptr;
  }
}

TEST_F(StockScreenTest, WarehouseLinesGoToTheWorkTable) {
  auto& f = Abre();
  struct Caso {
    std::vector<std::string> linhas;
    std::vector<double> chave1;
  };
  // Spaces around a code are trimmed, blank lines and repeats are dropped, and 99 does not reach
  // the table, so the first list comes out as 10 and 20. A memo without codes leaves the single
  // row 0 instead of an empty list.
  for (const Caso& c : std::vector<Caso>{{{"10", " 10 ", "", "99", "20"}, {10, 20}}, {{"  "}, {0}}, {{}, {0}}}) {
    f.Memo1->SetLines(c.linhas);
    f.PreencheAlmoxarifados(1);
    EXPECT_EQ(ClausulaIn(1), c.chave1);
  }
  // A line that is no code says which field and what it takes.
  for (const char* linha : {"dez", "99l", "12,5"}) {
    // The valid 10 comes first, so the refusal must come from the second line. "99l" and "12,5"
    // start with digits: a conversion that stopped at the first odd character would take them for
    // 99 and 12.
    f.Memo1->SetLines({"10", linha});
    try {
      f.PreencheAlmoxarifados(1);
      // Reached only when the call did not throw, which would mean that the line had been
      // accepted.
      ADD_FAILURE() << linha;
    } catch (const core::EConvertError& e) {
      EXPECT_EQ(e.Message(), "\"" + std::string(linha) +
                                 "\" não é um código válido para o campo Código Almoxarifado: digite um código de "
                                 "almoxarifado por linha, só com algarismos (por exemplo 1).");
    }
  }

  // A line that is no number stops the search before the work table changes: the detail grid
  // goes on showing the warehouses the product grid shows.
  f.Memo1->SetLines({"10"});
  f.B_Localiza->Click();
  Foca(1001, 1);
  const std::vector<std::string> antes = Chaves();
  ASSERT_FALSE(antes.empty());
  f.Memo1->SetLines({"dez", "10"});
  // Clicked through the driver, which collects the exception in Exceptions() so that the test can
  // go on and look at the work table.
  ui.Click(*f.B_Localiza);
  EXPECT_EQ(ui.Exceptions().size(), 1u);
  EXPECT_EQ(ClausulaIn(1), std::vector<double>{10});
  // Leaving the product and coming back makes the detail grid read the work table again. Had the
  // refused list been written in part, the items would differ from before.
  Foca(1002, 1);
  Foca(1001, 1);
  EXPECT_EQ(Chaves(), antes);
}

TEST_F(StockScreenTest, WarehouseLookupAddsTheChosenCodes) {
  // Two more warehouses for company 1, so the lookup has something to offer besides the one
  // already in the memo.
  session->Exec("INSERT INTO VELKA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES (11, 1, 'Expedição', 1)");
  session->Exec("INSERT INTO VELKA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES (12, 1, 'Túnel', 1)");
  auto& f = Abre();
  std::vector<std::string> oferecidos;
  ui.ExpectModal<framework::TF_PesquisaGlobal5Report>([&](framework::TF_PesquisaGlobal5Report& l) {
    for (l.Query.First(); !l.Query.Eof(); l.Query.Next()) oferecidos.push_back(l.Query.Fields(1).AsString());
    l.b_SelecionarTodos->Click();
    l.B_OK->Click();
  });
  f.b_Almoxarifado->Click();
  EXPECT_EQ(oferecidos, (std::vector<std::string>{"11", "12"}));  // 10 is listed already; 20 is company 2's
  // The codes already in the memo were written under key 3, apart from the search's own list under
  // key 1, so opening the lookup leaves the search's list alone.
  EXPECT_EQ(ClausulaIn(3), std::vector<double>{10});
  EXPECT_EQ(f.Memo1->Lines(), (std::vector<std::string>{"10", "11", "12"}));

  ui.ExpectModal<framework::TF_PesquisaGlobal5Report>([](framework::TF_PesquisaGlobal5Report& l) { l.B_Cancela->Click(); });
  f.b_Almoxarifado->Click();
  EXPECT_EQ(f.Memo1->Lines(), (std::vector<std::string>{"10", "11", "12"}));

  // A memo holding only 0 is replaced; F3 in the memo opens the lookup.
  f.Memo1->SetLines({"0"});
  ui.ExpectModal<framework::TF_PesquisaGlobal5Report>([](framework::TF_PesquisaGlobal5Report& l) {
    ASSERT_TRUE(l.Query.Locate("Código", Variant(12)));
    // Double-clicking a row picks it as B_OK does. The handler is called directly, without a
    // sender.
    l.cxGrid1DBTableView1DblClick(nullptr);
  });
  // The driver sends keys to the focused control, so the memo must have the focus for F3 to reach
  // its handler.
  ui.Focus(*f.Memo1);
  ui.Key(ui::VK_F3);
  EXPECT_EQ(f.Memo1->Lines(), std::vector<std::string>{"12"});
}

TEST_F(StockScreenTest, ASearchKeepsTheFocusedRowOfTheSameCompany) {
  auto& f = Abre();
  // Code 1002 exists in companies 1 and 2. Focusing the second shows whether the row is found
  // again by both values; by code alone the search could land on company 1.
  Foca(1002, 2);
  f.B_Localiza->Click();
  const int focado = f.DBTVConsulta->Controller().FocusedRecordIndex();
  ASSERT_GE(focado, 0);
  EXPECT_EQ(f.Q_Consulta.RowValue(focado, f.Q_Consulta.FieldByName("CODIGO_EMPRESA")).AsInteger(), 2);
  EXPECT_EQ(f.Q_Consulta.RowValue(focado, f.Q_Consulta.FieldByName("CODIGO_PRODUTO")).AsInteger(), 1002);

  // The detail row keeps its focus too, found by its key.
  Foca(1001, 1);
  // Row 1 is the second item. The details of 1001 come as 3|32|1, 5|51| and 1|11|1, hence the key
  // 5|51| expected after the search.
  ui::TcxCustomGridRow* item = f.DBTVConsultaDetalhe->ViewData().Rows(1);
  item->SetFocused(true);
  EXPECT_TRUE(f.B_DetalhePedido->Enabled());
  f.B_Localiza->Click();
  const int detalhe = f.DBTVConsultaDetalhe->Controller().FocusedRecordIndex();
  ASSERT_GE(detalhe, 0);
  EXPECT_EQ(f.Q_ConsultaDetalhe.RowValue(detalhe, f.Q_ConsultaDetalhe.FieldByName("CHAVE")).AsString(), "5|51|");

  Foca(1007, 1);
  // Moving to another product disables the button again until one of its order items is chosen.
  EXPECT_FALSE(f.B_DetalhePedido->Enabled());
}

// A delivery date still being typed when the search starts is refused then, naming the field; the
// search does not run on it and the date stays to be corrected.
TEST_F(StockScreenTest, AnInvalidDeliveryDateIsRefusedWhenTheSearchStarts) {
  auto& f = Abre();
  const int linhas = f.Q_Consulta.RecordCount();
  // A day that February does not have, a month 13 and a text that is no date at all.
  for (const char* texto : {"31/02/2026", "1/13/2026", "abc"}) {
    SCOPED_TRACE(texto);
    // Emptied on each round, so that the comparison below sees only the message for this text.
    ui.ClearDialogs();
    ASSERT_TRUE(ui.Focus(*f.cxDataEntrega));
    f.cxDataEntrega->SetText(texto);
    // Clicking through the driver behaves like a user's click, with the date edit still holding
    // the unfinished text. The focus is expected back in the edit afterwards.
    ui.Click(*f.B_Localiza);
    EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{"Entrega Programada até: '" + std::string(texto) +
                                                         "' não é uma data válida. Informe a data como dd/mm/aaaa."});
    EXPECT_EQ(ui.FocusedName(), "cxDataEntrega");
    EXPECT_EQ(f.cxDataEntrega->Text(), texto);
    EXPECT_EQ(f.Q_Consulta.RecordCount(), linhas);
  }
  ui.ClearDialogs();
  f.cxDataEntrega->SetText("31/03/2026");
  ui.Click(*f.B_Localiza);
  EXPECT_TRUE(ui.DialogTexts().empty());
}

// The first detail row is focused when a product's details open: the user's click on it is the row
// taking the focus and enables the order's details as a click on any other row does.
TEST_F(StockScreenTest, ClickOnTheDetailRowAlreadyFocusedEnablesTheOrderDetails) {
  auto& f = Abre();
  Foca(1001, 1);
  ASSERT_GT(f.DBTVConsultaDetalhe->ViewData().RowCount(), 0);
  const int focado = f.DBTVConsultaDetalhe->Controller().FocusedRowIndex();
  ASSERT_GE(focado, 0);
  // The row has the focus because the details opened, not because the user chose it, so the button
  // is still disabled.
  EXPECT_FALSE(f.B_DetalhePedido->Enabled());
  f.DBTVConsultaDetalhe->UserClickCell(focado, f.DBTVConsultaDetalhe->Columns(0));
  EXPECT_TRUE(f.B_DetalhePedido->Enabled());
}

// The grid shows the lines by name ("Congelados" before "Resfriados") while the statement orders
// them by code: after every search the focused row, the product query's record and the order
// details are those of one product.
TEST_F(StockScreenTest, FocusQueryAndDetailsAgreeAfterEverySearch) {
  auto& f = Abre();
  // Besides giving the focused product it checks on each call that the query's current record is
  // the one behind the focused row. A group row, or no focus at all, gives 0 and 0.
  auto focado = [&]() -> std::pair<int64_t, int64_t> {
    ui::TcxCustomGridRow* row = f.DBTVConsulta->Controller().FocusedRow();
    if (!row || !row->IsData()) return {0, 0};
    EXPECT_EQ(f.Q_Consulta.CurrentRow(), row->RecordIndex());
    return {f.Q_Consulta.FieldByName("CODIGO_PRODUTO").AsInteger(), f.Q_Consulta.FieldByName("CODIGO_EMPRESA").AsInteger()};
  };
  auto grupo = [&](const std::string& texto) {
    for (int i = 0; i < f.DBTVConsulta->ViewData().RowCount(); ++i) {
      ui::TcxCustomGridRow* r = f.DBTVConsulta->ViewData().Rows(i);
      // Compared as a prefix, since the displayed text continues after the group's name.
      if (!r->IsData() && static_cast<ui::TcxGridGroupRow*>(r)->DisplayText().rfind(texto, 0) == 0) return r;
    }
    ADD_FAILURE() << texto;
    // The failure is already recorded; some row is returned so that the caller does not work on a
    // null pointer.
    return f.DBTVConsulta->ViewData().Rows(0);
  };
  using Produto = std::pair<int64_t, int64_t>;
  // The product query starts with 1001, but the grid sorts "Congelados" ahead of "Resfriados", and
  // so 1006 is the first product on display.
  EXPECT_EQ(focado(), (Produto{1006, 1}));  // the first product the grid shows
  EXPECT_EQ(Chaves(), std::vector<std::string>{"3|31|6"});

  struct Caso {
    const char* nome;
    std::function<void()> antes;
    Produto produto;
    std::vector<std::string> chaves;
  };
  // The cases run one after the other on the same screen. The one that deletes stock comes last,
  // because the ones before it need the data whole.
  const std::vector<Caso> casos = {
      {"a line's row focused: its first product", [&] { grupo("Linha: Resfriados")->SetFocused(true); }, {1001, 1},
       {"3|32|1", "5|51|", "1|11|1"}},
      {"a product focused: the same product", [&] { Foca(1002, 2); }, {1002, 2}, {"1|12|2", "1|14|"}},
      {"the focused product gone: the first product shown",
       [&] {
         // The product is focused first and loses its stock afterwards, so only the new search
         // finds it gone and has to choose another row.
         Foca(1007, 1);
         session->Exec("DELETE FROM VELKA_MAT.SALDO_ESTOQUE WHERE SEQUENCIAL_PRODUTO = 7");
       },
       {1006, 1}, {"3|31|6"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.antes();
    f.B_Localiza->Click();
    EXPECT_EQ(focado(), c.produto);
    EXPECT_EQ(Ordenadas(Chaves()), Ordenadas(c.chaves));
  }
}

TEST_F(StockScreenTest, ReleasedKeyRefreshesThatProductsOwnFiguresInTheCacheOnly) {
  auto& f = Abre();
  Foca(1001, 1);
  // Both balances change behind the screen's back. The key should bring in the new 900 of the
  // focused product, while 1002 keeps showing 300 although the table now says 200.
  session->Exec("UPDATE VELKA_MAT.SALDO_ESTOQUE SET PESO_ESTOQUE = 900 WHERE SEQUENCIAL_PRODUTO = 1 AND CODIGO_EMPRESA = 1");
  session->Exec("UPDATE VELKA_MAT.SALDO_ESTOQUE SET PESO_ESTOQUE = 200 WHERE SEQUENCIAL_PRODUTO = 2");
  // The key goes to the focused control, and the refresh hangs on the grid's key handler.
  ui.Focus(*f.grdFamiliaGrupo);
  ui.Key(ui::VK_RIGHT);
  // Its orders (12 boxes) do not add up to its 18 reserved boxes: the row is read again.
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "ESTOQUE_PESO"), 900);
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "DISPONIVEL_PESO"), 225);
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "PEDIDO_CAIXA"), 18);
  EXPECT_DOUBLE_EQ(Figura(1002, 1, "ESTOQUE_PESO"), 300);  // other rows keep what they showed
  // The new figures sit in the query as pending changes: they were placed in the cached row and
  // not applied to the database.
  EXPECT_TRUE(f.Q_Consulta.UpdatesPending());

  // A refresh that fails is ignored.
  f.Q_AtualizaGrid.SQL().SetText("SELECT * FROM VELKA.NAO_EXISTE");
  ui.Key(ui::VK_RIGHT);
  EXPECT_TRUE(ui.Exceptions().empty());
  EXPECT_FALSE(f.Q_AtualizaGrid.Active());
}

TEST_F(StockScreenTest, EveryQuantityAndVolumeColumnShowsItsBandsFormat) {
  auto& f = Abre();
  for (ui::TcxGridDBBandedTableView* v : {f.DBTVConsulta, f.DBTVConsultaDetalhe}) {
    for (int i = 0; i < v->ColumnCount(); ++i) {
      ui::TcxGridColumn* c = v->Columns(i);
      // The caption decides the format: weights get three decimals, volumes none. Columns with
      // other captions give null and are skipped.
      const char* esperado = c->Caption() == "Quantidade" ? ",0.000" : c->Caption() == "Volumes" ? ",0" : nullptr;
      if (!esperado) continue;
      ASSERT_NE(c->Field(), nullptr) << c->Name();
      EXPECT_EQ(c->Field()->DisplayFormat(), esperado) << c->FieldName();
    }
  }
  // The cuts of 1002's items (5 and 3 kg) as the band's other weights show.
  Foca(1002, 1);
  const auto colunas = f.DBTVConsultaDetalhe->VisibleColumns();
  // The distance from the start of the visible columns is the index of the column's cell in each
  // display row.
  const auto corte = std::find_if(colunas.begin(), colunas.end(),
                                  [](ui::TcxGridColumn* c) { return c->FieldName() == "PESO_CORTE_NULO"; });
  ASSERT_NE(corte, colunas.end());
  std::vector<std::string> cortes;
  for (const ui::TGridDisplayRow& r : f.DBTVConsultaDetalhe->DisplayRows())
    if (r.kind == ui::TGridDisplayRow::Data) cortes.push_back(r.cells[corte - colunas.begin()]);
  EXPECT_EQ(Ordenadas(cortes), (std::vector<std::string>{"3,000", "5,000"}));
}

TEST_F(StockScreenTest, CellColoursShowNegativesAndHideZeros) {
  auto& f = Abre();
  // Calls the style handler as the grid would for a row of company 1. The style starts as null, so
  // a null result means the handler left the cell with the grid's own look.
  auto estilo = [&](int64_t codigo, const char* campo) {
    ui::TcxStyle* s = nullptr;
    f.DBTVConsultaStylesGetContentStyle(f.DBTVConsulta, f.DBTVConsulta->ViewData().RowOfRecord(Registro(codigo, 1)),
                                        f.DBTVConsulta->FindColumnByFieldName(campo), s);
    return s;
  };
  EXPECT_EQ(estilo(1006, "DISPONIVEL_PESO_PRODUCAO"), f.StyleVermelho);
  EXPECT_EQ(estilo(1007, "DISPONIVEL_PESO_PRODUCAO"), f.StylePreto);
  EXPECT_EQ(estilo(1007, "PEDIDO_CAIXA"), f.StyleBranco);
  EXPECT_EQ(estilo(1001, "PEDIDO_CAIXA"), f.StylePreto);
  // The handler does not style this column, whatever its value.
  EXPECT_EQ(estilo(1001, "PRODUCAO_DIA_PESO"), nullptr);
  EXPECT_EQ(f.StyleBranco->Color, TF_ConsultaEstoqueVendas::kCorConteudo);
  EXPECT_EQ(f.StyleBranco->TextColor, ui::clWhite);
}

// The demo company in both bases: every figure reaches the grids as a number (sums, formats and
// colours work on all of them) and nothing goes wrong while the grids are drawn.
TEST_F(StockScreenTest, DemoCompanyShowsInBothBases) {
  erpdb::StockDemoSize z;
  z.seed = 20261216;
  z.products = 240;
  z.warehouses = 4;
  z.orderItems = 2400;
  z.companies = 3;
  z.user = cfg.user;
  // The demo's keys would clash with the fixture's: it gets a database of its own.
  auto demo = erpdb::CreateFreshDatabase(cfg);
  demo->SetClock(std::make_shared<core::FixedClock>(kAgora));
  auto demoSession = demo->Connect(cfg.user, cfg.password);
  erpdb::FillStockDemo(*demoSession, z);
  // The module is moved to the new session before the old one is replaced, since the assignment to
  // session destroys the old one and would leave the module with a dangling handle.
  module->Database1.SetHandle(demoSession.get());
  session = std::move(demoSession);
  database = demo;
  // The chosen company belongs to the session, so the new session needs it set again.
  Empresa(1);
  for (const char* base : {"F", "C"}) {
    SCOPED_TRACE(base);
    Base(base);
    auto& f = Abre();
    ASSERT_GT(f.Q_Consulta.RecordCount(), 10);
    for (db::TQuery* q : {&f.Q_Consulta, &f.Q_ConsultaDetalhe})
      for (int c = 0; c < q->FieldCount(); ++c) {
        const std::string nome = q->Fields(c).FieldName();
        // Weights, boxes and quantities are recognised by field name; codes, names and dates are
        // skipped.
        if (nome.find("PESO") == std::string::npos && nome.find("CAIXA") == std::string::npos &&
            nome.find("QTDE") == std::string::npos)
          continue;
        for (int r = 0; r < q->RowCount(); ++r) {
          const Variant v = q->RowValue(r, q->Fields(c));
          // Null is allowed. A figure arriving as text is not, because sums and colours work on
          // numbers.
          EXPECT_TRUE(v.IsNull() || v.Type() != core::VarType::String) << nome << " row " << r << ": " << v.AsString();
        }
      }
    f.DBTVConsulta->DisplayRows();
    // Focuses the product of the first record, so that the detail grid drawn next has that
    // product's items.
    Foca(f.Q_Consulta.RowValue(0, f.Q_Consulta.FieldByName("CODIGO_PRODUTO")).AsInteger(),
         f.Q_Consulta.RowValue(0, f.Q_Consulta.FieldByName("CODIGO_EMPRESA")).AsInteger());
    f.DBTVConsultaDetalhe->DisplayRows();
    EXPECT_EQ(ui.Exceptions(), std::vector<std::string>{});
    ui::TComponent::Free(form);
    form = nullptr;
  }
}

// The exported entry with the real screen: the clock check and who frees the form.
class StockEntryTest : public StockScreenTest {
 protected:
  void SetUp() override {
    StockScreenTest::SetUp();
    spine::RegisterStockQueryForm<TF_ConsultaEstoqueVendas>();
  }
  void TearDown() override {
    // The registered form class is withdrawn first, before the forms and the database underneath
    // are taken down.
    spine::ClearLibraryUnits();
    StockScreenTest::TearDown();
  }
  void Relogios(core::TDateTime servidor, core::TDateTime local) {
    // The server's time comes from the database's clock and the computer's from the process clock,
    // so the two can be set apart on purpose.
    database->SetClock(std::make_shared<core::FixedClock>(servidor));
    core::SetClock(std::make_shared<core::FixedClock>(local));
  }
};

TEST_F(StockEntryTest, ModalScreenOpensOnlyWithinThreeHours) {
  // Times are fractions of a day: one second is 1/86400, and 0.125 is three hours.
  const double segundo = 1.0 / 86400;
  int mostradas = 0;
  // This handler serves each opening in the loop and counts them. Closing the form ends the modal
  // state, so the entry call can return.
  ui.OnModal<TF_ConsultaEstoqueVendas>([&](TF_ConsultaEstoqueVendas& f) {
    ++mostradas;
    EXPECT_EQ(spine::F_ConsultaEstoqueVendas, &f);
    EXPECT_FALSE(f.Q_Consulta.IsEmpty());
    f.Close();
  });
  struct Caso {
    const char* nome;
    double diferenca;
    bool abre;
  };
  // The limit itself still opens the screen, in both directions; one second beyond it, 10801
  // seconds, does not.
  for (const Caso& c : std::vector<Caso>{{"same time", 0, true},
                                         {"local exactly 3 h ahead", 0.125, true},
                                         {"local exactly 3 h behind", -0.125, true},
                                         {"3 h 1 s ahead", 0.125 + segundo, false},
                                         {"3 h 1 s behind", -0.125 - segundo, false}}) {
    SCOPED_TRACE(c.nome);
    Relogios(kAgora, kAgora + c.diferenca);
    ui.ClearDialogs();
    const int antes = mostradas;
    spine::ConsultaEstoqueVendas(0, 1);
    // Compared with the count before the call, as the counter runs on through all the cases.
    EXPECT_EQ(mostradas - antes, c.abre ? 1 : 0);
    if (c.abre) {
      EXPECT_TRUE(ui.Dialogs().empty());
    } else {
      ASSERT_EQ(ui.Dialogs().size(), 1u);
      EXPECT_EQ(ui.LastDialog()->request.text, "Data/hora do servidor é muito diferente do computador local.");
      EXPECT_EQ(ui.LastDialog()->request.kind, ui::TMsgDlgType::mtWarning);
    }
    EXPECT_EQ(spine::F_ConsultaEstoqueVendas, nullptr);  // freed either way
  }
}

TEST_F(StockEntryTest, NonModalScreenReturnsAtOnceAndStays) {
  // A whole day apart, far past the limit of the modal screen: the non-modal way opens all the
  // same.
  Relogios(kAgora, kAgora + 1);
  spine::ConsultaEstoqueVendas(0, 0);
  ASSERT_NE(spine::F_ConsultaEstoqueVendas, nullptr);
  auto* f = dynamic_cast<TF_ConsultaEstoqueVendas*>(spine::F_ConsultaEstoqueVendas);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_TRUE(ui.ModalLog().empty());
  EXPECT_EQ(f->Q_Consulta.RecordCount(), 5);
  // The entry has returned and leaves the screen open, so the test frees it. The fixture's own
  // form pointer was not set, and TearDown would not do it. Freeing also clears the global
  // pointer.
  ui::TComponent::Free(f);
  EXPECT_EQ(spine::F_ConsultaEstoqueVendas, nullptr);
}

}  // namespace
