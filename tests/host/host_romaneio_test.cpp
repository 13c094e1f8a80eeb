// The loading lists on the demo, as the README's example makes them: orders put on a new list
// under the marchant, cost-object and overdue-client rules, moved and taken off, the dispatch
// refused for a freight mix and a blocked client, and the list released by the supervisor while
// the registry is out of reach. The database's rows after the run are the ones the steps leave.
#include <gtest/gtest.h>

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

TEST_F(HostScript, TheLoadingListExampleDispatchesTheListItBuiltAfterItsRefusals) {
  std::ifstream example(ERP_SOURCE_DIR "/host/examples/romaneio.txt");
  std::stringstream text;
  text << example.rdbuf();
  std::string script = text.str();
  for (const std::string shot : {"shot romaneio.png", "shot consulta-sefaz.png"}) {
    const size_t at = script.find(shot);
    ASSERT_NE(at, std::string::npos) << shot;
    script.replace(at, shot.size(), "shot " + home_ + "/" + shot.substr(5));
  }
  Outcome o = RunScript(script);
  ASSERT_EQ(o.exitCode, 0) << o.err;
  for (const char* dialogo :
       {"dialog\tInformação\t É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os pedidos: "
        "960005, não serão incluidos no romaneio!",
        "dialog\tErro\tA categoria do pedido (960006) não possui o mesmo objeto de custo do romaneio!",
        "dialog\t.:Aviso:.\tO cliente \"9604 - Casa de Carnes Devedora Ltda\" possui título vencido desde 26/02/2026.",
        "dialog\tAtenção\tAtenção!Não podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete diferentes.",
        "dialog\tErro\tOPERAÇÃO NÃO PERMITIDA! O Romaneio (90001) possui Cliente(s) Bloqueado(s). 9603",
        "|  960003|    9603-Mercado Bloqueado     | NAO CONSULTADO  |     SIM    |"})
    EXPECT_NE(o.out.find(dialogo), std::string::npos) << dialogo;
  EXPECT_GT(fs::file_size(home_ + "/romaneio.png"), 10000u);
  EXPECT_GT(fs::file_size(home_ + "/consulta-sefaz.png"), 10000u);

  auto database = oracle::StandInDatabase::Open(DemoPath(), erpdb::Routines());
  auto s = database->ConnectTrusted(erpdb::DefaultSettings().user);
  auto linhas = [&](const std::string& sql) {
    std::vector<std::string> v;
    auto c = s->Query(sql);
    while (c->Next()) {
      std::string l;
      for (size_t i = 0; i < c->Columns().size(); ++i) l += (i ? "|" : "") + (c->Value(i).IsNull() ? "-" : c->Value(i).AsString());
      v.push_back(l);
    }
    return v;
  };
  // One list made, dispatched with the observations typed.
  EXPECT_EQ(linhas("SELECT SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, USUARIO_VISTO, CODIGO_MODALIDADE_FRETE, CODIGO_OBJETO_CUSTO, "
                   "EXPEDIDO, OBSERVACOES FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO >= 90000 AND SEQUENCIAL_ROMANEIO < 100000"),
            (std::vector<std::string>{"90001|1|VENDAS|0|-|1|Caminhão 7 - saída 14h"}));
  // 960001 and the overdue client's 960007 stay on it, delivered in the reverse of their loading
  // order, unchecked by the registry; the others were refused or taken off.
  EXPECT_EQ(linhas("SELECT NUMERO_PEDIDO, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, USUARIO_INCLUSAO_ROMANEIO, "
                   "SITUACAO_SEFAZ_EXPEDICAO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO BETWEEN 960001 AND 960007 ORDER BY 1"),
            (std::vector<std::string>{"960001|90001|2|VENDAS|N", "960002|-|0|VENDAS|-", "960003|-|0|VENDAS|-",
                                      "960004|-|0|VENDAS|-", "960005|-|-|-|-", "960006|-|-|-|-", "960007|90001|1|VENDAS|N"}));
}

}  // namespace
#endif
