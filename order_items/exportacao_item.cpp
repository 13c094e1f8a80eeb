// The export page of the item editor: the drawback number and, for an indirect export, the entry
// invoices whose goods the item exports. While the order is open the item is not saved, renewed
// or left before those invoices' quantities add up to the item's kilos.
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "order_items/digitacao_pedido_detalhe_produto_exportacao.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"
#include "platform/ui/afterwards.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace order_items {

namespace {

using ui::Bound;
using ui::Ctl;

// The bought quantity comes from a subquery because an invoice can have several lines of the same
// material; joining them would repeat the reference. The left joins keep a reference in the list
// even when its invoice or supplier is not found.
const char* const kSqlItemPedidoExportacao = R"SQL(SELECT /*PRG# 271*/ X.ID_ITEM_PEDIDO_EXPORTACAO, X.SEQUENCIAL_ITEM_PEDIDO,
       X.SEQUENCIAL_NOTA_ENTRADA, X.CODIGO_MATERIAL, X.QUANTIDADE_EXPORTADA, X.NUMERO_RE,
       NE.NOTA_ENTRADA, NE.ESPECIE, NE.SERIE, NE.DATA_ENTRADA,
       F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR,
       (SELECT SUM(IE.QUANTIDADE) FROM VELKA_MAT.ITEM_ENTRADA IE
         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA AND IE.CODIGO_MATERIAL = X.CODIGO_MATERIAL) QUANTIDADE
  FROM VELKA_VEN.ITEM_PEDIDO_EXPORTACAO X
  LEFT JOIN VELKA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN VELKA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
 WHERE X.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
 ORDER BY X.ID_ITEM_PEDIDO_EXPORTACAO)SQL";

// Writes the reference's own columns; the invoice and supplier columns of the list are for
// display. The OLD_ parameter carries the key as it was before the edit.
const char* const kSqlModificaExportacao = R"SQL(UPDATE /*PRG# 271*/ VELKA_VEN.ITEM_PEDIDO_EXPORTACAO
   SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL = :CODIGO_MATERIAL,
       SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_EXPORTADA = :QUANTIDADE_EXPORTADA,
       NUMERO_RE = :NUMERO_RE
 WHERE ID_ITEM_PEDIDO_EXPORTACAO = :OLD_ID_ITEM_PEDIDO_EXPORTACAO)SQL";

// The key is not made by this statement: Q_ItemPedidoExportacaoAfterInsert has already put it in
// the row.
const char* const kSqlInsereExportacao = R"SQL(INSERT /*PRG# 271*/ INTO VELKA_VEN.ITEM_PEDIDO_EXPORTACAO
       (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_EXPORTADA,
        NUMERO_RE)
VALUES (:ID_ITEM_PEDIDO_EXPORTACAO, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_MATERIAL, :SEQUENCIAL_ITEM_PEDIDO,
        :QUANTIDADE_EXPORTADA, :NUMERO_RE))SQL";

const char* const kSqlExcluiExportacao = R"SQL(DELETE /*PRG# 271*/ FROM VELKA_VEN.ITEM_PEDIDO_EXPORTACAO
 WHERE ID_ITEM_PEDIDO_EXPORTACAO = :OLD_ID_ITEM_PEDIDO_EXPORTACAO)SQL";

// A category whose indirect export flag is null counts as 0, so it gets no invoice panel.
const char* const kSqlCategoria = R"SQL(SELECT /*PRG# 271*/ C.SUB_OPERACAO, NVL(C.VENDA_EXPORTACAO_INDIRETA, 0) VENDA_EXPORTACAO_INDIRETA
  FROM VELKA_VEN.CATEGORIA_PEDIDO C
 WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO)SQL";

// The weight of one volume when the row has none: the stored item's, else the product's. Read by
// the product, so an item not yet stored needs no save for it.
const char* const kSqlPesoVolume = R"SQL(SELECT /*PRG# 271*/ NVL(MAX(I.PESO_MEDIO_ESTOQUE), MAX(P.PESO_LIQUIDO)) PESO
  FROM VELKA_VEN.PRODUTO P
  LEFT JOIN VELKA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
                                   AND I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
 WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)SQL";

// The sum has no GROUP BY, so one row comes back even for an item without references; TOTAL is
// then 0 and DIFERENCA is minus the item's kilos. Both are rounded to three decimals, as
// QuilosItem rounds.
const char* const kSqlTotalExportado = R"SQL(SELECT /*PRG# 271*/ NVL(ROUND(SUM(X.QUANTIDADE_EXPORTADA), 3), 0) TOTAL,
       NVL(ROUND(SUM(X.QUANTIDADE_EXPORTADA), 3), 0) - :QUANTIDADE DIFERENCA
  FROM VELKA_VEN.ITEM_PEDIDO_EXPORTACAO X
 WHERE X.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)SQL";

// Invoices are kept by material and items by product, so this link decides which entry invoices
// can match the item.
const char* const kSqlMaterial = R"SQL(SELECT /*PRG# 271*/ CODIGO_MATERIAL FROM VELKA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO)SQL";

// Both spellings mean that the item's quantity is in volumes; with other types the quantity is
// taken as kilos already.
bool PorUnidade(const std::string& tipo) { return tipo == "U" || tipo == "UN"; }

}  // namespace

// Sets up the export page: the dataset with its update statements and events, then the controls,
// then the form that edits one reference. It has to run before the page's other methods, which use
// what is created here.
void TF_DigitacaoPedidoDetalheProduto::CriaExportacao() {
  Q_ItemPedidoExportacao.SetDatabaseName(spine::kDatabaseName);
  Q_ItemPedidoExportacao.SQL().SetText(kSqlItemPedidoExportacao);
  // The list is a join, so changes wait in the cache and are written through the three statements
  // of the update object instead of straight from the query.
  Q_ItemPedidoExportacao.SetCachedUpdates(true);
  Q_ItemPedidoExportacao.SetUpdateObject(&Upd_ItemPedidoExportacao);
  Upd_ItemPedidoExportacao.ModifySQL().SetText(kSqlModificaExportacao);
  Upd_ItemPedidoExportacao.InsertSQL().SetText(kSqlInsereExportacao);
  Upd_ItemPedidoExportacao.DeleteSQL().SetText(kSqlExcluiExportacao);
  DS_ItemPedidoExportacao.SetDataSet(&Q_ItemPedidoExportacao);
  Q_ItemPedidoExportacao.AfterInsert = [this](db::TDataSet& d) { Q_ItemPedidoExportacaoAfterInsert(d); };
  Q_ItemPedidoExportacao.BeforePost = [this](db::TDataSet& d) { Q_ItemPedidoExportacaoBeforePost(d); };
  // The display formats are set on opening because the fields they belong to come with the query's
  // result.
  Q_ItemPedidoExportacao.AfterOpen = [this](db::TDataSet& d) { Q_ItemPedidoExportacaoAfterOpen(d); };

  Ctl<ui::TLabel>(this, "lbDrawnback", tsExportacao, "Drawnback")->SetBounds(8, 8, 80, 14);
  edtDrawnback = Bound<ui::TDBEdit>(this, "edtDrawnback", tsExportacao, &editor_->DSQ_Item_Pedido, "NUMERO_DRAWNBACK");
  edtDrawnback->SetBounds(8, 24, 160, 21);
  lbUnidadeExp = Ctl<ui::TLabel>(this, "lbUnidadeExp", tsExportacao, "Quilos");
  lbUnidadeExp->SetBounds(200, 26, 60, 14);
  lbQuantidadeExp = Ctl<ui::TLabel>(this, "lbQuantidadeExp", tsExportacao, "");
  lbQuantidadeExp->SetBounds(264, 26, 120, 14);

  Panel5expindireta->SetBounds(8, 56, 768, 300);
  auto* grupo = Ctl<ui::TGroupBox>(this, "gbNotaEntradaReferenciada", Panel5expindireta,
                                   "Nota Entrada Referenciada (Exportação Indireta)");
  grupo->SetAlign(ui::TAlign::alClient);
  cxGridExportacao = ui::Make<ui::TcxGrid>(this, "cxGridExportacao", grupo);
  cxGridExportacao->SetBounds(8, 18, 712, 272);
  cxGridExportacaoDBTV = ui::Make<ui::TcxGridDBTableView>(this, "cxGridExportacaoDBTV");
  cxGridExportacao->AddLevel("cxGridExportacaoLevel1")->SetGridView(cxGridExportacaoDBTV);
  auto& dados = cxGridExportacaoDBTV->DataController();
  dados.SetDataSource(&DS_ItemPedidoExportacao);
  cxGridExportacaoDBTV->OptionsView.GroupByBox = false;
  cxGridExportacaoDBTV->OptionsView.Footer = true;
  // The grid just shows the references. Adding, changing and deleting go through the three
  // buttons, which save the item first.
  cxGridExportacaoDBTV->OptionsData.Editing = false;
  cxGridExportacaoDBTV->OptionsData.Inserting = false;
  cxGridExportacaoDBTV->OptionsData.Deleting = false;
  struct Coluna {
    const char *campo, *titulo;
    int largura;
  };
  for (const Coluna& c : {Coluna{"ESPECIE", "Espécie", 55}, Coluna{"SERIE", "Série", 45}, Coluna{"NOTA_ENTRADA", "Documento", 80},
                          Coluna{"FORNECEDOR", "Fornecedor", 200}, Coluna{"DATA_ENTRADA", "Emissão", 80},
                          Coluna{"QUANTIDADE", "Qtd. Compra", 85}, Coluna{"QUANTIDADE_EXPORTADA", "Qtd. Exportada", 90},
                          Coluna{"NUMERO_RE", "Nro. RE", 80}}) {
    ui::TcxGridDBColumn* col = cxGridExportacaoDBTV->CreateColumn(std::string("cxGridExportacaoDBTV") + c.campo);
    col->SetFieldName(c.campo);
    col->SetCaption(c.titulo);
    col->SetWidth(c.largura);
    col->Options.Editing = false;
  }
  // The footer adds up the exported quantities, the figure that validaQuantidadeExpIndireta
  // requires to equal the item's kilos; its format is the one used for the columns.
  dados.AddFooterSummary(ui::TcxSummaryKind::skSum, "QUANTIDADE_EXPORTADA", "###,###0.000");
  btnincluiNEEXP = BotaoPagina(grupo, "btnincluiNEEXP", "+", "Inclui Nota Referenciada", {726, 18, 32, 26},
                               &TF_DigitacaoPedidoDetalheProduto::btnincluiNEEXPClick);
  btnAlteraItemExp = BotaoPagina(grupo, "btnAlteraItemExp", "...", "Altera Nota Relacionada de exportação",
                                 {726, 48, 32, 26}, &TF_DigitacaoPedidoDetalheProduto::btnAlteraItemExpClick);
  btnexcluiItemExp = BotaoPagina(grupo, "btnexcluiItemExp", "-", "Exclui Nota Relacionada de Exportação",
                                 {726, 78, 32, 26}, &TF_DigitacaoPedidoDetalheProduto::btnexcluiItemExpClick);
  // The quantity label is worked out when the user changes pages, so it follows a quantity typed
  // on another page.
  PageControl1->OnChange = [this](ui::TObject* s) { PageControl1Change(s); };
  // Created once and kept, because Q_ItemPedidoExportacaoBeforePost needs its edit controls and
  // its SaldoNota whenever a reference is posted.
  F_DigitacaoPedidoDetalheProdutoExportacao = ui::CreateForm<TF_DigitacaoPedidoDetalheProdutoExportacao>(this);
}

// The query must be closed and opened again to follow the item, since a new parameter value has no
// effect on rows already read. Changes still in the cache are lost.
void TF_DigitacaoPedidoDetalheProduto::AbreExportacao() {
  Q_ItemPedidoExportacao.Close();
  Q_ItemPedidoExportacao.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  Q_ItemPedidoExportacao.Open();
}

// Decides from the order's category whether the page appears and whether it has the invoice panel.
// The visibility set here is also state: validaQuantidadeExpIndireta checks nothing unless both
// page and panel are visible.
void TF_DigitacaoPedidoDetalheProduto::ConfiguraAbaExportacao() {
  // Hidden before the first return, so that a panel left visible by an earlier item does not
  // remain when this one leaves early.
  Panel5expindireta->SetVisible(false);
  const core::Variant utiliza = spine::RetornaConfiguracao("UTILIZA_EXPORTACAO");
  if (!utiliza.IsNull() && utiliza.AsFloat() != 0) {
    tsExportacao->SetTabVisible(false);
    return;
  }
  spine::SharedQuery categoria(kSqlCategoria);
  categoria.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Pedido().FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
  categoria.Open();
  // The page is for categories whose sub-operation is "EXP"; a category that is not found is
  // treated as no export.
  if (categoria.IsEmpty() || categoria.FieldByName("SUB_OPERACAO").AsString() != "EXP") {
    tsExportacao->SetTabVisible(false);
    return;
  }
  tsExportacao->SetTabVisible(true);
  // An export that is not indirect stops here: it shows the page with the drawback number but
  // without invoices, and its quantities are not compared.
  if (categoria.FieldByName("VENDA_EXPORTACAO_INDIRETA").AsInteger() != 1) return;
  Panel5expindireta->SetVisible(true);
  AbreExportacao();
  // An indirect export is held to boarding mode "B". The value is written just while the item is
  // being edited, and not when it is already there, which avoids marking the item as changed for
  // nothing.
  if (Editando() && Item().FieldByName("MODO_EMBARQUE").AsString() != "B") Item().FieldByName("MODO_EMBARQUE").SetAsString("B");
  AdrockDBRadioGroup2->SetEnabled(false);
}

// Gives the item's quantity in kilos to three decimals, for the page's label and for the
// comparison with the invoices. An item of 10 volumes weighing 12.345 each gives 123.45; an item
// measured in kilos gives its quantity as typed, rounded.
double TF_DigitacaoPedidoDetalheProduto::QuilosItem() {
  const std::string tipo = Item().FieldByName("TIPO_UNIDADE_MEDIDA").AsString();
  const double quantidade = Item().FieldByName("QUANTIDADE").AsFloat();
  if (!PorUnidade(tipo)) return ArredondaValor(3, quantidade);
  // By volumes: the volumes typed now (what the save stores as the item's volumes) times one
  // volume's weight.
  double peso = Item().FieldByName("PESO_MEDIO").AsFloat();
  // A weight of zero in the row means that none is known yet, so it is looked up. If neither the
  // stored item nor the product has one, the result is 0 kilos.
  if (peso == 0) {
    spine::SharedQuery q(kSqlPesoVolume);
    q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
    q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Item().FieldByName("SEQUENCIAL_PRODUTO").Value());
    q.Open();
    peso = q.IsEmpty() ? 0 : q.FieldByName("PESO").AsFloat();
  }
  // Rounded as the stored references' total is, so that an exact split can be typed.
  return ArredondaValor(3, quantidade * peso);
}

// Stops the caller when the references do not add up exactly to the item's kilos, whether above or
// below. For 1000 kilos with references of 600 and 300, the total is 900 and the difference -100,
// reported as "menor".
void TF_DigitacaoPedidoDetalheProduto::validaQuantidadeExpIndireta() {
  // An order already closed is left alone, as is an item without the invoice panel.
  if (!tsExportacao->TabVisible() || !Panel5expindireta->Visible() || Numero("FECHADO") != 0) return;
  const double quilos = QuilosItem();
  // The total comes from the stored rows and not from the grid's dataset, so references still in
  // the cache do not count.
  spine::SharedQuery q(kSqlTotalExportado);
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  q.ParamByName("QUANTIDADE").SetAsFloat(quilos);
  q.Open();
  const double total = q.FieldByName("TOTAL").AsFloat();
  // Subtracting decimals can leave a tiny binary remainder; rounding it away is what lets the next
  // line compare with exactly zero.
  const double diferenca = ArredondaValor(3, q.FieldByName("DIFERENCA").AsFloat());
  if (diferenca == 0) return;
  const std::string texto =
      std::string("Atenção! Na aba exportação, a quantidade informada que será exportada está ") +
      (diferenca > 0 ? "maior" : "menor") + " que a quantidade do item do Pedido! Quantidade exportada:" +
      core::FloatToStr(total) + ", Quantidade do pedido:" + core::FloatToStr(quilos) + ".  Por Favor verifique!";
  ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK);
  FocaEditAposMensagem();
  // Abort raises the silent exception, so the save or move that called this check does not go on,
  // and the message above is the one the user sees.
  core::Abort();
}

// The quantity line of the export page, in kilos for an item by volumes; worked out without
// saving the item.
void TF_DigitacaoPedidoDetalheProduto::PageControl1Change(ui::TObject*) {
  // Both branches read the item as it stands in the editor, so the label can be ahead of what is
  // stored.
  if (!PorUnidade(Item().FieldByName("TIPO_UNIDADE_MEDIDA").AsString())) {
    lbUnidadeExp->SetCaption("Quilos");
    lbQuantidadeExp->SetCaption(Item().FieldByName("QUANTIDADE").AsString());
    return;
  }
  lbUnidadeExp->SetCaption("Unidade");
  lbQuantidadeExp->SetCaption(core::FloatToStr(QuilosItem()));
}

namespace {

// The item stored first, the reference's operation, the list read again.
template <class Operacao>
void ComItemGravado(TF_DigitacaoPedidoDetalheProduto& f, Operacao operacao) {
  // The reference points to the item by its key, so the item has to be stored before a reference
  // to it can be. This runs before the guard exists, so an exception here leaves the list as it
  // was.
  f.SalvaItemAntes();
  // The guard reads the list again when the function is left, also when the operation ends in an
  // exception. The item's key is taken at that moment, and the new read brings the invoice and
  // supplier columns that the joins supply.
  ui::Afterwards relista(
      [&f] {
        f.Q_ItemPedidoExportacao.Close();
        f.Q_ItemPedidoExportacao.ParamByName("SEQUENCIAL_ITEM_PEDIDO")
            .SetValue(f.Editor().Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
        f.Q_ItemPedidoExportacao.Open();
      },
      &f);
  operacao(*f.F_DigitacaoPedidoDetalheProdutoExportacao);
}

}  // namespace

// The form receives the item editor's own dataset, so a new row passes through the AfterInsert and
// BeforePost handlers below.
void TF_DigitacaoPedidoDetalheProduto::btnincluiNEEXPClick(ui::TObject*) {
  ComItemGravado(*this, [this](TF_DigitacaoPedidoDetalheProdutoExportacao& e) { e.NovoRegistro(Q_ItemPedidoExportacao); });
}

// The empty list is tested first, so that pressing the button with nothing to change does not save
// the item.
void TF_DigitacaoPedidoDetalheProduto::btnAlteraItemExpClick(ui::TObject*) {
  if (Q_ItemPedidoExportacao.IsEmpty()) return;
  ComItemGravado(*this, [this](TF_DigitacaoPedidoDetalheProdutoExportacao& e) { e.AlteraRegistro(Q_ItemPedidoExportacao); });
}

// As with changing, an empty list returns before the item is saved.
void TF_DigitacaoPedidoDetalheProduto::btnexcluiItemExpClick(ui::TObject*) {
  if (Q_ItemPedidoExportacao.IsEmpty()) return;
  ComItemGravado(*this,
                 [this](TF_DigitacaoPedidoDetalheProdutoExportacao& e) { e.ExcluiRegistro(Q_ItemPedidoExportacao, true); });
}

// Fills what the user does not type: the key, the item and the material. The key is drawn from the
// sequence already here, so a row that is later given up leaves a gap in the numbering.
void TF_DigitacaoPedidoDetalheProduto::Q_ItemPedidoExportacaoAfterInsert(db::TDataSet& DataSet) {
  DataSet.FieldByName("ID_ITEM_PEDIDO_EXPORTACAO").SetValue(spine::ProximoSequencial("VELKA_VEN.SQ_ITEM_PEDIDO_EXPORTACAO"));
  DataSet.FieldByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  spine::SharedQuery material(kSqlMaterial);
  material.ParamByName("CODIGO_PRODUTO").SetValue(Item().FieldByName("CODIGO_PRODUTO").Value());
  material.Open();
  // If the product code is not found, the material stays empty and the row is still created.
  if (!material.IsEmpty()) DataSet.FieldByName("CODIGO_MATERIAL").SetValue(material.Fields(0).Value());
}

// Each refusal focuses its field and stops the post; the quantity is also held to what the
// invoice still has, so that no invoice is exported twice over.
void TF_DigitacaoPedidoDetalheProduto::Q_ItemPedidoExportacaoBeforePost(db::TDataSet& DataSet) {
  TF_DigitacaoPedidoDetalheProdutoExportacao& e = *F_DigitacaoPedidoDetalheProdutoExportacao;
  // Abort leaves the handler by an exception, so recusa never returns and each check below can
  // rely on the ones before it. CanFocus is asked first because a hidden or disabled control
  // cannot take the focus.
  auto recusa = [&e](const std::string& texto, ui::TWinControl* campo) {
    ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK);
    if (campo->CanFocus()) e.SetActiveControl(campo);
    core::Abort();
  };
  // A registration made of spaces counts as missing.
  if (core::Trim(DataSet.FieldByName("NUMERO_RE").AsString()).empty())
    recusa("Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!", e.DBEditRE);
  const double quantidade = DataSet.FieldByName("QUANTIDADE_EXPORTADA").AsFloat();
  if (quantidade <= 0)
    recusa("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!", e.DBEditQuantidade);
  // Without an invoice there is no balance to compare with, so this check has to come before
  // SaldoNota.
  if (DataSet.FieldByName("SEQUENCIAL_NOTA_ENTRADA").IsNull())
    recusa("Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! Por favor verifique!",
           e.DBEditnota);
  // The balance leaves out the row being edited. With 500 bought and this row alone holding 300,
  // raising it to 400 is compared with 500, not with the remaining 200.
  const double saldo = e.SaldoNota();
  // A quantity equal to the balance is accepted and uses the invoice up.
  if (quantidade > saldo)
    recusa("Atenção! A quantidade exportada é maior que o saldo da nota de entrada (" +
               core::FormatFloat("###,###0.000", saldo) + ")! Por favor verifique!",
           e.DBEditQuantidade);
}

// Three decimals, matching the precision to which the totals are rounded and compared.
void TF_DigitacaoPedidoDetalheProduto::Q_ItemPedidoExportacaoAfterOpen(db::TDataSet& DataSet) {
  for (const char* campo : {"QUANTIDADE_EXPORTADA", "QUANTIDADE"}) DataSet.FieldByName(campo).SetDisplayFormat("###,###0.000");
}

}  // namespace order_items
