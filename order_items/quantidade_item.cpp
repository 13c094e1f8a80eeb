// The item's quantity, value, discount and commission, and the automatic advance to the next item.
#include <cmath>

#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_items {

namespace {

// Gives the field as a double, with 0 standing for null and for a value whose conversion raises
// core::Exception. The arithmetic below therefore needs no null tests, but it cannot tell a
// missing value from a real zero.
double ValorLido(const db::TField& f) {
  try {
    return f.IsNull() ? 0 : f.AsFloat();
  } catch (const core::Exception&) {
    return 0;
  }
}

// An item sold by volumes counts whole ones: its reservations and criteria count them so.
void ConfereVolumes(const db::TQuery& item, const char* campo) {
  const db::TField& quantidade = item.FieldByName("QUANTIDADE");
  const double q = ValorLido(quantidade);
  const std::string unidade = item.FieldByName("TIPO_UNIDADE_MEDIDA").AsString();
  // The test compares the quantity with its own whole part: 2.5 volumes is refused and 3 passes. A
  // null quantity reads as 0 and passes too, so a field left blank is not reported here.
  if ((unidade == "U" || unidade == "UN") && q != std::trunc(q))
    throw core::EConvertError("O valor " + core::FloatToStr(q) + " não serve para o campo " + campo +
                              ": o item é vendido em volumes, digite um número inteiro de volumes.");
}

// The weight the quantity reserves (volumes times the average weight) is a NUMBER(15,3) column of
// the stock reservation: a quantity whose weight does not fit is refused where it is typed.
void ConferePesoReservado(const db::TQuery& item, double pesoMedio, const char* campo) {
  if (item.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "P") return;  // the quantity is the weight
  const double q = ValorLido(item.FieldByName("QUANTIDADE"));
  // Rounding to the column's three places comes before the comparison, because rounding can itself
  // reach the limit: 999999999999.9996 kg becomes 1000000000000.000 and is refused.
  const double peso = core::RoundHalfAwayFromZero(q * pesoMedio, 3);
  if (std::fabs(peso) >= 1e12)
    throw core::EConvertError("O valor " + core::FloatToStr(q) + " não cabe no campo " + campo + ": " +
                              core::FloatToStr(q) + " volumes de " + core::FloatToStr(pesoMedio) + " kg pesam " +
                              core::FloatToStr(peso) +
                              " kg, e o peso reservado vai até 12 algarismos antes da vírgula e 3 depois.");
}

}  // namespace

void TF_DigitacaoPedidoDetalheProduto::DBEdit2Enter(ui::TObject*) {
  vUnidadeMedida = Item().FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ? "UN" : "KG";
  // With no product code typed, the focus goes back to the code box if it can take it. The
  // quantity is still remembered on the next line.
  if (core::Trim(Codigo_Produto->Text()).empty() && Codigo_Produto->CanFocus()) SetActiveControl(Codigo_Produto);
  // Starting value for DBEdit2Exit, which compares the quantity on leaving with this one to know
  // whether it changed.
  Old_quantidade = ValorLido(Item().FieldByName("QUANTIDADE"));
}

// Reacts to a changed quantity in a fixed order: whole volumes are checked, the unit price is
// determined if the rules ask for it, the total is calculated from that price, and the reserved
// weight is checked last, after Valor_Total has run CalculaPesoMedio.
void TF_DigitacaoPedidoDetalheProduto::DBEdit2Exit(ui::TObject*) {
  if (ActiveControl()) VerificaExpedicao();
  New_quantidade = ValorLido(Item().FieldByName("QUANTIDADE"));
  // Passing through the box without changing the number stops here, so an unchanged quantity does
  // not replace the unit price already in the item.
  if (!Editando() || New_quantidade == Old_quantidade) return;
  ConfereVolumes(Item(), "Quantidade");
  const bool altera = AlteraPreco && Numero("CONDICAO_DESCONTO_ACRESCER") != 1;
  const std::string codigo = Item().FieldByName("CODIGO_PRODUTO").AsString();
  bool determina = false;
  // vQtdeNegociadaPorItem forces a new price. Otherwise nothing is determined while altera is
  // true; with altera false, an item being inserted needs vExigeInfQtdeAuxiliar equal to 1, and an
  // existing item gets a price if it has none.
  if (Lista().vQtdeNegociadaPorItem) determina = true;
  else if (Inserindo()) determina = editor_->vExigeInfQtdeAuxiliar == 1 && !altera;
  else determina = !altera && Item().FieldByName("VALOR_UNITARIO").IsNull();
  // Comes after the choices above because a nonzero ID_CAMPANHA_FIFO overrides them, even when
  // altera is true.
  if (Item().FieldByName("ID_CAMPANHA_FIFO").AsFloat() != 0) determina = true;
  if (determina) Item().FieldByName("VALOR_UNITARIO").SetValue(DeterminaPrecoItem(codigo, vSequencialTabelaPreco));
  Valor_Total();
  ConferePesoReservado(Item(), xPeso, "Quantidade");
}

// Recalculates VALOR_TOTAL from unit price, quantity and percentage discount. At 10 per KG, 3
// volumes with xPeso 2.5 give a base of 75, and a DESCONTO of 10 leaves 67.5.
void TF_DigitacaoPedidoDetalheProduto::Valor_Total() {
  CalculaPesoMedio();
  db::TQuery& item = Item();
  const double unitario = ValorLido(item.FieldByName("VALOR_UNITARIO"));
  const double quantidade = ValorLido(item.FieldByName("QUANTIDADE"));
  double base = unitario * quantidade;
  // A price per KG on an item not counted by weight has to be multiplied by xPeso as well. For
  // type "P" the quantity is already the weight, so xPeso would count it twice.
  if (item.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() != "P" &&
      item.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString() == "KG")
    base = unitario * quantidade * xPeso;
  const double valor = base - ValorLido(item.FieldByName("DESCONTO")) / 100 * base;
  // Comes before the write because DBEdit3Exit, DBEdit5Exit and DBEdit1Exit get here without the
  // Editando() test that DBEdit2Exit makes.
  PoeItemEmEdicao();
  // Both settings must match for the total to keep its full decimals. Otherwise it is rounded to
  // two places: 3 times 3.333 is stored as 9.999 in the first case and as 10.00 in the second.
  const bool moedaEstrangeira = spine::RetornaConfiguracao("CODIGO_PAIS_EMPRESA").AsString() == "5860" &&
                                spine::RetornaConfiguracao("MOEDA_ESTRANGEIRA1").AsFloat() == editor_->vIndiceDolar;
  item.FieldByName("VALOR_TOTAL").SetValue(moedaEstrangeira ? valor : ArredondaValor(2, valor));
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit3Exit(ui::TObject*) {
  Valor_Total();
  // The total is already up to date here. The advance is left for later when another box or the
  // export tab is showing; DBEdit5 and DBEdit1 have exits that advance by themselves.
  if (Origem("BO") || DBEdit5->Visible() || DBEdit1->Visible() || tsExportacao->TabVisible()) return;
  if (ValorLido(Item().FieldByName("VALOR_UNITARIO")) <= 0 || ValorLido(Item().FieldByName("QUANTIDADE")) <= 0) return;
  // AvancaNovoItem does nothing while the code box is disabled, so it is enabled first, unless
  // B_Produto is disabled too.
  if (!Codigo_Produto->Enabled()) Codigo_Produto->SetEnabled(B_Produto->Enabled());
  // An existing item is saved through B_Grava, because AvancaNovoItem acts on an item being
  // inserted and would do nothing for this one.
  if (Item().State() == db::dsEdit) B_Grava->Click();
  else AvancaNovoItem(true);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit5Exit(ui::TObject*) {
  Valor_Total();
  // While DBEdit1 is visible the advance belongs to its exit, so the item is not closed before
  // that box has been visited.
  if (DBEdit1->Visible() || ValorLido(Item().FieldByName("VALOR_UNITARIO")) <= 0) return;
  if (!Codigo_Produto->Enabled()) Codigo_Produto->SetEnabled(true);
  AvancaNovoItem(true);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit5KeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  // Return is still subject to the tests in AvancaNovoItem: with a null price, a blank code or an
  // item not being inserted, the key advances nothing.
  if (Key == ui::VK_RETURN) AvancaNovoItem(true);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit1Exit(ui::TObject*) {
  Valor_Total();
  if (!Codigo_Produto->Enabled()) Codigo_Produto->SetEnabled(true);
  AvancaNovoItem(true);
}

// Starts the next item by clicking B_Novo, provided the current one has a price and a product
// code, the code box is enabled and the item is being inserted. A price of 0 is not null and
// passes here; DBEdit3Exit and DBEdit5Exit turn it away before calling.
void TF_DigitacaoPedidoDetalheProduto::AvancaNovoItem(bool avanca) {
  if (!avanca || Item().FieldByName("VALOR_UNITARIO").IsNull()) return;
  if (!core::Trim(Codigo_Produto->Text()).empty() && Codigo_Produto->Enabled() && Inserindo()) B_Novo->Click();
}

// Offers the item's commission when both permissions are granted, one read for the order and one
// for the employee. Q_Comissao is reopened on each call because it depends on the order, while
// Q_Parametro_Funcionario stays open once loaded. A missing row counts as no permission.
void TF_DigitacaoPedidoDetalheProduto::ComissaoProduto() {
  Q_Comissao.Close();
  Q_Comissao.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Pedido().FieldByName("SEQUENCIAL_PEDIDO").Value());
  Q_Comissao.Open();
  if (!Q_Parametro_Funcionario.Active()) Q_Parametro_Funcionario.Open();
  const bool altera = !Q_Comissao.IsEmpty() && Q_Comissao.FieldByName("ALTERA_COMISSAO_ITEM_PEDIDO").AsInteger() == 1;
  const bool ve = !Q_Parametro_Funcionario.IsEmpty() &&
                  Q_Parametro_Funcionario.FieldByName("PERMITE_VISUALIZAR_COMISSAO").AsInteger() == 1;
  if (!altera || !ve) return;
  spine::SharedQuery padrao(
      "SELECT /*PRG# 271*/ VELKA_VEN.PKG_PEDIDO.COMISSAO(:sequencial_pedido, (SELECT P.SEQUENCIAL_PRODUTO FROM "
      "VELKA_VEN.PRODUTO P WHERE P.CODIGO_PRODUTO = :Codigo_Produto), :sequencial_tabela_preco) Comissao FROM DUAL");
  padrao.ParamByName("sequencial_pedido").SetValue(Pedido().FieldByName("SEQUENCIAL_PEDIDO").Value());
  padrao.ParamByName("Codigo_Produto").SetValue(Item().FieldByName("CODIGO_PRODUTO").Value());
  const db::TField& tabela = Item().FieldByName("SEQUENCIAL_TABELA_PRECO");
  // The item's own price table takes precedence; the form's current one serves while the item has
  // none.
  padrao.ParamByName("sequencial_tabela_preco").SetValue(tabela.IsNull() ? vSequencialTabelaPreco : tabela.AsFloat());
  padrao.Open();
  const double comissao = padrao.IsEmpty() ? 0 : ValorLido(padrao.FieldByName("Comissao"));
  PoeItemEmEdicao();
  // An existing item keeps the commission it already has, while a new or blank one takes the
  // calculated value. OldComissao receives the calculated value in both cases, so it can differ
  // from the field.
  if (Inserindo() || Item().FieldByName("COMISSAO").IsNull()) Item().FieldByName("COMISSAO").SetValue(comissao);
  OldComissao = comissao;
  // Making DBEdit1 visible also changes the flow: DBEdit3Exit and DBEdit5Exit then stop advancing
  // and leave that to DBEdit1Exit. The casts give the list a single element type.
  for (ui::TControl* c : {static_cast<ui::TControl*>(DBEdit1), static_cast<ui::TControl*>(lbComissao),
                          static_cast<ui::TControl*>(lbPercComissao)})
    c->SetVisible(true);
}

}  // namespace order_items
