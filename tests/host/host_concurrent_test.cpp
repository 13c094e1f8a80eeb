// Two users at once: two host programs on one database file. Each adding twenty products to its
// own order with Enter after each quantity, the second started 0.2 s after the first: neither
// editor stops taking products, every item is there once, with its reservation. Each cutting 6 of
// the same item's 10 boxes: one cut goes through, the other is refused with the rule's message.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/oracle/stand_in.h"
#include "tests/host/host_fixture.h"

#if ERP_HOST_HAS_VIEW
namespace {

using hosttest::HostScript;
namespace fs = std::filesystem;

// Ties the script, the query and the expected counts together: the codes typed run from 10002 to
// 10021, and the query's upper bound is 10001 + 20.
constexpr int kProdutos = 20;

// Runs host programs as separate processes on the same database file and home directory. The name
// given to Start keeps their scripts and outputs apart, so it must differ between programs running
// at once.
class HostConcorrente : public HostScript {
 protected:
  // The items of the order, one product after the other, then the order saved.
  static std::string Itens(int pedido) {
    std::string s = "click B_Localiza\npick DBTVConsulta CODIGO_PRODUTO 10001\nfocus grdPedidos\n"
                    "pick DBTVConsultaDetalhe NUMERO_PEDIDO " + std::to_string(pedido) + " double\nclick B_Adiciona\n";
    // Enter after a quantity leads on to the next product code. The twentieth quantity is left
    // with Tab instead, because no further product follows.
    for (int i = 0; i < kProdutos; ++i)
      s += "type Codigo_Produto " + std::to_string(10002 + i) + "\nkey Enter\ntype DBEdit2 2\nkey " +
           (i + 1 < kProdutos ? "Enter" : "Tab") + "\n";
    return s + "key Ctrl+S\nanswer no\nclick B_Grava\n";
  }
  // Returns as soon as the process is launched, which is what lets two of them overlap. Each
  // returned pid has to be passed to Wait, which collects the exit status.
  pid_t Start(const std::string& name, const std::string& script) {
    const std::string file = home_ + "/" + name + ".txt";
    std::ofstream(file) << script;
    std::vector<std::string> args = {ERP_HOST_PROGRAM, "--db",    DemoPath(), "--offscreen", "--clock",
                                     "2026-03-10 10:00:00", "--script", file};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      // The tester's own settings are dropped before the replacements are added; otherwise HOME
      // would be in the list twice and the program might take the wrong one.
      if (v.rfind("HOME=", 0) != 0 && v.rfind("XDG_", 0) != 0 && v.rfind("ERP_", 0) != 0) env.push_back(v);
    }
    env.push_back("HOME=" + home_);
    env.push_back("XDG_DATA_HOME=" + home_ + "/data");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = home_ + "/" + name + ".out", err = home_ + "/" + name + ".err";
    // Descriptors 1 and 2, standard output and error, go to separate files: the tests search the
    // first for messages and show the second when a program fails.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // These arrays point into the strings of args and env, so neither may change until the spawn
    // call is done. Both must end with a null pointer.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn(&pid, ERP_HOST_PROGRAM, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  static int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program killed by a signal gives 128 plus its number, for example 139 for signal 11, so a
    // crash cannot pass for the exit code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

TEST_F(HostConcorrente, TwoEditorsTypingAtOnceBothTakeEveryProduct) {
  fs::create_directories(fs::path(DemoPath()).parent_path());
  // Each test works on its own copy of the prepared database. copy_file throws when the target
  // already exists, so the path must still be free here.
  fs::copy_file(hosttest::PreparedDemo(), DemoPath());
  const int pedidos[] = {700102, 700101};
  // Items of each order and reservations of its items, of the products typed.
  const std::string contagem =
      "SELECT COUNT(DISTINCT PR.CODIGO_PRODUTO) PRODUTOS, COUNT(*) ITENS, SUM((SELECT COUNT(*) FROM "
      "VELKA_VEN.ESTOQUE_RESERVADO R WHERE R.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)) RESERVAS "
      "FROM VELKA_VEN.ITEM_PEDIDO I, VELKA_VEN.PEDIDO P, VELKA_VEN.PRODUTO PR WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
      "AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND P.NUMERO_PEDIDO = :1 AND PR.CODIGO_PRODUTO BETWEEN 10002 AND :2";
  // Gives three numbers, or an empty list when the query fails or has no row; the size checks
  // further down catch that before any element is read.
  auto conta = [&](oracle::StandInSession& s, int pedido) {
    auto c = s.Query(contagem, {core::Variant(pedido), core::Variant(10001 + kProdutos)});
    std::vector<int64_t> n;
    if (c && c->Next())
      for (size_t i = 0; i < 3; ++i) n.push_back(c->Value(i).AsInteger());
    return n;
  };
  // The orders may already hold some of these products, so items and reservations are judged by
  // their increase over these counts.
  std::vector<int64_t> antes[2];
  {
    auto db = oracle::StandInDatabase::Open(DemoPath(), nullptr);
    auto s = db->ConnectTrusted("SYS");
    // The second program edits order 700101, so FECHADO is cleared before either program starts.
    // The enclosing block also ends this session before then.
    s->Exec("UPDATE VELKA_VEN.PEDIDO SET FECHADO = 0 WHERE NUMERO_PEDIDO = 700101");
    for (int i = 0; i < 2; ++i) antes[i] = conta(*s, pedidos[i]);
  }
  const pid_t a = Start("a", Itens(pedidos[0]));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const pid_t b = Start("b", Itens(pedidos[1]));
  const int fimA = Wait(a), fimB = Wait(b);
  EXPECT_EQ(fimA, 0) << Slurp(home_ + "/a.err");
  EXPECT_EQ(fimB, 0) << Slurp(home_ + "/b.err");

  auto db = oracle::StandInDatabase::Open(DemoPath(), nullptr);
  auto s = db->ConnectTrusted("SYS");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(pedidos[i]);
    // Each product typed is one more item of the order, each with its reservation.
    const std::vector<int64_t> depois = conta(*s, pedidos[i]);
    ASSERT_EQ(depois.size(), 3u);
    ASSERT_EQ(antes[i].size(), 3u);
    // The distinct count shows that no product is missing, and the increase in items shows that
    // none came in twice: a repeated product would leave 20 here but give 21 below.
    EXPECT_EQ(depois[0], kProdutos);
    EXPECT_EQ(depois[1] - antes[i][1], kProdutos);
    EXPECT_EQ(depois[2] - antes[i][2], kProdutos);
  }
  // No reservation is left without its item.
  EXPECT_EQ(s->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ESTOQUE_RESERVADO R WHERE NOT EXISTS (SELECT 1 FROM "
                          "VELKA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO)")
                .AsInteger(),
            0);
}

TEST_F(HostConcorrente, TwoUsersCuttingOneItemAtOnceCutItOnceAndTheSecondIsTold) {
  fs::create_directories(fs::path(DemoPath()).parent_path());
  fs::copy_file(hosttest::PreparedDemo(), DemoPath());
  // Both programs run the same steps and differ only in the reason typed, which later tells whose
  // cut was stored.
  auto corte = [](const std::string& motivo) {
    return "click B_Localiza\npick DBTVConsulta CODIGO_PRODUTO 10001\n"
           "pick DBTVConsultaDetalhe NUMERO_PEDIDO 700102 double\npick cxGridItensDBTV CODIGO_PRODUTO 10001\n"
           "click btnCortarProdutoPedido\ntype nedtQtdeCortar 6\ntype mmJustificativa " + motivo +
           "\nclick btnCortarProduto\n";
  };
  // Started together, both dialogs read the item before either cuts it.
  const pid_t a = Start("a", corte("Motivo A"));
  const pid_t b = Start("b", corte("Motivo B"));
  const int fimA = Wait(a), fimB = Wait(b);
  const std::string outA = Slurp(home_ + "/a.out"), outB = Slurp(home_ + "/b.out");
  // The refused program must also end with 0, since the refusal is a message to the user and not a
  // failure of the script.
  EXPECT_EQ(fimA, 0) << Slurp(home_ + "/a.err");
  EXPECT_EQ(fimB, 0) << Slurp(home_ + "/b.err");
  const std::string recusa =
      "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do item do pedido!";
  const bool recusouA = outA.find(recusa) != std::string::npos, recusouB = outB.find(recusa) != std::string::npos;
  // Two unequal flags mean exactly one refusal: the check fails if both cuts went through and also
  // if both were refused.
  EXPECT_NE(recusouA, recusouB) << "A:\n" << outA << "\nB:\n" << outB;

  auto db = oracle::StandInDatabase::Open(DemoPath(), nullptr);
  auto s = db->ConnectTrusted("SYS");
  // Of the 10 original boxes one cut of 6 leaves 4. The stored reason must belong to the program
  // that was not refused, so a refusal of A calls for the reason of B.
  EXPECT_EQ(s->QueryValue("SELECT QUANTIDADE || ' ' || QUANTIDADE_ORIGINAL || ' ' || QUANTIDADE_CORTE || ' ' || "
                          "JUSTIFICATIVA_CORTE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 8001021")
                .AsString(),
            std::string("4 10 6 ") + (recusouA ? "Motivo B" : "Motivo A"));
}

}  // namespace
#endif
