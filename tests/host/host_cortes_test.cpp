// The README's cut example on the demo: the stock query's order line and product figures follow a
// cut of an order's item and its recovery, and the item records both.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/host_fixture.h"

#if ERP_HOST_HAS_VIEW
namespace {

using hosttest::HostScript;
using hosttest::Outcome;

class HostCortes : public HostScript {
 protected:
  // The stock screen as each dump wrote it, up to the next form.
  static std::vector<std::string> Telas(const std::string& out) {
    const std::string marca = "form\tF_ConsultaEstoqueVendas\t";
    std::vector<std::string> telas;
    for (size_t at = out.find(marca); at != std::string::npos;) {
      const size_t next = out.find("\nform\t", at + 1);
      telas.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = out.find(marca, at + 1);
    }
    return telas;
  }
};

TEST_F(HostCortes, TheStockQueryFollowsACutAndItsRecovery) {
  std::ifstream example(ERP_SOURCE_DIR "/host/examples/cortes.txt");
  std::stringstream script;
  script << example.rdbuf();
  ASSERT_FALSE(script.str().empty());
  Outcome o = RunScript(script.str());
  ASSERT_EQ(o.exitCode, 0) << o.out << o.err;
  const std::vector<std::string> telas = Telas(o.out);
  ASSERT_EQ(telas.size(), 2u) << o.out;
  // The order's line: sold kilos and boxes, then the cut kilos and boxes.
  auto pedido = [&](const std::string& tela) {
    std::vector<std::string> f = Fields(LineStarting(tela, "row*\tgrdPedidos\t700102\t"));
    return f.size() > 17 ? f[9] + " " + f[11] + " " + f[15] + " " + f[17] : std::string("(no line)");
  };
  // Boxes of 24,974 kg each (the item's average weight).
  EXPECT_EQ(pedido(telas[0]), "149,844 6 99,896 4");
  EXPECT_EQ(pedido(telas[1]), "249,740 10 99,896 4");
  // The product's ordered weight: 4 boxes' 99,896 kg less after the cut, back after the recovery.
  auto encomendado = [&](const std::string& tela) {
    std::vector<std::string> f = Fields(LineStarting(tela, "row*\tgrdFamiliaGrupo\t10001\t"));
    return f.size() > 7 ? Number(f[7]) : -1;
  };
  EXPECT_NEAR(encomendado(telas[1]) - encomendado(telas[0]), 99.896, 0.0005);
  EXPECT_NE(o.out.find("6\t10\t4\t0\tFalta de produto na câmara"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("10\t10\t4\t4\tFalta de produto na câmara"), std::string::npos) << o.out;
}

// The editor's refresh fails after a cut (the client's table dropped before it): the error form
// shows the failure, and once it is closed the editor is there with the cut done.
TEST_F(HostCortes, ARefreshThatFailsAfterACutShowsTheErrorFormAndTheProgramGoesOn) {
  Outcome o = RunScript(
      "click B_Localiza\n"
      "pick DBTVConsulta CODIGO_PRODUTO 10001\n"
      "pick DBTVConsultaDetalhe NUMERO_PEDIDO 700102 double\n"
      "pick cxGridItensDBTV CODIGO_PRODUTO 10001\n"
      "click btnCortarProdutoPedido\n"
      "type nedtQtdeCortar 4\n"
      "type mmJustificativa Falta de produto na câmara\n"
      "sql DROP TABLE VELKA_FIN.CLIENTE\n"
      "click btnCortarProduto\n"
      "dump\n"
      "click SpeedButton1\n"
      "sql SELECT QUANTIDADE, QUANTIDADE_CORTE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 8001021\n"
      "dump\n");
  ASSERT_EQ(o.exitCode, 0) << o.out << o.err;
  const size_t erro = o.out.find("form\tF_Erro\t");
  ASSERT_NE(erro, std::string::npos) << o.out;
  EXPECT_NE(o.out.find("ORA-00942", erro), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("QUANTIDADE\tQUANTIDADE_CORTE\n6\t4\n", erro), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("form\tF_DigitacaoPedidoDetalhe\t", erro), std::string::npos) << "the editor is gone\n" << o.out;
}

}  // namespace
#endif
