// The order list's MainTable events other than the save checks (members of TF_DigitacaoPedido):
// a new order's defaults and numbering occurrence, the alerts about the user's old orders, the
// delivery-date limit after a save, and the audit log and deletion routines.
#include <cmath>

#include "framework/protocolos.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/digitacao_pedido_grava_comum.h"

namespace stock_query {

using namespace grava;

namespace {

// The user's own orders still open and on no loading list: those of the agent whose entity is the
// user's employee row.
const char* const kPedidosDoUsuario = R"SQL(
  FROM VELKA_VEN.PEDIDO P
  JOIN VELKA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE
  JOIN VELKA_VEN.ENTIDADE E ON E.CODIGO_ENTIDADE = R.CODIGO_ENTIDADE
  JOIN VELKA_RH.FUNCIONARIO F ON F.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE AND F.USERNAME = USER
  JOIN VELKA_VEN.PARAMETROS PR ON PR.CODIGO_EMPRESA = P.CODIGO_EMPRESA
  LEFT JOIN VELKA_VEN.PARAMETROS_EXCECAO_AGENTE_CAN PE ON PE.CODIGO_EMPRESA = P.CODIGO_EMPRESA
                                                      AND PE.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.SITUACAO IN ('E', 'A')
   AND P.SEQUENCIAL_ROMANEIO IS NULL)SQL";

// A query already open is left as it is, so callers can ask for the parameters before each
// reading; `empresa` counts only when the query is really opened.
void AbreParametros(db::TQuery& parametros, const core::Variant& empresa) {
  if (parametros.Active()) return;
  parametros.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
  parametros.Open();
}

}  // namespace

// Turns DBEdit1 on again for the new order. The editor may be absent, and the cast gives null when
// the component is missing or is no control, so both cases pass quietly.
void TF_DigitacaoPedido::MainTableNewRecord(db::TDataSet&) {
  if (IEditorGravacao* e = EditorGravacao())
    if (auto* agente = dynamic_cast<ui::TControl*>(e->Componente("DBEdit1"))) agente->SetEnabled(true);
}

// Fills the new row from the company, the search above the list and the server's clock. The key
// comes first, because the order number and the numbering occurrence are made from it; the alerts
// come last, when the row is complete.
void TF_DigitacaoPedido::MainTableAfterInsert(db::TDataSet& d) {
  vCodigoIndiceMoeda = 0;
  Log.clear();
  const core::Variant empresa = ComboEmpresa->KeyValue();
  const core::Variant sequencia = Valor(
      " select /*PRG# 0263*/ sq_pedido from velka_ven.parametros   where codigo_empresa = :codigo_empresa ",
      {{"codigo_empresa", empresa}});
  vExibirQtdeNegociadaMixProduto = vQtdeNegociadaPorItem = false;
  // A company can name a sequence of its own in its parameters. A null or blank name falls back to
  // the general one.
  const double chave =
      spine::ProximoSequencial(sequencia.IsNull() || core::Trim(sequencia.AsString()).empty() ? "Velka_Ven.SQ_Pedido"
                                                                                             : sequencia.AsString());
  d.FieldByName("SEQUENCIAL_PEDIDO").SetAsFloat(chave);
  d.FieldByName("CODIGO_EMPRESA").SetValue(empresa);
  d.FieldByName("USUARIO_DIGITACAO").SetAsString(spine::RetornaUsuario());
  // stoi raises on text that does not start with a number, so RegVenda must give a numeric code; a
  // search by another field gives "0".
  d.FieldByName("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(std::stoi(RegVenda()));
  const std::string equipe = core::Trim(EqpVenda());
  // The team is copied only when the search is by team ("E") and a real code is chosen. The
  // caption used as its description belongs to that choice, so it must not be taken in the other
  // cases.
  if (vFiltro_digitacao_pedido == "E" && !equipe.empty() && equipe != "0") {
    d.FieldByName("CODIGO_EQUIPE_VENDA").SetAsString(equipe);
    d.FieldByName("ID_EQUIPE_VENDA").SetValue(
        spine::BuscaValor("VELKA_VEN.EQUIPE_VENDA", "ID_EQUIPE_VENDA", "CODIGO_EQUIPE_VENDA", core::Variant(equipe)));
    d.FieldByName("DESCRICAO_EQUIPE_VENDA").SetAsString(lblEqpVenda->Caption());
  }
  const core::TDateTime agora = spine::DataHoraServidor();
  const core::TDateTime hoje = core::DateOf(agora);
  d.FieldByName("MERCADO").SetAsString("I");
  d.FieldByName("SITUACAO").SetAsString("A");
  d.FieldByName("DATA_CHEGADA").SetValue(core::Variant::DateTime(hoje));
  // FindField gives null for a column the query does not have, where FieldByName would raise, so
  // this column may be left out of the query. It keeps the time of day, while DATA_CHEGADA above
  // takes the day alone.
  if (db::TField* criacao = d.FindField("DATA_CRIACAO")) criacao->SetValue(core::Variant::DateTime(agora));
  const core::TDateTime escolhida = core::DateOf(Data->Date());
  // The later of today and the date chosen on the screen: with today the 10th, a chosen 15th gives
  // the 15th, and a chosen 5th gives the 10th. A new order therefore does not start with an issue
  // date in the past.
  d.FieldByName("DATA_EMISSAO").SetValue(core::Variant::DateTime(hoje >= escolhida ? hoje : escolhida));
  for (const char* c : {"PERCENTUAL_FATURAMENTO", "PERCENTUAL_RECEBIMENTO"})
    if (db::TField* f = d.FindField(c)) f->SetAsString("0");
  // The number shown to the user starts as the key itself, written without decimals: key 1234
  // gives "1234".
  d.FieldByName("NUMERO_PEDIDO").SetAsString(core::FormatFloat("0", chave));
  d.FieldByName("ORDEM_CARREGAMENTO").SetAsInteger(0);
  d.FieldByName("REGIAO_VENDA").SetAsString(Label10->Caption());
  d.FieldByName("TIPO_FRETE").SetAsString("C");
  // FECHADO at 0 makes the order an open one, which B_MoverPedidoClick refuses to move.
  for (const char* c : {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "PEDIDO_PLATAFORMA", "VALOR_FRETE",
                        "DISTRIBUICAO_REDE", "FECHADO", "COBRAR_FRETE_VENDA", "REENTREGA"})
    d.FieldByName(c).SetAsInteger(0);
  d.FieldByName("SITUACAO_PED").SetAsString("Incompleto");
  d.FieldByName("CODIGO_MODALIDADE_FRETE").SetValue(Q_Empresa.FieldByName("CODIGO_MODALIDADE_FRETE").Value());
  d.FieldByName("DESCRICAO_CARTAO_SITUACAO").SetAsString("Aguardando geração do link.");
  // For returned goods the client is already known, so the order starts with it when a client code
  // above 0 was handed over.
  if (origem == "BO" && CODIGO_CLIENTE_REFATURAMENTO > 0)
    d.FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(CODIGO_CLIENTE_REFATURAMENTO);
  MarcaOrigemRefaturamento(d);
  // At once, outside any save: the occurrence stays even when the new order is abandoned.
  if (v_controla_numeracao_pedido == 1)
    Executa("INSERT /*PRG# 0263*/ INTO velka_ven.ocorrencia_pedido  (id_ocorrencia_pedido, sequencial_pedido, codigo_empresa, "
            "data_ult_alteracao, status_pedido, usuario_ult_alt_pedido, status_faturamento, data_pedido) VALUES "
            "(VELKA_VEN.SQ_OCORRENCIA_PEDIDO.NEXTVAL, :sequencial_pedido, :codigo_empresa, SysDate, 0, :usuario, 0, SysDate)",
            {{"sequencial_pedido", core::Variant(chave)},
             {"codigo_empresa", empresa},
             {"usuario", core::Variant(spine::RetornaUsuario())}});
  verificaPedidoPedentes();
  verificaPedidoEntregaFutura();
}

// Warns about the user's own open orders issued before today, when the company's parameter is 1.
// It only informs: no order is changed, and the new one goes on.
void TF_DigitacaoPedido::verificaPedidoPedentes() {
  AbreParametros(Q_Parametros, ComboEmpresa->KeyValue());
  if (Q_Parametros.FieldByName("EMITIR_ALERTA_PEDIDO_PENDENTE").AsInteger() != 1) return;
  // Days left before cancellation: the delivery date, or the issue date when there is none, plus
  // the agent's own term, or the company's, or 0, less today. A delivery on the 10th with a term
  // of 5 days gives 3 on the 12th. GREATEST turns a date already past into 0 instead of a negative
  // number.
  spine::SharedQuery q(std::string("SELECT /*PRG# 0263*/ GREATEST((NVL(P.DATA_ENTREGA, P.DATA_EMISSAO) + "
                                   "NVL(NVL(PE.DIAS_CANCELAMENTO, PR.DIAS_CANCELAMENTO_PEDIDO), 0)) - TRUNC(SYSDATE), 0) DIAS") +
                       kPedidosDoUsuario + "\n   AND P.DATA_EMISSAO < TRUNC(SYSDATE)");
  Abre(q, {{"CODIGO_EMPRESA", Q_Empresa.FieldByName("CODIGO_EMPRESA").Value()}});
  if (q.IsEmpty()) return;
  std::string texto =
      "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as infromações.";
  // The term is told only where the company cancels such orders automatically. A date with a time
  // of day leaves a fraction, and floor counts whole days: 2.6 is shown as 2.
  if (Q_Parametros.FieldByName("CANCELAR_AUT_PEDIDOS").AsInteger() == 1)
    texto += " Não havendo atualizações o pedido será cancelado em " +
             core::FormatFloat("0", std::floor(q.FieldByName("DIAS").AsFloat())) + " dias!";
  Aviso(texto);
}

// Asks only whether such an order exists, so one message covers them all. Orders created today and
// deliveries due today are left out by the strict comparisons, and an order without a delivery
// date does not match.
void TF_DigitacaoPedido::verificaPedidoEntregaFutura() {
  AbreParametros(Q_Parametros, ComboEmpresa->KeyValue());
  if (Q_Parametros.FieldByName("EMITIR_ALERT_PEDIDO_DT_FUTURA").AsInteger() != 1) return;
  if (Existe(std::string("SELECT /*PRG# 0263*/ 1") + kPedidosDoUsuario +
                 "\n   AND TRUNC(P.DATA_CRIACAO) < TRUNC(SYSDATE) AND TRUNC(P.DATA_ENTREGA) > TRUNC(SYSDATE)",
             {{"CODIGO_EMPRESA", Q_Empresa.FieldByName("CODIGO_EMPRESA").Value()}}))
    Aviso("Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique os pedidos para evitar "
          "futuros problemas!");
}

// Marks an order opened from returned goods with "R"; for the other origins the column is left as
// it is.
void TF_DigitacaoPedido::MarcaOrigemRefaturamento(db::TDataSet& d) {
  if (origem == "BO") d.FieldByName("ORIGEM").SetAsString("R");
}

// Adds working days one at a time. Each turn goes one day ahead and lets the database function
// move that day on if it must, and the next turn starts from its answer. If the function moves a
// Saturday to Monday, two days from a Friday go to Monday and then Tuesday. With `dias` at 0 or
// below, the date comes back unchanged and no query runs.
core::TDateTime TF_DigitacaoPedido::CalculaDataLimiteDiasUteis(int dias, core::TDateTime data, const core::Variant& empresa) {
  for (int i = 0; i < dias; ++i) {
    spine::SharedQuery q("select velka_fin.pkg_financeiro.vencimento_prorrogado(:codigo_empresa, :data) data from dual");
    q.ParamByName("codigo_empresa").SetValue(empresa);
    db::TParam& dia = q.ParamByName("data");
    dia.SetDataType(db::TFieldType::ftDate);
    dia.SetValue(core::Variant::DateTime(data + 1));
    q.Open();
    data = q.Fields(0).AsDateTime();
  }
  return data;
}

// Runs after the row was posted. It locks the price table in the editor, and then either checks
// the delivery date, when CheckBox1 is ticked, or puts the focus back in the editor.
void TF_DigitacaoPedido::MainTableAfterPost(db::TDataSet& d) {
  // vSelecao lets one post through without this work. It is lowered here, so the next post is
  // handled in full.
  if (vSelecao) {
    vSelecao = false;
    return;
  }
  if (!validarGravacaoPedido) return;
  TF_EntryGrid5::MainTableAfterPost(d);
  IEditorGravacao* editor = EditorGravacao();
  if (editor) {
    // Once the order has been saved, the field and its button can no longer be used to change the
    // price table. Each is tested by itself, since the editor may lack one of them.
    if (auto* tabela = dynamic_cast<ui::TWinControl*>(editor->Componente("DBEdit5"))) {
      tabela->SetEnabled(false);
      tabela->SetColor(ui::clBtnFace);
    }
    if (auto* botao = dynamic_cast<ui::TControl*>(editor->Componente("B_TabelaPreco"))) botao->SetEnabled(false);
  }
  auto* comData = editor ? dynamic_cast<ui::TCheckBox*>(editor->Componente("CheckBox1")) : nullptr;
  if (comData && comData->Checked()) {
    AbreParametros(Q_Parametros, ComboEmpresa->KeyValue());
    // The text is read beside the number only for the message, where an unset parameter is shown
    // as 0.
    const std::string textoDias = Q_Parametros.FieldByName("DIAS_MAXIMO_ENTREGA").AsString();
    const int dias = static_cast<int>(Q_Parametros.FieldByName("DIAS_MAXIMO_ENTREGA").AsInteger());
    const bool uteis = Q_Parametros.FieldByName("TIPO_DIAS_MAXIMO_ENTREGA").AsString() == "U";
    // Days, not moments: the issue date holds the time the order was typed, the delivery date none,
    // and a delivery on the issue day is no delivery before it.
    const core::TDateTime emissao = core::DateOf(d.FieldByName("DATA_EMISSAO").AsDateTime());
    // With an issue date on the 10th and 5 calendar days the limit is the 15th. The comparison
    // below is strict, so a delivery on the 15th passes and one on the 16th is refused.
    const core::TDateTime limite = uteis ? CalculaDataLimiteDiasUteis(dias, emissao, d.FieldByName("CODIGO_EMPRESA").Value())
                                         : emissao + dias;
    const core::TDateTime entrega = core::DateOf(d.FieldByName("DATA_ENTREGA").AsDateTime());
    // A delivery before the issue date is no delivery too far ahead: the message says which it is.
    if (emissao > entrega) {
      Erro("Data de Entrega (" + core::FormatDateTime("dd/mm/yyyy", entrega) + ") anterior à Data de Emissão (" +
           core::FormatDateTime("dd/mm/yyyy", emissao) + ")! Informe uma Data de Entrega a partir da emissão.");
      Pare();
    }
    if (entrega > limite) {
      Erro("Data de Entrega ultrapassou o limite permitido de " + (textoDias.empty() ? std::string("0") : textoDias) + " dias" +
           (uteis ? " úteis" : "") + "! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!");
      Pare();
    }
  } else if (editor) {
    // The names are tried in order until one takes the focus. A control that raises is passed
    // over, because a failed focus must not look like a failed save when the post is already done.
    for (const char* alvo : {"DBEdit1", "dbEquipeVenda", "Panel_AgenteCliente", "PageControl1"}) {
      try {
        if (Foca(alvo)) break;
      } catch (const std::exception&) {
      }
    }
  }
  vSelecao = false;
}

// Observations still being typed are dropped together with the order's changes. A closed query, or
// one that is only browsing, has nothing to cancel.
void TF_DigitacaoPedido::MainTableAfterCancel(db::TDataSet&) {
  if (Q_Observacoes.Active() && Q_Observacoes.State() != db::dsBrowse) Q_Observacoes.Cancel();
}

// Done before the row goes, while the key can still be read from it, so that no row of this table
// is left naming a deleted order.
void TF_DigitacaoPedido::MainTableBeforeDelete(db::TDataSet& d) {
  Executa(" delete from velka_mat.inutilizacao_nfe        where sequencial_pedido = :sequencial_pedido ",
          {{"sequencial_pedido", d.FieldByName("SEQUENCIAL_PEDIDO").Value()}});
}

// Written only when the audit is on (1), with the values bound; a failure is the caller's to see.
// The row is part of whatever the session has open, and is committed with it.
void TF_DigitacaoPedido::Registra_Log_Velka(std::string& log, const std::string& action, const std::string& form) {
  // A missing setting counts as the audit being off.
  const core::Variant ativa = spine::RetornaConfiguracao("ativa_log_auditoria");
  if (ativa.IsNull() || ativa.AsInteger() != 1) return;
  Executa("INSERT /*PRG# 0263*/ INTO VELKA.LOG_VELKA (USUARIO, DATA, FORM, ACTION, OBSERVACAO) "
          "VALUES (USER, SYSDATE, :FORM, :ACTION, :OBSERVACAO)",
          {{"FORM", core::Variant(form)}, {"ACTION", core::Variant(action)}, {"OBSERVACAO", core::Variant(log)}});
  // Emptied only after the row was written, so the same text is not logged twice. With the audit
  // off, the caller's text stays as it was.
  log.clear();
}

// The order, its items and its integrations go together or not at all.
void TF_DigitacaoPedido::excluiPedido(double codigoEmpresa, double sequencialPedido) {
  db::RunInTransaction(framework::BaseDe(MainTable), [&] {
    // The reservations and the order's value go with the items through TG_ITEM_PEDIDO_RESERVA_DEL and
    // TG_ITEM_PEDIDO_VALOR_DEL (erpdb/schema/velka_ven.sql).
    Executa("DELETE /*PRG# 0263*/ FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
            {{"SEQUENCIAL_PEDIDO", core::Variant(sequencialPedido)}});
    // The rows that name the order go before the order itself, so at no step does one of them
    // point to an order that is gone.
    Executa("DELETE /*PRG# 0263*/ FROM VELKA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
            {{"SEQUENCIAL_PEDIDO", core::Variant(sequencialPedido)}});
    Executa("DELETE /*PRG# 0263*/ FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
            "AND CODIGO_EMPRESA = :CODIGO_EMPRESA",
            {{"SEQUENCIAL_PEDIDO", core::Variant(sequencialPedido)}, {"CODIGO_EMPRESA", core::Variant(codigoEmpresa)}});
  });
}

// Removes only the integrations and leaves the order in place. The company is not needed, as the
// rows are found by the order's key alone.
void TF_DigitacaoPedido::excluiIntegracao(double, double sequencialPedido) {
  db::RunInTransaction(framework::BaseDe(MainTable), [&] {
    Executa("DELETE /*PRG# 0263*/ FROM VELKA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
            {{"SEQUENCIAL_PEDIDO", core::Variant(sequencialPedido)}});
  });
}

// Takes the key of the link row, which verificaPedidoTemRoteirizador returns as
// idRoteirizadorPedido, and not the key of the order.
void TF_DigitacaoPedido::excluiPedidoRoteirizador(double codigoEmpresa, double idRoteirizadorPedido) {
  db::RunInTransaction(framework::BaseDe(MainTable), [&] {
    Executa("DELETE /*PRG# 0263*/ FROM VELKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR_PEDIDO = :ID "
            "AND CODIGO_EMPRESA = :CODIGO_EMPRESA",
            {{"ID", core::Variant(idRoteirizadorPedido)}, {"CODIGO_EMPRESA", core::Variant(codigoEmpresa)}});
  });
}

}  // namespace stock_query
