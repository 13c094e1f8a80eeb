// The returned-goods examples on the demo, as the README runs them: the bulletin's missing
// products re-invoiced in the order opened for it, and a kit replaced by its components; both
// scripts end with no form left open.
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

class HostBoletim : public HostScript {
 protected:
  // The example's script with its screenshot written into the scratch folder.
  Outcome Exemplo(const char* nome, const char* boletim, const std::string& imagem) {
    std::ifstream example(std::string(ERP_SOURCE_DIR "/host/examples/") + nome);
    std::stringstream text;
    text << example.rdbuf();
    std::string script = text.str();
    const size_t shot = script.find(imagem);
    EXPECT_NE(shot, std::string::npos);
    if (shot != std::string::npos) script.replace(shot, imagem.size(), home_ + "/" + imagem);
    extra_ = {std::string("ESTOQUEVENDAS_BOLETIM_REFATURAMENTO=") + boletim};
    return RunScript(script);
  }
  std::unique_ptr<oracle::StandInSession> Banco() {
    database_ = oracle::StandInDatabase::Open(DemoPath(), erpdb::Routines());
    return database_->ConnectTrusted(erpdb::DefaultSettings().user);
  }
  std::shared_ptr<oracle::StandInDatabase> database_;
};

TEST_F(HostBoletim, TheBulletinsMissingProductIsReInvoicedAndTheOrderGoesOnItsList) {
  Outcome o = Exemplo("refaturamento.txt", "950501", "refaturamento.png");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  // The host's log drops the line breaks of a message.
  EXPECT_NE(o.out.find("dialog\tInformação\tProdutos incluídos: 1Já existentes no pedido: 1Sem quantidade a refaturar: 1"),
            std::string::npos)
      << o.out;
  EXPECT_GT(fs::file_size(home_ + "/refaturamento.png"), 10000u);

  auto s = Banco();
  auto i = s->Query("SELECT P.CODIGO_PRODUTO, I.QUANTIDADE, I.EXPEDIDO FROM VELKA_VEN.ITEM_PEDIDO I JOIN VELKA_VEN.PRODUTO P "
                    "ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO WHERE I.SEQUENCIAL_PEDIDO = 800510 ORDER BY P.CODIGO_PRODUTO");
  std::vector<std::string> itens;
  while (i->Next()) itens.push_back(i->Value(0).AsString() + " " + i->Value(1).AsString() + " " + i->Value(2).AsString());
  EXPECT_EQ(itens, (std::vector<std::string>{"10001 24,5 0", "10002 3 1"}));
  auto r = s->Query("SELECT R.PLACA_VEICULO, P.FECHADO FROM VELKA_VEN.PEDIDO P JOIN VELKA_VEN.ROMANEIO R "
                    "ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO JOIN VELKA_VEN.BOLETIM_PEDIDO_REFATURADO B "
                    "ON B.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND B.ID_BOLETIM_OCORRENCIA_DEV = 950501 "
                    "WHERE P.SEQUENCIAL_PEDIDO = 800510");
  ASSERT_TRUE(r->Next()) << "the order is not on a list linked to the bulletin";
  EXPECT_EQ(r->Value(0).AsString(), "ABC 1234");
  EXPECT_EQ(r->Value(1).AsInteger(), 1);
}

// Leaving asks about the zero-priced components; answered yes, the order is removed and the
// editor closes without asking to save an order that no longer exists.
TEST_F(HostBoletim, TheCompositionExampleEndsWithTheEditorClosed) {
  Outcome o = Exemplo("composicao.txt", "950401", "composicao.png");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out.find("Dados alterados"), std::string::npos) << o.out;
  EXPECT_EQ(o.err.find("still open"), std::string::npos) << o.err;
  auto s = Banco();
  EXPECT_EQ(s->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 800410").AsInteger(), 0);
}

}  // namespace
#endif
