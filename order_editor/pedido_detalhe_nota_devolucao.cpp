// The return note an order of certain categories must name: an open entry invoice of returned
// goods of the order's own client (members of TF_DigitacaoPedidoDetalhe).
#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/pedido_detalhe_comum.h"
#include "platform/core/exceptions.h"
#include "platform/ui/services.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

namespace {

// Open ('F' closed and 'C' cancelled are not), of a category that asks for a bulletin, and of the
// order's client and company: the refusal speaks of the client given in the order.
const char* const kNotaAberta =
    "NVL(N.SITUACAO, ' ') NOT IN ('F', 'C') AND C.SOLICITAR_BOLETIM_OCORRENCIA = 1 "
    "AND N.CODIGO_CLIENTE = :CODIGO_CLIENTE AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA";

// The text stops at WHERE because the caller appends kNotaAberta and the ordering. This way the
// list offers only notes that DBNotaDevolucaoExit would also accept. Both joins are inner, so a
// note without a category or client row does not appear.
const char* const kSqlNotasAbertas = R"SQL(SELECT N.SEQUENCIAL_NOTA_ENTRADA "Chave", N.ESPECIE "Espécie", N.SERIE "Série",
       N.NUMERO_NOTA "Documento", N.DATA_EMISSAO "Data Emissão", N.DATA_ENTRADA "Data Entrada",
       N.CODIGO_CLIENTE "Código Cliente", CL.RAZAO_SOCIAL "Razão Social", CL.CGC "CNPJ"
  FROM VELKA_MAT.NOTA_ENTRADA N
  JOIN VELKA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_NOTA_ENTRADA = N.SEQUENCIAL_CATEGORIA_NOTA_ENTRADA
  JOIN VELKA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE
 WHERE )SQL";

// It ends in AND so that kNotaAberta can follow. An empty result therefore covers several cases at
// once: no such note, one closed or cancelled, one of another client or company, or a category
// that asks for no bulletin.
const char* const kSqlNotaDevolucao = R"SQL(SELECT N.NUMERO_NOTA, N.SERIE
  FROM VELKA_MAT.NOTA_ENTRADA N
  JOIN VELKA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_NOTA_ENTRADA = N.SEQUENCIAL_CATEGORIA_NOTA_ENTRADA
 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA_DEVOLUCAO AND )SQL";

}  // namespace

// The edit and the bold text share the order's row as their source, so what DBNotaDevolucaoExit
// writes to DESC_ENTRADA_DEV shows without further code.
void TF_DigitacaoPedidoDetalhe::CriaNotaDevolucao() {
  db::TDataSource* ds = &Lista().DS_MainTable;
  DBNotaDevolucao = ui::Bound<ui::TDBEdit>(this, "DBNotaDevolucao", pnlNotaDevolucao, ds, "NOTA_DEVOLUCAO");
  DBNotaDevolucao->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { DBNotaDevolucaoKeyDown(s, k, sh); };
  DBNotaDevolucao->OnExit = [this](ui::TObject* s) { DBNotaDevolucaoExit(s); };
  b_nota_dev = ui::Ctl<ui::TSpeedButton>(this, "b_nota_dev", pnlNotaDevolucao);
  b_nota_dev->OnClick = [this](ui::TObject* s) { b_nota_devClick(s); };
  DBText_NotaDevolucao = ui::Bound<ui::TDBText>(this, "DBText_NotaDevolucao", pnlNotaDevolucao, ds, "DESC_ENTRADA_DEV");
  DBText_NotaDevolucao->Font()->SetStyle(ui::fsBold);
  DBText_NotaDevolucao->Font()->SetColor(ui::clNavy);
}

void TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoKeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  // The key goes through the button's own click, and its Enabled state blocks both routes to the
  // search alike.
  if (Key == 114 && b_nota_dev->Enabled()) b_nota_dev->Click();
}

void TF_DigitacaoPedidoDetalhe::b_nota_devClick(ui::TObject*) {
  if (DBNotaDevolucao->CanFocus()) SetActiveControl(DBNotaDevolucao);
  const core::Variant escolhido = detalhe::Pesquisa(
      std::string(kSqlNotasAbertas) + kNotaAberta + " ORDER BY N.DATA_ENTRADA DESC",
      {{"CODIGO_CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE").Value()},
       {"CODIGO_EMPRESA", MainTable->FieldByName("CODIGO_EMPRESA").Value()}},
      1, 4, 3);
  // A null choice means nothing was picked, and the row is left as it was, not even put in edit.
  if (escolhido.IsNull()) return;
  PoeEmEdicao();
  MainTable->FieldByName("NOTA_DEVOLUCAO").SetValue(escolhido);
  // Setting the field from code is not leaving the control, so the exit check is called by hand.
  // It must come after PoeEmEdicao, because it returns at once when the row is not being edited.
  DBNotaDevolucaoExit(DBNotaDevolucao);
}

void TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoExit(ui::TObject*) {
  // Leaving the field while the order is only being viewed runs no query and writes nothing.
  if (detalhe::Numero(MainTable->FieldByName("NOTA_DEVOLUCAO")) == 0 || !Editando()) return;
  spine::SharedQuery nota(std::string(kSqlNotaDevolucao) + kNotaAberta);
  detalhe::Abre(nota, {{"NOTA_DEVOLUCAO", MainTable->FieldByName("NOTA_DEVOLUCAO").Value()},
                       {"CODIGO_CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE").Value()},
                       {"CODIGO_EMPRESA", MainTable->FieldByName("CODIGO_EMPRESA").Value()}});
  // The flag is lowered before the message and the abort, since Abort throws and nothing after it
  // runs. The description and nro_nota_Dev are not touched on this path.
  if (nota.IsEmpty()) {
    NotaDevolucao_Ok = false;
    ui::MessageDlg("Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste pedido! Por favor "
                   "Verifique!",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    core::Abort();
  }
  // Note 1234 of series 2 gives "Nota: 1234 Série: 2".
  MainTable->FieldByName("DESC_ENTRADA_DEV")
      .SetAsString("Nota: " + nota.FieldByName("NUMERO_NOTA").AsString() + " Série: " + nota.FieldByName("SERIE").AsString());
  nro_nota_Dev = nota.FieldByName("NUMERO_NOTA").AsString();
  NotaDevolucao_Ok = true;
  // Only an order still being inserted goes on to the first-item rule, and only once its header is
  // valid. It runs last, when the flag, the number and the description are already set.
  if (MainTable->State() == db::dsInsert && CabecalhoValidado()) RegraPrimeiroItem();
}

}  // namespace order_editor
