// The order list's stock balance: the day's quota of the list's region (company 1) or sales team
// (company 2) per product, on Tuesday 10/03/2026, in the grid and in the printed report.
#include "stock_query/order_list/digitacao_pedido_consulta_saldo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/preview.h"
#include "stock_query/order_list/pesquisa_pedidos.h"
#include "tests/stock_query/order_list/consulta_saldo_fixture.h"

namespace {

using ordertest::ConsultaSaldoTest;
using stock_query::TF_DigitacaoPedidoConsultaSaldo;
using ordertest::kContraFile;

using Linhas = std::vector<std::vector<std::string>>;

// What the grid lists, and whether "&Imprime" previews, for each way a company divides its quota.
TEST_F(ConsultaSaldoTest, TheGridShowsTheRegionOrTeamShareOfTheDaysQuota) {
  const struct {
    const char* caso;
    int empresa, campo;
    const char* texto;
    const char* filtro;  // the company's FILTRO_DIGITACAO_PEDIDO, when changed
    Linhas linhas;
    const char* grupo;  // the line of the region or team; nullptr: nothing printed
  } casos[] = {
      {"region 1 of company 1",
       0,
       stock_query::cpRegiaoVenda,
       "1",
       nullptr,
       {{"001002-Alcatra kg", "1.234,5", "0", "1.234,5"},
        {kContraFile, "8", "3", "5"},
        {"001001-Picanha Cx 20 kg", "120", "30", "90"}},
       "001 - Capital"},
      {"team 10 of company 2", 1, stock_query::cpEquipeVenda, " 10 ", nullptr,
       {{"001001-Picanha Cx 20 kg", "35", "12", "23"}}, "10 - Equipe Capital"},
      {"region 2, given one product", 0, stock_query::cpRegiaoVenda, "2", nullptr,
       {{"001001-Picanha Cx 20 kg", "70", "0", "70"}}, "002 - Interior"},
      {"no region typed", 0, stock_query::cpNumeroPedido, "501", nullptr, {}, ""},
      {"a company that divides by neither", 0, stock_query::cpRegiaoVenda, "1", "S", {}, nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    if (c.filtro) session->Exec("UPDATE VELKA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = :1 WHERE CODIGO_EMPRESA = 1", {c.filtro});
    Filtra(c.empresa, c.campo, c.texto);
    Linhas linhas;
    std::vector<std::string> titulos;
    std::string grupo = "<none>";
    bool previa = false;
    Consulta([&](TF_DigitacaoPedidoConsultaSaldo& d) {
      EXPECT_EQ(d.Caption(), "Consulta Saldo Estoque");
      linhas = Grade(d);
      for (const ui::TGridColumnInfo& i : d.DBGrid1->ColumnInfos()) titulos.push_back(i.caption);
      ui.ExpectModal<framework::TF_Preview>([&](framework::TF_Preview& p) {
        previa = true;
        const report::PageRecord& pagina = p.ppViewer1->Report()->LastDocument()->pages.at(0);
        if (const report::PageItem* i = pagina.FindItem("ppDBTextGrupo")) grupo = i->text;
        p.B_Sair->Click();
      });
      d.SpeedButton1->Click();
      d.B_Sair->Click();
    });
    EXPECT_EQ(linhas, c.linhas);
    EXPECT_EQ(titulos, (std::vector<std::string>{"Descrição Produto", "Alocado ", "Vendidos", "Saldo p/ Venda"}));
    EXPECT_EQ(previa, c.grupo != nullptr);
    if (c.grupo) {
      EXPECT_EQ(grupo, c.grupo);
    }
    if (c.filtro) session->Exec("UPDATE VELKA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'R' WHERE CODIGO_EMPRESA = 1");
  }
  EXPECT_EQ(ui.Unscripted(), std::vector<std::string>{});
  EXPECT_EQ(stock_query::F_DigitacaoPedidoConsultaSaldo, nullptr) << "released after each showing";
}

// The logo is read into the report the first time it prints in a showing; a logo that cannot be
// read leaves the picture out. Rows are shaded one in two; the footer names the session's user.
TEST_F(ConsultaSaldoTest, TheReportTakesTheLogoOnceAndShadesEveryOtherRow) {
  const std::string png = "\x89PNG\r\n\x1a\n";
  auto logo = [&](const std::string& bytes) {
    session->Exec("UPDATE VELKA_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = 1", {core::Variant::Blob(bytes)});
  };
  // The pages of one printing from the dialog's button.
  auto imprime = [&](TF_DigitacaoPedidoConsultaSaldo& d) {
    std::shared_ptr<const report::Document> paginas;
    ui.ExpectModal<framework::TF_Preview>([&](framework::TF_Preview& p) {
      paginas = p.ppViewer1->Report()->LastDocument();
      p.B_Sair->Click();
    });
    d.SpeedButton1->Click();
    return paginas;
  };
  auto figura = [](const report::Document& doc) {
    const report::PageItem* i = doc.pages.at(0).FindItem("ppImageLogo");
    return i && i->picture ? i->picture->bytes : std::string("<none>");
  };
  Filtra(0, stock_query::cpRegiaoVenda, "1");
  logo(png + "primeiro");
  std::vector<std::string> figuras;
  std::vector<report::Color> sombras;
  std::string usuario;
  Consulta([&](TF_DigitacaoPedidoConsultaSaldo& d) {
    auto primeira = imprime(d);
    logo(png + "segundo");
    auto segunda = imprime(d);
    ASSERT_TRUE(primeira && segunda);
    figuras = {figura(*primeira), figura(*segunda)};
    for (const report::PageItem& i : segunda->pages.at(0).items)
      if (i.name == "ppShapeLinha") sombras.push_back(i.brush);
    usuario = segunda->pages.at(0).FindItem("ppUsuario")->text;
    d.B_Sair->Click();
  });
  EXPECT_EQ(figuras, (std::vector<std::string>{png + "primeiro", png + "primeiro"}));
  EXPECT_EQ(sombras, (std::vector<report::Color>{0xFFDBDBDBu, report::kWhite, 0xFFDBDBDBu}));
  EXPECT_EQ(usuario, session->UserName());

  logo("não é uma figura");
  std::string semLogo;
  Consulta([&](TF_DigitacaoPedidoConsultaSaldo& d) {
    auto paginas = imprime(d);
    ASSERT_TRUE(paginas);
    semLogo = figura(*paginas);
    d.B_Sair->Click();
  });
  EXPECT_EQ(semLogo, "<none>");
  EXPECT_EQ(ui.Exceptions(), std::vector<std::string>{});
}

}  // namespace
