/*
 * Builds a read-only dialog from a table of label and field names and shows it for one client
 * code. The constructor binds every value control to one query, AbreCliente fills that query, and
 * MostraDetalhesCliente ties creation, loading and the modal run together.
 */
#include "stock_query/consulta_pedidos_detalhe_cliente.h"

#include <memory>

#include "platform/ui/modal_form.h"
#include "spine/shared_query.h"
#include "stock_query/stock_action_statements.h"

namespace stock_query {

namespace {

struct Campo {
  const char* rotulo;
  const char* campo;
};
// The array size is kCampos: a further row does not compile until the constant is raised, and a
// constant raised alone leaves a row with null names.
constexpr std::array<Campo, TF_ConsultaPedidosDetalheCliente::kCampos> kCamposCliente = {{
    {"Contato", "CONTATO"},
    {"Email", "E_MAIL"},
    {"Endereço", "ENDERECO"},
    {"Bairro", "BAIRRO"},
    {"Cidade", "CIDADE"},
    {"UF", "UF"},
    {"Cep", "CEP"},
    {"Fone", "FONE"},
    {"Fax", "FAX"},
}};

}  // namespace

TF_ConsultaPedidosDetalheCliente::TF_ConsultaPedidosDetalheCliente(ui::TComponent* owner)
    : framework::TF_Single_Form5(owner) {
  SetName("F_ConsultaPedidosDetalheCliente");
  SetCaption("Detalhes do Cliente");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 520, 330);
  Q_Cliente.SetDatabaseName(spine::kDatabaseName);
  Q_Cliente.SQL().SetText(kSqlCliente);
  DS_Cliente.SetDataSet(&Q_Cliente);
  for (int i = 0; i < kCampos; ++i) {
    const Campo& c = kCamposCliente[static_cast<size_t>(i)];
    // Rows are 28 pixels apart from 52 down, so the ninth (i = 8) starts at 276 and ends at 292,
    // inside the form's height of 330.
    const int top = 52 + i * 28;
    Rotulos[i] = ui::Make<ui::TLabel>(this, std::string("Label") + c.campo, this);
    Rotulos[i]->SetCaption(c.rotulo);
    Rotulos[i]->SetBounds(12, top, 70, 16);
    Valores[i] = ui::Make<ui::TDBText>(this, std::string("DBText") + c.campo, this);
    Valores[i]->SetBounds(90, top, 410, 16);
    Valores[i]->SetDataSource(&DS_Cliente);
    Valores[i]->SetDataField(c.campo);
  }
}

TF_ConsultaPedidosDetalheCliente::~TF_ConsultaPedidosDetalheCliente() {
  // The customer is closed with the form still whole; then the query and its source go before the
  // labels the form owns: unbind them first.
  Q_Cliente.Close();
  for (ui::TDBText* v : Valores) v->SetDataSource(nullptr);
}

void TF_ConsultaPedidosDetalheCliente::AbreCliente(const core::Variant& codigoCliente) {
  // Closed first so that a repeated call reads the new client's row instead of keeping the old
  // result.
  Q_Cliente.Close();
  Q_Cliente.ParamByName("codigo_cliente").SetValue(codigoCliente);
  Q_Cliente.Open();
}

void MostraDetalhesCliente(ui::TComponent* owner, const core::Variant& codigoCliente) {
  ui::ShowModalOnce(ui::CreateForm<TF_ConsultaPedidosDetalheCliente>(owner),
                    [&codigoCliente](TF_ConsultaPedidosDetalheCliente& f) { f.AbreCliente(codigoCliente); });
}

}  // namespace stock_query
