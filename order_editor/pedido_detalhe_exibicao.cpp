// What the order editor sets up on show besides its header fields: the item buttons under the
// "METODO_C" billing, the credit request button, the client's credit figures with their titles,
// the redelivery history and the agent's commissions of the order.
#include <string>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/pedido_detalhe_comum.h"
#include "order_editor/solicita_alteracao_limite_credito.h"
#include "order_editor/solicita_alteracao_limite_credito_detalhe.h"
#include "platform/core/scope_exit.h"
#include "platform/core/textforms.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

namespace {

// Prepares the parts of the order editor that depend on the order's state and on its client's
// credit. CriaExibicao makes the queries, grids and credit controls once and has to precede the
// methods that open or adjust them. The remaining methods run per order, reading MainTable, the
// list's origem and the system's settings to choose which buttons, columns and tabs appear. For
// the credit request button, ExibeFigurasCredito decides between an outside analysis, which shows
// a logo in its place, and PermissaoSolicitaCredito, which applies the company's switch and the
// user's right.
const char* const kSqlHistoricoReentrega = R"SQL(SELECT /*PRG#270*/ C.SEQUENCIAL_ROMANEIO_REENTREGA ROMANEIO,
       B.ID_BOLETIM_OCORRENCIA_DEV,
       M.CODIGO_MOTIVO || ' - ' || M.DESCRICAO MOTIVO_OCORRENCIA,
       B.OBSERVACAO,
       B.USUARIO,
       B.DATA
  FROM VELKA_VEN.BOLETIM_OCORRENCIA_DEV B
  JOIN VELKA_VEN.CONTROLE_PEDIDO_ENTREGAS C
    ON C.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV AND C.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO
  LEFT JOIN VELKA_VEN.MOTIVO_DEVOLUCAO_VENDA M ON M.ID_MOTIVO_DEVOLUCAO_VENDA = B.ID_MOTIVO_DEVOLUCAO_VENDA
 WHERE B.OPERACAO = 'R'
   AND B.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
 ORDER BY B.DATA DESC, B.ID_BOLETIM_OCORRENCIA_DEV)SQL";

// The logo of the supplier the client's credit analysis is left to.
const char* const kSqlLogoAnaliseCredito = R"SQL(SELECT /*PRG#270*/ T.SUPPLIER_LOGOTIPO
  FROM VELKA_FIN.TIPO_ANALISE_CREDITO T, VELKA_FIN.CLIENTE C
 WHERE C.CODIGO_CLIENTE = :codigo_cliente
   AND T.FORMA_ANALISE_CREDITO = C.FORMA_ANALISE_CREDITO)SQL";

// Each entry of the agent's account for the order, with the account's signed total: credits add,
// every other operation takes off.
const char* const kSqlItemComissao = R"SQL(SELECT /*PRG#270*/ CC.ID_CONTA_CORRENTE_AGENTE,
       CC.DATA_CRIACAO,
       CC.DATA_LIBERACAO,
       EC.DESCRICAO ESPECIE,
       CC.OPERACAO,
       CC.DOCUMENTO,
       CC.TITULO_LIBERACAO,
       CC.VALOR_BASE,
       CC.PERCENTUAL ALIQUOTA_COMISSAO,
       CC.VALOR VALOR_COMISSAO,
       (SELECT NVL(SUM(CASE WHEN T.OPERACAO = 'C' THEN NVL(T.VALOR, 0) ELSE -NVL(T.VALOR, 0) END), 0)
          FROM VELKA_FIN.CONTA_CORRENTE_AGENTE T
         WHERE T.SEQUENCIAL_PEDIDO = CC.SEQUENCIAL_PEDIDO) TOTAL_COMISSAO
  FROM VELKA_FIN.CONTA_CORRENTE_AGENTE CC
  LEFT JOIN VELKA_FIN.ESPECIE_COMISSAO EC ON EC.ID_ESPECIE_COMISSAO = CC.ID_ESPECIE_COMISSAO
 WHERE CC.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
 ORDER BY CC.DATA_CRIACAO, CC.ID_CONTA_CORRENTE_AGENTE)SQL";

// Title, field and width of one grid column. The field name is also used to name the column
// component, so a field can appear only once in a grid.
struct Coluna {
  const char* titulo;
  const char* campo;
  int largura;
};

// A read-only grid of `colunas` over `fonte`.
ui::TcxGrid* Grade(ui::TComponent* dono, const std::string& nome, ui::TWinControl* pai, db::TDataSource* fonte,
                   std::initializer_list<Coluna> colunas) {
  // The component names are all derived from nome: the view is nome + "DBTV" and each column adds
  // its field, as in "cxGridComissaoDBTVDOCUMENTO". The components belong to dono, so the returned
  // pointer is not the caller's to free.
  auto* grade = ui::Make<ui::TcxGrid>(dono, nome.c_str(), pai);
  grade->SetAlign(ui::TAlign::alClient);
  auto* vista = ui::Make<ui::TcxGridDBTableView>(dono, (nome + "DBTV").c_str());
  grade->AddLevel((nome + "Level1").c_str())->SetGridView(vista);
  // The three options together make the grid read-only, whatever the query behind it would allow.
  vista->OptionsData.Editing = false;
  vista->OptionsData.Inserting = false;
  vista->OptionsData.Deleting = false;
  vista->OptionsView.GroupByBox = false;
  vista->DataController().SetDataSource(fonte);
  for (const Coluna& c : colunas) {
    ui::TcxGridDBColumn* col = vista->CreateColumn((nome + "DBTV" + c.campo).c_str());
    col->SetCaption(c.titulo);
    col->SetFieldName(c.campo);
    col->SetWidth(c.largura);
  }
  return grade;
}

// Lets callers pass the result of FindField directly: a field missing from the dataset counts as
// 0, so tests such as == 1 or > 0 simply fail instead of raising an error.
double Numero(const db::TField* f) { return f ? detalhe::Numero(*f) : 0.0; }

}  // namespace

void TF_DigitacaoPedidoDetalhe::CriaExibicao() {
  for (db::TQuery* q : {&Q_ValidaBotaoSolicitaCredito, &Q_HistoricoReentrega, &Q_ItemComissao})
    q->SetDatabaseName(spine::kDatabaseName);
  Q_ValidaBotaoSolicitaCredito.SQL().SetText(kSqlPermissaoBotaoSolicitaCredito);
  // A bulletin with no matching reason is still listed, thanks to the left join. Its
  // MOTIVO_OCORRENCIA is then just " - ", as Oracle joins nulls as empty text. The newest
  // bulletins come first, with the key settling equal dates.
  Q_HistoricoReentrega.SQL().SetText(kSqlHistoricoReentrega);
  DS_HistoricoReentrega.SetDataSet(&Q_HistoricoReentrega);
  Q_ItemComissao.SQL().SetText(kSqlItemComissao);
  Q_ItemComissao.SetCachedUpdates(true);
  DS_ItemComissao.SetDataSet(&Q_ItemComissao);
  // Set before the query is first opened, so the display formats are in place from the first
  // opening on.
  Q_ItemComissao.AfterOpen = [this](db::TDataSet& d) { Q_ItemComissaoAfterOpen(d); };

  B_SolicitaCredito = ui::Make<ui::TSpeedButton>(this, "B_SolicitaCredito", gbSituacaoCliente);
  B_SolicitaCredito->SetCaption("Solicitar &Crédito");
  // Hidden until PermissaoSolicitaCredito has read the company's switch, so the button doesn't
  // show up before its state is known.
  B_SolicitaCredito->SetVisible(false);
  B_SolicitaCredito->OnClick = [this](ui::TObject* s) { B_SolicitaCreditoClick(s); };
  Q_LogoAnaliseCredito.SetDatabaseName(spine::kDatabaseName);
  Q_LogoAnaliseCredito.SQL().SetText(kSqlLogoAnaliseCredito);
  DsLogoAnaliseCredito.SetDataSet(&Q_LogoAnaliseCredito);
  pnlLogoAnaliseCredito = ui::Make<ui::TPanel>(this, "pnlLogoAnaliseCredito", gbSituacaoCliente);
  pnlLogoAnaliseCredito->SetVisible(false);
  imgLogoAnaliseCredito = ui::Make<ui::TImage>(this, "imgLogoAnaliseCredito", pnlLogoAnaliseCredito);
  imgLogoAnaliseCredito->SetAlign(ui::TAlign::alClient);
  imgLogoAnaliseCredito->SetCenter(true);
  imgLogoAnaliseCredito->SetProportional(true);

  cxGridHistoricoReentrega = Grade(this, "cxGridHistoricoReentrega", TbS_HistoricoReentrega, &DS_HistoricoReentrega,
                                   {{"Romaneio", "ROMANEIO", 70},
                                    {"Boletim Ocorrência", "ID_BOLETIM_OCORRENCIA_DEV", 90},
                                    {"Motivo", "MOTIVO_OCORRENCIA", 200},
                                    {"Observação", "OBSERVACAO", 220},
                                    {"Usuário", "USUARIO", 90},
                                    {"Data", "DATA", 110}});
  // The amounts in this grid carry no sign of their own: a debit is told from a credit by the
  // Operação column, while the total below takes the sign into account. A credit of 100 and a
  // debit of 30 are listed as 100 and 30 and total 70.
  cxGridComissao = Grade(this, "cxGridComissao", tabComissao, &DS_ItemComissao,
                         {{"Data Criação", "DATA_CRIACAO", 80},
                          {"Data Liberação", "DATA_LIBERACAO", 80},
                          {"Espécie", "ESPECIE", 140},
                          {"Operação", "OPERACAO", 60},
                          {"Documento", "DOCUMENTO", 90},
                          {"Título Liberação", "TITULO_LIBERACAO", 90},
                          {"Base", "VALOR_BASE", 90},
                          {"Percentual", "ALIQUOTA_COMISSAO", 60},
                          {"Valor", "VALOR_COMISSAO", 90}});
  auto* total = ui::Make<ui::TDBText>(this, "DBText_TotalComissao", tabComissao);
  total->SetAlign(ui::TAlign::alBottom);
  total->SetDataSource(&DS_ItemComissao);
  // The query repeats the same total on each of its rows, so the text stays right whichever entry
  // is current. With no entries there is no row to take a total from.
  total->SetDataField("TOTAL_COMISSAO");
}

// ---- on show ---------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::AjustaColunasTabelaPreco() {
  const bool multiTabela = Inteiro(spine::RetornaConfiguracao("MULTI_TABELA_APP_PEDIDO")) == 1;
  for (const char* nome : {"cxGridItensDBTVNUMERO_TABELA", "cxGridItensDBTVDESCRICAO_TABELA"})
    if (auto* c = Find<ui::TcxGridColumn>(nome)) c->SetVisible(multiTabela);
  cxGridItensDBTV->OptionsView.ColumnAutoWidth = !multiTabela;
}

// Works out one state for each of the three item buttons from the order's origin and its billing
// situation, and applies them in a single loop at the end. Under another billing method it returns
// at once, and the buttons stay as other code left them.
void TF_DigitacaoPedidoDetalhe::AjustaBotoesItensFaturamento() {
  if (!spine::CalculoFaturamentoMetodoC()) return;
  // -1 leaves a button as it is.
  struct Estado {
    // 1 enables the button, 0 disables it.
    int adiciona, altera, exclui;
  };
  const std::string& origem = Lista().origem;
  const bool refaturado = Numero(MainTable->FindField("PEDIDO_REFATURADO")) == 1;
  // The value for the delete button: 1 when there are no items or the current one has nothing in
  // EXPEDIDO, otherwise -1. It never disables the button itself; an item already dispatched just
  // leaves it in its earlier state.
  const int semLote = !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty() ||
                              Numero(Q_Item_Pedido.FindField("EXPEDIDO")) <= 0
                          ? 1
                          : -1;
  // Applies when no case below matches: adding and deleting are turned off and changing is left
  // untouched.
  Estado e{0, -1, 0};
  // The order of the tests counts. A billed order is settled first; a rebilled one is too, unless
  // it comes from "BO", where it goes on to the last case and may be changed and have items
  // deleted, but not added.
  if (spine::RetornaConfiguracao("FORMA_FATURAMENTO").AsString() != "R") {
    if (Texto("CONDICAO_PEDIDO") == "FATURADO" || (refaturado && origem != "BO")) e = {0, -1, 0};
    else if (origem == "CA") e = {1, 1, semLote};
    else if (origem == "BO") e = {0, 1, 1};
  } else {
    const bool faturado = Texto("SITUACAO_PED") == "Faturado";
    // A missing NUMERO_LACRE field is treated like an empty one, so it doesn't keep a "CA" order
    // from being opened for changes. An order from another origin can still reach the same state
    // through MODO_EMBARQUE, provided it is neither billed nor rebilled.
    const db::TField* lacre = MainTable->FindField("NUMERO_LACRE");
    if (origem == "BO" && !faturado)
      e = {0, 1, 1};
    else if (((!lacre || lacre->IsNull()) && origem == "CA") ||
             (Numero(MainTable->FindField("MODO_EMBARQUE")) > 0 && !faturado && !refaturado))
      e = {1, 1, semLote};
  }
  const std::pair<ui::TSpeedButton*, int> botoes[] = {{B_Adiciona, e.adiciona}, {B_Altera, e.altera}, {B_Exclui, e.exclui}};
  for (const auto& [botao, estado] : botoes)
    if (estado >= 0) botao->SetEnabled(estado == 1);
}

void TF_DigitacaoPedidoDetalhe::AjustaSolicitaCredito() {
  B_SolicitaCredito->SetShowHint(true);
  // The hint tells what the button could do before this order's state is applied to it.
  B_SolicitaCredito->SetHint(B_SolicitaCredito->Enabled() ? "Criar Solicitação de Crédito"
                                                          : "Você não possui permissão para Solicitar Crédito!");
  B_SolicitaCredito->SetEnabled(Numero(MainTable->FindField("FECHADO")) != 1);
  // The company's switch and the user's right have the last word.
  PermissaoSolicitaCredito();
}

// Sets visibility and enabling from two separate columns, replacing whatever was set before the
// call. With ATIVAR_CONTROLE_ANALI_CREDITO at 1 and SOLICITAR_CREDITO at 0 the button is seen but
// can't be pressed. The company bound is the one current in the order list.
void TF_DigitacaoPedidoDetalhe::PermissaoSolicitaCredito() {
  Q_ValidaBotaoSolicitaCredito.Close();
  Q_ValidaBotaoSolicitaCredito.ParamByName("CODIGO_EMPRESA").SetValue(Lista().Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
  Q_ValidaBotaoSolicitaCredito.Open();
  B_SolicitaCredito->SetVisible(Inteiro(Q_ValidaBotaoSolicitaCredito.FieldByName("ATIVAR_CONTROLE_ANALI_CREDITO").Value()) == 1);
  B_SolicitaCredito->SetEnabled(Inteiro(Q_ValidaBotaoSolicitaCredito.FieldByName("SOLICITAR_CREDITO").Value()) == 1);
}

void TF_DigitacaoPedidoDetalhe::B_SolicitaCreditoClick(ui::TObject*) {
  if (MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").IsNull()) {
    ui::MessageDlg("É Necessário Selecionar um Cliente Para Solicitar Crédito", ui::TMsgDlgType::mtInformation, ui::mbOK);
    // Moving the focus to a control that is hidden or disabled raises an error, which would take
    // the place of the message just shown.
    if (DBEdit4->CanFocus()) SetActiveControl(DBEdit4);
    core::Abort();
  }
  // The list holds the request's query and its editor; both go when the request is done.
  auto* lista = ui::CreateForm<TF_Solicita_Alteracao_Limite_Credito>(this);
  // Frees the form when the method ends, including when DadosCliente throws. The pointer is
  // captured by value, and the detail editor used below is reached through this form, so it must
  // not be freed earlier.
  core::ScopeExit libera([lista] { ui::TComponent::Free(lista); });
  lista->F_Solicita_Alteracao_Limite_Credito_Detalhe->DadosCliente("PD", Numero(MainTable->FindField("CODIGO_CLIENTE")));
}

// Puts the pages back to the delivery place before looking at the order, so that the history tab
// of an order shown earlier doesn't remain. The tab returns only if REENTREGA is 1 and the query
// finds at least one bulletin.
void TF_DigitacaoPedidoDetalhe::AbreHistoricoReentrega() {
  TbS_Local->SetTabVisible(true);
  TbS_HistoricoReentrega->SetTabVisible(false);
  PgC_LocalEntrega->SetActivePage(TbS_Local);
  // Closed before the early return, so an order without redelivery is not left with the rows of
  // the previous one.
  Q_HistoricoReentrega.Close();
  if (Numero(MainTable->FindField("REENTREGA")) != 1) return;
  Q_HistoricoReentrega.ParamByName("SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  Q_HistoricoReentrega.Open();
  if (Q_HistoricoReentrega.IsEmpty()) return;
  TbS_HistoricoReentrega->SetTabVisible(true);
  cxGridHistoricoReentrega->SetEnabled(true);
}

// Reopens the agent's account for the current order. The total is formatted here, with FindField
// guarding against its absence, while the per-entry amounts get their format from the AfterOpen
// handler during Open.
void TF_DigitacaoPedidoDetalhe::AbreItemComissao() {
  Q_ItemComissao.Close();
  Q_ItemComissao.ParamByName("SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  Q_ItemComissao.Open();
  if (db::TField* f = Q_ItemComissao.FindField("TOTAL_COMISSAO")) f->SetDisplayFormat("#,###,###,##0.00");
}

void TF_DigitacaoPedidoDetalhe::Q_ItemComissaoAfterOpen(db::TDataSet& DataSet) {
  for (const char* campo : {"VALOR_BASE", "ALIQUOTA_COMISSAO", "VALOR_COMISSAO"})
    if (db::TField* f = DataSet.FindField(campo)) f->SetDisplayFormat("###,###0.00");
}

// Colours both balances navy only for an available amount above zero. Exactly 0, or a client
// without a credit row, shows red.
void TF_DigitacaoPedidoDetalhe::ExibeFigurasCredito(db::TDataSet& DataSet) {
  const bool positivo = !DataSet.IsEmpty() && DataSet.FieldByName("VALOR_DISPONIVEL").AsFloat() > 0;
  for (ui::TDBText* saldo : {dbSaldoC, dbSaldoR}) saldo->Font()->SetColor(positivo ? ui::clNavy : ui::clRed);
  // The figures can be loaded before CriaExibicao has made the credit controls. Returning here
  // also protects the logo's panel and image, which are created after the button and are used
  // below without a test.
  if (!B_SolicitaCredito) return;
  const bool analiseExterna = detalhe::AnaliseCreditoExterna(DataSet);
  ExibeLogoAnaliseCredito(analiseExterna);
  if (analiseExterna) B_SolicitaCredito->SetVisible(false);
  else PermissaoSolicitaCredito();
  // Comes last because the logo and the button have just been shown or hidden, and the panel is
  // adjusted to that result.
  AjustaPainelSituacaoCliente();
}

void TF_DigitacaoPedidoDetalhe::ExibeLogoAnaliseCredito(bool analiseExterna) {
  pnlLogoAnaliseCredito->SetVisible(analiseExterna);
  // The old picture is cleared before anything else is decided, so one client's logo can't remain
  // for the next when the new one has none or the query fails.
  imgLogoAnaliseCredito->ClearPicture();
  if (!analiseExterna) return;
  Q_LogoAnaliseCredito.Close();
  Q_LogoAnaliseCredito.ParamByName("codigo_cliente").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  Q_LogoAnaliseCredito.Open();
  // With no matching row or a null logo the panel stays visible with an empty image.
  if (!Q_LogoAnaliseCredito.IsEmpty() && !Q_LogoAnaliseCredito.Fields(0).IsNull())
    imgLogoAnaliseCredito->SetPictureData(Q_LogoAnaliseCredito.Fields(0).AsString());
}

}  // namespace order_editor
