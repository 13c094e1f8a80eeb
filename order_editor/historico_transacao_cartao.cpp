/*
 * Shows, read only, the card transactions of one order in a grid. The constructor sets up the
 * query, the data source and the grid columns without opening anything; the rows are read each
 * time the form is shown. The caller has to hand over the order's number with SetSequencialPedido
 * before the showing, since FormShow passes whatever VSequencialPedido holds, 0 if it was not set.
 * Once the query is open, its AfterOpen handler sets how the amounts are written.
 */
#include "order_editor/historico_transacao_cartao.h"

#include "spine/shared_query.h"

namespace order_editor {

TF_HistoricoTransacaoPagamento* F_HistoricoTransacaoPagamento = nullptr;

namespace {

// The codes become their texts on the server, so the grid gets OPERACAO and STATUS ready to read.
// An operation code outside the list comes back blank, while a status other than 1 to 7 reads
// 'Chargeback'. The outer join keeps transactions whose reason has no row in the reasons table;
// their SIGNIFICADO is null.
const char* const kSqlHistorico = R"SQL(SELECT /*PRG# 0263*/ H.ID_HISTORICO_TRANSACAO_CARTAO,
       DECODE(H.OPERACAO, 'A', 'Pré-Autorização Crédito', 'C', 'Cancelamento', 'P', 'Consulta Pré-Autorização',
              'F', 'Consulta Faturamento', 'V', 'Captura de Valor', '') OPERACAO,
       H.DATA,
       H.DATA_EVENTO,
       H.VIGENCIA_AUTORIZACAO,
       H.VALOR,
       DECODE(H.STATUS, 1, 'Pendente', 2, 'Pago', 3, 'Negado', 4, 'Expirado', 5, 'Cancelado', 6, 'Não Finalizado',
              7, 'Autorizado', 'Chargeback') STATUS,
       M.SIGNIFICADO
  FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO H
  LEFT JOIN VELKA_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO M ON M.CODIGO_RESPOSTA = H.MOTIVO
 WHERE H.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
 ORDER BY H.DATA, H.DATA_EVENTO)SQL";

}  // namespace

TF_HistoricoTransacaoPagamento::TF_HistoricoTransacaoPagamento(ui::TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_HistoricoTransacaoPagamento");
  SetCaption("Histórico Transação Pagamento");
  Q_HistoricoTransacaoPagamento.SetDatabaseName(spine::kDatabaseName);
  Q_HistoricoTransacaoPagamento.SQL().SetText(kSqlHistorico);
  Q_HistoricoTransacaoPagamento.ParamByName("SEQUENCIAL_PEDIDO").SetDataType(db::TFieldType::ftFloat);
  Q_HistoricoTransacaoPagamento.AfterOpen = [this](db::TDataSet& d) { Q_HistoricoTransacaoPagamentoAfterOpen(d); };
  DS_HistoricoTransacaoPagamento.SetDataSet(&Q_HistoricoTransacaoPagamento);

  cxGrid1 = ui::Make<ui::TcxGrid>(this, "cxGrid1", this);
  cxGrid1->SetAlign(ui::TAlign::alClient);
  cxGrid1DBTableView1 = ui::Make<ui::TcxGridDBTableView>(this, "cxGrid1DBTableView1");
  cxGrid1->AddLevel("cxGrid1Level1")->SetGridView(cxGrid1DBTableView1);
  cxGrid1DBTableView1->DataController().SetDataSource(&DS_HistoricoTransacaoPagamento);
  cxGrid1DBTableView1->OptionsView.GroupByBox = false;
  cxGrid1DBTableView1->OptionsView.ColumnAutoWidth = true;
  cxGrid1DBTableView1->OptionsData.Editing = false;
  cxGrid1DBTableView1->OptionsData.Inserting = false;
  cxGrid1DBTableView1->OptionsData.Deleting = false;
  struct Coluna {
    const char *name, *caption, *field;
  } colunas[] = {{"colOperacao", "Operação", "OPERACAO"},
                 {"colData", "Data", "DATA"},
                 {"colDataEvento", "Data Evento", "DATA_EVENTO"},
                 {"colVigencia", "Vigência", "VIGENCIA_AUTORIZACAO"},
                 {"colValor", "Valor", "VALOR"},
                 {"colStatus", "Status", "STATUS"},
                 {"colMotivo", "Motivo", "SIGNIFICADO"}};
  // The field names must match the column names and aliases of the SELECT; renaming one there
  // means changing it here too.
  for (const Coluna& c : colunas) {
    auto* column = cxGrid1DBTableView1->CreateColumn(c.name);
    column->SetCaption(c.caption);
    column->SetFieldName(c.field);
    column->Properties().ReadOnly = true;
  }
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

// The global pointer is cleared only when it still points at this form, so destroying one instance
// does not lose another.
TF_HistoricoTransacaoPagamento::~TF_HistoricoTransacaoPagamento() {
  if (F_HistoricoTransacaoPagamento == this) F_HistoricoTransacaoPagamento = nullptr;
}

// The query is closed before the parameter changes, so a second showing reads the current order's
// rows and not those of the last one.
void TF_HistoricoTransacaoPagamento::FormShow(ui::TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  Q_HistoricoTransacaoPagamento.Close();
  Q_HistoricoTransacaoPagamento.ParamByName("SEQUENCIAL_PEDIDO").SetValue(VSequencialPedido);
  Q_HistoricoTransacaoPagamento.Open();
}

// Changes only the display: 1234.5 is shown with a thousands separator and two decimals, the
// field's value staying as read.
void TF_HistoricoTransacaoPagamento::Q_HistoricoTransacaoPagamentoAfterOpen(db::TDataSet& DataSet) {
  DataSet.FieldByName("VALOR").SetDisplayFormat(",0.00");
}

}  // namespace order_editor
