// The returned-goods examples on the demo, as the README runs them: the bulletin's missing
// products re-invoiced in the order opened for it, and a kit replaced by its components; both
// scripts end with no form left open.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>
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

// The example killed (kill -9) at moments swept across its run: each time the order is either
// untouched by the re-invoicing or re-invoiced whole (closed, on a list linked to the bulletin,
// both products), never half, and no empty list is left. A run cut short is done whole by the
// next "Boletim".
TEST_F(HostBoletim, AReInvoicingKilledAtAnyMomentIsLeftWholeOrUntouched) {
  std::ifstream example(ERP_SOURCE_DIR "/host/examples/refaturamento.txt");
  std::stringstream text;
  text << example.rdbuf();
  std::string script;
  for (std::string line; std::getline(text, line);)
    if (line.rfind("shot ", 0) != 0) script += line + "\n";
  const std::string file = home_ + "/boletim.txt";
  std::ofstream(file) << script;
  extra_ = {"ESTOQUEVENDAS_BOLETIM_REFATURAMENTO=950501"};
  const std::vector<std::string> args = {"--offscreen", "--clock", "2026-03-10 10:00:00", "--script", file};
  auto demo = [&] {
    database_.reset();
    fs::create_directories(fs::path(DemoPath()).parent_path());
    for (const char* extra : {"", "-wal", "-shm"}) fs::remove(DemoPath() + extra);
    fs::copy_file(hosttest::PreparedDemo(), DemoPath());
  };
  // "untouched", "whole" or what was found.
  auto estado = [&] {
    auto s = Banco();
    auto c = s->Query(
        "SELECT (SELECT COUNT(*) FROM VELKA_VEN.BOLETIM_PEDIDO_REFATURADO B WHERE B.ID_BOLETIM_OCORRENCIA_DEV = 950501 "
        "AND B.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND B.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO) || '/' || "
        "NVL(P.FECHADO, 0) || '/' || (SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = "
        "P.SEQUENCIAL_ROMANEIO) || '/' || (SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = "
        "P.SEQUENCIAL_PEDIDO) || '/' || (SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO R WHERE NOT EXISTS (SELECT 1 FROM "
        "VELKA_VEN.PEDIDO O WHERE O.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) AND NOT EXISTS (SELECT 1 FROM "
        "VELKA_VEN.BOLETIM_PEDIDO_REFATURADO B WHERE B.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)) "
        "FROM VELKA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = 800510");
    std::string e = c && c->Next() ? c->Value(0).AsString() : "no order";
    s.reset();
    database_.reset();
    return e;
  };
  demo();
  const std::string antes = estado();
  ASSERT_EQ(antes.substr(0, 8), "0/0/0/1/") << antes;
  const std::string vazias = antes.substr(8);
  const std::string inteiro = "1/1/1/2/" + vazias;

  const auto inicio = std::chrono::steady_clock::now();
  ASSERT_EQ(Run(ERP_HOST_PROGRAM, args).exitCode, 0) << Slurp(home_ + "/err.txt");
  const auto duracao = std::chrono::steady_clock::now() - inicio;
  ASSERT_EQ(estado(), inteiro);

  int rodadas = 0, intocados = 0, inteiros = 0, meios = 0;
  bool refeito = false;
  // One run killed after `espera`; true when it was left re-invoiced.
  auto mata = [&](std::chrono::steady_clock::duration espera) {
    demo();
    const pid_t pid = Spawn(ERP_HOST_PROGRAM, args);
    EXPECT_GT(pid, 0);
    if (pid <= 0) return false;
    std::this_thread::sleep_for(espera);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ++rodadas;
    const std::string e = estado();
    if (e == inteiro) {
      ++inteiros;
      return true;
    }
    if (e != antes) {
      ++meios;
      ADD_FAILURE() << "a run killed after " << std::chrono::duration<double>(espera).count()
                    << " s left link/closed/list/items/empty lists " << e;
      return false;
    }
    ++intocados;
    if (!refeito) {
      EXPECT_EQ(Run(ERP_HOST_PROGRAM, args).exitCode, 0) << Slurp(home_ + "/err.txt");
      EXPECT_EQ(estado(), inteiro) << "the next run did not finish the re-invoicing";
      refeito = true;
    }
    return false;
  };
  // The moment the re-invoicing is stored, found by halving; then kills packed around it, so
  // that most land while the run writes.
  auto cedo = duracao / 3, tarde = duracao;
  for (int i = 0; i < 6; ++i) {
    const auto meio = (cedo + tarde) / 2;
    (mata(meio) ? tarde : cedo) = meio;
  }
  const auto largura = std::max<std::chrono::steady_clock::duration>(tarde - cedo, std::chrono::milliseconds(40));
  constexpr int kJunto = 30;
  for (int i = 0; i < kJunto; ++i) mata(cedo - largura + 2 * largura * i / kJunto);
  std::cout << "killed runs: " << rodadas << ", untouched " << intocados << ", whole " << inteiros << ", half-written "
            << meios << "\n";
  EXPECT_EQ(meios, 0);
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
