// The order editor's items: their query and update statements, the weight of the order, the
// grid with its footer, colours and hint, and the enabling of the item buttons.
#include <optional>
#include <string>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/pedido_detalhe_comum.h"
#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

namespace {

// Builds the item grid from a static column table and keeps it and the item buttons in step with
// the order. Opening Q_Item_Pedido sets the display formats and the quantity still open in a
// product mix; scrolling works out again which buttons are enabled. The draw handler colours cells
// from the grid's values and brings up the low-price notice, and the two mouse handlers share
// vRegistroHint to show the hint once per row. CriaGradeItens must run before these handlers fire,
// since they use the controls it creates. Two lookups at the end serve other actions: the count of
// stored items and whether an item may be cut.
struct Coluna {
  // The component name, by which the footer and the mouse handler find the column; a rename here
  // must be made there too.
  const char* nome;
  const char* titulo;
  // Not unique: QUANTIDADE_ITEM_FATOR feeds both a titled column and an untitled one, so a lookup
  // by field is ambiguous for it.
  const char* campo;
  // 0 leaves the grid's default width.
  int largura;
  bool visivel;
};

const Coluna kColunas[] = {
    {"cxGridItensDBTVCODIGO_PRODUTO", "Produto", "CODIGO_PRODUTO", 60, true},
    {"cxGridItensDBTVNOME", "Descrição", "NOME", 220, true},
    {"cxGridItensDBTVDATA_VALIDADE", "Validade", "DATA_VALIDADE", 70, true},
    {"cxGridItensDBTVNUMERO_ITENS", "Nº Itens", "QUANTIDADE_ITEM_FATOR", 60, false},
    {"cxGridItensDBTVQUANTIDADE_ITEM", "Quantidade", "QUANTIDADE_ITEM", 70, true},
    {"cxGridItensDBTVPESO_ITEM", "Peso", "PESO_ITEM", 80, true},
    {"cxGridItensDBTVTIPO_UNIDADE_MEDIDA", "Und", "TIPO_UNIDADE_MEDIDA", 35, true},
    {"cxGridItensDBTVVALOR_UNITARIO", "Unitário", "VALOR_UNITARIO", 75, true},
    {"cxGridItensDBTVPRECO_MINIMO", "Preço Mínimo", "PRECO_MINIMO", 75, false},
    {"cxGridItensDBTVVALOR_TOTAL", "Total", "VALOR_TOTAL", 85, true},
    {"cxGridItensDBTVQUANTIDADE_ORIGINAL", "Qtde Original", "QUANTIDADE_ORIGINAL", 80, true},
    {"cxGridItensDBTVQUANTIDADE_EXPEDIDO", "Unidade", "QUANTIDADE_EXPEDIDO", 60, true},
    {"cxGridItensDBTVNUMERO_TABELA", "Código", "NUMERO_TABELA", 50, true},
    {"cxGridItensDBTVDESCRICAO_TABELA", "Tabela de Preço", "DESCRICAO_TABELA", 160, true},
    {"cxGridItensDBTVSEQUENCIAL_ITEM_PEDIDO", "", "SEQUENCIAL_ITEM_PEDIDO", 0, false},
    {"cxGridItensDBTVSEQUENCIAL_PRODUTO", "", "SEQUENCIAL_PRODUTO", 0, false},
    {"cxGridItensDBTVTOTAL_QUANTIDADE_ITEM", "", "TOTAL_QUANTIDADE_ITEM", 0, false},
    {"cxGridItensDBTVSEQUENCIAL_LINHA", "", "SEQUENCIAL_LINHA", 0, false},
    {"cxGridItensDBTVQUANTIDADE_ITEM_FATOR", "", "QUANTIDADE_ITEM_FATOR", 0, false},
    {"cxGridItensDBTVID_CAMPANHA_FIFO", "", "ID_CAMPANHA_FIFO", 0, false},
    {"cxGridItensDBTVSEQUENCIAL_TABELA_PRECO", "", "SEQUENCIAL_TABELA_PRECO", 0, false},
};

constexpr const char* kHintNumeroItens = "Base de calculo para variação de preços por unidade vendida";

// A missing field and a null both read as 0, so an order query without FECHADO, for instance,
// counts as not closed.
double Numero(const db::TField* f) { return f && !f->IsNull() ? f->AsFloat() : 0.0; }

// A field the query does not return is skipped, so the formats can be listed without matching the
// query exactly.
void Formato(db::TDataSet& ds, const char* campo, const char* formato) {
  if (db::TField* f = ds.FindField(campo)) f->SetDisplayFormat(formato);
}

}  // namespace

// The insert events are set in CriaItens. The checks of a save run in BeforePost, and the write to
// the database in AfterPost.
void TF_DigitacaoPedidoDetalhe::CriaItensPedido() {
  Q_Item_Pedido.BeforeOpen = [this](db::TDataSet& d) { Q_Item_PedidoBeforeOpen(d); };
  Q_Item_Pedido.AfterOpen = [this](db::TDataSet& d) { Q_Item_PedidoAfterOpen(d); };
  Q_Item_Pedido.AfterScroll = [this](db::TDataSet& d) { Q_Item_PedidoAfterScroll(d); };
  Q_Item_Pedido.BeforePost = [this](db::TDataSet& d) { Q_Item_PedidoBeforePost(d); };
  Q_Item_Pedido.AfterPost = [this](db::TDataSet& d) { Q_Item_PedidoAfterPost(d); };
  Q_Item_Pedido.BeforeDelete = [this](db::TDataSet& d) { Q_Item_PedidoBeforeDelete(d); };
  Q_Item_Pedido.AfterDelete = [this](db::TDataSet& d) { Q_Item_PedidoAfterDelete(d); };
  CriaLiberacaoPreco();
  CriaDescontos();
}

void TF_DigitacaoPedidoDetalhe::CriaGradeItens() {
  cxGridItens = ui::Make<ui::TcxGrid>(this, "cxGridItens", Tab_Produto);
  cxGridItensDBTV = ui::Make<ui::TcxGridDBTableView>(this, "cxGridItensDBTV");
  cxGridItens->AddLevel("cxGridItensLevel1")->SetGridView(cxGridItensDBTV);
  // The grid is read-only, so that changes go through the item editor opened by the buttons.
  cxGridItensDBTV->OptionsData.Editing = false;
  cxGridItensDBTV->OptionsData.Inserting = false;
  cxGridItensDBTV->OptionsData.Deleting = false;
  cxGridItensDBTV->OptionsView.Footer = true;
  cxGridItensDBTV->OptionsView.GroupByBox = false;
  auto& dc = cxGridItensDBTV->DataController();
  dc.SetDataSource(&DSQ_Item_Pedido);
  dc.SetKeyFieldNames("SEQUENCIAL_ITEM_PEDIDO");
  // The columns must exist before the footer is set up, as the sums below look them up by name.
  for (const Coluna& c : kColunas) {
    ui::TcxGridDBColumn* col = cxGridItensDBTV->CreateColumn(c.nome);
    col->SetCaption(c.titulo);
    col->SetFieldName(c.campo);
    if (c.largura) col->SetWidth(c.largura);
    col->SetVisible(c.visivel);
  }
  // Used without a null check: PRECO_MINIMO must stay in kColunas even though it is hidden.
  cxGridItensDBTV->FindColumnByFieldName("PRECO_MINIMO")->SetAlignment(ui::TAlignment::taRightJustify);
  auto coluna = [this](const char* nome) { return Find<ui::TcxGridColumn>(nome); };
  dc.AddFooterSummary(ui::TcxSummaryKind::skSum, "PESO_ITEM", "###,##0.000", coluna("cxGridItensDBTVPESO_ITEM"));
  dc.AddFooterSummary(ui::TcxSummaryKind::skSum, "VALOR_TOTAL", "###,##0.00", coluna("cxGridItensDBTVVALOR_TOTAL"));
  dc.AddFooterSummary(ui::TcxSummaryKind::skSum, "QUANTIDADE_ORIGINAL", "###,##0.000",
                      coluna("cxGridItensDBTVQUANTIDADE_ORIGINAL"));
  dc.AddFooterSummary(ui::TcxSummaryKind::skSum, "QUANTIDADE_ITEM_FATOR", ",##0", coluna("cxGridItensDBTVNUMERO_ITENS"));
  // These two sums are tied to no column, unlike those above. QUANTIDADE_ITEM_FATOR is therefore
  // summed twice, the first time under "Nº Itens".
  dc.AddFooterSummary(ui::TcxSummaryKind::skSum, "QUANTIDADE_ITEM", "###,##0");
  dc.AddFooterSummary(ui::TcxSummaryKind::skSum, "QUANTIDADE_ITEM_FATOR", "###,##0");
  cxGridItensDBTV->OnCustomDrawCell = [this](ui::TcxGridTableView* v, ui::TcxCanvas& c, const ui::TcxGridCellInfo& i,
                                             bool& d) { cxGridItensDBTVCustomDrawCell(v, c, i, d); };
  cxGridItensDBTV->OnMouseMove = [this](ui::TObject* s, ui::TShiftState sh, int x, int y) {
    cxGridItensDBTVMouseMove(s, sh, x, y);
  };
  cxGridItensDBTV->OnMouseLeave = [this](ui::TObject* s) { cxGridItensDBTVMouseLeave(s); };
  cxHintStyleController1 = ui::Make<ui::TcxHintStyleController>(this, "cxHintStyleController1");
  pnlMensagemGrid = ui::Make<ui::TPanel>(this, "pnlMensagemGrid", Tab_Produto);
  pnlMensagemGrid->SetAlign(ui::TAlign::alBottom);
  // Hidden until the draw handler meets a price below its minimum.
  pnlMensagemGrid->SetVisible(false);
  lblMensagemGrid = ui::Make<ui::TLabel>(this, "lblMensagemGrid", pnlMensagemGrid);
  lblMensagemGrid->SetCaption("* Preço unitário venda menor que o preço mínimo permitido");
  lblMensagemGrid->Font()->SetColor(ui::clRed);
}

// ---- the query's events --------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeOpen(db::TDataSet&) {
  // With another country code the index is reset to 0 and V_INDICE_DOLAR is not set. This runs
  // before the open because a bind must have its value by then.
  if (spine::RetornaConfiguracao("CODIGO_PAIS_EMPRESA").AsString() != "5860") {
    vIndiceDolar = 0;
    return;
  }
  Q_Item_Pedido.ParamByName("V_INDICE_DOLAR").SetAsFloat(vIndiceDolar);
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterOpen(db::TDataSet& ds) {
  Formato(ds, "DESCONTO", "#,###,###,##0.00");
  for (const char* c : {"VALOR_UNITARIO", "VALOR_UNITARIO_FATURAMENTO"}) Formato(ds, c, "###,##0.0000");
  for (const char* c : {"PRECO_CUSTO", "PESO_MINIMO_EXPEDICAO", "VALOR_TOTAL_FATURAMENTO"}) Formato(ds, c, "###,##0.00");
  for (const char* c : {"QUANTIDADE_FATURAMENTO", "QUANTIDADE_AUXILIAR", "QUANTIDADE_EXPEDIDO", "PESO_ITEM"})
    Formato(ds, c, "###,###0.000");
  // The optional decimal shows 12.5 with one place and 12 with none.
  Formato(ds, "QUANTIDADE_ITEM", "###,##0.#");
  // In the footer's form, so that the column and its sum read alike.
  Formato(ds, "QUANTIDADE_ORIGINAL", "###,##0.000");
  // Totals get three places only when the index equals the configured foreign currency value
  // exactly; the comparison has no tolerance.
  const bool moedaEstrangeira = spine::RetornaConfiguracao("CODIGO_PAIS_EMPRESA").AsString() == "5860" &&
                                spine::RetornaConfiguracao("MOEDA_ESTRANGEIRA1").AsFloat() == vIndiceDolar;
  Formato(ds, "VALOR_TOTAL", moedaEstrangeira ? "###,###0.000" : "#,###,###,##0.00");
  Formato(ds, "VALOR_TOTAL_GERAL_PEDIDO", moedaEstrangeira ? "###,##0.000" : "###,##0.00");
  if (Lista().vExibirQtdeNegociadaMixProduto && MainTable) {
    // Taken from the current row, not summed over the rows here; an empty order counts as 0.
    const double total = ds.IsEmpty() ? 0.0 : Numero(ds.FindField("TOTAL_QUANTIDADE_ITEM"));
    // Halves round to the even number: with 100 planned and a total of 10.5, the total becomes 10
    // and 90 remain.
    const double restante = Numero(MainTable->FindField("QUANTIDADE_PREVISTA")) - core::RoundHalfEven(total, 0);
    // Written only while the order is in edit, since a field cannot be assigned otherwise. A total
    // of 120 against 100 planned gives -20, stored as 0.
    if (Editando()) MainTable->FieldByName("RESTANTE_MIX_PRODUTO").SetAsFloat(restante < 0 ? 0 : restante);
  }
  AtualizaPrecoMinimoItens();
}

// ---- the item buttons ------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterScroll(db::TDataSet&) {
  // Items can scroll before the order is open; the buttons then keep their state.
  if (!MainTable || !MainTable->Active()) return;
  // Despite the name, true enables the grid's controls and false disables them.
  auto trava = [this](bool livre) { spine::HabilitaControles(cxGridItens, livre); };
  // Switches off deleting as well as cutting, so a path that allows deleting must enable B_Exclui
  // after this call, as refaturamento does.
  auto semCorte = [this] {
    B_Exclui->SetEnabled(false);
    for (const char* nome : {"btnCortarProdutoPedido", "btnListaCortesProdutos"})
      if (auto* b = Find<ui::TControl>(nome)) b->SetEnabled(false);
  };
  // Not the reverse of semCorte: B_Exclui is left as it was.
  auto comCorte = [this] {
    for (const char* nome : {"btnCortarProdutoPedido", "btnListaCortesProdutos"})
      if (auto* b = Find<ui::TControl>(nome)) b->SetEnabled(true);
  };
  // Returned goods invoiced again: their items are changed or deleted, never added or cut.
  auto refaturamento = [&] {
    B_Adiciona->SetEnabled(false);
    semCorte();
    B_Altera->SetEnabled(true);
    B_Exclui->SetEnabled(true);
    trava(true);
  };
  // True for an empty order too, as there is nothing shipped that would restrict the buttons.
  const bool semLote = Q_Item_Pedido.IsEmpty() || Numero(Q_Item_Pedido.FindField("EXPEDIDO")) <= 0;
  const std::string& origem = Lista().origem;
  // A closed or derived order keeps the change button, while adding, deleting, cutting and the
  // grid are switched off. It comes first, so none of the rules below can enable them again.
  if (Numero(MainTable->FindField("FECHADO")) == 1 || PedidoDerivado()) {
    B_Adiciona->SetEnabled(false);
    semCorte();
    B_Altera->SetEnabled(true);
    trava(false);
    return;
  }
  // Leaves the buttons as they stand, btnCalcular included.
  if (spine::CalculoFaturamentoMetodoC()) return;
  const bool refaturado = Numero(MainTable->FindField("PEDIDO_REFATURADO")) == 1;
  // Two rule sets follow: this one goes by the order's condition and origin, the one for "R" also
  // by seal and shipping mode.
  if (spine::RetornaConfiguracao("FORMA_FATURAMENTO").AsString() != "R") {
    if (Texto("CONDICAO_PEDIDO") == "FATURADO" || (refaturado && origem != "BO")) {
      B_Adiciona->SetEnabled(false);
      semCorte();
      trava(false);
    } else if (origem != "BO") {
      // With nothing shipped the whole button panel is enabled; otherwise changing stays possible
      // but deleting and cutting do not.
      if (semLote) {
        spine::HabilitaControles(pnlBotoesItens, true);
        trava(true);
      } else {
        B_Altera->SetEnabled(true);
        semCorte();
      }
    } else {
      refaturamento();
    }
  } else {
    // Another field and another spelling than CONDICAO_PEDIDO above; the comparison is
    // case-sensitive.
    const bool faturado = Texto("SITUACAO_PED") == "Faturado";
    // An order from "CA" without a seal is free at once. Any other is free only with a shipping
    // mode above 0 and neither invoiced nor invoiced again; failing that, an uninvoiced "BO" order
    // gets the returned-goods rules, and the rest may be changed and cut.
    bool livre = MainTable->FieldByName("NUMERO_LACRE").IsNull() && origem == "CA";
    if (!livre) {
      if (Numero(MainTable->FindField("MODO_EMBARQUE")) > 0 && !faturado && !refaturado) {
        livre = true;
      } else if (origem == "BO" && !faturado) {
        refaturamento();
      } else {
        B_Altera->SetEnabled(true);
        comCorte();
      }
    }
    // Evaluated after the block above, which may have set it. A free order accepts new items even
    // if the current one is shipped; the shipped item itself can be changed but not deleted or
    // cut.
    if (livre) {
      B_Adiciona->SetEnabled(true);
      if (semLote) {
        spine::HabilitaControles(pnlBotoesItens, true);
        trava(true);
      } else {
        B_Altera->SetEnabled(true);
        B_Exclui->SetEnabled(false);
        trava(false);
        semCorte();
      }
    }
  }
  // Reached only when no early return was taken above.
  if (Lista().vExibirQtdeNegociadaMixProduto) btnCalcular->SetEnabled(!Q_Item_Pedido.IsEmpty());
}

// ---- colours and hint --------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVCustomDrawCell(ui::TcxGridTableView* Sender, ui::TcxCanvas& ACanvas,
                                                              const ui::TcxGridCellInfo& AViewInfo, bool&) {
  // Reads by field name, so fields without a column, such as ROTULO and QUANTIDADE_CORTE, work as
  // well. A null counts as 0.
  auto valor = [&](const char* campo) {
    core::Variant v = Sender->DataController().FieldValue(AViewInfo.RecordIndex, campo);
    return v.IsNull() ? 0.0 : v.AsFloat();
  };
  // Later assignments win: cancelled (red) goes before fully cut (green), selection turns either
  // white, and a price below the minimum turns even a selected cell's text red.
  ACanvas.Font.Color = ui::clBlack;
  if (Sender->DataController().FieldValue(AViewInfo.RecordIndex, "ROTULO").AsString() == "CANCELADO")
    ACanvas.Font.Color = ui::clRed;
  else if (valor("QUANTIDADE") == 0 && valor("QUANTIDADE_CORTE") > 0)
    ACanvas.Font.Color = ui::clGreen;
  if (AViewInfo.Selected) {
    ACanvas.Font.Color = ui::clWhite;
    ACanvas.Brush.Color = ui::RGB(10, 36, 106);
  }
  // Skipped while an item is being edited or inserted, when its price may still be unfinished.
  if (vPERMITE_LIBERAR_PRECO_VENDA && Q_Item_Pedido.State() != db::dsEdit && Q_Item_Pedido.State() != db::dsInsert) {
    // The numbers themselves, not their display texts: a price of a thousand or more carries a
    // thousands separator that no text-to-number reading takes.
    const std::optional<double> minimo = PrecoMinimoItem(AViewInfo.RecordIndex);
    // Compared as four-place decimals: 12.34561 and 12.3456 are equal, so the price is not marked.
    // An item without a minimum is not marked either.
    if (minimo && core::Currency(valor("VALOR_UNITARIO")) < core::Currency(*minimo)) {
      ACanvas.Font.Color = ui::clRed;
      pnlMensagemGrid->SetVisible(true);
    }
  }
  // Comes last so that it paints with the brush chosen above.
  ACanvas.FillRect();
}

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVMouseMove(ui::TObject*, ui::TShiftState, int X, int Y) {
  ui::TcxGridHitTest hit = cxGridItensDBTV->GetHitTest(X, Y);
  // The cast gives null for a cell whose row is not a data row, and such a spot is treated like
  // empty space.
  auto* linha = hit.kind == ui::TcxGridHitTest::htCell ? dynamic_cast<ui::TcxGridDataRow*>(hit.Row) : nullptr;
  if (linha && hit.Column && hit.Column->Name() == "cxGridItensDBTVNUMERO_ITENS") {
    // Shows the hint again only on entering another row; without the test each movement inside the
    // cell would restart it. The pointer is just compared here, not followed.
    if (linha != vRegistroHint) {
      cxHintStyleController1->ShowHint(X, Y, kHintNumeroItens);
      vRegistroHint = linha;
    }
    return;
  }
  cxGridItensDBTVMouseLeave(nullptr);
}

// Forgetting the row lets the hint appear again when the mouse returns to it. The sender is
// unused, hence the nullptr passed by the mouse move.
void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVMouseLeave(ui::TObject*) {
  cxHintStyleController1->HideHint();
  vRegistroHint = nullptr;
}

// ---- helpers of other actions ----------------------------------------------------------------------

double TF_DigitacaoPedidoDetalhe::QuantidadeItensPedido(double seqPedido) {
  // Counts stored rows, so an item not yet written is left out: with a limit of 10 and 10 rows
  // stored, LimiteDeItensDoPedido refuses the next one. Cancelled items count too.
  spine::SharedQuery q(
      "select /*PRG#4189*/ count(1) QTD_ITENS from VELKA_VEN.ITEM_PEDIDO where SEQUENCIAL_PEDIDO = :PEDIDO");
  q.ParamByName("PEDIDO").SetAsFloat(seqPedido);
  q.Open();
  return q.IsEmpty() ? 0.0 : q.FieldByName("QTD_ITENS").AsFloat();
}

// Reads the other way round from its name: true means the item has no batches, or does not exist,
// and may be cut; false comes after the user has been told it is in shipping.
bool detalhe::VerificaItemEmExpedicao(double sequencial_item_pedido) {
  // The left join with a count on the batch column returns a row with 0 for an item without
  // batches, where an inner join would return none.
  spine::SharedQuery q(R"SQL(SELECT /*PRG#270*/ PR.CODIGO_PRODUTO || ' - ' || PR.NOME PRODUTO, NVL(IT.EXPEDIDO, 0) EXPEDIDO,
       COUNT(L.SEQUENCIAL_ITEM_PEDIDO) LOTES
  FROM VELKA_VEN.ITEM_PEDIDO IT
  JOIN VELKA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
  LEFT JOIN VELKA_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO
 WHERE IT.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
 GROUP BY PR.CODIGO_PRODUTO || ' - ' || PR.NOME, NVL(IT.EXPEDIDO, 0))SQL");
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(sequencial_item_pedido);
  q.Open();
  if (q.IsEmpty() || q.FieldByName("LOTES").AsInteger() == 0) return true;
  ui::MessageDlg("ATENÇÃO: O produto " + q.FieldByName("PRODUTO").AsString() +
                     " encontra-se em expedição! Não será possível realizar o corte de produtos.",
                 ui::TMsgDlgType::mtInformation, ui::mbOK);
  return false;
}

}  // namespace order_editor
