// The item editor's page "Critério Faturamento": the product, unit, quantity and unit value the
// item is invoiced under, kept in the item row and saved with it.
#include "framework/lookups.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/db/number_limit.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace order_items {

namespace {

using ui::Bound;
using ui::Ctl;

// The setting is kept per company, so the page can be available for one order and hidden for
// another.
const char* const kSqlHabilitaCriterio =
    " Select /*PRG# 271*/ habilita_criterio_faturamento from velka_ven.parametros  where codigo_empresa = :CODIGO_EMPRESA";

const char* const kSqlPesquisaProduto =
    "SELECT /*PRG# 271*/ Descricao \"Descrição\", Codigo_Produto \"Cod. Produto\"   FROM VELKA_VEN.Produto  ORDER BY "
    "DESCRICAO";

// The units registered as conversions of the product's material; the product's code is bound.
const char* const kSqlPesquisaUnidade = R"SQL(SELECT /*PRG #271*/ U.DESCRICAO "Descrição", U.CODIGO_UNIDADE_MEDIDA "Código"
  FROM VELKA_MAT.UNIDADE_MEDIDA U
 WHERE EXISTS (SELECT 1 FROM VELKA_MAT.CONVERSAO_UNIDADE C, VELKA_VEN.PRODUTO P
                WHERE C.UNIDADE_MEDIDA_CONVERSAO = U.CODIGO_UNIDADE_MEDIDA
                  AND C.CODIGO_MATERIAL = P.CODIGO_MATERIAL
                  AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO))SQL";

// Checks a typed unit against the same conversions that the unit lookup offers, and returns its
// description in the same trip. An empty result means the unit is unknown or is not a conversion
// of the product's material.
const char* const kSqlUnidadePermitida = R"SQL(/*PRG #271 */ SELECT U.DESCRICAO
  FROM VELKA_MAT.UNIDADE_MEDIDA U
 WHERE U.CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_FATURAMENTO
   AND EXISTS (SELECT 1 FROM VELKA_MAT.CONVERSAO_UNIDADE C, VELKA_VEN.PRODUTO P
                WHERE C.UNIDADE_MEDIDA_CONVERSAO = U.CODIGO_UNIDADE_MEDIDA
                  AND C.CODIGO_MATERIAL = P.CODIGO_MATERIAL
                  AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO))SQL";

void Avisa(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK); }

}  // namespace

// Everything on the page is bound to the editor's item row, so it needs no query or save of its
// own. The names and the total are shown as plain text and are filled by the exit handlers, which
// makes those handlers part of keeping the row consistent.
void TF_DigitacaoPedidoDetalheProduto::CriaCriterioFaturamento() {
  db::TDataSource* ds = &editor_->DSQ_Item_Pedido;
  ui::TTabSheet* t = tsCriterioFaturamento;
  Ctl<ui::TLabel>(this, "lbProdutoFaturamento", t, "Produto Faturamento")->SetBounds(8, 8, 140, 14);
  DBEdit4 = Bound<ui::TDBEdit>(this, "DBEdit4", t, ds, "CODIGO_PRODUTO_FATURAMENTO");
  DBEdit4->SetBounds(8, 24, 90, 21);
  b_DescFaturamento = Ctl<ui::TSpeedButton>(this, "b_DescFaturamento", t, "...");
  b_DescFaturamento->SetBounds(100, 24, 23, 22);
  DBText7 = Bound<ui::TDBText>(this, "DBText7", t, ds, "NOME_PRODUTO_FATURAMENTO");
  DBText7->SetBounds(128, 27, 400, 16);
  DBEdit4->OnExit = [this](ui::TObject* s) { DBEdit4Exit(s); };
  DBEdit4->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { DBEdit4KeyDown(s, k, sh); };
  b_DescFaturamento->OnClick = [this](ui::TObject* s) { b_DescFaturamentoClick(s); };

  Ctl<ui::TLabel>(this, "lbUnidadeFaturamento", t, "Código Unidade Medida")->SetBounds(8, 54, 140, 14);
  DBEdit6 = Bound<ui::TDBEdit>(this, "DBEdit6", t, ds, "UNIDADE_MEDIDA_FATURAMENTO");
  DBEdit6->SetBounds(8, 70, 90, 21);
  // Unit codes typed in lower case would not match the registered ones, as kSqlUnidadePermitida
  // compares them exactly.
  DBEdit6->SetCharCase(ui::TEditCharCase::ecUpperCase);
  btnUnidade = Ctl<ui::TSpeedButton>(this, "btnUnidade", t, "...");
  btnUnidade->SetBounds(100, 70, 23, 22);
  DBText8 = Bound<ui::TDBText>(this, "DBText8", t, ds, "DESC_UNIDADE_MEDIDA_FAT");
  DBText8->SetBounds(128, 73, 300, 16);
  DBEdit6->OnExit = [this](ui::TObject* s) { DBEdit6Exit(s); };
  DBEdit6->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { DBEdit6KeyDown(s, k, sh); };
  btnUnidade->OnClick = [this](ui::TObject* s) { btnUnidadeClick(s); };

  Ctl<ui::TLabel>(this, "lbQuantidadeFaturamento", t, "Quantidade Faturamento")->SetBounds(8, 100, 150, 14);
  DBEdit7 = Bound<ui::TDBEdit>(this, "DBEdit7", t, ds, "QUANTIDADE_FATURAMENTO");
  DBEdit7->SetBounds(8, 116, 110, 21);
  Ctl<ui::TLabel>(this, "lbValorUnitarioFaturamento", t, "Valor Unitário Faturamento")->SetBounds(170, 100, 160, 14);
  DBEdit8 = Bound<ui::TDBEdit>(this, "DBEdit8", t, ds, "VALOR_UNITARIO_FATURAMENTO");
  DBEdit8->SetBounds(170, 116, 110, 21);
  Ctl<ui::TLabel>(this, "lbTotalFaturamento", t, "Total Pedido")->SetBounds(340, 100, 100, 14);
  DBText9 = Bound<ui::TDBText>(this, "DBText9", t, ds, "VALOR_TOTAL_FATURAMENTO");
  DBText9->SetBounds(340, 119, 140, 16);
  // Leaving either factor recalculates the total, whichever of the two was changed.
  DBEdit7->OnExit = [this](ui::TObject* s) { DBEdit7Exit(s); };
  DBEdit8->OnExit = [this](ui::TObject* s) { DBEdit8Exit(s); };
}

// The page is the company's choice; the unit the item is sold in is the one it must differ from.
void TF_DigitacaoPedidoDetalheProduto::AbreAbaCriterioFaturamento() {
  spine::SharedQuery habilita(kSqlHabilitaCriterio);
  habilita.ParamByName("CODIGO_EMPRESA").SetValue(Pedido().FieldByName("CODIGO_EMPRESA").Value());
  habilita.Open();
  // A company without a parameter row and one with a null setting both count as 0, so the page
  // appears only where it was explicitly switched on.
  vVisualizaCriterioFat = habilita.IsEmpty() || habilita.Fields(0).IsNull() ? 0 : habilita.Fields(0).AsInteger();
  tsCriterioFaturamento->SetTabVisible(vVisualizaCriterioFat == 1);
  // The columns' NUMBER(15,3) and NUMBER(15,4), refused as they are typed; a unit value to invoice
  // is never below zero.
  db::LimitToColumn(Item().FieldByName("QUANTIDADE_FATURAMENTO"), "Quantidade Faturamento", 15, 3);
  db::LimitToColumn(Item().FieldByName("VALOR_UNITARIO_FATURAMENTO"), "Valor Unitário Faturamento", 15, 4, false);
  // The conditional operator binds more loosely than ||, so this reads as (inserting, or unit "U")
  // ? "UN" : "KG". A new item therefore starts as "UN" before its unit has been chosen.
  vUnidadeMedida = Inserindo() || Item().FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ? "UN" : "KG";
}

// ---- billing product ---------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::b_DescFaturamentoClick(ui::TObject*) {
  if (!b_DescFaturamento->Enabled()) return;
  if (DBEdit4->CanFocus()) SetActiveControl(DBEdit4);
  // The chosen code is written by assignment, which triggers no exit event, so the exit handler is
  // called to fetch the product's name.
  if (PoeEscolhido(framework::F_PesquisaGlobal5->Open(kSqlPesquisaProduto, 2, 2, 3, framework::pgWordSearch),
                   "CODIGO_PRODUTO_FATURAMENTO"))
    DBEdit4Exit(b_DescFaturamento);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit4KeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  // The click handler tests whether the button is enabled, so the key needs no test of its own.
  if (Key == ui::VK_F3) b_DescFaturamento->Click();
}

// A code that names no product would leave the item billed under nothing while it shows the code:
// it is refused here, and again when the item is saved.
void TF_DigitacaoPedidoDetalheProduto::DBEdit4Exit(ui::TObject*) {
  db::TField& codigo = Item().FieldByName("CODIGO_PRODUTO_FATURAMENTO");
  // A code made only of spaces counts as empty and gives a null name without a search.
  const core::Variant nome = codigo.IsNull() || core::Trim(codigo.AsString()).empty()
                                 ? core::Variant()
                                 : spine::BuscaValor("VELKA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", codigo.Value());
  // The name is written only when it differs, so leaving the field unchanged does not put the item
  // in edit. This comes before the refusal below, so an unknown code never stays beside the name
  // of the previous product.
  if (Item().FieldByName("NOME_PRODUTO_FATURAMENTO").Value() != nome) {
    PoeItemEmEdicao();
    Item().FieldByName("NOME_PRODUTO_FATURAMENTO").SetValue(nome);
  }
  if (nome.IsNull() && !codigo.IsNull() && !core::Trim(codigo.AsString()).empty()) {
    Avisa("Produto de faturamento não cadastrado!");
    // The focus returns to the code before Abort ends the operation. The rejected code itself
    // stays in the field for the user to correct.
    if (DBEdit4->CanFocus()) SetActiveControl(DBEdit4);
    core::Abort();
  }
}

// ---- billing unit ------------------------------------------------------------------------------

namespace {
// The product whose conversions count: the billing one when filled, else the item's.
std::string ProdutoDasConversoes(const db::TQuery& item) {
  // Both codes are trimmed, so a billing code of blanks falls back to the item's own product. The
  // lookup and the check on exit both call this function, so a unit picked from the list is judged
  // by the same product.
  const std::string faturamento = core::Trim(item.FieldByName("CODIGO_PRODUTO_FATURAMENTO").AsString());
  return faturamento.empty() ? core::Trim(item.FieldByName("CODIGO_PRODUTO").AsString()) : faturamento;
}
}  // namespace

void TF_DigitacaoPedidoDetalheProduto::btnUnidadeClick(ui::TObject*) {
  if (!btnUnidade->Enabled()) return;
  const std::string produto = ProdutoDasConversoes(Item());
  if (DBEdit6->CanFocus()) SetActiveControl(DBEdit6);
  // The product code is bound as a parameter, so the list holds only units that DBEdit6Exit will
  // accept for that product.
  if (PoeEscolhido(framework::F_PesquisaGlobal5->Open(kSqlPesquisaUnidade, {{"CODIGO_PRODUTO", produto}}, 2, 1, 3,
                                                      framework::pgSingle),
                   "UNIDADE_MEDIDA_FATURAMENTO"))
    DBEdit6Exit(btnUnidade);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit6KeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3) btnUnidade->Click();
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit6Exit(ui::TObject*) {
  const std::string unidade = core::Trim(Item().FieldByName("UNIDADE_MEDIDA_FATURAMENTO").AsString());
  db::TField& descricao = Item().FieldByName("DESC_UNIDADE_MEDIDA_FAT");
  if (unidade.empty()) {
    // Without a unit there is nothing to validate, only an old description to remove. The item
    // enters edit only if there is one.
    if (!descricao.IsNull()) {
      PoeItemEmEdicao();
      descricao.Clear();
    }
    return;
  }
  spine::SharedQuery permitida(kSqlUnidadePermitida);
  permitida.ParamByName("CODIGO_UNIDADE_FATURAMENTO").SetAsString(unidade);
  permitida.ParamByName("CODIGO_PRODUTO").SetAsString(ProdutoDasConversoes(Item()));
  permitida.Open();
  // Both outcomes write the description, so the edit state is needed before the result is
  // examined.
  PoeItemEmEdicao();
  if (permitida.IsEmpty()) {
    Avisa("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade do "
          "cadastro de produto.");
    // The old description goes but the refused code stays for correction. Abort then stops
    // whatever operation led here.
    descricao.Clear();
    core::Abort();
  }
  descricao.SetValue(permitida.Fields(0).Value());
}

// ---- quantity, unit value and total ------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::DBEdit7Exit(ui::TObject*) { CalculaValorFaturamento(); }
void TF_DigitacaoPedidoDetalheProduto::DBEdit8Exit(ui::TObject*) { CalculaValorFaturamento(); }

// A missing factor counts as zero: 12.5 at 4.2 gives 52.5, while 12.5 with no unit value gives 0,
// not an empty total.
void TF_DigitacaoPedidoDetalheProduto::CalculaValorFaturamento() {
  auto valor = [this](const char* campo) {
    const db::TField& f = Item().FieldByName(campo);
    return f.IsNull() ? 0.0 : f.AsFloat();
  };
  const double total = valor("QUANTIDADE_FATURAMENTO") * valor("VALOR_UNITARIO_FATURAMENTO");
  // The total is written when it is missing or has changed, so merely passing through the two
  // edits does not put the item in edit. A null total is tested separately because it has to
  // become an explicit zero even when the product is 0.
  if (Item().FieldByName("VALOR_TOTAL_FATURAMENTO").IsNull() || Item().FieldByName("VALOR_TOTAL_FATURAMENTO").AsFloat() != total) {
    PoeItemEmEdicao();
    Item().FieldByName("VALOR_TOTAL_FATURAMENTO").SetAsFloat(total);
  }
}

}  // namespace order_items
