#pragma once
// An item editor that does what the real one does to the order editor's items: a record editor
// over Q_Item_Pedido whose save posts it, holding the figures a test or a benchmark gives it.
#include <memory>
#include <string>

#include "framework/detail_grid.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_editor/pedido_detalhe_itens.h"

namespace itenstest {

using order_editor::TF_DigitacaoPedidoDetalhe;

// What the item editor holds for the item being saved.
struct FigurasEditor {
  double xPeso = 0, MediaPeso = 0, Quantidade = 0;
  int MediaQuantidade = 0, vVisualizaCriterioFat = 0;
  std::string vUnidadeMedida = "UN", lbMedia = "0";
  bool tabelaAceita = true, comissaoAceita = true;
};

class EditorItemFalso : public order_editor::IEditorItemPedido {
 public:
  EditorItemFalso(TF_DigitacaoPedidoDetalhe& editor, FigurasEditor& figuras)
      : form_(ui::CreateForm<framework::TF_DetailGrid5>(&order_editor::Publico(editor))), figuras_(figuras) {
    estoque_.SetDatabaseName("Data_Base");
  }
  ~EditorItemFalso() override { ui::TComponent::Free(form_); }
  void NovoRegistro(db::TQuery& q) override { form_->NovoRegistro(q); }
  void AlteraRegistro(db::TQuery& q) override {
    figuras_.Quantidade = q.FieldByName("QUANTIDADE").AsFloat();
    form_->AlteraRegistro(q);
  }
  void ExcluiRegistro(db::TQuery& q, bool pergunta) override { form_->ExcluiRegistro(q, pergunta); }
  ui::TForm& Form() override { return *form_; }
  double xPeso() const override { return figuras_.xPeso; }
  double MediaPeso() const override { return figuras_.MediaPeso; }
  int MediaQuantidade() const override { return figuras_.MediaQuantidade; }
  double Quantidade() const override { return figuras_.Quantidade; }
  int vVisualizaCriterioFat() const override { return figuras_.vVisualizaCriterioFat; }
  std::string vUnidadeMedida() const override { return figuras_.vUnidadeMedida; }
  std::string lbMedia() const override { return figuras_.lbMedia; }
  db::TQuery& Q_Estoque_venda() override { return estoque_; }
  bool validaTabelaPrecoItem() override { return figuras_.tabelaAceita; }
  void VerificaExpedicao() override {}
  bool ValidaPermissaoUsuario(double) override { return figuras_.comissaoAceita; }
  void FocaEditAposMensagem() override {}
  void Valor_Total() override {}

 private:
  framework::TF_DetailGrid5* form_;
  FigurasEditor& figuras_;
  db::TQuery estoque_{"Q_Estoque_venda"};
};

// Installs the stand-in item editor with the given figures (until uninstalled with an empty factory).
inline void InstalaEditorItemFalso(FigurasEditor& figuras) {
  order_editor::InstalaEditorItem(
      [&figuras](TF_DigitacaoPedidoDetalhe& e) { return std::make_unique<EditorItemFalso>(e, figuras); });
}

}  // namespace itenstest
