/*
 * Edits one entry invoice reference of an order item: the user types or looks up an invoice key,
 * and the row receives that invoice's number, series, date and supplier with the exported
 * quantity. The form holds no data of its own. Its controls bind to the item editor's export data
 * source, and its handlers read the current rows of that editor and of the order editor. One SQL
 * statement serves both the lookup and the check of a typed key, so the two accept the same
 * invoices. Posting the row is left to the caller.
 */
#include "order_items/digitacao_pedido_detalhe_produto_exportacao.h"

#include "framework/lookups.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/ui/services.h"
#include "spine/shared_query.h"

namespace order_items {

using ui::Bound;
using ui::Ctl;

// What an entry invoice line still has: its quantity less what issued service invoices and the
// items of orders not cancelled already export of it.
std::string SqlNotasEntradaExportacao() {
  // The row being edited is left out of its own balance and of the duplicate test: with 100 bought
  // and 40 stored in this row, the balance is 100, not 60, and the invoice stays selectable. A new
  // row has a null id, so NVL turns it into -1; a comparison with null would match nothing, and
  // neither other orders' exports nor duplicates would be seen. NVL on the order's situation
  // likewise keeps orders without one in the deduction. TRUNC lets an operation code such as
  // 1501.02 pass as 1501. Readers find the columns by these quoted aliases.
  return R"SQL(SELECT /*PRG# 271*/ N.* FROM (
SELECT t.sequencial_nota_entrada "Código", t.data_entrada "Data Entrada", nf.especie "Espécie", nf.serie "Série",
       t.nota_entrada "Documento", f.codigo_fornecedor || '-' || f.razao_social "Fornecedor",
       ie.quantidade "Quantidade Compra", ie.codigo_unidade_medida "Unidade Medida",
       ie.quantidade
       - NVL((SELECT SUM(ine.quantidade_exportada)
                FROM VELKA_MAT.ITEM_NOTA_EXPORTACAO ine
                JOIN VELKA_MAT.ITEM_NOTA_SERVICO ins ON ins.id_item_nota_servico = ine.id_item_nota_servico
                JOIN VELKA_MAT.NOTA_SAIDA ns ON ns.sequencial_nota_saida = ins.sequencial_nota_saida
               WHERE ns.situacao = 'I' AND ine.codigo_material = ie.codigo_material
                 AND ine.sequencial_nota_entrada = t.sequencial_nota_entrada), 0)
       - NVL((SELECT SUM(x.quantidade_exportada)
                FROM VELKA_VEN.ITEM_PEDIDO_EXPORTACAO x
                JOIN VELKA_VEN.ITEM_PEDIDO ip ON ip.sequencial_item_pedido = x.sequencial_item_pedido
                JOIN VELKA_VEN.PEDIDO pe ON pe.sequencial_pedido = ip.sequencial_pedido
               WHERE NVL(pe.situacao, ' ') <> 'C' AND x.codigo_material = ie.codigo_material
                 AND x.sequencial_nota_entrada = t.sequencial_nota_entrada
                 AND x.id_item_pedido_exportacao <> NVL(:ID_ITEM_PEDIDO_EXPORTACAO, -1)), 0) "Saldo"
  FROM VELKA_MAT.NOTA_ENTRADA t
  JOIN VELKA_MAT.ITEM_ENTRADA ie ON ie.sequencial_nota_entrada = t.sequencial_nota_entrada
  LEFT JOIN VELKA_NFE.NOTA_FISCAL nf ON nf.id_nota_fiscal = t.id_nota_fiscal
  LEFT JOIN VELKA_MAT.FORNECEDOR f ON f.codigo_fornecedor = t.codigo_fornecedor
 WHERE TO_CHAR(TRUNC(ie.codigo_natureza_operacao)) IN ('1501', '2501')
   AND ie.codigo_material = (SELECT p.codigo_material FROM VELKA_VEN.PRODUTO p WHERE p.codigo_produto = :CODIGO_PRODUTO)
   AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.ITEM_PEDIDO_EXPORTACAO x
                    WHERE x.sequencial_item_pedido = :SEQUENCIAL_ITEM_PEDIDO
                      AND x.sequencial_nota_entrada = t.sequencial_nota_entrada
                      AND x.codigo_material = ie.codigo_material
                      AND x.id_item_pedido_exportacao <> NVL(:ID_ITEM_PEDIDO_EXPORTACAO, -1))) N
 WHERE N."Saldo" > 0)SQL";
}

namespace {

// One text covers every refusal, because an empty result does not tell an unknown invoice from one
// of another material, one used up or one already referenced.
const char* const kNotaNaoEncontrada =
    "Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! Por favor verifique!";

}  // namespace

// Keeps a plain pointer to the item editor and binds to a data source that is its member, so the
// item editor must outlive this form.
TF_DigitacaoPedidoDetalheProdutoExportacao::TF_DigitacaoPedidoDetalheProdutoExportacao(
    TF_DigitacaoPedidoDetalheProduto* item)
    : framework::TF_DetailGrid5(item), item_(item) {
  SetName("F_DigitacaoPedidoDetalheProdutoExportacao");
  SetCaption("Detalhe Itens Exportação");
  SetBounds(0, 0, 520, 230);
  db::TDataSource* ds = &item->DS_ItemPedidoExportacao;
  struct Texto {
    const char* nome;
    const char* texto;
    int left, top, width;
  };
  for (const Texto& t : {Texto{"lbNota", "Chave Nota de Entrada", 8, 40, 140}, Texto{"lbNotaEntrada", "Nota de Entrada", 8, 88, 100},
                         Texto{"lbSerie", "Série", 116, 88, 60}, Texto{"lbDataEntrada", "Data de Entrada", 184, 88, 100},
                         Texto{"lbFornecedor", "Fornecedor", 292, 88, 200}, Texto{"lbRE", "Número R.E.", 8, 136, 140},
                         Texto{"lbQuantidade", "Quantidade Exportada", 200, 136, 140}})
    Ctl<ui::TLabel>(this, t.nome, this, t.texto)->SetBounds(t.left, t.top, t.width, 14);
  DBEditnota = Bound<ui::TDBEdit>(this, "DBEditnota", this, ds, "SEQUENCIAL_NOTA_ENTRADA");
  DBEditnota->SetBounds(8, 56, 120, 21);
  // Leaving the key field runs the invoice check; the lookup button calls the same handler itself
  // after writing the key.
  DBEditnota->OnExit = [this](ui::TObject* s) { DBEditnotaExit(s); };
  DBEditnota->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { DBEditnotaKeyDown(s, k, sh); };
  btnNE = Ctl<ui::TSpeedButton>(this, "btnNE", this, "...");
  btnNE->SetBounds(130, 55, 23, 22);
  btnNE->OnClick = [this](ui::TObject* s) { btnNEClick(s); };
  DBTextNota = Bound<ui::TDBText>(this, "DBTextNota", this, ds, "NOTA_ENTRADA");
  DBTextNota->SetBounds(8, 104, 100, 16);
  DBTextSerie = Bound<ui::TDBText>(this, "DBTextSerie", this, ds, "SERIE");
  DBTextSerie->SetBounds(116, 104, 60, 16);
  DBTextDataEntrada = Bound<ui::TDBText>(this, "DBTextDataEntrada", this, ds, "DATA_ENTRADA");
  DBTextDataEntrada->SetBounds(184, 104, 100, 16);
  DBTextFornecedor = Bound<ui::TDBText>(this, "DBTextFornecedor", this, ds, "FORNECEDOR");
  DBTextFornecedor->SetBounds(292, 104, 220, 16);
  DBEditRE = Bound<ui::TDBEdit>(this, "DBEditRE", this, ds, "NUMERO_RE");
  DBEditRE->SetBounds(8, 152, 180, 21);
  DBEditQuantidade = Bound<ui::TDBEdit>(this, "DBEditQuantidade", this, ds, "QUANTIDADE_EXPORTADA");
  DBEditQuantidade->SetBounds(200, 152, 120, 21);
  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::FormCreate(ui::TObject* Sender) {
  framework::TF_DetailGrid5::FormCreate(Sender);
  FirstTabField = DBEditnota;
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::DBEditnotaKeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3) btnNEClick(btnNE);
}

// The product code and the item travel as binds: a code typed with quotes or letters finds no
// invoice instead of changing the statement.
void TF_DigitacaoPedidoDetalheProdutoExportacao::btnNEClick(ui::TObject*) {
  db::TQuery& item = item_->Editor().Q_Item_Pedido;
  db::TQuery& ref = item_->Q_ItemPedidoExportacao;
  // The product comes from the text in the item editor's control, not from the item's field, so
  // the search follows what is on screen. LeNota reads it the same way, and the two must stay
  // alike or a picked invoice could be refused.
  const std::string produto = core::Trim(item_->Codigo_Produto->Text());
  if (DBEditnota->CanFocus()) SetActiveControl(DBEditnota);
  const core::Variant nota = framework::F_PesquisaGlobal5->Open(
      SqlNotasEntradaExportacao(),
      {{"CODIGO_PRODUTO", core::Variant(produto)},
       {"SEQUENCIAL_ITEM_PEDIDO", item.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value()},
       {"ID_ITEM_PEDIDO_EXPORTACAO", ref.FieldByName("ID_ITEM_PEDIDO_EXPORTACAO").Value()}},
      1, 1, 3, framework::pgSingle);
  // A null result means nothing was chosen, and the row keeps its state and its values.
  if (nota.IsNull()) return;
  // Only a browsing row needs Edit; one already being inserted or edited goes on as it is.
  if (ref.State() == db::dsBrowse) ref.Edit();
  ref.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(nota);
  // Setting the field from code does not fire the control's exit event, so the handler is called
  // here to check the key and fill the invoice's data.
  DBEditnotaExit(DBEditnota);
}

// Opens the lookup statement narrowed to the current row's key, in a query the caller supplies and
// reads. A null key matches no invoice, since an equality with null is never true in SQL.
void TF_DigitacaoPedidoDetalheProdutoExportacao::LeNota(db::TQuery& q) {
  db::TQuery& ref = item_->Q_ItemPedidoExportacao;
  // The filter sits outside the statement because "Código" is an alias of its select list; quoted
  // names must match in case and accent.
  q.SQL().SetText("SELECT N.* FROM (" + SqlNotasEntradaExportacao() + ") N WHERE N.\"Código\" = :NOTA");
  q.ParamByName("CODIGO_PRODUTO").SetValue(core::Variant(core::Trim(item_->Codigo_Produto->Text())));
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item_->Editor().Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  q.ParamByName("ID_ITEM_PEDIDO_EXPORTACAO").SetValue(ref.FieldByName("ID_ITEM_PEDIDO_EXPORTACAO").Value());
  q.ParamByName("NOTA").SetValue(ref.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
  q.Open();
}

// Gives 0 when LeNota finds no row, whether the key is empty, unknown or without a balance. The
// quantity already stored in the current row is not deducted, so the result compares with the
// row's whole new quantity, not with its increase.
double TF_DigitacaoPedidoDetalheProdutoExportacao::SaldoNota() {
  spine::SharedQuery q;
  LeNota(q);
  double saldo = 0;
  for (; !q.Eof(); q.Next()) saldo += q.FieldByName("Saldo").AsFloat();
  return saldo;
}

// A typed key is held to what the lookup offers: bought for export, of the item's material, with
// a balance, and not yet referenced by the item.
void TF_DigitacaoPedidoDetalheProdutoExportacao::DBEditnotaExit(ui::TObject*) {
  db::TQuery& ref = item_->Q_ItemPedidoExportacao;
  // An empty key is let through, so the user can leave the field without choosing an invoice.
  if (ref.FieldByName("SEQUENCIAL_NOTA_ENTRADA").IsNull()) return;
  spine::SharedQuery q;
  LeNota(q);
  // The check runs on every exit, even with the key unchanged; a stored reference still passes
  // because the statement ignores the row's own id.
  if (q.IsEmpty()) {
    ui::MessageDlg(kNotaNaoEncontrada, ui::TMsgDlgType::mtWarning, ui::mbOK);
    if (DBEditnota->CanFocus()) SetActiveControl(DBEditnota);
    // Abort raises a silent exception after the message, so the caller stops too and the fields
    // below are not written. Focus is set before it, as nothing after it would run.
    core::Abort();
  }
  // Done after the check, so that a refused key does not itself put a browsing row into edit.
  if (ref.State() == db::dsBrowse) ref.Edit();
  // The first row is enough here: these four values belong to the invoice, not to its lines, and
  // repeat when the material is on several lines.
  ref.FieldByName("NOTA_ENTRADA").SetValue(q.FieldByName("Documento").Value());
  ref.FieldByName("DATA_ENTRADA").SetValue(q.FieldByName("Data Entrada").Value());
  ref.FieldByName("SERIE").SetValue(q.FieldByName("Série").Value());
  ref.FieldByName("FORNECEDOR").SetValue(q.FieldByName("Fornecedor").Value());
}

}  // namespace order_items
