/*
 * Shows the current item of the order editor and cuts a quantity from it, with a written reason.
 * FormShow fills the labels from the editor's item query; the click handler checks the entry
 * against those figures and then runs one PL/SQL block, which checks the rules again on the stored
 * row, writes the cut and commits. When the block refuses, its error number decides what the user
 * sees and whether the form stays open. After a refusal for too large a cut the stored figures
 * replace the editor's, so the next attempt is checked against them.
 */
#include "order_editor/digitacao_pedido_corte_produto.h"

#include <string>

#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_editor/pedido_detalhe_comum.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/services.h"
#include "spine/shared_query.h"

namespace order_editor {

// The form's destructor resets this pointer, but only while it still names the form being
// destroyed.
TF_DigitacaoPedidoCorteProduto* F_DigitacaoPedidoCorteProduto = nullptr;

namespace {

// This message and the next are also pasted between single quotes into the PL/SQL block, so an
// apostrophe in either would end the SQL literal early.
const char* const kMsgCorteAcimaDoOriginal =
    "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do item do pedido!";
const char* const kMsgItemExcluido = "O item foi excluído do pedido por outro usuário. Nada foi cortado.";

// What the block refuses, by its error number.
constexpr int kRecusaCorteAcima = 20001, kRecusaEmExpedicao = 20002, kRecusaItemExcluido = 20003;

// The item loses what is cut, never below 0, and the cut records what the item really lost: a
// cut above the item's quantity cannot later be put back as goods that were never there. The
// part already put back stays recorded, so that a second cut does not offer it again.
// The rules are checked again against the stored row as the block takes it for writing (a write
// of the quantity as it stands, which the block writes next anyway), so that of two users cutting
// one item from the same figures the second finds the first one's cut.
// The reservation follows the cut through TG_ITEM_PEDIDO_RESERVA_UPD, the order's value through
// TG_ITEM_PEDIDO_VALOR_UPD (erpdb/schema/velka_ven.sql).
const std::string& SqlCortaProduto() {
  // The first UPDATE touches no row when a rule fails; the queries after it find out which, in the
  // order item gone, item has lots, cut too large. Example: original 10, quantity 3, nothing cut
  // yet, cut 5. The cut passes (5 <= 10), v_removido is 3, the quantity becomes 0,
  // QUANTIDADE_CORTE grows by 3 and EXPEDIDO becomes 1. v_removido has to be read before the
  // quantity is reduced. Replication mode is switched off on the error path too, and the block
  // commits by itself.
  static const std::string sql = std::string(R"SQL(DECLARE
  v_removido NUMBER;
  v_lotes NUMBER;
  v_itens NUMBER;
BEGIN
  /*PRG #8960*/
  UPDATE VELKA_VEN.ITEM_PEDIDO IT
     SET QUANTIDADE = QUANTIDADE
   WHERE IT.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
     AND :QUANTIDADE_CORTE <= ROUND(NVL(IT.QUANTIDADE_ORIGINAL, 0) - NVL(IT.QUANTIDADE_CORTE, 0), 6)
     AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.ITEM_PEDIDO_LOTE L WHERE L.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO);
  IF SQL%ROWCOUNT = 0 THEN
    SELECT COUNT(*) INTO v_itens FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
    IF v_itens = 0 THEN
      RAISE_APPLICATION_ERROR(-)SQL") +
         std::to_string(kRecusaItemExcluido) + ", '" + kMsgItemExcluido + R"SQL(');
    END IF;
    SELECT COUNT(*) INTO v_lotes FROM VELKA_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
    IF v_lotes > 0 THEN
      RAISE_APPLICATION_ERROR(-)SQL" +
         std::to_string(kRecusaEmExpedicao) + R"SQL(, 'O item encontra-se em expedição.');
    END IF;
    RAISE_APPLICATION_ERROR(-)SQL" +
         std::to_string(kRecusaCorteAcima) + ", '" + kMsgCorteAcimaDoOriginal + R"SQL(');
  END IF;
  SELECT GREATEST(LEAST(NVL(IT.QUANTIDADE, 0), :QUANTIDADE_CORTE), 0) INTO v_removido
    FROM VELKA_VEN.ITEM_PEDIDO IT
   WHERE IT.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
  UPDATE VELKA_VEN.ITEM_PEDIDO
     SET QUANTIDADE = GREATEST(NVL(QUANTIDADE, 0) - :QUANTIDADE_CORTE, 0)
   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
  BEGIN
    VELKA.PKG_RPL.ENABLE_REPLICATION_MODE;
    UPDATE VELKA_VEN.ITEM_PEDIDO
       SET QUANTIDADE_RESGATADA = NVL(QUANTIDADE_RESGATADA, 0),
           DATA_CORTE = SYSDATE,
           USUARIO_CORTE = USER,
           QUANTIDADE_CORTE = NVL(QUANTIDADE_CORTE, 0) + v_removido,
           JUSTIFICATIVA_CORTE = :JUSTIFICATIVA_CORTE,
           EXPEDIDO = CASE WHEN NVL(QUANTIDADE, 0) = 0 THEN 1 ELSE 0 END
     WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
    VELKA.PKG_RPL.DISABLE_REPLICATION_MODE;
  EXCEPTION
    WHEN OTHERS THEN
      VELKA.PKG_RPL.DISABLE_REPLICATION_MODE;
      RAISE;
  END;
  COMMIT;
END;)SQL";
  return sql;
}

// The item's quantities as stored, once another user's cut came first.
const char* const kSqlQuantidades = R"SQL(SELECT /*PRG #8960*/ QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE
  FROM VELKA_VEN.ITEM_PEDIDO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)SQL";

// How the item is sold, as stored: the editor's grid shows it decoded.
const char* const kSqlTipoUnidade = R"SQL(SELECT /*PRG #8960*/ TIPO_UNIDADE_MEDIDA
  FROM VELKA_VEN.ITEM_PEDIDO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)SQL";

// Makes one row of the form, a title label named nome + "Titulo" and a value label named nome, and
// returns the value label. Row 0 starts at 52 and each row is 28 lower, so row 4 starts at 164 and
// the next place, 192, is where the constructor puts the quantity edit.
ui::TLabel* Linha(TF_DigitacaoPedidoCorteProduto* f, const char* nome, const char* titulo, int linha) {
  const int topo = 52 + linha * 28;
  ui::Ctl<ui::TLabel>(f, (std::string(nome) + "Titulo").c_str(), f, titulo)->SetBounds(12, topo + 3, 150, 17);
  auto* valor = ui::Ctl<ui::TLabel>(f, nome, f);
  valor->SetBounds(170, topo + 3, 330, 17);
  return valor;
}

}  // namespace

TF_DigitacaoPedidoCorteProduto::TF_DigitacaoPedidoCorteProduto(DigitacaoPedidoDetalhe* editor)
    : TF_Single_Form5(editor), editor_(editor) {
  SetName("F_DigitacaoPedidoCorteProduto");
  SetCaption("Cortar Produto do Pedido");
  SetBounds(0, 0, 520, 380);
  btnCortarProduto = AddToolButton("btnCortarProduto", "&Cortar Produto", "Cortar Produto");
  btnCortarProduto->OnClick = [this](ui::TObject* s) { btnCortarProdutoClick(s); };
  // The menu item calls the handler directly rather than clicking the button, which is why the
  // handler checks for itself that the button is enabled.
  PopupMenu3->AddItem(this, "CortarProduto1", "Cortar Produto", 0)->OnClick = [this](ui::TObject* s) {
    btnCortarProdutoClick(s);
  };

  lblProduto = Linha(this, "lblProduto", "Produto", 0);
  lblQuantidade = Linha(this, "lblQuantidade", "Quantidade", 1);
  lblValorUnitario = Linha(this, "lblValorUnitario", "Valor Unitário", 2);
  lblQuantidadeOriginal = Linha(this, "lblQuantidadeOriginal", "Quantidade Original", 3);
  lblQuantidadeCortada = Linha(this, "lblQuantidadeCortada", "Quantidade Já Cortada", 4);
  auto* lblQtdeCortar = ui::Ctl<ui::TLabel>(this, "lblQtdeCortar", this, "Quantidade à Cortar");
  lblQtdeCortar->SetBounds(12, 195, 150, 17);
  nedtQtdeCortar = ui::Ctl<framework::TNumEdit>(this, "nedtQtdeCortar", this);
  lblQtdeCortar->SetFocusControl(nedtQtdeCortar);
  nedtQtdeCortar->SetAlignment(ui::TAlignment::taRightJustify);
  nedtQtdeCortar->SetShowSeparator(true);
  nedtQtdeCortar->SetBounds(170, 192, 120, 21);
  lblUnidadeCortar = ui::Ctl<ui::TLabel>(this, "lblUnidadeCortar", this);
  lblUnidadeCortar->SetBounds(296, 195, 100, 17);
  ui::Ctl<ui::TLabel>(this, "lblJustificativa", this, "Justificativa")->SetBounds(12, 222, 150, 17);
  mmJustificativa = ui::Ctl<ui::TMemo>(this, "mmJustificativa", this);
  mmJustificativa->SetMaxLength(100);
  mmJustificativa->SetScrollBars(ui::TScrollStyle::ssVertical);
  mmJustificativa->SetBounds(12, 240, 488, 90);

  // With key preview the form sees the keys typed in its controls, so FormKeyUp works from the
  // quantity edit and from the memo alike.
  SetKeyPreview(true);
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnKeyUp = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { FormKeyUp(s, k, sh); };
}

TF_DigitacaoPedidoCorteProduto::~TF_DigitacaoPedidoCorteProduto() {
  if (F_DigitacaoPedidoCorteProduto == this) F_DigitacaoPedidoCorteProduto = nullptr;
}

double TF_DigitacaoPedidoCorteProduto::Campo(const char* nome) const {
  // A figure in armazenados_ wins over the editor's query, which still holds what it read before
  // the other user's cut. A field that is missing or null counts as 0.
  if (auto lido = armazenados_.find(nome); lido != armazenados_.end()) return lido->second;
  const db::TField* f = editor_->Q_Item_Pedido.FindField(nome);
  return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Uses mascara_ and unidade_, so FormShow has to set both before the first call.
void TF_DigitacaoPedidoCorteProduto::MostraQuantidades() {
  lblQuantidade->SetCaption(core::FormatFloat(mascara_, Campo("QUANTIDADE")) + unidade_);
  lblQuantidadeOriginal->SetCaption(core::FormatFloat(mascara_, Campo("QUANTIDADE_ORIGINAL")) + unidade_);
  lblQuantidadeCortada->SetCaption(core::FormatFloat(mascara_, Campo("QUANTIDADE_CORTE")) + unidade_);
}

void TF_DigitacaoPedidoCorteProduto::LeQuantidadesArmazenadas(const core::Variant& item) {
  spine::SharedQuery q(kSqlQuantidades);
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item);
  q.Open();
  // An item that is no longer stored leaves the figures on the form as they were.
  if (q.IsEmpty()) return;
  for (const char* nome : {"QUANTIDADE", "QUANTIDADE_ORIGINAL", "QUANTIDADE_CORTE"}) {
    const db::TField& f = q.FieldByName(nome);
    // A null is stored as 0 instead of being skipped, since a missing entry would make Campo fall
    // back to the editor's older figure.
    armazenados_[nome] = f.IsNull() ? 0.0 : f.AsFloat();
  }
  MostraQuantidades();
}

void TF_DigitacaoPedidoCorteProduto::FormShow(ui::TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  db::TQuery& item = editor_->Q_Item_Pedido;
  spine::SharedQuery tipo(kSqlTipoUnidade);
  tipo.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  tipo.Open();
  // A stored "P" gives three decimals in the mask and in the edit; another value, or no row, gives
  // whole numbers.
  const bool peso = !tipo.IsEmpty() && tipo.Fields(0).AsString() == "P";
  mascara_ = peso ? "###,##0.000" : "###,##0";
  unidade_ = " " + item.FieldByName("DESC_UNIDADE").AsString();
  // Figures kept from an earlier refusal would otherwise hide those of the item shown now, so they
  // go before the first call of Campo.
  armazenados_.clear();
  lblProduto->SetCaption(item.FieldByName("CODIGO_PRODUTO").AsString() + " - " + item.FieldByName("NOME").AsString());
  lblValorUnitario->SetCaption(core::FormatFloat("###,##0.0000", Campo("VALOR_UNITARIO")));
  MostraQuantidades();
  lblUnidadeCortar->SetCaption(unidade_);
  nedtQtdeCortar->SetDecimals(peso ? 3 : 0);
  nedtQtdeCortar->SetValue(0);
  // The text is emptied after the value is set to 0, so that the field starts blank instead of
  // showing a zero.
  nedtQtdeCortar->SetText("");
  if (nedtQtdeCortar->CanFocus()) SetActiveControl(nedtQtdeCortar);
}

void TF_DigitacaoPedidoCorteProduto::FormKeyUp(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  // Enter or Tab carries out the cut as soon as both the quantity and the reason are filled in,
  // with no further question; until then the key does nothing here.
  if (Key != ui::VK_RETURN && Key != ui::VK_TAB) return;
  // A quantity that is no number is refused where it is left or when the button is pressed.
  if (nedtQtdeCortar->HoldsNumber() && nedtQtdeCortar->Value() > 0 && !core::Trim(mmJustificativa->Text()).empty())
    btnCortarProduto->Click();
}

void TF_DigitacaoPedidoCorteProduto::btnCortarProdutoClick(ui::TObject*) {
  if (!btnCortarProduto->Enabled()) return;
  const double corte = nedtQtdeCortar->Value();
  if (corte <= 0) {
    ui::MessageDlg("A quantidade à cortar deve ser maior que zero!", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  if (core::Trim(mmJustificativa->Text()).empty()) {
    ui::MessageDlg("A Justificativa deve ser preenchida!", ui::TMsgDlgType::mtInformation, ui::mbOK);
    if (mmJustificativa->CanFocus()) SetActiveControl(mmJustificativa);
    return;
  }
  // With an original quantity of 10 and 4 already cut, at most 6 can be cut. The figures are those
  // on the form; the block repeats the check on the stored row.
  if (corte > Campo("QUANTIDADE_ORIGINAL") - Campo("QUANTIDADE_CORTE")) {
    ui::MessageDlg(kMsgCorteAcimaDoOriginal, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // Taken as a value of its own because the refusal branches below need the same item again.
  const core::Variant item = editor_->Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value();
  spine::SharedQuery bloco(SqlCortaProduto());
  bloco.ParamByName("QUANTIDADE_CORTE").SetAsFloat(corte);
  bloco.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item);
  bloco.ParamByName("JUSTIFICATIVA_CORTE").SetAsString(mmJustificativa->Text());
  try {
    bloco.ExecSQL();
  } catch (const core::EDatabaseError& e) {
    // Another user got there first: the same messages as for the figures shown, from the stored ones.
    switch (e.NativeCode()) {
      // The block raises -20001 to -20003 and the cases compare with the positive constants. A cut
      // too large returns and leaves the form open for a smaller quantity; the other two refusals
      // break out to Close(), as this item can no longer be cut. Other database errors go on to
      // the caller.
      case kRecusaCorteAcima:
        // Read before the message is shown, so that the labels behind it already explain the
        // refusal.
        LeQuantidadesArmazenadas(item);
        ui::MessageDlg(kMsgCorteAcimaDoOriginal, ui::TMsgDlgType::mtWarning, ui::mbOK);
        return;
      case kRecusaEmExpedicao:
        detalhe::VerificaItemEmExpedicao(item.AsFloat());
        break;
      case kRecusaItemExcluido: ui::MessageDlg(kMsgItemExcluido, ui::TMsgDlgType::mtWarning, ui::mbOK); break;
      default: throw;
    }
  }
  Close();
}

}  // namespace order_editor
