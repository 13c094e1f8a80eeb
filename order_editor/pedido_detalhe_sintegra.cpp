// The taxpayer-registry switch of an order: whether its category is checked, and the supervisor's
// release of an order the registry gave no answer for (members of TF_DigitacaoPedidoDetalhe).
#include <optional>

#include "framework/dialogs.h"
#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/modal_form.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace order_editor {

namespace {

constexpr const char* kHabilitadoPeloUsuario = "HABILITADO PELO USUÁRIO";

// The user's right to release orders without a registry answer (equality: a "_" in a database
// user name is no wildcard).
bool LiberaPedidoSemSintegra(const std::string& usuario) {
  spine::SharedQuery q("SELECT LIBERA_PEDIDO_SEM_SINTEGRA FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO");
  q.ParamByName("USUARIO").SetAsString(core::UpperCase(core::Trim(usuario)));
  q.Open();
  return !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsInteger() == 1;
}

void Aviso(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK); }

}  // namespace

bool TF_DigitacaoPedidoDetalhe::ativaConsultaSEFAZ(double categoriaPedido) {
  if (categoriaPedido == 0) return true;
  spine::SharedQuery q(
      "SELECT COUNT(*) FROM VELKA_VEN.CATEGORIA_PEDIDO C\n"
      " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND NVL(C.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1");
  q.ParamByName("CATEGORIA").SetAsFloat(categoriaPedido);
  q.Open();
  return q.Fields(0).AsInteger() > 0;
}

void TF_DigitacaoPedidoDetalhe::btnHabilitaPedidoClick(ui::TObject*) {
  const std::string situacao = Texto("SITUACAO_SINTEGRA");
  if (situacao == "B" || situacao == "H" || situacao == "F") {
    Aviso("Não é possivel Habilitar o pedido por que o pedido esta com a situação: " +
          txtSituacaoConsultaSefaz->Caption());
    return;
  }
  if (!LiberaPedidoSemSintegra(spine::RetornaUsuario())) {
    Aviso("Usuário sem permissão para Habilitar o Pedido");
    throw core::EAbort();
  }
  // The release in the name of the supervisor who confirms; his confirmation form lives until it is done.
  const auto habilita = [this, &situacao](const std::string& supervisor) {
    // The one who confirms answers for the release: he must hold the right himself.
    if (!LiberaPedidoSemSintegra(supervisor)) {
      Aviso("Usuário " + supervisor + " sem permissão para Habilitar o Pedido");
      return;
    }
    const std::string legenda = txtSituacaoConsultaSefaz->Caption();
    const bool botao = btnHabilitaPedido->Enabled();
    db::TDatabase& base = BaseDeDados();
    try {
      // The occurrence and the order are stored together: the save below joins this transaction and
      // commits it; a failure on the way rolls it back before the screen is put back.
      std::optional<db::Transaction<db::TDatabase>> transacao;
      ui::ShowModalOnce(ui::Make<framework::TF_MotivoSintegra>(this, "F_MotivoSintegra"), ui::NoSetUp(),
                        [&](framework::TF_MotivoSintegra& motivo) {
                          if (!motivo.ok) return;
                          transacao.emplace(base);
                          txtSituacaoConsultaSefaz->SetCaption(kHabilitadoPeloUsuario);
                          PoeEmEdicao();
                          MainTable->FieldByName("SITUACAO_SINTEGRA").SetAsString("F");
                          RegistraOcorrenciaCliente(motivo.Memo1->Text() + " - Liberado por " + supervisor,
                                                    MainTable->FieldByName("CODIGO_CLIENTE").AsFloat());
                          btnHabilitaPedido->SetEnabled(false);
                        });
      Grava();
      if (transacao) transacao->Commit();
      PoeEmEdicao();
    } catch (...) {
      // Nothing of the release was stored: the order may be released again, and the error is shown.
      txtSituacaoConsultaSefaz->SetCaption(legenda);
      btnHabilitaPedido->SetEnabled(botao);
      PoeEmEdicao();
      if (MainTable->FieldByName("SITUACAO_SINTEGRA").AsString() != situacao)
        MainTable->FieldByName("SITUACAO_SINTEGRA").SetAsString(situacao);
      throw;
    }
  };
  ui::ShowModalOnce(ui::Make<framework::TF_Login_Confirmacao>(this, "F_Login_Confirmacao"), ui::NoSetUp(),
                    [&habilita](framework::TF_Login_Confirmacao& login) {
                      if (login.conectou) habilita(login.current_user);
                    });
}

}  // namespace order_editor
