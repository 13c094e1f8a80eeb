#pragma once
// The item editor as the order editor sees it. The editor lives in another unit that builds on
// this one, so the order editor creates it through a factory that unit installs (library/library.cpp),
// and reads it only through this interface while it exists.
#include <functional>
#include <memory>
#include <string>

namespace db {
class TQuery;
}
namespace ui {
class TForm;
}

namespace order_editor {

class TF_DigitacaoPedidoDetalhe;

class IEditorItemPedido {
 public:
  virtual ~IEditorItemPedido() = default;

  // The record editor's entries with the order editor's Q_Item_Pedido: insert a row or take the
  // current one and show the editor modally; delete the current row (asking when `pergunta`).
  virtual void NovoRegistro(db::TQuery& Q_Item_Pedido) = 0;
  virtual void AlteraRegistro(db::TQuery& Q_Item_Pedido) = 0;
  virtual void ExcluiRegistro(db::TQuery& Q_Item_Pedido, bool pergunta) = 0;

  // The form itself: whether it is visible, and its controls by name to focus (Codigo_Produto,
  // DBEdit3, DBEdit6, DBEdit10, edtItemPedidoCliente, edtCodigoProdutoCliente).
  virtual ui::TForm& Form() = 0;

  // What the item's post reads of the editor.
  virtual double xPeso() const = 0;
  virtual double MediaPeso() const = 0;
  virtual int MediaQuantidade() const = 0;
  virtual double Quantidade() const = 0;
  virtual int vVisualizaCriterioFat() const = 0;
  virtual std::string vUnidadeMedida() const = 0;
  // The caption of the average line, a number in the regional form.
  virtual std::string lbMedia() const = 0;
  virtual db::TQuery& Q_Estoque_venda() = 0;

  // The checks the item's post calls back; a refusal shows its message and aborts.
  virtual bool validaTabelaPrecoItem() = 0;
  virtual void VerificaExpedicao() = 0;
  virtual bool ValidaPermissaoUsuario(double Value) = 0;
  virtual void FocaEditAposMensagem() = 0;
  virtual void Valor_Total() = 0;

  // Focuses the named control of the editor when it can take the focus.
  void Foca(const std::string& nome);
};

using FabricaEditorItem = std::function<std::unique_ptr<IEditorItemPedido>(TF_DigitacaoPedidoDetalhe& editor)>;

// The unit of the item editor installs it; until then adding or changing an item says plainly
// that the item editor is not available.
void InstalaEditorItem(FabricaEditorItem fabrica);

// The running item editor, created for one add, change or delete of an item; nullptr at all
// other times.
extern IEditorItemPedido* F_DigitacaoPedidoDetalheProduto;

}  // namespace order_editor
