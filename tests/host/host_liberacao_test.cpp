// The price release on the demo, as the README's example makes it: the item's release made from
// the order editor, the item saved at the released price, and an item without a release priced
// below its table refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "erpdb/erpdb.h"
#include "platform/oracle/stand_in.h"
#include "tests/host/host_fixture.h"

#if ERP_HOST_HAS_VIEW
namespace {

using hosttest::HostScript;
using hosttest::Outcome;
namespace fs = std::filesystem;

TEST_F(HostScript, ReleaseMadeFromTheOrderEditorLetsTheItemBeSavedAtItsPrice) {
  std::ifstream example(ERP_SOURCE_DIR "/host/examples/liberacao.txt");
  std::stringstream text;
  text << example.rdbuf();
  std::string script = text.str();
  const size_t shot = script.find("liberacao-detalhe.png");
  ASSERT_NE(shot, std::string::npos);
  script.replace(shot, std::strlen("liberacao-detalhe.png"), home_ + "/liberacao-detalhe.png");
  Outcome o = RunScript(script);
  // The last line's save is refused with its message; a refused action is still done, so the run ends well.
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("dialog\tAviso\tValor unitário não pode ser menor que 8,7400 !"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("form\tF_LiberacaoPrecoDetalhe\tDetalhes da Liberação de Preço"), std::string::npos);
  EXPECT_GT(fs::file_size(home_ + "/liberacao-detalhe.png"), 10000u);

  auto database = oracle::StandInDatabase::Open(DemoPath(), erpdb::Routines());
  auto s = database->ConnectTrusted(erpdb::DefaultSettings().user);
  EXPECT_DOUBLE_EQ(s->QueryValue("SELECT VALOR_UNITARIO FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 8001021")
                       .AsFloat(),
                   8);
  auto l = s->Query("SELECT PRECO_ANTERIOR, PRECO_LIBERADO, LIBERADO_PRECO_FORA_ALCADA, USUARIO FROM VELKA_VEN.LIBERACAO_PRECO "
                    "WHERE SEQUENCIAL_ITEM_PEDIDO = 8001021");
  ASSERT_TRUE(l->Next());
  EXPECT_DOUBLE_EQ(l->Value(0).AsFloat(), 8.37);
  EXPECT_DOUBLE_EQ(l->Value(1).AsFloat(), 8);
  EXPECT_EQ(l->Value(2).AsInteger(), 0) << "a 4.42 % cut lies in the sales user's first band";
  EXPECT_EQ(l->Value(3).AsString(), erpdb::DefaultSettings().user);
  EXPECT_FALSE(l->Next());
  EXPECT_DOUBLE_EQ(s->QueryValue("SELECT VALOR_UNITARIO FROM VELKA_VEN.ITEM_PEDIDO I JOIN VELKA_VEN.PRODUTO P ON "
                          "P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO JOIN VELKA_VEN.PEDIDO O ON O.SEQUENCIAL_PEDIDO = "
                          "I.SEQUENCIAL_PEDIDO WHERE O.NUMERO_PEDIDO = 700102 AND P.CODIGO_PRODUTO = 10002")
                .AsFloat(),
            9)
      << "the item refused at 8,00 is saved at the 9,00 typed after the refusal, not at the refused price";
}

}  // namespace
#endif
