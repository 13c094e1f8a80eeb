// The products of a returned-goods bulletin invoiced again in the order opened for it: the
// order on the bulletin's loading list, then one item per product still to be re-invoiced that
// the order does not hold yet (members of TF_DigitacaoPedidoDetalhe).
#include <exception>
#include <string>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/refaturamento.h"
#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/settings.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

namespace {

// One row per product and price of the bulletin's products for the client (or for any client).
const char* const kSqlBoletimItens = R"SQL(SELECT /*PRG# 8339*/ P.SEQUENCIAL_PRODUTO, B.OPERACAO, B.ID_BOLETIM_OCORRENCIA_DEV,
       SUM(B.PESO) PESO_BO, B.VALOR_UNITARIO VALOR_UNITARIO_BO, SUM(B.QUANTIDADE) QUANTIDADE_BO,
       SUM(CASE WHEN NVL(B.CODIGO_UNIDADE_MEDIDA, 'KG') <> 'KG' THEN B.QUANTIDADE ELSE B.PESO END * B.VALOR_UNITARIO) VALOR_TOTAL_BO,
       NVL(B.CODIGO_UNIDADE_MEDIDA, 'KG') CODIGO_UNIDADE_MEDIDA_BO, NVL(I.TIPO_UNIDADE_MEDIDA, 'P') TIPO_UNIDADE_MEDIDA,
       I.QUANTIDADE_EXPEDIDO, I.UNIDADE_MEDIDA_FATURAMENTO, I.PERMITE_CARREGAR_PRODUCAO_DIA, I.QUANTIDADE_FATURAMENTO,
       I.VALOR_UNITARIO, I.VALOR_UNITARIO_FATURAMENTO, I.VALOR_UNITARIO_TABELA, I.SEQUENCIAL_PRODUTO_FATURAMENTO,
       I.MODO_EMBARQUE, P.PESO_BRUTO, P.QUANTIDADE_EMBALAGEM, BO.TIPO_REFATURAMENTO,
       NVL(PA.RASTREABILIDADE_REFATURAMENTO, 0) RASTREABILIDADE_REFATURAMENTO, B.CLIENTE_DESTINO_REFATURAMENTO,
       VELKA_VEN.PESO_BRUTO_PRODUTO(P.SEQUENCIAL_PRODUTO, SUM(B.PESO), 0, SUM(B.QUANTIDADE)) QUANTIDADE_PESO_BRUTO_BO
  FROM VELKA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM B
  JOIN VELKA_VEN.BOLETIM_OCORRENCIA_DEV BO ON BO.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV
  LEFT JOIN VELKA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = B.SEQUENCIAL_ITEM_PEDIDO
  JOIN VELKA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = NVL(I.SEQUENCIAL_PRODUTO, B.SEQUENCIAL_PRODUTO)
  JOIN VELKA_VEN.MOTIVO_DEVOLUCAO_VENDA M ON M.ID_MOTIVO_DEVOLUCAO_VENDA = B.ID_MOTIVO_DEVOLUCAO_VENDA
  JOIN VELKA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = BO.CODIGO_EMPRESA
 WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV
   AND (B.CLIENTE_DESTINO_REFATURAMENTO = :CLIENTE_REFATURAMENTO OR B.CLIENTE_DESTINO_REFATURAMENTO IS NULL)
 GROUP BY P.SEQUENCIAL_PRODUTO, B.OPERACAO, B.ID_BOLETIM_OCORRENCIA_DEV, B.VALOR_UNITARIO, NVL(B.CODIGO_UNIDADE_MEDIDA, 'KG'),
          NVL(I.TIPO_UNIDADE_MEDIDA, 'P'), I.QUANTIDADE_EXPEDIDO, I.UNIDADE_MEDIDA_FATURAMENTO,
          I.PERMITE_CARREGAR_PRODUCAO_DIA, I.QUANTIDADE_FATURAMENTO, I.VALOR_UNITARIO, I.VALOR_UNITARIO_FATURAMENTO,
          I.VALOR_UNITARIO_TABELA, I.SEQUENCIAL_PRODUTO_FATURAMENTO, I.MODO_EMBARQUE, P.PESO_BRUTO, P.QUANTIDADE_EMBALAGEM,
          BO.TIPO_REFATURAMENTO, NVL(PA.RASTREABILIDADE_REFATURAMENTO, 0), B.CLIENTE_DESTINO_REFATURAMENTO
 ORDER BY P.SEQUENCIAL_PRODUTO, B.VALOR_UNITARIO)SQL";

// An anonymous block around the package procedure: the first four parameters go in, the last three
// come back with the quantity, the weight and the gross weight still to be re-invoiced.
const char* const kSqlQuantidadeRefaturar = R"SQL(BEGIN
  VELKA_VEN.PKG_BOLETIM_PEDIDO_REFATURADO.QUANTIDADEREFATURAMENTO(:p_id_boletim_ocorrencia, :p_sequencial_produto,
    :p_sequencial_pedido_refatura, :p_cliente_destino, :p_quantidade_refaturar, :p_peso_refaturar,
    :p_qtde_peso_bruto_refatura);
END;)SQL";

// This query gives the new rows their columns. The insert below takes its parameters from fields
// of the same names, so a column bound there must also be selected here. EXPEDIDO is the
// exception: the insert writes a fixed 1.
const char* const kSqlItensRefaturamento = R"SQL(SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE,
       VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE, PERMITE_CARREGAR_PRODUCAO_DIA, EXPEDIDO,
       UNIDADE_MEDIDA_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO, QUANTIDADE_FATURAMENTO, SEQUENCIAL_PRODUTO_FATURAMENTO,
       VALOR_UNITARIO_TABELA, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO, QUANTIDADE_PESO_BRUTO, TRAVA_QTDE_ITEM_REFATURADO
  FROM VELKA_VEN.ITEM_PEDIDO
 WHERE SEQUENCIAL_PEDIDO = :P_SEQUENCIAL_PEDIDO)SQL";

// The reservation follows through TG_ITEM_PEDIDO_RESERVA_INS, the order's value through
// TG_ITEM_PEDIDO_VALOR_INS (erpdb/schema/velka_ven.sql).
const char* const kSqlInsereItemRefaturado = R"SQL(INSERT INTO VELKA_VEN.ITEM_PEDIDO
  (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA,
   MODO_EMBARQUE, PERMITE_CARREGAR_PRODUCAO_DIA, EXPEDIDO, UNIDADE_MEDIDA_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO,
   QUANTIDADE_FATURAMENTO, SEQUENCIAL_PRODUTO_FATURAMENTO, VALOR_UNITARIO_TABELA, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO,
   QUANTIDADE_PESO_BRUTO, TRAVA_QTDE_ITEM_REFATURADO)
VALUES (:SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PEDIDO, :SEQUENCIAL_PRODUTO, :QUANTIDADE, :VALOR_UNITARIO, :TIPO_UNIDADE_MEDIDA,
   :MODO_EMBARQUE, :PERMITE_CARREGAR_PRODUCAO_DIA, 1, :UNIDADE_MEDIDA_FATURAMENTO, :VALOR_UNITARIO_FATURAMENTO,
   :QUANTIDADE_FATURAMENTO, :SEQUENCIAL_PRODUTO_FATURAMENTO, :VALOR_UNITARIO_TABELA,
   ROUND(ROUND(:QUANTIDADE_EXPEDIDO)+0.499), :QUANTIDADE_PESO, :QUANTIDADE_PESO_BRUTO, :TRAVA_QTDE_ITEM_REFATURADO))SQL";

const char* const kSqlCarregaProducaoDia =
    "SELECT /*PRG #270*/ PERMITE_CARREGAR_PRODUCAO_DIA FROM VELKA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO";

// The price is not part of the test: a product the order already holds at one price counts as
// present for a bulletin row at another price.
const char* const kSqlItemDoProduto =
    "SELECT SEQUENCIAL_ITEM_PEDIDO FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO "
    "AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

const char* const kSqlPedidoRefaturado =
    "SELECT /*PRG# 8339*/ FECHADO, ORDEM_CARREGAMENTO, SEQUENCIAL_ROMANEIO, EXPEDIDO FROM VELKA_VEN.PEDIDO "
    "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

const char* const kSqlPedidoExpedido = "UPDATE /*PRG #270*/ VELKA_VEN.PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

// Null counts as zero, so an empty output or column can be compared and multiplied directly.
double Numero(const core::Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }

bool ProdutoNoPedido(const core::Variant& produto, double pedido) {
  try {
    spine::SharedQuery q(kSqlItemDoProduto);
    q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(produto);
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    q.Open();
    return !q.IsEmpty();
  } catch (const std::exception&) {
    return false;
  }
}

// A product that is not found gives a null variant, which the new item carries as it is.
core::Variant CarregaProducaoDia(const core::Variant& produto) {
  spine::SharedQuery q(kSqlCarregaProducaoDia);
  q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(produto);
  q.Open();
  return q.IsEmpty() ? core::Variant() : q.Fields(0).Value();
}

std::string Conta(int n) { return std::to_string(n); }

}  // namespace

// The bulletin's products, the balance procedure and the new items work on one database. The SQL
// texts and parameter types are set once here; the parameter values change with each run or
// product.
InclusaoBoletim::InclusaoBoletim() {
  for (db::TQuery* q : {&Q_boletim_ocorrencia_dev_item, &spQuantidadeRefaturar, &Q_IncluirItemRefaturamento})
    q->SetDatabaseName(spine::kDatabaseName);
  Q_boletim_ocorrencia_dev_item.SQL().SetText(kSqlBoletimItens);
  Q_boletim_ocorrencia_dev_item.SetCachedUpdates(true);
  spQuantidadeRefaturar.SQL().SetText(kSqlQuantidadeRefaturar);
  // Outputs need their direction and type declared before the block is executed, or there is
  // nothing to receive the values in. The four inputs are filled in by IncluiProdutosBoletim
  // before each call.
  for (const char* saida : {"p_quantidade_refaturar", "p_peso_refaturar", "p_qtde_peso_bruto_refatura"}) {
    db::TParam& p = spQuantidadeRefaturar.ParamByName(saida);
    p.SetParamType(db::ptOutput);
    p.SetDataType(db::TFieldType::ftFloat);
  }
  Q_IncluirItemRefaturamento.SQL().SetText(kSqlItensRefaturamento);
  // With cached updates a Post only keeps the row in memory; ApplyUpdates then sends it through
  // UpdQ_Item_Refaturado. That object gets insert text only, so this query serves for adding
  // items, not for changing or deleting them.
  Q_IncluirItemRefaturamento.SetCachedUpdates(true);
  Q_IncluirItemRefaturamento.SetUpdateObject(&UpdQ_Item_Refaturado);
  UpdQ_Item_Refaturado.InsertSQL().SetText(kSqlInsereItemRefaturado);
}

// This must run before the button can be clicked, since the click uses inclusaoBoletim_ without
// testing it. The two events hooked here do half the work of each new item: the limits and the
// total before the Post, the write after it.
void TF_DigitacaoPedidoDetalhe::CriaRefaturamento() {
  inclusaoBoletim_ = std::make_unique<InclusaoBoletim>();
  db::TQuery& item = inclusaoBoletim_->Q_IncluirItemRefaturamento;
  item.BeforePost = [this](db::TDataSet& d) { Q_IncluirItemRefaturamentoBeforePost(d); };
  item.AfterPost = [this](db::TDataSet& d) { Q_IncluirItemRefaturamentoAfterPost(d); };

  B_AdicionaItens = BotaoBoletim("B_AdicionaItens", "Boletim", "Inclui Produto do Boletim de Ocorrência", 122,
                                 "IncluirProdutoBoletim1", [this](ui::TObject* s) { B_AdicionaItensClick(s); });
}

// Decides on the client's registry situation whether the run may start. "B" is refused outright,
// "N" needs the user's yes and then a release, and everything else goes through.
bool TF_DigitacaoPedidoDetalhe::SintegraPermiteRefaturamento() {
  const std::string situacao = Texto("SITUACAO_SINTEGRA");
  if (situacao == "B") {
    ui::MessageDlg("Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz.", ui::TMsgDlgType::mtError,
                   ui::mbOK);
    return false;
  }
  // An empty situation also passes here without a question, as it is neither "B" nor "N".
  if (situacao != "N") return true;
  if (ui::MessageBox("Não foi possível consultar o Cliente na Sefaz.\rDeseja continuar a digitação do pedido?\r"
                     "Obs.: Pode ocasionar problema ao enviar a nota para a Sefaz caso o cliente tenha restrição.",
                     "", ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
    return false;
  // Going on without the registry's answer is a release: the supervisor's, with its reason.
  try {
    // An abort inside the release is taken as a refusal and goes no further, so the click simply
    // ends.
    btnHabilitaPedidoClick(btnHabilitaPedido);
  } catch (const core::EAbort&) {
    return false;
  }
  // The release is judged by what it left in the row, not by the handler having returned: only "F"
  // lets the run go on.
  return Texto("SITUACAO_SINTEGRA") == "F";
}

void TF_DigitacaoPedidoDetalhe::B_AdicionaItensClick(ui::TObject*) {
  // The registry and the bulletin are checked before anything of the order is written.
  if (!SintegraPermiteRefaturamento()) return;
  ContextoBoletim contexto = LeContextoBoletim(spine::LoadBoletimRefaturamento());
  const double boletim = static_cast<double>(contexto.id_boletim_ocorrencia_dev);
  db::TQuery& produtos = inclusaoBoletim_->Q_boletim_ocorrencia_dev_item;
  // Closing first makes the reopened query read the bulletin with the new parameters. It then
  // stays open, because IncluiProdutosBoletim walks these same rows.
  produtos.Close();
  produtos.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetAsFloat(boletim);
  // The rows are those meant for the order's client plus those that name no client.
  produtos.ParamByName("CLIENTE_REFATURAMENTO").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  produtos.Open();
  // This stop comes before Grava, so a bulletin with nothing for the client leaves the order
  // unsaved and unchanged.
  if (produtos.IsEmpty()) {
    ui::MessageDlg("O Boletim de Ocorrência " + std::to_string(contexto.id_boletim_ocorrencia_dev) +
                       " não possui produtos a refaturar para o cliente deste pedido!",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // The mode is noted before the save, because it decides later whether the loading list is made.
  // An order that is only being viewed skips the save and the list and goes straight to its items.
  const bool editando = Editando();
  if (editando) {
    // The save stays outside the transaction below, so undoing the run does not undo what the user
    // had typed.
    Grava();
    contexto.pedido = MainTable;
    PoeEmEdicao();
  }
  const double pedido = Sequencial();
  // Each posted item raises VALOR_TOTAL in the row held in memory, which a database rollback does
  // not reach. This copy is what the failure path puts back.
  const core::Variant total = MainTable->FieldByName("VALOR_TOTAL").Value();
  std::string falhaRomaneio, contagem;
  try {
    // The list, the link, the order's closing, its new items and its shipped mark are stored
    // together or not at all: a run cut short leaves the order as its save left it, and the next
    // "Boletim" on it does the whole run again.
    db::Transaction<db::TDatabase> transacao(BaseDeDados());
    if (editando) {
      // The inner try only notes that the list was the failing step, so that the right message can
      // be chosen, and passes the exception on. An abort is let through without a note because it
      // shows no message here.
      try {
        GeraRomaneioRefaturamento(contexto, boletim, pedido);
      } catch (const core::EAbort&) {
        throw;
      } catch (const std::exception& e) {
        falhaRomaneio = e.what();
        throw;
      }
    }
    // The button's state is read after the list step. If it is disabled by then, the list is still
    // committed, no item is added, and the empty count keeps the final message from showing.
    if (B_AdicionaItens->Enabled()) contagem = IncluiProdutosBoletim(boletim);
    // Any exception before this line destroys the transaction uncommitted, and with it everything
    // since its opening is undone.
    transacao.Commit();
  } catch (const std::exception& e) {
    // Nothing of the run is stored: the order's working total goes back with it.
    PoeEmEdicao();
    // The transaction object is already gone when a handler's body runs, so the items and weights
    // read again below are those from before the run.
    MainTable->FieldByName("VALOR_TOTAL").SetValue(total);
    AtualizaSituacaoRefaturamentoBoletim(contexto);
    AbreItens();
    AbrePeso();
    // An abort is passed on without a message, but only after the total and the screen have been
    // restored. Other failures are shown here and end here.
    if (dynamic_cast<const core::EAbort*>(&e)) throw;
    ui::MessageDlg(falhaRomaneio.empty()
                       ? std::string("Não foi possível incluir os produtos do Boletim de Ocorrência; nada foi gravado.\r") + e.what()
                       : "Não foi possível incluir o pedido. \r" + falhaRomaneio,
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // This comes after the commit, so the row takes over only values that are really stored.
  MostraPedidoRefaturado();
  if (!contagem.empty()) ui::MessageDlg(contagem, ui::TMsgDlgType::mtInformation, ui::mbOK);
}

// Brings the open form in line with what the run wrote directly to the database, behind the back
// of MainTable.
void TF_DigitacaoPedidoDetalhe::MostraPedidoRefaturado() {
  spine::SharedQuery q(kSqlPedidoRefaturado);
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  q.Open();
  // The row takes what the run stored, so that the next save keeps it.
  for (const char* coluna : {"FECHADO", "ORDEM_CARREGAMENTO", "SEQUENCIAL_ROMANEIO", "EXPEDIDO"}) {
    db::TField* f = MainTable->FindField(coluna);
    // Columns the row lacks or that already agree are passed over, so the row enters edit only for
    // a real difference. If the run set EXPEDIDO to 1 and the row still holds 0, that column alone
    // is written.
    if (q.IsEmpty() || !f || f->Value() == q.FieldByName(coluna).Value()) continue;
    PoeEmEdicao();
    f->SetValue(q.FieldByName(coluna).Value());
  }
  // The set-up's steps that read what the run changed, in their order: the items, their buttons,
  // the bulletin panel, the situation with the enabling, the credit request.
  AbreItens();
  AbrePeso();
  AjustaBotoesItensFaturamento();
  // It has to follow the loop above, which may have put the row in edit and so changed the answer
  // of Editando().
  spine::HabilitaControles(gbAdicionaItensBO, Lista().origem == "BO" && Editando() && Texto("SITUACAO_PED") != "Faturado");
  atualizaSituacao();
  AjustaSolicitaCredito();
}

// Adds the missing products one by one and returns the counts as text for the caller to show. A
// refused limit ends the walk but keeps the items already added; any other failure is rethrown so
// that the caller's transaction undoes them all. The caller must have opened the bulletin query
// and the transaction.
std::string TF_DigitacaoPedidoDetalhe::IncluiProdutosBoletim(double boletim) {
  db::TQuery& bo = inclusaoBoletim_->Q_boletim_ocorrencia_dev_item;
  db::TQuery& item = inclusaoBoletim_->Q_IncluirItemRefaturamento;
  db::TQuery& spQuantidadeRefaturar = inclusaoBoletim_->spQuantidadeRefaturar;
  const double pedido = Sequencial();
  // The limits refresh no item of the editor's grid: it is read again once the walk is over.
  Q_Item_Pedido.Close();
  // A row the walk finishes adds to exactly one of these counts. A refused item and the rows after
  // it are in none of them.
  int incluidos = 0, existentes = 0, semSaldo = 0;
  // Nothing half-made stays behind for the next run.
  auto limpa = [&item] {
    // A row still being inserted is cancelled first, and only then are the cached rows dropped.
    // The Active tests are needed because the query stays closed when no product gets as far as
    // being added.
    if (item.Active() && item.State() == db::dsInsert) item.Cancel();
    if (item.Active()) item.CancelUpdates();
    item.Close();
  };
  try {
    for (bo.First(); !bo.Eof(); bo.Next()) {
      const core::Variant produto = bo.FieldByName("SEQUENCIAL_PRODUTO").Value();
      const core::Variant carrega = CarregaProducaoDia(produto);
      // This test makes the run repeatable: a second click passes over what the first one added.
      if (ProdutoNoPedido(produto, pedido)) {
        ++existentes;
        continue;
      }
      spQuantidadeRefaturar.ParamByName("p_id_boletim_ocorrencia").SetAsFloat(boletim);
      spQuantidadeRefaturar.ParamByName("p_sequencial_produto").SetValue(produto);
      spQuantidadeRefaturar.ParamByName("p_sequencial_pedido_refatura").SetAsFloat(0);
      // The client comes from the bulletin row, not from the order, so it is null for products
      // that name no client.
      spQuantidadeRefaturar.ParamByName("p_cliente_destino").SetValue(bo.FieldByName("CLIENTE_DESTINO_REFATURAMENTO").Value());
      spQuantidadeRefaturar.ExecSQL();
      const double quantidade = Numero(spQuantidadeRefaturar.ParamByName("p_quantidade_refaturar").Value());
      const double peso = Numero(spQuantidadeRefaturar.ParamByName("p_peso_refaturar").Value());
      const core::Variant pesoBruto = spQuantidadeRefaturar.ParamByName("p_qtde_peso_bruto_refatura").Value();
      // Both figures must be above zero. A balance of 3 pieces with weight 0 is counted as having
      // nothing to re-invoice, and so is a null output, which Numero turns into 0.
      if (quantidade <= 0 || peso <= 0) {
        ++semSaldo;
        continue;
      }
      // The key is drawn only after both checks, so skipped products use up no sequence number.
      const double chave = spine::ProximoSequencial("VELKA_VEN.SQ_ITEM_PEDIDO");
      // The query is opened once, at the first product to be added, and serves the rest of the
      // walk.
      if (!item.Active()) {
        item.ParamByName("P_SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
        item.Open();
      }
      if (item.State() != db::dsInsert) item.Append();
      const std::string unidade = bo.FieldByName("TIPO_UNIDADE_MEDIDA").AsString();
      item.FieldByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(chave);
      item.FieldByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
      item.FieldByName("SEQUENCIAL_PRODUTO").SetValue(produto);
      // The unit decides which balance becomes the item's quantity, the figure its unit price is
      // multiplied by. With 10 pieces weighing 120 left, "P" stores 120 and any other unit stores
      // 10.
      item.FieldByName("QUANTIDADE").SetAsFloat(unidade == "P" ? peso : quantidade);
      item.FieldByName("QUANTIDADE_PESO_BRUTO").SetValue(pesoBruto);
      // All but the unit type come straight from the order item the bulletin line refers to. They
      // are null when the line refers to none, while the unit type then falls back to "P".
      for (const char* c : {"VALOR_UNITARIO", "TIPO_UNIDADE_MEDIDA", "VALOR_UNITARIO_TABELA", "UNIDADE_MEDIDA_FATURAMENTO",
                            "VALOR_UNITARIO_FATURAMENTO", "SEQUENCIAL_PRODUTO_FATURAMENTO"})
        item.FieldByName(c).SetValue(bo.FieldByName(c).Value());
      item.FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA").SetValue(carrega);
      // An item is tracked when the company's parameter is on and the original was not shipped in
      // mode "B"; a missing mode counts as not "B". Tracked items start with nothing shipped and
      // their quantity locked, the others as fully shipped. For 10 pieces weighing 120 that means
      // "L", 1, 0 and 0 against "B", 0, 10 and 120.
      const bool rastreado = Numero(bo.FieldByName("RASTREABILIDADE_REFATURAMENTO").Value()) != 0 &&
                             bo.FieldByName("MODO_EMBARQUE").AsString() != "B";
      item.FieldByName("MODO_EMBARQUE").SetAsString(rastreado ? "L" : "B");
      item.FieldByName("TRAVA_QTDE_ITEM_REFATURADO").SetAsFloat(rastreado ? 1 : 0);
      // The insert rounds this figure to a whole number: 2.4 is stored as 2 and 2.6 as 3.
      item.FieldByName("QUANTIDADE_EXPEDIDO").SetAsFloat(rastreado ? 0 : quantidade);
      item.FieldByName("QUANTIDADE_PESO").SetAsFloat(rastreado ? 0 : peso);
      const db::TField& faturamento = bo.FieldByName("QUANTIDADE_FATURAMENTO");
      // The original item's billing quantity only tells whether there is one; its value is not
      // copied. If it is null it stays null. Otherwise the bulletin's own sum is taken: with 20
      // pieces weighing 80, a line in KG gives 80 and one in another unit gives 20.
      item.FieldByName("QUANTIDADE_FATURAMENTO")
          .SetValue(faturamento.IsNull() ? core::Variant()
                                         : bo.FieldByName(bo.FieldByName("CODIGO_UNIDADE_MEDIDA_BO").AsString() != "KG"
                                                              ? "QUANTIDADE_BO"
                                                              : "PESO_BO")
                                               .Value());
      // Post runs the BeforePost handler, which may abort on a limit, and then the AfterPost
      // handler, which writes the row. The count goes up only when both have succeeded.
      item.Post();
      ++incluidos;
    }
  } catch (const core::EAbort&) {
    // A limit refused the item with its own warning: the walk stops there, what it added stays
    // and the next run adds what is missing.
  } catch (const std::exception&) {
    // A write that failed: the whole run goes back (the caller's transaction).
    limpa();
    throw;
  }
  // After a refused limit the rejected row is still in insert state, and it is discarded here
  // before the query closes.
  limpa();
  // The walk leaves the cursor at the end or on the refused row, so it goes back to read the
  // parameter. The value belongs to the bulletin's company and is the same on every row, so the
  // first one is enough.
  bo.First();
  if (!bo.IsEmpty() && Numero(bo.FieldByName("RASTREABILIDADE_REFATURAMENTO").Value()) == 0) {
    // Without tracking, the order itself is marked as shipped, like its items. The update goes
    // straight to the table, and MostraPedidoRefaturado brings the mark into the row afterwards.
    spine::SharedQuery expedido(kSqlPedidoExpedido);
    expedido.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    expedido.ExecSQL();
  }
  const std::string contagem = "Produtos incluídos: " + Conta(incluidos) + "\rJá existentes no pedido: " +
                               Conta(existentes) + "\rSem quantidade a refaturar: " + Conta(semSaldo);
  return contagem;
}

void TF_DigitacaoPedidoDetalhe::Q_IncluirItemRefaturamentoBeforePost(db::TDataSet& DataSet) {
  // A price of 7.50 and a quantity of 120 give 900. A missing price counts as zero and gives 0.
  const double valor =
      ArredondaValor(2, Numero(DataSet.FieldByName("VALOR_UNITARIO").Value()) * Numero(DataSet.FieldByName("QUANTIDADE").Value()));
  // The limits come before the total is raised and the row is written, so a refusal leaves both
  // untouched. Its abort stops the Post and ends the walk in IncluiProdutosBoletim. An item of no
  // value is not checked.
  if (DataSet.State() == db::dsInsert && valor > 0) VerificaLimitesItem(true, valor);
  PoeEmEdicao();
  db::TField& total = MainTable->FieldByName("VALOR_TOTAL");
  // The total grows in memory item by item: 1000 becomes 1900 after an item of 900, and the next
  // item adds to that.
  total.SetAsFloat(Numero(total.Value()) + valor);
}

void TF_DigitacaoPedidoDetalhe::Q_IncluirItemRefaturamentoAfterPost(db::TDataSet&) {
  db::TQuery& item = inclusaoBoletim_->Q_IncluirItemRefaturamento;
  if (!item.UpdatesPending()) return;
  // The row goes to the database at once, within the transaction opened by B_AdicionaItensClick,
  // so a write error surfaces at the product that caused it.
  item.ApplyUpdates();
  // This empties the cache of rows already sent, so the next Post does not send them again. It
  // does not commit the database transaction.
  item.CommitUpdates();
}

}  // namespace order_editor
