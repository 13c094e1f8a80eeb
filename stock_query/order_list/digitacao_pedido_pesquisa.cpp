// The order list's search panel and its search (members of TF_DigitacaoPedido).
#include "framework/lookups.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/pedido_statements.h"
#include "stock_query/order_list/permissoes_pedido.h"
#include "stock_query/order_list/pesquisa_pedidos.h"

namespace stock_query {

namespace {

// The situation boxes as the form defines them, in the order of the group box.
struct CaixaSituacao {
  const char* nome;
  const char* caption;
  const char* situacao;
  ui::TColor fonte;  // of the caption
  ui::TColor texto;  // of the box's text, and of the list's rows of that situation
};
// CriaSituacoes pairs row i here with entry i of its own array of eight pointers, so both must
// keep the same order and length; a ninth row added only here would index past that array.
const CaixaSituacao kCaixas[] = {
    {"cbIncompletos", " Incompletos", "Incompleto", ui::clRed, ui::clDefault},
    {"cbPendentes", " Pendentes", "Pendente", ui::RGB(30, 144, 255), ui::clDefault},
    {"cbAprovados", " Aprovados", "Aprovado", ui::clBlue, ui::clDefault},
    {"cbEmExpedicao", " Em Expedição", "Em Expedição", ui::RGB(60, 179, 113), TF_DigitacaoPedido::kCorEmExpedicao},
    {"cbFaturados", " Faturados", "Faturado", ui::clGray, ui::clDefault},
    {"cbCancelados", " Cancelados", "Cancelado", ui::RGB(140, 0, 140), ui::clDefault},
    {"cbReprovados", " Reprovados", "Reprovado", ui::RGB(255, 111, 40), ui::clDefault},
    {"cbExpedidos", " Expedidos", "Expedido", ui::clGreen, ui::clGreen},
};

// The chosen entry is read back as a position, so the order of itens carries meaning and must
// change together with the constants it is compared to. The items go in before the index, which
// points into them.
ui::TComboBox* Lista(ui::TComponent* owner, const char* nome, ui::TWinControl* parent, std::vector<std::string> itens,
                     int indice, int left, int top, int width) {
  auto* c = ui::Make<ui::TComboBox>(owner, nome, parent);
  c->SetStyle(ui::TComboBoxStyle::csDropDownList);
  c->SetItems(std::move(itens));
  c->SetItemIndex(indice);
  c->SetBounds(left, top, width, 21);
  return c;
}

ui::TLabel* Rotulo(ui::TComponent* owner, const char* nome, ui::TWinControl* parent, const char* caption, int left,
                   int top) {
  auto* l = ui::Make<ui::TLabel>(owner, nome, parent);
  l->SetCaption(caption);
  l->SetBounds(left, top, 80, 14);
  return l;
}

// A hidden picker panel: a button and the name of what was picked.
ui::TPanel* Seletor(ui::TComponent* owner, const char* painel, ui::TWinControl* parent, const char* botao,
                    const char* hint, const char* rotulo, ui::TSpeedButton*& b, ui::TLabel*& l) {
  auto* p = ui::Make<ui::TPanel>(owner, painel, parent);
  // All three pickers get the same place on the panel; ComboCampoCloseUp shows at most one of
  // them, so they do not overlap.
  p->SetBounds(590, 28, 260, 24);
  p->SetVisible(false);
  b = ui::Make<ui::TSpeedButton>(owner, botao, p);
  b->SetCaption("...");
  b->SetHint(hint);
  b->SetShowHint(true);
  b->SetBounds(0, 1, 23, 22);
  l = ui::Make<ui::TLabel>(owner, rotulo, p);
  l->SetBounds(28, 4, 230, 14);
  l->Font()->SetColor(ui::clNavy);
  l->Font()->SetStyle(ui::fsBold);
  return p;
}

}  // namespace

// Looks the situation up in kCaixas and returns the row colour, not the caption's: "Expedido"
// gives clGreen, while "Faturado" gives clDefault although its caption is grey. Text that matches
// no entry, an empty one included, also gets clDefault.
ui::TColor CorDaSituacao(const std::string& situacao) {
  for (const CaixaSituacao& c : kCaixas)
    if (situacao == c.situacao) return c.texto;
  return ui::clDefault;
}

void TF_DigitacaoPedido::CriaPesquisa() {
  pnTop = ui::Make<ui::TPanel>(this, "pnTop", this);
  pnTop->SetAlign(ui::TAlign::alTop);
  pnTop->SetHeight(118);
  lbEmpresa = Rotulo(this, "lbEmpresa", pnTop, "Emp&resa", 8, 4);
  ComboEmpresa = ui::Make<ui::TDBLookupComboBox>(this, "ComboEmpresa", pnTop);
  ComboEmpresa->SetBounds(8, 20, 300, 21);
  ComboEmpresa->SetListSource(&DsQ_Empresa);
  ComboEmpresa->KeyField = "CODIGO_EMPRESA";
  ComboEmpresa->ListField = "RAZAO_SOCIAL";
  ComboEmpresa->OnCloseUp = [this](ui::TObject* s) { ComboEmpresaCloseUp(s); };
  ComboTipoData = Lista(this, "ComboTipoData", pnTop, {"Emitidos", "Faturados"}, 0, 316, 20, 90);
  lbPeriodo = Rotulo(this, "lbPeriodo", pnTop, "Perío&do", 412, 4);
  // The position is what counts: ComboPeriodoCloseUp compares it with ppPersonalizado and
  // B_LocalizaClick hands it to PeriodoDaPesquisa, so an item may not be moved without the
  // matching constants.
  ComboPeriodo = Lista(this, "ComboPeriodo", pnTop,
                       {"Hoje", "Ontem", "Esta Semana", "Semana Passada", "Este Mês", "Mês Passado", "Periodo Personalizado"},
                       0, 412, 20, 150);
  ComboPeriodo->OnCloseUp = [this](ui::TObject* s) { ComboPeriodoCloseUp(s); };
  pnData = ui::Make<ui::TPanel>(this, "pnData", pnTop);
  pnData->SetBounds(412, 44, 210, 24);
  pnData->SetVisible(false);
  Data = ui::Make<ui::TcxDateEdit>(this, "Data", pnData);
  Data->SetBounds(0, 1, 95, 21);
  lb1 = Rotulo(this, "lb1", pnData, "a", 100, 4);
  lb1->SetWidth(10);
  DataFinal = ui::Make<ui::TcxDateEdit>(this, "DataFinal", pnData);
  DataFinal->SetBounds(112, 1, 95, 21);

  lbPesquisa = Rotulo(this, "lbPesquisa", pnTop, "&Pesquisa", 8, 48);
  // Positions here are compared with the cp values in ComboCampoCloseUp, Word_SearchEnter and
  // Word_SearchExit, and B_LocalizaClick passes them on to build the condition.
  ComboCampo = Lista(this, "ComboCampo", pnTop,
                     {"Número Pedido", "Categoria", "Romaneio", "Cliente", "CNPJ/CPF Cliente", "Equipe de Venda",
                      "Região de Venda"},
                     0, 8, 64, 130);
  ComboCampo->OnCloseUp = [this](ui::TObject* s) { ComboCampoCloseUp(s); };
  ComboOperador = Lista(this, "ComboOperador", pnTop,
                        {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}, 3, 142, 64, 80);
  Word_Search = ui::Make<ui::TEdit>(this, "Word_Search", pnTop);
  Word_Search->SetCharCase(ui::TEditCharCase::ecUpperCase);
  Word_Search->SetBounds(226, 64, 180, 21);
  Word_Search->OnChange = [this](ui::TObject* s) { Word_SearchChange(s); };
  Word_Search->OnEnter = [this](ui::TObject* s) { Word_SearchEnter(s); };
  Word_Search->OnExit = [this](ui::TObject* s) { Word_SearchExit(s); };
  Word_Search->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { Word_SearchKeyDown(s, k, sh); };
  pnPesqCliente = Seletor(this, "pnPesqCliente", pnTop, "btnPesquisaCliente", "Pesquisar Cliente", "lbCliente",
                          btnPesquisaCliente, lbCliente);
  btnPesquisaCliente->OnClick = [this](ui::TObject* s) { btnPesquisaClienteClick(s); };
  pnPesqEquipeVendas = Seletor(this, "pnPesqEquipeVendas", pnTop, "btnPesqEquipeVendas", "Pesquisar Equipe de Vendas",
                               "lbEquipeVendas", btnPesqEquipeVendas, lbEquipeVendas);
  btnPesqEquipeVendas->OnClick = [this](ui::TObject* s) { btnPesqEquipeVendasClick(s); };
  pnPesqRegiaoVenda = Seletor(this, "pnPesqRegiaoVenda", pnTop, "btnPesqRegiaoVenda", "Pesquisar Região de Vendas",
                              "lbRegiaoVenda", btnPesqRegiaoVenda, lbRegiaoVenda);
  btnPesqRegiaoVenda->OnClick = [this](ui::TObject* s) { btnPesqRegiaoVendaClick(s); };
  pnl_aguardando_liberacao_preco = ui::Make<ui::TPanel>(this, "pnl_aguardando_liberacao_preco", pnTop);
  pnl_aguardando_liberacao_preco->SetBounds(8, 92, 400, 22);
  cb_somente_aguardando_liberacao = ui::Make<ui::TCheckBox>(this, "cb_somente_aguardando_liberacao", pnl_aguardando_liberacao_preco);
  cb_somente_aguardando_liberacao->SetCaption("Somente Pedidos aguardando li&beração de preço");
  cb_somente_aguardando_liberacao->SetBounds(0, 2, 390, 18);
  cb_somente_aguardando_liberacao->OnClick = [this](ui::TObject* s) { cb_somente_aguardando_liberacaoClick(s); };
}

void TF_DigitacaoPedido::CriaSituacoes() {
  gbSituacoes = ui::Make<ui::TGroupBox>(this, "gbSituacoes", pnTop);
  gbSituacoes->SetBounds(860, 2, 400, 112);
  cbSituacoes = ui::Make<ui::TCheckBox>(this, "cbSituacoes", gbSituacoes);
  cbSituacoes->SetCaption(" &Todas Situações ");
  cbSituacoes->Font()->SetStyle(ui::fsBold);
  cbSituacoes->Font()->SetColor(ui::clBlack);
  cbSituacoes->SetBounds(8, 0, 140, 17);
  // Ticked while OnClick is still unset, so building the form does not run cbSituacoesClick before
  // the eight boxes exist.
  cbSituacoes->SetChecked(true);
  cbSituacoes->OnClick = [this](ui::TObject* s) { cbSituacoesClick(s); };
  ui::TCheckBox** caixas[] = {&cbIncompletos, &cbPendentes,  &cbAprovados,  &cbEmExpedicao,
                              &cbFaturados,   &cbCancelados, &cbReprovados, &cbExpedidos};
  for (size_t i = 0; i < std::size(kCaixas); ++i) {
    auto* cb = ui::Make<ui::TCheckBox>(this, kCaixas[i].nome, gbSituacoes);
    cb->SetCaption(kCaixas[i].caption);
    cb->Font()->SetStyle(ui::fsBold);
    cb->Font()->SetColor(kCaixas[i].fonte);
    // Two columns filled row by row: for i = 5 ("Cancelados") i % 2 is 1 and i / 2 is 2, so the
    // box sits at left 198, top 64.
    cb->SetBounds(8 + static_cast<int>(i % 2) * 190, 20 + static_cast<int>(i / 2) * 22, 180, 17);
    cb->SetChecked(true);
    cb->OnClick = [this](ui::TObject* s) { cbSituacaoClick(s); };
    *caixas[i] = cb;
  }
}

// ---- the search ---------------------------------------------------------------------------------

void TF_DigitacaoPedido::B_LocalizaClick(ui::TObject* Sender) {
  // Runs before anything is closed; no result is read back, so only an exception can stop a
  // refused search, and then the list keeps the rows it had.
  ValidaPesquisa(ComboCampo->ItemIndex(), ComboOperador->ItemIndex(), core::Trim(Word_Search->Text()));
  TF_EntryGrid5::B_LocalizaClick(Sender);
  MainTable.Close();
  // Each search starts again from the original text, because SubstituiSQL puts conditions in place
  // of the markers; without this reset the previous search's conditions would stay and the markers
  // would be gone.
  MainTable.SQL().SetText(MainTableOriginal);
  for (const char* p : {"CODIGO_EMPRESA", "SOMENTE_AGUARDANDO_LIBERACAO", "CONSULTA", "REGIAO_VENDA", "CODIGO_EQUIPE_VENDA"})
    MainTable.ParamByName(p).SetDataType(db::TFieldType::ftFloat);
  const int campo = ComboCampo->ItemIndex();
  const std::string texto = core::Trim(Word_Search->Text());
  // The marker, condition and value come as one set from CondicaoDaPesquisa, and the value is
  // bound as a parameter, not pasted into the text. With no usable value no condition is added.
  if (!ValorDaPesquisa(campo, texto).empty()) {
    CondicaoPesquisa c = CondicaoDaPesquisa(campo, ComboOperador->ItemIndex(), texto);
    spine::SubstituiSQL(MainTable, c.marcador, c.condicao);
    MainTable.ParamByName(kParametroPesquisa).SetValue(c.valor);
  }
  // A search that ignores the period also ignores the situations: both markers then stay in the
  // text, where they are plain SQL comments. The date parameters are set only on this branch,
  // after the filter text has been put in.
  if (!PesquisaSemPeriodo(campo, texto)) {
    spine::SubstituiSQL(MainTable, "/*FILTRO_DATA*/", kFiltroDataPedido);
    MainTable.ParamByName("TIPO_DATA").SetDataType(db::TFieldType::ftInteger);
    MainTable.ParamByName("TIPO_DATA").SetAsInteger(ComboTipoData->ItemIndex());
    // The server's date and time is passed in, so "Hoje" or "Este Mês" does not depend on the
    // workstation's clock; the two date fields are passed whatever the period chosen.
    const Periodo p = PeriodoDaPesquisa(ComboPeriodo->ItemIndex(), spine::DataHoraServidor(), Data->Date(), DataFinal->Date());
    MainTable.ParamByName("DATA").SetDataType(db::TFieldType::ftDate);
    MainTable.ParamByName("DATA").SetAsDate(p.data);
    MainTable.ParamByName("DATA_FINAL").SetDataType(db::TFieldType::ftDate);
    MainTable.ParamByName("DATA_FINAL").SetAsDate(p.dataFinal);
    // Filled by position from Situacoes(), so FiltroSituacoes must read the flags in that same
    // order. An empty result adds no situation filter at all.
    std::array<bool, 8> marcadas{};
    const auto caixas = Situacoes();
    for (size_t i = 0; i < caixas.size(); ++i) marcadas[i] = caixas[i]->Checked();
    const std::string situacoes = FiltroSituacoes(marcadas);
    if (!situacoes.empty()) spine::SubstituiSQL(MainTable, "/*FILTRO_SITUACAO*/", situacoes);
  }
  // HabilitaFiltroPeriodo disables this box but leaves its tick, so Enabled() is tested too; a
  // ticked box that is greyed out counts as 0.
  MainTable.ParamByName("SOMENTE_AGUARDANDO_LIBERACAO")
      .SetAsFloat(cb_somente_aguardando_liberacao->Enabled() && cb_somente_aguardando_liberacao->Checked() ? 1 : 0);
  AbreVerificaPermissao();
  MainTable.ParamByName("CONSULTA").SetAsFloat(origem == "CO" ? 1 : 0);
  MainTable.ParamByName("REGIAO_VENDA").SetAsFloat(0);
  MainTable.ParamByName("CODIGO_EQUIPE_VENDA").SetAsFloat(0);
  MainTable.ParamByName("CODIGO_EMPRESA").SetValue(ComboEmpresa->KeyValue());
  MainTable.Open();
  MainTable.First();
  // The empty test comes first so that PedidoCancelado is asked only when there is a row. The
  // answer holds for the first row, where First() left the list.
  B_Cancela->SetEnabled(!MainTable.IsEmpty() && !PedidoCancelado() &&
                        PodeCancelarPedidos(Q_VerificaPermissao));
}

void TF_DigitacaoPedido::ComboEmpresaCloseUp(ui::TObject*) {
  // Goes first because the parameters below are read for the company on the current row of
  // Q_Empresa, not straight from the combo.
  Q_Empresa.Locate("CODIGO_EMPRESA", ComboEmpresa->KeyValue());
  B_Localiza->Click();
  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
  Q_Parametros.Open();
  // The region or team mode is the chosen company's (the save checks and the loading lists follow it).
  vFiltro_digitacao_pedido = Q_Parametros.FieldByName("FILTRO_DIGITACAO_PEDIDO").AsString();
}

void TF_DigitacaoPedido::ComboPeriodoCloseUp(ui::TObject*) {
  const bool personalizado = ComboPeriodo->ItemIndex() == ppPersonalizado;
  pnData->SetVisible(personalizado);
  if (personalizado)
    Data->SetFocus();
  else
    ComboPeriodo->SetFocus();
}

void TF_DigitacaoPedido::ComboCampoCloseUp(ui::TObject*) {
  // A code typed for one field means nothing for another, so the text and all three picker names
  // are cleared before the picker of the new field is shown.
  Word_Search->SetText("");
  for (ui::TLabel* l : {lbCliente, lbEquipeVendas, lbRegiaoVenda}) l->SetCaption("");
  const int campo = ComboCampo->ItemIndex();
  pnPesqCliente->SetVisible(campo == cpCliente);
  pnPesqEquipeVendas->SetVisible(campo == cpEquipeVenda);
  pnPesqRegiaoVenda->SetVisible(campo == cpRegiaoVenda);
  // Turned on by hand, because Word_SearchChange returns early for text that the user did not
  // type, and an earlier search may have left the filters off.
  HabilitaFiltroPeriodo(true);
  ComboOperador->SetItemIndex(opIgual);
  Word_Search->SetFocus();
}

void TF_DigitacaoPedido::Word_SearchChange(ui::TObject*) {
  if (!Word_Search->Modified()) return;
  // Uses the same test as B_LocalizaClick, so the filters shown as disabled are the ones the
  // statement will leave out.
  HabilitaFiltroPeriodo(!PesquisaSemPeriodo(ComboCampo->ItemIndex(), core::Trim(Word_Search->Text())));
}

void TF_DigitacaoPedido::Word_SearchEnter(ui::TObject*) {
  const int campo = ComboCampo->ItemIndex();
  if (campo == cpEquipeVenda || campo == cpRegiaoVenda) BuscaPermissaoUsuario();
}

void TF_DigitacaoPedido::Word_SearchKeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if ((Key != 13 && Key != 9) || core::Trim(Word_Search->Text()).empty()) return;
  B_LocalizaClick(B_Localiza);
  // A number searched with "=" that finds exactly one order opens it at once through B_Altera.
  // RecordCount is current here because the search above has just reopened the list; with
  // ChamadaTelaDetalhe set the list is only filtered.
  if (!ChamadaTelaDetalhe && ComboCampo->ItemIndex() == cpNumeroPedido && ComboOperador->ItemIndex() == opIgual &&
      MainTable.RecordCount() == 1)
    B_Altera->Click();
}

// Turns the code in the search box into the name shown beside the picker button. It runs on
// leaving the box and is called directly by Escolhe; for fields without a picker it does nothing.
void TF_DigitacaoPedido::Word_SearchExit(ui::TObject*) {
  const std::string texto = core::Trim(Word_Search->Text());
  switch (ComboCampo->ItemIndex()) {
    case cpCliente:
      lbCliente->SetCaption(texto.empty() ? std::string()
                                          : spine::BuscaValor("VELKA_FIN.CLIENTE",
                                                              Q_Empresa.FieldByName("TIPO_NOME_CLIENTE").AsString() == "R"
                                                                  ? "RAZAO_SOCIAL"
                                                                  : "NOME_FANTAZIA",
                                                              "CODIGO_CLIENTE", texto)
                                                .AsString());
      break;
    case cpEquipeVenda: {
      // The name appears only when the logged-in database user (USER) belongs to the team; for
      // another team's code the label goes blank, but the search text stays as typed.
      db::TQuery q;
      q.SetDatabaseName(spine::kDatabaseName);
      q.SQL().SetText(
          " SELECT /*PRG #0263*/ 1    FROM VELKA_VEN.EQUIPE_VENDA EQP,         VELKA_VEN.EQUIPE_VENDA_USUARIO EQP_U   "
          "WHERE EQP.ID_EQUIPE_VENDA = EQP_U.ID_EQUIPE_VENDA     AND EQP_U.USERNAME      = USER     AND "
          "EQP.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA ");
      q.ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(texto);
      q.Open();
      lbEquipeVendas->SetCaption(
          q.IsEmpty() ? std::string()
                      : spine::BuscaValor("VELKA_VEN.EQUIPE_VENDA", "DESCRICAO", "CODIGO_EQUIPE_VENDA", texto).AsString());
      break;
    }
    case cpRegiaoVenda: {
      // Users who see every region get the name of whatever code was typed; the others go on to
      // the query below, which also requires a row of theirs in REGIAO_USUARIO.
      if (VeTodasAsRegioes(Q_VerificaPermissao)) {
        lbRegiaoVenda->SetCaption(
            texto.empty() ? std::string()
                          : spine::BuscaValor("VELKA_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", texto).AsString());
        break;
      }
      std::string nome;
      double regiao = 0;
      // The code looked up here comes from RegVenda(), not from texto, and has to parse as a
      // number; if it does not, nome stays empty and the label is cleared below.
      if (!texto.empty() && core::TryStrToFloat(RegVenda(), regiao)) {
        db::TQuery q;
        q.SetDatabaseName(spine::kDatabaseName);
        q.SQL().SetText(
            "SELECT /*PRG# 0263*/ DISTINCT RV.SEQUENCIAL_REGIAO_VENDA \"Código\", NOME \"Nome\" "
            "FROM VELKA_FIN.REGIAO_VENDA RV, VELKA_FIN.REGIAO_USUARIO RU "
            " WHERE RV.SEQUENCIAL_REGIAO_VENDA = RU.SEQUENCIAL_REGIAO_VENDA "
            "   AND RU.USUARIO = USER AND RV.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA ");
        q.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(static_cast<int64_t>(regiao));
        q.Open();
        if (!q.IsEmpty()) nome = q.FieldByName("Nome").AsString();
      }
      lbRegiaoVenda->SetCaption(nome);
      break;
    }
    default:
      break;
  }
}

namespace {

// The pickers: the lookup dialog over the statement; the chosen code goes to the search text.
void Escolhe(TF_DigitacaoPedido& f, const std::string& sql) {
  core::Variant escolhido = framework::F_PesquisaGlobal5->Open(sql, 1, 2, 1, framework::pgWordSearch);
  if (escolhido.IsNull()) return;
  f.Word_Search->SetText(escolhido.AsString());
  // Called by hand since assigning the text does not leave the edit box; it keeps the name lookup
  // in one place. The search itself is not run: that waits for Enter, Tab or B_Localiza.
  f.Word_SearchExit(f.Word_Search);
}

}  // namespace

void TF_DigitacaoPedido::btnPesquisaClienteClick(ui::TObject*) {
  Escolhe(*this, std::string("SELECT DISTINCT C.CODIGO_CLIENTE \"Código\", ") +
                     (Q_Empresa.FieldByName("TIPO_NOME_CLIENTE").AsString() == "R" ? " C.RAZAO_SOCIAL \"Razão Social\" "
                                                                                   : " C.NOME_FANTAZIA \"Nome Fantasia\" ") +
                     "  FROM  VELKA_FIN.CLIENTE C ");
}

void TF_DigitacaoPedido::btnPesqEquipeVendasClick(ui::TObject*) {
  Escolhe(*this,
          " SELECT /*PRG #0263*/ DISTINCT         EQP.CODIGO_EQUIPE_VENDA \"Código\",         EQP.DESCRICAO "
          "\"Descrição\"    FROM VELKA_VEN.EQUIPE_VENDA EQP,         VELKA_VEN.EQUIPE_VENDA_USUARIO EQP_U   WHERE "
          "EQP.ID_EQUIPE_VENDA = EQP_U.ID_EQUIPE_VENDA     AND EQP_U.USERNAME = USER   ORDER BY EQP.DESCRICAO ");
}

void TF_DigitacaoPedido::btnPesqRegiaoVendaClick(ui::TObject*) {
  const bool todas = VeTodasAsRegioes(Q_VerificaPermissao);
  // In a UNION ALL the column names come from the first SELECT, so only the "< Todas >" row needs
  // the aliases. Without the right to all regions the other rows are limited to the user's own in
  // REGIAO_USUARIO.
  Escolhe(*this, std::string("SELECT 0 \"Código\", '< Todas >' \"Nome\" FROM DUAL UNION ALL ") +
                     (todas ? "SELECT RV.SEQUENCIAL_REGIAO_VENDA, RV.NOME FROM VELKA_FIN.REGIAO_VENDA RV"
                            : "SELECT RV.SEQUENCIAL_REGIAO_VENDA, RV.NOME FROM VELKA_FIN.REGIAO_VENDA RV, "
                              "VELKA_FIN.REGIAO_USUARIO RU WHERE RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA "
                              "AND RU.USUARIO = USER"));
}

void TF_DigitacaoPedido::HabilitaFiltroPeriodo(bool Habilita) {
  // Disables without unticking, so the choices come back unchanged when the filters are enabled
  // again.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lbPeriodo, ComboTipoData, ComboPeriodo, Data, DataFinal, lb1,
                                                              cb_somente_aguardando_liberacao, gbSituacoes, cbSituacoes})
    c->SetEnabled(Habilita);
  for (ui::TCheckBox* cb : Situacoes()) cb->SetEnabled(Habilita);
}

void TF_DigitacaoPedido::cbSituacaoClick(ui::TObject* Sender) {
  auto* cb = dynamic_cast<ui::TCheckBox*>(Sender);
  if (cb && !cb->Checked()) {
    // The handler is taken off while the master box is unticked, because SetChecked would
    // otherwise run cbSituacoesClick and untick every situation: clearing "Faturados" alone would
    // clear the other seven too.
    auto handler = std::move(cbSituacoes->OnClick);
    cbSituacoes->OnClick = nullptr;
    cbSituacoes->SetChecked(false);
    cbSituacoes->OnClick = std::move(handler);
  }
  verificaTodasSituacoes();
}

void TF_DigitacaoPedido::verificaTodasSituacoes() {
  for (ui::TCheckBox* cb : Situacoes())
    if (!cb->Checked()) return;
  // Reached only with all boxes ticked. The handler is set aside as in cbSituacaoClick, so ticking
  // the master box does not run through the eight boxes again.
  auto handler = std::move(cbSituacoes->OnClick);
  cbSituacoes->OnClick = nullptr;
  cbSituacoes->SetChecked(true);
  cbSituacoes->OnClick = std::move(handler);
}

void TF_DigitacaoPedido::cbSituacoesClick(ui::TObject*) {
  // Read once before the loop, since each box changed below can run cbSituacaoClick, which sets
  // cbSituacoes itself.
  const bool marcado = cbSituacoes->Checked();
  for (ui::TCheckBox* cb : Situacoes()) cb->SetChecked(marcado);
}

void TF_DigitacaoPedido::cxButton1Click(ui::TObject*) {
  // Only the situation group is handed over, together with the form's name; the period, field and
  // operator choices are not part of it.
  if (ui::MessageDlg("Deseja salvar as personalização de filtros da tela?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) == ui::mrYes)
    spine::GravaPreferenciaUsuario(Name(), gbSituacoes);
}

}  // namespace stock_query
