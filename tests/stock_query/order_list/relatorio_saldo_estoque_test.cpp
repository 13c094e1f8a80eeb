// The printed stock balance of region 1 as a reader finds it: the PDF through pdftotext, the
// shading of its rows on the drawn page.
#include "stock_query/order_list/relatorio_saldo_estoque.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "framework/preview.h"
#include "platform/report/render.h"
#include "stock_query/order_list/pesquisa_pedidos.h"
#include "tests/platform/report/test_files.h"
#include "tests/stock_query/order_list/consulta_saldo_fixture.h"

namespace {

using ordertest::ConsultaSaldoTest;
using stock_query::TF_DigitacaoPedidoConsultaSaldo;

// Blanks collapsed, so that a line reads the same whatever columns pdftotext lays it in.
std::string Compacta(const std::string& texto) { return std::regex_replace(texto, std::regex("[ \t]+"), " "); }

TEST_F(ConsultaSaldoTest, TheRegionReportReadsAsTheGridInThePdf) {
  Filtra(0, stock_query::cpRegiaoVenda, "1");
  std::shared_ptr<const report::Document> paginas;
  Consulta([&](TF_DigitacaoPedidoConsultaSaldo& d) {
    ui.ExpectModal<framework::TF_Preview>([&](framework::TF_Preview& p) {
      paginas = p.ppViewer1->Report()->LastDocument();
      p.B_Sair->Click();
    });
    d.SpeedButton1->Click();
    d.B_Sair->Click();
  });
  ASSERT_TRUE(paginas);
  ASSERT_EQ(paginas->PageCount(), 1);
  const auto pasta = report_test::TempDir();
  report::WritePdf(*paginas, (pasta / "saldo.pdf").string());
  const std::string texto = Compacta(report_test::PdfText(pasta / "saldo.pdf"));
  for (const char* linha : {"Saldo Estoque", "Região de Venda: 001 - Capital", "Data: 10/03/2026",
                            "Produto Alocado Vendido Saldo para Venda", "001002-Alcatra kg 1.234,5 0 1.234,5",
                            "001001-Picanha Cx 20 kg 120 30 90", "Velka - Sistemas Corporativos - RB", "Pag.: 1"})
    EXPECT_NE(texto.find(linha), std::string::npos) << linha << "\n" << texto;
  EXPECT_NE(texto.find("Usuário: " + session->UserName()), std::string::npos) << texto;
  EXPECT_TRUE(std::regex_search(texto, std::regex("Emissão: \\d\\d/\\d\\d/\\d{4}"))) << texto;
  // The long description is shortened with an ellipsis, its figures still on its line.
  EXPECT_TRUE(std::regex_search(texto, std::regex("001003-Contra-filé x+… 8 3 5"))) << texto;

  // The first and third rows grey, the second white, between the product and its first figure.
  report::RasterImage imagem = report::RenderPage(*paginas, 0, 96);
  report::SavePng(imagem, (pasta / "saldo.png").string());
  std::vector<uint32_t> fundos;
  for (const report::PageItem& i : paginas->pages[0].items)
    if (i.name == "ppShapeLinha")
      fundos.push_back(imagem.Pixel(static_cast<int>((i.box.left + 113) / 25.4 * 96),
                                    static_cast<int>((i.box.top + i.box.height / 2) / 25.4 * 96)) |
                       0xFF000000u);
  EXPECT_EQ(fundos, (std::vector<uint32_t>{0xFFDBDBDBu, 0xFFFFFFFFu, 0xFFDBDBDBu}));
}

}  // namespace
