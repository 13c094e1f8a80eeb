// The item's product: typed or looked up, checked against the working price table, the
// representative's lines and blocked materials, and what its entry fills into the item.
#include "framework/lookups.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_items {

namespace {

// The restrictions a product of the item obeys besides its price row; the codes are binds.
std::string RestricoesProduto(bool porCondicao, bool devolucao) {
  // Each fragment opens with a space and AND, so the text must follow a WHERE that already has a
  // condition, in a query that uses the aliases IP and P. Every flag that is on adds a bind, which
  // the caller has to fill under the same flag; with both off the text is empty.
  std::string sql;
  if (porCondicao) sql += " AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO";
  // For a return, only products whose material is on the entry note being returned are accepted.
  if (devolucao)
    sql += " AND P.CODIGO_MATERIAL IN (SELECT M.CODIGO_MATERIAL FROM VELKA_MAT.ITEM_ENTRADA IE "
           "JOIN VELKA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = IE.CODIGO_MATERIAL "
           "WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :NOTA_DEVOLUCAO)";
  return sql;
}

// The left joins keep the product's row when it has no unit or material. The unit code prefers
// CODIGO_UNIDADE_PESO, while the description belongs to CODIGO_UNIDADE_MEDIDA, so the two can name
// different units.
const char* const kSqlDadosProduto = R"SQL(SELECT /*PRG #271*/ P.TIPO_UNIDADE_EXPEDICAO,
       U.DESCRICAO DESC_UNIDADE_PRODUTO,
       P.FORMA_EXPEDICAO_PADRAO,
       NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,
       M.TIPO_MATERIAL
  FROM VELKA_VEN.PRODUTO P
  LEFT JOIN VELKA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA
  LEFT JOIN VELKA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO)SQL";

// Serves two questions in Codigo_ProdutoExit: a row at all means the representative may sell the
// product's line, and its DESCONTO decides whether the discount field opens.
const char* const kSqlLinhaRepresentante = R"SQL(SELECT /*PRG# 271*/ L.DESCONTO
  FROM VELKA_VEN.PRODUTO P
  JOIN VELKA_VEN.LINHA_REPRESENTANTE L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO
   AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)SQL";

// Only the latest date in the history counts, so an older block is lifted by a later entry of
// another type.
const char* const kSqlBloqueio = R"SQL(SELECT /*PRG# 271*/ H.TIPO
  FROM VELKA_MAT.HISTORICO_BLOQUEIO_MATERIAL H
 WHERE H.CODIGO_MATERIAL = :codigo_material
   AND H.DATA = (SELECT MAX(X.DATA) FROM VELKA_MAT.HISTORICO_BLOQUEIO_MATERIAL X WHERE X.CODIGO_MATERIAL = :codigo_material))SQL";

const char* const kSqlLinha =
    "SELECT /*PRG# 271*/ SEQUENCIAL_LINHA FROM VELKA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :codigo_produto";

// Newest order first, so the first row holds the code this client used last. The order being
// edited is left out.
const char* const kSqlCodigoClienteAnterior = R"SQL(SELECT /*PRG# 271*/ I.CODIGO_PRODUTO_CLIENTE
  FROM VELKA_VEN.ITEM_PEDIDO I
  JOIN VELKA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  JOIN VELKA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO
   AND PE.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND PE.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND PE.SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO
   AND I.CODIGO_PRODUTO_CLIENTE IS NOT NULL
 ORDER BY PE.SEQUENCIAL_PEDIDO DESC, I.SEQUENCIAL_ITEM_PEDIDO DESC)SQL";

}  // namespace

// Wraps the editor's own price table query in a subquery so it can be narrowed to the item's
// VARIACAO_UNIDADE_VENDIDA, and by TIPO_QTDE_NEGOCIADA when that is 1. It leaves the working table
// in vSequencialTabelaPreco, which the product search, the table check and the price all use
// afterwards.
void TF_DigitacaoPedidoDetalheProduto::AbreTabelasPreco() {
  const bool porQuantidade = Numero("VARIACAO_UNIDADE_VENDIDA") == 1;
  Q_TabelaPreco.Close();
  Q_TabelaPreco.SQL().SetText("SELECT TMP.* FROM (" + editor_->alimentaSqlTabelaPreco("P") +
                              ") TMP WHERE TMP.VARIACAO_UNIDADE_VENDIDA = :VARIACAO_UNIDADE_VENDIDA" +
                              (porQuantidade ? " AND TMP.TIPO_QTDE_NEGOCIADA = :TIPO_QTDE_NEGOCIADA" : ""));
  editor_->BindTabelaPreco(Q_TabelaPreco);
  Q_TabelaPreco.ParamByName("VARIACAO_UNIDADE_VENDIDA").SetValue(Numero("VARIACAO_UNIDADE_VENDIDA"));
  // This bind exists in the text only under the same flag.
  if (porQuantidade) Q_TabelaPreco.ParamByName("TIPO_QTDE_NEGOCIADA").SetValue(Texto("TIPO_QTDE_NEGOCIADA"));
  Q_TabelaPreco.Open();
  // A new item starts from the order's table and may change it; an existing one stays on the table
  // it was saved with, and the combo is locked.
  if (Inserindo()) {
    cmbTabelaPreco->SetEnabled(true);
    const core::Variant tabela = Pedido().FieldByName("SEQUENCIAL_TABELA_PRECO").Value();
    Q_TabelaPreco.Locate("SEQUENCIAL_TABELA_PRECO", tabela);
    cmbTabelaPreco->SetKeyValue(tabela);
    // The item takes the row the query stands on, which need not be the order's table when that
    // one is not among the rows.
    if (!Q_TabelaPreco.IsEmpty())
      Item().FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(Q_TabelaPreco.FieldByName("SEQUENCIAL_TABELA_PRECO").Value());
  } else {
    cmbTabelaPreco->SetEnabled(false);
    Q_TabelaPreco.Locate("SEQUENCIAL_TABELA_PRECO", Item().FieldByName("SEQUENCIAL_TABELA_PRECO").Value());
  }
  // With no row to read, the working table falls back to the number already held under
  // SEQUENCIAL_TABELA_PRECO.
  const bool semTabela = Q_TabelaPreco.IsEmpty() || Q_TabelaPreco.FieldByName("SEQUENCIAL_TABELA_PRECO").IsNull();
  vSequencialTabelaPreco = semTabela ? Numero("SEQUENCIAL_TABELA_PRECO")
                                     : Q_TabelaPreco.FieldByName("SEQUENCIAL_TABELA_PRECO").AsFloat();
}

// Permission is the default: a table that is not found, has no type or has a type with a null flag
// allows the change. Only a flag other than 1 forbids it.
bool TF_DigitacaoPedidoDetalheProduto::PermiteAlterarPreco(double tabela) {
  spine::SharedQuery q(
      "SELECT /*PRG #271*/ NVL(T.PERMITIR_ALTERAR_PRECO, 1) FROM VELKA_VEN.TABELA_PRECO TP "
      "LEFT JOIN VELKA_VEN.TIPO_TABELA T ON T.ID_TIPO_TABELA = TP.ID_TIPO_TABELA "
      "WHERE TP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO");
  q.ParamByName("SEQUENCIAL_TABELA_PRECO").SetValue(tabela);
  q.Open();
  return q.IsEmpty() || q.Fields(0).AsInteger() == 1;
}

int TF_DigitacaoPedidoDetalheProduto::BloqueiaFormaExpedicao(double empresa) {
  spine::SharedQuery q(
      "SELECT /*PRG# 271*/ NVL(BLOQUEIA_FORMA_EXPEDICAO, 0) FROM VELKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
  q.Open();
  return q.IsEmpty() ? 0 : static_cast<int>(q.Fields(0).AsInteger());
}

// When the company's parameter is 1, the user must be listed for that company in
// USUARIO_FORMA_EXPEDICAO, and the item's own flag is not looked at. Otherwise that flag decides,
// and 0 allows the change.
bool TF_DigitacaoPedidoDetalheProduto::PermiteAlterarFormaExpedicao() {
  if (BloqueiaFormaExpedicao(Numero("CODIGO_EMPRESA")) == 1) {
    spine::SharedQuery q(
        "SELECT /*PRG# 271*/ COUNT(*) FROM VELKA_VEN.USUARIO_FORMA_EXPEDICAO "
        "WHERE UPPER(USUARIO) = UPPER(USER) AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.ParamByName("CODIGO_EMPRESA").SetValue(Numero("CODIGO_EMPRESA"));
    q.Open();
    return q.Fields(0).AsInteger() > 0;
  }
  return Numero("BLOQUEIA_FORMA_EXPEDICAO") == 0;
}

// An item of a closed or derived order is only looked at: its shipping mode stays locked as the
// opening left it.
void TF_DigitacaoPedidoDetalheProduto::HabilitaFormaExpedicao() {
  const bool travado = Numero("FECHADO") == 1 || !Pedido().FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull();
  // The permission comes last because it runs queries; a locked order or the simplified process
  // settles the matter without them.
  AdrockDBRadioGroup2->SetEnabled(!travado && !Lista().ProcessoSimplificadoExpedicaoManual &&
                                  PermiteAlterarFormaExpedicao());
}

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoEnter(ui::TObject*) {
  // Kept on entry so that Codigo_ProdutoExit can tell a changed code from one that was only passed
  // through.
  Old_produto = Item().FieldByName("CODIGO_PRODUTO").AsString();
  DBEdit3->SetEnabled(true);
}

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoKeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3) {
    B_Produto->Click();
  } else if (Key == ui::VK_RETURN && core::Trim(Codigo_Produto->Text()).empty()) {
    SetKeyPreview(false);
    // The editor that stays open gets its keys back; the Enter that asked is spent.
    core::ScopeExit volta([this] {
      // mrNone means B_Sair did not close the editor, so it must go on handling keys.
      if (ModalResult() == ui::mrNone) {
        SetKeyPreview(true);
        saindoPeloCodigo_ = true;
      }
    });
    B_Sair->Click();
  }
}

void TF_DigitacaoPedidoDetalheProduto::B_ProdutoClick(ui::TObject*) {
  // F3 also arrives here through Click, so the disabled state is tested in the handler itself.
  if (!B_Produto->Enabled()) return;
  if (Codigo_Produto->CanFocus()) SetActiveControl(Codigo_Produto);
  const bool porCondicao = Texto("TIPO_PRECO") == "CO", devolucao = Numero("NOTA_DEVOLUCAO") > 0;
  // Applies the same table, line and restriction rules as Codigo_ProdutoExit, so a product offered
  // here also passes those checks there. The GROUP BY lists a product once even when it has
  // several price rows in the table, such as one per payment condition.
  const std::string sql =
      "SELECT /*PRG# 271*/ SUBSTR(P.DESCRICAO, 1, 70) \"Descrição\", P.CODIGO_PRODUTO \"Código\" "
      "FROM VELKA_VEN.PRODUTO P JOIN VELKA_VEN.ITEM_PRECO IP ON IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
      "WHERE IP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO "
      "AND EXISTS (SELECT 1 FROM VELKA_VEN.LINHA_REPRESENTANTE L WHERE L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA "
      "AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)" +
      RestricoesProduto(porCondicao, devolucao) + " GROUP BY P.DESCRICAO, P.CODIGO_PRODUTO ORDER BY P.DESCRICAO";
  // The list must match the binds in the text, hence the same two flags that RestricoesProduto
  // received.
  std::vector<std::pair<std::string, core::Variant>> params = {
      {"SEQUENCIAL_TABELA_PRECO", vSequencialTabelaPreco},
      {"CODIGO_REPRESENTANTE", Pedido().FieldByName("CODIGO_REPRESENTANTE").Value()}};
  if (porCondicao) params.push_back({"SEQUENCIAL_CONDICAO_PAGAMENTO", Numero("SEQUENCIAL_CONDICAO_PAGAMENTO")});
  if (devolucao) params.push_back({"NOTA_DEVOLUCAO", Numero("NOTA_DEVOLUCAO")});
  core::Variant codigo = framework::F_PesquisaGlobal5->Open(sql, params, 2, 1, 3, framework::pgWordSearch);
  // Nothing was picked, so the item is not even put into edit.
  if (codigo.IsNull()) return;
  PoeItemEmEdicao();
  Item().FieldByName("CODIGO_PRODUTO").SetValue(codigo);
  // Runs the exit step directly, so a picked code goes through the same checks and fills as a
  // typed one.
  Codigo_ProdutoExit(B_Produto);
}

// Another table chosen in the combo: the product goes with the old one; closing the list up
// also runs the product step on the now empty code.
void TF_DigitacaoPedidoDetalheProduto::TrocaTabelaPreco(bool passoProduto) {
  // An unchanged table ends here. Closing the list up stores the new table below, so the exit that
  // follows finds them equal and does not clear the product a second time.
  if (Q_TabelaPreco.IsEmpty() || Q_TabelaPreco.FieldByName("SEQUENCIAL_TABELA_PRECO").AsFloat() == vSequencialTabelaPreco)
    return;
  // Set before the product step, which checks codes against this table.
  vSequencialTabelaPreco = Q_TabelaPreco.FieldByName("SEQUENCIAL_TABELA_PRECO").AsFloat();
  PoeItemEmEdicao();
  Item().FieldByName("CODIGO_PRODUTO").Clear();
  Item().FieldByName("NOME").Clear();
  if (passoProduto) Codigo_ProdutoExit(cmbTabelaPreco);
  validaTabelaPrecoItem();
}

void TF_DigitacaoPedidoDetalheProduto::cmbTabelaPrecoCloseUp(ui::TObject*) { TrocaTabelaPreco(true); }

// Catches a change of table that closing the list up has not already handled.
void TF_DigitacaoPedidoDetalheProduto::cmbTabelaPrecoExit(ui::TObject*) { TrocaTabelaPreco(false); }

// A code that names no product is said to be unknown, not to be missing from the price table.
void TF_DigitacaoPedidoDetalheProduto::RecusaProdutoDesconhecido(db::TField& codigo) {
  spine::SharedQuery existe("SELECT /*PRG# 271*/ COUNT(*) FROM VELKA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");
  existe.ParamByName("CODIGO_PRODUTO").SetValue(codigo.Value());
  existe.Open();
  if (existe.Fields(0).AsInteger() > 0) return;
  // Copied before the field is cleared, because the message still needs it.
  const std::string digitado = codigo.AsString();
  PoeItemEmEdicao();
  codigo.Clear();
  Item().FieldByName("NOME").Clear();
  if (Codigo_Produto->CanFocus()) SetActiveControl(Codigo_Produto);
  ui::MessageDlg("Produto " + digitado + " não cadastrado!", ui::TMsgDlgType::mtWarning, ui::mbOK);
  // Abort also ends the calling exit step, so no later check or fill runs on the refused code.
  core::Abort();
}

// Takes a code through its checks and then fills the item. The order is: product exists, belongs
// to the working table, defaults for a new item, representative's line, name, blocked material,
// discount field, line, product key and price. A refusal stops the rest, by Abort or, for the
// representative's line, by a return. The steps after the large block, from commission to shipping
// mode, also run for an empty code, so that they follow a product that was removed.
void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoExit(ui::TObject*) {
  // Closed before any check, so a refused code does not leave the previous product's availability
  // open; AbreDisponibilidade opens it again once the new product is accepted.
  Q_Disponibilidade.Close();
  db::TField& codigo = Item().FieldByName("CODIGO_PRODUTO");
  const bool vazio = core::Trim(Codigo_Produto->Text()).empty() && codigo.IsNull();
  if (!vazio) {
    New_produto = codigo.AsString();
    RecusaProdutoDesconhecido(codigo);
    const bool porCondicao = Texto("TIPO_PRECO") == "CO", devolucao = Numero("NOTA_DEVOLUCAO") > 0;
    spine::SharedQuery naTabela(
        "SELECT /*PRG# 271*/ COUNT(*) FROM VELKA_VEN.ITEM_PRECO IP JOIN VELKA_VEN.PRODUTO P "
        "ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO WHERE IP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO "
        "AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO" +
        RestricoesProduto(porCondicao, devolucao));
    // The check uses the working table, which can already differ from the order's table after a
    // choice in the combo.
    naTabela.ParamByName("SEQUENCIAL_TABELA_PRECO").SetValue(vSequencialTabelaPreco);
    naTabela.ParamByName("CODIGO_PRODUTO").SetValue(codigo.Value());
    if (porCondicao)
      naTabela.ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Numero("SEQUENCIAL_CONDICAO_PAGAMENTO"));
    if (devolucao) naTabela.ParamByName("NOTA_DEVOLUCAO").SetValue(Numero("NOTA_DEVOLUCAO"));
    naTabela.Open();
    if (naTabela.Fields(0).AsInteger() == 0) {
      PoeItemEmEdicao();
      codigo.Clear();
      Item().FieldByName("NOME").Clear();
      if (Codigo_Produto->CanFocus()) SetActiveControl(Codigo_Produto);
      ui::MessageDlg("Este produto não pertence à tabela de preço selecionada ! ", ui::TMsgDlgType::mtWarning, ui::mbOK);
      core::Abort();
    }

    // Defaults are filled only for a new item whose code changed since entry. Passing through the
    // field again with the same code keeps what the user has altered meanwhile, and an item of a
    // return takes none of them.
    if (Inserindo() && New_produto != Old_produto && !devolucao) {
      spine::SharedQuery dados(kSqlDadosProduto);
      dados.ParamByName("CODIGO_PRODUTO").SetValue(codigo.Value());
      dados.Open();
      if (!dados.IsEmpty()) {
        db::TField& modo = Item().FieldByName("MODO_EMBARQUE");
        // Material type S and the simplified process force B and lock the choice; a visible export
        // tab forces B without locking it here. Otherwise the product's default applies, where
        // anything but L, null included, becomes B.
        if (dados.FieldByName("TIPO_MATERIAL").AsString() == "S" || Lista().ProcessoSimplificadoExpedicaoManual) {
          AdrockDBRadioGroup2->SetEnabled(false);
          modo.SetAsString("B");
        } else if (tsExportacao->TabVisible()) {
          modo.SetAsString("B");
        } else {
          modo.SetAsString(dados.FieldByName("FORMA_EXPEDICAO_PADRAO").AsString() == "L" ? "L" : "B");
        }
        Item().FieldByName("DESC_UNIDADE_PRODUTO").SetValue(dados.FieldByName("DESC_UNIDADE_PRODUTO").Value());
        const std::string tipo = dados.FieldByName("TIPO_UNIDADE_EXPEDICAO").AsString();
        // An empty type leaves TIPO_UNIDADE_MEDIDA as it was, while the description below still
        // becomes UNIDADE.
        if (!tipo.empty()) Item().FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString(tipo);
        Item().FieldByName("DESC_UNIDADE").SetAsString(tipo == "P" ? "QUILOS" : "UNIDADE");
        Item().FieldByName("CODIGO_UNIDADE_MEDIDA").SetValue(dados.FieldByName("CODIGO_UNIDADE_MEDIDA").Value());
      }
    }

    spine::SharedQuery linha(kSqlLinhaRepresentante);
    linha.ParamByName("CODIGO_PRODUTO").SetValue(codigo.Value());
    linha.ParamByName("CODIGO_REPRESENTANTE").SetValue(Pedido().FieldByName("CODIGO_REPRESENTANTE").Value());
    linha.Open();
    // This refusal returns instead of aborting, so the caller carries on with an empty code, but
    // the commission, stock and campaign steps below are skipped.
    if (linha.IsEmpty()) {
      ui::MessageDlg("Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências "
                     "do cadastro do agente.",
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
      PoeItemEmEdicao();
      codigo.Clear();
      if (Codigo_Produto->CanFocus()) SetActiveControl(Codigo_Produto);
      return;
    }

    // Unlike the defaults above, this also runs for an existing item whose code changed.
    if (codigo.AsString() != Old_produto) {
      spine::SharedQuery carga(
          "SELECT /*PRG#270*/ NVL(PERMITE_CARREGAR_PRODUCAO_DIA, 0), TIPO_CLASSIFICACAO FROM VELKA_VEN.PRODUTO "
          "WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");
      carga.ParamByName("CODIGO_PRODUTO").SetValue(codigo.Value());
      carga.Open();
      if (!carga.IsEmpty()) {
        Item().FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA").SetValue(carga.Fields(0).Value());
        MostraDestinoAbate(carga.Fields(1).AsString() == "CCO");
        // A product of another classification must not keep the destination chosen for the
        // previous one.
        if (carga.Fields(1).AsString() != "CCO") {
          Item().FieldByName("ID_DESTINO_ABATE").Clear();
          Item().FieldByName("DESCRICAO_DESTINO_ABATE").Clear();
        }
      }
    }
    Item().FieldByName("NOME").SetValue(spine::BuscaValor("VELKA_VEN.Produto", "Descricao", "Codigo_Produto", codigo.Value()));

    // A null material matches no history row, so such a product passes the block check.
    const core::Variant material =
        spine::BuscaValor("VELKA_VEN.Produto", "CODIGO_MATERIAL", "Codigo_Produto", codigo.Value());
    Q_Verifica.Close();
    Q_Verifica.SQL().SetText(kSqlBloqueio);
    Q_Verifica.ParamByName("codigo_material").SetValue(material);
    Q_Verifica.Open();
    // The code stays in the field here, unlike in the refusals above, but Abort still stops the
    // item before it is priced.
    if (!Q_Verifica.IsEmpty() && Q_Verifica.FieldByName("TIPO").AsString() == "B") {
      ui::MessageBox("Não é possível realizar esta operação com um material bloqueado", "Material bloqueado",
                     ui::MB_OK | ui::MB_ICONWARNING);
      if (Codigo_Produto->CanFocus()) SetActiveControl(Codigo_Produto);
      core::Abort();
    }

    // The query is known to hold a row, since an empty one returned above. A null or zero discount
    // disables the field and greys it.
    const bool comDesconto = !linha.FieldByName("DESCONTO").IsNull() && linha.FieldByName("DESCONTO").AsFloat() != 0;
    DBEdit5->SetEnabled(comDesconto);
    DBEdit5->SetColor(comDesconto ? ui::clWindow : ui::clSilver);

    Q_Linha.Close();
    Q_Linha.SQL().SetText(kSqlLinha);
    Q_Linha.ParamByName("codigo_produto").SetValue(codigo.Value());
    Q_Linha.Open();
    // Stored in the order editor, not in this form; without a row the editor keeps its previous
    // line.
    if (!Q_Linha.IsEmpty()) editor_->sequencial_linha = static_cast<int>(Q_Linha.Fields(0).AsInteger());

    if (!codigo.IsNull()) {
      spine::SharedQuery produto(
          "SELECT /*PRG# 271*/ SEQUENCIAL_PRODUTO, NVL(CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA) UNIDADE_PESO "
          "FROM VELKA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");
      produto.ParamByName("CODIGO_PRODUTO").SetValue(codigo.Value());
      produto.Open();
      if (!produto.IsEmpty()) {
        sequencial_produto = produto.Fields(0).AsFloat();
        // The row carries its product at once, whatever post writes it.
        Item().FieldByName("SEQUENCIAL_PRODUTO").SetValue(sequencial_produto);
        // Called after the key is set both in sequencial_produto and in the item.
        AbreDisponibilidade();
      }
      // True when the user may set the price by hand, which keeps the table from overwriting it in
      // the cases below.
      const bool altera = AlteraPreco && Numero("CONDICAO_DESCONTO_ACRESCER") != 1;
      bool determina;
      // With the quantity negotiated per item, the price is determined again each time this step
      // runs, even for an unchanged code.
      if (Lista().vQtdeNegociadaPorItem) {
        determina = true;
      } else if (Inserindo()) {
        if (editor_->vExigeInfQtdeAuxiliar == 1 && !produto.IsEmpty())
          Item().FieldByName("CODIGO_UNIDADE_MEDIDA").SetValue(produto.Fields(1).Value());
        // A new item gets the table's price only when the user may not type one.
        determina = !altera;
      } else {
        const db::TField& preco = Item().FieldByName("VALOR_UNITARIO");
        // An existing item is priced again when its code differs from the stored one, even if the
        // price may be typed: 10 changed to 12 reprices, while 10 left as it was keeps its price.
        // The exception is a null price that the user may not fill, which is determined in any
        // case.
        determina = (!altera && preco.IsNull()) || codigo.AsString() != codigo.OldValue().AsString();
      }
      if (determina)
        Item().FieldByName("VALOR_UNITARIO").SetValue(DeterminaPrecoItem(codigo.AsString(), vSequencialTabelaPreco));
    }
  }

  ComissaoProduto();
  if (!core::Trim(Codigo_Produto->Text()).empty() || !codigo.IsNull()) Estoque_Vendas(codigo.AsString());
  // Offers the client's own code for the product only while the box is blank, so one already
  // entered is not overwritten.
  if (editor_->vExigeInfPedidoCompraXML == 1 && !codigo.IsNull() && core::Trim(edtCodigoProdutoCliente->Text()).empty()) {
    Q_CodigoProdutoClienteAnterior.Close();
    Q_CodigoProdutoClienteAnterior.SQL().SetText(kSqlCodigoClienteAnterior);
    Q_CodigoProdutoClienteAnterior.ParamByName("CODIGO_PRODUTO").SetValue(codigo.Value());
    Q_CodigoProdutoClienteAnterior.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Numero("SEQUENCIAL_PEDIDO"));
    Q_CodigoProdutoClienteAnterior.ParamByName("CODIGO_EMPRESA").SetValue(Numero("CODIGO_EMPRESA"));
    Q_CodigoProdutoClienteAnterior.ParamByName("CODIGO_CLIENTE").SetValue(Numero("CODIGO_CLIENTE"));
    Q_CodigoProdutoClienteAnterior.Open();
    if (!Q_CodigoProdutoClienteAnterior.IsEmpty())
      Item().FieldByName("CODIGO_PRODUTO_CLIENTE").SetValue(Q_CodigoProdutoClienteAnterior.Fields(0).Value());
  }
  OfereceCampanha();
  HabilitaFormaExpedicao();
  // Handles waiting messages, which can run other handlers of this form, so it comes after the
  // item has been filled.
  ui::Application().ProcessMessages();
}

}  // namespace order_items
