#pragma once
// The client of an order-detail row: contact, e-mail, address and phones, read-only; closed with
// the plain form's close (Esc).
#include <array>

#include "framework/base_forms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"

namespace stock_query {

class TF_ConsultaPedidosDetalheCliente : public framework::TF_Single_Form5 {
 public:
  explicit TF_ConsultaPedidosDetalheCliente(ui::TComponent* owner);
  ~TF_ConsultaPedidosDetalheCliente() override;

  db::TQuery Q_Cliente{"Q_Cliente"};
  db::TDataSource DS_Cliente{"DS_Cliente"};

  // Each field beside its label, in the order the form shows them.
  static constexpr int kCampos = 9;
  std::array<ui::TLabel*, kCampos> Rotulos{};
  std::array<ui::TDBText*, kCampos> Valores{};

  // Q_Cliente for the client's code.
  void AbreCliente(const core::Variant& codigoCliente);
};

// Shows the client's details modally; the form is released afterwards, also when showing fails.
void MostraDetalhesCliente(ui::TComponent* owner, const core::Variant& codigoCliente);

}  // namespace stock_query
