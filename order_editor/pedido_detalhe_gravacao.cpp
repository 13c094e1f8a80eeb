// The order editor as the order list's save handlers read it while it is shown.
#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "stock_query/order_list/digitacao_pedido_grava.h"

namespace order_editor {

namespace {

class EditorGravacao : public stock_query::IEditorGravacao {
 public:
  explicit EditorGravacao(TF_DigitacaoPedidoDetalhe& f) : f_(f) {}
  ui::TComponent* Componente(const std::string& nome) override { return f_.FindComponent(nome); }
  int especie_pagamento_cliente() override { return f_.especie_pagamento_cliente; }
  double promocional_ate() override { return f_.promocional_ate; }
  double especial_ate() override { return f_.especial_ate; }
  double financeiro_ate() override { return f_.financeiro_ate; }
  bool modifica_item() override { return f_.modifica_item; }
  void SetCategoria_OK(bool valor) override { f_.Categoria_OK = valor; }
  bool UltrapassouLimiteCredito(bool atualizaItem, double valorPendente) override {
    return f_.UltrapassouLimiteCredito(atualizaItem, valorPendente);
  }
  bool UltrapassouLimitePedido(double valorPendente) override { return f_.UltrapassouLimitePedido(valorPendente); }
  // The place the combo shows, none while it has no key (the client's main address). The combo's
  // key is the place's row in the places' list, which is not always the list's current row (on
  // show it is the first place of the client, whichever the order has); a key that is none of the
  // client's places (left from another client) is no place of this order.
  core::Variant LocalEntrega() override {
    const core::Variant chave = f_.DBLookupComboBox2->KeyValue();
    db::TQuery& locais = f_.Q_LocalEntrega;
    if (chave.IsNull() || !locais.Active()) return core::Variant();
    const db::TField& campo = locais.FieldByName("SEQUENCIAL_LOCAL_ENTREGA");
    for (int linha = 0; linha < locais.RowCount(); ++linha)
      if (const core::Variant local = locais.RowValue(linha, campo); !local.IsNull() && local == chave) return local;
    return core::Variant();
  }
  bool TemItens() override { return f_.Q_Item_Pedido.Active() && !f_.Q_Item_Pedido.IsEmpty(); }
  bool ativaConsultaSEFAZ(double categoria) override { return f_.ativaConsultaSEFAZ(categoria); }

 private:
  TF_DigitacaoPedidoDetalhe& f_;
};

}  // namespace

std::unique_ptr<stock_query::IEditorGravacao> CriaEditorGravacao(TF_DigitacaoPedidoDetalhe& f) {
  return std::make_unique<EditorGravacao>(f);
}

}  // namespace order_editor
