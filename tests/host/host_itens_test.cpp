// The item editor on the demo, reached from the stock query's road as a user reaches it: items
// typed into an open order, saved, and the stock figures after it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "erpdb/erpdb.h"
#include "platform/oracle/stand_in.h"
#include "tests/host/host_fixture.h"

#if ERP_HOST_HAS_VIEW
namespace {

using hosttest::HostScript;
using hosttest::Outcome;
namespace fs = std::filesystem;

double Centavos(double v) { return std::round(v * 100) / 100; }

class HostItens : public HostScript {
 protected:
  // The fields of the first line of `grid` for `codigo` in `out` from `from` on, focused or not.
  std::vector<std::string> Linha(const std::string& out, size_t from, const std::string& grid, const std::string& codigo) {
    size_t first = std::string::npos;
    for (const char* mark : {"\nrow\t", "\nrow*\t"})
      first = std::min(first, out.find(mark + grid + "\t" + codigo + "\t", from));
    if (first == std::string::npos) return {};
    return Fields(out.substr(first + 1, out.find('\n', first + 1) - first - 1));
  }
};

// The README's example: 30 kg of 10001 (by weight), 4 boxes of 10006 (boxes priced by the kilo)
// and 2 boxes of the kit 19001 (priced by the box) typed into the open order 700102, which holds
// 10 boxes of 20 kg at 25.00 a kilo and 25.5 kg at 32.90 before.
TEST_F(HostItens, ItemsTypedIntoADemoOrderAreSavedPricedAndReachTheStockFigures) {
  Outcome antes = RunScript("click B_Localiza\npick DBTVConsulta CODIGO_PRODUTO 10001\ndump\n");
  ASSERT_EQ(antes.exitCode, 0) << antes.err;
  std::ifstream example(ERP_SOURCE_DIR "/host/examples/itens.txt");
  std::stringstream text;
  text << example.rdbuf();
  std::string script = text.str();
  const size_t shot = script.find("item-pedido.png");
  ASSERT_NE(shot, std::string::npos);
  script.replace(shot, std::strlen("item-pedido.png"), home_ + "/item-pedido.png");
  Outcome o = RunScript(script);
  ASSERT_EQ(o.exitCode, 0) << o.err << o.out.substr(o.out.size() > 2000 ? o.out.size() - 2000 : 0);
  EXPECT_GT(fs::file_size(home_ + "/item-pedido.png"), 10000u);

  std::map<std::string, double> peso;  // the products' net weights, the demo's own
  {
    auto database = oracle::StandInDatabase::Open(DemoPath(), erpdb::Routines());
    auto s = database->ConnectTrusted(erpdb::DefaultSettings().user);
    for (const char* codigo : {"10001", "10006", "19001"})
      peso[codigo] = s->QueryValue("SELECT PESO_LIQUIDO FROM VELKA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :1",
                                   {std::string(codigo)}).AsFloat();
    // The saved rows: the price of the table (8.37 and 10.22 a kilo, 89.90 a box), the unit, the
    // average weight of the item sold by weight, and the stock each one holds.
    auto cur = s->Query(
        "SELECT P.CODIGO_PRODUTO, I.QUANTIDADE, I.TIPO_UNIDADE_MEDIDA, I.VALOR_UNITARIO, NVL(I.PESO_MEDIO_ESTOQUE, 0), "
        "R.QUANTIDADE_RESERVADA, R.QUANTIDADE_RESERVADA_PESO FROM VELKA_VEN.ITEM_PEDIDO I "
        "JOIN VELKA_VEN.PEDIDO O ON O.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
        "JOIN VELKA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
        "LEFT JOIN VELKA_VEN.ESTOQUE_RESERVADO R ON R.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO "
        "WHERE O.NUMERO_PEDIDO = 700102 ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");
    struct Esperada {
      std::string codigo, unidade;
      double quantidade, unitario, pesoMedio, caixas, quilos;
    };
    // The order's own 10 boxes of 10001 weigh 2 % over the product's net weight each.
    const double caixa = std::round(peso["10001"] * 1.02 * 1000) / 1000;
    const Esperada esperadas[] = {
        {"10001", "U", 10, 25, 0, 10, 10 * caixa},
        {"10002", "P", 25.5, 32.9, 0, 1, 25.5},
        {"10001", "P", 30, 8.37, peso["10001"], std::max(1.0, std::round(30 / peso["10001"])), 30},
        {"10006", "U", 4, 10.22, 0, 4, 4 * peso["10006"]},
        {"19001", "U", 2, 89.9, 0, 2, 12},
    };
    for (const Esperada& e : esperadas) {
      SCOPED_TRACE(e.codigo + " " + std::to_string(e.quantidade));
      ASSERT_TRUE(cur->Next());
      EXPECT_EQ(cur->Value(0).AsString(), e.codigo);
      EXPECT_DOUBLE_EQ(cur->Value(1).AsFloat(), e.quantidade);
      EXPECT_EQ(cur->Value(2).AsString(), e.unidade);
      EXPECT_DOUBLE_EQ(cur->Value(3).AsFloat(), e.unitario);
      if (e.pesoMedio > 0) {
        EXPECT_NEAR(cur->Value(4).AsFloat(), e.pesoMedio, 0.0005);
      }
      EXPECT_NEAR(cur->Value(5).AsFloat(), e.caixas, 0.0005);
      EXPECT_NEAR(cur->Value(6).AsFloat(), e.quilos, 0.0005);
    }
    EXPECT_FALSE(cur->Next());
  }

  // The order editor's items after the save: each item's value and the order's total.
  const size_t editor = o.out.find("form\tF_DigitacaoPedidoDetalhe\t");
  ASSERT_NE(editor, std::string::npos) << o.out.substr(0, 2000);
  const double valores[] = {Centavos(30 * 8.37), Centavos(4 * peso["10006"] * 10.22), 179.80};
  const char* codigos[] = {"10001", "10006", "19001"};
  std::vector<std::string> itens[3];
  for (int i = 0; i < 3; ++i) {
    // The new item of 10001 follows the order's own one.
    const size_t from = i == 0 ? o.out.find("row\tcxGridItens\t10002\t", editor) : editor;
    itens[i] = Linha(o.out, from, "cxGridItens", codigos[i]);
    ASSERT_GE(itens[i].size(), 10u) << codigos[i] << "\n" << o.out.substr(editor, 3000);
    EXPECT_NEAR(Number(itens[i][9]), valores[i], 0.005) << codigos[i];
  }
  EXPECT_EQ(itens[0][5], "30");
  EXPECT_EQ(itens[0][7], "KG");
  EXPECT_EQ(itens[2][8], "89,9000");
  std::vector<std::string> total = Fields(LineStarting(o.out.substr(editor), "footer\tcxGridItens"));
  ASSERT_GE(total.size(), 10u);
  // The order's own two items: 10 boxes of 10001 at 25 a kilo of their weight, 25,5 kg of 10002 at 32,90.
  const double proprios = Centavos(10 * std::round(peso["10001"] * 1.02 * 1000) / 1000 * 25) + 838.95;
  EXPECT_NEAR(Number(total[9]), proprios + valores[0] + valores[1] + valores[2], 0.005);

  // Back in the stock query the product it came from has its ordered and available figures
  // moved by the item; after a new search the other two as well, the kit newly listed.
  const size_t volta = o.out.find("form\tF_ConsultaEstoqueVendas\t", editor);
  const size_t busca = o.out.find("form\tF_ConsultaEstoqueVendas\t", volta + 1);
  ASSERT_NE(busca, std::string::npos);
  auto figuras = [&](const std::string& out, size_t from, const std::string& codigo) {
    std::vector<std::string> f = Linha(out, from, "grdFamiliaGrupo", codigo);
    if (f.size() < 19) return std::vector<double>{};
    return std::vector<double>{Number(f[7]), Number(f[9]), Number(f[16]), Number(f[18])};
  };
  const std::vector<double> a1 = figuras(antes.out, 0, "10001"), d1 = figuras(o.out, volta, "10001");
  const std::vector<double> a6 = figuras(antes.out, 0, "10006"), d6 = figuras(o.out, busca, "10006");
  ASSERT_EQ(a1.size(), 4u);
  ASSERT_EQ(d1.size(), 4u);
  const double caixas1 = std::max(1.0, std::round(30 / peso["10001"]));
  EXPECT_NEAR(d1[0] - a1[0], 30, 0.0005);
  EXPECT_NEAR(d1[1] - a1[1], caixas1, 0.0005);
  EXPECT_NEAR(d1[2] - a1[2], -30, 0.0005);
  EXPECT_NEAR(d1[3] - a1[3], -caixas1, 0.0005);
  ASSERT_EQ(a6.size(), 4u);
  ASSERT_EQ(d6.size(), 4u);
  EXPECT_NEAR(d6[0] - a6[0], 4 * peso["10006"], 0.0005);
  EXPECT_NEAR(d6[1] - a6[1], 4, 0.0005);
  EXPECT_TRUE(figuras(antes.out, 0, "19001").empty());
  EXPECT_EQ(figuras(o.out, busca, "19001"), (std::vector<double>{12, 2, -12, -2}));
}

}  // namespace
#endif
