/*
 * Lets the user tick which stores of a chain share an order's items, and keeps that choice as
 * numbered slots on the order's distribution rows. Showing the form loads the stores with their
 * present ticks; each click then changes the cached row and the running total in qtdeAdicionada.
 * Confirming compares the tick of each row with the value it was loaded with and runs a block that
 * commits by itself for each difference. The order's key is read from the editor's MainTable
 * whenever it is needed, so that table must stand on the order while the form is in use.
 */
#include "order_editor/digitacao_pedido_detalhes_rede_lojas.h"

#include <string>

#include "order_editor/digitacao_pedido_detalhe.h"
#include "platform/core/exceptions.h"
#include "platform/ui/services.h"
#include "spine/shared_query.h"

namespace order_editor {

TF_DigitacaoPedidoDetalhesRedeLojas* F_DigitacaoPedidoDetalhesRedeLojas = nullptr;

namespace {

// The latest block entry of a store: the latest date, and of that date the highest key.
constexpr const char* kSituacaoLoja =
    "NVL((SELECT H.TIPO FROM VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE H WHERE H.ID_HISTORICO_BLOQUEIO ="
    " (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO) FROM VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE H2"
    " WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND H2.DATA = (SELECT MAX(H3.DATA)"
    " FROM VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE H3 WHERE H3.CODIGO_CLIENTE = C.CODIGO_CLIENTE))), 'D')";

// SELECIONADO and OLD_SELECAO start equal, and the grid lets the user edit just the first, so a
// difference between them is what GravaLojasSelecionadas acts on. Stores with a slot sort first,
// as NVL puts the others at 9999; the save loop therefore frees the slots of unticked stores
// before it looks for slots for new ones.
std::string SqlRedesLojas() {
  // A client with no block entry counts as 'D', and whatever is not 'B' is described as
  // Desbloqueado. The expression goes in twice: the code for the checks and the colours, the text
  // for the user.
  const std::string situacao = kSituacaoLoja;
  // The chain is the set of clients that share a head office: the CGC_MATRIZ of the order's client
  // or, when that is null, the client's own CGC. An order placed by the head office itself thus
  // still finds its stores.
  return "SELECT /*PRG#270*/ CASE WHEN S.COLUNA IS NULL THEN 0 ELSE 1 END SELECIONADO,\n"
         "       CASE WHEN S.COLUNA IS NULL THEN 0 ELSE 1 END OLD_SELECAO,\n"
         "       COUNT(S.COLUNA) OVER () QTDE_ADICIONADA,\n"
         "       S.COLUNA, C.CODIGO_CLIENTE, C.CGC, C.NOME_FANTAZIA, C.RAZAO_SOCIAL,\n"
         "       " + situacao + " SITUACAO_CLIENTE,\n"
         "       CASE WHEN " + situacao + " = 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END DESCRICAO_SIT_CLIENTE\n"
         "  FROM VELKA_FIN.CLIENTE C\n"
         "  LEFT JOIN (" + SqlSlotsDistribuicaoRede() + ") S ON S.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
         " WHERE C.CGC_MATRIZ = (SELECT NVL(O.CGC_MATRIZ, O.CGC) FROM VELKA_FIN.CLIENTE O, VELKA_VEN.PEDIDO P\n"
         "                        WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND O.CODIGO_CLIENTE = P.CODIGO_CLIENTE)\n"
         " ORDER BY NVL(S.COLUNA, 9999), C.RAZAO_SOCIAL, C.CODIGO_CLIENTE";
}

// Every item of the order gets its distribution row; the rows there are left as they are.
constexpr const char* kSqlCompletaLinhas = R"SQL(BEGIN
  MERGE INTO VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE D
  USING (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM VELKA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) I
     ON (D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)
   WHEN NOT MATCHED THEN
     INSERT (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO)
     VALUES (VELKA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, I.SEQUENCIAL_ITEM_PEDIDO);
  COMMIT;
END;)SQL";

// Deletes the rows of every item of the order together with the quantities in them, so it may run
// only once no slot holds a store.
constexpr const char* kSqlExcluiLinhas = R"SQL(BEGIN
  DELETE FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE
   WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM VELKA_VEN.ITEM_PEDIDO I
                                     WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO);
  COMMIT;
END;)SQL";

}  // namespace

TF_DigitacaoPedidoDetalhesRedeLojas::TF_DigitacaoPedidoDetalhesRedeLojas(DigitacaoPedidoDetalhe* editor)
    : TF_Single_Form5(editor), editor_(editor) {
  SetName("F_DigitacaoPedidoDetalhesRedeLojas");
  SetCaption("Redes Lojas");
  SetBounds(0, 0, 760, 420);
  for (db::TQuery* q : {&Q_RedesLojas, &Q_LocalizaColuna}) q->SetDatabaseName(spine::kDatabaseName);
  Q_RedesLojas.SQL().SetText(SqlRedesLojas());
  // The ticks stay in the cache: nothing is written before the confirmation.
  Q_RedesLojas.SetCachedUpdates(true);
  // Cached updates need an update object for the query to be editable; the real writing is done by
  // the blocks that Executa runs.
  Q_RedesLojas.SetUpdateObject(&UPD_RedesLojas);
  DS_RedesLojas.SetDataSet(&Q_RedesLojas);
  // Finds the slot a store holds at the moment of saving, lowest first, so that an untick clears
  // what the database has now and not the COLUNA loaded with the list.
  Q_LocalizaColuna.SQL().SetText("SELECT S.CODIGO_CLIENTE, S.COLUNA FROM (" + SqlSlotsDistribuicaoRede() +
                                 ") S WHERE S.CODIGO_CLIENTE = :CODIGO_CLIENTE ORDER BY S.COLUNA");

  B_Adicionar = AddToolButton("B_Adicionar", "&Confirmar", "Adicionar Lojas Selecionadas");
  B_Adicionar->OnClick = [this](ui::TObject* s) { B_AdicionarClick(s); };

  cxGridRedesLojas = ui::Make<ui::TcxGrid>(this, "cxGridRedesLojas", this);
  cxGridRedesLojas->SetAlign(ui::TAlign::alClient);
  auto* v = ui::Make<ui::TcxGridDBTableView>(this, "cxGridRedesLojasDBTV");
  cxGridRedesLojasDBTV = v;
  cxGridRedesLojas->AddLevel("cxGridRedesLojasLevel1")->SetGridView(v);
  v->DataController().SetDataSource(&DS_RedesLojas);
  v->OptionsView.GroupByBox = false;
  v->OptionsData.Inserting = false;
  v->OptionsData.Deleting = false;
  v->OnCustomDrawCell = [this](ui::TcxGridTableView* s, ui::TcxCanvas& c, const ui::TcxGridCellInfo& i, bool& d) {
    cxGridRedesLojasDBTVCustomDrawCell(s, c, i, d);
  };
  struct Coluna {
    const char *titulo, *campo;
    int largura;
    bool visivel;
  };
  // The three columns without a title stay hidden. SITUACAO_CLIENTE is needed all the same,
  // because the drawing handler reads it through the view's data controller.
  const Coluna colunas[] = {{"", "SELECIONADO", 30, true},          {"", "OLD_SELECAO", 30, false},
                            {"", "COLUNA", 30, false},               {"Código", "CODIGO_CLIENTE", 70, true},
                            {"CNPJ", "CGC", 130, true},              {"Fantasia", "NOME_FANTAZIA", 180, true},
                            {"Razão Social", "RAZAO_SOCIAL", 220, true}, {"", "SITUACAO_CLIENTE", 30, false},
                            {"Situação", "DESCRICAO_SIT_CLIENTE", 100, true}};
  for (const Coluna& c : colunas) {
    ui::TcxGridDBColumn* col = v->CreateColumn(std::string("cxGridRedesLojasDBTV") + c.campo);
    col->SetCaption(c.titulo);
    col->SetFieldName(c.campo);
    col->SetWidth(c.largura);
    col->SetVisible(c.visivel);
    // Every column starts read-only; the tick column alone is opened again below.
    col->Options.Editing = false;
  }
  ui::TcxGridColumn* tique = v->FindColumnByFieldName("SELECIONADO");
  tique->Options.Editing = true;
  tique->Properties().Kind = ui::TcxPropertiesKind::pkCheckBox;
  // 1 and 0 are the values the query gives SELECIONADO and the ones GravaLojasSelecionadas
  // compares, so the three places must agree.
  tique->Properties().ValueChecked = core::Variant(1);
  tique->Properties().ValueUnchecked = core::Variant(0);
  // Hands the tick to the dataset field at once instead of on leaving the cell. The change handler
  // depends on this, as it reads the field and not the cell's editor.
  tique->Properties().ImmediatePost = true;
  tique->Properties().OnEditValueChanged = [this](ui::TObject* s) { cxGridRedesLojasDBTVSELECIONADOPropertiesChange(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

TF_DigitacaoPedidoDetalhesRedeLojas::~TF_DigitacaoPedidoDetalhesRedeLojas() {
  // Clears the global pointer only if it refers to this form, so that destroying one instance does
  // not lose another.
  if (F_DigitacaoPedidoDetalhesRedeLojas == this) F_DigitacaoPedidoDetalhesRedeLojas = nullptr;
}

double TF_DigitacaoPedidoDetalhesRedeLojas::Pedido() const {
  return editor_->MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
}

void TF_DigitacaoPedidoDetalhesRedeLojas::FormShow(ui::TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  // "Confirmar" first, then "Sair".
  B_Adicionar->SetLeft(0);
  B_Sair->SetLeft(B_Adicionar->Width());
  // The query is closed and opened again on each show, so ticks left from an earlier visit give
  // way to what the database holds.
  Q_RedesLojas.Close();
  Q_RedesLojas.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Pedido());
  Q_RedesLojas.Open();
  // The count is a window function and stands on every row, so the first row is enough; an empty
  // list has no row to read it from.
  qtdeAdicionada = Q_RedesLojas.IsEmpty() ? 0 : static_cast<int>(Q_RedesLojas.FieldByName("QTDE_ADICIONADA").AsInteger());
}

void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVSELECIONADOPropertiesChange(ui::TObject*) {
  // An untick is handled before the checks, so a store that was blocked after it got its slot can
  // still be taken out.
  if (Q_RedesLojas.FieldByName("SELECIONADO").AsInteger() == 0) {
    --qtdeAdicionada;
    return;
  }
  const char* recusa = nullptr;
  // Neither refusal touches qtdeAdicionada, so undoing the tick needs no correction of the total.
  // With 49 stores ticked the next makes 50 and passes; with 50 it would make 51 and is refused.
  if (Q_RedesLojas.FieldByName("SITUACAO_CLIENTE").AsString() == "B")
    recusa = "ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.";
  else if (qtdeAdicionada + 1 > kLojasDistribuicaoRede)
    recusa = "ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.";
  if (!recusa) {
    ++qtdeAdicionada;
    return;
  }
  ui::MessageDlg(recusa, ui::TMsgDlgType::mtError, ui::mbOK);
  Q_RedesLojas.Cancel();  // the tick undone
  // Leaves by exception, so that the grid does not carry on with the edit that was just cancelled.
  core::Abort();
}

void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVCustomDrawCell(ui::TcxGridTableView* Sender,
                                                                            ui::TcxCanvas& ACanvas,
                                                                            const ui::TcxGridCellInfo& AViewInfo, bool&) {
  // The record index of the cell being drawn is used, not the dataset's current row, because the
  // grid paints many rows while the dataset stands on one.
  const bool bloqueado = Sender->DataController().FieldValue(AViewInfo.RecordIndex, "SITUACAO_CLIENTE").AsString() == "B";
  ACanvas.Font.Color = bloqueado ? ui::clRed : ui::clBlack;
  // Comes after the red or black choice on purpose: white on dark blue wins for a selected cell,
  // even of a blocked store.
  if (AViewInfo.Selected) {
    ACanvas.Font.Color = ui::clWhite;
    ACanvas.Brush.Color = ui::RGB(10, 36, 106);
  }
}

void TF_DigitacaoPedidoDetalhesRedeLojas::B_AdicionarClick(ui::TObject*) {
  // If the saving throws, Close is not reached and the form stays open with its ticks.
  GravaLojasSelecionadas();
  Close();
}

void TF_DigitacaoPedidoDetalhesRedeLojas::Executa(const std::string& sql, const core::Variant& loja) {
  spine::SharedQuery q(sql);
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Pedido());
  // The store is filled in only where the block has that parameter; the blocks without it are
  // called with an empty Variant.
  if (db::TParam* p = q.Params().FindParam("CODIGO_CLIENTE")) p->SetValue(loja);
  q.ExecSQL();
}

// Reads the rows afresh on each call, so it sees the slots that the same save has just given or
// freed. Example: slot 1 has a store, slot 2 has no store but still quantities, slot 3 has
// neither; the result is 3. If every slot but 2 had a store, it would be 2.
int TF_DigitacaoPedidoDetalhesRedeLojas::SlotLivre() {
  spine::SharedQuery q(
      "SELECT " +
      PorSlotDistribuicao("MAX(CASE WHEN D.CODIGO_CLIENTE_# IS NOT NULL THEN 1 ELSE 0 END) LOJA_#, "
                          "MAX(CASE WHEN NVL(D.QUANTIDADE_#, 0) <> 0 THEN 1 ELSE 0 END) QTDE_#",
                          ", ") +
      " FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE D, VELKA_VEN.ITEM_PEDIDO I"
      " WHERE I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Pedido());
  q.Open();
  // Joins prefix and number into the column name that the '#' patterns above produce, such as
  // LOJA_7 and QTDE_7 for slot 7.
  auto usado = [&](const char* prefixo, int n) { return q.FieldByName(prefixo + std::to_string(n)).AsInteger() == 1; };
  int semLoja = 0;
  for (int n = 1; n <= kLojasDistribuicaoRede; ++n) {
    if (usado("LOJA_", n)) continue;
    if (!usado("QTDE_", n)) return n;
    // Remembers the first slot without a store but with quantities as a fallback, and goes on
    // looking for an empty one.
    if (semLoja == 0) semLoja = n;
  }
  return semLoja;
}

void TF_DigitacaoPedidoDetalhesRedeLojas::GravaLojasSelecionadas() {
  // A tick still in edit must be posted first, or the move to the first row would deal with it
  // outside this method's control.
  if (Q_RedesLojas.State() == db::dsEdit) Q_RedesLojas.Post();
  // Stores are kept on distribution rows, so each item needs its row before a slot can be set;
  // with no store ticked there is no reason to create any.
  if (qtdeAdicionada > 0) Executa(kSqlCompletaLinhas, core::Variant());
  for (Q_RedesLojas.First(); !Q_RedesLojas.Eof(); Q_RedesLojas.Next()) {
    const int antes = static_cast<int>(Q_RedesLojas.FieldByName("OLD_SELECAO").AsInteger());
    const int agora = static_cast<int>(Q_RedesLojas.FieldByName("SELECIONADO").AsInteger());
    const core::Variant loja = Q_RedesLojas.FieldByName("CODIGO_CLIENTE").Value();
    if (antes == 0 && agora == 1) {
      // Each new store in a slot of its own, so that no store takes over another's quantities.
      const int slot = SlotLivre();
      // Can happen although the total is within the limit: qtdeAdicionada counts the stores in the
      // list, while SlotLivre also sees slots held by stores that the list does not show.
      if (slot == 0) throw core::Exception("Não há coluna livre para a loja " + loja.AsString() + ".");
      Executa(SqlDefineLojaDistribuicao(slot, false), loja);
    } else if (antes == 1 && agora == 0) {
      Q_LocalizaColuna.Close();
      Q_LocalizaColuna.ParamByName("sequencial_pedido").SetValue(Pedido());
      Q_LocalizaColuna.ParamByName("CODIGO_CLIENTE").SetValue(loja);
      Q_LocalizaColuna.Open();
      // No row means that the store holds no slot any more, and there is nothing to clear.
      if (!Q_LocalizaColuna.IsEmpty())
        Executa(SqlDefineLojaDistribuicao(static_cast<int>(Q_LocalizaColuna.FieldByName("COLUNA").AsInteger()), true),
                core::Variant());
      Q_LocalizaColuna.Close();
    }
  }
  if (qtdeAdicionada > 0) return;
  // No store ticked: the rows go, quantities and all; but not while a store the list no longer
  // shows (its head office changed) still holds a slot of the order.
  spine::SharedQuery slots("SELECT COUNT(*) FROM (" + SqlSlotsDistribuicaoRede() + ") S");
  slots.ParamByName("sequencial_pedido").SetValue(Pedido());
  slots.Open();
  if (slots.Fields(0).AsInteger() == 0) Executa(kSqlExcluiLinhas, core::Variant());
}

}  // namespace order_editor
