// The client's credit situation on the order editor and the three limits that the screens adding
// value to an order ask: credit, per order and per day. The figures come live from the finance
// package, or, for a company that replicates, from the client's latest replicated history.
#include <chrono>
#include <exception>
#include <functional>
#include <thread>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/pedido_detalhe_comum.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"
#include "stock_query/order_list/pedido_statements.h"

namespace order_editor {

// The pause between two failed refreshes of the replicated history; tests shorten it.
std::function<void(int ms)> PausaAtualizacaoCredito = [](int ms) {
  // Blocks the calling thread for the whole pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
};

namespace {

// The columns both texts share, before the figures.
const char* const kColunasCliente = R"SQL(SELECT /*PRG#270*/ UPPER(REPLACE(REPLACE(REPLACE(C.INSCRICAO_ESTADUAL, '.', ''), '-', ''), '/', '')) INSCRICAO_ESTADUAL,
       C.UF,
       C.TIPO_PESSOA,
       C.CODIGO_CLIENTE,
       C.FORMA_ANALISE_CREDITO,
       SC.DESCRICAO DESCRICAO_SITUACAO,
       NVL(C.BLOQUEIO_LIMITE, 0) BLOQUEIO_LIMITE_CLIENTE,
       NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,
       NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM VELKA_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ), 0) VALOR_LIMITE_PEDIDO_REDE,
       SUBSTR(VELKA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS(:DATA_ENTREGA, :SEQUENCIAL_CONDICAO_PAGAMENTO, :CODIGO_EMPRESA), 1, 100) VENCIMENTOS,
)SQL";

// The category's tolerance as a factor of the credit limit (0 without a category row).
const char* const kFatorTolerancia =
    "NVL((SELECT CAT.TOLERANCIA FROM VELKA_VEN.CATEGORIA_PEDIDO CAT "
    "WHERE CAT.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO), 0) / 100";

// ROWNUM keeps the figures' view from being merged into the select, so that each figure is worked
// out once and not once for every column that shows it.
const std::string& SqlCreditoCliente() {
  // Built once and kept. It yields the same column names as the replicated text, so the code that
  // reads the figures need not know which one ran. Available credit is credit plus tolerance, less
  // debts and pending orders: with 10000 of credit, a tolerance of 10 (factor 0.1), 4000 of debt
  // and 5000 pending, 10000 + 1000 - 4000 - 5000 leaves 2000. The update status is fixed at 1, as
  // live figures are never out of date.
  static const std::string sql = std::string(kColunasCliente) + R"SQL(       V.CREDITO VALOR_CREDITO_TOTAL,
       V.CREDITO * V.FATOR VALOR_TOLERANCIA_CTG,
       V.DEBITO VALOR_DEBITO_FINANCEIRO,
       V.PENDENTES VALOR_DEBITO_PEDIDOS_PENDENTES,
       V.PENDENTES VALOR_DEBITO_PED_EXIBICAO,
       V.DEBITO + V.PENDENTES VALOR_DEBITO_TOTAL,
       V.CREDITO + V.CREDITO * V.FATOR - V.DEBITO - V.PENDENTES VALOR_DISPONIVEL,
       V.CREDITO + V.CREDITO * V.FATOR - V.DEBITO - V.PENDENTES VALOR_DISPONIVEL_EXIBICAO,
       ' ' OBSERVACAO_ATUALIZACAO,
       1 SITUACAO_ATUALIZACAO
  FROM VELKA_FIN.CLIENTE C
  LEFT JOIN VELKA_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
  LEFT JOIN (SELECT NVL(VELKA_FIN.PKG_CLIENTE.LIMITE_CREDITO(:CODIGO_CLIENTE), 0) CREDITO,
                    NVL(VELKA_FIN.PKG_CLIENTE.VALOR_DEBITO(:CODIGO_CLIENTE), 0) DEBITO,
                    NVL(VELKA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(:CODIGO_CLIENTE, 0, 0), 0) PENDENTES,
                    )SQL" + kFatorTolerancia + R"SQL( FATOR
               FROM DUAL WHERE ROWNUM <= 1) V ON 1 = 1
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE)SQL";
  return sql;
}

// The value of the viewed order as the replicated history counted it: shipped items by what was
// shipped, weighed units by the product's weight; not rounded.
const char* const kValorPedidoRpl = R"SQL(NVL((SELECT SUM(CASE WHEN IT.EXPEDIDO = 1 THEN NVL(IT.QUANTIDADE_PESO, IT.QUANTIDADE_EXPEDIDO) * IT.VALOR_UNITARIO
                            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                            THEN IT.QUANTIDADE * PR.PESO_LIQUIDO * IT.VALOR_UNITARIO
                            ELSE IT.QUANTIDADE * IT.VALOR_UNITARIO END)
             FROM VELKA_VEN.ITEM_PEDIDO IT, VELKA_VEN.PRODUTO PR, VELKA_VEN.PEDIDO P
            WHERE PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
              AND P.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO
              AND P.CODIGO_CLIENTE = C.CODIGO_CLIENTE
              AND IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO), 0))SQL";

// Reads the history row with the highest number among those of the client's latest update date.
// The outer join keeps the client's row when there is no history: the figures are then 0, the note
// says the limit is out of date and the status is 0, which Q_Credito_ClienteAfterOpen shows in
// red.
const std::string& SqlCreditoClienteRpl() {
  // The viewed order's value is taken out of the total debt, so a history debt of 9000 that
  // counted this order at 1500 shows 7500. The tolerance is added to the available figure here:
  // 2000 available with 10000 of credit and a factor of 0.1 gives 3000. This text needs
  // SEQUENCIAL_PEDIDO, which the live one does not have.
  static const std::string sql = std::string(kColunasCliente) + R"SQL(       NVL(H.VALOR_CREDITO_TOTAL, 0) VALOR_CREDITO_TOTAL,
       NVL(H.VALOR_CREDITO_TOTAL, 0) * V.FATOR VALOR_TOLERANCIA_CTG,
       NVL(H.VALOR_DEBITO_FINANCEIRO, 0) VALOR_DEBITO_FINANCEIRO,
       NVL(H.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_PEDIDOS_PENDENTES,
       NVL(H.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_PED_EXIBICAO,
       NVL(H.VALOR_DEBITO_TOTAL, 0) - )SQL" + kValorPedidoRpl + R"SQL( VALOR_DEBITO_TOTAL,
       NVL(H.VALOR_DISPONIVEL, 0) + NVL(H.VALOR_CREDITO_TOTAL, 0) * V.FATOR VALOR_DISPONIVEL,
       NVL(H.VALOR_DISPONIVEL, 0) + NVL(H.VALOR_CREDITO_TOTAL, 0) * V.FATOR VALOR_DISPONIVEL_EXIBICAO,
       NVL(H.OBSERVACAO, 'LIMITE DESATUALIZADO!!!') OBSERVACAO_ATUALIZACAO,
       NVL(H.SITUACAO_ATUALIZACAO, 0) SITUACAO_ATUALIZACAO
  FROM VELKA_FIN.CLIENTE C
  LEFT JOIN VELKA_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
  LEFT JOIN VELKA_VEN.HISTORICO_LIMITE_CREDITO_RPL H
         ON H.ID_HISTORICO_LIMITE_CREDITO =
            (SELECT MAX(H2.ID_HISTORICO_LIMITE_CREDITO)
               FROM VELKA_VEN.HISTORICO_LIMITE_CREDITO_RPL H2
              WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE
                AND H2.DATA_ATUALIZACAO = (SELECT MAX(H3.DATA_ATUALIZACAO)
                                             FROM VELKA_VEN.HISTORICO_LIMITE_CREDITO_RPL H3
                                            WHERE H3.CODIGO_CLIENTE = C.CODIGO_CLIENTE))
  LEFT JOIN (SELECT )SQL" + kFatorTolerancia + R"SQL( FATOR FROM DUAL) V ON 1 = 1
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE)SQL";
  return sql;
}

// The other orders of the day of the client, or of its network (the branches of its head office
// and the head office itself) when the network limit is the one given; cancelled ones aside.
const std::string& SqlPedidosDia() {
  // The viewed order is left out because UltrapassouLimiteDia adds its VALOR_TOTAL itself;
  // counting it here would take it twice. Items are rounded one by one before the sum, so two
  // items of 10.005 give 20.02 and not 20.01. Without orders the sum is 0, not NULL.
  static const std::string sql = "SELECT /*PRG#270*/ NVL(SUM(ROUND(" + stock_query::ValorItem(false) + R"SQL(, 2)), 0) VALOR_TOTAL
  FROM VELKA_VEN.PEDIDO PEDIDO, VELKA_VEN.ITEM_PEDIDO IT, VELKA_VEN.PRODUTO PR
 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO
   AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
   AND PEDIDO.SEQUENCIAL_PEDIDO <> :P_SEQUENCIAL_PEDIDO
   AND TRUNC(PEDIDO.DATA_EMISSAO) = TRUNC(:P_DATA_EMISSAO)
   AND NVL(PEDIDO.SITUACAO, 'X') <> 'C'
   AND ((NVL(:LIMITE_REDE, 0) <= 0 AND PEDIDO.CODIGO_CLIENTE = :P_CODIGO_CLIENTE)
        OR (NVL(:LIMITE_REDE, 0) > 0
            AND PEDIDO.CODIGO_CLIENTE IN (SELECT R.CODIGO_CLIENTE
                                            FROM VELKA_FIN.CLIENTE R, VELKA_FIN.CLIENTE F
                                           WHERE F.CODIGO_CLIENTE = :P_CODIGO_CLIENTE
                                             AND (R.CGC_MATRIZ = F.CGC_MATRIZ OR R.CGC = F.CGC_MATRIZ)))))SQL";
  return sql;
}

// The number comes from the sequence, and the dates and user from the database session, so the
// entry does not depend on the workstation's clock.
const char* const kSqlOcorrenciaCliente = R"SQL(INSERT /*PRG#270*/ INTO VELKA_FIN.OCORRENCIA_CLIENTE
  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, DATA_CRIACAO, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, USUARIO)
VALUES
  (VELKA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, SYSDATE, 'O', 0, :HISTORICO, USER))SQL";

// The outcome comes back in P_ATUALIZOU; AtualizaHistoricoCredito takes 1 as success and anything
// else, NULL included, as a run to repeat.
const char* const kSqlAtualizaHistorico =
    "BEGIN VELKA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(:P_CODIGO_CLIENTE, :P_EMPRESA_LOCAL, :P_ATUALIZOU); END;";

// The money columns that get the two-decimal display format when the figures open. A new amount in
// the credit texts has to be added here to be shown the same way.
const char* const kColunasValor[] = {"VALOR_LIMITE_PEDIDO_REDE", "VALOR_LIMITE_PEDIDO",      "VALOR_DEBITO_TOTAL",
                                     "VALOR_CREDITO_TOTAL",      "VALOR_DISPONIVEL",         "VALOR_DISPONIVEL_EXIBICAO",
                                     "VALOR_DEBITO_FINANCEIRO",  "VALOR_TOLERANCIA_CTG",     "VALOR_DEBITO_PEDIDOS_PENDENTES",
                                     "VALOR_DEBITO_PED_EXIBICAO"};

}  // namespace

// Prepares the queries and the two controls for the replicated history. Nothing is opened here;
// the live text is only the starting one, as AtualizaCreditoCliente chooses again each time it
// finds the client.
void TF_DigitacaoPedidoDetalhe::CriaLimites() {
  for (db::TQuery* q : {&Q_Credito_Cliente, &Q_Pedidos_Dia}) q->SetDatabaseName(spine::kDatabaseName);
  Q_Credito_Cliente.SQL().SetText(SqlCreditoCliente());
  // Hangs the display on the opening itself, so the note, the button and the figures follow
  // whichever method opened the query.
  Q_Credito_Cliente.AfterOpen = [this](db::TDataSet& d) { Q_Credito_ClienteAfterOpen(d); };
  DS_Credito_Cliente.SetDataSet(&Q_Credito_Cliente);
  Q_Pedidos_Dia.SQL().SetText(SqlPedidosDia());
  dbObsAtualizacaoLimiteCredito = ui::Make<ui::TDBMemo>(this, "dbObsAtualizacaoLimiteCredito", gbSituacaoCliente);
  dbObsAtualizacaoLimiteCredito->SetDataSource(&DS_Credito_Cliente);
  dbObsAtualizacaoLimiteCredito->SetDataField("OBSERVACAO_ATUALIZACAO");
  dbObsAtualizacaoLimiteCredito->SetReadOnly(true);
  // The note and its button start hidden and are shown by Q_Credito_ClienteAfterOpen, so a company
  // on live figures does not see them.
  dbObsAtualizacaoLimiteCredito->SetVisible(false);
  btnAtualizaLimiteCredito = ui::Make<ui::TSpeedButton>(this, "btnAtualizaLimiteCredito", gbSituacaoCliente);
  btnAtualizaLimiteCredito->SetHint("Atualizar Situação do Cliente");
  btnAtualizaLimiteCredito->SetShowHint(true);
  btnAtualizaLimiteCredito->SetVisible(false);
  btnAtualizaLimiteCredito->OnClick = [this](ui::TObject* s) { btnAtualizaLimiteCreditoClick(s); };
}

// Leaves the query closed with the live text in place. Its parameters are not filled, so the
// figures return only through AtualizaCreditoCliente, which picks the text again from
// vUtilizaLimiteCreditoRpl.
void TF_DigitacaoPedidoDetalhe::UsaCreditoAoVivo() {
  Q_Credito_Cliente.Close();
  Q_Credito_Cliente.SQL().SetText(SqlCreditoCliente());
}

// Finds the client from the order's entity and company, chooses the source of the figures,
// refreshes the history if that is due, and opens the credit query. The other limit methods rely
// on both Q_Cliente and Q_Credito_Cliente as it leaves them.
void TF_DigitacaoPedidoDetalhe::AtualizaCreditoCliente() {
  Q_Credito_Cliente.Close();
  Q_Cliente.Close();
  Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").Value());
  Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
  Q_Cliente.Open();
  // Without a client the credit query stays closed, so callers have to check Active before they
  // read a figure.
  if (Q_Cliente.IsEmpty()) return;
  // A NULL setting counts as live; only 1 selects the replicated history.
  const bool replicado = !vUtilizaLimiteCreditoRpl.IsNull() && vUtilizaLimiteCreditoRpl.AsInteger() == 1;
  // The text goes in before the parameters are filled, because the two texts do not have the same
  // ones.
  Q_Credito_Cliente.SQL().SetText(replicado ? SqlCreditoClienteRpl() : SqlCreditoCliente());
  // The figures are opened also when the refresh fails.
  std::exception_ptr falha;
  try {
    // The refresh has to come before the query is opened, or the figures shown would be those from
    // before it. It is skipped once it has run, until the update button clears the flag, and when
    // the order has no entity code.
    if (replicado && !vExecutouAtualizacaoLimiteCredCliente &&
        !core::Trim(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").AsString()).empty())
      AtualizaHistoricoCredito();
  } catch (...) {
    // Held back and thrown again once the figures are open, so the user still sees the last known
    // ones. Errors of the single runs do not get this far, as AtualizaHistoricoCredito catches
    // them itself.
    falha = std::current_exception();
  }
  db::TQuery& c = Q_Credito_Cliente;
  const db::TQuery& m = *MainTable;
  c.ParamByName("CODIGO_CLIENTE").SetValue(Q_Cliente.FieldByName("CODIGO_CLIENTE").Value());
  // Only the replicated text has this parameter, so it is searched for rather than assumed.
  if (db::TParam* p = c.Params().FindParam("SEQUENCIAL_PEDIDO")) p->SetAsFloat(m.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
  db::TParam& entrega = c.ParamByName("DATA_ENTREGA");
  // The type is stated before the value so that an order with no delivery date yet still sends its
  // NULL as a date.
  entrega.SetDataType(db::TFieldType::ftDateTime);
  entrega.SetValue(m.FieldByName("DATA_ENTREGA").Value());
  c.ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(m.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
  c.ParamByName("CODIGO_EMPRESA").SetValue(m.FieldByName("CODIGO_EMPRESA").Value());
  c.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(m.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
  c.Open();
  if (falha) std::rethrow_exception(falha);
}

// Up to three runs of the head office's refresh, a second apart when one fails; done once per
// showing of the editor whatever the outcome.
void TF_DigitacaoPedidoDetalhe::AtualizaHistoricoCredito() {
  // Set before the first run and not after success, so a head office that does not answer is not
  // tried again each time the figures are read.
  vExecutouAtualizacaoLimiteCredCliente = true;
  db::TDatabase& base = BaseDeDados();
  spine::SharedQuery proc(kSqlAtualizaHistorico);
  proc.ParamByName("P_CODIGO_CLIENTE").SetValue(Q_Cliente.FieldByName("CODIGO_CLIENTE").Value());
  proc.ParamByName("P_EMPRESA_LOCAL").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
  db::TParam& atualizou = proc.ParamByName("P_ATUALIZOU");
  // As an output parameter it receives no value before the call, so its direction and type have to
  // be declared here.
  atualizou.SetParamType(db::ptOutput);
  atualizou.SetDataType(db::TFieldType::ftFloat);
  // A run that raises is followed by the pause; one that ends without reporting success is
  // repeated at once. Three runs that raise hold the caller for about three seconds. The caller
  // gets no word of the outcome, which shows only in the status column of the figures.
  for (int tentativa = 0; tentativa < 3; ++tentativa) {
    bool ok = false;
    try {
      // Only a transaction begun here is committed: inside an order's save the refresh joins the
      // save and shares its fate, so it never commits the save's work half way.
      db::Transaction propria(base);
      // Removes the answer of the run before, which could otherwise be read as this one's.
      atualizou.Clear();
      proc.ExecSQL();
      ok = !atualizou.IsNull() && atualizou.AsInteger() == 1;
      propria.Commit();
    } catch (const std::exception&) {
      PausaAtualizacaoCredito(1000);
    }
    if (ok) return;
  }
}

// Runs at each opening of the credit query, live or replicated, and brings the display into line
// with the figures just read.
void TF_DigitacaoPedidoDetalhe::Q_Credito_ClienteAfterOpen(db::TDataSet& DataSet) {
  // Columns are looked up by name and passed over when absent, so a text lacking one of them does
  // not fail here.
  for (const char* c : kColunasValor)
    if (db::TField* f = DataSet.FindField(c)) f->SetDisplayFormat("#,###,###,##0.00");
  // Black for up-to-date figures, red for status 0, which is also what a client without any
  // history gets.
  const bool atualizado = DataSet.FieldByName("SITUACAO_ATUALIZACAO").AsInteger() != 0;
  dbObsAtualizacaoLimiteCredito->Font()->SetColor(atualizado ? ui::clBlack : ui::clRed);
  const bool analiseExterna = detalhe::AnaliseCreditoExterna(DataSet);
  const bool replicado = !vUtilizaLimiteCreditoRpl.IsNull() && vUtilizaLimiteCreditoRpl.AsInteger() == 1;
  // An external credit analysis comes before replication: the note and the button are hidden even
  // for a company that replicates. With neither case the controls are left as they were.
  if (analiseExterna) {
    dbObsAtualizacaoLimiteCredito->SetVisible(false);
    btnAtualizaLimiteCredito->SetVisible(false);
  } else if (replicado) {
    dbObsAtualizacaoLimiteCredito->SetVisible(true);
    btnAtualizaLimiteCredito->SetVisible(true);
  }
  ExibeFigurasCredito(DataSet);
}

// Refreshes the history on request. The actual work is done by AtualizaCreditoCliente; this method
// only decides whether the flag that holds back a second refresh is cleared.
void TF_DigitacaoPedidoDetalhe::btnAtualizaLimiteCreditoClick(ui::TObject*) {
  if (ui::MessageBox("Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?",
                     ".:: Atenção ::.", ui::MB_YESNO | ui::MB_ICONWARNING) != ui::mrYes)
    return;
  // Without a client there is nothing to refresh, so the user is told and the focus goes to the
  // client field, or to its panel when the field cannot take it.
  if (core::Trim(MainTable->FieldByName("CODIGO_CLIENTE").AsString()).empty()) {
    ui::MessageBox("É necessário informar o cliente para poder atualizar a Situação !!", ".:: Advertência ::.",
                   ui::MB_OK | ui::MB_ICONWARNING);
    try {
      if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
      else if (Panel_AgenteCliente->CanFocus()) Panel_AgenteCliente->SetFocus();
    } catch (const std::exception&) {
      // CanFocus may say yes and SetFocus still raise; the panel is then tried instead of showing
      // an error about the focus.
      if (Panel_AgenteCliente->CanFocus()) Panel_AgenteCliente->SetFocus();
    }
    return;
  }
  // Answering no only keeps the flag set: the call below still reads the figures again, but
  // without a new run of the head office's refresh. Answering yes clears the flag, so the refresh
  // runs once more.
  if (vExecutouAtualizacaoLimiteCredCliente &&
      ui::MessageBox("O cliente deste pedido já atualizou os dados recentemente. Deseja realmente atualizar os dados "
                     "novamente?",
                     ".:: Atenção ::.", ui::MB_YESNO | ui::MB_ICONWARNING) == ui::mrYes)
    vExecutouAtualizacaoLimiteCredCliente = false;
  AtualizaCreditoCliente();
}

// Tells whether valorPendente goes beyond the client's available credit, and with atualizaItem
// also notes that credit on the current item. It can therefore change the item dataset, whatever
// the answer.
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(bool atualizaItem, double valorPendente) {
  // Orders with this type of collection are not held to the credit limit, and the figures are not
  // even read for them.
  if (MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").AsString() == "CT") return false;
  const bool replicado = !vUtilizaLimiteCreditoRpl.IsNull() && vUtilizaLimiteCreditoRpl.AsInteger() == 1;
  // Live figures are read again at each question because other orders may have used up credit
  // meanwhile; replicated ones are read only when not open yet.
  if (!Q_Credito_Cliente.Active() || !replicado) AtualizaCreditoCliente();
  // No client or no figures means no refusal.
  if (!Q_Credito_Cliente.Active() || Q_Credito_Cliente.IsEmpty()) return false;
  const double disponivel = Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsFloat();
  if (atualizaItem && Q_Item_Pedido.Active()) {
    if (db::TField* limite = Q_Item_Pedido.FindField("LIMITE_CREDITO_CLIENTE")) {
      // A field can be written only while the row is being edited or inserted, so the row is put
      // in edit state unless it already is.
      if (Q_Item_Pedido.State() != db::dsEdit && Q_Item_Pedido.State() != db::dsInsert) Q_Item_Pedido.Edit();
      limite->SetValue(disponivel);
    }
  }
  // Read again for the order's present category, which may have changed since the last question.
  Q_Categoria.Close();
  Q_Categoria.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
      .SetValue(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
  Q_Categoria.Open();
  // Three conditions must hold together: the category blocks by limit, the client is marked for
  // blocking, and the value exceeds what is available. With 2000 available, 2000 passes and
  // 2000.01 is refused. If either mark is not 1, no amount is refused.
  return Q_Categoria.FieldByName("BLOQUEIO_POR_LIMITE").AsInteger() == 1 &&
         Q_Credito_Cliente.FieldByName("BLOQUEIO_LIMITE_CLIENTE").AsInteger() == 1 && valorPendente > disponivel;
}

namespace {

// The client's limit, else its head office's when its own is exactly 0; errors give 0.
double LimiteDoCliente(TF_DigitacaoPedidoDetalhe& f) {
  // A result of 0 means that no limit applies. A client with 0 and a head office with 5000 gets
  // 5000; a client with 3000 gets 3000 whatever the head office has.
  try {
    if (!f.Q_Credito_Cliente.Active()) f.AtualizaCreditoCliente();
    if (!f.Q_Credito_Cliente.Active() || f.Q_Credito_Cliente.IsEmpty()) return 0;
    const double proprio = f.Q_Credito_Cliente.FieldByName("VALOR_LIMITE_PEDIDO").AsFloat();
    if (proprio > 0) return proprio;
    // A negative limit of the client's own switches the check off and does not fall back to the
    // head office, unlike an exact 0.
    if (proprio < 0) return 0;
    const double rede = f.Q_Credito_Cliente.FieldByName("VALOR_LIMITE_PEDIDO_REDE").AsFloat();
    return rede > 0 ? rede : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

// Compares the order as it stands plus the value about to be added with the limit per order. The
// caller must not have counted valorPendente in VALOR_TOTAL already.
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimitePedido(double valorPendente) {
  if (MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").AsString() == "CT") return false;
  const double limite = LimiteDoCliente(*this);
  // Reaching the limit exactly is allowed: with a limit of 1000 and 900 in the order, 100 more
  // passes and 200 more is refused.
  return limite > 0 && MainTable->FieldByName("VALOR_TOTAL").AsFloat() + valorPendente > limite;
}

// Applies the same limit to the whole day: what the day's other orders have taken is subtracted
// first, and this order has to fit in the rest. LimiteDoCliente comes first because it opens the
// client and credit queries that fill the parameters below. The type of collection plays no part
// here.
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteDia(double valorPendente) {
  const double limite = LimiteDoCliente(*this);
  Q_Pedidos_Dia.Close();
  // The client found by AtualizaCreditoCliente is preferred; the order's own code serves when that
  // query is not open.
  Q_Pedidos_Dia.ParamByName("P_CODIGO_CLIENTE").SetValue(Q_Cliente.Active() ? Q_Cliente.FieldByName("CODIGO_CLIENTE").Value()
                                                                            : MainTable->FieldByName("CODIGO_CLIENTE").Value());
  Q_Pedidos_Dia.ParamByName("P_SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  db::TParam& data = Q_Pedidos_Dia.ParamByName("P_DATA_EMISSAO");
  data.SetDataType(db::TFieldType::ftDate);
  // Only the day counts, so the time is dropped before the value is sent.
  data.SetValue(core::Variant::DateTime(core::DateOf(MainTable->FieldByName("DATA_EMISSAO").AsDateTime())));
  // A head office limit above 0 widens the sum to the client's network. Without figures 0 is sent,
  // which keeps the sum to this client alone.
  Q_Pedidos_Dia.ParamByName("LIMITE_REDE")
      .SetValue(Q_Credito_Cliente.Active() && !Q_Credito_Cliente.IsEmpty()
                    ? Q_Credito_Cliente.FieldByName("VALOR_LIMITE_PEDIDO_REDE").Value()
                    : core::Variant(0.0));
  Q_Pedidos_Dia.Open();
  // With a limit of 5000 and 3000 in other orders 2000 remain: an order of 1500 may grow by 400,
  // as 1900 fits, but not by 600, as 2100 does not.
  const double resto = limite - Q_Pedidos_Dia.FieldByName("VALOR_TOTAL").AsFloat();
  // With no limit, or a day already used up by the other orders, the rule does not refuse.
  if (resto <= 0) return false;
  return MainTable->FieldByName("VALOR_TOTAL").AsFloat() + valorPendente > resto;
}

// Begins no transaction of its own, so the caller decides what the entry is saved together with.
// The client is passed in and not read from the order on screen.
void TF_DigitacaoPedidoDetalhe::RegistraOcorrenciaCliente(const std::string& historico, double codigoCliente) {
  spine::SharedQuery q(kSqlOcorrenciaCliente);
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
  q.ParamByName("HISTORICO").SetAsString(historico);
  q.ExecSQL();
}

}  // namespace order_editor
