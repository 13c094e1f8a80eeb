// The item editor while another user's save holds the database: it waits its turn and goes on, or,
// when the wait runs out, says so and saves the item at the next try.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "order_editor/pedido_detalhe_itens.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/oracle/stand_in.h"
#include "tests/order_items/itens_fixture.h"

namespace {

using itenstest::ItensTest;
using order_items::TF_DigitacaoPedidoDetalheProduto;

// Another user's save, from a process of its own, holding the file's write lock for a while.
class OutroUsuario {
 public:
  OutroUsuario(const std::string& path, int milissegundos) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int fim = 1;
      try {
        auto db = oracle::StandInDatabase::Open(path, nullptr);
        auto s = db->ConnectTrusted("OUTRO");
        s->StartTransaction();
        const char pronto = 'x';
        if (write(fds[1], &pronto, 1) == 1) usleep(static_cast<useconds_t>(milissegundos) * 1000);
        s->Rollback();
        fim = 0;
      } catch (...) {
      }
      _exit(fim);
    }
    close(fds[1]);
    char c = 0;
    segura_ = read(fds[0], &c, 1) == 1;
    close(fds[0]);
  }
  ~OutroUsuario() { Solta(); }
  bool Segura() const { return segura_; }
  void Solta() {
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool segura_ = false;
};

TEST_F(ItensTest, AnItemSavedWhileAnotherUserSavesWaitsItsTurnOrSaysSo) {
  auto itens = [&] { return Item("COUNT(*)", "I.SEQUENCIAL_PEDIDO = 2").AsInteger(); };
  auto reservas = [&] {
    return session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ESTOQUE_RESERVADO R, VELKA_VEN.ITEM_PEDIDO I WHERE "
                               "I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = 2")
        .AsInteger();
  };
  const int64_t antes = itens(), reservadas = reservas();
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    auto digita = [&](const char* produto) {
      Digita(f, *f.Codigo_Produto, produto);
      ASSERT_TRUE(ui.Focus(*f.DBEdit2));
      f.DBEdit2->SelectAll();
      ui.Type("2");
    };
    // A short save of the other user: this one waits for it and goes on, with no message.
    database->SetBusyTimeout(5000);
    digita("1001");
    {
      OutroUsuario outro(database->Path(), 150);
      ASSERT_TRUE(outro.Segura());
      ui.ClearDialogs();
      ui.Click(*f.B_Novo);
      EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{});
    }
    EXPECT_EQ(itens(), antes + 1);
    EXPECT_EQ(ui.FocusedName(), "Codigo_Produto") << "the next product";

    // A save that holds the file past the wait: the message, nothing written, and the same item
    // saved at the next try.
    database->SetBusyTimeout(200);
    digita("1002");
    {
      OutroUsuario outro(database->Path(), 1500);
      ASSERT_TRUE(outro.Segura());
      ui.ClearDialogs();
      ui.Click(*f.B_Novo);
      EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{"registro em uso por outro usuário, tente novamente"});
      EXPECT_EQ(itens(), antes + 1);
    }
    ui.ClearDialogs();
    ui.Click(*f.B_Novo);
    EXPECT_EQ(itens(), antes + 2);
    EXPECT_EQ(ui.FocusedName(), "Codigo_Produto");
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_EQ(itens(), antes + 2);
  EXPECT_EQ(reservas(), reservadas + 2);
}

}  // namespace
