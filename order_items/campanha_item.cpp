// The item's FIFO sales campaign: when the campaign line is offered, the campaign lookup, and what
// leaving the campaign code does (re-pricing and the campaign's quota).
#include "framework/lookups.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace order_items {

namespace {

// The campaigns offered for the item: the order's representative and price table, its company
// and issue day, and the product. Every value is bound.
const char* const kSqlOfertaCampanha = R"SQL(SELECT /*PRG# 271*/ CF.ID_CAMPANHA_FIFO, CF.CODIGO_EMPRESA, CF.ID_FAIXA_FIFO,
       CF.DESCRICAO, CF.DATA_VIGENCIA_INICIAL, CF.DATA_VIGENCIA_FINAL
  FROM VELKA_VEN.CAMPANHA_FIFO CF
 WHERE CF.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND TRUNC(:DATA_EMISSAO) BETWEEN TRUNC(CF.DATA_VIGENCIA_INICIAL) AND TRUNC(CF.DATA_VIGENCIA_FINAL)
   AND EXISTS (SELECT 1 FROM VELKA_VEN.CAMPANHA_FIFO_REPRESENTANTE CR, VELKA_FIN.REPRESENTANTE R, VELKA_VEN.ENTIDADE E
                WHERE CR.ID_CAMPANHA_FIFO = CF.ID_CAMPANHA_FIFO AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE
                  AND E.CODIGO_ENTIDADE = R.CODIGO_ENTIDADE AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE_REPRESENTANTE)
   AND EXISTS (SELECT 1 FROM VELKA_VEN.CAMPANHA_FIFO_TABELA_PRECO CT, VELKA_VEN.TABELA_PRECO T
                WHERE CT.ID_CAMPANHA_FIFO = CF.ID_CAMPANHA_FIFO AND T.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO
                  AND T.NUMERO_TABELA = :NUMERO_TABELA)
   AND EXISTS (SELECT 1 FROM VELKA_VEN.CAMPANHA_FIFO_ITEM CI, VELKA_VEN.PRODUTO P
                WHERE CI.ID_CAMPANHA_FIFO = CF.ID_CAMPANHA_FIFO AND P.SEQUENCIAL_PRODUTO = CI.SEQUENCIAL_PRODUTO
                  AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO))SQL";

// The lookup's campaigns: the product's, of the company, in force on the issue day, newest first.
const char* const kSqlPesquisaCampanha = R"SQL(SELECT /*PRG# 271*/ CF.ID_CAMPANHA_FIFO "Código", CF.DESCRICAO "Descrição",
       CF.DATA_VIGENCIA_INICIAL "Vigência Inicial", CF.DATA_VIGENCIA_FINAL "Vigência Final"
  FROM VELKA_VEN.CAMPANHA_FIFO CF
 WHERE CF.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND TRUNC(:DATA_EMISSAO) BETWEEN CF.DATA_VIGENCIA_INICIAL AND CF.DATA_VIGENCIA_FINAL
   AND EXISTS (SELECT 1 FROM VELKA_VEN.CAMPANHA_FIFO_ITEM CI, VELKA_VEN.PRODUTO P
                WHERE CI.ID_CAMPANHA_FIFO = CF.ID_CAMPANHA_FIFO AND P.SEQUENCIAL_PRODUTO = CI.SEQUENCIAL_PRODUTO
                  AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO)
 ORDER BY CF.DATA_VIGENCIA_INICIAL DESC)SQL";

// The exit's check compares the issue date with its time of day.
const char* const kSqlCampanhaValida = R"SQL(SELECT /*PRG# 271*/ COUNT(*)
  FROM VELKA_VEN.CAMPANHA_FIFO CF
 WHERE CF.ID_CAMPANHA_FIFO = :ID_CAMPANHA_FIFO
   AND CF.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND :DATA_EMISSAO BETWEEN CF.DATA_VIGENCIA_INICIAL AND CF.DATA_VIGENCIA_FINAL
   AND EXISTS (SELECT 1 FROM VELKA_VEN.CAMPANHA_FIFO_ITEM CI, VELKA_VEN.PRODUTO P
                WHERE CI.ID_CAMPANHA_FIFO = CF.ID_CAMPANHA_FIFO AND P.SEQUENCIAL_PRODUTO = CI.SEQUENCIAL_PRODUTO
                  AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO))SQL";

}  // namespace

// Shows the campaign line when at least one campaign fits the item's company, issue day,
// representative, price table and product. It does not choose one: the user types the code or
// searches for it. When none fits, the line is hidden and a campaign already in the item is reset
// to 0.
void TF_DigitacaoPedidoDetalheProduto::OfereceCampanha() {
  const db::TField& codigo = Item().FieldByName("CODIGO_PRODUTO");
  // Without a product there is nothing to match, so the line is hidden and no query is run.
  if (codigo.IsNull() || core::Trim(codigo.AsString()).empty()) {
    PnlItemPedidoCampanhaFIFO->SetVisible(false);
    return;
  }
  spine::SharedQuery oferta(kSqlOfertaCampanha);
  oferta.ParamByName("CODIGO_EMPRESA").SetValue(Numero("CODIGO_EMPRESA"));
  // The query cuts this date and the campaign's dates to whole days: an order issued on the 10th
  // at 15:30 is still offered a campaign that ends on the 10th.
  oferta.ParamByName("DATA_EMISSAO").SetValue(Pedido().FieldByName("DATA_EMISSAO").Value());
  oferta.ParamByName("CODIGO_ENTIDADE_REPRESENTANTE").SetValue(Numero("CODIGO_ENTIDADE_REPRESENTANTE"));
  oferta.ParamByName("NUMERO_TABELA").SetValue(Numero("NUMERO_TABELA"));
  oferta.ParamByName("CODIGO_PRODUTO").SetValue(codigo.Value());
  oferta.Open();
  if (!oferta.IsEmpty()) {
    PnlItemPedidoCampanhaFIFO->SetVisible(true);
    if (edtI_CamanhaFIFO->CanFocus()) SetActiveControl(edtI_CamanhaFIFO);
    return;
  }
  PnlItemPedidoCampanhaFIFO->SetVisible(false);
  // A null code reads as 0, so an item without a campaign is not put in edit for nothing.
  if (Item().FieldByName("ID_CAMPANHA_FIFO").AsFloat() != 0) {
    PoeItemEmEdicao();
    Item().FieldByName("ID_CAMPANHA_FIFO").SetValue(0.0);
  }
}

// Lets the user pick a campaign and then runs the same steps as leaving the typed code. The
// enabled state is tested here as well because the F3 key also comes through this button.
void TF_DigitacaoPedidoDetalheProduto::B_CampanhaClick(ui::TObject*) {
  if (!B_Campanha->Enabled()) return;
  if (edtI_CamanhaFIFO->CanFocus()) SetActiveControl(edtI_CamanhaFIFO);
  // The lookup form is shared with other searches, so the caption set here lasts just for this
  // one.
  framework::TF_PesquisaGlobal5& pesquisa = *framework::F_PesquisaGlobal5;
  pesquisa.SetCaption("Pesquisa Campanha FIFO");
  core::Variant escolhida;
  {
    // The shared lookup gets its own caption back, whatever the search did.
    core::ScopeExit legenda([&pesquisa] { pesquisa.SetCaption("Pesquisa"); });
    // This list is wider than the offer: it filters by company, issue day and product, but not by
    // representative or price table.
    escolhida = pesquisa.Open(kSqlPesquisaCampanha,
                              {{"CODIGO_EMPRESA", Numero("CODIGO_EMPRESA")},
                               {"DATA_EMISSAO", Pedido().FieldByName("DATA_EMISSAO").Value()},
                               {"CODIGO_PRODUTO", Item().FieldByName("CODIGO_PRODUTO").Value()}},
                              1, 2, 3, framework::pgWordSearch);
  }
  // Null means the search ended without a choice; the item keeps the campaign it had and is not
  // put in edit.
  if (escolhida.IsNull()) return;
  PoeItemEmEdicao();
  Item().FieldByName("ID_CAMPANHA_FIFO").SetValue(escolhida);
  // Setting the field by code does not fire the exit, so it is called here; otherwise the
  // description and the price would still be those from before the choice.
  edtI_CamanhaFIFOExit(B_Campanha);
}

void TF_DigitacaoPedidoDetalheProduto::edtI_CamanhaFIFOKeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3) B_Campanha->Click();
}

// Brings the item into line with its campaign code. A valid code sets the description and the unit
// price, one that fails the check is refused, an unknown one has its description cleared, and 0 or
// null means no campaign. The product's availability is opened last, so a refusal ends the method
// before it.
void TF_DigitacaoPedidoDetalheProduto::edtI_CamanhaFIFOExit(ui::TObject*) {
  const std::string codigo = Item().FieldByName("CODIGO_PRODUTO").AsString();
  const core::Variant produto = spine::BuscaValor("VELKA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO",
                                                  Item().FieldByName("CODIGO_PRODUTO").Value());
  // A product that is not found leaves the former number in the member; the availability step
  // below is skipped in that case.
  if (!produto.IsNull()) sequencial_produto = produto.AsFloat();
  db::TField& campanha = Item().FieldByName("ID_CAMPANHA_FIFO");
  if (campanha.AsFloat() != 0) {
    const core::Variant descricao =
        spine::BuscaValor("VELKA_VEN.CAMPANHA_FIFO", "DESCRICAO", "ID_CAMPANHA_FIFO", campanha.Value());
    if (!descricao.IsNull()) {
      if (!CampanhaValidaProduto(codigo)) {
        ui::MessageDlg("Data de vigência da campanha " + campanha.AsString() + " está fora da data de emissão deste pedido!",
                       ui::TMsgDlgType::mtWarning, ui::mbOK);
        // The focus goes back first, because Abort leaves by an exception and nothing after it
        // runs. The description and price of the item are not touched on this path.
        if (edtI_CamanhaFIFO->CanFocus()) SetActiveControl(edtI_CamanhaFIFO);
        core::Abort();
      }
      PoeItemEmEdicao();
      Item().FieldByName("DESCRICAO_CAMPANHA").SetValue(descricao);
      // The unit price is worked out again with the campaign already in the item, and replaces the
      // one that was there.
      Item().FieldByName("VALOR_UNITARIO").SetValue(DeterminaPrecoItem(codigo, vSequencialTabelaPreco));
    } else if (edtI_CamanhaFIFO->CanFocus()) {
      ui::MessageDlg("Não foi localizado Campanha. Por favor verifique.", ui::TMsgDlgType::mtWarning, ui::mbOK);
      PoeItemEmEdicao();
      // Removes the description of an earlier campaign, which would otherwise stand beside a code
      // that was not found.
      Item().FieldByName("DESCRICAO_CAMPANHA").Clear();
      SetActiveControl(edtI_CamanhaFIFO);
      core::Abort();
    }
  } else if (!Item().FieldByName("DESCRICAO_CAMPANHA").AsString().empty()) {
    // With no campaign code the old description goes too. If it is already empty the item is not
    // put in edit.
    PoeItemEmEdicao();
    Item().FieldByName("DESCRICAO_CAMPANHA").SetValue(std::string());
  }
  // Needs both a product code and a product found in the table.
  if (!core::Trim(codigo).empty() && !produto.IsNull()) AbreDisponibilidade();
}

// Tells whether the item's campaign is of the order's company, includes the product and is in
// force at the order's issue date. All three must hold together, so a campaign within its dates
// still fails for a product it does not list.
bool TF_DigitacaoPedidoDetalheProduto::CampanhaValidaProduto(const std::string& codigoProduto) {
  spine::SharedQuery valida(kSqlCampanhaValida);
  valida.ParamByName("ID_CAMPANHA_FIFO").SetValue(Item().FieldByName("ID_CAMPANHA_FIFO").AsFloat());
  valida.ParamByName("CODIGO_EMPRESA").SetValue(Numero("CODIGO_EMPRESA"));
  valida.ParamByName("DATA_EMISSAO").SetValue(Pedido().FieldByName("DATA_EMISSAO").Value());
  valida.ParamByName("CODIGO_PRODUTO").SetValue(codigoProduto);
  valida.Open();
  // A count gives one row even when nothing matches, so the field can be read without an empty
  // test. A null issue date matches no period, which gives 0 and so false.
  return valida.Fields(0).AsFloat() > 0;
}

}  // namespace order_items
