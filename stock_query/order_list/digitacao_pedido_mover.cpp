/*
 * Shows the list's current order, lets the user choose another company and has a database package
 * move the order there. The dialog keeps no copy of the order: FormShow and B_ConfirmarClick both
 * read the current row of the list's MainTable through F_DigitacaoPedido, so the list must exist
 * and stay on that order while the dialog is open. FormShow fills the labels and the combo, and
 * B_ConfirmarClick asks, runs the move and closes. InstalaMoverPedido must have run before
 * Dialogos().mover leads here.
 */
#include "stock_query/order_list/digitacao_pedido_mover.h"

#include "platform/ui/modal_form.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"

namespace stock_query {

TF_DigitacaoPedidoMover* F_DigitacaoPedidoMover = nullptr;

namespace {

// The join keeps only companies found in EMPRESAS_PERMITIDAS, and the parameter leaves out the
// order's own. Column 2 is the label, so the zero padding decides the order of the list: company 3
// reads "(03) ..." and sorts before "(12) ...".
const char* const kSqlEmpresa = R"SQL(SELECT /*PRG# 0263*/ E.CODIGO_EMPRESA,
       '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM VELKA_FIS.EMPRESA E,
       VELKA.EMPRESAS_PERMITIDAS EP
 WHERE EP.CODIGO_EMPRESA = E.CODIGO_EMPRESA
   AND E.CODIGO_EMPRESA <> :CODIGO_EMPRESA
 ORDER BY 2)SQL";

// The block commits by itself, so the move is final once it returns and cannot be rolled back by
// the caller. An error in the procedure leaves the block before COMMIT.
const char* const kSqlMover = R"SQL(BEGIN /*PRG# 0263*/
  VELKA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA(SEQUENCIAL_PEDIDO_ORIGEM => :SEQUENCIAL_PEDIDO_ORIGEM,
                                            CODIGO_EMPRESA_DESTINO => :CODIGO_EMPRESA_DESTINO);
  COMMIT;
END;)SQL";

// "code - name" of two columns of the list's current order.
std::string CodigoENome(const db::TDataSet& pedido, const char* codigo, const char* nome) {
  return pedido.FieldByName(codigo).AsString() + " - " + pedido.FieldByName(nome).AsString();
}

}  // namespace

TF_DigitacaoPedidoMover::TF_DigitacaoPedidoMover(ui::TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoMover");
  SetCaption("Mover Pedido");
  SetBounds(0, 0, 460, 320);
  SetPosition(ui::TPosition::poScreenCenter);
  B_Confirmar = AddToolButton("B_Confirmar", "&Confirmar", "");
  B_Confirmar->OnClick = [this](ui::TObject* s) { B_ConfirmarClick(s); };
  Q_Empresa.SetDatabaseName(spine::kDatabaseName);
  Q_Empresa.SQL().SetText(kSqlEmpresa);
  DS_Empresa.SetDataSet(&Q_Empresa);

  GroupBox1 = ui::Make<ui::TGroupBox>(this, "GroupBox1", this);
  GroupBox1->SetCaption("Pedido Origem");
  GroupBox1->SetBounds(8, 58, 436, 166);
  // The two arrays run in parallel: caption i belongs to label i. The value label takes its name
  // from the caption, except the last one, whose caption holds a space. Rows are 23 apart, so
  // "Cliente" (i = 3) sits at 22 + 69 = 91.
  ui::TLabel** valores[] = {&lbEmpresa, &lbPedido, &lbAgente, &lbCliente, &lbCategoria, &lbTotalPedido};
  const char* const rotulos[] = {"Empresa", "Pedido", "Agente", "Cliente", "Categoria", "Total Pedido"};
  for (int i = 0; i < 6; ++i) {
    auto* rotulo = ui::Make<ui::TLabel>(this, "Label" + std::to_string(i + 1), GroupBox1);
    rotulo->SetCaption(rotulos[i]);
    rotulo->SetBounds(12, 22 + i * 23, 80, 14);
    *valores[i] = ui::Make<ui::TLabel>(this, std::string("lb") + (i == 5 ? "TotalPedido" : rotulos[i]), GroupBox1);
    (*valores[i])->SetBounds(96, 22 + i * 23, 330, 14);
  }
  lbEmpresaDestino = ui::Make<ui::TLabel>(this, "lbEmpresaDestino", this);
  lbEmpresaDestino->SetCaption("Empresa Destino");
  lbEmpresaDestino->SetBounds(8, 234, 120, 14);
  ComboEmpresa = ui::Make<ui::TDBLookupComboBox>(this, "ComboEmpresa", this);
  ComboEmpresa->SetBounds(8, 250, 436, 21);
  ComboEmpresa->SetListSource(&DS_Empresa);
  ComboEmpresa->KeyField = "CODIGO_EMPRESA";
  ComboEmpresa->ListField = "RAZAO_SOCIAL";
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

TF_DigitacaoPedidoMover::~TF_DigitacaoPedidoMover() {
  // Cleared only when it still points here, so destroying one dialog cannot wipe the pointer to
  // another.
  if (F_DigitacaoPedidoMover == this) F_DigitacaoPedidoMover = nullptr;
}

void TF_DigitacaoPedidoMover::FormShow(ui::TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  TF_DigitacaoPedido& lista = *F_DigitacaoPedido;
  const db::TQuery& pedido = lista.MainTable;
  // The company name comes from the list's Q_Empresa; the dialog's query of the same name leaves
  // this company out.
  lbEmpresa->SetCaption(pedido.FieldByName("CODIGO_EMPRESA").AsString() + " - " +
                        lista.Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString());
  lbPedido->SetCaption(pedido.FieldByName("NUMERO_PEDIDO").AsString());
  lbAgente->SetCaption(CodigoENome(pedido, "CODIGO_ENTIDADE_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE"));
  lbCliente->SetCaption(CodigoENome(pedido, "CODIGO_ENTIDADE_CLIENTE", "NOME_FANTASIA_CLIENTE"));
  // The list's statement names the category's description DESCRICAO_CATEGORIA_PEDIDO.
  lbCategoria->SetCaption(CodigoENome(pedido, "SEQUENCIAL_CATEGORIA_PEDIDO", "DESCRICAO_CATEGORIA_PEDIDO"));
  // The total is taken as the grid displays it, with the grid's formatting, so the view must have
  // a column for VALOR_TOTAL_GRID.
  const ui::TcxGridColumn* total = lista.view_Pedido->FindColumnByFieldName("VALOR_TOTAL_GRID");
  lbTotalPedido->SetCaption(lista.view_Pedido->DataController().DisplayTexts(pedido.CurrentRow(), total->Index()));
  // Closed first so that the query runs again with this order's company. The first company of the
  // result is then preselected.
  Q_Empresa.Close();
  Q_Empresa.ParamByName("CODIGO_EMPRESA").SetValue(pedido.FieldByName("CODIGO_EMPRESA").Value());
  Q_Empresa.Open();
  if (!Q_Empresa.IsEmpty()) ComboEmpresa->SetKeyValue(Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
}

void TF_DigitacaoPedidoMover::B_ConfirmarClick(ui::TObject*) {
  const db::TQuery& pedido = F_DigitacaoPedido->MainTable;
  // Read once, so the company named in the question is the one the procedure receives.
  const core::Variant destino = ComboEmpresa->KeyValue();
  if (ui::MessageDlg("O Pedido " + pedido.FieldByName("NUMERO_PEDIDO").AsString() + " será cancelado na Empresa " +
                         pedido.FieldByName("CODIGO_EMPRESA").AsString() + " e será movido para a Empresa " +
                         destino.AsString() + ". Confirma a operação?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  spine::SharedQuery q(kSqlMover);
  q.ParamByName("SEQUENCIAL_PEDIDO_ORIGEM").SetValue(pedido.FieldByName("SEQUENCIAL_PEDIDO").Value());
  q.ParamByName("CODIGO_EMPRESA_DESTINO").SetValue(destino);
  q.ExecSQL();
  Close();
}

// Only stores the entry; the form is built each time the entry is called.
void InstalaMoverPedido() {
  Dialogos().mover = [](TF_DigitacaoPedido& lista) {
    ui::ShowModalOnce(F_DigitacaoPedidoMover, ui::CreateForm<TF_DigitacaoPedidoMover>(&lista));
  };
}

}  // namespace stock_query
