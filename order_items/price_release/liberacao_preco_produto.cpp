/*
 * Builds and runs a worksheet of released prices, one grid row per product, for one company,
 * client, representative, price table, payment condition and period. Leaving a filter field
 * resolves its code into a numeric id, where 0 means nothing chosen, and the client's field goes
 * on to fill the filters that depend on it. Opening the product query binds those ids and the two
 * dates, and its open and scroll events set what may be edited or deleted. Grid edits are not
 * applied through the dataset's cache: the before-post event checks the row and writes it by
 * UPDATE or else INSERT. So a pending row has to be posted or cancelled before the query is
 * closed, and a failed check stops the action by an abort.
 */
#include "order_items/price_release/liberacao_preco_produto.h"

#include <cmath>
#include <map>

#include "framework/lookups.h"
#include "order_items/price_release/liberacao_preco_produto_padrao.h"
#include "order_items/price_release/regras_liberacao.h"
#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"
#include "platform/db/database.h"
#include "platform/db/number_limit.h"
#include "platform/db/transaction.h"
#include "platform/ui/modal_form.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace order_items {

namespace {

using ui::Ctl;

// The extra row gives "<Todas>" the key 0. EmpresaParaGravar refuses that key before rows are
// saved or deleted, so the choice serves for viewing only.
const char* const kSqlEmpresa = R"SQL(SELECT CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL
  FROM VELKA_FIS.EMPRESA
 WHERE VELKA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1
UNION ALL
SELECT 0, '<Todas>' FROM DUAL
 ORDER BY 2)SQL";

// A release matches the worksheet's keys when both dates of the period lie in its validity.
#define CASA_LIBERACAO(L)                                                                                        \
  L ".CODIGO_EMPRESA = :empresa AND " L ".CODIGO_REPRESENTANTE = :representante AND " L                         \
  ".CODIGO_CLIENTE = :cliente AND " L ".SEQUENCIAL_TABELA_PRECO = :tabela_preco AND NVL(" L                      \
  ".SEQUENCIAL_CONDICAO_PAGAMENTO, 0) = :condicao_pagamento AND :data_vencimento BETWEEN " L                     \
  ".DATA_VENCIMENTO AND NVL(" L ".DATA_VENCIMENTO_FINAL, " L ".DATA_VENCIMENTO) AND :data_vencimento_final BETWEEN " L \
  ".DATA_VENCIMENTO AND NVL(" L ".DATA_VENCIMENTO_FINAL, " L ".DATA_VENCIMENTO)"

// Folds the matching releases into one row per product, payment condition and forced-sale switch,
// showing the lowest prices and the highest weight and commission of the group. Two matching
// releases at 10.00 and 9.50 with the same switch appear as one row at 9.50. The PADRAO argument
// is the literal that later tells standard products (1) from the others (0). ORDEM turns the
// digits of the product code into a number, so code 9 sorts before code 10.
#define LIBERADOS(PADRAO, EXISTE)                                                                                \
  "SELECT P.CODIGO_PRODUTO, P.DESCRICAO, MAX(L.PESO_MINIMO_LIBERACAO) PESO_MINIMO_LIBERACAO, "                   \
  "MIN(L.PRECO_ANTERIOR) PRECO_ANTERIOR, MIN(L.PRECO_LIBERADO) PRECO_LIBERADO, NVL(L.VENDA_LIBERADA, 0) VENDA_LIBERADA, " \
  "MAX(L.ALTERA_COMISSAO) ALTERA_COMISSAO, MAX(L.COMISSAO) COMISSAO, P.SEQUENCIAL_PRODUTO, "                    \
  "TO_NUMBER(SUBSTR(VELKA.SO_NUMERO(P.CODIGO_PRODUTO), 1, 50)) ORDEM, L.SEQUENCIAL_CONDICAO_PAGAMENTO, " PADRAO  \
  " PADRAO FROM VELKA_VEN.LIBERACAO_PRECO L, VELKA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO AND " \
  CASA_LIBERACAO("L") " AND " EXISTE                                                                            \
  " (SELECT 1 FROM VELKA_VEN.LIBERACAO_PRECO_PRODUTO D WHERE D.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO) "      \
  "GROUP BY P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, L.SEQUENCIAL_CONDICAO_PAGAMENTO, NVL(L.VENDA_LIBERADA, 0)"

// Three disjoint sets make up the list: standard products that have a matching release, standard
// products that have none, and other products that have one. The middle set shows the minimum
// price of the table as the previous price and zeros for the release. Its NOT EXISTS uses the same
// key match as the first set, which keeps a product from appearing in both. A UNION ALL takes its
// column names from the first SELECT, so the columns of all three must stay in the same order.
const char* const kSqlProdutos =
    "SELECT /*PRG #6575*/ * FROM (" LIBERADOS("1", "EXISTS")
    " UNION ALL "
    "SELECT P.CODIGO_PRODUTO, P.DESCRICAO, 0, VELKA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(:tabela_preco, P.SEQUENCIAL_PRODUTO, "
    ":empresa, :cliente, :condicao_pagamento, :data_vencimento, P.CODIGO_LINHA, (SELECT C.SEQUENCIAL_REGIAO_VENDA FROM "
    "VELKA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :cliente), :representante), 0, 0, 0, 0, P.SEQUENCIAL_PRODUTO, "
    "TO_NUMBER(SUBSTR(VELKA.SO_NUMERO(P.CODIGO_PRODUTO), 1, 50)), 0, 1 FROM VELKA_VEN.PRODUTO P "
    "WHERE EXISTS (SELECT 1 FROM VELKA_VEN.LIBERACAO_PRECO_PRODUTO D WHERE D.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO) "
    "AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.LIBERACAO_PRECO X WHERE X.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND "
    CASA_LIBERACAO("X") ")"
    " UNION ALL " LIBERADOS("0", "NOT EXISTS") ") ORDER BY ORDEM";

#undef LIBERADOS

// The match looks at the validity stored before the update, and the SET then replaces it with the
// period of the worksheet. A release valid from day 1 to 31 and saved under 10 to 20 is therefore
// valid from 10 to 20 afterwards. Every matching release of the product is updated, and a network
// release (REDE = 1) stores no minimum weight.
const char* const kSqlAtualiza =
    "UPDATE VELKA_VEN.LIBERACAO_PRECO L SET PRECO_ANTERIOR = :PRECO_ANTERIOR, PRECO_LIBERADO = :PRECO_LIBERADO, "
    "PESO_MINIMO_LIBERACAO = DECODE(:REDE, 1, NULL, :PESO_MINIMO_LIBERACAO), DATA_VENCIMENTO = :data_vencimento, "
    "DATA_VENCIMENTO_FINAL = :data_vencimento_final, COMISSAO = :COMISSAO, ALTERA_COMISSAO = :ALTERA_COMISSAO, "
    "REDE = :REDE, VENDA_LIBERADA = :VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA, "
    "USUARIO = USER WHERE L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND " CASA_LIBERACAO("L");

#undef CASA_LIBERACAO

// A payment condition of 0 is stored as NULL, the counterpart of the NVL(..., 0) in the key match.
// Without this pairing a release saved with no condition would have to be looked for in two ways.
// The minimum weight follows the same rule as in the update: NULL when REDE is 1.
const char* const kSqlInsere = R"SQL(INSERT /*PRG #6575*/ INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE,
       CODIGO_EMPRESA, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO,
       PRECO_ANTERIOR, PRECO_LIBERADO, PESO_MINIMO_LIBERACAO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, COMISSAO,
       ALTERA_COMISSAO, REDE, VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA, USUARIO)
VALUES (:ID, :cliente, :empresa, :representante, :tabela_preco, DECODE(:condicao_pagamento, 0, NULL, :condicao_pagamento),
        :SEQUENCIAL_PRODUTO, :PRECO_ANTERIOR, :PRECO_LIBERADO, DECODE(:REDE, 1, NULL, :PESO_MINIMO_LIBERACAO),
        :data_vencimento, :data_vencimento_final, :COMISSAO, :ALTERA_COMISSAO, :REDE, :VENDA_LIBERADA,
        :LIBERADO_PRECO_FORA_ALCADA, USER))SQL";

// This WHERE spells out the same key match as CASA_LIBERACAO, so a change to one has to be made in
// the other, or the rows shown and the rows deleted would differ. It removes every release of the
// product whose validity contains both dates: one valid from 1 to 31 goes for the period 10 to 20,
// one valid from 15 to 31 stays.
const char* const kSqlExclui = R"SQL(DELETE FROM VELKA_VEN.LIBERACAO_PRECO L
 WHERE L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND L.CODIGO_EMPRESA = :empresa AND L.CODIGO_REPRESENTANTE = :representante AND L.CODIGO_CLIENTE = :cliente
   AND L.SEQUENCIAL_TABELA_PRECO = :tabela_preco AND NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) = :condicao_pagamento
   AND :data_vencimento BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO)
   AND :data_vencimento_final BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO))SQL";

// The column aliases are the names CarregaDadosProduto reads, and PRECO_ANTERIOR is also the grid
// field it fills. The minimum price is computed for the client's sales region and the first date
// of the period.
const char* const kSqlProduto = R"SQL(SELECT /*PRG #6575*/ P.SEQUENCIAL_PRODUTO, P.DESCRICAO,
       VELKA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(:tabela_preco, P.SEQUENCIAL_PRODUTO, :empresa, :cliente, :condicao_pagamento,
         :data_vencimento, P.CODIGO_LINHA, (SELECT C.SEQUENCIAL_REGIAO_VENDA FROM VELKA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :cliente)) PRECO_ANTERIOR
  FROM VELKA_VEN.PRODUTO P
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO)SQL";

// The descending order matters because NumEdit2Exit takes the first row as its suggestion: of the
// representatives 120 and 340, it proposes 340. A link that carries a deletion date or a deletion
// user no longer counts.
const char* const kSqlRepresentantesCliente = R"SQL(SELECT /*PRG #6575*/ DISTINCT E.CODIGO_ENTIDADE
  FROM VELKA_VEN.ENTIDADE E, VELKA_FIN.REPRESENTANTE R, VELKA_FIN.CLIENTE_REPRESENTANTE CR
 WHERE R.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE AND CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE
   AND CR.CODIGO_CLIENTE = :CLIENTE AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL
 ORDER BY 1 DESC)SQL";

// Serves both the search window, which shows the quoted aliases as column titles, and
// NumEdit2Exit, which reads the first column as the table number. The number must therefore stay
// first. A null CANCELADO counts as not cancelled.
const char* const kSqlTabelasRepresentante = R"SQL(SELECT /*PRG #6575*/ T.NUMERO_TABELA "Número Tabela", T.DESCRICAO "Descrição"
  FROM VELKA_VEN.TABELA_PRECO T, VELKA_VEN.TABELA_PRECO_REPRESENTANTE TR
 WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND T.CODIGO_EMPRESA = :EMPRESA
   AND TR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND NVL(T.CANCELADO, 0) <> 1)SQL";

// The number is compared as text, so letters typed into the field simply find nothing instead of
// raising a conversion error in the database. It also means that "012" does not find table 12.
const char* const kSqlTabela = R"SQL(SELECT /*PRG #6575*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO,
       NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA
  FROM VELKA_VEN.TABELA_PRECO
 WHERE CODIGO_EMPRESA = :EMPRESA AND TO_CHAR(NUMERO_TABELA) = :NUMERO)SQL";

// The suggested condition hangs on the client's situation, not on the client directly: client,
// then situation, then the condition linked to that situation. A client without such a link gives
// no row, and the field is left empty.
const char* const kSqlCondicaoCliente = R"SQL(SELECT CP.CODIGO_CONDICAO_PAGAMENTO
  FROM VELKA_FIN.CLIENTE C, VELKA_FIN.CONDICAO_SITUACAO S, VELKA_VEN.CONDICAO_PAGAMENTO CP
 WHERE C.CODIGO_CLIENTE = :CLIENTE AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = S.SEQUENCIAL_CONDICAO_PAGAMENTO)SQL";

// The join to the representative links offers only clients with at least one live link, which
// agrees with NumEdit2Exit refusing a client that has none. DISTINCT keeps a client with several
// representatives to a single line.
const char* const kSqlPesquisaClientes = R"SQL(SELECT /*PRG #6575*/ DISTINCT E.CODIGO_ENTIDADE "Código", E.FANTASIA "Fantasia",
       E.RAZAO_SOCIAL "Razão Social", E.CPF_CNPJ "CNPJ"
  FROM VELKA_VEN.V_ENTIDADE E, VELKA_FIN.CLIENTE C, VELKA_FIN.CLIENTE_REPRESENTANTE CR
 WHERE C.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE
   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL
 ORDER BY 2)SQL";

const char* const kSqlPesquisaRepresentantes = R"SQL(SELECT /*PRG #6575*/ DISTINCT E.CODIGO_ENTIDADE "Código", E.FANTASIA "Fantasia",
       E.RAZAO_SOCIAL "Razão Social", E.CPF_CNPJ "CNPJ"
  FROM VELKA_VEN.V_ENTIDADE E, VELKA_FIN.REPRESENTANTE R, VELKA_FIN.CLIENTE_REPRESENTANTE CR
 WHERE R.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE AND CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE
   AND CR.CODIGO_CLIENTE = :CLIENTE AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL
 ORDER BY 2)SQL";

const char* const kExplicacao =
    "* Forçar Venda Liberada: A Venda para o produto ficará liberada independentemente de estar bloqueada na tabela de "
    "preço";

// Reads null as 0, so an id that was not found and an id that was not chosen look the same to the
// tests in this form.
double Numero(const core::Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }
void Avisa(const std::string& t) { ui::MessageDlg(t, ui::TMsgDlgType::mtWarning, ui::mbOK); }
void Erro(const std::string& t) { ui::MessageDlg(t, ui::TMsgDlgType::mtError, ui::mbOK); }

}  // namespace

// Creates every control in code and connects the events last, once the controls and datasets they
// use exist. Nothing is queried here; the data is first opened by FormShow.
TF_LiberacaoPrecoProduto::TF_LiberacaoPrecoProduto(ui::TComponent* owner) : framework::TF_Single_Form5(owner) {
  SetName("F_LiberacaoPrecoProduto");
  SetCaption("Planilha de Liberação");
  SetBounds(0, 0, 1000, 640);
  for (db::TQuery* q : {&Q_Empresa, &Q_Entidade, &Q_Parametros, &Q_Produtos, &Q_PermissaoUsuario})
    q->SetDatabaseName(spine::kDatabaseName);
  Q_Empresa.SQL().SetText(kSqlEmpresa);
  DS_Empresa.SetDataSet(&Q_Empresa);
  Q_Entidade.SQL().SetText("SELECT /*PRG #6575*/ ID_ENTIDADE FROM VELKA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE");
  Q_Parametros.SQL().SetText(
      "SELECT /*PRG #6575*/ LIBERAR_PRECO_ACORDO_QTDE_NEG FROM VELKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  Q_PermissaoUsuario.SQL().SetText(
      "SELECT PERMITE_PREC_FORA_FX_LIBERACAO FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)");
  Q_Produtos.SetName("Q_Produtos");
  Q_Produtos.SQL().SetText(kSqlProdutos);
  // Rows are written by the post itself; the cache is never applied.
  Q_Produtos.SetCachedUpdates(true);
  Q_Produtos.SetUpdateObject(&UPD_Produtos);
  for (const char* p : {"data_vencimento", "data_vencimento_final"})
    Q_Produtos.ParamByName(p).SetDataType(db::TFieldType::ftDate);
  DS_Produtos.SetDataSet(&Q_Produtos);
  // Whoever opens the query only has to close and open it, because the before-open event binds the
  // current filters. In the same way every Post goes through the before-post event, whichever
  // button, key or grid action started it.
  Q_Produtos.BeforeOpen = [this](db::TDataSet& d) { Q_ProdutosBeforeOpen(d); };
  Q_Produtos.AfterOpen = [this](db::TDataSet& d) { Q_ProdutosAfterOpen(d); };
  Q_Produtos.AfterScroll = [this](db::TDataSet& d) { Q_ProdutosAfterScroll(d); };
  Q_Produtos.AfterInsert = [this](db::TDataSet& d) { Q_ProdutosAfterInsert(d); };
  Q_Produtos.BeforePost = [this](db::TDataSet& d) { Q_ProdutosBeforePost(d); };

  auto* filtros = Ctl<ui::TPanel>(this, "Panel2", this);
  filtros->SetAlign(ui::TAlign::alTop);
  filtros->SetHeight(150);
  int y = 8;
  // Takes y by reference, so a label lands on the line being laid out at the moment of the call.
  // The 3 added pixels centre the text beside the 22 pixel high fields.
  auto rotulo = [&](const char* nome, const char* texto) {
    auto* label = Ctl<ui::TLabel>(this, nome, filtros, texto);
    label->SetBounds(8, y + 3, 110, 20);
    return label;
  };
  rotulo("lbEmpresa", "Empresa");
  dblEmpresa = Ctl<ui::TDBLookupComboBox>(this, "dblEmpresa", filtros);
  dblEmpresa->KeyField = "CODIGO_EMPRESA";
  dblEmpresa->ListField = "RAZAO_SOCIAL";
  dblEmpresa->SetListSource(&DS_Empresa);
  dblEmpresa->SetBounds(120, y, 360, 22);
  dblEmpresa->OnClick = [this](ui::TObject* s) { dblEmpresaClick(s); };
  y += 26;
  // Lays out one filter line (label, field, search button, description) and moves y down by 26.
  // The company line starts at 8, so the four lines built here start at 34, 60, 86 and 112. The
  // last field ends at 134, inside the panel's height of 150; a further line would need a taller
  // panel.
  auto chave = [&](const char* rotuloNome, const char* texto, ui::TCustomEdit* edit, const char* botao,
                   const char* dica, ui::TSpeedButton*& b, const char* nomeLabel, ui::TLabel*& label) {
    rotulo(rotuloNome, texto)->SetFocusControl(edit);
    edit->SetBounds(120, y, 90, 22);
    b = Ctl<ui::TSpeedButton>(this, botao, filtros, "...");
    b->SetHint(dica);
    b->SetShowHint(true);
    b->SetBounds(212, y, 24, 22);
    label = Ctl<ui::TLabel>(this, nomeLabel, filtros, "-");
    label->SetBounds(242, y + 3, 320, 20);
    y += 26;
  };
  NumEdit2 = Ctl<framework::TNumEdit>(this, "NumEdit2", filtros);
  // Entity codes are whole numbers and are shown without a thousands separator, so 1234 is not
  // displayed as a grouped amount.
  NumEdit2->SetDecimals(0);
  NumEdit2->SetShowSeparator(false);
  chave("lbCliente", "Cliente", NumEdit2, "SpeedButton8", "Pesquisa Clientes", SpeedButton8, "Label5", Label5);
  NumEdit1 = Ctl<framework::TNumEdit>(this, "NumEdit1", filtros);
  NumEdit1->SetDecimals(0);
  NumEdit1->SetShowSeparator(false);
  chave("lbRepresentante", "Representante", NumEdit1, "SpeedButton2", "Pesquisa Representantes", SpeedButton2, "Label2",
        Label2);
  NumEdit3 = Ctl<ui::TEdit>(this, "NumEdit3", filtros);
  chave("lbTabela", "Tabela de Preço", NumEdit3, "SpeedButton3", "Pesquisa Tabela de Preços", SpeedButton3, "Label6",
        Label6);
  NumEdit4 = Ctl<ui::TEdit>(this, "NumEdit4", filtros);
  chave("lbCondicao", "Condição", NumEdit4, "SpeedButton4", "Pesquisa Condições de Pagamento", SpeedButton4, "Label9",
        Label9);
  CheckBox1 = Ctl<ui::TCheckBox>(this, "CheckBox1", filtros, "Rede");
  CheckBox1->SetBounds(600, 34, 80, 20);
  Ctl<ui::TLabel>(this, "lbData", filtros, "Data")->SetBounds(600, 63, 40, 20);
  AdrockDateTimeEdit1 = Ctl<ui::TcxDateEdit>(this, "AdrockDateTimeEdit1", filtros);
  AdrockDateTimeEdit1->SetBounds(640, 60, 100, 22);
  AdrockDateTimeEdit2 = Ctl<ui::TcxDateEdit>(this, "AdrockDateTimeEdit2", filtros);
  AdrockDateTimeEdit2->SetBounds(746, 60, 100, 22);
  b_execute = Ctl<ui::TSpeedButton>(this, "b_execute", filtros, "Executa");
  b_execute->SetBounds(852, 60, 80, 22);

  GroupBox2 = Ctl<ui::TGroupBox>(this, "GroupBox2", this, "Produtos");
  GroupBox2->SetAlign(ui::TAlign::alClient);
  auto* botoes = Ctl<ui::TPanel>(this, "Panel3", GroupBox2);
  botoes->SetAlign(ui::TAlign::alRight);
  botoes->SetWidth(44);
  B_Adiciona = Ctl<ui::TSpeedButton>(this, "B_Adiciona", botoes, "+");
  B_Adiciona->SetBounds(6, 8, 32, 28);
  B_Exclui = Ctl<ui::TSpeedButton>(this, "B_Exclui", botoes, "-");
  B_Exclui->SetBounds(6, 40, 32, 28);
  b_produtos = Ctl<ui::TSpeedButton>(this, "b_produtos", botoes, "P");
  b_produtos->SetHint("Produtos Padrão");
  b_produtos->SetShowHint(true);
  b_produtos->SetBounds(6, 72, 32, 28);
  Panel1 = Ctl<ui::TPanel>(this, "Panel1", GroupBox2);
  Panel1->SetAlign(ui::TAlign::alBottom);
  Panel1->SetHeight(24);
  cxGrid1 = Ctl<ui::TcxGrid>(this, "cxGrid1", GroupBox2);
  cxGrid1->SetAlign(ui::TAlign::alClient);
  DTVProduto = ui::Make<ui::TcxGridDBTableView>(this, "DTVProduto");
  cxGrid1->AddLevel("cxGrid1Level1")->SetGridView(DTVProduto);
  DTVProduto->OptionsView.NewItemRow = true;
  DTVProduto->OptionsView.Footer = true;
  DTVProduto->OptionsView.GroupByBox = false;
  DTVProduto->OptionsBehavior.GoToNextCellOnEnter = true;
  DTVProduto->DataController().SetDataSource(&DS_Produtos);
  auto* teal = ui::Make<ui::TcxStyle>(this, "cxStyleEditavel");
  teal->Color = ui::clTeal;
  teal->TextColor = ui::clWhite;
  auto* amarelo = ui::Make<ui::TcxStyle>(this, "cxStyleComissao");
  amarelo->Color = ui::clInfoBk;
  struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
    bool edita;
    ui::TcxStyle* estilo;
  };
  // Filled by the column loop below and then copied into the draw handler, which goes on using it
  // after this constructor has returned. Columns without a style are left out of the map and are
  // drawn as usual.
  std::map<const ui::TcxGridColumn*, ui::TcxStyle*> estilos;
  for (Coluna c : {Coluna{"CODIGO_PRODUTO", "Código", 80, true, nullptr}, {"DESCRICAO", "Descrição", 300, false, nullptr},
                   {"PESO_MINIMO_LIBERACAO", "Peso Mínimo", 100, true, teal},
                   {"PRECO_ANTERIOR", "Preço Tabela", 100, false, nullptr},
                   {"PRECO_LIBERADO", "Preço Liberado", 100, true, teal},
                   {"VENDA_LIBERADA", "Forçar Venda Liberada", 140, true, teal},
                   {"ALTERA_COMISSAO", "", 30, true, amarelo}, {"COMISSAO", "Comissão", 80, true, amarelo}}) {
    // The column name is this prefix plus the field name, and the key and focus handlers compare
    // against such names, for example "DTVProdutoCOMISSAO". Changing the prefix or a field name
    // here without changing those handlers would silently disable them.
    ui::TcxGridDBColumn* col = DTVProduto->CreateColumn(std::string("DTVProduto") + c.campo);
    col->SetCaption(c.titulo);
    col->SetFieldName(c.campo);
    col->SetWidth(c.largura);
    // The description and the table price stay closed to typing because the code fills them: both
    // when a product is chosen, and the price again when a quantity decides it.
    col->Options.Editing = c.edita;
    if (c.estilo) estilos[col] = c.estilo;
  }
  // The two switches are check boxes storing 1 and 0; a null reads as off.
  for (const char* campo : {"VENDA_LIBERADA", "ALTERA_COMISSAO"}) {
    ui::TcxColumnProperties& p = DTVProduto->FindColumnByFieldName(campo)->Properties();
    p.Kind = ui::TcxPropertiesKind::pkCheckBox;
    p.ValueChecked = core::Variant(1.0);
    p.ValueUnchecked = core::Variant(0.0);
    p.NullStyle = ui::TcxCheckBoxNullValueShowingStyle::nssUnchecked;
  }
  DTVProduto->FindColumnByFieldName("CODIGO_PRODUTO")->Properties().OnButtonClick = [this](ui::TObject* s) {
    DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(s);
  };
  DTVProduto->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { DTVProdutoKeyDown(s, k, sh); };
  // The editable columns are drawn teal, the commission's light yellow.
  DTVProduto->OnCustomDrawCell = [estilos](ui::TcxGridTableView*, ui::TcxCanvas& canvas, const ui::TcxGridCellInfo& cell,
                                           bool&) {
    auto e = estilos.find(cell.Column);
    if (e == estilos.end()) return;
    canvas.Brush.Color = e->second->Color;
    // The commission style sets only a background, so a text colour of clDefault leaves the font
    // as it was.
    if (e->second->TextColor != ui::clDefault) canvas.Font.Color = e->second->TextColor;
  };
  DTVProduto->OnFocusedItemChanged = [this](ui::TcxGridTableView*, ui::TcxGridColumn*, ui::TcxGridColumn*) {
    DTVProdutoFocusedItemChanged();
  };

  PopupMenu1 = ui::Make<ui::TPopupMenu>(this, "PopupMenu1");
  // The menu's items follow their buttons: a row the delete button may not delete is not deleted
  // from the menu either.
  auto item = [this](const char* nome, const char* texto, const char* atalho, ui::TSpeedButton* b) {
    ui::TMenuItem* m = PopupMenu1->AddItem(this, nome, texto, ui::TextToShortCut(atalho));
    m->OnClick = [b](ui::TObject*) {
      if (b->Enabled()) b->Click();
    };
    return m;
  };
  Incluir1 = item("Incluir1", "&Incluir", "Ctrl+Ins", B_Adiciona);
  Excluir1 = item("Excluir1", "&Excluir", "Ctrl+Del", B_Exclui);
  PopupMenu1->AddItem(this, "N1", "-");
  ProdutosPadrao1 = item("ProdutosPadrao1", "&Produtos Padrão", "", b_produtos);
  Execute1 = item("Execute1", "Execute", "F9", b_execute);
  GroupBox2->SetPopupMenu(PopupMenu1);
  cxGrid1->SetPopupMenu(PopupMenu1);

  NumEdit2->OnExit = [this](ui::TObject* s) { NumEdit2Exit(s); };
  NumEdit1->OnExit = [this](ui::TObject* s) { NumEdit1Exit(s); };
  NumEdit3->OnExit = [this](ui::TObject* s) { NumEdit3Exit(s); };
  NumEdit4->OnExit = [this](ui::TObject* s) { NumEdit4Exit(s); };
  // F3 in a filter field presses the search button beside it, so keyboard and mouse run the same
  // handler. The grid has its own F3 in DTVProdutoKeyDown.
  auto f3 = [](ui::TCustomEdit* e, ui::TSpeedButton* b) {
    e->OnKeyDown = [b](ui::TObject*, ui::Word& k, ui::TShiftState) {
      if (k == ui::VK_F3) b->Click();
    };
  };
  f3(NumEdit2, SpeedButton8);
  f3(NumEdit1, SpeedButton2);
  f3(NumEdit3, SpeedButton3);
  f3(NumEdit4, SpeedButton4);
  SpeedButton8->OnClick = [this](ui::TObject* s) { SpeedButton8Click(s); };
  SpeedButton2->OnClick = [this](ui::TObject* s) { SpeedButton2Click(s); };
  SpeedButton3->OnClick = [this](ui::TObject* s) { SpeedButton3Click(s); };
  SpeedButton4->OnClick = [this](ui::TObject* s) { SpeedButton4Click(s); };
  // The first date is checked but does not reload the list. The reload comes when the second date
  // is left or Executa is pressed, so that the user can change both ends of the period before the
  // query runs.
  AdrockDateTimeEdit1->OnExit = [this](ui::TObject*) {
    if (!AdrockDateTimeEdit1->IsNull()) ConfereDataLiberacao(AdrockDateTimeEdit1->Date(), "Data");
  };
  AdrockDateTimeEdit2->OnExit = [this](ui::TObject* s) { AdrockDateTimeEdit2Exit(s); };
  b_execute->OnClick = [this](ui::TObject* s) { b_executeClick(s); };
  CheckBox1->OnClick = [this](ui::TObject* s) { CheckBox1Click(s); };
  B_Adiciona->OnClick = [this](ui::TObject* s) { B_AdicionaClick(s); };
  B_Exclui->OnClick = [this](ui::TObject* s) { B_ExcluiClick(s); };
  b_produtos->OnClick = [this](ui::TObject* s) { b_produtosClick(s); };
  B_Sair->OnClick = [this](ui::TObject* s) { B_SairClick(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnKeyUp = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { FormKeyUp(s, k, sh); };
}

// The grid and the company combo hold pointers to data sources of this form. They are detached
// first, so that neither control reaches a source or a query that is already being destroyed.
TF_LiberacaoPrecoProduto::~TF_LiberacaoPrecoProduto() {
  DTVProduto->DataController().SetDataSource(nullptr);
  dblEmpresa->SetListSource(nullptr);
}

bool TF_LiberacaoPrecoProduto::Editando() const {
  return Q_Produtos.State() == db::dsEdit || Q_Produtos.State() == db::dsInsert;
}

// The payment condition is not required, since 0 there is a valid choice meaning a release without
// a condition. The company is not tested either: "<Todas>" may be viewed, and the save and delete
// paths check it themselves.
bool TF_LiberacaoPrecoProduto::Escolhidos() const {
  return v_codigo_representante != 0 && v_codigo_cliente != 0 && v_sequencial_tabela_preco != 0;
}

// A combo with no key reads as 0, the same value as "<Todas>", so saving is refused in both cases.
double TF_LiberacaoPrecoProduto::EmpresaSelecionada() const { return Numero(dblEmpresa->KeyValue()); }

// Post runs the checks in Q_ProdutosBeforePost. When one of them aborts, the caller is left at
// this point too, and the row stays open for correction instead of being lost by a following Close
// or Append.
void TF_LiberacaoPrecoProduto::PostaSeEditando() {
  if (Editando()) Q_Produtos.Post();
}

// Posts before closing, because a row still being edited would otherwise be dropped with the
// dataset. Reopening binds the filters as they are now.
void TF_LiberacaoPrecoProduto::Atualiza() {
  PostaSeEditando();
  Q_Produtos.Close();
  Q_Produtos.Open();
}

// ---- showing and the filters ------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::FormShow(ui::TObject* Sender) {
  framework::TF_Single_Form5::FormShow(Sender);
  v_codigo_empresa = Numero(spine::RetornaEmpresa());
  // The server's clock is used rather than the workstation's, and floor cuts off the time of day:
  // 45000.75 becomes 45000. The period then starts as whole days, as the BETWEEN tests on the
  // validity dates expect.
  const core::TDateTime hoje = std::floor(spine::DataHoraServidor());
  AdrockDateTimeEdit1->SetDate(hoje);
  AdrockDateTimeEdit2->SetDate(hoje);
  Q_Empresa.Close();
  Q_Empresa.Open();
  // The company has to be set before the product query opens, because the before-open event takes
  // it from this combo.
  dblEmpresa->SetKeyValue(v_codigo_empresa);
  Q_Produtos.Close();
  Q_Produtos.Open();
  if (dblEmpresa->CanFocus()) SetActiveControl(dblEmpresa);
  Panel1->SetCaption("");
}

void TF_LiberacaoPrecoProduto::dblEmpresaClick(ui::TObject*) { Atualiza(); }
void TF_LiberacaoPrecoProduto::AdrockDateTimeEdit2Exit(ui::TObject*) {
  // A date that fails the check leaves by an exception, so the list is not reloaded for it.
  if (!AdrockDateTimeEdit2->IsNull()) ConfereDataLiberacao(AdrockDateTimeEdit2->Date(), "Data");
  Atualiza();
}
void TF_LiberacaoPrecoProduto::b_executeClick(ui::TObject*) { Atualiza(); }

// Choosing a client starts a chain: it proposes a representative, then one of that
// representative's price tables, and the table's handler proposes a payment condition. Each
// handler is called directly after its field is filled, because filling a field from code is not
// the same as leaving it. The order matters, as each step queries with the id found by the one
// before. The list is reloaded at the end, once a condition has been accepted.
void TF_LiberacaoPrecoProduto::NumEdit2Exit(ui::TObject*) {
  const double codigo = NumEdit2->Value();
  Q_Entidade.Close();
  Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetAsFloat(codigo);
  Q_Entidade.Open();
  const double id = Q_Entidade.IsEmpty() ? 0 : Numero(Q_Entidade.Fields(0).Value());
  v_codigo_cliente = Numero(spine::BuscaValor("VELKA_FIN.CLIENTE", "CODIGO_CLIENTE", "CODIGO_ENTIDADE", codigo));
  Label5->SetCaption(id ? spine::BuscaValor("VELKA_VEN.V_ENTIDADE", "FANTASIA", "ID_ENTIDADE", id).AsString() : "");
  // An entity that was not found has id 0 and skips this test. For an inactive one the client id
  // is cleared before the abort, which makes Escolhidos false.
  if (id != 0 && spine::EntidadeAtiva(id) == 0) {
    Erro("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    v_codigo_cliente = 0;
    core::Abort();
  }
  spine::SharedQuery representantes(kSqlRepresentantesCliente);
  representantes.ParamByName("CLIENTE").SetAsFloat(v_codigo_cliente);
  representantes.Open();
  if (representantes.IsEmpty()) {
    Erro("Atenção! O cliente informado não está parametrizado em nenhum Representante. Por favor, verifique!");
    core::Abort();
  }
  NumEdit1->SetValue(Numero(representantes.Fields(0).Value()));
  NumEdit1Exit(NumEdit1);
  // Runs only after NumEdit1Exit, whose representative id it needs. If the representative has no
  // table for the selected company, the field is emptied and NumEdit3Exit returns quietly with no
  // table chosen.
  spine::SharedQuery tabelas(kSqlTabelasRepresentante);
  tabelas.ParamByName("EMPRESA").SetAsFloat(EmpresaSelecionada());
  tabelas.ParamByName("REPRESENTANTE").SetAsFloat(v_codigo_representante);
  tabelas.Open();
  NumEdit3->SetText(tabelas.IsEmpty() ? "" : tabelas.Fields(0).AsString());
  NumEdit3Exit(NumEdit3);
}

void TF_LiberacaoPrecoProduto::NumEdit1Exit(ui::TObject*) {
  const double codigo = NumEdit1->Value();
  Q_Entidade.Close();
  Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetAsFloat(codigo);
  Q_Entidade.Open();
  const double id = Q_Entidade.IsEmpty() ? 0 : Numero(Q_Entidade.Fields(0).Value());
  // Cleared first, so a code that belongs to no representative leaves 0 instead of the previous
  // representative's id. The list itself is not reloaded here.
  v_codigo_representante = 0;
  const core::Variant representante =
      spine::BuscaValor("VELKA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "CODIGO_ENTIDADE", codigo);
  if (!representante.IsNull()) {
    v_codigo_representante = Numero(representante);
    if (id != 0 && spine::EntidadeAtiva(id) == 0) {
      Erro("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
      v_codigo_representante = 0;
      core::Abort();
    }
  }
  Label2->SetCaption(id ? spine::BuscaValor("VELKA_VEN.V_ENTIDADE", "FANTASIA", "ID_ENTIDADE", id).AsString() : "");
}

// Resolves the typed number within the selected company and decides whether a payment condition
// applies. The old id is cleared before the search, so every early exit leaves no table chosen.
void TF_LiberacaoPrecoProduto::NumEdit3Exit(ui::TObject*) {
  v_sequencial_tabela_preco = 0;
  spine::SharedQuery tabela(kSqlTabela);
  tabela.ParamByName("EMPRESA").SetAsFloat(EmpresaSelecionada());
  tabela.ParamByName("NUMERO").SetAsString(core::Trim(NumEdit3->Text()));
  tabela.Open();
  // A number that names no table of the company is refused, not replaced by another table.
  if (tabela.IsEmpty()) {
    Label6->SetCaption("-");
    // An empty field is a legitimate "no table" and passes without a warning. Only a number that
    // was typed and not found is refused.
    if (core::Trim(NumEdit3->Text()).empty()) return;
    Avisa("Tabela de preço não cadastrada para a empresa selecionada!");
    if (NumEdit3->CanFocus()) SetActiveControl(NumEdit3);
    core::Abort();
  }
  v_sequencial_tabela_preco = Numero(tabela.FieldByName("SEQUENCIAL_TABELA_PRECO").Value());
  Label6->SetCaption(tabela.FieldByName("DESCRICAO").AsString());
  // This value steers the weight column later on: 1 turns it into a quantity that determines the
  // table price, and any value other than 0 allows it to be edited.
  v_variacao_unidade_vendida = Numero(tabela.FieldByName("VARIACAO_UNIDADE_VENDIDA").Value());
  // Tables of type "UN" are priced without a payment condition, so its field and search button are
  // disabled and the text is emptied. For other types the client's usual condition replaces
  // whatever was in the field.
  const bool comCondicao = tabela.FieldByName("TIPO_PRECO").AsString() != "UN";
  NumEdit4->SetEnabled(comCondicao);
  SpeedButton4->SetEnabled(comCondicao);
  if (!comCondicao) {
    NumEdit4->SetText("");
    return;
  }
  spine::SharedQuery condicao(kSqlCondicaoCliente);
  condicao.ParamByName("CLIENTE").SetAsFloat(v_codigo_cliente);
  condicao.Open();
  NumEdit4->SetText(condicao.IsEmpty() ? "" : condicao.Fields(0).AsString());
  NumEdit4Exit(NumEdit4);
}

// An empty code means a release without a condition and leaves the id at 0. A code that is found
// must also be valid for the client and the table; only then is its description shown and the list
// reloaded, which ends the chain begun by the client field.
void TF_LiberacaoPrecoProduto::NumEdit4Exit(ui::TObject*) {
  v_sequencial_condicao_pagamento = 0;
  const std::string codigo = core::Trim(NumEdit4->Text());
  if (codigo.empty()) return;
  const core::Variant condicao = spine::BuscaValor("VELKA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                                   "CODIGO_CONDICAO_PAGAMENTO", codigo);
  if (condicao.IsNull()) {
    ui::MessageBox("Condição não informada ou não cadastrada!", "Atenção", ui::MB_OK | ui::MB_ICONWARNING);
    if (NumEdit4->CanFocus()) SetActiveControl(NumEdit4);
    return;
  }
  v_sequencial_condicao_pagamento = Numero(condicao);
  if (CondicaoValida(v_codigo_cliente, v_sequencial_tabela_preco, condicao)) {
    Label9->SetCaption(
        spine::BuscaValor("VELKA_VEN.CONDICAO_PAGAMENTO", "DESCRICAO", "SEQUENCIAL_CONDICAO_PAGAMENTO", condicao).AsString());
    Atualiza();
    return;
  }
  Avisa("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
  // Dropping the table makes Escolhidos false, so the grid and its buttons are locked at the next
  // HabilitaBotoes. The user has to enter the table again before any row can be added.
  v_sequencial_tabela_preco = 0;
  if (NumEdit4->CanFocus()) SetActiveControl(NumEdit4);
  Label9->SetCaption("");
}

// Shared by the four search buttons. A cancelled search returns null and changes nothing. A chosen
// value is put into the field and its exit handler is then called through the member pointer, so a
// searched code passes the same checks as a typed one.
void TF_LiberacaoPrecoProduto::Pesquisa(ui::TCustomEdit* edit, const std::string& sql,
                                        const std::vector<std::pair<std::string, core::Variant>>& params, int resultado,
                                        int coluna, void (TF_LiberacaoPrecoProduto::*saida)(ui::TObject*)) {
  if (edit->CanFocus()) SetActiveControl(edit);
  const core::Variant v = framework::F_PesquisaGlobal5->Open(sql, params, resultado, coluna, 3, framework::pgWordSearch);
  if (v.IsNull()) return;
  edit->SetText(v.AsString());
  (this->*saida)(edit);
}

void TF_LiberacaoPrecoProduto::SpeedButton8Click(ui::TObject*) {
  Pesquisa(NumEdit2, kSqlPesquisaClientes, {}, 1, 2, &TF_LiberacaoPrecoProduto::NumEdit2Exit);
}

void TF_LiberacaoPrecoProduto::SpeedButton2Click(ui::TObject*) {
  // Only representatives linked to the current client are offered, so the client has to be chosen
  // first.
  Pesquisa(NumEdit1, kSqlPesquisaRepresentantes, {{"CLIENTE", core::Variant(v_codigo_cliente)}}, 1, 2,
           &TF_LiberacaoPrecoProduto::NumEdit1Exit);
}

void TF_LiberacaoPrecoProduto::SpeedButton3Click(ui::TObject*) {
  Pesquisa(NumEdit3, kSqlTabelasRepresentante,
           {{"EMPRESA", core::Variant(EmpresaSelecionada())}, {"REPRESENTANTE", core::Variant(v_codigo_representante)}}, 1,
           1, &TF_LiberacaoPrecoProduto::NumEdit3Exit);
}

void TF_LiberacaoPrecoProduto::SpeedButton4Click(ui::TObject*) {
  // The outer SELECT puts the description first and the code second, which is why this call asks
  // for result column 2 where the other three ask for 1.
  Pesquisa(NumEdit4, "SELECT DISTINCT X.\"Descrição\", X.\"Código\" FROM (" + SqlCondicoesValidas(false) + ") X",
           {{"CLIENTE", core::Variant(v_codigo_cliente)}, {"TABELA", core::Variant(v_sequencial_tabela_preco)}}, 2, 1,
           &TF_LiberacaoPrecoProduto::NumEdit4Exit);
}

void TF_LiberacaoPrecoProduto::CheckBox1Click(ui::TObject*) {
  // The minimum weight may be typed only when the release is not for the network and the company's
  // parameter is 1. A missing parameter row or a null counts as not allowed. The field is looked
  // up with FindField, so a click while it does not exist does nothing.
  const bool editavel = !CheckBox1->Checked() && Numero(Q_Parametros.Active() && !Q_Parametros.IsEmpty()
                                                             ? Q_Parametros.Fields(0).Value()
                                                             : core::Variant()) == 1;
  if (db::TField* f = Q_Produtos.FindField("PESO_MINIMO_LIBERACAO")) f->SetReadOnly(!editavel);
}

// ---- the grid ---------------------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::Q_ProdutosBeforeOpen(db::TDataSet&) {
  // The company's parameters are read before the products, because Q_ProdutosAfterOpen uses them
  // to decide on the weight column.
  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaSelecionada());
  Q_Parametros.Open();
  // Ids of 0 are bound as they are. It is HabilitaBotoes, not the query, that keeps the user out
  // of the grid until client, representative and table are chosen.
  Q_Produtos.ParamByName("empresa").SetAsFloat(EmpresaSelecionada());
  Q_Produtos.ParamByName("representante").SetAsFloat(v_codigo_representante);
  Q_Produtos.ParamByName("cliente").SetAsFloat(v_codigo_cliente);
  Q_Produtos.ParamByName("tabela_preco").SetAsFloat(v_sequencial_tabela_preco);
  Q_Produtos.ParamByName("condicao_pagamento").SetAsFloat(v_sequencial_condicao_pagamento);
  Q_Produtos.ParamByName("data_vencimento").SetAsDateTime(AdrockDateTimeEdit1->Date());
  Q_Produtos.ParamByName("data_vencimento_final").SetAsDateTime(AdrockDateTimeEdit2->Date());
}

// Runs after every open and every scroll because the delete button depends on the current row.
// Only rows with PADRAO 0 can be deleted here; standard products are on the list whether or not
// they have a release, and their set is kept in the form behind b_produtos.
void TF_LiberacaoPrecoProduto::HabilitaBotoes() {
  const bool escolhidos = Escolhidos();
  B_Adiciona->SetEnabled(escolhidos);
  cxGrid1->SetEnabled(escolhidos);
  B_Exclui->SetEnabled(escolhidos && Q_Produtos.Active() && !Q_Produtos.IsEmpty() &&
                       Numero(Q_Produtos.FieldByName("PADRAO").Value()) == 0);
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterOpen(db::TDataSet& d) {
  HabilitaBotoes();
  for (const char* c : {"PRECO_ANTERIOR", "PRECO_LIBERADO", "COMISSAO"}) d.FieldByName(c).SetDisplayFormat(",0.00");
  // What the columns cannot hold is refused in the cell, by the column's caption.
  db::LimitToColumn(d.FieldByName("PRECO_LIBERADO"), "Preço Liberado", 15, 4);
  db::LimitToColumn(d.FieldByName("COMISSAO"), "Comissão", 7, 4);
  db::TField& peso = d.FieldByName("PESO_MINIMO_LIBERACAO");
  peso.SetDisplayFormat(",0.000");
  const bool acordo = Numero(Q_Parametros.IsEmpty() ? core::Variant() : Q_Parametros.Fields(0).Value()) == 1;
  // Two independent reasons open the weight for typing: a release outside the network with the
  // company's parameter at 1, or a table with a quantity variation. With the network box ticked,
  // the field is read-only for a variation of 0 and editable for a variation of 1.
  peso.SetReadOnly(!((!CheckBox1->Checked() && acordo) || v_variacao_unidade_vendida != 0));
  ui::TcxGridColumn* coluna = DTVProduto->FindColumnByFieldName("PESO_MINIMO_LIBERACAO");
  if (v_variacao_unidade_vendida == 1) {
    coluna->SetCaption("Qtde Prevista");
    peso.SetDisplayFormat(",0");
  } else if (!CheckBox1->Checked() && acordo) {
    coluna->SetCaption("Peso Mínimo");
  }
  // Comes after the caption has been settled, since the refusal message names the column by it:
  // "Qtde Prevista" or "Peso Mínimo".
  db::LimitToColumn(peso, coluna->Caption(), 15, 3);
  // Loads the product whenever the code changes, whether it was typed or picked in the search. The
  // null test is needed because CarregaDadosProduto clears this same field for an unknown code,
  // and without it that would start another load.
  d.FieldByName("CODIGO_PRODUTO").OnChange = [this](db::TField&) {
    if (Editando() && !Q_Produtos.FieldByName("CODIGO_PRODUTO").IsNull()) CarregaDadosProduto();
  };
  peso.OnChange = [this](db::TField& f) { DTVProdutoPESO_MINIMOPropertiesValidate(f.AsString()); };
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterScroll(db::TDataSet&) { HabilitaBotoes(); }

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterInsert(db::TDataSet& d) {
  // A row added by hand is not a standard product, so PADRAO 0 lets it be deleted. The two
  // switches start as a definite "off" instead of null.
  for (const char* c : {"PADRAO", "ALTERA_COMISSAO", "VENDA_LIBERADA"}) d.FieldByName(c).SetAsFloat(0);
}

void TF_LiberacaoPrecoProduto::DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(ui::TObject*) {
  const core::Variant codigo =
      framework::F_PesquisaGlobal5->Open(SqlPesquisaProdutosNaoPadrao(), 1, 2, 1, framework::pgWordSearch);
  if (codigo.IsNull()) return;
  if (!Editando()) Q_Produtos.Edit();
  // Setting the code is enough: the field's change event loads the description, the product id and
  // the price.
  Q_Produtos.FieldByName("CODIGO_PRODUTO").SetAsString(codigo.AsString());
}

void TF_LiberacaoPrecoProduto::DTVProdutoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState) {
  ui::TcxGridColumn* c = DTVProduto->Controller().FocusedColumn();
  if (Key == ui::VK_F3 && c && c->Name() == "DTVProdutoCODIGO_PRODUTO") DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(Sender);
}

void TF_LiberacaoPrecoProduto::DTVProdutoCODIGO_PRODUTOPropertiesValidate(const std::string& codigo) {
  if (!Editando()) return;
  Q_Produtos.FieldByName("CODIGO_PRODUTO").SetAsString(codigo);
}

// Completes the current row from the typed code, using the same filters as the list.
void TF_LiberacaoPrecoProduto::CarregaDadosProduto() {
  db::TDataSet& d = Q_Produtos;
  spine::SharedQuery p(kSqlProduto);
  p.ParamByName("tabela_preco").SetAsFloat(v_sequencial_tabela_preco);
  p.ParamByName("empresa").SetAsFloat(EmpresaSelecionada());
  p.ParamByName("cliente").SetAsFloat(v_codigo_cliente);
  p.ParamByName("condicao_pagamento").SetAsFloat(v_sequencial_condicao_pagamento);
  p.ParamByName("data_vencimento").SetAsDateTime(AdrockDateTimeEdit1->Date());
  p.ParamByName("CODIGO_PRODUTO").SetAsString(d.FieldByName("CODIGO_PRODUTO").AsString());
  p.Open();
  if (p.IsEmpty()) {
    Erro("Produto não encontrado!");
    d.FieldByName("CODIGO_PRODUTO").Clear();
    // This Post is how the row is thrown away. The code has just been cleared, so
    // Q_ProdutosBeforePost finds it null, cancels the row and aborts; nothing is written.
    d.Post();
    return;
  }
  d.FieldByName("DESCRICAO").SetValue(p.FieldByName("DESCRICAO").Value());
  d.FieldByName("SEQUENCIAL_PRODUTO").SetValue(p.FieldByName("SEQUENCIAL_PRODUTO").Value());
  d.FieldByName("PRECO_ANTERIOR").SetValue(p.FieldByName("PRECO_ANTERIOR").Value());
  // The release is reset, so that a price or commission entered for the previous product is not
  // carried over to the new one. A released price of 0 also means that the row is not written
  // until a price is typed.
  for (const char* c : {"PRECO_LIBERADO", "COMISSAO", "ALTERA_COMISSAO"}) d.FieldByName(c).SetAsFloat(0);
}

void TF_LiberacaoPrecoProduto::DTVProdutoPESO_MINIMOPropertiesValidate(const std::string& texto) {
  // Only a table with variation 1 takes its price from the quantity. For the others the column is
  // a weight and has no effect on the table price.
  if (v_variacao_unidade_vendida != 1 || !Editando()) return;
  double quantidade = 0;
  try {
    quantidade = core::StrToFloat(texto);
  } catch (const std::exception&) {
    quantidade = 0;
  }
  // Text that is not a number was turned into quantity 0 above, and a condition id of 0 is passed
  // as null. When no price comes back, the one already in the row is kept.
  auto preco = PrecoTabelaLiberacao(v_sequencial_tabela_preco, Q_Produtos.FieldByName("SEQUENCIAL_PRODUTO").Value(),
                                    v_sequencial_condicao_pagamento ? core::Variant(v_sequencial_condicao_pagamento)
                                                                    : core::Variant(),
                                    quantidade);
  if (!preco) return;
  Q_Produtos.FieldByName("PRECO_ANTERIOR").SetAsFloat(preco->Preco);
}

void TF_LiberacaoPrecoProduto::DTVProdutoFocusedItemChanged() {
  ui::TcxGridColumn* c = DTVProduto->Controller().FocusedColumn();
  // The explanation appears only while the forced-sale column has the focus; moving to another
  // column clears it.
  Panel1->SetCaption(c && c->Name() == "DTVProdutoVENDA_LIBERADA" ? kExplicacao : "");
}

// Tab or Enter past the commission of a new row goes on to the next new row.
void TF_LiberacaoPrecoProduto::FormKeyUp(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key != ui::VK_TAB && Key != ui::VK_RETURN) return;
  ui::TcxGridColumn* c = DTVProduto->Controller().FocusedColumn();
  if (!c || c->Name() != "DTVProdutoCOMISSAO" || Q_Produtos.State() != db::dsInsert) return;
  // If a check aborts the Post, Append is not reached and the user stays on the unfinished row.
  Q_Produtos.Post();
  Q_Produtos.Append();
  if (cxGrid1->CanFocus()) SetActiveControl(cxGrid1);
  DTVProduto->Controller().SetFocusedColumn(DTVProduto->FindColumnByFieldName("CODIGO_PRODUTO"));
}

// ---- saving a row -----------------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::PeriodoValido() {
  // Both dates are required and each must pass ConfereDataLiberacao. Its conversion error is
  // turned into a warning followed by an abort, which ends the save in the same way as the other
  // refusals.
  for (ui::TcxDateEdit* e : {AdrockDateTimeEdit1, AdrockDateTimeEdit2}) {
    if (e->IsNull()) {
      Avisa("Não foi informada a Data. Por favor, verifique!");
      core::Abort();
    }
    try {
      ConfereDataLiberacao(e->Date(), "Data");
    } catch (const core::EConvertError& erro) {
      Avisa(erro.Message());
      core::Abort();
    }
  }
  // Equal dates are accepted and give a period of a single day.
  if (AdrockDateTimeEdit2->Date() < AdrockDateTimeEdit1->Date()) {
    Avisa("A data final do período não pode ser anterior à data inicial.");
    core::Abort();
  }
}

// Rows are written and deleted for the company the list shows; "<Todas>" shows company 0's.
void TF_LiberacaoPrecoProduto::EmpresaParaGravar() {
  if (EmpresaSelecionada() == 0) {
    Avisa("Selecione a empresa das liberações: com <Todas> não se grava nem se exclui.");
    core::Abort();
  }
}

// Does the real saving of a row. The checks come first and leave by an abort, which cancels the
// Post and keeps the row open. If they all pass, the release is written to the database, and after
// that the dataset completes its own post.
void TF_LiberacaoPrecoProduto::Q_ProdutosBeforePost(db::TDataSet& d) {
  if (d.FieldByName("CODIGO_PRODUTO").IsNull()) {
    // A row without a product, such as a new line left empty, is discarded silently instead of
    // being reported as an error.
    d.Cancel();
    core::Abort();
  }
  const double liberado = Numero(d.FieldByName("PRECO_LIBERADO").Value());
  if (liberado < 0) {
    Avisa("O Preço Liberado não pode ser negativo. Por favor, verifique!");
    core::Abort();
  }
  // Without a released price there is nothing for a commission to apply to, so its value and
  // switch are reset.
  if (liberado == 0) {
    d.FieldByName("COMISSAO").SetAsFloat(0);
    d.FieldByName("ALTERA_COMISSAO").SetAsFloat(0);
  }
  // Checked again at save time, because client or table may have changed since the condition was
  // entered. A condition id of 0 needs no check.
  if (v_sequencial_condicao_pagamento != 0 &&
      !CondicaoValida(v_codigo_cliente, v_sequencial_tabela_preco, v_sequencial_condicao_pagamento)) {
    Avisa("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
    core::Abort();
  }
  const double foraDeAlcada = LiberadoPrecoForaAlcada(Numero(d.FieldByName("PRECO_ANTERIOR").Value()), liberado);
  // The number is drawn before it is known whether an INSERT is needed. An update or a row with no
  // released price does not use it, so the ids in the table can have gaps.
  const double id = spine::ProximoSequencial("VELKA_VEN.SQ_LIBERACAO_PRECO");
  // With a released price of 0 the post succeeds in the grid but the database is not touched.
  // Setting an existing release from 10.00 to 0 therefore does not remove it; removal goes through
  // B_ExcluiClick.
  if (liberado == 0) return;
  EmpresaParaGravar();
  PeriodoValido();
  // One binder serves both statements. The parameter test is there because they differ: ID, for
  // example, exists only in the INSERT. Null values of the row are bound as 0.
  auto binds = [&](db::TQuery& q) {
    auto numero = [&](const char* nome, double v) {
      if (q.Params().FindParam(nome)) q.ParamByName(nome).SetAsFloat(v);
    };
    numero("ID", id);
    numero("empresa", EmpresaSelecionada());
    numero("cliente", v_codigo_cliente);
    numero("representante", v_codigo_representante);
    numero("tabela_preco", v_sequencial_tabela_preco);
    numero("condicao_pagamento", v_sequencial_condicao_pagamento);
    q.ParamByName("data_vencimento").SetAsDateTime(AdrockDateTimeEdit1->Date());
    q.ParamByName("data_vencimento_final").SetAsDateTime(AdrockDateTimeEdit2->Date());
    for (const char* c : {"SEQUENCIAL_PRODUTO", "PRECO_ANTERIOR", "PRECO_LIBERADO", "PESO_MINIMO_LIBERACAO", "COMISSAO",
                          "ALTERA_COMISSAO", "VENDA_LIBERADA"})
      numero(c, Numero(d.FieldByName(c).Value()));
    numero("REDE", CheckBox1->Checked() ? 1 : 0);
    numero("LIBERADO_PRECO_FORA_ALCADA", foraDeAlcada);
  };
  // The row's write is a transaction of its own: it neither ends nor commits the caller's work.
  EmTransacao([&] {
    // The UPDATE is tried first and its row count decides. One or more matching releases means the
    // work is done; none means this is a new release and the INSERT follows in the same
    // transaction. The return leaves only this block, not the event.
    spine::SharedQuery atualiza(kSqlAtualiza);
    binds(atualiza);
    atualiza.ExecSQL();
    if (atualiza.RowsAffected() > 0) return;
    spine::SharedQuery insere(kSqlInsere);
    binds(insere);
    insere.ExecSQL();
  });
}

// ---- buttons ----------------------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::B_AdicionaClick(ui::TObject*) {
  // The pending row is saved first; if it is refused, no new row is started.
  PostaSeEditando();
  Q_Produtos.Append();
  if (cxGrid1->CanFocus()) SetActiveControl(cxGrid1);
}

void TF_LiberacaoPrecoProduto::B_ExcluiClick(ui::TObject*) {
  if (ui::MessageDlg("Deseja excluir registro?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  // A row still being inserted has not been written yet, so cancelling it is enough and no DELETE
  // is run.
  if (Q_Produtos.State() == db::dsInsert) {
    Q_Produtos.Cancel();
    return;
  }
  // A pending edit has to be posted before the DELETE. Otherwise the post inside Atualiza would
  // come after it, find no release to update and insert the deleted one again.
  PostaSeEditando();
  EmpresaParaGravar();
  spine::SharedQuery exclui(kSqlExclui);
  exclui.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Q_Produtos.FieldByName("SEQUENCIAL_PRODUTO").Value());
  exclui.ParamByName("empresa").SetAsFloat(EmpresaSelecionada());
  exclui.ParamByName("representante").SetAsFloat(v_codigo_representante);
  exclui.ParamByName("cliente").SetAsFloat(v_codigo_cliente);
  exclui.ParamByName("tabela_preco").SetAsFloat(v_sequencial_tabela_preco);
  exclui.ParamByName("condicao_pagamento").SetAsFloat(v_sequencial_condicao_pagamento);
  exclui.ParamByName("data_vencimento").SetAsDateTime(AdrockDateTimeEdit1->Date());
  exclui.ParamByName("data_vencimento_final").SetAsDateTime(AdrockDateTimeEdit2->Date());
  exclui.ExecSQL();
  Atualiza();
}

void TF_LiberacaoPrecoProduto::b_produtosClick(ui::TObject*) {
  ui::ShowModalOnce(F_LiberacaoPrecoProdutoPadrao, ui::CreateForm<TF_LiberacaoPrecoProdutoPadrao>(this));
  // A row being edited is dropped here, not saved, so none of the save checks can interrupt the
  // refresh. The query is then reopened because the standard products may have changed in the form
  // just closed, and they decide which rows are listed.
  if (Editando()) Q_Produtos.Cancel();
  Q_Produtos.Close();
  Q_Produtos.Open();
}

void TF_LiberacaoPrecoProduto::B_SairClick(ui::TObject* Sender) {
  // The open row is saved before the form closes. If a check refuses it, the abort skips the call
  // below and the form stays open.
  PostaSeEditando();
  framework::TF_Single_Form5::B_SairClick(Sender);
}

}  // namespace order_items
