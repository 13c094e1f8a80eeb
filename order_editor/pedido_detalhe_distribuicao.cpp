// An order of a chain's client split over the chain's stores: the distribution rows of its items,
// one quantity slot per store (50 at most), the page that shows them one column a store, and the
// checks that keep each item's distributed total within its ordered quantity.
#include <string>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/digitacao_pedido_detalhes_rede_lojas.h"
#include "order_editor/pedido_detalhe_comum.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/afterwards.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

namespace {

// Builds the SQL, the controls and the rules for sharing an order's items out over numbered store
// slots. CriaDistribuicaoRede must run first, as the other methods use its grid columns and
// queries. PreencheDistribuicaoRede completes the rows in the database,
// AtualizaGridDistribuicaoRede then rereads them and shows a column for each slot that has a
// store. A typed quantity passes the cell's validation, then BeforePost, and AfterPost sends it to
// the database; both checks share calculaTotalDistribuido. Stores and quantities travel apart:
// stores go by direct statements over the whole order, quantities through the query's cached
// updates, one row at a time.
constexpr int kLojas = kLojasDistribuicaoRede;
constexpr const char* kTotalAcimaDoPedido =
    "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por favor "
    "verifique.";
// Sum of the widths in the fixas table of CriaDistribuicaoRede: 60 + 211 + 55 + 70 + 40 + 95 =
// 531. A change to one of those widths has to be carried over here, since the fixed band is set to
// this value both at creation and on each new layout.
constexpr int kLarguraFixa = 531;

std::string N(int slot) { return std::to_string(slot); }

std::string PorSlot(const std::string& molde, const char* separador, int ate = kLojas) {
  return PorSlotDistribuicao(molde, separador, ate);
}

// The item's average weight: its own, else the product's net weight.
constexpr const char* kPesoMedio = "NVL(I.PESO_MEDIO_ESTOQUE, NVL(P.PESO_LIQUIDO, 0))";

// One row per item of the order, with its slots spread over numbered columns. The left join keeps
// an item that has no distribution row yet; its key and slots are then null. PESO_ITEM and
// QUANTIDADE_ITEM convert between weight and units through the average weight: 10 KG at an average
// of 2.5 shows 4 units, while 2 KG gives 0.8 and is raised to 1. An item with EXPEDIDO = 1 takes
// its dispatched figures instead, falling back to QUANTIDADE where they are null or zero.
std::string SqlItemDistribuicaoRede() {
  const std::string pesoMedio = kPesoMedio;
  return "SELECT /*PRG#270*/ R.ID_PEDIDO_DISTRIBUICAO_REDE,\n       " + PorSlot("R.CODIGO_CLIENTE_#", ", ") +
         ",\n       " + PorSlot("R.QUANTIDADE_#", ", ") + ",\n       " +
         PorSlot("C#.RAZAO_SOCIAL RAZAO_SOCIAL_#", ", ", 15) + ",\n       " +
         PorSlot("C#.NOME_FANTAZIA NOME_FANTASIA_#", ", ") + ",\n       " + PorSlot("NVL(R.QUANTIDADE_#, 0)", " + ") +
         " TOTAL_DISTRIBUIDO,\n"
         "       P.CODIGO_PRODUTO, P.DESCRICAO, I.QUANTIDADE,\n"
         "       DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'P', 'KG') TIPO_UNIDADE_MEDIDA,\n"
         "       CASE WHEN I.EXPEDIDO = 1 THEN DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_PESO)\n"
         "            WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * " + pesoMedio + "\n"
         "            ELSE NVL(I.QUANTIDADE, 0) END PESO_ITEM,\n"
         "       CASE WHEN I.EXPEDIDO = 1 THEN DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO)\n"
         "            WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(I.QUANTIDADE, 1)\n"
         // Without an average weight the quotient is none (not a division by zero): 1.
         "            WHEN I.QUANTIDADE / NULLIF(" + pesoMedio + ", 0) >= 1 THEN I.QUANTIDADE / NULLIF(" + pesoMedio + ", 0)\n"
         "            ELSE 1 END QUANTIDADE_ITEM\n"
         "  FROM VELKA_VEN.ITEM_PEDIDO I\n"
         "  JOIN VELKA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
         "  LEFT JOIN VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE R ON R.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n" +
         PorSlot("  LEFT JOIN VELKA_FIN.CLIENTE C# ON C#.CODIGO_CLIENTE = R.CODIGO_CLIENTE_#", "\n") +
         "\n WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido\n"
         " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO";
}

// Only the quantities are written back. The store codes are left out, so posting a row can't undo
// a store set by SqlDefineLojaDistribuicao, and TOTAL_DISTRIBUIDO is left out because it is
// computed by the SELECT and has no column of its own here.
std::string SqlModificaDistribuicaoRede() {
  return "UPDATE VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE SET " + PorSlot("QUANTIDADE_# = :QUANTIDADE_#", ", ") +
         " WHERE ID_PEDIDO_DISTRIBUICAO_REDE = :OLD_ID_PEDIDO_DISTRIBUICAO_REDE";
}

// The order's distribution rows missing for some of its items, each with a new key and no store.
constexpr const char* kSqlCompletaDistribuicao = R"SQL(BEGIN
  FOR I IN (SELECT IT.SEQUENCIAL_ITEM_PEDIDO FROM VELKA_VEN.ITEM_PEDIDO IT
             WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
               AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE R
                                WHERE R.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO)) LOOP
    INSERT INTO VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO)
    VALUES (VELKA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, I.SEQUENCIAL_ITEM_PEDIDO);
  END LOOP;
END;)SQL";

}  // namespace

// Repeats the template for slots 1 to ate, putting the slot number in place of each #. With
// "R.QUANTIDADE_#", ", " and 2 it gives "R.QUANTIDADE_1, R.QUANTIDADE_2". The separator stands
// only between copies, and an ate below 1 gives an empty text. A template can't carry a # meant
// for anything else.
std::string PorSlotDistribuicao(const std::string& molde, const char* separador, int ate) {
  std::string texto;
  for (int n = 1; n <= ate; ++n) {
    if (n > 1) texto += separador;
    texto += core::StringReplace(molde, "#", N(n), core::rfReplaceAll);
  }
  return texto;
}

// Finds which store holds each slot of the order. Rows of the same order may differ, since a newly
// inserted one has no stores, so each branch takes the row with the lowest key among those where
// its slot is filled. A slot that is empty in all rows yields no line. COLUNA carries the slot
// number, which PreencheDistribuicaoRede needs to choose the column to write.
std::string SqlSlotsDistribuicaoRede() {
  return PorSlot(
      "SELECT R.CODIGO_CLIENTE_# CODIGO_CLIENTE, # COLUNA FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE R"
      " WHERE R.ID_PEDIDO_DISTRIBUICAO_REDE = (SELECT MIN(D.ID_PEDIDO_DISTRIBUICAO_REDE)"
      " FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE D, VELKA_VEN.ITEM_PEDIDO I"
      " WHERE I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = :sequencial_pedido"
      " AND D.CODIGO_CLIENTE_# IS NOT NULL)",
      "\nUNION ALL\n");
}

// Sets or clears one slot's store on the distribution rows of all the order's items, and commits
// within the same block. With limpa the text holds no :CODIGO_CLIENTE, so the caller then has only
// SEQUENCIAL_PEDIDO to bind.
std::string SqlDefineLojaDistribuicao(int slot, bool limpa) {
  // The slot becomes part of a column name, which can't be a bind parameter, so a number outside 1
  // to kLojas is refused before any SQL is put together.
  if (slot < 1 || slot > kLojas) throw core::Exception("Coluna de distribuição inválida: " + N(slot));
  return "BEGIN\n  UPDATE VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_" + N(slot) + " = " +
         (limpa ? "NULL" : ":CODIGO_CLIENTE") +
         "\n   WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM VELKA_VEN.ITEM_PEDIDO I"
         " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO);\n  COMMIT;\nEND;";
}

void TF_DigitacaoPedidoDetalhe::CriaDistribuicaoRede() {
  for (db::TQuery* q : {&Q_ItemDistribuicaoRede, &Q_LocalizaColuna}) q->SetDatabaseName(spine::kDatabaseName);
  Q_ItemDistribuicaoRede.SQL().SetText(SqlItemDistribuicaoRede());
  // Posted rows stay in the query's cache until AfterPost applies them through the update object.
  // Only its modify statement is set, which suffices because the grid below allows neither
  // inserting nor deleting.
  Q_ItemDistribuicaoRede.SetCachedUpdates(true);
  Q_ItemDistribuicaoRede.SetUpdateObject(&UPD_ItemDistribuicaoRede);
  UPD_ItemDistribuicaoRede.ModifySQL().SetText(SqlModificaDistribuicaoRede());
  Q_ItemDistribuicaoRede.AfterOpen = [this](db::TDataSet& d) { Q_ItemDistribuicaoRedeAfterOpen(d); };
  Q_ItemDistribuicaoRede.BeforePost = [this](db::TDataSet& d) { Q_ItemDistribuicaoRedeBeforePost(d); };
  Q_ItemDistribuicaoRede.AfterPost = [this](db::TDataSet& d) { Q_ItemDistribuicaoRedeAfterPost(d); };
  DS_ItemDistribuicaoRede.SetDataSet(&Q_ItemDistribuicaoRede);
  // The 2 is the position of COLUNA in the select list; a UNION is sorted here by position, so
  // adding a column before it would change the order.
  Q_LocalizaColuna.SQL().SetText(SqlSlotsDistribuicaoRede() + "\nORDER BY 2");

  // The products page: the order's flag above the items.
  pnlDistribuicaoRede = ui::Make<ui::TPanel>(this, "pnlDistribuicaoRede", Tab_Produto);
  pnlDistribuicaoRede->SetAlign(ui::TAlign::alTop);
  pnlDistribuicaoRede->SetHeight(24);
  ckbDistribuicaoRede = ui::Ctl<ui::TCheckBox>(this, "ckbDistribuicaoRede", pnlDistribuicaoRede, "Distribuição Rede");
  ckbDistribuicaoRede->SetBounds(8, 4, 140, 17);
  ckbDistribuicaoRede->OnClick = [this](ui::TObject* s) { ckbDistribuicaoRedeClick(s); };

  // The page: "Destinos" above the grid.
  pnlDestinos = ui::Make<ui::TPanel>(this, "pnlDestinos", tabDistribuicaoRede);
  pnlDestinos->SetAlign(ui::TAlign::alTop);
  pnlDestinos->SetHeight(30);
  btnDestinos = ui::Ctl<ui::TSpeedButton>(this, "btnDestinos", pnlDestinos, "Destinos");
  btnDestinos->SetBounds(4, 2, 90, 26);
  btnDestinos->SetFlat(true);
  btnDestinos->SetHint("Adicionar Clientes Distribuição");
  btnDestinos->SetShowHint(true);
  btnDestinos->OnClick = [this](ui::TObject* s) { btnDestinosClick(s); };

  cxGridDistribuicaoRede = ui::Make<ui::TcxGrid>(this, "cxGridDistribuicaoRede", tabDistribuicaoRede);
  cxGridDistribuicaoRede->SetAlign(ui::TAlign::alClient);
  cxGridDistribuicaoRede->OnExit = [this](ui::TObject* s) { cxGridDistribuicaoRedeExit(s); };
  auto* v = ui::Make<ui::TcxGridDBBandedTableView>(this, "cxGridDistribuicaoRedeDBBTV");
  cxGridDistribuicaoRedeDBBTV = v;
  cxGridDistribuicaoRede->AddLevel("cxGridDistribuicaoRedeLevel1")->SetGridView(v);
  v->DataController().SetDataSource(&DS_ItemDistribuicaoRede);
  v->OptionsData.Inserting = false;
  v->OptionsData.Deleting = false;
  v->OptionsBehavior.ImmediatePost = true;
  v->OptionsBehavior.GoToNextCellOnEnter = true;
  v->OptionsView.GroupByBox = false;
  v->OptionsView.HeaderHeight = 32;  // the stores' captions take two lines
  // The order of creation fixes the band numbers used later: 0 is this fixed band with the item's
  // data, 1 is the band of store columns.
  ui::TcxGridBand* fixa = v->AddBand("");
  fixa->SetFixedKind(ui::TcxGridBandFixedKind::fkLeft);
  fixa->SetWidth(kLarguraFixa);
  v->AddBand("Distribuição");
  // A column of the fixed band: title, field, width and whether its cells can take the focus. None
  // of them can be edited, whatever foco says.
  struct Fixa {
    const char *titulo, *campo;
    int largura;
    bool foco;
  };
  const Fixa fixas[] = {{"Produto", "CODIGO_PRODUTO", 60, false},  {"Descrição", "DESCRICAO", 211, false},
                        {"Qtde", "QUANTIDADE_ITEM", 55, false},    {"Peso", "PESO_ITEM", 70, false},
                        {"Und.", "TIPO_UNIDADE_MEDIDA", 40, false}, {"Total   Distribuido", "TOTAL_DISTRIBUIDO", 95, true}};
  for (const Fixa& f : fixas) {
    ui::TcxGridDBBandedColumn* c = v->CreateColumn(std::string("cxGridDistribuicaoRedeDBBTV") + f.campo, 0);
    c->SetCaption(f.titulo);
    c->SetFieldName(f.campo);
    c->SetWidth(f.largura);
    c->Options.Editing = false;
    c->Options.Focusing = f.foco;
  }
  ui::TcxGridDBBandedColumn* id = v->CreateColumn("cxGridDistribuicaoRedeDBBTVID_PEDIDO_DISTRIBUICAO_REDE", 1);
  id->SetFieldName("ID_PEDIDO_DISTRIBUICAO_REDE");
  id->SetVisible(false);
  ui::TcxStyle* amarelo = ui::Make<ui::TcxStyleRepository>(this, "cxStyleRepositoryDistribuicao")
                              ->CreateStyle("cxStyleDistribuicaoRede");
  amarelo->Color = ui::RGB(255, 255, 128);
  // A column is made for each possible slot up front and kept hidden. AtualizaGridDistribuicaoRede
  // later only changes captions and visibility, so columns need not be created or destroyed as
  // stores come and go.
  for (int n = 1; n <= kLojas; ++n) {
    ui::TcxGridDBBandedColumn* c = v->CreateColumn("cxGridDistribuicaoRedeDBBTVQUANTIDADE_" + N(n), 1);
    c->SetFieldName("QUANTIDADE_" + N(n));
    c->SetWidth(100);
    c->SetAlignment(ui::TAlignment::taCenter);
    c->ContentStyle = amarelo;
    c->Properties().DisplayFormat = "###,##0.000";
    // n is captured by value, so each column's handler keeps its own slot number after the loop
    // has ended; a reference would be left dangling.
    c->Properties().OnValidate = [this, n](ui::TComponent*, core::Variant& valor, std::string& erro, bool& recusa) {
      cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(n, valor, erro, recusa);
    };
    c->SetVisible(false);
  }
}

// Looks the column up by its field name, so it depends on CriaDistribuicaoRede having made one for
// the slot. The callers here pass 1 to kLojas and use the result without testing it.
ui::TcxGridColumn* TF_DigitacaoPedidoDetalhe::ColunaDistribuicao(int slot) const {
  return cxGridDistribuicaoRedeDBBTV->FindColumnByFieldName("QUANTIDADE_" + N(slot));
}

// Hidden columns are set too, so a store that gets its column later already has the right editing
// state.
void TF_DigitacaoPedidoDetalhe::HabilitaColunasDistribuicao(bool habilita) {
  for (int n = 1; n <= kLojas; ++n) ColunaDistribuicao(n)->Options.Editing = habilita;
}

void TF_DigitacaoPedidoDetalhe::AbreItemDistribuicaoRede() {
  Q_ItemDistribuicaoRede.Close();
  Q_ItemDistribuicaoRede.ParamByName("sequencial_pedido").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  Q_ItemDistribuicaoRede.Open();
}

// Does nothing unless a row is being changed. Otherwise the post goes through BeforePost, which
// may abort it when the total is too high, and that abort reaches the caller.
void TF_DigitacaoPedidoDetalhe::PostaDistribuicaoRede() {
  if (Q_ItemDistribuicaoRede.State() == db::dsEdit || Q_ItemDistribuicaoRede.State() == db::dsInsert)
    Q_ItemDistribuicaoRede.Post();
}

void TF_DigitacaoPedidoDetalhe::ckbDistribuicaoRedeClick(ui::TObject*) {
  // A disabled box means the click has no effect on the order or the page, and without a MainTable
  // there is no order to read.
  if (!ckbDistribuicaoRede->Enabled() || !MainTable) return;
  const bool marcado = ckbDistribuicaoRede->Checked();
  if (Editando()) {
    db::TField& flag = MainTable->FieldByName("DISTRIBUICAO_REDE");
    // The show sets the box from the order: the same value is not written again.
    const int valor = marcado ? 1 : 0;
    if (flag.IsNull() || flag.AsInteger() != valor) flag.SetValue(valor);
  }
  if (marcado) {
    // The box can be ticked only on an order that may be changed: its quantities may be typed.
    if (Editando()) HabilitaColunasDistribuicao(true);
    tabDistribuicaoRede->SetTabVisible(true);
    // This only reads the rows that exist. Creating missing rows and laying out the store columns
    // is left to AtualizaGridDistribuicaoRede.
    AbreItemDistribuicaoRede();
  } else {
    // Unticking closes the query and hides the page; the distribution rows themselves are not
    // deleted here.
    Q_ItemDistribuicaoRede.Close();
    tabDistribuicaoRede->SetTabVisible(false);
  }
}

// Brings the order's rows into line in two steps: a row is inserted for each item lacking one,
// then each slot's store is copied to all the rows. If item A has store 1204 in slot 3 and item B
// was just added, B gets an empty row first and 1204 in its slot 3 next. The insertion must come
// first, or B would have no row to receive the store.
void TF_DigitacaoPedidoDetalhe::PreencheDistribuicaoRede() {
  spine::SharedQuery completa(kSqlCompletaDistribuicao);
  completa.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Sequencial());
  completa.ExecSQL();
  // The missing rows have been inserted by now even in this case; only the copying of stores is
  // left out.
  if (Texto("SITUACAO") == "C") return;
  Q_LocalizaColuna.Close();
  Q_LocalizaColuna.ParamByName("sequencial_pedido").SetValue(Sequencial());
  Q_LocalizaColuna.Open();
  // Closes the query on normal exit and also when one of the updates in the loop throws.
  core::ScopeExit fecha([this] { Q_LocalizaColuna.Close(); });
  for (Q_LocalizaColuna.First(); !Q_LocalizaColuna.Eof(); Q_LocalizaColuna.Next()) {
    spine::SharedQuery slot(SqlDefineLojaDistribuicao(static_cast<int>(Q_LocalizaColuna.FieldByName("COLUNA").AsInteger()), false));
    slot.ParamByName("CODIGO_CLIENTE").SetValue(Q_LocalizaColuna.FieldByName("CODIGO_CLIENTE").Value());
    slot.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Lista().MainTable.FieldByName("SEQUENCIAL_PEDIDO").Value());
    slot.ExecSQL();
  }
}

void TF_DigitacaoPedidoDetalhe::AtualizaGridDistribuicaoRede() {
  PreencheDistribuicaoRede();
  AbreItemDistribuicaoRede();
  ui::TcxGridDBBandedTableView& v = *cxGridDistribuicaoRedeDBBTV;
  // Starting from nothing shown keeps a store that has since been removed from leaving its old
  // column behind.
  for (int n = 1; n <= kLojas; ++n) ColunaDistribuicao(n)->SetVisible(false);
  v.Bands(0)->SetWidth(kLarguraFixa);
  v.Bands(1)->SetVisible(false);
  int mostradas = 0;
  if (Q_ItemDistribuicaoRede.Active() && !Q_ItemDistribuicaoRede.IsEmpty()) {
    // The first row decides the layout for the whole grid. That works because
    // PreencheDistribuicaoRede, where it copies the stores, gives the order's rows the same store
    // in each filled slot.
    Q_ItemDistribuicaoRede.First();
    for (int n = 1; n <= kLojas; ++n) {
      const db::TField& loja = Q_ItemDistribuicaoRede.FieldByName("CODIGO_CLIENTE_" + N(n));
      if (loja.IsNull()) continue;
      // The store's code, and under it the start of its trading name.
      std::string nome;
      const std::string fantasia = Q_ItemDistribuicaoRede.FieldByName("NOME_FANTASIA_" + N(n)).AsString();
      size_t i = 0;
      // Takes up to 11 characters, not bytes. DecodeUtf8 moves i past a whole character, so an
      // accented letter is not cut in half: "São João Mercado" becomes "São João Me".
      for (int c = 0; c < 11 && i < fantasia.size(); ++c) core::AppendUtf8(core::DecodeUtf8(fantasia, i), nome);
      ui::TcxGridColumn* coluna = ColunaDistribuicao(n);
      coluna->SetCaption(loja.AsString() + "\r" + nome);
      coluna->SetVisible(true);
      ++mostradas;
    }
  }
  // Without any store the second band stays hidden, and only the item's own columns are seen.
  if (mostradas == 0) return;
  v.Bands(1)->SetVisible(true);
  v.OptionsView.ColumnAutoWidth = false;
  // The band's width follows the number of stores shown: 3 stores give 240.
  v.Bands(1)->SetWidth(80 * mostradas);
}

// Adds up the current row's slots, taking novoValor in place of the stored value for slot coluna,
// because a cell under validation has not reached the dataset yet. With 5 and 3 stored and 4 typed
// in slot 2 the total is 9, not 8. A coluna of 0 matches no slot, so only the stored values count.
// Null or blank quantities add nothing, and a closed or empty query gives 0.
double TF_DigitacaoPedidoDetalhe::calculaTotalDistribuido(const core::Variant& novoValor, int coluna) {
  if (!Q_ItemDistribuicaoRede.Active() || Q_ItemDistribuicaoRede.IsEmpty()) return 0;
  double total = 0;
  for (int n = 1; n <= kLojas; ++n) {
    if (n == coluna) {
      if (!novoValor.IsNull() && !core::Trim(novoValor.AsString()).empty()) total += novoValor.AsFloat();
      continue;
    }
    const db::TField& q = Q_ItemDistribuicaoRede.FieldByName("QUANTIDADE_" + N(n));
    if (!q.IsNull()) total += q.AsFloat();
  }
  // Quantities have three places: the sum as the database would hold it, not its binary neighbour.
  return spine::ArredondaDecimais(6, total);
}

void TF_DigitacaoPedidoDetalhe::cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(int coluna, core::Variant& valor,
                                                                                         std::string& erro, bool& recusa) {
  // The typed text as the quantity it stands for; an empty cell is no quantity.
  if (valor.IsNull() || core::Trim(valor.AsString()).empty()) valor = core::Variant();
  else if (valor.Type() == core::VarType::String) valor = core::Variant(core::StrToFloat(core::Trim(valor.AsString())));
  // The limit is the ordered QUANTIDADE, which can differ from the converted QUANTIDADE_ITEM shown
  // under "Qtde". With 10 ordered and 6 in another slot, typing 4 is accepted because the totals
  // are equal, while 5 makes 11 and is refused.
  if (calculaTotalDistribuido(valor, coluna) > Q_ItemDistribuicaoRede.FieldByName("QUANTIDADE").AsFloat()) {
    erro = kTotalAcimaDoPedido;
    recusa = true;
  }
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterOpen(db::TDataSet& d) {
  d.FieldByName("TOTAL_DISTRIBUIDO").SetDisplayFormat("###,###0.000");
  d.FieldByName("PESO_ITEM").SetDisplayFormat("###,###0.000");
  d.FieldByName("QUANTIDADE_ITEM").SetDisplayFormat("###,##0.#");
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeBeforePost(db::TDataSet& d) {
  // By now the typed values are in the dataset, so no slot is replaced. This repeats the cell's
  // check for the whole row, covering posts that come by way of PostaDistribuicaoRede or the
  // grid's exit.
  const double total = calculaTotalDistribuido(core::Variant(), 0);
  if (d.FieldByName("QUANTIDADE").AsFloat() < total) {
    // The focus stays on the row: moving it would post the refused row once more.
    ui::MessageDlg(kTotalAcimaDoPedido, ui::TMsgDlgType::mtError, ui::mbOK);
    // Raised after the message so that the post stops here and AfterPost doesn't send the row.
    core::Abort();
  }
  // The SELECT computed this total when the query was opened; writing it again lets the grid show
  // the new sum without reopening.
  d.FieldByName("TOTAL_DISTRIBUIDO").SetValue(total);
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterPost(db::TDataSet&) {
  // The order matters: ApplyUpdates sends the cached change to the database, and CommitUpdates
  // then clears it from the cache. Clearing first would lose the change unsent.
  Q_ItemDistribuicaoRede.ApplyUpdates();
  Q_ItemDistribuicaoRede.CommitUpdates();
}

// Saves the row still being edited when the focus leaves the grid; otherwise its last quantities
// would stay pending. A total above the order is still stopped by BeforePost.
void TF_DigitacaoPedidoDetalhe::cxGridDistribuicaoRedeExit(ui::TObject*) {
  if (Q_ItemDistribuicaoRede.State() == db::dsEdit) Q_ItemDistribuicaoRede.Post();
}

void TF_DigitacaoPedidoDetalhe::btnDestinosClick(ui::TObject*) {
  if (Editando()) {
    // The order is saved before the chooser opens, since the distribution statements find the
    // items by reading ITEM_PEDIDO in the database. PoeEmEdicao then returns the order to editing.
    Grava();
    PoeEmEdicao();
  }
  // The grid is laid out again also when the chooser failed (its error is then the one reported).
  ui::Afterwards reorganiza([this] { AtualizaGridDistribuicaoRede(); }, this);
  framework::MostraUmaVez<TF_DigitacaoPedidoDetalhesRedeLojas>(this);
}

}  // namespace order_editor
