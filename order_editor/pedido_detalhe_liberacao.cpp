// The quantity an order negotiates for its whole mix of products, the minimum prices it gives
// each item, the repricing of every item at once, and the price release of the current item.
#include "order_editor/pedido_detalhe_liberacao.h"

#include <algorithm>
#include <optional>
#include <cmath>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"
#include "platform/db/clientdataset.h"
#include "platform/db/transaction.h"
#include "platform/ui/afterwards.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

namespace {

// A missing column and a NULL both read as 0, so the tests below against 0 treat "not filled in"
// and "zero" alike. An order whose FECHADO is NULL therefore counts as open.
double Numero(const db::TField* f) { return f && !f->IsNull() ? f->AsFloat() : 0.0; }

// The release tied to the item before a release for any of the client's orders.
const char* const kSqlLiberacaoPreco = R"SQL(SELECT /*PRG#270*/ ID_LIBERACAO_PRECO
  FROM VELKA_VEN.LIBERACAO_PRECO
 WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
   AND SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
   AND SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND DATA_VENCIMENTO = :DATA_VENCIMENTO
   AND PESO_MINIMO_LIBERACAO = :QUANTIDADE
   AND (SEQUENCIAL_ITEM_PEDIDO IS NULL OR SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)
 ORDER BY SEQUENCIAL_ITEM_PEDIDO)SQL";

// The order's value for the credit figures follows the new price through TG_ITEM_PEDIDO_VALOR_UPD
// (erpdb/schema/velka_ven.sql).
const char* const kSqlPrecoMinimoItem = R"SQL(UPDATE VELKA_VEN.ITEM_PEDIDO
   SET VALOR_UNITARIO = :PRECO_MINIMO,
       VALOR_UNITARIO_MINIMO = :PRECO_MINIMO,
       PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO,
       VALOR_UNITARIO_TABELA = :PRECO_MINIMO_TABELA
 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)SQL";

// Takes the place of the release forms while no factory is installed. It offers an empty list and
// a real request vector, so btnLiberarPrecoVendaClick runs its usual path with no special case and
// ends in the warning, whether it asks for a change or a new release.
class LiberacaoIndisponivel : public ILiberacaoPreco {
 public:
  // The column has to exist even though the list never gets rows, because the release click
  // locates by ID_LIBERACAO_PRECO.
  LiberacaoIndisponivel() { lista_.AddField("ID_LIBERACAO_PRECO", db::TFieldType::ftFloat); }
  void SelecionaEmpresa(double) override {}
  // Opened on the first search and then left open, so a repeated click does not open it twice.
  void B_LocalizaClick() override {
    if (!lista_.Active()) lista_.Open();
  }
  db::TDataSet& MainTable() override { return lista_; }
  void AlteraLiberacao() override { Avisa(); }
  void NovaLiberacao() override { Avisa(); }
  std::vector<TLiberacaoTelaPedido>& vLiberacaoTelaPedido() override { return pedido_; }

 private:
  static void Avisa() {
    ui::MessageDlg("A liberação de preço de venda não está disponível nesta versão.", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
  }
  db::TClientDataSet lista_{"MainTable"};
  std::vector<TLiberacaoTelaPedido> pedido_;
};

// A static local is built on first use, so a unit may install its factory during its own static
// initialisation whatever the order the units start in.
FabricaLiberacaoPreco& Fabrica() {
  static FabricaLiberacaoPreco fabrica;
  return fabrica;
}

}  // namespace

// Only editors set up afterwards notice the change: CriaLiberacaoPreco calls the factory once and
// keeps the object it gets.
void InstalaLiberacaoPreco(FabricaLiberacaoPreco fabrica) { Fabrica() = std::move(fabrica); }

// Must run before the other methods here, since they use F_LiberacaoPreco and the negotiated
// quantity controls without checking that they exist.
void TF_DigitacaoPedidoDetalhe::CriaLiberacaoPreco() {
  Q_LiberacaoPreco.SetDatabaseName(spine::kDatabaseName);
  Q_LiberacaoPreco.SQL().SetText(kSqlLiberacaoPreco);
  // The parameter is compared for equality with a date column, so it is declared as a date; the
  // click also cuts the time off the value.
  Q_LiberacaoPreco.ParamByName("DATA_VENCIMENTO").SetDataType(db::TFieldType::ftDate);
  F_LiberacaoPreco = Fabrica() ? Fabrica()(*this) : std::make_unique<LiberacaoIndisponivel>();
  btnCalcular->SetCaption("&Calcular");
  btnCalcular->SetHint("Calcula Preço Mínimo para os itens do pedido");
  btnCalcular->OnClick = [this](ui::TObject* s) { btnCalcularClick(s); };
  btnLiberarPrecoVenda->OnClick = [this](ui::TObject* s) { btnLiberarPrecoVendaClick(s); };
  gbQtdeNegociadaMixProduto = ui::Make<ui::TGroupBox>(this, "gbQtdeNegociadaMixProduto", Tab_Produto);
  gbQtdeNegociadaMixProduto->SetCaption("Quantidade Negociada Por Pedido (Mix de Produtos)");
  // Hidden until ExibeQuantidadeNegociada decides for the order on screen.
  gbQtdeNegociadaMixProduto->SetVisible(false);
  ui::Make<ui::TLabel>(this, "lblQuantidadePrevista", gbQtdeNegociadaMixProduto)->SetCaption("Quantidade Prevista");
  edtQuantidadePrevista = ui::Make<ui::TDBEdit>(this, "edtQuantidadePrevista", gbQtdeNegociadaMixProduto);
  edtQuantidadePrevista->SetDataSource(&Lista().DS_MainTable);
  edtQuantidadePrevista->SetDataField("QUANTIDADE_PREVISTA");
  // The remainder is worked out when the field is left, not at each key, because the handler also
  // reprices the grid and may press the add button.
  edtQuantidadePrevista->OnExit = [this](ui::TObject* s) { edtQuantidadePrevistaExit(s); };
  ui::Make<ui::TLabel>(this, "lblRestante", gbQtdeNegociadaMixProduto)->SetCaption("Restante");
  DBText9 = ui::Make<ui::TDBText>(this, "DBText9", gbQtdeNegociadaMixProduto);
  DBText9->SetDataSource(&Lista().DS_MainTable);
  DBText9->SetDataField("RESTANTE_MIX_PRODUTO");
}

// ---- the negotiated quantity ------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::ExibeQuantidadeNegociada() {
  // The group is for orders that are not derived, and only where the list has the product mix
  // option switched on.
  const bool visivel = !PedidoDerivado() && Lista().vExibirQtdeNegociadaMixProduto;
  gbQtdeNegociadaMixProduto->SetVisible(visivel);
  // Only the value 1 closes an order here; NULL, 0 or a missing column leave it open.
  const bool aberto = Numero(MainTable->FindField("FECHADO")) != 1;
  if (visivel) {
    QuantidadePrevista_OK = Numero(MainTable->FindField("QUANTIDADE_PREVISTA")) > 0;
    // This state is also the guard that btnCalcularClick tests, so it decides whether repricing
    // can run, not just how the button looks. It needs an open order with at least one item.
    btnCalcular->SetEnabled(aberto && Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty());
    edtQuantidadePrevista->SetReadOnly(!aberto);
    edtQuantidadePrevista->SetColor(aberto ? ui::clWindow : ui::clBtnFace);
  } else {
    // With the group hidden the user has no way to type a quantity, so the check is marked as met
    // rather than left pending.
    QuantidadePrevista_OK = true;
  }
  B_FecharPedido->SetCaption(aberto ? "&Fechar" : "&Reabrir");
}

// Works out what is left to order of the negotiated quantity and keeps it in RESTANTE_MIX_PRODUTO,
// which btnCalcularClick and btnLiberarPrecoVendaClick read later.
void TF_DigitacaoPedidoDetalhe::edtQuantidadePrevistaExit(ui::TObject*) {
  if (!Lista().vExibirQtdeNegociadaMixProduto) return;
  // The remainder is written to the order below, so the order has to be in edit state first.
  PoeEmEdicao();
  // The total is taken from the current item row. An order without items counts as 0, which leaves
  // the whole forecast as remainder.
  const double total = Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty()
                           ? Numero(Q_Item_Pedido.FindField("TOTAL_QUANTIDADE_ITEM"))
                           : 0.0;
  const double prevista = Numero(MainTable->FindField("QUANTIDADE_PREVISTA"));
  // The total is rounded to a whole number before the subtraction, halves going to the even one,
  // and the result never falls below zero. A forecast of 1000 with 750.4 ordered leaves 1000 - 750
  // = 250; with 1200 ordered it leaves 0, not -200.
  MainTable->FieldByName("RESTANTE_MIX_PRODUTO").SetAsFloat(std::max(0.0, prevista - core::RoundHalfEven(total, 0)));
  QuantidadePrevista_OK = prevista > 0;
  // On a new order whose header checks have all passed, a quantity above zero completes the
  // header, so the add button is pressed from here. With one check still open, or a quantity of 0,
  // nothing is pressed.
  if (MainTable->State() == db::dsInsert && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK &&
      TabelaPreco_OK && CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && prevista > 0)
    B_Adiciona->Click();
  // The forecast feeds the quantity that PrecoMinimoItem prices with, so prices already remembered
  // no longer hold.
  AtualizaPrecoMinimoItens();
}

// The price data of one item of the grid, for the quantity given; its own table, else the order's.
void TF_DigitacaoPedidoDetalhe::AbrePrecoItem(db::TQuery& consulta, int linha, double quantidade) {
  // Values are read by row number and the cursor is not moved, so a grid repaint or the repricing
  // loop leaves the user's current item alone. The answer stays in the query passed in, where the
  // caller reads PRECO_MINIMO.
  db::TQuery& it = Q_Item_Pedido;
  db::TQuery& cab = *MainTable;
  auto valor = [&](const char* campo) {
    const db::TField* f = it.FindField(campo);
    core::Variant v = f ? it.RowValue(linha, *f) : core::Variant();
    return v.IsNull() ? 0.0 : v.AsFloat();
  };
  // An item with no table, NULL or 0, is priced by the order's table: item 0 and order 12 ask for
  // table 12, item 7 and order 12 ask for table 7.
  const double tabela = valor("SEQUENCIAL_TABELA_PRECO") != 0 ? valor("SEQUENCIAL_TABELA_PRECO")
                                                                : Numero(cab.FindField("SEQUENCIAL_TABELA_PRECO"));
  // Product, line and campaign come from the item; company, client, payment terms, region and
  // representative come from the order. The date is the order's issue date, so an older order is
  // not priced as of today.
  AbrePrecoTabelaEm(consulta, tabela, valor("SEQUENCIAL_PRODUTO"), Numero(cab.FindField("CODIGO_EMPRESA")),
                    Numero(cab.FindField("CODIGO_CLIENTE")), Numero(cab.FindField("SEQUENCIAL_CONDICAO_PAGAMENTO")),
                    valor("SEQUENCIAL_LINHA"), Numero(cab.FindField("SEQUENCIAL_REGIAO_VENDA")),
                    Numero(cab.FindField("CODIGO_REPRESENTANTE")), Numero(cab.FindField("ID_ESPECIE_COBRANCA")),
                    Numero(cab.FindField("ID_SECAO_COMERCIAL")), 0, quantidade, valor("SEQUENCIAL_ITEM_PEDIDO"),
                    valor("ID_CAMPANHA_FIFO"), cab.FieldByName("DATA_EMISSAO").AsDateTime());
}

// The grid's minimum prices are worked out for the rows it draws, once each until the items are
// read again: an order of hundreds of items does not ask the price function for every one of them
// each time an item is saved.
void TF_DigitacaoPedidoDetalhe::AtualizaPrecoMinimoItens() {
  // Must come before the redraw below, or the grid would be drawn again from the old prices.
  vPrecoMinimoItens.clear();
  // PrecoMinimoItem tests this flag instead of reading the order for each row; on a closed order
  // it gives no price at all.
  vPrecoMinimoAberto = MainTable && Q_Item_Pedido.Active() && Numero(MainTable->FindField("FECHADO")) <= 0;
  if (!vPrecoMinimoAberto) return;
  if (Numero(MainTable->FindField("VARIACAO_UNIDADE_VENDIDA")) > 0) pnlMensagemGrid->SetVisible(false);
  cxGridItensDBTV->DataChanged();
}

// Gives nothing for a closed order or a row outside the loaded items, and 0 when the price query
// found no minimum. Callers have to tell these two apart.
std::optional<double> TF_DigitacaoPedidoDetalhe::PrecoMinimoItem(int linha) {
  db::TQuery& it = Q_Item_Pedido;
  if (!vPrecoMinimoAberto || !it.Active() || linha < 0 || linha >= it.RowCount()) return std::nullopt;
  auto valor = [&](const char* campo) {
    const db::TField* f = it.FindField(campo);
    core::Variant v = f ? it.RowValue(linha, *f) : core::Variant();
    return v.IsNull() ? 0.0 : v.AsFloat();
  };
  const double item = valor("SEQUENCIAL_ITEM_PEDIDO");
  // Remembered by item number and not by row, so a price stays with its item if the rows change
  // places.
  if (auto achado = vPrecoMinimoItens.find(item); achado != vPrecoMinimoItens.end()) return achado->second;
  const double prevista = Numero(MainTable->FindField("QUANTIDADE_PREVISTA"));
  // With a negotiated mix the larger of forecast and ordered total counts: a forecast of 500 with
  // 620 ordered is priced for 620. Otherwise the item's own quantity is used.
  const double quantidade = Lista().vExibirQtdeNegociadaMixProduto ? std::max(prevista, valor("TOTAL_QUANTIDADE_ITEM"))
                                                                   : valor("QUANTIDADE_ITEM_FATOR");
  // A query of its own: the item editor reads what Q_PPL_TABELA_PRECO last found.
  if (Q_PrecoMinimo.SQL().Text().empty()) {
    // Copied once, on first use, so both queries run the same text while keeping separate results.
    Q_PrecoMinimo.SetDatabaseName(spine::kDatabaseName);
    Q_PrecoMinimo.SQL().SetText(Q_PPL_TABELA_PRECO.SQL().Text());
  }
  AbrePrecoItem(Q_PrecoMinimo, linha, quantidade);
  // A 0 is remembered too, so an item without a minimum price is not asked for again at each
  // redraw.
  return vPrecoMinimoItens[item] = Numero(Q_PrecoMinimo.FindField("PRECO_MINIMO"));
}

// Settles the pending edit of the order and puts it back in edit state, so the caller can go on
// writing to it. It does nothing when no edit is under way.
void TF_DigitacaoPedidoDetalhe::SalvaOuCancelaPedido(bool modifica) {
  if (!Editando()) return;
  // Set before alterarPedido and Grava are called, so that it already holds while they run.
  modifica_item = modifica;
  if (alterarPedido()) Grava();
  else MainTable->Cancel();
  PoeEmEdicao();
}

// Saves or drops the pending edit, then writes each item's minimum price straight to the database
// as its new unit price, and finally reads the items again.
void TF_DigitacaoPedidoDetalhe::btnCalcularClick(ui::TObject*) {
  if (!btnCalcular->Enabled()) return;
  // While part of the forecast is missing the user must agree to lower it to what was really
  // ordered. Refusing aborts here, before anything has been changed.
  if (Numero(MainTable->FindField("RESTANTE_MIX_PRODUTO")) > 0) {
    if (ui::MessageDlg("ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade prevista e "
                       "prosseguir?\r(Obs: O Valor Unitário Mínimo será calculado com base na nova quantidade prevista).",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
      core::Abort();
    if (Editando()) {
      // The edit so far is settled first; the order is then in edit state again, and the new
      // forecast written below is settled by the second call. An ordered total of 749.6 makes the
      // forecast 750 and the remainder 0.
      SalvaOuCancelaPedido(true);
      MainTable->FieldByName("QUANTIDADE_PREVISTA")
          .SetAsFloat(core::RoundHalfEven(Numero(Q_Item_Pedido.FindField("TOTAL_QUANTIDADE_ITEM")), 0));
      MainTable->FieldByName("RESTANTE_MIX_PRODUTO").SetAsFloat(0);
    }
  }
  SalvaOuCancelaPedido(false);
  if (cxGridItens->CanFocus()) SetActiveControl(cxGridItens);
  // The repricing updates the table directly, so item changes still held in the dataset are
  // dropped before it and not applied over the new prices.
  Q_Item_Pedido.CancelUpdates();
  Q_Item_Pedido.DisableControls();
  // Set up before the transaction so that the controls come back and the items are read again also
  // when the repricing fails.
  ui::Afterwards reabre(
      [this] {
        Q_Item_Pedido.EnableControls();
        AbreItens();
      },
      this);
  // Every item with its own line and table, all of them or none.
  db::RunInTransaction(BaseDeDados(), [this] {
    db::TQuery& it = Q_Item_Pedido;
    const db::TField* total = it.FindField("TOTAL_QUANTIDADE_ITEM");
    for (int linha = 0; linha < it.RowCount(); ++linha) {
      // Each item is priced for the order's whole quantity, not its own, which is the point of
      // negotiating a mix. This runs on the shared price query, which is left holding the last
      // item's figures.
      AbrePrecoItem(Q_PPL_TABELA_PRECO, linha, total ? it.RowValue(linha, *total).AsFloat() : 0.0);
      const double minimo = Numero(Q_PPL_TABELA_PRECO.FindField("PRECO_MINIMO"));
      // An item for which no minimum was found keeps its present prices instead of being set to 0;
      // the loop goes on with the others.
      if (minimo <= 0) continue;
      spine::SharedQuery atualiza(kSqlPrecoMinimoItem);
      atualiza.ParamByName("PRECO_MINIMO").SetAsFloat(minimo);
      // Passed on as raw values and not through Numero, so a NULL is not turned into 0.
      atualiza.ParamByName("PESO_MINIMO_NEGOCIADO").SetValue(Q_PPL_TABELA_PRECO.FieldByName("PESO_MINIMO_NEGOCIADO").Value());
      atualiza.ParamByName("PRECO_MINIMO_TABELA").SetValue(Q_PPL_TABELA_PRECO.FieldByName("PRECO_MINIMO_TABELA").Value());
      atualiza.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(it.RowValue(linha, it.FieldByName("SEQUENCIAL_ITEM_PEDIDO")));
      atualiza.ExecSQL();
    }
  });
}

// ---- the price release of the current item --------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::btnLiberarPrecoVendaClick(ui::TObject*) {
  if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty()) return;
  db::TQuery& cab = *MainTable;
  db::TQuery& it = Q_Item_Pedido;
  // The release is tied to the negotiated quantity, so it has to wait until the ordered items
  // reach it.
  if (Numero(cab.FindField("RESTANTE_MIX_PRODUTO")) > 0) {
    ui::MessageDlg("Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  ILiberacaoPreco& liberacao = *F_LiberacaoPreco;
  // Clears the request and reloads the items on both ways out below, after a change and after a
  // new release. An element left behind would make the forms believe they still work for this
  // order.
  ui::Afterwards fim(
      [this, &liberacao] {
        liberacao.vLiberacaoTelaPedido().clear();
        AbreItens();
      },
      this);
  // The release is looked up with the quantity a new one would be made with, so that the same
  // item finds its release again instead of making another.
  const std::string tipo = cab.FieldByName("TIPO_QTDE_NEGOCIADA").AsString();
  // "P" takes the order's forecast and "I" the item's own quantity; other types ask with 0. The
  // same number goes to PESO_MINIMO_LIBERACAO in both lookup and request.
  const double quantidade = tipo == "P"   ? Numero(cab.FindField("QUANTIDADE_PREVISTA"))
                            : tipo == "I" ? Numero(it.FindField("QUANTIDADE_ITEM_FATOR"))
                                          : 0.0;
  Q_LiberacaoPreco.Close();
  for (const char* c : {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "SEQUENCIAL_TABELA_PRECO", "CODIGO_EMPRESA"})
    Q_LiberacaoPreco.ParamByName(c).SetValue(cab.FieldByName(c).Value());
  Q_LiberacaoPreco.ParamByName("SEQUENCIAL_PRODUTO").SetValue(it.FieldByName("SEQUENCIAL_PRODUTO").Value());
  Q_LiberacaoPreco.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(it.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  // Cuts the time off, since the lookup compares for equality: 45000.75 becomes 45000.
  Q_LiberacaoPreco.ParamByName("DATA_VENCIMENTO").SetAsDateTime(std::floor(cab.FieldByName("DATA_EMISSAO").AsDateTime()));
  Q_LiberacaoPreco.ParamByName("QUANTIDADE").SetAsFloat(quantidade);
  Q_LiberacaoPreco.Open();

  liberacao.SelecionaEmpresa(Numero(cab.FindField("CODIGO_EMPRESA")));
  // The single empty element has to be there before the list is used, as it marks that the forms
  // work for an order. The reference taken below holds only while the vector is not resized.
  liberacao.vLiberacaoTelaPedido().assign(1, TLiberacaoTelaPedido{});
  liberacao.B_LocalizaClick();
  TLiberacaoTelaPedido& pedido = liberacao.vLiberacaoTelaPedido().front();
  if (!Q_LiberacaoPreco.IsEmpty()) {
    // Oracle sorts NULLs last in ascending order, so a release already tied to this item is taken
    // before one tied to none.
    liberacao.MainTable().Locate("ID_LIBERACAO_PRECO", Q_LiberacaoPreco.FieldByName("ID_LIBERACAO_PRECO").Value());
    // An existing release gets only the item's current price; the rest of the request stays at its
    // defaults.
    pedido.PRECO_LIBERADO = Numero(it.FindField("VALOR_UNITARIO"));
    liberacao.AlteraLiberacao();
    return;
  }
  // The request carries the entity codes of client and representative, while the lookup above goes
  // by CODIGO_CLIENTE and CODIGO_REPRESENTANTE. The two must not be swapped.
  pedido.CODIGO_CLIENTE = Numero(cab.FindField("CODIGO_ENTIDADE_CLIENTE"));
  pedido.CODIGO_EMPRESA = Numero(cab.FindField("CODIGO_EMPRESA"));
  pedido.CODIGO_REPRESENTANTE = Numero(cab.FindField("CODIGO_ENTIDADE_REPRESENTANTE"));
  pedido.SEQUENCIAL_TABELA_PRECO = Numero(cab.FindField("SEQUENCIAL_TABELA_PRECO"));
  pedido.NUMERO_TABELA = cab.FieldByName("NUMERO_TABELA").AsString();
  pedido.CODIGO_PRODUTO = it.FieldByName("CODIGO_PRODUTO").AsString();
  pedido.PRECO_LIBERADO = Numero(it.FindField("VALOR_UNITARIO"));
  pedido.DATA = cab.FieldByName("DATA_EMISSAO").AsDateTime();
  pedido.SEQUENCIAL_ITEM_PEDIDO = Numero(it.FindField("SEQUENCIAL_ITEM_PEDIDO"));
  pedido.PESO_MINIMO_LIBERACAO = quantidade;
  pedido.SEQUENCIAL_CONDICAO_PAGAMENTO = Numero(cab.FindField("SEQUENCIAL_CONDICAO_PAGAMENTO"));
  pedido.CODIGO_CONDICAO_PAGAMENTO = cab.FieldByName("CODIGO_CONDICAO_PAGAMENTO").AsString();
  liberacao.NovaLiberacao();
}

}  // namespace order_editor
