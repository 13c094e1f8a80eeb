// The item's reserved pallets and boxes on its shipping page, with what is still to be reserved.
// Reservations are written at once, apart from the item's save; the item is stored first.
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "order_items/digitacao_pedido_detalhe_reserva.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"
#include "platform/ui/services.h"
#include "spine/shared_query.h"

namespace order_items {

namespace {

using ui::Ctl;

// A cancelled reservation holds nothing: it is neither listed nor counted. "Qtde." counts the
// pallet's boxes of the item's product.
const char* const kSqlReservaPallet = R"SQL(SELECT /*PRG# 271*/ RP.ID_ITEM_RESERVA_PALLET, RP.ID_PALLET,
       C.DESCRICAO CAMARA_DESCRICAO, E.DESCRICAO ENDERECO_DESCRICAO, Q.QUANTIDADE, RP.QUANTIDADE_RESERVADA,
       RP.ID_LOTE_SEPARACAO_LEITURA
  FROM VELKA_VEN.ITEM_RESERVA_PALLET RP
  JOIN VELKA_PCP.PALLET PA ON PA.ID_PALLET = RP.ID_PALLET
  LEFT JOIN VELKA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = PA.ID_ENDERECO_ALMOXARIFADO
  LEFT JOIN VELKA_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA
  JOIN (SELECT LE.ID_PALLET, LE.SEQUENCIAL_PRODUTO,
               SUM(CASE WHEN P.FORMA_MOVIMENTACAO = 'L' THEN LE.QUANTIDADE ELSE 1 END) QUANTIDADE
          FROM VELKA_PCP.LOTE_ENTRADA LE
          JOIN VELKA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
         GROUP BY LE.ID_PALLET, LE.SEQUENCIAL_PRODUTO) Q ON Q.ID_PALLET = RP.ID_PALLET
  JOIN VELKA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = RP.SEQUENCIAL_ITEM_PEDIDO
                               AND IP.SEQUENCIAL_PRODUTO = Q.SEQUENCIAL_PRODUTO
 WHERE RP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
   AND RP.DATA_CANCELAMENTO IS NULL
 ORDER BY RP.ID_ITEM_RESERVA_PALLET)SQL";

// The outer joins keep a box in the list even when it has no pallet or address. NVL prefers the
// pallet's address and falls back on the box's own.
const char* const kSqlReservaCaixa = R"SQL(SELECT /*PRG# 271*/ RC.ID_ITEM_RESERVA_CAIXA, RC.ID_LOTE_ENTRADA, LE.ID_PALLET,
       C.DESCRICAO CAMARA_DESCRICAO, E.DESCRICAO ENDERECO_DESCRICAO, RC.ID_LOTE_SEPARACAO_LEITURA
  FROM VELKA_VEN.ITEM_RESERVA_CAIXA RC
  JOIN VELKA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = RC.ID_LOTE_ENTRADA
  LEFT JOIN VELKA_PCP.PALLET PA ON PA.ID_PALLET = LE.ID_PALLET
  LEFT JOIN VELKA_MAT.ENDERECO_ALMOXARIFADO E
    ON E.ID_ENDERECO_ALMOXARIFADO = NVL(PA.ID_ENDERECO_ALMOXARIFADO, LE.ID_ENDERECO_ALMOXARIFADO)
  LEFT JOIN VELKA_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA
 WHERE RC.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
   AND RC.DATA_CANCELAMENTO IS NULL
 ORDER BY RC.ID_ITEM_RESERVA_CAIXA)SQL";

// Adds the quantities reserved by pallet to one unit for each reserved box: pallets of 10 and 5
// with 3 boxes give 18. The SUM needs its NVL because over no rows it is null, which would make
// the whole addition null; COUNT gives 0 by itself.
const char* const kSqlReserva = R"SQL(SELECT /*PRG# 271*/
       NVL((SELECT SUM(RP.QUANTIDADE_RESERVADA) FROM VELKA_VEN.ITEM_RESERVA_PALLET RP
             WHERE RP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO AND RP.DATA_CANCELAMENTO IS NULL), 0) +
       (SELECT COUNT(*) FROM VELKA_VEN.ITEM_RESERVA_CAIXA RC
         WHERE RC.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO AND RC.DATA_CANCELAMENTO IS NULL) TOTAL_RESERVA
  FROM DUAL)SQL";

// One grid column: the query field, its heading and its width. The pointers are not owned;
// CriaReservas passes string literals, which outlive the grid.
struct ColunaReserva {
  const char *campo, *titulo;
  int largura;
};

// Builds a read-only grid whose columns follow the order of the list. Whole-row selection is added
// to the options already set, which suits ExcluiReserva, as it acts on the current row and not on
// a cell.
ui::TDBGrid* GradeReserva(ui::TComponent* dono, const char* nome, ui::TWinControl* pai, db::TDataSource* ds,
                          std::initializer_list<ColunaReserva> colunas) {
  auto* g = ui::Make<ui::TDBGrid>(dono, nome, pai);
  g->SetDataSource(ds);
  g->SetReadOnly(true);
  g->SetOptions(g->Options() | ui::dgRowSelect);
  for (const ColunaReserva& c : colunas) g->AddColumn(c.campo, c.titulo)->SetWidth(c.largura);
  return g;
}

// Pads to at least two digits: 7 becomes "07" and 123 stays "123".
std::string DoisDigitos(int n) { return core::FormatFloat("00", n); }

}  // namespace

// Prepares the three queries and builds the reservation group on the shipping page. No query is
// opened here: the grids have no rows and the labels keep their initial text until
// AtualizaDadosReserva runs.
void TF_DigitacaoPedidoDetalheProduto::CriaReservas() {
  for (db::TQuery* q : {&Q_ReservaPallet, &Q_ReservaCaixa, &Q_Reserva}) q->SetDatabaseName(spine::kDatabaseName);
  Q_ReservaPallet.SQL().SetText(kSqlReservaPallet);
  Q_ReservaCaixa.SQL().SetText(kSqlReservaCaixa);
  Q_Reserva.SQL().SetText(kSqlReserva);
  // The two listing queries feed grids through data sources. Q_Reserva has none because its single
  // total is read by ReservaEmAberto.
  DS_ReservaPallet.SetDataSet(&Q_ReservaPallet);
  DS_ReservaCaixa.SetDataSet(&Q_ReservaCaixa);

  gbReservas = Ctl<ui::TGroupBox>(this, "gbReservas", tsCriterioExpedicao, " Reservas ");
  // Positions inside the group are relative to it: the grids end at 8 + 336 = 344, the buttons run
  // from 348 to 376, and the group is 384 wide. Widening a grid means moving its buttons as well.
  gbReservas->SetBounds(392, 100, 384, 244);
  grdReservaPallet = GradeReserva(this, "grdReservaPallet", gbReservas, &DS_ReservaPallet,
                                  {{"ID_PALLET", "Pallet", 50}, {"CAMARA_DESCRICAO", "Câmara", 80},
                                   {"ENDERECO_DESCRICAO", "Endereço", 65}, {"QUANTIDADE", "Qtde.", 40},
                                   {"QUANTIDADE_RESERVADA", "Reserva", 45}});
  grdReservaPallet->SetBounds(8, 18, 336, 92);
  grdReservaCaixa = GradeReserva(this, "grdReservaCaixa", gbReservas, &DS_ReservaCaixa,
                                 {{"ID_LOTE_ENTRADA", "Número Caixa", 80}, {"ID_PALLET", "Pallet", 55},
                                  {"CAMARA_DESCRICAO", "Câmara", 85}, {"ENDERECO_DESCRICAO", "Endereço", 70}});
  grdReservaCaixa->SetBounds(8, 116, 336, 92);
  btnReservaPallet = BotaoPagina(gbReservas, "btnReservaPallet", "+", "Inclui Itens Pedido", {348, 18, 28, 26},
                                 &TF_DigitacaoPedidoDetalheProduto::btnReservaPalletClick);
  btnExcluiReservaPallet = BotaoPagina(gbReservas, "btnExcluiReservaPallet", "-", "Exclui Itens Pedido",
                                       {348, 48, 28, 26}, &TF_DigitacaoPedidoDetalheProduto::btnExcluiReservaPalletClick);
  btnReservaCaixa = BotaoPagina(gbReservas, "btnReservaCaixa", "+", "Inclui Itens Pedido", {348, 116, 28, 26},
                                &TF_DigitacaoPedidoDetalheProduto::btnReservaCaixaClick);
  btnExcluiReservaCaixa = BotaoPagina(gbReservas, "btnExcluiReservaCaixa", "-", "Exclui Itens Pedido",
                                      {348, 146, 28, 26}, &TF_DigitacaoPedidoDetalheProduto::btnExcluiReservaCaixaClick);
  Ctl<ui::TLabel>(this, "lbTituloTotalItemReserva", gbReservas, "Total do Ítem:")->SetBounds(8, 218, 80, 14);
  lbTotalItemReserva = Ctl<ui::TLabel>(this, "lbTotalItemReserva", gbReservas, "00");
  lbTotalItemReserva->SetBounds(92, 218, 50, 14);
  Ctl<ui::TLabel>(this, "lbTituloFaltamReserva", gbReservas, "Faltam:")->SetBounds(180, 218, 50, 14);
  lbFaltamReserva = Ctl<ui::TLabel>(this, "lbFaltamReserva", gbReservas, "0");
  lbFaltamReserva->SetBounds(234, 218, 50, 14);
}

// Reloads both lists and the total for the current item, then rewrites the two labels. It has to
// run after a reservation changes, because the queries keep showing the rows they were opened
// with.
void TF_DigitacaoPedidoDetalheProduto::AtualizaDadosReserva() {
  const core::Variant item = Item().FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value();
  for (db::TQuery* q : {&Q_ReservaPallet, &Q_ReservaCaixa, &Q_Reserva}) {
    // Each query is closed before its parameter changes, so that the Open below runs it again for
    // the current item.
    q->Close();
    q->ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item);
    q->Open();
  }
  const int total = static_cast<int>(ArredondaValor(0, Item().FieldByName("QUANTIDADE").AsFloat()));
  lbTotalItemReserva->SetCaption(DoisDigitos(total));
  // Must follow the loop above: ReservaEmAberto reads Q_Reserva, which would otherwise still hold
  // the previous total.
  const int faltam = ReservaEmAberto();
  // Reserving more than the item's quantity gives a negative number, shown as "0": quantity 10
  // with 12 reserved gives -2. With 7 reserved the label shows "03".
  lbFaltamReserva->SetCaption(faltam < 1 ? "0" : DoisDigitos(faltam));
}

// Gives the quantity still to be reserved, from the item's current quantity and the total last
// loaded into Q_Reserva. The result is negative when too much is reserved, so callers must allow
// for that.
int TF_DigitacaoPedidoDetalheProduto::ReservaEmAberto() {
  // A query that is closed or empty counts as nothing reserved, which leaves the whole quantity
  // open.
  const double reservado = Q_Reserva.Active() && !Q_Reserva.IsEmpty() ? Q_Reserva.FieldByName("TOTAL_RESERVA").AsFloat() : 0;
  // Both sides are rounded to whole units before the subtraction, so the result is a whole number
  // before the cast: 20 less 18 gives 2.
  return static_cast<int>(ArredondaValor(0, Item().FieldByName("QUANTIDADE").AsFloat()) - ArredondaValor(0, reservado));
}

namespace {

// The item stored first; the selection form made once, kept with the editor, opened afresh.
template <class Selecao>
void AbreSelecao(TF_DigitacaoPedidoDetalheProduto& f, Selecao*& form) {
  // The reservations are tied to SEQUENCIAL_ITEM_PEDIDO, so the item is stored before the
  // selection opens. An exception here keeps the form from being created or shown.
  f.SalvaItemAntes();
  // The pointer is taken by reference, so the new form is kept in the caller's member and the next
  // click finds it there.
  if (!form) form = ui::CreateForm<Selecao>(&f);
  // This is the form's own AbreSelecao, not the template around it. It runs on each opening,
  // before the form is shown, because a reused form would still hold its previous state.
  form->AbreSelecao();
  form->ShowModal();
}

}  // namespace

void TF_DigitacaoPedidoDetalheProduto::btnReservaPalletClick(ui::TObject*) {
  // The type of the member passed in selects which selection form the template creates; the box
  // button works the same way.
  AbreSelecao(*this, F_DigitacaoPedidoDetalheReservaPallet);
}

void TF_DigitacaoPedidoDetalheProduto::btnReservaCaixaClick(ui::TObject*) {
  AbreSelecao(*this, F_DigitacaoPedidoDetalheReservaCaixa);
}

void TF_DigitacaoPedidoDetalheProduto::btnExcluiReservaPalletClick(ui::TObject*) {
  // ExcluiReserva joins the table and key names into the SQL text, since identifiers cannot be
  // bound as parameters. They are therefore given as literals, and the key must also be a column
  // of the query passed with them.
  ExcluiReserva(Q_ReservaPallet, "VELKA_VEN.ITEM_RESERVA_PALLET", "ID_ITEM_RESERVA_PALLET",
                "Deseja excluir o Pallet da reserva?");
}

void TF_DigitacaoPedidoDetalheProduto::btnExcluiReservaCaixaClick(ui::TObject*) {
  ExcluiReserva(Q_ReservaCaixa, "VELKA_VEN.ITEM_RESERVA_CAIXA", "ID_ITEM_RESERVA_CAIXA",
                "Deseja excluir a Caixa da reserva?");
}

// The separation's reading of a reservation is what it serves from: that one stays.
void TF_DigitacaoPedidoDetalheProduto::ExcluiReserva(db::TQuery& reservas, const char* tabela, const char* chave,
                                                     const std::string& pergunta) {
  // Any answer other than Yes ends here, before the grid's query or the database is touched.
  if (ui::MessageDlg(pergunta, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  const bool vazio = !reservas.Active() || reservas.IsEmpty();
  // The key is copied now because AtualizaDadosReserva closes and reopens this query further down.
  // A closed or empty list gives 0, which the next line treats as nothing to delete.
  const double id = vazio ? 0 : reservas.FieldByName(chave).AsFloat();
  if (id == 0) return;
  const char* const lida = "Atenção! Esta reserva já foi lida pela separação e não pode ser excluída!";
  // This test sees the row as it was when the grid was loaded. It spares a useless DELETE, but a
  // reading made since then is caught by the condition in the statement itself.
  if (!reservas.FieldByName("ID_LOTE_SEPARACAO_LEITURA").IsNull()) {
    ui::MessageDlg(lida, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // The reading is tested again inside the DELETE, so the check and the removal are one step in
  // the database. For a pallet the condition is ID_ITEM_RESERVA_PALLET = :ID_ITEM_RESERVA_PALLET
  // with ID_LOTE_SEPARACAO_LEITURA still null.
  spine::SharedQuery exclui(std::string("DELETE /*PRG# 271*/ FROM ") + tabela + " WHERE " + chave + " = :" + chave +
                            " AND ID_LOTE_SEPARACAO_LEITURA IS NULL");
  exclui.ParamByName(chave).SetAsFloat(id);
  exclui.ExecSQL();
  // Refreshed before the message below, so the lists behind the warning already show the current
  // state, including a row that could not be deleted.
  AtualizaDadosReserva();
  // No row affected means the reservation no longer met the condition, although the grid still
  // showed it as unread.
  if (exclui.RowsAffected() == 0) ui::MessageDlg(lida, ui::TMsgDlgType::mtWarning, ui::mbOK);
}

}  // namespace order_items
