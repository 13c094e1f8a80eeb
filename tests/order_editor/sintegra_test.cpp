// The registry switch of an order: which categories are checked, and the supervisor's release.
#include <gtest/gtest.h>

#include <string>

#include "framework/dialogs.h"
#include "tests/order_editor/pedido_detalhe_fixture.h"

namespace {

using editortest::TF_DigitacaoPedidoDetalhe;
using framework::TF_Login_Confirmacao;
using framework::TF_MotivoSintegra;

// Drives the order editor through the manual release of an order whose registry situation is N,
// and checks which order categories need the registry check. The handlers for the login and reason
// dialogs are registered before the release is clicked, since both open during that click. A
// successful release moves the situation from N to F and writes one client occurrence; a refused
// or failed one must leave N and no occurrence. The tests therefore compare the form with both the
// stored column and the occurrence count.
constexpr int64_t kPedido = 502;

class RegistrySwitch : public editortest::PedidoDetalheTest {
 protected:
  // The base provides the database and session used here. The session's own user and SUPERV hold
  // the release right, CAIXA does not. A supervisor has both a database login and an employee row,
  // and the right is on the row.
  void SetUp() override {
    PedidoDetalheTest::SetUp();
    database->CreateUser("SUPERV", "senha.sup");
    database->CreateUser("CAIXA", "senha.cx");
    session->ExecuteScript(R"SQL(
UPDATE VELKA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'N' WHERE NUMERO_PEDIDO = 502;
UPDATE VELKA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 1 WHERE USERNAME = USER;
INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, NOME, LIBERA_PEDIDO_SEM_SINTEGRA) VALUES ('SUPERV', 'Supervisor', 1);
INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, NOME, LIBERA_PEDIDO_SEM_SINTEGRA) VALUES ('CAIXA', 'Caixa', 0)
)SQL");
  }
  // The release clicked in the editor, the supervisor logging in and giving (or not) a reason.
  void Libera(const std::string& usuario, const std::string& senha, const std::string& motivo,
              const std::function<void(TF_DigitacaoPedidoDetalhe&)>& depois) {
    // The strings are captured by copy, so the registered handlers do not depend on this call's
    // arguments.
    ui.OnModal<TF_Login_Confirmacao>([=, this](TF_Login_Confirmacao& f) {
      f.Usuario->SetText(usuario);
      f.Senha->SetText(senha);
      ui.Click(*f.B_OK);
    });
    ui.OnModal<TF_MotivoSintegra>([=, this](TF_MotivoSintegra& f) {
      f.Memo1->SetText(motivo);
      // An empty reason means giving up, done with SpeedButton1. B_Sair, which leaves the editor
      // elsewhere, accepts the reason in this dialog.
      ui.Click(motivo.empty() ? *f.SpeedButton1 : *f.B_Sair);
    });
    Altera(kPedido, [&](TF_DigitacaoPedidoDetalhe& f) {
      ASSERT_TRUE(f.btnHabilitaPedido->Enabled());
      ui.Click(*f.btnHabilitaPedido);
      // Runs while the editor is still open, so depois has to leave it through B_Sair.
      depois(f);
    });
  }
  // Counts the whole table, so an occurrence written for the wrong client is noticed as well.
  int64_t Ocorrencias() { return session->QueryValue("SELECT COUNT(*) FROM VELKA_FIN.OCORRENCIA_CLIENTE").AsInteger(); }
};

TEST_F(RegistrySwitch, CategoriesAreCheckedUnlessTheirSwitchIsOff) {
  session->ExecuteScript(R"SQL(
INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, CONSULTA_SIT_CLIENTE_SEFAZ) VALUES (30, 'Checada', 1, 1);
INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, CONSULTA_SIT_CLIENTE_SEFAZ) VALUES (31, 'Livre', 1, 0)
)SQL");
  Altera(kPedido, [](TF_DigitacaoPedidoDetalhe& f) {
    // Category 31 has its switch at 0 and is not checked, and neither is 99, which this test does
    // not insert. Category 0 is checked.
    for (auto [categoria, checada] : {std::pair{0.0, true}, {1.0, true}, {30.0, true}, {31.0, false}, {99.0, false}})
      EXPECT_EQ(f.ativaConsultaSEFAZ(categoria), checada) << categoria;
    f.B_Sair->Click();
  });
}

TEST_F(RegistrySwitch, ASupervisorWithTheRightReleasesTheOrderWithItsReason) {
  Libera("SUPERV", "senha.sup", "Sefaz fora do ar", [this](TF_DigitacaoPedidoDetalhe& f) {
    EXPECT_EQ(f.txtSituacaoConsultaSefaz->Caption(), "HABILITADO PELO USUÁRIO");
    EXPECT_FALSE(f.btnHabilitaPedido->Enabled());
    // The order is stored by the release, yet its table must still be in edit state so that typing
    // can go on.
    EXPECT_EQ(f.MainTable->State(), db::dsEdit);
    EXPECT_EQ(Coluna("SITUACAO_SINTEGRA", kPedido).AsString(), "F");  // saved at once
    f.B_Sair->Click();
  });
  // The history joins the typed reason with the supervisor's name, while USUARIO holds the
  // session's user, who clicked the release.
  EXPECT_EQ(session
                ->QueryValue("SELECT CODIGO_CLIENTE || '|' || TIPO_CONSULTA || '|' || TIPO_OCORRENCIA || '|' || HISTORICO || "
                             "'|' || USUARIO FROM VELKA_FIN.OCORRENCIA_CLIENTE")
                .AsString(),
            "1|O|0|Sefaz fora do ar - Liberado por SUPERV|" + cfg.user);
}

TEST_F(RegistrySwitch, ACancelledReasonStillSavesTheOrderUnchanged) {
  Libera("SUPERV", "senha.sup", "", [this](TF_DigitacaoPedidoDetalhe& f) {
    // The situation is still N, so the release stays on offer.
    EXPECT_TRUE(f.btnHabilitaPedido->Enabled());
    EXPECT_EQ(Coluna("SITUACAO_SINTEGRA", kPedido).AsString(), "N");
    f.B_Sair->Click();
  });
  EXPECT_EQ(Ocorrencias(), 0);
}

// Who may release: the user who clicks and the supervisor who confirms both need the right; a
// login that fails ends the release too. Nothing is stored in any of these.
TEST_F(RegistrySwitch, WithoutTheRightOfBothUsersNothingIsReleased) {
  struct Case {
    const char* name;
    bool usuarioTemDireito;
    const char* supervisor;
    const char* senha;
    std::vector<std::string> mensagens;
  } cases[] = {
      {"user without the right", false, "SUPERV", "senha.sup", {"Usuário sem permissão para Habilitar o Pedido"}},
      {"supervisor without the right", true, "CAIXA", "senha.cx", {"Usuário CAIXA sem permissão para Habilitar o Pedido"}},
      {"wrong password", true, "SUPERV", "errada", {"Senha e usuário não combinam !"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set in each pass because the first case takes the right away and the later ones need it
    // back.
    session->Exec("UPDATE VELKA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = :1 WHERE USERNAME = USER",
                  {c.usuarioTemDireito ? 1 : 0});
    ui.ClearDialogs();
    // After a wrong password the login is still open and has to be closed with B_Cancela; the flag
    // marks the case that needs this second click.
    const bool tentaDeNovo = std::string(c.senha) == "errada";
    ui.OnModal<TF_Login_Confirmacao>([&, this](TF_Login_Confirmacao& f) {
      f.Usuario->SetText(c.supervisor);
      f.Senha->SetText(c.senha);
      ui.Click(*f.B_OK);
      if (tentaDeNovo) ui.Click(*f.B_Cancela);
    });
    Altera(kPedido, [&, this](TF_DigitacaoPedidoDetalhe& f) {
      ui.Click(*f.btnHabilitaPedido);
      EXPECT_TRUE(f.btnHabilitaPedido->Enabled());
      EXPECT_EQ(f.txtSituacaoConsultaSefaz->Caption(), "Não foi possível consultar...");
      f.B_Sair->Click();
    });
    EXPECT_EQ(ui.DialogTexts(), c.mensagens);
    EXPECT_EQ(Coluna("SITUACAO_SINTEGRA", kPedido).AsString(), "N");
    EXPECT_EQ(Ocorrencias(), 0);
    // The clicking user's right is checked before the login opens. Without it the editor is the
    // last modal in the log; with it the login comes after the editor.
    EXPECT_EQ(c.usuarioTemDireito, !ui.ModalLog().empty() && ui.ModalLog().back() != "TF_DigitacaoPedidoDetalhe");
  }
}

TEST_F(RegistrySwitch, AnOrderAlreadyDecidedIsNotReleased) {
  for (auto [situacao, texto] : {std::pair{"H", "HABILITADO"}, {"B", "NÃO HABILITADO - VENDA BLOQUEADA!"}, {"F", "HABILITADO PELO USUÁRIO"}}) {
    session->Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO_SINTEGRA = :1 WHERE NUMERO_PEDIDO = 502", {situacao});
    ui.ClearDialogs();
    Altera(kPedido, [](TF_DigitacaoPedidoDetalhe& f) {
      f.btnHabilitaPedidoClick(f.btnHabilitaPedido);  // disabled for the user; the handler refuses too
      f.B_Sair->Click();
    });
    EXPECT_EQ(ui.DialogTexts(),
              std::vector<std::string>{std::string("Não é possivel Habilitar o pedido por que o pedido esta com a situação: ") + texto});
  }
  EXPECT_EQ(Ocorrencias(), 0);
}

// A save that fails takes the occurrence back with it and shows why; the release can be tried again.
TEST_F(RegistrySwitch, AFailedSaveStoresNothingOfTheReleaseAndShowsTheError) {
  ui.OnModal<TF_Login_Confirmacao>([this](TF_Login_Confirmacao& f) {
    f.Usuario->SetText("SUPERV");
    f.Senha->SetText("senha.sup");
    ui.Click(*f.B_OK);
  });
  ui.OnModal<TF_MotivoSintegra>([this](TF_MotivoSintegra& f) {
    f.Memo1->SetText("Sefaz fora do ar");
    ui.Click(*f.B_Sair);
  });
  Altera(kPedido, [this](TF_DigitacaoPedidoDetalhe& f) {
    // The throwing handler makes the save fail before the order is written. The original is kept
    // because it must be back in place for the second click, which has to succeed.
    db::TDataSetNotifyEvent original = lista->MainTable.BeforePost;
    lista->MainTable.BeforePost = [](db::TDataSet&) { throw core::Exception("ORA-20001: falha ao gravar"); };
    ui.Click(*f.btnHabilitaPedido);
    lista->MainTable.BeforePost = original;
    EXPECT_EQ(ui.Exceptions(), std::vector<std::string>{"ORA-20001: falha ao gravar"});
    EXPECT_TRUE(f.btnHabilitaPedido->Enabled());
    EXPECT_EQ(f.txtSituacaoConsultaSefaz->Caption(), "Não foi possível consultar...");
    // The open record must return to N too; left at F, a later save of the order could store a
    // release that has no occurrence.
    EXPECT_EQ(f.MainTable->FieldByName("SITUACAO_SINTEGRA").AsString(), "N");
    EXPECT_EQ(Coluna("SITUACAO_SINTEGRA", kPedido).AsString(), "N");
    EXPECT_EQ(Ocorrencias(), 0);

    ui.Click(*f.btnHabilitaPedido);  // the same release again, now stored
    EXPECT_EQ(Coluna("SITUACAO_SINTEGRA", kPedido).AsString(), "F");
    // Exactly 1 after two attempts: the failed one left nothing behind. The dialog handlers
    // registered above serve both clicks.
    EXPECT_EQ(Ocorrencias(), 1);
    f.B_Sair->Click();
  });
}

}  // namespace
