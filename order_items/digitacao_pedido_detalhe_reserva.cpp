/*
 * Lets the user search the free boxes or pallets of the current item's product, tick some and
 * reserve them for the item. One SQL text defines what is free; it is wrapped for each form's list
 * and once more to recheck a pallet while saving. AbreSelecao fills Q_Selecao, whose cache holds
 * the ticks and lowered quantities, and "&Reservar" hands the form's own writing routine to
 * GravaReservas, which runs it in one transaction. The routine reads again what the item lacks
 * before it inserts, and a refusal or conflict leaves none of its rows stored.
 */
#include "order_items/digitacao_pedido_detalhe_reserva.h"

#include <cmath>

#include "framework/protocolos.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/afterwards.h"
#include "platform/ui/services.h"
#include "spine/shared_query.h"

namespace order_items {

namespace {

// The boxes of the product that may be set aside: rested past the product's incubation, on a
// pallet in stock, neither shipped nor cancelled, in a chamber for sale that is no company's
// separation chamber (a company without one has none), on a pallet without an open separation
// problem, and neither the box nor its pallet held by a reservation that is not cancelled. The
// offer takes in any company's warehouses, as the sales side sells from all of them.
const char* const kSqlCaixasLivres = R"SQL(SELECT LE.ID_LOTE_ENTRADA, LE.NUMERO_CAIXA, P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,
       P.DESCRICAO DESCRICAO_PRODUTO,
       NVL(LE.DATA_IMPRESSA, NVL(LE.DATA_ETIQUETA, LE.DATA_PRODUCAO)) DATA_PRODUCAO, LE.DATA_VALIDADE,
       C.CODIGO_CAMARA, C.ID_CAMARA, C.DESCRICAO CAMARA_DESCRICAO, E.DESCRICAO ENDERECO_DESCRICAO,
       NVL(PA.ID_PALLET, LE.ID_PALLET) ID_PALLET,
       NVL(PA.ID_ENDERECO_ALMOXARIFADO, LE.ID_ENDERECO_ALMOXARIFADO) ID_ENDERECO_ALMOXARIFADO,
       CASE WHEN P.FORMA_MOVIMENTACAO = 'L' THEN LE.QUANTIDADE ELSE 1 END QUANTIDADE
  FROM VELKA_PCP.LOTE_ENTRADA LE
  JOIN VELKA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
  JOIN VELKA_PCP.PALLET PA ON PA.ID_PALLET = LE.ID_PALLET
  JOIN VELKA_MAT.ENDERECO_ALMOXARIFADO E
    ON E.ID_ENDERECO_ALMOXARIFADO = NVL(PA.ID_ENDERECO_ALMOXARIFADO, LE.ID_ENDERECO_ALMOXARIFADO)
  JOIN VELKA_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA
  JOIN VELKA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO
 WHERE LE.SEQUENCIAL_PRODUTO = :sequencial_produto
   AND P.PRINCIPAL = 1
   AND NVL(LE.DATA_IMPRESSA, NVL(LE.DATA_ETIQUETA, LE.DATA_PRODUCAO)) <= SYSDATE - NVL(P.TEMPO_INCUBACAO, 0) / 24
   AND PA.SITUACAO IN ('C', 'I')
   AND LE.EXPEDIDO = 0
   AND LE.CANCELADO = 0
   AND C.NAO_DISPONIVEL_VENDA = 0
   AND EXISTS (SELECT 1 FROM VELKA_VEN.PARAMETROS PR
                WHERE PR.CODIGO_EMPRESA = A.CODIGO_EMPRESA AND NVL(PR.ID_CAMARA_SEPARACAO, -1) <> C.ID_CAMARA)
   AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.LOTE_SEPARACAO_OCORRENCIA O
                    WHERE O.ID_PALLET = PA.ID_PALLET AND O.DATA_ESTORNO IS NULL)
   AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.ITEM_RESERVA_PALLET RP
                    WHERE RP.ID_PALLET = PA.ID_PALLET AND RP.DATA_CANCELAMENTO IS NULL)
   AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.ITEM_RESERVA_CAIXA RC
                    WHERE RC.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA AND RC.DATA_CANCELAMENTO IS NULL))SQL";

// The free boxes sit in a derived table so that AbreSelecao can append its own WHERE and ORDER BY
// after it. The alias T must match the prefix of the search field the box form passes,
// "T.NUMERO_CAIXA". The constant 0 gives each row an unticked SELECIONADO.
std::string SqlSelecaoCaixas() {
  return std::string("SELECT /*PRG# 271*/ 0 SELECIONADO, T.* FROM (") + kSqlCaixasLivres + ") T";
}

// Adds up the free boxes of each pallet, so a pallet of 40 boxes counted one each, 3 of them
// reserved singly, is offered with 37. The outer TMP level is needed because the appended WHERE
// and ORDER BY must come after the GROUP BY and name its computed dates.
std::string SqlSelecaoPallets() {
  return std::string(R"SQL(SELECT /*PRG# 271*/ TMP.* FROM (
SELECT T.ID_PALLET, 0 SELECIONADO, T.SEQUENCIAL_PRODUTO, T.CODIGO_PRODUTO, T.DESCRICAO_PRODUTO, T.CODIGO_CAMARA,
       T.ID_CAMARA, T.CAMARA_DESCRICAO, T.ENDERECO_DESCRICAO, T.ID_ENDERECO_ALMOXARIFADO,
       MIN(T.DATA_PRODUCAO) DATA_PRODUCAO, MIN(T.DATA_VALIDADE) DATA_VALIDADE, SUM(T.QUANTIDADE) QUANTIDADE
  FROM ()SQL") +
         kSqlCaixasLivres + R"SQL() T
 GROUP BY T.ID_PALLET, T.SEQUENCIAL_PRODUTO, T.CODIGO_PRODUTO, T.DESCRICAO_PRODUTO, T.CODIGO_CAMARA, T.ID_CAMARA,
          T.CAMARA_DESCRICAO, T.ENDERECO_DESCRICAO, T.ID_ENDERECO_ALMOXARIFADO) TMP)SQL";
}

// A box goes to the item only while nobody holds it or its pallet.
// The row's ID_ITEM_RESERVA_CAIXA is given by TG_ITEM_RESERVA_CAIXA_ID (erpdb/schema/velka_ven.sql).
const char* const kSqlReservaCaixa = R"SQL(INSERT /*PRG# 271*/ INTO VELKA_VEN.ITEM_RESERVA_CAIXA
       (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA, DATA_RESERVA, USUARIO_RESERVA)
SELECT :SEQUENCIAL_ITEM_PEDIDO, LE.ID_LOTE_ENTRADA, SYSDATE, USER
  FROM VELKA_PCP.LOTE_ENTRADA LE
 WHERE LE.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA
   AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.ITEM_RESERVA_CAIXA RC
                    WHERE RC.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA AND RC.DATA_CANCELAMENTO IS NULL)
   AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.ITEM_RESERVA_PALLET RP
                    WHERE RP.ID_PALLET = LE.ID_PALLET AND RP.DATA_CANCELAMENTO IS NULL))SQL";

// What a pallet still offers now, counted as the selection counts it.
std::string SqlLivreNoPallet() {
  // With no free box left SUM gives null, which NVL turns into 0, the value the pallet form takes
  // as a conflict. A pallet with an open reservation also gives 0, even if just part of it was
  // reserved, because the free-box query leaves such pallets out.
  return std::string("SELECT /*PRG# 271*/ NVL(SUM(T.QUANTIDADE), 0) LIVRE FROM (") + kSqlCaixasLivres +
         ") T WHERE T.ID_PALLET = :ID_PALLET";
}

// The row's ID_ITEM_RESERVA_PALLET is given by TG_ITEM_RESERVA_PALLET_ID (erpdb/schema/velka_ven.sql).
const char* const kSqlReservaPallet = R"SQL(INSERT /*PRG# 271*/ INTO VELKA_VEN.ITEM_RESERVA_PALLET
       (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET, DATA_RESERVA, USUARIO_RESERVA, QUANTIDADE_RESERVADA)
VALUES (:SEQUENCIAL_ITEM_PEDIDO, :ID_PALLET, SYSDATE, USER, :QUANTIDADE_RESERVADA))SQL";

// Another user's reservation that came first: the whole "&Reservar" is undone and the user told.
struct ReservadaPorOutro {
  // The finished message for the user; GravaReservas shows it after the rollback.
  std::string texto;
};

// Rounds before the cast, since the cast alone cuts the fraction off: 2.9999999 must count as 3
// volumes, not 2.
int Inteiro(double v) { return static_cast<int>(TF_DigitacaoPedidoDetalheProduto::ArredondaValor(0, v)); }

}  // namespace

// Builds the whole form in code; the two derived forms differ in the SQL, key, search field and
// columns they pass. The chave and campoPesquisa pointers are kept, not copied, so they must
// outlive the form, as string literals do.
TF_DigitacaoPedidoDetalheReserva::TF_DigitacaoPedidoDetalheReserva(TF_DigitacaoPedidoDetalheProduto* item,
                                                                   const char* nome, const char* titulo,
                                                                   const char* pesquisa, std::string sql,
                                                                   const char* chave, const char* campoPesquisa,
                                                                   std::initializer_list<Coluna> colunas)
    : framework::TF_DetailGrid5(item), item_(item), sql_(std::move(sql)), chave_(chave), campoPesquisa_(campoPesquisa) {
  SetName(nome);
  SetCaption(titulo);
  SetBounds(0, 0, 760, 440);
  Q_Selecao.SetDatabaseName(spine::kDatabaseName);
  // The ticks and a lowered "Disponível" live in the cache only: nothing of it is ever written.
  Q_Selecao.SetCachedUpdates(true);
  DS_Selecao.SetDataSet(&Q_Selecao);

  B_Grava->SetCaption("&Reservar");
  B_Grava->SetHint("Reservar os itens selecionados");
  // Rows here come from stock and are never typed in, so the base form's New button is hidden and
  // its menu entry is given an empty handler.
  B_Novo->SetVisible(false);
  Novo1->OnClick = [](ui::TObject*) {};

  pnlPesquisa = ui::Make<ui::TPanel>(this, "pnlPesquisa", this);
  pnlPesquisa->SetAlign(ui::TAlign::alTop);
  pnlPesquisa->SetHeight(36);
  Word_Search = ui::Make<ui::TEdit>(this, "Word_Search", pnlPesquisa);
  Word_Search->SetBounds(8, 8, 200, 21);
  Word_Search->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { Word_SearchKeyDown(s, k, sh); };
  B_Pesquisa = ui::Make<ui::TButton>(this, "B_Pesquisa", pnlPesquisa);
  B_Pesquisa->SetCaption(pesquisa);
  B_Pesquisa->SetBounds(214, 6, 120, 25);
  B_Pesquisa->OnClick = [this](ui::TObject* s) { B_PesquisaClick(s); };
  b_SelecionarTodos = ui::Make<ui::TSpeedButton>(this, "b_SelecionarTodos", pnlPesquisa);
  b_SelecionarTodos->SetCaption("Todos");
  b_SelecionarTodos->SetHint("Selecionar Todos");
  b_SelecionarTodos->SetBounds(344, 6, 70, 25);
  b_SelecionarTodos->OnClick = [this](ui::TObject* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos = ui::Make<ui::TSpeedButton>(this, "b_DesmarcarTodos", pnlPesquisa);
  b_DesmarcarTodos->SetCaption("Nenhum");
  b_DesmarcarTodos->SetHint("Desmarcar Todos");
  b_DesmarcarTodos->SetBounds(418, 6, 70, 25);
  b_DesmarcarTodos->OnClick = [this](ui::TObject* s) { b_DesmarcarTodosClick(s); };

  cxGridSelecao = ui::Make<ui::TcxGrid>(this, "cxGridSelecao", this);
  cxGridSelecao->SetAlign(ui::TAlign::alClient);
  cxGridSelecaoDBTV = ui::Make<ui::TcxGridDBTableView>(this, "cxGridSelecaoDBTV");
  cxGridSelecao->AddLevel("cxGridSelecaoLevel1")->SetGridView(cxGridSelecaoDBTV);
  cxGridSelecaoDBTV->DataController().SetDataSource(&DS_Selecao);
  // MarcaSelecao reads this same field from the grid's records to find their rows in Q_Selecao, so
  // it must be unique within the list.
  cxGridSelecaoDBTV->DataController().SetKeyFieldNames(chave_);
  cxGridSelecaoDBTV->OptionsView.GroupByBox = false;
  cxGridSelecaoDBTV->OptionsData.Inserting = false;
  cxGridSelecaoDBTV->OptionsData.Deleting = false;
  // The checked and unchecked values must stay 1 and 0: the SQL delivers 0, MarcaSelecao writes
  // either, and both save routines look for 1. ImmediatePost passes a click on to the dataset at
  // once instead of when the cell is left.
  ui::TcxGridDBColumn* tique = cxGridSelecaoDBTV->CreateColumn("cxGridSelecaoDBTVSELECIONADO");
  tique->SetFieldName("SELECIONADO");
  tique->SetWidth(30);
  tique->Properties().Kind = ui::TcxPropertiesKind::pkCheckBox;
  tique->Properties().ValueChecked = core::Variant(1);
  tique->Properties().ValueUnchecked = core::Variant(0);
  tique->Properties().ImmediatePost = true;
  for (const Coluna& c : colunas) {
    ui::TcxGridDBColumn* col = cxGridSelecaoDBTV->CreateColumn(std::string("cxGridSelecaoDBTV") + c.campo);
    col->SetFieldName(c.campo);
    col->SetCaption(c.titulo);
    col->SetWidth(c.largura);
    // Columns are for reading unless a derived form opens one again, as the pallet form does with
    // QUANTIDADE.
    col->Options.Editing = false;
  }
  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  // Enter means nothing on these forms: no move to the next control.
  OnKeyPress = [](ui::TObject*, ui::TKeyChar&) {};
}

// Assigned to OnCreate at the end of the constructor, so Word_Search exists by the time it becomes
// the first tab stop.
void TF_DigitacaoPedidoDetalheReserva::FormCreate(ui::TObject* Sender) {
  framework::TF_DetailGrid5::FormCreate(Sender);
  FirstTabField = Word_Search;
}

// Reads from the current row of the order editor's item dataset, so that dataset must stay on the
// item being edited while this form is in use. It serves the product's key as well as the item's.
double TF_DigitacaoPedidoDetalheReserva::Sequencial(const char* campo) const {
  return ItemEditor().Editor().Q_Item_Pedido.FieldByName(campo).AsFloat();
}

// The searched text is bound, so that quotes, '%' and '_' are only what they are.
void TF_DigitacaoPedidoDetalheReserva::AbreSelecao() {
  // A blank or all-space text adds no WHERE and lists everything free. The SQL is built on a copy
  // of sql_, so conditions of earlier searches do not pile up.
  const std::string texto = core::Trim(Word_Search->Text());
  std::string sql = sql_;
  if (!texto.empty())
    sql += std::string("\n WHERE TO_CHAR(") + campoPesquisa_ + ") LIKE :PESQUISA ESCAPE '\\'";
  // Listed, and so reserved, by production date and address, as the grid shows them.
  const std::string tabela = std::string(campoPesquisa_).substr(0, std::string(campoPesquisa_).find('.'));
  // The alias is cut from the search field: "TMP.ID_PALLET" gives "TMP" and so
  // "TMP.DATA_PRODUCAO". A search field passed without its alias and dot would break this
  // ordering. The pallet form fills the item in this order, so changing it changes which pallets
  // are used first.
  sql += "\n ORDER BY " + tabela + ".DATA_PRODUCAO, " + tabela + ".ENDERECO_DESCRICAO";
  // Reopening drops the cached ticks and lowered quantities, so a new search starts from an empty
  // selection. The text must be set before the parameters, which come from it; PESQUISA exists
  // just when a text was typed.
  Q_Selecao.Close();
  Q_Selecao.SQL().SetText(sql);
  Q_Selecao.ParamByName("sequencial_produto").SetAsFloat(Sequencial("SEQUENCIAL_PRODUTO"));
  if (!texto.empty()) {
    // Builds a "contains" pattern with the wildcards escaped to match the ESCAPE clause: 12
    // becomes %12% and finds 3120 too, while 5_1 becomes %5\_1% and does not find 581.
    std::string padrao = "%";
    for (char c : texto) {
      if (c == '%' || c == '_' || c == '\\') padrao += '\\';
      padrao += c;
    }
    Q_Selecao.ParamByName("PESQUISA").SetAsString(padrao + "%");
  }
  Q_Selecao.Open();
}

void TF_DigitacaoPedidoDetalheReserva::B_PesquisaClick(ui::TObject*) { AbreSelecao(); }

// Enter in the search box does the same as the search button.
void TF_DigitacaoPedidoDetalheReserva::Word_SearchKeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_RETURN) AbreSelecao();
}

void TF_DigitacaoPedidoDetalheReserva::b_SelecionarTodosClick(ui::TObject*) { MarcaSelecao(1); }
void TF_DigitacaoPedidoDetalheReserva::b_DesmarcarTodosClick(ui::TObject*) { MarcaSelecao(0); }

// Every row the grid shows, after its own filter.
void TF_DigitacaoPedidoDetalheReserva::MarcaSelecao(int Valor) {
  // Before the first search there are no rows to mark.
  if (!Q_Selecao.Active()) return;
  Q_Selecao.First();
  auto& dados = cxGridSelecaoDBTV->DataController();
  dados.FullExpand();
  // The keys are collected before the first change, because posting a row can alter what the
  // grid's filter lets through. With a filter on unticked rows, each tick would remove a record
  // and shift the indexes still to be visited.
  std::vector<core::Variant> chaves;
  for (int r : dados.FilteredRecordIndexes()) chaves.push_back(dados.FieldValue(r, chave_));
  for (const core::Variant& chave : chaves) {
    // Locate moves the dataset to the row to be changed; a key it cannot find is skipped. The edit
    // then goes to the cache, not to the database.
    if (!Q_Selecao.Locate(chave_, chave)) continue;
    Q_Selecao.Edit();
    Q_Selecao.FieldByName("SELECIONADO").SetAsInteger(Valor);
    Q_Selecao.Post();
  }
}

// Asks the question, then runs reserva once for the entire selection inside a transaction. The
// callback must walk the ticked rows itself and has three ways out: true commits, false means it
// has already told the user why and nothing is kept, and throwing ReservadaPorOutro rolls back and
// shows the exception's text.
void TF_DigitacaoPedidoDetalheReserva::GravaReservas(const std::string& pergunta, const std::function<bool()>& reserva,
                                                     bool fecha) {
  // A tick or quantity just changed may still be in an open edit; posting it makes the last change
  // count when the callback reads the rows.
  if (Q_Selecao.State() == db::dsEdit) Q_Selecao.Post();
  if (ui::MessageDlg(pergunta, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  {
    // The item's reservation figures are read again once the transaction is over, stored or not.
    ui::Afterwards atualiza([this] { ItemEditor().AtualizaDadosReserva(); }, this);
    // The transaction lives inside the try block and the refresh guard outside it, so the
    // transaction has ended before the guard reads the figures. Swapping the two would refresh
    // from inside the open transaction.
    try {
      db::Transaction<db::TDatabase> transacao(framework::BaseCompartilhada());
      if (!reserva()) {
        // Both callbacks read the figures before they insert, so after a refusal the item editor
        // already shows them without the rows that are being undone.
        atualiza.Release();
        return;
      }
      // Also reached when the callback had nothing to write, as when the item lacks no pallet; the
      // commit is then empty.
      transacao.Commit();
    } catch (const ReservadaPorOutro& r) {
      // The transaction object is already gone when this handler runs, so the figures and the list
      // are read without the undone rows. Reopening the list takes out what the other user
      // reserved, and clears the ticks.
      atualiza.Release();
      ItemEditor().AtualizaDadosReserva();
      AbreSelecao();
      ui::MessageDlg(r.texto, ui::TMsgDlgType::mtWarning, ui::mbOK);
      return;
    }
  }
  // Refusals and conflicts have returned earlier, which keeps the form open for another try; it
  // closes after a commit.
  if (fecha) Close();
}

// ---- boxes ---------------------------------------------------------------------------------------

TF_DigitacaoPedidoDetalheReservaCaixa::TF_DigitacaoPedidoDetalheReservaCaixa(TF_DigitacaoPedidoDetalheProduto* item)
    : TF_DigitacaoPedidoDetalheReserva(item, "F_DigitacaoPedidoDetalheReservaCaixa", "Detalhe - Seleção de Caixas",
                                       "&Pesquisar Caixa", SqlSelecaoCaixas(), "ID_LOTE_ENTRADA", "T.NUMERO_CAIXA",
                                       {{"NUMERO_CAIXA", "Caixa", 90},
                                        {"ID_PALLET", "Pallet", 80},
                                        {"CAMARA_DESCRICAO", "Câmara", 140},
                                        {"ENDERECO_DESCRICAO", "Endereço", 140},
                                        {"DATA_PRODUCAO", "Data Produção", 100},
                                        {"DATA_VALIDADE", " Data Validade", 100}}) {
  B_Grava->OnClick = [this](ui::TObject* s) { B_GravaClick(s); };
}

// A box counts one volume; the item takes no more of them than it still lacks.
void TF_DigitacaoPedidoDetalheReservaCaixa::B_GravaClick(ui::TObject*) {
  GravaReservas("Deseja incluir as Caixas selecionados na reserva?", [this] {
    // The ticked boxes are gathered first because their number has to be known before the first
    // insert. The scan goes over the dataset and not over the grid's filtered records.
    std::vector<std::pair<core::Variant, std::string>> caixas;
    for (Q_Selecao.First(); !Q_Selecao.Eof(); Q_Selecao.Next())
      if (Q_Selecao.FieldByName("SELECIONADO").AsInteger() == 1)
        caixas.emplace_back(Q_Selecao.FieldByName("ID_LOTE_ENTRADA").Value(),
                            Q_Selecao.FieldByName("NUMERO_CAIXA").AsString());
    ItemEditor().AtualizaDadosReserva();  // what the item lacks now, inside the transaction
    // Boxes are taken all or not at all: with 3 volumes lacking, 5 ticked boxes are refused
    // together, since the form does not choose which 3 to keep. An item reserved beyond its need
    // gives a negative number, shown as 0 in the message.
    const int faltam = ItemEditor().ReservaEmAberto();
    if (static_cast<int>(caixas.size()) > faltam) {
      ui::MessageDlg("Atenção! Foram selecionadas " + std::to_string(caixas.size()) +
                         " caixas e faltam reservar " + std::to_string(std::max(faltam, 0)) +
                         " volumes do ítem! Por favor verifique!",
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
      return false;
    }
    spine::SharedQuery insere(kSqlReservaCaixa);
    for (const auto& [lote, numero] : caixas) {
      insere.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(Sequencial("SEQUENCIAL_ITEM_PEDIDO"));
      insere.ParamByName("ID_LOTE_ENTRADA").SetValue(lote);
      insere.ExecSQL();
      // The insert selects the box under the condition that neither it nor its pallet is held, so
      // a box taken since the list was read inserts no row. The exception then undoes the boxes
      // already inserted in this loop.
      if (insere.RowsAffected() != 1)
        throw ReservadaPorOutro{"Atenção! A caixa " + numero +
                                " foi reservada por outro usuário. Nenhuma caixa foi reservada! Por favor verifique!"};
    }
    return true;
  }, true);
}

// ---- pallets -------------------------------------------------------------------------------------

TF_DigitacaoPedidoDetalheReservaPallet::TF_DigitacaoPedidoDetalheReservaPallet(TF_DigitacaoPedidoDetalheProduto* item)
    : TF_DigitacaoPedidoDetalheReserva(item, "F_DigitacaoPedidoDetalheReservaPallet", "Detalhe - Seleção de Pallet",
                                       "&Pesquisar Pallet", SqlSelecaoPallets(), "ID_PALLET", "TMP.ID_PALLET",
                                       {{"ID_PALLET", "Pallet", 80},
                                        {"CAMARA_DESCRICAO", "Câmara", 140},
                                        {"ENDERECO_DESCRICAO", "Endereço", 140},
                                        {"DATA_PRODUCAO", "Menor Data Produção", 120},
                                        {"DATA_VALIDADE", "Menor Data Validade", 120},
                                        {"QUANTIDADE", "Disponível", 80}}) {
  // The one column besides the tick that can be edited: the user may lower what a pallet gives.
  cxGridSelecaoDBTV->FindColumnByFieldName("QUANTIDADE")->Options.Editing = true;
  B_Grava->OnClick = [this](ui::TObject* s) { B_GravaClick(s); };
}

// The ticked pallets fill what the item still lacks, in the listed order; the one that fills it
// gives only what is missing, and the ones after it are left. "Disponível" may be lowered, never
// raised above what the pallet still has free, and must stay above zero.
void TF_DigitacaoPedidoDetalheReservaPallet::B_GravaClick(ui::TObject*) {
  GravaReservas("Deseja incluir os Pallet's selecionados na reserva?", [this] {
    ItemEditor().AtualizaDadosReserva();
    double faltam = ItemEditor().ReservaEmAberto();
    // Nothing is lacking, so no pallet is needed; true ends the operation without a message and
    // the form closes.
    if (faltam <= 0) return true;
    spine::SharedQuery livre(SqlLivreNoPallet());
    spine::SharedQuery insere(kSqlReservaPallet);
    // With 50 volumes lacking and three ticked pallets of 30, the first stores 30 and the second
    // 20; the count goes from 50 to 20 to -10, which ends the loop before the third is looked at.
    for (Q_Selecao.First(); !Q_Selecao.Eof() && faltam > 0; Q_Selecao.Next()) {
      if (Q_Selecao.FieldByName("SELECIONADO").AsInteger() != 1) continue;
      const core::Variant pallet = Q_Selecao.FieldByName("ID_PALLET").Value();
      const double oferta = Q_Selecao.FieldByName("QUANTIDADE").AsFloat();
      // The list may be old by now, so each pallet's free quantity is read again; the query must
      // be closed for the new pallet number to take effect.
      livre.Close();
      livre.ParamByName("sequencial_produto").SetAsFloat(Sequencial("SEQUENCIAL_PRODUTO"));
      livre.ParamByName("ID_PALLET").SetValue(pallet);
      livre.Open();
      const double temLivre = livre.FieldByName("LIVRE").AsFloat();
      if (temLivre <= 0)
        throw ReservadaPorOutro{"Atenção! O pallet " + pallet.AsString() +
                                " foi reservado por outro usuário. Nenhum pallet foi reservado! Por favor verifique!"};
      // This also catches an untouched quantity that has become too high: listed with 40 while
      // single boxes were reserved elsewhere, the pallet now has 37 free and the message names 37
      // as the limit.
      if (oferta <= 0 || oferta > temLivre) {
        ui::MessageDlg("Atenção! O Disponível do pallet " + pallet.AsString() + " deve ser maior que zero e no máximo " +
                           core::FloatToStr(temLivre) + "! Por favor verifique!",
                       ui::TMsgDlgType::mtWarning, ui::mbOK);
        // Returning false also undoes the pallets inserted earlier in this loop, as nothing has
        // been committed yet.
        return false;
      }
      // Reservations count whole volumes: a lowered offer is a whole number of them.
      if (oferta != temLivre && oferta != std::trunc(oferta)) {
        ui::MessageDlg("Atenção! O Disponível do pallet " + pallet.AsString() + " deve ser um número inteiro de volumes (" +
                           core::FloatToStr(oferta) + " não é)! Por favor verifique!",
                       ui::TMsgDlgType::mtWarning, ui::mbOK);
        return false;
      }
      insere.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(Sequencial("SEQUENCIAL_ITEM_PEDIDO"));
      insere.ParamByName("ID_PALLET").SetValue(pallet);
      // The last pallet needed stores just the missing part, yet the reservation takes the pallet
      // as a whole out of the free list.
      insere.ParamByName("QUANTIDADE_RESERVADA").SetAsFloat(oferta <= faltam ? oferta : faltam);
      insere.ExecSQL();
      // Takes off the full offer and not the part stored; on the last pallet the count may fall
      // below zero, which the loop condition treats like zero.
      faltam -= Inteiro(oferta);
    }
    return true;
  }, true);
}

}  // namespace order_items
