/*
 * Maintains the list of default products: shows it in a grid, adds a product picked from a search
 * and deletes the current one. The constructor builds the controls and wires the events; showing
 * the form runs Reabre, and each button writes through a SharedQuery of its own and then calls
 * Reabre again, so the grid follows the table. The search and the grid query split the products by
 * the same EXISTS test on LIBERACAO_PRECO_PRODUTO, so a product is offered only while it is not
 * listed.
 */
#include "order_items/price_release/liberacao_preco_produto_padrao.h"

#include "framework/lookups.h"
#include "platform/ui/services.h"
#include "spine/shared_query.h"

namespace order_items {

namespace {

using ui::Ctl;

// TO_NUMBER makes the order numeric: 9 comes before 10, where text order would put 10 first.
const char* const kSqlProdutosPadrao = R"SQL(SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,
       TO_NUMBER(SUBSTR(VELKA.SO_NUMERO(P.CODIGO_PRODUTO), 1, 50)) ORDEM
  FROM VELKA_VEN.PRODUTO P
 WHERE EXISTS (SELECT 1 FROM VELKA_VEN.LIBERACAO_PRECO_PRODUTO L WHERE L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)
 ORDER BY ORDEM)SQL";

const char* const kSqlPesquisa = R"SQL(SELECT P.CODIGO_PRODUTO "Código", P.DESCRICAO "Descrição"
  FROM VELKA_VEN.PRODUTO P
 WHERE NOT EXISTS (SELECT 1 FROM VELKA_VEN.LIBERACAO_PRECO_PRODUTO L WHERE L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO))SQL";

// The SELECT turns the code into the product's key, so a code that names no product inserts no row
// and raises no error.
const char* const kSqlAdiciona = R"SQL(INSERT INTO VELKA_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO, SEQUENCIAL_PRODUTO)
SELECT VELKA_VEN.SQ_LIBERACAO_PRECO_PRODUTO.NEXTVAL, P.SEQUENCIAL_PRODUTO
  FROM VELKA_VEN.PRODUTO P
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO)SQL";

const char* const kSqlExclui =
    "DELETE FROM VELKA_VEN.LIBERACAO_PRECO_PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO";

}  // namespace

const char* SqlPesquisaProdutosNaoPadrao() { return kSqlPesquisa; }

TF_LiberacaoPrecoProdutoPadrao::TF_LiberacaoPrecoProdutoPadrao(ui::TComponent* owner)
    : framework::TF_Single_Form5(owner) {
  SetName("F_LiberacaoPrecoProdutoPadrao");
  SetCaption("Produtos Padrão");
  SetBounds(0, 0, 560, 420);
  Q_ProdutosPadrao.SetName("Q_ProdutosPadrao");
  Q_ProdutosPadrao.SetDatabaseName(spine::kDatabaseName);
  Q_ProdutosPadrao.SQL().SetText(kSqlProdutosPadrao);
  DataSource1.SetDataSet(&Q_ProdutosPadrao);
  Panel1 = Ctl<ui::TPanel>(this, "Panel1", this);
  Panel1->SetAlign(ui::TAlign::alRight);
  Panel1->SetWidth(44);
  B_Adiciona = Ctl<ui::TSpeedButton>(this, "B_Adiciona", Panel1, "+");
  B_Adiciona->SetHint("Adiciona");
  B_Adiciona->SetBounds(6, 8, 32, 28);
  B_Exclui = Ctl<ui::TSpeedButton>(this, "B_Exclui", Panel1, "-");
  B_Exclui->SetHint("Exclui");
  B_Exclui->SetBounds(6, 40, 32, 28);
  DBGrid1 = Ctl<ui::TDBGrid>(this, "DBGrid1", this);
  DBGrid1->SetAlign(ui::TAlign::alClient);
  DBGrid1->SetDataSource(&DataSource1);
  // Without dgEditing the grid only displays; changes go through the two buttons.
  DBGrid1->SetOptions(DBGrid1->Options() & ~ui::dgEditing);
  DBGrid1->AddColumn("CODIGO_PRODUTO", "Produto")->SetWidth(100);
  DBGrid1->AddColumn("DESCRICAO", "Descrição")->SetWidth(360);
  B_Adiciona->OnClick = [this](ui::TObject* s) { B_AdicionaClick(s); };
  B_Exclui->OnClick = [this](ui::TObject* s) { B_ExcluiClick(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

// The grid holds the address of DataSource1, a member destroyed as soon as this body ends, so it
// is detached first.
TF_LiberacaoPrecoProdutoPadrao::~TF_LiberacaoPrecoProdutoPadrao() { DBGrid1->SetDataSource(nullptr); }

void TF_LiberacaoPrecoProdutoPadrao::Reabre() {
  Q_ProdutosPadrao.Close();
  Q_ProdutosPadrao.Open();
}

void TF_LiberacaoPrecoProdutoPadrao::FormShow(ui::TObject* Sender) {
  framework::TF_Single_Form5::FormShow(Sender);
  Reabre();
}

void TF_LiberacaoPrecoProdutoPadrao::B_AdicionaClick(ui::TObject*) {
  const core::Variant codigo = framework::F_PesquisaGlobal5->Open(kSqlPesquisa, 1, 2, 1, framework::pgWordSearch);
  if (codigo.IsNull()) return;
  spine::SharedQuery adiciona(kSqlAdiciona);
  adiciona.ParamByName("CODIGO_PRODUTO").SetValue(codigo);
  adiciona.ExecSQL();
  Reabre();
}

void TF_LiberacaoPrecoProdutoPadrao::B_ExcluiClick(ui::TObject*) {
  if (ui::MessageDlg("Deseja excluir registro?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  spine::SharedQuery exclui(kSqlExclui);
  // On an empty list the bind is null; equality with null matches no row, so the DELETE removes
  // nothing.
  exclui.ParamByName("SEQUENCIAL_PRODUTO")
      .SetValue(Q_ProdutosPadrao.IsEmpty() ? core::Variant() : Q_ProdutosPadrao.FieldByName("SEQUENCIAL_PRODUTO").Value());
  exclui.ExecSQL();
  Reabre();
}

}  // namespace order_items
