// The stock query's road to an order on the demo, as the README's example drives it: an item's
// quantity and then the order's delivery changed through the drill-down, the figures read back
// against the database's own sums, and the report printed from what the screen shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/host/host_fixture.h"

#if ERP_HOST_HAS_VIEW
namespace {

using hosttest::HostScript;
using hosttest::Outcome;
namespace fs = std::filesystem;

// Weight and boxes of the product row's stock, order and available pair (the day's production
// counted: the box to deduct it is unchecked), in the order of the script's sums.
struct Figuras {
  double estoquePeso, estoqueCaixa, pedidoPeso, pedidoCaixa, disponivelPeso, disponivelCaixa;
};

class HostDetalhe : public HostScript {
 protected:
  // The stock screen as each dump wrote it, up to the next one.
  static std::vector<std::string> Telas(const std::string& out) {
    const std::string marca = "form\tF_ConsultaEstoqueVendas\t";
    std::vector<std::string> telas;
    for (size_t at = out.find(marca); at != std::string::npos;) {
      const size_t next = out.find(marca, at + 1);
      telas.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next;
    }
    return telas;
  }
  static Figuras DaTela(const std::vector<std::string>& f) {
    return {Number(f[4]), Number(f[6]), Number(f[7]), Number(f[9]), Number(f[16]), Number(f[18])};
  }
  // The row of the script's sums written after the dump.
  static Figuras DoBanco(const std::string& tela) {
    const size_t at = tela.find("ESTOQUE_PESO\tESTOQUE_CAIXA\tPEDIDO_PESO");
    if (at == std::string::npos) return {};
    std::stringstream linhas(tela.substr(at));
    std::string cabecalho, valores;
    std::getline(linhas, cabecalho);
    std::getline(linhas, valores);
    std::vector<std::string> v = Fields(valores);
    if (v.size() != 6) return {};
    return {Number(v[0]), Number(v[1]), Number(v[2]), Number(v[3]), Number(v[4]), Number(v[5])};
  }
  static void ExpectFiguras(const char* quais, const Figuras& tela, const Figuras& esperadas) {
    SCOPED_TRACE(quais);
    EXPECT_NEAR(tela.estoquePeso, esperadas.estoquePeso, 0.0005);
    EXPECT_NEAR(tela.estoqueCaixa, esperadas.estoqueCaixa, 0.0005);
    EXPECT_NEAR(tela.pedidoPeso, esperadas.pedidoPeso, 0.0005);
    EXPECT_NEAR(tela.pedidoCaixa, esperadas.pedidoCaixa, 0.0005);
    EXPECT_NEAR(tela.disponivelPeso, esperadas.disponivelPeso, 0.0005);
    EXPECT_NEAR(tela.disponivelCaixa, esperadas.disponivelCaixa, 0.0005);
  }
  // The group rows as shown, open or closed.
  static std::string Grupos(const std::string& tela) {
    std::string grupos;
    std::stringstream ss(tela);
    for (std::string line; std::getline(ss, line);)
      if (line.rfind("group\tgrdFamiliaGrupo\t", 0) == 0) grupos += line + "\n";
    return grupos;
  }
};

// The order 700102 holds 10 boxes of 10001 at the item's 24,974 kg each (2 % over the product's
// net weight), reserved, and is due by the screen's delivery date: 12 boxes reserve 2 boxes and
// 49,948 kg more, and once due after that date its 12 boxes and 299,688 kg leave the product's
// order figures.
TEST_F(HostDetalhe, TheDrillDownBringsBackTheDatabasesFiguresAndTheReportPrintsThem) {
  const double caixa = 24.974;
  std::ifstream example(ERP_SOURCE_DIR "/host/examples/detalhe.txt");
  std::stringstream text;
  text << example.rdbuf();
  std::string script = text.str();
  for (const char* file : {"consulta-detalhe.png", "relatorio-estoque.pdf", "relatorio-estoque.png"}) {
    const size_t at = script.find(file);
    ASSERT_NE(at, std::string::npos) << file;
    script.replace(at, std::strlen(file), home_ + "/" + file);
  }
  Outcome o = RunScript(script);
  ASSERT_EQ(o.exitCode, 0) << o.err << o.out.substr(o.out.size() > 2000 ? o.out.size() - 2000 : 0);
  const std::vector<std::string> telas = Telas(o.out);
  ASSERT_EQ(telas.size(), 3u) << o.out.substr(0, 2000);  // before, after the item, after the delivery
  std::vector<std::vector<std::string>> produto;
  for (const std::string& tela : telas) {
    produto.push_back(Fields(LineStarting(tela, "row*\tgrdFamiliaGrupo\t10001\t")));
    ASSERT_GE(produto.back().size(), 19u) << "the product stays focused\n" << tela.substr(0, 2000);
  }
  const Figuras antes = DaTela(produto[0]), item = DaTela(produto[1]), entrega = DaTela(produto[2]);

  ExpectFiguras("the database's after the item", item, DoBanco(telas[1]));
  ExpectFiguras("moved by the item", item,
                {antes.estoquePeso, antes.estoqueCaixa, antes.pedidoPeso + 2 * caixa, antes.pedidoCaixa + 2,
                 antes.disponivelPeso - 2 * caixa, antes.disponivelCaixa - 2});
  std::vector<std::string> pedido = Fields(LineStarting(telas[1], "row*\tgrdPedidos\t700102\t"));
  ASSERT_GE(pedido.size(), 12u) << "the order's row stays focused\n" << telas[1];
  EXPECT_EQ(pedido[9], "299,688");
  EXPECT_EQ(pedido[11], "12");

  ExpectFiguras("the database's after the delivery", entrega, DoBanco(telas[2]));
  ExpectFiguras("moved by the delivery", entrega,
                {item.estoquePeso, item.estoqueCaixa, item.pedidoPeso - 12 * caixa, item.pedidoCaixa - 12,
                 item.disponivelPeso + 12 * caixa, item.disponivelCaixa + 12});
  EXPECT_EQ(telas[2].find("\t700102\t", telas[2].find("grid\tgrdPedidos")), std::string::npos)
      << "the order left the details";

  // The family closed before the first drill-down stays closed, the others open.
  EXPECT_NE(Grupos(telas[0]).find("group\tgrdFamiliaGrupo\t0\t+\tFamília: Suínos\n"), std::string::npos)
      << Grupos(telas[0]);
  EXPECT_EQ(Grupos(telas[1]), Grupos(telas[0]));
  EXPECT_EQ(Grupos(telas[2]), Grupos(telas[0]));

  for (const char* file : {"consulta-detalhe.png", "relatorio-estoque.png"})
    EXPECT_GT(fs::file_size(home_ + "/" + file), 10000u) << file;

  const std::string pdf = home_ + "/relatorio-estoque.pdf", txt = home_ + "/relatorio-estoque.txt";
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
  std::ifstream lido(txt);
  std::stringstream paginas;
  paginas << lido.rdbuf();
  std::string linha;
  for (std::stringstream ss(paginas.str()); std::getline(ss, linha);)
    if (linha.find(" 10001 ") != std::string::npos) break;
  std::vector<std::string> impressos;
  for (std::stringstream ss(linha); ss >> linha;) impressos.push_back(linha);
  // Code, two words of name... then boxes and weight of stock, order, production, available, blocked.
  ASSERT_GE(impressos.size(), 10u) << paginas.str().substr(0, 2000);
  const size_t n = impressos.size();
  EXPECT_NEAR(Number(impressos[n - 10]), entrega.estoqueCaixa, 0.0005);
  EXPECT_NEAR(Number(impressos[n - 9]), entrega.estoquePeso, 0.0005);
  EXPECT_NEAR(Number(impressos[n - 7]), entrega.pedidoPeso, 0.0005);
  EXPECT_NEAR(Number(impressos[n - 3]), entrega.disponivelPeso, 0.0005);
  EXPECT_NE(paginas.str().find("Relatório de Estoque de Vendas"), std::string::npos);
  EXPECT_NE(paginas.str().find("Total Família"), std::string::npos);
  // It lists the rows the grid holds: those of the closed family are not among them.
  EXPECT_NE(paginas.str().find("Bovinos"), std::string::npos);
  EXPECT_EQ(paginas.str().find("Suínos"), std::string::npos);
}

}  // namespace
#endif
