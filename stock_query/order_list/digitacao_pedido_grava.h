#pragma once
// What the order list does around the save of an order header: the checks before the post, the
// after-save, the defaults of a new order, and the audit log and deletion routines. The order
// editor edits the list's MainTable, so these handlers run inside the editor's save; they read the
// editor through IEditorGravacao.
#include <functional>
#include <string>

#include "platform/core/variant.h"

namespace ui {
class TComponent;
}

namespace stock_query {

// The running order editor as the list's save handlers see it. The editor installs one while it
// exists (DefineEditorGravacao); without one the checks that need it are skipped.
class IEditorGravacao {
 public:
  virtual ~IEditorGravacao() = default;
  // The editor's component of that name; nullptr when it has none.
  virtual ui::TComponent* Componente(const std::string& nome) = 0;
  virtual int especie_pagamento_cliente() = 0;
  virtual double promocional_ate() = 0;
  virtual double especial_ate() = 0;
  virtual double financeiro_ate() = 0;
  virtual bool modifica_item() = 0;
  virtual void SetCategoria_OK(bool valor) = 0;
  virtual bool UltrapassouLimiteCredito(bool atualizaItem, double valorPendente) = 0;
  virtual bool UltrapassouLimitePedido(double valorPendente) = 0;
  // The key of the delivery place chosen on the editor; Null when none is chosen.
  virtual core::Variant LocalEntrega() = 0;
  // The editor's items of the order (Q_Item_Pedido) hold rows.
  virtual bool TemItens() = 0;
  virtual bool ativaConsultaSEFAZ(double categoriaPedido) = 0;
};

IEditorGravacao* EditorGravacao();
void DefineEditorGravacao(IEditorGravacao* editor);

// A taxpayer-registry answer as the save keeps it: ConsultaCNPJ's result and the answer's XML.
struct RespostaCadastro {
  int resultado = -1;
  std::string xml;
};
using ConsultaCadastro =
    std::function<RespostaCadastro(const std::string& cnpj, const std::string& uf, double codigoEmpresa)>;

}  // namespace stock_query
