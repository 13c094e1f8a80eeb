/*
 * Builds and runs the form that edits one price release, working straight on the list's main
 * dataset. Leaving a code field turns the typed code into the internal key and the description,
 * and from agent and client it goes on to suggest a price table and a payment condition. Table,
 * product, condition and quantity together give the earlier price, against which the released
 * price is judged. The lookups and the load from an order write a field and then call the same
 * exit handler, so typed, picked and loaded values pass the same checks. Two flags steer this:
 * Ativo lets the check boxes act, and gravando_ silences the price warning during save and close.
 */
#include "order_items/price_release/liberacao_preco_detalhe.h"

#include <cmath>

#include "framework/lookups.h"
#include "order_items/price_release/liberacao_preco.h"
#include "order_items/price_release/regras_liberacao.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/textforms.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace order_items {

namespace {

using ui::Bound;
using ui::Ctl;

// The code must stay the first column: SpeedButton2Click asks the lookup for column 1 and writes
// it into the entity code field.
const char* const kSqlPesquisaRepresentante = R"SQL(SELECT E.CODIGO_ENTIDADE "Código", E.FANTASIA "Nome Fantasia"
  FROM VELKA_VEN.V_ENTIDADE E, VELKA_FIN.REPRESENTANTE R
 WHERE R.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE)SQL";

// A link between client and agent counts while its DATA_EXCLUSAO is null. DISTINCT keeps a client
// found through several rows from being offered twice, and ORDER BY 2 sorts by the trade name.
const char* const kSqlPesquisaCliente = R"SQL(SELECT DISTINCT E.CODIGO_ENTIDADE "Código", E.FANTASIA "Fantasia", E.RAZAO_SOCIAL "Razão Social",
       E.CPF_CNPJ "CNPJ"
  FROM VELKA_VEN.V_ENTIDADE E, VELKA_FIN.CLIENTE C, VELKA_FIN.CLIENTE_REPRESENTANTE CR
 WHERE C.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE
   AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE
   AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
   AND CR.DATA_EXCLUSAO IS NULL
 ORDER BY 2)SQL";

// The company is asked for only when tables belong to one (:DESCENTRALIZADA 1).
const char* const kSqlPesquisaTabela = R"SQL(SELECT T.NUMERO_TABELA "Número Tabela", T.DESCRICAO "Descrição"
  FROM VELKA_VEN.TABELA_PRECO T, VELKA_VEN.TABELA_PRECO_REPRESENTANTE TR
 WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
   AND TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
   AND NVL(T.CANCELADO, 0) <> 1
   AND (:DESCENTRALIZADA <> 1 OR T.CODIGO_EMPRESA = :CODIGO_EMPRESA))SQL";

// Offers the products that have an item in the price table of the release. A null table key equals
// nothing in SQL, so the list is empty until a table is known.
const char* const kSqlPesquisaProduto = R"SQL(SELECT P.CODIGO_PRODUTO "Código", P.DESCRICAO "Descrição"
  FROM VELKA_VEN.PRODUTO P
 WHERE EXISTS (SELECT 1 FROM VELKA_VEN.ITEM_PRECO I
                WHERE I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO))SQL";

// Finds a table by the number the user types. With :DESCENTRALIZADA 0 the company test is switched
// off; with 1 the number must belong to the company of the release.
const char* const kSqlTabela = R"SQL(SELECT SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO, NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA
  FROM VELKA_VEN.TABELA_PRECO
 WHERE NUMERO_TABELA = :NUMERO_TABELA
   AND (:DESCENTRALIZADA <> 1 OR CODIGO_EMPRESA = :CODIGO_EMPRESA))SQL";

// The client's default table comes first, because SugereTabelaPreco takes the first row. NVL
// matters here: Oracle puts nulls first in a descending sort, so a null PADRAO would otherwise
// stand before a 1.
const char* const kSqlTabelasCliente = R"SQL(SELECT T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO
  FROM VELKA_FIN.CLIENTE_TABELA_PRECO C, VELKA_VEN.TABELA_PRECO T
 WHERE T.SEQUENCIAL_TABELA_PRECO = C.SEQUENCIAL_TABELA_PRECO
   AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND NVL(T.CANCELADO, 0) <> 1
   AND (:DESCENTRALIZADA <> 1 OR T.CODIGO_EMPRESA = :CODIGO_EMPRESA)
 ORDER BY NVL(C.PADRAO, 0) DESC)SQL";

// Needs no order, since its result is used just when it holds exactly one row.
const char* const kSqlTabelasRepresentante = R"SQL(SELECT T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO
  FROM VELKA_VEN.TABELA_PRECO_REPRESENTANTE R, VELKA_VEN.TABELA_PRECO T
 WHERE T.SEQUENCIAL_TABELA_PRECO = R.SEQUENCIAL_TABELA_PRECO
   AND R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
   AND NVL(T.CANCELADO, 0) <> 1
   AND (:DESCENTRALIZADA <> 1 OR T.CODIGO_EMPRESA = :CODIGO_EMPRESA))SQL";

// Takes the condition by its code alone; whether it fits the client and the table is judged
// afterwards by CondicaoValida.
const char* const kSqlCondicao =
    "SELECT SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO FROM VELKA_VEN.CONDICAO_PAGAMENTO WHERE CODIGO_CONDICAO_PAGAMENTO = "
    ":CODIGO";

const char* const kSqlProduto = "SELECT SEQUENCIAL_PRODUTO, DESCRICAO FROM VELKA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO";

// Null and empty text both count as not filled, but "0" counts as filled, so callers that treat 0
// as no code test for it themselves.
bool Preenchido(const db::TField& f) { return !f.IsNull() && !f.AsString().empty(); }

// Reads null as 0, so flags and prices can be compared without a null test first.
double Numero(const core::Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }

// Both helpers just tell the user and return. A caller that must also stop the action has to call
// Abort after them.
void Avisa(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK); }
void Erro(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK); }

// A number of the request as the text a code field takes ("" for 0).
core::Variant Codigo(double v) { return v == 0 ? core::Variant() : core::Variant(v); }

}  // namespace

// Creates the controls and binds them to the fields of fonte by name. The names passed here must
// match the dataset's columns, accents and spaces included.
TCF_LiberacaoPrecoDetalhe::TCF_LiberacaoPrecoDetalhe(ui::TComponent* owner, db::TDataSource* fonte)
    : framework::TF_DetailGrid5(owner) {
  SetName("F_LiberacaoPrecoDetalhe");
  SetCaption("Detalhes da Liberação de Preço");
  SetBounds(0, 0, 640, 470);
  Panel1 = Ctl<ui::TPanel>(this, "Panel1", this);
  Panel1->SetBounds(0, 40, 640, 230);
  Panel2 = Ctl<ui::TPanel>(this, "Panel2", this);
  Panel2->SetBounds(0, 270, 640, 50);
  Panel3 = Ctl<ui::TPanel>(this, "Panel3", this);
  Panel3->SetBounds(0, 320, 640, 150);

  // The top of the next row in Panel1, moved on by each row. The rows start at 8, 36, then the
  // check box at 64, then 90, 118, 146 and 174, so the last edit ends at 196, inside the panel's
  // height of 230.
  int y = 8;
  // Makes one row: label, edit, and where asked for the lookup button and the description text.
  // The edit is handed back through a reference, so the member pointer is set by the call itself.
  auto linha = [&](const char* rotulo, const char* nome, const char* campo, const char* botao, const char* dica,
                   const char* nomeCampo, ui::TDBEdit*& edit, ui::TSpeedButton** b, ui::TDBText** t) {
    Ctl<ui::TLabel>(this, (std::string("lb") + nome).c_str(), Panel1, rotulo)->SetBounds(8, y + 3, 110, 20);
    edit = Bound<ui::TDBEdit>(this, nome, Panel1, fonte, campo);
    edit->SetBounds(120, y, 90, 22);
    if (b) {
      *b = Ctl<ui::TSpeedButton>(this, botao, Panel1, "...");
      (*b)->SetHint(dica);
      (*b)->SetShowHint(true);
      (*b)->SetBounds(212, y, 24, 22);
    }
    // The date row passes null for both button and text, so each is tested before it is made.
    if (t) {
      *t = Bound<ui::TDBText>(this, (std::string("txt") + nome).c_str(), Panel1, fonte, nomeCampo);
      (*t)->SetBounds(242, y + 3, 380, 20);
    }
    y += 28;
  };
  linha("Representante", "DBEdit3", "CODIGO_ENTIDADE_REPRESENTANTE", "SpeedButton2", "Pesquisa Representantes",
        "Representante", DBEdit3, &SpeedButton2, &lblRepresentante);
  linha("Cliente", "DBEdit1", "CODIGO_ENTIDADE_CLIENTE", "SpeedButton8", "Pesquisa Clientes", "Cliente", DBEdit1,
        &SpeedButton8, &lblCliente);
  // Stands between two rows and is placed by hand, so it has to move y on itself for the next row.
  ckhLiberarRede = Bound<ui::TDBCheckBox>(this, "ckhLiberarRede", Panel1, fonte, "REDE");
  ckhLiberarRede->SetCaption("Liberar Rede");
  // The checked and unchecked values must match what the field holds, here the numbers 1 and 0 as
  // text.
  ckhLiberarRede->ValueChecked = "1";
  ckhLiberarRede->ValueUnchecked = "0";
  ckhLiberarRede->SetBounds(120, y, 160, 20);
  y += 26;
  linha("Tabela de Preço", "DBEdit5", "Número Tabela", "SpeedButton3", "Pesquisa Tabela de Preços", "Tabela Preço",
        DBEdit5, &SpeedButton3, &lblTabela);
  linha("Condição", "DBEdit6", "CODIGO_CONDICAO_PAGAMENTO", "SpeedButton4", "Pesquisa Condições de Pagamento",
        "Condição Pagamento", DBEdit6, &SpeedButton4, &lblCondicao);
  linha("Produto", "DBEdit2", "CODIGO_PRODUTO", "SpeedButton1", "Pesquisa Produtos", "Produto", DBEdit2,
        &SpeedButton1, &lblProduto);
  linha("Data", "AdrockDBDateTimeEdit1", "Data", nullptr, nullptr, nullptr, AdrockDBDateTimeEdit1, nullptr, nullptr);

  Ctl<ui::TLabel>(this, "lbQuantidadePrevista", Panel2, "Quantidade Prevista")->SetBounds(8, 15, 110, 20);
  // The quantity has a panel of its own so that HabilitaQuantidadePrevista can hide label and edit
  // together.
  DBEdit9 = Bound<ui::TDBEdit>(this, "DBEdit9", Panel2, fonte, "PESO_MINIMO_LIBERACAO");
  DBEdit9->SetBounds(120, 12, 90, 22);

  auto rotulo = [&](const char* nome, const char* texto, int x, int yy) {
    Ctl<ui::TLabel>(this, nome, Panel3, texto)->SetBounds(x, yy, 130, 20);
  };
  rotulo("lbPrecoAnterior", "Preço Anterior", 8, 8);
  // The earlier price is a text and not an edit: it comes from the price table or from the order,
  // not from typing.
  lblPrecoAnterior = Bound<ui::TDBText>(this, "lblPrecoAnterior", Panel3, fonte, "Preço Anterior");
  lblPrecoAnterior->SetBounds(140, 8, 110, 20);
  rotulo("lbPrecoLiberado", "Preço Liberado", 8, 34);
  DBEdit4 = Bound<ui::TDBEdit>(this, "DBEdit4", Panel3, fonte, "Preço Liberado");
  DBEdit4->SetBounds(140, 31, 110, 22);
  DBChk_VendaLiberada = Bound<ui::TDBCheckBox>(this, "DBChk_VendaLiberada", Panel3, fonte, "VENDA_LIBERADA");
  DBChk_VendaLiberada->SetCaption("Forçar Venda Liberada");
  DBChk_VendaLiberada->SetHint(
      "A venda para o produto ficará liberada, independentemente de estar bloqueada na tabela de preços");
  DBChk_VendaLiberada->SetShowHint(true);
  DBChk_VendaLiberada->ValueChecked = "1";
  DBChk_VendaLiberada->ValueUnchecked = "0";
  DBChk_VendaLiberada->SetBounds(260, 33, 180, 20);
  rotulo("lbPrecoCustoAnterior", "Preço Custo Anterior", 8, 62);
  lblPrecoCustoAnterior = Bound<ui::TDBText>(this, "lblPrecoCustoAnterior", Panel3, fonte, "PRECO_CUSTO_ANTERIOR");
  lblPrecoCustoAnterior->SetBounds(140, 62, 110, 20);
  rotulo("lbPrecoCustoLiberado", "Preço Custo Liberado", 8, 88);
  DBEdit8 = Bound<ui::TDBEdit>(this, "DBEdit8", Panel3, fonte, "PRECO_CUSTO_LIBERADO");
  DBEdit8->SetBounds(140, 85, 110, 22);
  // This switch governs DBEdit8 through AplicaCaixa: unchecked, the released cost price is
  // disabled and set to 0.
  cxDBCheckBox1 = Bound<ui::TDBCheckBox>(this, "cxDBCheckBox1", Panel3, fonte, "ALTERA_PRECO_CUSTO");
  cxDBCheckBox1->SetCaption("Altera Preço Custo");
  cxDBCheckBox1->ValueChecked = "1";
  cxDBCheckBox1->ValueUnchecked = "0";
  cxDBCheckBox1->SetBounds(260, 87, 160, 20);
  rotulo("lbComissao", "Comissão", 8, 116);
  DBEdit7 = Bound<ui::TDBEdit>(this, "DBEdit7", Panel3, fonte, "COMISSAO");
  DBEdit7->SetBounds(140, 113, 110, 22);
  AdrockDBCheckBox1 = Bound<ui::TDBCheckBox>(this, "AdrockDBCheckBox1", Panel3, fonte, "ALTERA_COMISSAO");
  AdrockDBCheckBox1->SetCaption("Altera Comissão");
  AdrockDBCheckBox1->ValueChecked = "1";
  AdrockDBCheckBox1->ValueUnchecked = "0";
  AdrockDBCheckBox1->SetBounds(260, 115, 160, 20);
  rotulo("lbUsuario", "Usuário Liberação", 440, 8);
  lblUsuario = Bound<ui::TDBText>(this, "lblUsuario", Panel3, fonte, "Usuário Liberação");
  lblUsuario->SetBounds(440, 30, 180, 20);
}

// The list is both the owner of the form and the source of its data, so the form must not outlive
// it. Layout and bindings come from the base constructor; what is added here is behaviour.
TF_LiberacaoPrecoDetalhe::TF_LiberacaoPrecoDetalhe(TF_LiberacaoPreco* lista)
    : TCF_LiberacaoPrecoDetalhe(lista, &lista->DS_MainTable), lista_(lista) {
  // The query is set up once because the exits of agent and client share it; they change the
  // parameter and open it again.
  Q_Entidade.SetDatabaseName(spine::kDatabaseName);
  Q_Entidade.SQL().SetText("SELECT ID_ENTIDADE FROM VELKA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE");
  // Turns a member function into the exit event of an edit. The closures hold this, so they are
  // valid as long as the form exists.
  auto saida = [this](ui::TDBEdit* e, void (TF_LiberacaoPrecoDetalhe::*h)(ui::TObject*)) {
    e->OnExit = [this, h](ui::TObject* s) { (this->*h)(s); };
  };
  saida(DBEdit3, &TF_LiberacaoPrecoDetalhe::DBEdit3Exit);
  saida(DBEdit1, &TF_LiberacaoPrecoDetalhe::DBEdit1Exit);
  saida(DBEdit5, &TF_LiberacaoPrecoDetalhe::DBEdit5Exit);
  saida(DBEdit6, &TF_LiberacaoPrecoDetalhe::DBEdit6Exit);
  saida(DBEdit2, &TF_LiberacaoPrecoDetalhe::DBEdit2Exit);
  saida(AdrockDBDateTimeEdit1, &TF_LiberacaoPrecoDetalhe::AdrockDBDateTimeEdit1Exit);
  saida(DBEdit9, &TF_LiberacaoPrecoDetalhe::DBEdit9Exit);
  saida(DBEdit4, &TF_LiberacaoPrecoDetalhe::DBEdit4Exit);
  // Ties a lookup button to its handler and to the edit it serves.
  auto botao = [this](ui::TSpeedButton* b, ui::TDBEdit* e, void (TF_LiberacaoPrecoDetalhe::*h)(ui::TObject*)) {
    b->OnClick = [this, h](ui::TObject* s) { (this->*h)(s); };
    // F3 in the edit asks its lookup, when the lookup may be asked.
    e->OnKeyDown = [b](ui::TObject*, ui::Word& key, ui::TShiftState) {
      if (key == ui::VK_F3 && b->Enabled()) b->Click();
    };
  };
  botao(SpeedButton2, DBEdit3, &TF_LiberacaoPrecoDetalhe::SpeedButton2Click);
  botao(SpeedButton8, DBEdit1, &TF_LiberacaoPrecoDetalhe::SpeedButton8Click);
  botao(SpeedButton3, DBEdit5, &TF_LiberacaoPrecoDetalhe::SpeedButton3Click);
  botao(SpeedButton4, DBEdit6, &TF_LiberacaoPrecoDetalhe::SpeedButton4Click);
  botao(SpeedButton1, DBEdit2, &TF_LiberacaoPrecoDetalhe::SpeedButton1Click);
  AdrockDBCheckBox1->OnClick = [this](ui::TObject* s) { AdrockDBCheckBox1Click(s); };
  cxDBCheckBox1->OnClick = [this](ui::TObject* s) { cxDBCheckBox1Click(s); };
  // Names the first control for the base form; FormShow below also moves the focus to this edit.
  FirstTabField = DBEdit3;
  OnCreate = [this](ui::TObject* s) { framework::TF_DetailGrid5::FormCreate(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnClose = [this](ui::TObject* s, ui::TCloseAction& a) {
    // The old value is captured before the flag is raised and put back on leaving, also when an
    // exception such as Abort ends the close. Restoring the old value instead of false keeps a
    // close that runs inside a save silent to its end.
    core::ScopeExit fim([this, antes = gravando_] { gravando_ = antes; });
    gravando_ = true;
    FormClose(s, a);
  };
  // The save judges the released price itself: the exit it runs first says nothing of it.
  for (ui::TSpeedButton* b : {B_Novo, B_Grava}) {
    // The capture copies the handler the base form had installed before the new one replaces it.
    // Read later from the button, it would be this very wrapper, calling itself without end.
    b->OnClick = [this, grava = b->OnClick](ui::TObject* s) {
      core::ScopeExit fim([this, antes = gravando_] { gravando_ = antes; });
      gravando_ = true;
      grava(s);
    };
  }
}

// The record is the list's current one, not a copy: moving the list's cursor would change what
// this form edits.
db::TDataSet& TF_LiberacaoPrecoDetalhe::Liberacao() { return lista_->MainTable; }

bool TF_LiberacaoPrecoDetalhe::Editando() {
  return Liberacao().State() == db::dsEdit || Liberacao().State() == db::dsInsert;
}

// Does nothing during an insert or a running edit, so code that writes fields can call it each
// time beforehand.
void TF_LiberacaoPrecoDetalhe::PoeEmEdicao() {
  if (!Editando()) Liberacao().Edit();
}

// ---- show and close -----------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::FormShow(ui::TObject* Sender) {
  // The base form runs first, since the state read next decides which fields are open.
  framework::TF_DetailGrid5::FormShow(Sender);
  // The fields that identify a release can be typed just while it is being inserted. On a stored
  // release they are read-only and grey, while prices and switches are left to the rules further
  // down.
  const bool inserindo = Liberacao().State() == db::dsInsert;
  for (ui::TDBEdit* e : {DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9, AdrockDBDateTimeEdit1}) {
    e->SetReadOnly(!inserindo);
    // Undoes the disabling that CarregaLiberacaoTelaPedido may have left from an earlier showing.
    e->SetEnabled(true);
    e->SetColor(inserindo ? ui::clWindow : ui::clBtnFace);
  }
  for (ui::TSpeedButton* b : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1})
    b->SetEnabled(inserindo);
  // Must come before the two calls of AplicaCaixa, which return at once while Ativo is false.
  Ativo = true;
  AplicaCaixa(AdrockDBCheckBox1, DBEdit7, "COMISSAO");
  AplicaCaixa(cxDBCheckBox1, DBEdit8, "PRECO_CUSTO_LIBERADO");
  // Shows or hides the quantity by the flag held in the record, where a null counts as 0 and hides
  // it.
  HabilitaQuantidadePrevista(Numero(Liberacao().FieldByName("VARIACAO_UNIDADE_VENDIDA").Value()) == 1);
  // Runs after the loops above because it disables the same fields and buttons again; the other
  // way round they would end up open.
  if (!vLiberacaoTelaPedido.empty()) CarregaLiberacaoTelaPedido();
  // A release made for an order item is changed from the order only.
  const bool travada = lista_->Visible() && !Liberacao().FieldByName("SEQUENCIAL_ITEM_PEDIDO").IsNull();
  // The lock needs both a visible list and a linked order item. When the order editor drives the
  // hidden list, the same release stays open for change.
  for (ui::TPanel* p : {Panel1, Panel2, Panel3}) p->SetEnabled(!travada);
  // Takes the focus back if AplicaCaixa has just moved it to a commission or cost edit. CanFocus
  // guards the case where an order load or the lock has disabled the edit.
  if (DBEdit3->CanFocus()) SetActiveControl(DBEdit3);
}

void TF_LiberacaoPrecoDetalhe::FormClose(ui::TObject* Sender, ui::TCloseAction& Action) {
  framework::TF_DetailGrid5::FormClose(Sender, Action);
  // caNone means the close was refused and the form stays open, so the check boxes must go on
  // working.
  if (Action != ui::TCloseAction::caNone) Ativo = false;
}

// ---- the key fields -----------------------------------------------------------------------------

bool TF_LiberacaoPrecoDetalhe::ExitEntidade(ui::TDBEdit* edit, const char* tabela, const char* campo,
                                            const char* nome, const char* naoCadastrado, const char* inativo) {
  // The typed code lives in the field bound to the edit, so one routine serves agent and client
  // alike.
  db::TField& entidade = *edit->Field();
  // Code 0 names no client or agent, as any other code of none.
  if (!entidade.IsNull() && Numero(entidade.Value()) == 0) {
    Avisa(naoCadastrado);
    if (edit->CanFocus()) SetActiveControl(edit);
    core::Abort();
  }
  // An empty code is no error here, and a record without changes is not looked up again.
  if (entidade.IsNull() || !spine::RegistroAlterado(&Liberacao())) return true;
  Q_Entidade.Close();
  Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetValue(entidade.Value());
  Q_Entidade.Open();
  // The ID serves the name and the active test further down, while the client or agent is found by
  // the entity code.
  const core::Variant id = Q_Entidade.IsEmpty() ? core::Variant() : Q_Entidade.Fields(0).Value();
  // Clients and agents name their entity by its code.
  const core::Variant codigo =
      id.IsNull() ? core::Variant() : spine::BuscaValor(tabela, campo, "CODIGO_ENTIDADE", entidade.Value());
  // Null covers two cases: the entity does not exist, or it exists but is no client or agent. Both
  // get the same message, and Abort keeps the exit from going on to the suggestions.
  if (codigo.IsNull()) {
    Avisa(naoCadastrado);
    if (edit->CanFocus()) SetActiveControl(edit);
    core::Abort();
  }
  PoeEmEdicao();
  // campo is used twice, as the column read from the client or agent table and as the field of the
  // release that receives it; the two names must stay equal.
  Liberacao().FieldByName(campo).SetValue(codigo);
  Liberacao().FieldByName(nome).SetValue(spine::BuscaValor("VELKA_VEN.V_ENTIDADE", "FANTASIA", "ID_ENTIDADE", id));
  if (spine::EntidadeAtiva(Numero(id)) == 0) {
    Erro(inativo);
    core::Abort();
  }
  return true;
}

// The suggestion is reached just when ExitEntidade has not aborted, so it does not run for a
// refused agent.
void TF_LiberacaoPrecoDetalhe::DBEdit3Exit(ui::TObject*) {
  ExitEntidade(DBEdit3, "VELKA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "Representante",
               "Representante não cadastrado!",
               "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
  SugereTabelaCondicao();
}

void TF_LiberacaoPrecoDetalhe::DBEdit1Exit(ui::TObject*) {
  ExitEntidade(DBEdit1, "VELKA_FIN.CLIENTE", "CODIGO_CLIENTE", "Cliente", "Cliente não cadastrado!",
               "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
  SugereTabelaCondicao();
}

// Called from both exits, so agent and client may be filled in either order; the suggestion starts
// once both codes are there. The table must come first, because the valid conditions are sought by
// the table key just written.
void TF_LiberacaoPrecoDetalhe::SugereTabelaCondicao() {
  if (!Preenchido(Liberacao().FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")) ||
      !Preenchido(Liberacao().FieldByName("CODIGO_ENTIDADE_CLIENTE")))
    return;
  SugereTabelaPreco();
  SugereCondicaoPagamento();
}

// The client's own tables go first, and the agent's are asked for just when no table number is
// filled after that. The agent's table is taken if it is the single one: with one row it is set,
// with two or more the field stays empty.
void TF_LiberacaoPrecoDetalhe::SugereTabelaPreco() {
  db::TDataSet& l = Liberacao();
  // Key, number and description are written together so that the three describe the same table.
  auto toma = [&](db::TQuery& q) {
    PoeEmEdicao();
    l.FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(q.FieldByName("SEQUENCIAL_TABELA_PRECO").Value());
    l.FieldByName("Número Tabela").SetValue(q.FieldByName("NUMERO_TABELA").Value());
    l.FieldByName("Tabela Preço").SetValue(q.FieldByName("DESCRICAO").Value());
  };
  // Both queries share the company parameters and differ in the key, whose parameter name is
  // passed in.
  auto abre = [&](db::TQuery& q, const char* chave, const core::Variant& valor) {
    q.ParamByName(chave).SetValue(valor);
    q.ParamByName("DESCENTRALIZADA").SetAsFloat(lista_->TabelaPrecoDescentralizada() ? 1 : 0);
    q.ParamByName("CODIGO_EMPRESA").SetValue(l.FieldByName("CODIGO_EMPRESA").Value());
    q.Open();
  };
  spine::SharedQuery cliente(kSqlTabelasCliente);
  abre(cliente, "CODIGO_CLIENTE", l.FieldByName("CODIGO_CLIENTE").Value());
  // The first row is the client's default if one is marked, and it replaces a table already in the
  // record.
  if (!cliente.IsEmpty()) toma(cliente);
  // A number found here came from the client or was there before; either way the agent's tables no
  // longer matter.
  if (Preenchido(l.FieldByName("Número Tabela")) || l.FieldByName("CODIGO_REPRESENTANTE").IsNull()) return;
  spine::SharedQuery representante(kSqlTabelasRepresentante);
  abre(representante, "CODIGO_REPRESENTANTE", l.FieldByName("CODIGO_REPRESENTANTE").Value());
  if (representante.RecordCount() == 1) toma(representante);
}

// A single valid condition is taken as it is. With none or several, the narrower query decides:
// its first row is used, and if it is empty the record stays as it was. So 1 row fills the field
// at once, while 3 rows lead to the second query.
void TF_LiberacaoPrecoDetalhe::SugereCondicaoPagamento() {
  db::TDataSet& l = Liberacao();
  auto abre = [&](db::TQuery& q) {
    q.ParamByName("CLIENTE").SetValue(l.FieldByName("CODIGO_CLIENTE").Value());
    q.ParamByName("TABELA").SetValue(l.FieldByName("SEQUENCIAL_TABELA_PRECO").Value());
    q.Open();
  };
  spine::SharedQuery todas(SqlCondicoesValidas(false));
  abre(todas);
  // Set up here but opened just when needed, so a single valid condition costs one query.
  spine::SharedQuery principal(SqlCondicoesValidas(true));
  db::TQuery* escolhida = &todas;
  if (todas.RecordCount() != 1) {
    abre(principal);
    if (principal.IsEmpty()) return;
    escolhida = &principal;
  }
  PoeEmEdicao();
  // These are the column aliases of the SQL from SqlCondicoesValidas; renaming them there breaks
  // this method and the lookup in SpeedButton4Click.
  l.FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetValue(escolhida->FieldByName("Código").Value());
  l.FieldByName("Condição Pagamento").SetValue(escolhida->FieldByName("Descrição").Value());
  l.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(escolhida->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
}

void TF_LiberacaoPrecoDetalhe::DBEdit5Exit(ui::TObject*) {
  db::TDataSet& l = Liberacao();
  const std::string texto = l.FieldByName("Número Tabela").AsString();
  // Empty and "0" both mean no table, and an unchanged record keeps what was resolved before.
  if (texto.empty() || texto == "0" || !spine::RegistroAlterado(&l)) return;
  spine::SharedQuery q(kSqlTabela);
  q.ParamByName("NUMERO_TABELA").SetValue(l.FieldByName("Número Tabela").Value());
  q.ParamByName("DESCENTRALIZADA").SetAsFloat(lista_->TabelaPrecoDescentralizada() ? 1 : 0);
  q.ParamByName("CODIGO_EMPRESA").SetValue(l.FieldByName("CODIGO_EMPRESA").Value());
  q.Open();
  if (q.IsEmpty()) {
    Avisa("Tabela de preço não cadastrada!");
    if (DBEdit5->CanFocus()) SetActiveControl(DBEdit5);
    core::Abort();
  }
  // Edit mode has to be on before the switches below, since HabilitaQuantidadePrevista writes to
  // the record just while it is being edited.
  PoeEmEdicao();
  l.FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(q.FieldByName("SEQUENCIAL_TABELA_PRECO").Value());
  l.FieldByName("Tabela Preço").SetValue(q.FieldByName("DESCRICAO").Value());
  // A table of type "UN" takes no payment condition: its fields are emptied and the edit is closed
  // for typing.
  HabilitaCondicaoPagamento(q.FieldByName("TIPO_PRECO").AsString() != "UN");
  HabilitaQuantidadePrevista(Numero(q.FieldByName("VARIACAO_UNIDADE_VENDIDA").Value()) == 1);
}

// Resolves the code and then checks the condition against client and table. The check also runs
// when nothing was looked up, because it depends on those two as well as on the code.
void TF_LiberacaoPrecoDetalhe::DBEdit6Exit(ui::TObject*) {
  db::TDataSet& l = Liberacao();
  db::TField& codigo = l.FieldByName("CODIGO_CONDICAO_PAGAMENTO");
  if (!Preenchido(codigo)) {
    // Turns an empty text into null, so the field does not keep a blank code.
    if (Editando()) codigo.Clear();
    return;
  }
  if (codigo.AsString() != "0" && spine::RegistroAlterado(&l)) {
    spine::SharedQuery q(kSqlCondicao);
    q.ParamByName("CODIGO").SetAsString(codigo.AsString());
    q.Open();
    PoeEmEdicao();
    // An unknown code gives a null key and description instead of the previous ones, so the check
    // below never judges the old condition under a new code.
    l.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")
        .SetValue(q.IsEmpty() ? core::Variant() : q.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
    l.FieldByName("Condição Pagamento").SetValue(q.IsEmpty() ? core::Variant() : q.FieldByName("DESCRICAO").Value());
  }
  if (!CondicaoValida(l.FieldByName("CODIGO_CLIENTE").Value(), l.FieldByName("SEQUENCIAL_TABELA_PRECO").Value(),
                      l.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value())) {
    Avisa("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
    PoeEmEdicao();
    // All three fields go together, so that no key or description of the refused condition stays
    // behind the emptied code.
    for (const char* c : {"SEQUENCIAL_CONDICAO_PAGAMENTO", "Condição Pagamento", "CODIGO_CONDICAO_PAGAMENTO"})
      l.FieldByName(c).Clear();
    core::Abort();
  }
}

// The product is looked up on each exit, without the test for changes the other codes have, and
// the table price is then read again because it depends on the product.
void TF_LiberacaoPrecoDetalhe::DBEdit2Exit(ui::TObject*) {
  db::TDataSet& l = Liberacao();
  if (Preenchido(l.FieldByName("CODIGO_PRODUTO"))) {
    spine::SharedQuery q(kSqlProduto);
    q.ParamByName("CODIGO").SetValue(l.FieldByName("CODIGO_PRODUTO").Value());
    q.Open();
    if (q.IsEmpty()) {
      Avisa("Produto não cadastrado!");
      if (DBEdit2->CanFocus()) SetActiveControl(DBEdit2);
      core::Abort();
    }
    PoeEmEdicao();
    l.FieldByName("SEQUENCIAL_PRODUTO").SetValue(q.FieldByName("SEQUENCIAL_PRODUTO").Value());
    l.FieldByName("Produto").SetValue(q.FieldByName("DESCRICAO").Value());
  }
  AdrockDBDateTimeEdit1Exit(DBEdit2);
}

// ---- the table price and the authority ----------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::AdrockDBDateTimeEdit1Exit(ui::TObject*) {
  db::TDataSet& l = Liberacao();
  // The earlier price is set while the release is new. On a stored release it stays what it was
  // when saved, even if the price table has changed since.
  if (l.State() != db::dsInsert) return;
  // The quantity counts just for tables that vary by units sold. With the flag at 1 and a quantity
  // of 250, u is 250; with the flag at 0 the same quantity gives 0.
  const double u = Numero(l.FieldByName("VARIACAO_UNIDADE_VENDIDA").Value()) == 1
                       ? Numero(l.FieldByName("PESO_MINIMO_LIBERACAO").Value())
                       : 0.0;
  auto preco = PrecoTabelaLiberacao(l.FieldByName("SEQUENCIAL_TABELA_PRECO").Value(),
                                    l.FieldByName("SEQUENCIAL_PRODUTO").Value(),
                                    l.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value(), u);
  // Without a table price the three fields keep their present values.
  if (!preco) return;
  l.FieldByName("Preço Anterior").SetAsFloat(preco->Preco);
  l.FieldByName("PRECO_CUSTO_ANTERIOR").SetAsFloat(preco->PrecoCusto);
  // Null becomes 0 and a fraction is cut off, so the field holds a whole number the check box can
  // match with its "1" or "0".
  l.FieldByName("VENDA_LIBERADA").SetAsFloat(std::trunc(Numero(preco->VendaLiberada)));
}

// The quantity can change the table price, so leaving it reads the price again.
void TF_LiberacaoPrecoDetalhe::DBEdit9Exit(ui::TObject* Sender) { AdrockDBDateTimeEdit1Exit(Sender); }

void TF_LiberacaoPrecoDetalhe::DBEdit4Exit(ui::TObject*) { ConfereAlcadaPrecoLiberado(); }

// Warns and nothing more: the price stays in the field and the user may go on. It is silent while
// gravando_ is set, so save and close do not show the warning through the exit of the edit.
void TF_LiberacaoPrecoDetalhe::ConfereAlcadaPrecoLiberado() {
  if (gravando_) return;
  db::TDataSet& l = Liberacao();
  // A price that is no price is told as such; the bands judge a cut only.
  const db::TField& liberado = l.FieldByName("Preço Liberado");
  // A null price passes this test and is judged below as 0.
  if (!liberado.IsNull() && liberado.AsFloat() <= 0) {
    ui::MessageDlg("O Preço Liberado deve ser maior que zero. Por favor, verifique!", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  TAlcada alcada = AlcadaLiberacao(Numero(l.FieldByName("Preço Anterior").Value()),
                                   Numero(l.FieldByName("Preço Liberado").Value()));
  // A refusal is the one outcome told here; other results pass without a word.
  if (alcada.Resultado == TResultadoAlcada::Recusado) Avisa(alcada.Mensagem);
}

// ---- switches -----------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::HabilitaCondicaoPagamento(bool on) {
  if (!on) {
    PoeEmEdicao();
    for (const char* c : {"CODIGO_CONDICAO_PAGAMENTO", "Condição Pagamento", "SEQUENCIAL_CONDICAO_PAGAMENTO"})
      Liberacao().FieldByName(c).Clear();
  }
  // The read-only state is also read by CarregaLiberacaoTelaPedido to learn whether the table
  // takes a condition, so it must be set here and not replaced by disabling the edit.
  DBEdit6->SetReadOnly(!on);
  DBEdit6->SetColor(on ? ui::clWindow : ui::clMenu);
  SpeedButton4->SetEnabled(on);
}

// Shows or hides the panel in any state, but touches the record just while it is being edited, so
// viewing a release does not change it.
void TF_LiberacaoPrecoDetalhe::HabilitaQuantidadePrevista(bool on) {
  Panel2->SetVisible(on);
  if (!Editando()) return;
  // A hidden quantity must not remain in the record, where the user could no longer see or correct
  // it.
  if (!on) Liberacao().FieldByName("PESO_MINIMO_LIBERACAO").Clear();
  // AdrockDBDateTimeEdit1Exit reads this flag from the record to decide whether the quantity
  // counts.
  Liberacao().FieldByName("VARIACAO_UNIDADE_VENDIDA").SetAsFloat(on ? 1 : 0);
}

// Brings an edit in line with its check box: checked opens it and moves the focus there, unchecked
// greys it and sets its value to 0. FormShow calls it too, so a stored release opens with the
// right edits enabled.
void TF_LiberacaoPrecoDetalhe::AplicaCaixa(ui::TDBCheckBox* caixa, ui::TDBEdit* edit, const char* campo) {
  // Clicks that arrive before the form is shown or after it has closed must neither move the focus
  // nor zero a value.
  if (!Ativo) return;
  if (caixa->Checked()) {
    edit->SetEnabled(true);
    edit->SetColor(ui::clWindow);
    if (edit->CanFocus()) SetActiveControl(edit);
    return;
  }
  edit->SetEnabled(false);
  edit->SetColor(ui::clBtnFace);
  // The zero is written just during an edit or insert; showing a stored release leaves its value
  // alone.
  if (Editando()) Liberacao().FieldByName(campo).SetAsFloat(0);
}

void TF_LiberacaoPrecoDetalhe::AdrockDBCheckBox1Click(ui::TObject*) { AplicaCaixa(AdrockDBCheckBox1, DBEdit7, "COMISSAO"); }

void TF_LiberacaoPrecoDetalhe::cxDBCheckBox1Click(ui::TObject*) {
  AplicaCaixa(cxDBCheckBox1, DBEdit8, "PRECO_CUSTO_LIBERADO");
}

// ---- lookups ------------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::Pesquisa(ui::TDBEdit* edit, const char* campo, const std::string& sql,
                                        const std::vector<std::pair<std::string, core::Variant>>& params,
                                        int resultado, int coluna, int operador,
                                        void (TF_LiberacaoPrecoDetalhe::*saida)(ui::TObject*)) {
  // The focus is on the edit before the search opens, so the user returns to the field being
  // filled, also after choosing nothing.
  if (edit->CanFocus()) SetActiveControl(edit);
  const core::Variant escolhido =
      framework::F_PesquisaGlobal5->Open(sql, params, resultado, coluna, operador, framework::pgWordSearch);
  // Null means nothing was chosen, and the record is left untouched.
  if (escolhido.IsNull()) return;
  PoeEmEdicao();
  // Setting the field from code does not run the exit of the edit, so the handler is called right
  // after it to fill key and description.
  Liberacao().FieldByName(campo).SetValue(escolhido);
  (this->*saida)(edit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton2Click(ui::TObject*) {
  Pesquisa(DBEdit3, "CODIGO_ENTIDADE_REPRESENTANTE", kSqlPesquisaRepresentante, {}, 1, 2, 3,
           &TF_LiberacaoPrecoDetalhe::DBEdit3Exit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton8Click(ui::TObject*) {
  // The clients offered are the representative's: without one there is nothing to offer.
  const core::Variant representante = Liberacao().FieldByName("CODIGO_REPRESENTANTE").Value();
  // Tests the resolved agent key, which DBEdit3Exit writes, and not the typed entity code, because
  // the search joins on that key.
  if (representante.IsNull()) {
    Avisa("Informe o Representante antes de pesquisar o Cliente.");
    if (DBEdit3->CanFocus()) SetActiveControl(DBEdit3);
    return;
  }
  Pesquisa(DBEdit1, "CODIGO_ENTIDADE_CLIENTE", kSqlPesquisaCliente, {{"CODIGO_REPRESENTANTE", representante}}, 1, 2, 3,
           &TF_LiberacaoPrecoDetalhe::DBEdit1Exit);
}

// Passes the same company setting as DBEdit5Exit does, so a table picked here is found again when
// that exit looks up its number.
void TF_LiberacaoPrecoDetalhe::SpeedButton3Click(ui::TObject*) {
  db::TDataSet& l = Liberacao();
  Pesquisa(DBEdit5, "Número Tabela", kSqlPesquisaTabela,
           {{"CODIGO_REPRESENTANTE", l.FieldByName("CODIGO_REPRESENTANTE").Value()},
            {"DESCENTRALIZADA", core::Variant(lista_->TabelaPrecoDescentralizada() ? 1.0 : 0.0)},
            {"CODIGO_EMPRESA", l.FieldByName("CODIGO_EMPRESA").Value()}},
           1, 1, 3, &TF_LiberacaoPrecoDetalhe::DBEdit5Exit);
}

// Wraps the query of valid conditions to drop its other columns and the duplicates. The
// description comes first here, so the code to bring back is column 2, unlike in the other
// lookups.
void TF_LiberacaoPrecoDetalhe::SpeedButton4Click(ui::TObject*) {
  db::TDataSet& l = Liberacao();
  Pesquisa(DBEdit6, "CODIGO_CONDICAO_PAGAMENTO",
           "SELECT DISTINCT X.\"Descrição\", X.\"Código\" FROM (" + SqlCondicoesValidas(false) + ") X",
           {{"CLIENTE", l.FieldByName("CODIGO_CLIENTE").Value()},
            {"TABELA", l.FieldByName("SEQUENCIAL_TABELA_PRECO").Value()}},
           2, 1, 3, &TF_LiberacaoPrecoDetalhe::DBEdit6Exit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton1Click(ui::TObject*) {
  Pesquisa(DBEdit2, "CODIGO_PRODUTO", kSqlPesquisaProduto,
           {{"SEQUENCIAL_TABELA_PRECO", Liberacao().FieldByName("SEQUENCIAL_TABELA_PRECO").Value()}}, 1, 2, 1,
           &TF_LiberacaoPrecoDetalhe::DBEdit2Exit);
}

// ---- on behalf of an order ----------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::CarregaLiberacaoTelaPedido() {
  // The list must not be empty, which FormShow tests before calling. Just the first request is
  // used.
  const order_editor::TLiberacaoTelaPedido& r = vLiberacaoTelaPedido.front();
  db::TDataSet& l = Liberacao();
  // A new release is filled field by field in the order a user would type it, each code followed
  // by its exit, since later steps use the keys that earlier ones resolve.
  if (l.State() == db::dsInsert) {
    // Comes first because the table searches filter by company when tables belong to one.
    l.FieldByName("CODIGO_EMPRESA").SetAsFloat(r.CODIGO_EMPRESA);
    // Codigo turns 0 into null, which ExitEntidade lets pass; a plain 0 would be refused as not
    // registered and abort the load.
    l.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetValue(Codigo(r.CODIGO_REPRESENTANTE));
    DBEdit3Exit(DBEdit3);
    l.FieldByName("CODIGO_ENTIDADE_CLIENTE").SetValue(Codigo(r.CODIGO_CLIENTE));
    DBEdit1Exit(DBEdit1);
    // Written after the client's exit, so the order's table replaces the one that exit may have
    // suggested.
    l.FieldByName("Número Tabela").SetAsString(r.NUMERO_TABELA);
    DBEdit5Exit(DBEdit5);
    l.FieldByName("CODIGO_PRODUTO").SetAsString(r.CODIGO_PRODUTO);
    DBEdit2Exit(DBEdit2);
    // Must follow DBEdit2Exit, which writes the table's price into the same field. The price
    // readings further down replace it again whenever the table has a price.
    l.FieldByName("Preço Anterior").SetAsFloat(r.PRECO_ANTERIOR);
    l.FieldByName("Preço Liberado").SetAsFloat(r.PRECO_LIBERADO);
    // Keeps the day and drops the time: 45000.75 becomes 45000.
    l.FieldByName("Data").SetAsDateTime(std::floor(r.DATA));
    l.FieldByName("COMISSAO").SetAsFloat(r.COMISSAO);
    l.FieldByName("ALTERA_COMISSAO").SetAsFloat(r.ALTERA_COMISSAO);
    l.FieldByName("PRECO_CUSTO_ANTERIOR").SetAsFloat(r.PRECO_CUSTO_ANTERIOR);
    l.FieldByName("PRECO_CUSTO_LIBERADO").SetAsFloat(r.PRECO_CUSTO_LIBERADO);
    l.FieldByName("ALTERA_PRECO_CUSTO").SetAsFloat(r.ALTERA_PRECO_CUSTO);
    l.FieldByName("VENDA_LIBERADA").SetAsFloat(r.VENDA_LIBERADA);
    l.FieldByName("LIBERADO_PRECO_FORA_ALCADA").SetAsFloat(r.LIBERADO_PRECO_FORA_ALCADA);
    // An item number of 0 becomes null, so the release does not count as made for an order item
    // and FormShow does not lock it.
    l.FieldByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Codigo(r.SEQUENCIAL_ITEM_PEDIDO));
    // Read-only here means that DBEdit5Exit found a table of type "UN", which takes no condition,
    // so the order's condition is skipped.
    if (!DBEdit6->ReadOnly()) {
      l.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Codigo(r.SEQUENCIAL_CONDICAO_PAGAMENTO));
      l.FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetAsString(r.CODIGO_CONDICAO_PAGAMENTO);
      DBEdit6Exit(DBEdit6);
    }
    AdrockDBDateTimeEdit1Exit(AdrockDBDateTimeEdit1);
    l.FieldByName("PESO_MINIMO_LIBERACAO").SetAsFloat(r.PESO_MINIMO_LIBERACAO);
    // Reads the price once more now that the quantity is set. For a table that varies by units
    // sold, the reading before worked without the order's quantity.
    AdrockDBDateTimeEdit1Exit(AdrockDBDateTimeEdit1);
    // Comes last because it compares with the earlier price, which the readings above may have
    // changed.
    ConfereAlcadaPrecoLiberado();
    // The form was opened for one order item, so starting a further release from here is closed
    // off.
    B_Novo->SetEnabled(false);
  } else {
    // A release that already exists takes just the new released price from the order; its other
    // fields stay as stored.
    PoeEmEdicao();
    l.FieldByName("Preço Liberado").SetAsFloat(r.PRECO_LIBERADO);
  }
  // In both cases the order dictates what the release is for, so the identifying fields are
  // disabled and not merely read-only. The next FormShow enables them again.
  for (ui::TDBEdit* e : {DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9, AdrockDBDateTimeEdit1}) {
    e->SetEnabled(false);
    e->SetColor(ui::clBtnFace);
  }
  for (ui::TSpeedButton* b : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1})
    b->SetEnabled(false);
}

}  // namespace order_items
