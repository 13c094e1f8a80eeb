/*
 * Keeps the price releases of one company: a searchable grid, a detail form for editing, and the
 * rule applied before a release is saved. The company chosen in the combo drives both the list and
 * the parameters, which are reloaded together by the search. Inserting fills defaults, and posting
 * checks the entities, the required fields and the price table, then settles the old price before
 * judging the cut. A refusal shows a message and aborts the post. The same form also serves the
 * order editor through a small adapter, which presses its buttons from code.
 */
#include "order_items/price_release/liberacao_preco.h"

#include <cmath>

#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_items/price_release/liberacao_preco_detalhe.h"
#include "order_items/price_release/liberacao_preco_produto.h"
#include "order_items/price_release/regras_liberacao.h"
#include "platform/core/exceptions.h"
#include "platform/db/number_limit.h"
#include "platform/ui/modal_form.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace order_items {

namespace {

using ui::Ctl;

// The quoted aliases are the field names used by the grid, the save rule and the insert and update
// statements, so renaming one means changing them all. The payment condition is an outer join
// because a release on a 'UN' table is saved without one. The text ends inside its WHERE so that
// SqlLiberacoes can add to it.
const char* const kCamposLiberacao = R"SQL(SELECT L.CODIGO_CLIENTE, EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, EC.CPF_CNPJ CGC_CLIENTE, NVL(EC.FANTASIA, EC.NOME) "Cliente",
       EC.NOME RAZAO_SOCIAL_CLIENTE, L.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO "Produto",
       L.CODIGO_REPRESENTANTE, ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE, ER.NOME RAZAO_SOCIAL_REPRESENTANTE,
       NVL(ER.FANTASIA, ER.NOME) "Representante", L.DATA_VENCIMENTO "Data", L.PRECO_ANTERIOR "Preço Anterior",
       L.PRECO_LIBERADO "Preço Liberado", L.ID_LIBERACAO_PRECO, L.CODIGO_EMPRESA, L.SEQUENCIAL_TABELA_PRECO,
       L.ALTERA_COMISSAO, T.NUMERO_TABELA "Número Tabela", T.DESCRICAO "Tabela Preço",
       L.SEQUENCIAL_CONDICAO_PAGAMENTO, L.COMISSAO, CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO "Condição Pagamento",
       L.USUARIO "Usuário Liberação", L.PRECO_CUSTO_ANTERIOR, L.PRECO_CUSTO_LIBERADO, L.ALTERA_PRECO_CUSTO,
       NVL(L.VENDA_LIBERADA, 1) VENDA_LIBERADA, L.LIBERADO_PRECO_FORA_ALCADA, L.PESO_MINIMO_LIBERACAO,
       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA, L.REDE, L.SEQUENCIAL_ITEM_PEDIDO
  FROM VELKA_VEN.LIBERACAO_PRECO L
  JOIN VELKA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = L.SEQUENCIAL_TABELA_PRECO
  JOIN VELKA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = L.CODIGO_CLIENTE
  JOIN VELKA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = L.CODIGO_REPRESENTANTE
  JOIN VELKA_VEN.ENTIDADE EC ON EC.CODIGO_ENTIDADE = C.CODIGO_ENTIDADE
  JOIN VELKA_VEN.ENTIDADE ER ON ER.CODIGO_ENTIDADE = R.CODIGO_ENTIDADE
  JOIN VELKA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
  LEFT JOIN VELKA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = L.SEQUENCIAL_CONDICAO_PAGAMENTO
 WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA)SQL";

// The restriction lands between the WHERE and the ORDER BY, so it must begin with AND. The latest
// date comes first, then the highest id, and MainTableAfterInsert counts on this when it takes the
// first row.
std::string SqlLiberacoes(const char* restricao = "") {
  return std::string("SELECT /*PRG#295*/ * FROM(") + kCamposLiberacao + restricao +
         "\n ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC)";
}

// The releasing user is written too, so that a release outside the bands says who granted it.
const char* const kSqlInsere = R"SQL(INSERT /*PRG#295*/ INTO VELKA_VEN.LIBERACAO_PRECO
  (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO,
   SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, COMISSAO,
   ALTERA_COMISSAO, PRECO_CUSTO_ANTERIOR, PRECO_CUSTO_LIBERADO, ALTERA_PRECO_CUSTO, VENDA_LIBERADA,
   LIBERADO_PRECO_FORA_ALCADA, PESO_MINIMO_LIBERACAO, REDE, SEQUENCIAL_ITEM_PEDIDO, USUARIO)
VALUES
  (:ID_LIBERACAO_PRECO, :CODIGO_CLIENTE, :CODIGO_EMPRESA, :CODIGO_REPRESENTANTE, :SEQUENCIAL_TABELA_PRECO,
   :SEQUENCIAL_CONDICAO_PAGAMENTO, :SEQUENCIAL_PRODUTO, :"Preço Anterior", :"Preço Liberado", :"Data", :COMISSAO,
   :ALTERA_COMISSAO, :PRECO_CUSTO_ANTERIOR, :PRECO_CUSTO_LIBERADO, :ALTERA_PRECO_CUSTO, :VENDA_LIBERADA,
   :LIBERADO_PRECO_FORA_ALCADA, :PESO_MINIMO_LIBERACAO, :REDE, :SEQUENCIAL_ITEM_PEDIDO, :"Usuário Liberação"))SQL";

// The row is found by the id it had when it was read. Only the columns in the SET list are
// written; the client, product and table of an existing release are not among them.
const char* const kSqlModifica = R"SQL(UPDATE /*PRG#295*/ VELKA_VEN.LIBERACAO_PRECO
   SET PRECO_LIBERADO = :"Preço Liberado",
       PRECO_CUSTO_LIBERADO = :PRECO_CUSTO_LIBERADO,
       ALTERA_PRECO_CUSTO = :ALTERA_PRECO_CUSTO,
       ALTERA_COMISSAO = :ALTERA_COMISSAO,
       COMISSAO = :COMISSAO,
       VENDA_LIBERADA = :VENDA_LIBERADA,
       LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA,
       PESO_MINIMO_LIBERACAO = :PESO_MINIMO_LIBERACAO,
       REDE = :REDE,
       USUARIO = :"Usuário Liberação"
 WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO)SQL";

const char* const kSqlExclui =
    "DELETE /*PRG#295*/ FROM VELKA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO";

// Lists only the companies the database lets the user work with. The sort is by the label, which
// opens with the code padded to two digits, so company 2 comes before company 10 even though it is
// text being compared.
const char* const kSqlEmpresa = R"SQL(SELECT CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL
  FROM VELKA_FIS.EMPRESA
 WHERE VELKA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1
 ORDER BY 2)SQL";

const char* const kSqlParametros = R"SQL(SELECT UTILIZA_ORDEM_CARREGAMENTO, CONSULTA_SINTEGRA, CONSULTA_SINTEGRA_MARCHANT, UTILIZA_FRETE_PEDIDO,
       DIAS_MAXIMO_ENTREGA, TABELA_PRECO_DESCENTRALIZADA, FILTRO_DIGITACAO_PEDIDO
  FROM VELKA_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)SQL";

// When the first parameter is not 1 the company test is true for every row, and the table may
// belong to any company.
const char* const kSqlTabelaDaLiberacao = R"SQL(SELECT SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO
  FROM VELKA_VEN.TABELA_PRECO
 WHERE NUMERO_TABELA = :NUMERO_TABELA
   AND (:DESCENTRALIZADA <> 1 OR CODIGO_EMPRESA = :CODIGO_EMPRESA))SQL";

// Null and zero look the same to the callers, so a test such as "<= 0" also catches a field left
// empty.
double Numero(const core::Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }

// The focus moves after the message is closed and before the abort, which does not return. It is
// skipped when no control is given or the control cannot take it.
[[noreturn]] void Recusa(const std::string& texto, ui::TMsgDlgType tipo, ui::TWinControl* foco = nullptr,
                         ui::TForm* form = nullptr) {
  ui::MessageDlg(texto, tipo, ui::mbOK);
  if (foco && form && foco->CanFocus()) form->SetActiveControl(foco);
  core::Abort();
}

// The list as the order editor uses it, unseen.
class LiberacaoPedido : public order_editor::ILiberacaoPreco {
 public:
  // The adapter keeps the form it creates and frees it in its destructor, so references obtained
  // through it must not outlive it.
  explicit LiberacaoPedido(ui::TComponent* owner) : lista_(ui::CreateForm<TF_LiberacaoPreco>(owner)) {}
  ~LiberacaoPedido() override { ui::TComponent::Free(lista_); }
  // Only sets the key. B_LocalizaClick reads it when searching, so the company has to be chosen
  // before the search is asked for.
  void SelecionaEmpresa(double codigoEmpresa) override { lista_->DBLookupComboBox1->SetKeyValue(codigoEmpresa); }
  void B_LocalizaClick() override { lista_->B_LocalizaClick(lista_->B_Localiza); }
  db::TDataSet& MainTable() override { return lista_->MainTable; }
  // The button passed as sender tells B_NovoClick what to do; nobody presses it.
  void AlteraLiberacao() override { lista_->B_NovoClick(lista_->B_Altera); }
  void NovaLiberacao() override { lista_->B_NovoClick(lista_->B_Novo); }
  // Hands out the detail form's own vector, not a copy, so changes made by the order editor are
  // seen there. The detail form is created in FormCreate, which must have run first.
  std::vector<order_editor::TLiberacaoTelaPedido>& vLiberacaoTelaPedido() override {
    return lista_->F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido;
  }

 private:
  TF_LiberacaoPreco* lista_;
};

}  // namespace

// Builds the controls and their data links but no statements; TF_LiberacaoPreco supplies the SQL
// and the events.
TCF_LiberacaoPreco::TCF_LiberacaoPreco(ui::TComponent* owner) : framework::TF_EntryGrid5(owner) {
  SetName("F_LiberacaoPreco");
  SetCaption("Liberação de Preço");
  SetBounds(0, 0, 900, 560);
  Panel1 = Ctl<ui::TPanel>(this, "Panel1", this);
  Panel1->SetAlign(ui::TAlign::alTop);
  Panel1->SetHeight(36);
  Ctl<ui::TLabel>(this, "Label1", Panel1, "Empresa")->SetBounds(8, 10, 60, 20);
  DBLookupComboBox1 = Ctl<ui::TDBLookupComboBox>(this, "DBLookupComboBox1", Panel1);
  DBLookupComboBox1->SetBounds(70, 6, 360, 22);
  Q_Empresa.SetName("Q_Empresa");
  Q_Empresa.SetDatabaseName(spine::kDatabaseName);
  DS_Empresa.SetDataSet(&Q_Empresa);
  DBLookupComboBox1->KeyField = "CODIGO_EMPRESA";
  DBLookupComboBox1->ListField = "RAZAO_SOCIAL";
  DBLookupComboBox1->SetListSource(&DS_Empresa);
  Panel2 = Ctl<ui::TPanel>(this, "Panel2", this);
  Panel2->SetAlign(ui::TAlign::alBottom);
  Panel2->SetHeight(34);
  SpeedButton1 = Ctl<ui::TSpeedButton>(this, "SpeedButton1", Panel2, "Planilha de Liberação");
  SpeedButton1->SetBounds(8, 4, 170, 26);
  DBGrid1 = Ctl<ui::TDBGrid>(this, "DBGrid1", this);
  DBGrid1->SetAlign(ui::TAlign::alClient);
  DBGrid1->SetDataSource(&DS_MainTable);
  DBGrid1->SetReadOnly(true);
  struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
  };
  // The first member is the field name and must match a quoted alias of the list's statement,
  // accents included. The second is just the heading.
  for (Coluna c : {Coluna{"Data", "Data", 80}, {"Cliente", "Cliente", 200}, {"Produto", "Produto", 220},
                   {"Preço Anterior", "Anterior", 90}, {"Preço Liberado", "Liberado", 90},
                   {"Representante", "Representante", 180}})
    DBGrid1->AddColumn(c.campo, c.titulo)->SetWidth(c.largura);
  Grid = DBGrid1;
}

TCF_LiberacaoPreco::~TCF_LiberacaoPreco() {
  // The links are cut while the data sources still exist, so that no control is left pointing at
  // one that is being destroyed.
  DBGrid1->SetDataSource(nullptr);
  DBLookupComboBox1->SetListSource(nullptr);
}

// Sets every statement and event before FormCreate runs, since that handler opens Q_Empresa and
// Q_Parametros straight away.
TF_LiberacaoPreco::TF_LiberacaoPreco(ui::TComponent* owner) : TCF_LiberacaoPreco(owner) {
  MainTable.SQL().SetText(SqlLiberacoes());
  UPD_MainTable.InsertSQL().SetText(kSqlInsere);
  UPD_MainTable.ModifySQL().SetText(kSqlModifica);
  UPD_MainTable.DeleteSQL().SetText(kSqlExclui);
  MainTable.AfterInsert = [this](db::TDataSet& d) { MainTableAfterInsert(d); };
  MainTable.AfterOpen = [this](db::TDataSet& d) { MainTableAfterOpen(d); };
  MainTable.BeforePost = [this](db::TDataSet& d) { MainTableBeforePost(d); };
  for (db::TQuery* q : {&Q_Parametros, &Q_PermissaoUsuario}) q->SetDatabaseName(spine::kDatabaseName);
  Q_Parametros.SQL().SetText(kSqlParametros);
  Q_PermissaoUsuario.SQL().SetText(
      "SELECT PERMITE_PREC_FORA_FX_LIBERACAO FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)");
  Q_Empresa.SQL().SetText(kSqlEmpresa);
  // One handler serves the three buttons and tells them apart by the sender.
  for (ui::TSpeedButton* b : {B_Novo, B_Altera, B_Exclui}) b->OnClick = [this](ui::TObject* s) { B_NovoClick(s); };
  B_Localiza->OnClick = [this](ui::TObject* s) { B_LocalizaClick(s); };
  // Choosing another company searches at once, so the rows and the parameters do not stay on the
  // previous one.
  DBLookupComboBox1->OnCloseUp = [this](ui::TObject*) { B_LocalizaClick(B_Localiza); };
  DBGrid1->OnDblClick = [this](ui::TObject*) { B_NovoClick(B_Altera); };
  DBGrid1->OnTitleClick = [this](ui::TColumn* c) { CliqueTitulo(c); };
  SpeedButton1->OnClick = [this](ui::TObject* s) { SpeedButton1Click(s); };
  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnDestroy = [this](ui::TObject* s) { FormDestroy(s); };
}

TF_LiberacaoPreco::~TF_LiberacaoPreco() = default;

void TF_LiberacaoPreco::FormCreate(ui::TObject* Sender) {
  framework::TF_EntryGrid5::FormCreate(Sender);
  // Created together with the list because MainTableBeforePost, B_NovoClick and the order editor's
  // adapter all use it without testing for null.
  F_LiberacaoPrecoDetalhe = ui::CreateForm<TF_LiberacaoPrecoDetalhe>(this);
  Q_Empresa.Open();
  Q_Parametros.Close();
  // No company has been chosen yet, so the parameters of the first one in the list are loaded; the
  // search replaces them later.
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
  Q_Parametros.Open();
}

void TF_LiberacaoPreco::FormShow(ui::TObject* Sender) {
  // Bound before the inherited handler, so that the list already has a company if it is opened
  // there. At this point that may still be the first company of the combo.
  MainTable.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
  framework::TF_EntryGrid5::FormShow(Sender);
  // The user's own company is set after the inherited handler, and the search on the next line
  // reloads the list and parameters for it.
  DBLookupComboBox1->SetKeyValue(spine::RetornaEmpresa());
  B_LocalizaClick(B_Localiza);
  if (DBLookupComboBox1->CanFocus()) SetActiveControl(DBLookupComboBox1);
}

void TF_LiberacaoPreco::FormDestroy(ui::TObject* Sender) {
  framework::TF_EntryGrid5::FormDestroy(Sender);
  ui::FreeAndNil(F_LiberacaoPrecoDetalhe);
}

// The key chosen in the combo, or the first company of the list while none is chosen. The result
// is null only when there is no key and the list is closed or empty.
core::Variant TF_LiberacaoPreco::EmpresaSelecionada() const {
  const core::Variant& chave = DBLookupComboBox1->KeyValue();
  return chave.IsNull() && Q_Empresa.Active() && !Q_Empresa.IsEmpty() ? Q_Empresa.FieldByName("CODIGO_EMPRESA").Value()
                                                                      : chave;
}

// A closed or empty query and a null column all count as not decentralised.
bool TF_LiberacaoPreco::TabelaPrecoDescentralizada() const {
  return Q_Parametros.Active() && !Q_Parametros.IsEmpty() &&
         Numero(Q_Parametros.FieldByName("TABELA_PRECO_DESCENTRALIZADA").Value()) == 1;
}

void TF_LiberacaoPreco::B_LocalizaClick(ui::TObject* Sender) {
  framework::TF_EntryGrid5::B_LocalizaClick(Sender);
  MainTable.Close();
  MainTable.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
  // Reloaded with the list because TabelaPrecoDescentralizada must answer for the company whose
  // releases are shown.
  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
  Q_Parametros.Open();
  MainTable.Open();
}

void TF_LiberacaoPreco::B_NovoClick(ui::TObject* Sender) {
  // The detail form works on the list's own dataset, so the dataset has to be open before any of
  // the three actions.
  if (!MainTable.Active()) B_LocalizaClick(B_Localiza);
  if (Sender == B_Novo) {
    F_LiberacaoPrecoDetalhe->NovoRegistro(MainTable);
  } else if (Sender == B_Exclui) {
    // The state is tested here too, because a call made from code does not go through the button
    // and would ignore that it is disabled.
    if (B_Exclui->Enabled()) F_LiberacaoPrecoDetalhe->ExcluiRegistro(MainTable, true);
  } else if (!MainTable.IsEmpty()) {
    // Reached by the edit button, by a double click on the grid and by the adapter. With no rows
    // there is nothing to edit and the call does nothing.
    F_LiberacaoPrecoDetalhe->AlteraRegistro(MainTable);
  }
}

void TF_LiberacaoPreco::MainTableAfterOpen(db::TDataSet& d) {
  framework::TF_EntryGrid5::MainTableAfterOpen(d);
  for (const char* c : {"Preço Anterior", "Preço Liberado", "PRECO_CUSTO_ANTERIOR", "PRECO_CUSTO_LIBERADO"})
    if (db::TField* f = d.FindField(c)) f->SetDisplayFormat("##,###,##0.0000");
  if (db::TField* f = d.FindField("COMISSAO")) f->SetDisplayFormat("##,###,##0.00");
  // What the columns cannot hold is refused as it is typed, by the caption the form shows.
  struct Limite {
    const char* campo;
    const char* rotulo;
    int precisao, escala;
  };
  // Precision counts all digits and scale those after the point. The commission, 7 and 4, thus
  // holds up to 999.9999, although its display format shows two places.
  for (Limite l : {Limite{"Preço Liberado", "Preço Liberado", 15, 4}, {"PRECO_CUSTO_LIBERADO", "Preço Custo Liberado", 15, 4},
                   {"COMISSAO", "Comissão", 7, 4}, {"PESO_MINIMO_LIBERACAO", "Quantidade Prevista", 15, 3}})
    if (db::TField* f = d.FindField(l.campo)) db::LimitToColumn(*f, l.rotulo, l.precisao, l.escala);
  if (db::TField* f = d.FindField("Data")) {
    // Runs when the date is changed, before the post. An empty date is let through here, since
    // there is no value to judge.
    f->OnValidate = [](db::TField& data) {
      if (!data.IsNull()) ConfereDataLiberacao(data.AsDateTime(), "Data");
    };
  }
}

void TF_LiberacaoPreco::MainTableAfterInsert(db::TDataSet& d) {
  // The id is drawn as soon as the insertion starts, so an insertion given up leaves a gap in the
  // numbering.
  d.FieldByName("ID_LIBERACAO_PRECO").SetAsFloat(spine::ProximoSequencial("VELKA_VEN.SQ_LIBERACAO_PRECO"));
  d.FieldByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
  // The floor drops the time of day, which is the fraction of the value: 45000.75 becomes 45000.
  d.FieldByName("Data").SetAsDateTime(std::floor(spine::DataHoraServidor()));
  // Written as explicit zeros because the list reads a null VENDA_LIBERADA as 1, which would be
  // the opposite of this default.
  for (const char* c : {"ALTERA_COMISSAO", "ALTERA_PRECO_CUSTO", "VENDA_LIBERADA", "REDE"}) d.FieldByName(c).SetAsFloat(0);
  d.FieldByName("Usuário Liberação").SetAsString(spine::RetornaUsuario());
  // Only under this billing method does a new release start as a copy of the newest one; otherwise
  // the defaults above are all it gets.
  if (!spine::CalculoFaturamentoMetodoC()) return;
  // Releases on a cancelled table are left out, so the copy does not begin with a table that is no
  // longer in use.
  spine::SharedQuery ultima(SqlLiberacoes("\n   AND NVL(T.CANCELADO, 0) <> 1"));
  ultima.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
  ultima.Open();
  if (ultima.IsEmpty()) return;
  // Keys are copied with the names and codes shown for them, so the screen agrees with what is
  // stored. The product and the prices are not copied and must be given for each release.
  for (const char* c : {"CODIGO_REPRESENTANTE", "CODIGO_CLIENTE", "SEQUENCIAL_TABELA_PRECO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                        "CODIGO_ENTIDADE_REPRESENTANTE", "Representante", "CODIGO_ENTIDADE_CLIENTE", "Cliente",
                        "Número Tabela", "Tabela Preço", "Condição Pagamento", "CODIGO_CONDICAO_PAGAMENTO"})
    d.FieldByName(c).SetValue(ultima.FieldByName(c).Value());
}

// ---- the save rule ------------------------------------------------------------------------------

void TF_LiberacaoPreco::MainTableBeforePost(db::TDataSet& d) {
  TF_LiberacaoPrecoDetalhe& form = *F_LiberacaoPrecoDetalhe;
  // An empty or zero code passes this check; a missing client or agent is caught by the null tests
  // further down. The entity's id is looked up first because EntidadeAtiva takes the id and not
  // the code.
  auto entidade = [&](const char* campo, const char* naoCadastrado, const char* inativo) {
    const db::TField& f = d.FieldByName(campo);
    if (Numero(f.Value()) == 0) return;
    const core::Variant id = spine::BuscaValor("VELKA_VEN.ENTIDADE", "ID_ENTIDADE", "CODIGO_ENTIDADE", f.Value());
    // An entity code that names no entity is refused by its name, not by a failed conversion.
    if (id.IsNull()) Recusa(naoCadastrado, ui::TMsgDlgType::mtError);
    if (spine::EntidadeAtiva(Numero(id)) == 0) Recusa(inativo, ui::TMsgDlgType::mtError);
  };
  entidade("CODIGO_ENTIDADE_CLIENTE", "Cliente não cadastrado!",
           "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
  entidade("CODIGO_ENTIDADE_REPRESENTANTE", "Representante não cadastrado!",
           "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
  // A release names its client and its agent: the list shows no other.
  if (d.FieldByName("CODIGO_CLIENTE").IsNull())
    Recusa("Não foi informado o cliente. Por favor, verifique!", ui::TMsgDlgType::mtError, form.DBEdit1, &form);
  if (d.FieldByName("CODIGO_REPRESENTANTE").IsNull())
    Recusa("Não foi informado o representante. Por favor, verifique!", ui::TMsgDlgType::mtError, form.DBEdit3, &form);
  if (d.FieldByName("SEQUENCIAL_PRODUTO").IsNull())
    Recusa("Não foi informado o produto. Por favor, verifique!", ui::TMsgDlgType::mtError, form.DBEdit2, &form);
  // Null is tested apart from zero so that a price not given and a price that is not positive get
  // different messages.
  if (d.FieldByName("Preço Liberado").IsNull())
    Recusa("Não foi informado o Preço Liberado. Por favor, verifique!", ui::TMsgDlgType::mtError, form.DBEdit4, &form);
  if (d.FieldByName("Preço Liberado").AsFloat() <= 0)
    Recusa("O Preço Liberado deve ser maior que zero. Por favor, verifique!", ui::TMsgDlgType::mtError, form.DBEdit4,
           &form);
  // Cleared so that a mark from an earlier save does not survive; RegraAlcada sets it again from
  // the present prices.
  d.FieldByName("LIBERADO_PRECO_FORA_ALCADA").SetAsFloat(0);

  // Looked up by the number shown on the form, and for the record's own company when tables are
  // decentralised. The row also supplies the price type and the key used in the condition check
  // below.
  spine::SharedQuery tabela(kSqlTabelaDaLiberacao);
  tabela.ParamByName("NUMERO_TABELA").SetValue(d.FieldByName("Número Tabela").Value());
  tabela.ParamByName("DESCENTRALIZADA").SetAsFloat(TabelaPrecoDescentralizada() ? 1 : 0);
  tabela.ParamByName("CODIGO_EMPRESA").SetValue(d.FieldByName("CODIGO_EMPRESA").Value());
  tabela.Open();
  if (tabela.IsEmpty())
    Recusa("Tabela de Preço não existente ou não permitida para a empresa selecionada! ", ui::TMsgDlgType::mtError);
  // The table price is settled before the cut is judged against it.
  RecalculaPrecoAnterior(d);
  RegraAlcada(d);

  // A 'UN' table does not depend on the payment condition, so whatever was typed is removed and
  // the release applies without one. For the other types the condition has to be valid for this
  // client and table.
  if (tabela.FieldByName("TIPO_PRECO").AsString() == "UN") {
    d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Clear();
  } else if (!CondicaoValida(d.FieldByName("CODIGO_CLIENTE").Value(), tabela.FieldByName("SEQUENCIAL_TABELA_PRECO").Value(),
                             d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value())) {
    Recusa("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !",
           ui::TMsgDlgType::mtWarning);
  }
  // A table whose price varies with the quantity sold needs a forecast quantity above zero. An
  // empty one reads as 0 and is refused.
  if (Numero(d.FieldByName("VARIACAO_UNIDADE_VENDIDA").Value()) == 1 &&
      Numero(d.FieldByName("PESO_MINIMO_LIBERACAO").Value()) <= 0)
    Recusa("A Tabela de Preço informada exige que seja informado a Quantidade Prevista. Por favor verifique.",
           ui::TMsgDlgType::mtError);
}

// Refreshes the old sale and cost prices from the price table. It writes to the record being
// saved, so the values are in place when RegraAlcada compares them.
void TF_LiberacaoPreco::RecalculaPrecoAnterior(db::TDataSet& d) {
  const bool novo = d.State() == db::dsInsert;
  auto mudou = [&](const char* c) { return d.FieldByName(c).OldValue() != d.FieldByName(c).Value(); };
  // On an edit the old price is kept unless the product or the table changed. A release whose new
  // price alone is corrected is thus still compared with the price it was granted against.
  if (!novo && !mudou("SEQUENCIAL_PRODUTO") && !mudou("SEQUENCIAL_TABELA_PRECO")) return;
  // The forecast quantity matters only where the price varies with it: 500 is passed as 500 on
  // such a table and as 0 on any other.
  const double u = Numero(d.FieldByName("VARIACAO_UNIDADE_VENDIDA").Value()) == 1
                       ? Numero(d.FieldByName("PESO_MINIMO_LIBERACAO").Value())
                       : 0.0;
  auto preco = PrecoTabelaLiberacao(d.FieldByName("SEQUENCIAL_TABELA_PRECO").Value(), d.FieldByName("SEQUENCIAL_PRODUTO").Value(),
                                    d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value(), u);
  // When no price is found, both old prices keep the values they had.
  if (!preco) return;
  d.FieldByName("Preço Anterior").SetAsFloat(preco->Preco);
  d.FieldByName("PRECO_CUSTO_ANTERIOR").SetAsFloat(preco->PrecoCusto);
}

// Compares the two prices and stores the rule's answer. Going from 10 to 9 also puts the current
// user on the release, while going from 10 to 11 leaves the user as it was. An empty old price
// reads as 0, so no positive price is a cut against it.
void TF_LiberacaoPreco::RegraAlcada(db::TDataSet& d) {
  const double anterior = Numero(d.FieldByName("Preço Anterior").Value());
  const double liberado = Numero(d.FieldByName("Preço Liberado").Value());
  d.FieldByName("LIBERADO_PRECO_FORA_ALCADA").SetAsFloat(LiberadoPrecoForaAlcada(anterior, liberado));
  // A cut the rule let through names who granted it.
  if (liberado < anterior) d.FieldByName("Usuário Liberação").SetAsString(spine::RetornaUsuario());
}

void TF_LiberacaoPreco::SpeedButton1Click(ui::TObject*) {
  ui::ShowModalOnce(F_LiberacaoPrecoProduto, ui::CreateForm<TF_LiberacaoPrecoProduto>(this));
  // The list is read again after the sheet closes, with the company parameter unchanged, so
  // releases saved meanwhile for that company appear.
  MainTable.Close();
  MainTable.Open();
}

// The caller owns the adapter, and the hidden form goes with it when the pointer is released.
std::unique_ptr<order_editor::ILiberacaoPreco> CriaLiberacaoPreco(ui::TComponent* owner) {
  return std::make_unique<LiberacaoPedido>(owner);
}

// Registers the factory through which the order editor gets its release list, and so has to run
// before the editor needs one. The editor's form becomes the owner of the list created for it.
void InstalaLiberacaoPrecoPedido() {
  order_editor::InstalaLiberacaoPreco(
      [](order_editor::TF_DigitacaoPedidoDetalhe& editor) { return CriaLiberacaoPreco(&order_editor::Publico(editor)); });
}

}  // namespace order_items
