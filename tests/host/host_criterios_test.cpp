// The item editor's side pages on the demo, reached from the order list as a user reaches them:
// the README's script on the order 700440, its messages, pictures and what the database holds.
#include <gtest/gtest.h>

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

TEST_F(HostScript, TheSidePagesOfADemoItemKeepItsCriteriaItsBillingAndItsDestination) {
  std::ifstream example(ERP_SOURCE_DIR "/host/examples/criterios.txt");
  std::stringstream text;
  text << example.rdbuf();
  std::string script = text.str();
  const char* const fotos[] = {"criterio-expedicao-detalhe.png", "criterio-expedicao.png", "criterio-faturamento.png",
                               "observacao.png", "criterio-destino.png"};
  for (const char* foto : fotos) {
    const size_t at = script.find(foto);
    ASSERT_NE(at, std::string::npos) << foto;
    script.replace(at, std::strlen(foto), home_ + "/" + foto);
  }
  Outcome o = RunScript(script);
  ASSERT_EQ(o.exitCode, 0) << o.err << o.out;
  for (const char* foto : fotos) EXPECT_GT(fs::file_size(home_ + "/" + foto), 5000u) << foto;

  // The fourth criterion over the item's 10 boxes, the unit outside the billing product's
  // conversions and the inactive destination are refused, in this order.
  const std::string excede = "Quantidade do critério(11) deve ser menor ou igual a quantidade do Pedido(10)!!";
  const size_t a = o.out.find(excede), b = o.out.find("Unidade de Medida não permitida!"),
               c = o.out.find("Destino Abate não cadastrado ou inativo!");
  ASSERT_NE(a, std::string::npos) << o.out;
  ASSERT_NE(b, std::string::npos) << o.out;
  ASSERT_NE(c, std::string::npos) << o.out;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // The criteria: the two of the demo and the one added; the billing unit and value; the destination.
  EXPECT_NE(o.out.find("SEQUENCIAL_ITEM_PEDIDO\tCRITERIO\tQUANTIDADE\tNUMERO_LOTE\n8004401\tP\t3\t\n8004401\tP\t4\t\n"
                       "8004401\tP\t3\t\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("8004401\tCX\t9,25\t\n8004402\t\t\t441\n"), std::string::npos) << o.out;
}

}  // namespace
#endif
