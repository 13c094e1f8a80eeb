/*
 * Keeps one program-wide table of callbacks for the dialogs of the order list. It starts with
 * entries that only tell the user a screen is unavailable, and InstalaDialogos puts real ones in
 * their place. Dialogos returns the table by reference, so callers reach whatever is installed at
 * that moment.
 */
#include "stock_query/order_list/dialogos_pedido.h"

#include "platform/ui/services.h"

namespace stock_query {

namespace {

void Indisponivel(const std::string& tela) {
  ui::MessageDlg(tela + " não está disponível nesta versão.", ui::TMsgDlgType::mtWarning, ui::mbOK);
}

class EditorIndisponivel : public IEditorPedido {
 public:
  // Does nothing and shows no message, unlike the two methods that would open the editor.
  void DesabilitaHabilitarPedido() override {}
  void NovoRegistro(db::TQuery&) override { Indisponivel("O editor de pedidos"); }
  void AlteraRegistro(db::TQuery&) override { Indisponivel("O editor de pedidos"); }
};

DialogosPedido& Atuais() {
  // Built on the first call, so it is ready however early another unit asks for it.
  static DialogosPedido dialogos = DialogosIndisponiveis();
  return dialogos;
}

}  // namespace

DialogosPedido DialogosIndisponiveis() {
  DialogosPedido d;
  d.editor = [](TF_DigitacaoPedido&) { return std::make_unique<EditorIndisponivel>(); };
  d.cancelamento = [](TF_DigitacaoPedido&, double) { Indisponivel("O cancelamento de pedidos"); };
  d.mover = [](TF_DigitacaoPedido&) { Indisponivel("A troca de empresa do pedido"); };
  d.consultaSaldo = [](TF_DigitacaoPedido&) { Indisponivel("A consulta de saldo"); };
  d.parametroRelatorio = [](TF_DigitacaoPedido&, const std::string&) { Indisponivel("A impressão de pedidos"); };
  d.romaneio = [](TF_DigitacaoPedido&, bool, const std::string&) { Indisponivel("A montagem de romaneio"); };
  return d;
}

DialogosPedido& Dialogos() { return Atuais(); }

void InstalaDialogos(DialogosPedido dialogos) {
  // Gaps are filled from the defaults, not from what was installed before: a second call that
  // omits an entry puts its warning back.
  DialogosPedido padrao = DialogosIndisponiveis();
  // An entry left empty keeps its default.
  if (!dialogos.editor) dialogos.editor = padrao.editor;
  if (!dialogos.cancelamento) dialogos.cancelamento = padrao.cancelamento;
  if (!dialogos.mover) dialogos.mover = padrao.mover;
  if (!dialogos.consultaSaldo) dialogos.consultaSaldo = padrao.consultaSaldo;
  if (!dialogos.parametroRelatorio) dialogos.parametroRelatorio = padrao.parametroRelatorio;
  if (!dialogos.romaneio) dialogos.romaneio = padrao.romaneio;
  // Assigns into the same object, so references obtained earlier from Dialogos see the new
  // entries.
  Atuais() = std::move(dialogos);
}

}  // namespace stock_query
