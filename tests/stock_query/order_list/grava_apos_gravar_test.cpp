// What happens around an order's save besides its checks: a new order's defaults, number and
// numbering occurrence, the alerts about the user's old orders, the delivery-date limit checked
// after a save, the audit log, and the deletion of an order with its integrations. Order 502 (open,
// issued today 10/03/2026) and 512 (issued 27/02/2026) of order_list_fixture.h, in the editor's
// fixture completed by grava_fixture.h.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/textforms.h"
#include "tests/order_editor/editor_fixture.h"
#include "tests/stock_query/order_list/sessao_com_falha.h"

namespace {

using editortest::Editor;

// The cases drive the list form and its editor through scripted clicks and dialog answers, then
// read the outcome straight from the database through the session. The helpers exist so that each
// case can compare a query result, or the dialogs shown, in one expression.
class AposGravarTest : public editortest::EditorTest {
 protected:
  int64_t Conta(const std::string& sql) { return session->QueryValue(sql).AsInteger(); }
  std::string Texto(const std::string& sql) { return session->QueryValue(sql).AsString(); }
  // Starts a new order from the list and abandons it; `olha` sees the editor with the new row.
  void NovoAbandonado(const std::function<void(Editor&)>& olha) {
    // The callback has to be in place before the click on B_Novo below, because that click is what
    // brings up the editor and the callback is what leaves it again.
    editortest::EsperaEditor(ui, [&](Editor& f) {
      if (olha) olha(f);
      // The answer is set before the click on B_Sair, since the question comes up while that click
      // is still running.
      ui.Answer(ui::mrNo);  // "Dados alterados. Deseja gravar o registro?"
      f.B_Sair->Click();
    });
    lista->B_Novo->Click();
  }
  // The alerts shown on the way, without the editor's own questions.
  std::vector<std::string> Alertas() {
    std::vector<std::string> a;
    // Both alert texts share this opening, so one prefix picks out the pending-order and the
    // future-delivery alert and drops the save questions.
    for (const std::string& d : ui.DialogTexts())
      if (d.rfind("Atenção! Existem pedidos", 0) == 0) a.push_back(d);
    return a;
  }
};

TEST_F(AposGravarTest, ANewOrderTakesItsKeyFromTheCompanysSequenceAndTheLaterOfTodayAndTheListsDate) {
  session->Exec("CREATE SEQUENCE VELKA_VEN.SQ_PEDIDO_MATRIZ START WITH 70001");
  struct Caso {
    const char* sequencia;  // the company's own, or none
    int diasData;           // the list's date edit, from today
    int64_t chave;
    core::TDateTime emissao;
  };
  // Today is 10/03/2026. Three days ahead gives the list the date 13/03, which is later and
  // becomes the issue date; three days back gives 07/03, which is earlier, so today is taken. The
  // first case leaves the company without a sequence of its own, and its key is 900001.
  const Caso casos[] = {
      {nullptr, 3, 900001, core::EncodeDate(2026, 3, 13)},
      {"VELKA_VEN.SQ_PEDIDO_MATRIZ", -3, 70001, core::EncodeDate(2026, 3, 10)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.chave);
    // An empty Variant binds NULL, which clears the sequence name; otherwise the name is stored as
    // text and the new order's key comes from the sequence created above, which starts at 70001.
    session->Exec("UPDATE VELKA_VEN.PARAMETROS SET SQ_PEDIDO = :1 WHERE CODIGO_EMPRESA = 1",
                  {c.sequencia ? core::Variant(std::string(c.sequencia)) : core::Variant()});
    lista->Data->SetDate(stocktest::kAgora + c.diasData);
    // The defaults are checked inside the callback, while the inserted row is still current in the
    // list's dataset. Once the editor is left with No, the row is gone.
    NovoAbandonado([&](Editor&) {
      db::TQuery& m = lista->MainTable;
      EXPECT_EQ(m.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), c.chave);
      EXPECT_EQ(m.FieldByName("NUMERO_PEDIDO").AsString(), std::to_string(c.chave));
      EXPECT_EQ(m.FieldByName("DATA_EMISSAO").AsDateTime(), c.emissao);
      EXPECT_EQ(m.FieldByName("CODIGO_EMPRESA").AsInteger(), 1);
      EXPECT_EQ(m.FieldByName("USUARIO_DIGITACAO").AsString(), Texto("SELECT USER FROM DUAL"));
      for (const auto& [campo, valor] : std::vector<std::pair<const char*, const char*>>{
               {"SITUACAO", "A"}, {"MERCADO", "I"}, {"TIPO_FRETE", "C"}, {"SITUACAO_PED", "Incompleto"},
               {"FECHADO", "0"}, {"DESCRICAO_CARTAO_SITUACAO", "Aguardando geração do link."}})
        EXPECT_EQ(m.FieldByName(campo).AsString(), valor) << campo;
    });
    // The numbering occurrence was written when the row was inserted and outlives the abandoned order.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " + std::to_string(c.chave)), 0);
    // The four columns are joined into one text, so a single comparison covers the company, both
    // statuses at zero and the database user.
    EXPECT_EQ(Texto("SELECT CODIGO_EMPRESA || '/' || STATUS_PEDIDO || '/' || STATUS_FATURAMENTO || '/' || USUARIO_ULT_ALT_PEDIDO "
                    "FROM VELKA_VEN.OCORRENCIA_PEDIDO WHERE SEQUENCIAL_PEDIDO = " + std::to_string(c.chave)),
              "1/0/0/" + Texto("SELECT USER FROM DUAL"));
  }
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
}

// Order 512 of agent 1 is the user's only old open order: the user's employee row has the agent's
// entity.
TEST_F(AposGravarTest, StartingAnOrderWarnsOfTheUsersOldOpenOrdersAndNeverStopsIt) {
  const std::string pendentes =
      "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as infromações.";
  const std::string futura =
      "Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique os pedidos para evitar "
      "futuros problemas!";
  struct Caso {
    const char* preparo;
    std::vector<std::string> alertas;
  };
  // Order 512 was issued on 27/02, 11 days before today. The days left are the limit less those
  // 11: 15 gives 4, the agent's exception of 20 replaces the 15 and gives 9, and 5 would give -6
  // but is shown as 0. In the last two cases a delivery on 11/03 counts as future, while one on
  // 10/03, today, does not.
  const Caso casos[] = {
      {"UPDATE VELKA_VEN.PARAMETROS SET EMITIR_ALERTA_PEDIDO_PENDENTE = 1", {pendentes}},
      {"UPDATE VELKA_VEN.PARAMETROS SET EMITIR_ALERTA_PEDIDO_PENDENTE = 1, CANCELAR_AUT_PEDIDOS = 1, DIAS_CANCELAMENTO_PEDIDO = 15",
       {pendentes + " Não havendo atualizações o pedido será cancelado em 4 dias!"}},
      {"UPDATE VELKA_VEN.PARAMETROS SET EMITIR_ALERTA_PEDIDO_PENDENTE = 1, CANCELAR_AUT_PEDIDOS = 1, DIAS_CANCELAMENTO_PEDIDO = 15;\n"
       "INSERT INTO VELKA_VEN.PARAMETROS_EXCECAO_AGENTE_CAN (CODIGO_EMPRESA, CODIGO_REPRESENTANTE, DIAS_CANCELAMENTO) VALUES (1, 1, 20)",
       {pendentes + " Não havendo atualizações o pedido será cancelado em 9 dias!"}},
      {"UPDATE VELKA_VEN.PARAMETROS SET EMITIR_ALERTA_PEDIDO_PENDENTE = 1, CANCELAR_AUT_PEDIDOS = 1, DIAS_CANCELAMENTO_PEDIDO = 5",
       {pendentes + " Não havendo atualizações o pedido será cancelado em 0 dias!"}},
      // On a loading list, or not the user's: no alert.
      {"UPDATE VELKA_VEN.PARAMETROS SET EMITIR_ALERTA_PEDIDO_PENDENTE = 1;\nUPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 70 "
       "WHERE NUMERO_PEDIDO = 512",
       {}},
      {"UPDATE VELKA_VEN.PARAMETROS SET EMITIR_ALERTA_PEDIDO_PENDENTE = 1, EMITIR_ALERT_PEDIDO_DT_FUTURA = 1;\n"
       "UPDATE VELKA_RH.FUNCIONARIO SET CODIGO_ENTIDADE = 99 WHERE USERNAME = USER",
       {}},
      {"UPDATE VELKA_VEN.PARAMETROS SET EMITIR_ALERT_PEDIDO_DT_FUTURA = 1;\n"
       "UPDATE VELKA_VEN.PEDIDO SET DATA_CRIACAO = DATA_EMISSAO, DATA_ENTREGA = TO_DATE('2026-03-11', 'YYYY-MM-DD') "
       "WHERE NUMERO_PEDIDO = 512",
       {futura}},
      {"UPDATE VELKA_VEN.PARAMETROS SET EMITIR_ALERT_PEDIDO_DT_FUTURA = 1;\n"
       "UPDATE VELKA_VEN.PEDIDO SET DATA_CRIACAO = DATA_EMISSAO, DATA_ENTREGA = TO_DATE('2026-03-10', 'YYYY-MM-DD') "
       "WHERE NUMERO_PEDIDO = 512",
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.preparo);
    // Each case changes parameters and orders inside a transaction that is rolled back at the end.
    // If the agent exception of the third case stayed behind, the fourth would announce 9 days
    // instead of 0.
    session->StartTransaction();
    // The employee is tied to entity 1 first and the case's own script runs after it, so the case
    // that sets entity 99 overrides this link and makes order 512 someone else's.
    session->ExecuteScript("UPDATE VELKA_RH.FUNCIONARIO SET CODIGO_ENTIDADE = 1 WHERE USERNAME = USER;\n" + std::string(c.preparo));
    // An open dataset keeps the rows it has already fetched; closing it makes the next read pick
    // up the parameters just changed.
    lista->Q_Parametros.Close();
    ui.ClearDialogs();
    // Set from inside the editor's callback, so it proves that the editor still opened after
    // whatever alert was shown.
    bool aberto = false;
    NovoAbandonado([&](Editor&) { aberto = true; });
    EXPECT_TRUE(aberto);
    EXPECT_EQ(Alertas(), c.alertas);
    if (session->InTransaction()) session->Rollback();
  }
  // Closed once more so that the parameters of the last case, now rolled back, do not linger in
  // the dataset.
  lista->Q_Parametros.Close();
}

// The delivery date against the company's limit, counted from the issue date in calendar days or in
// the database's working days (here Monday to Friday; 06/03/2026 is a Friday).
TEST_F(AposGravarTest, ASaveWithTheDeliveryDateTickedIsRefusedPastTheLimitAndTheRowStays) {
  // Type C counts the limit in calendar days and U in working days; the limit is in `dias`.
  struct Caso {
    const char* tipo;
    int dias;
    core::TDateTime emissao, entrega;
    const char* recusa;  // empty when the save passes
  };
  // The cases hold c_str() pointers into this string and into `uteis`, so both must stay alive and
  // unchanged until the loop ends.
  const std::string corrido = "Data de Entrega ultrapassou o limite permitido de 10 dias! Verificar o Parametro "
                              "\"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!";
  const std::string uteis = "Data de Entrega ultrapassou o limite permitido de 2 dias úteis! Verificar o Parametro "
                            "\"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!";
  // With 10 calendar days from 01/03 the last delivery accepted is 11/03. With 2 working days from
  // Friday 06/03 the count skips the weekend, Monday 09/03 being the first and Tuesday 10/03 the
  // second, so 11/03 is refused. An issue time of 09:00 must not make a delivery at midnight of
  // the same day look earlier than the issue.
  const Caso casos[] = {
      {"C", 10, core::EncodeDate(2026, 3, 1), core::EncodeDate(2026, 3, 11), ""},
      {"C", 10, core::EncodeDate(2026, 3, 1), core::EncodeDate(2026, 3, 12), corrido.c_str()},
      {"C", 10, core::EncodeDate(2026, 3, 1), core::EncodeDate(2026, 2, 28),
       "Data de Entrega (28/02/2026) anterior à Data de Emissão (01/03/2026)! Informe uma Data de Entrega a partir da "
       "emissão."},
      {"C", 60, core::EncodeDate(2026, 3, 1), core::EncodeDate(1, 1, 1),
       "Data de Entrega (01/01/0001) anterior à Data de Emissão (01/03/2026)! Informe uma Data de Entrega a partir da "
       "emissão."},
      // An issue date with its time: the delivery on the same day, or on the limit's, passes.
      {"C", 10, core::EncodeDateTime(2026, 3, 10, 9, 0, 0), core::EncodeDate(2026, 3, 10), ""},
      {"C", 10, core::EncodeDateTime(2026, 3, 10, 9, 0, 0), core::EncodeDate(2026, 3, 20), ""},
      {"C", 10, core::EncodeDateTime(2026, 3, 10, 9, 0, 0), core::EncodeDate(2026, 3, 21), corrido.c_str()},
      {"C", 10, core::EncodeDateTime(2026, 3, 10, 9, 0, 0), core::EncodeDate(2026, 3, 9),
       "Data de Entrega (09/03/2026) anterior à Data de Emissão (10/03/2026)! Informe uma Data de Entrega a partir da "
       "emissão."},
      {"U", 2, core::EncodeDateTime(2026, 3, 6, 17, 30, 0), core::EncodeDate(2026, 3, 6), ""},
      {"U", 2, core::EncodeDate(2026, 3, 6), core::EncodeDate(2026, 3, 10), ""},
      {"U", 2, core::EncodeDate(2026, 3, 6), core::EncodeDate(2026, 3, 11), uteis.c_str()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + core::FormatDateTime("dd/mm/yyyy", c.entrega));
    session->Exec("UPDATE VELKA_VEN.PARAMETROS SET DIAS_MAXIMO_ENTREGA = :1, TIPO_DIAS_MAXIMO_ENTREGA = :2 WHERE CODIGO_EMPRESA = 1",
                  {c.dias, std::string(c.tipo)});
    // Order 502 has the key 2. Its delivery date is cleared each time so that a date saved by an
    // earlier case cannot be mistaken for this one's, and a refused save can be recognised by the
    // NULL left in the table.
    session->Exec("UPDATE VELKA_VEN.PEDIDO SET DATA_EMISSAO = :1, DATA_ENTREGA = NULL WHERE SEQUENCIAL_PEDIDO = 2",
                  {core::Variant::DateTime(c.emissao)});
    lista->Q_Parametros.Close();
    ui.ClearDialogs();
    Altera(502, [&](Editor& f) {
      db::TQuery& m = lista->MainTable;
      editortest::Controle<ui::TCheckBox>(f, "CheckBox1").SetChecked(true);
      m.FieldByName("DATA_ENTREGA").SetValue(core::Variant::DateTime(c.entrega));
      ui.Answer(ui::mrNo);  // "Fechar o pedido?"
      // A save may end in EAbort, which only breaks off the action. It is caught here so that the
      // checks on the row and the way out of the editor below still run.
      try {
        f.B_Grava->Click();
      } catch (const core::EAbort&) {
      }
      // An empty text marks a case that must pass, so testing the first character is enough.
      if (*c.recusa) {
        EXPECT_EQ(m.State(), db::dsEdit);  // the entered values stay
        EXPECT_EQ(m.FieldByName("DATA_ENTREGA").AsDateTime(), c.entrega);
      }
      // A save that closes the editor has already set its modal result. When none is set the
      // editor is still open and has to be left by hand, or the case would not finish.
      if (f.ModalResult() == ui::mrNone) {
        // The pending edit is dropped before leaving, which returns the dataset to browsing and
        // keeps the refused date from reaching the next case.
        if (m.State() != db::dsBrowse) m.Cancel();
        ui.Answer(ui::mrNo);
        f.B_Sair->Click();
      }
    });
    std::vector<std::string> erros;
    // The refusals for a late and for an early delivery both begin with these words, which
    // separates them from the questions the editor asks.
    for (const std::string& d : ui.DialogTexts())
      if (d.rfind("Data de Entrega", 0) == 0) erros.push_back(d);
    // Read from the table and not from the dataset, which in a refused case was still holding the
    // entered date.
    const core::Variant gravada = session->QueryValue("SELECT DATA_ENTREGA FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
    if (*c.recusa) {
      // Comparing whole lists also requires that the refusal was shown exactly once.
      EXPECT_EQ(erros, std::vector<std::string>{c.recusa});
      EXPECT_TRUE(gravada.IsNull());
    } else {
      EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(ui.DialogTexts());
      EXPECT_EQ(gravada.AsDateTime(), c.entrega) << ::testing::PrintToString(ui.DialogTexts());
    }
  }
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
}

// The three settings show that 1 turns the log on, while 0 and 2 both leave it off. The call takes
// the text by reference: it comes back empty once written and unchanged when nothing was logged.
TEST_F(AposGravarTest, TheAuditLogIsWrittenOnlyWhenTheAuditIsOnWithTheTextAsItStands) {
  struct Caso {
    int ativa;
    bool grava;
  };
  for (const Caso c : {Caso{1, true}, Caso{0, false}, Caso{2, false}}) {
    SCOPED_TRACE(c.ativa);
    // The table is emptied for each setting, so the count and the MAX values below describe this
    // call's row alone.
    session->Exec("DELETE FROM VELKA.LOG_VELKA");
    session->Exec("UPDATE VELKA.CONFIG_VELKA SET ATIVA_LOG_AUDITORIA = :1", {c.ativa});
    // The apostrophe in the client's name would end an SQL literal if the text were pasted into
    // the statement as it is; it has to arrive in the table unaltered.
    std::string log = "(Alteração): Pedido: 512 - Cliente: 2-O'Brien Carnes; Valor: 5000";
    // A copy is kept because the call may clear `log`, and the stored text is compared with it
    // afterwards.
    const std::string texto = log;
    lista->Registra_Log_Velka(log, "Alteração", "TF_DigitacaoPedido");
    EXPECT_EQ(log, c.grava ? "" : texto);
    // MAX over no rows is NULL, and Oracle joins NULL as an empty text, so an empty log reads 0
    // followed by four bars. With one row each MAX is simply that row's value.
    EXPECT_EQ(Texto("SELECT COUNT(*) || '|' || MAX(USUARIO) || '|' || MAX(FORM) || '|' || MAX(ACTION) || '|' || MAX(OBSERVACAO) "
                    "FROM VELKA.LOG_VELKA"),
              c.grava ? "1|" + Texto("SELECT USER FROM DUAL") + "|TF_DigitacaoPedido|Alteração|" + texto : std::string("0||||"));
  }
}

// Order 502 with two integrations, order 503 with one, and a routing answer for each company.
TEST_F(AposGravarTest, AnOrderIsDeletedWithItsItemsAndIntegrationsOrNotAtAll) {
  session->ExecuteScript(
      "INSERT INTO VELKA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SISTEMA) VALUES (1, 2, 'ROTA');\n"
      "INSERT INTO VELKA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SISTEMA) VALUES (2, 2, 'WMS');\n"
      "INSERT INTO VELKA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SISTEMA) VALUES (3, 3, 'ROTA');\n"
      "INSERT INTO VELKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO VALUES (5, 77, 2, 1);\n"
      "INSERT INTO VELKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO VALUES (6, 88, 2, 2)");
  // The five counts are the order, its items, its integrations, then the integrations and the
  // orders of the whole database. The last two reveal a deletion that reaches beyond order 2.
  const auto linhas = [&] {
    return Texto("SELECT (SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2) || '/' || "
                 "(SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2) || '/' || "
                 "(SELECT COUNT(*) FROM VELKA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = 2) || '/' || "
                 "(SELECT COUNT(*) FROM VELKA_VEN.PEDIDO_INTEGRACAO) || '/' || "
                 "(SELECT COUNT(*) FROM VELKA_VEN.PEDIDO) FROM DUAL");
  };
  const std::string antes = linhas();
  ASSERT_EQ(antes, "1/1/2/3/12");
  ordertest::SessaoComFalha falha(*session);
  // The list's statements now pass through the failing wrapper, while `linhas` keeps querying the
  // real session directly.
  module->Database1.SetHandle(&falha);
  // The deletion is broken once at the order's own row and once at the commit. The WHERE in the
  // first text keeps it from matching statements on PEDIDO_INTEGRACAO, whose name begins the same
  // way.
  for (const char* alvo : {"FROM VELKA_VEN.PEDIDO WHERE", "COMMIT"}) {
    SCOPED_TRACE(alvo);
    falha.alvo = alvo;
    EXPECT_THROW(lista->excluiPedido(1, 2), core::EDatabaseError);
    // The transaction must have been rolled back before the error came out. The counts that follow
    // use the same session, which would see its own uncommitted deletions.
    EXPECT_FALSE(session->InTransaction());
    EXPECT_EQ(linhas(), antes);
  }
  falha.alvo.clear();
  // The real session is put back before the deletion that must succeed, and because `falha` is a
  // local object that the module must not go on using after the test.
  module->Database1.SetHandle(session.get());
  lista->excluiPedido(1, 2);
  // Order 2 took its item and both integrations with it. The one integration left is that of order
  // 3, and 11 of the 12 orders remain.
  EXPECT_EQ(linhas(), "0/0/0/1/11");
  lista->excluiIntegracao(1, 3);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO_INTEGRACAO"), 0);
  // The routing answer goes by its own key and company.
  lista->excluiPedidoRoteirizador(2, 5);
  // The company comes first and the answer's key second. Row 5 goes and row 6 of the other company
  // stays, which reads as one row with the lowest key 6.
  lista->excluiPedidoRoteirizador(1, 5);
  EXPECT_EQ(Texto("SELECT COUNT(*) || '/' || MIN(ID_RETORNO_ROTEIRIZADOR_PEDIDO) FROM VELKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), "1/6");
}

}  // namespace
