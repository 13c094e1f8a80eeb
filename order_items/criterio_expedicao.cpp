/*
 * Edits one row of the dataset that the framework base class holds in MainTable, using controls
 * bound to the item editor's criteria data source. The item editor's radio buttons decide what
 * kind of criterion it is: on show the date panel follows them, and on save that panel's
 * visibility selects either the date range checks or the batch number check. The quantity is
 * checked for both kinds. A refusal leaves by an exception, so the base class save is reached only
 * when every check has passed.
 */
#include "order_items/criterio_expedicao.h"

#include <cmath>

#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/core/clock.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/ui/services.h"

namespace order_items {

using ui::Bound;
using ui::Ctl;

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(
    TF_DigitacaoPedidoDetalheProduto* item)
    : framework::TF_DetailGrid5(item), item_(item) {
  SetName("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao");
  SetCaption("Detalhes Critério Expedição");
  SetBounds(0, 0, 330, 190);
  db::TDataSource* ds = &item->DS_CriterioExpedicao;
  pnlData = Ctl<ui::TPanel>(this, "pnlData", this);
  pnlData->SetBounds(0, 30, 330, 50);
  Ctl<ui::TLabel>(this, "lbDataInicial", pnlData, "Data Inicial")->SetBounds(8, 4, 100, 14);
  cxDBDateEdit1 = Bound<ui::TcxDBDateEdit>(this, "cxDBDateEdit1", pnlData, ds, "DATA_INICIAL");
  cxDBDateEdit1->SetBounds(8, 20, 110, 21);
  Ctl<ui::TLabel>(this, "lbDataFinal", pnlData, "Data Final")->SetBounds(130, 4, 100, 14);
  cxDBDateEdit2 = Bound<ui::TcxDBDateEdit>(this, "cxDBDateEdit2", pnlData, ds, "DATA_FINAL");
  cxDBDateEdit2->SetBounds(130, 20, 110, 21);
  pnlLote = Ctl<ui::TPanel>(this, "pnlLote", this);
  pnlLote->SetBounds(0, 80, 330, 50);
  Ctl<ui::TLabel>(this, "lbNumeroLote", pnlLote, "Número Lote")->SetBounds(8, 4, 100, 14);
  DBEdit1 = Bound<ui::TDBEdit>(this, "DBEdit1", pnlLote, ds, "NUMERO_LOTE");
  DBEdit1->SetBounds(8, 20, 150, 21);
  Ctl<ui::TLabel>(this, "lbQuantidade", this, "Quantidade")->SetBounds(8, 134, 100, 14);
  DBEdit2 = Bound<ui::TDBEdit>(this, "DBEdit2", this, ds, "QUANTIDADE");
  DBEdit2->SetBounds(8, 150, 110, 21);
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  B_Grava->OnClick = [this](ui::TObject* s) { B_GravaClick(s); };
  // One criterion at a time: "save and insert another" has no place here.
  B_Novo->SetVisible(false);
  FirstTabField = cxDBDateEdit1;
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::FormShow(ui::TObject* Sender) {
  framework::TF_DetailGrid5::FormShow(Sender);
  // A new row starts with today in both dates. That range can be saved as it stands, because
  // B_GravaClick accepts equal dates.
  if (MainTable && MainTable->State() == db::dsInsert && pnlData->Visible()) {
    MainTable->FieldByName("DATA_INICIAL").SetAsDateTime(core::Date());
    MainTable->FieldByName("DATA_FINAL").SetAsDateTime(core::Date());
  }
  // The form keeps no kind of its own. With neither radio button checked the criterion is a batch
  // number and the date panel disappears, which also switches the checks made on save.
  pnlData->SetVisible(item_->RBDataProducao->Checked() || item_->RbDataValidade->Checked());
  pnlLote->SetVisible(true);
  ui::TWinControl* primeiro = pnlData->Visible() ? static_cast<ui::TWinControl*>(cxDBDateEdit1) : DBEdit1;
  if (primeiro->CanFocus()) SetActiveControl(primeiro);
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::Recusa(const char* texto, ui::TWinControl* campo) {
  ui::MessageDlg(texto, ui::TMsgDlgType::mtInformation, ui::mbOK);
  if (campo->CanFocus()) SetActiveControl(campo);
  // Abort leaves by an exception, so no caller needs a return after Recusa and the base class save
  // is never reached.
  core::Abort();
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::B_GravaClick(ui::TObject* Sender) {
  ExecutaOnExit();
  db::TQuery& criterio = *MainTable;
  if (pnlData->Visible()) {
    const db::TField& inicial = criterio.FieldByName("DATA_INICIAL");
    const db::TField& final = criterio.FieldByName("DATA_FINAL");
    // Both null checks come before the comparison, so it only ever compares two real dates. Equal
    // dates pass, so a one-day range is allowed; a final date earlier than the initial one is
    // refused.
    if (inicial.IsNull()) Recusa("Data Inicial Deve Ser Preenchida.", cxDBDateEdit1);
    if (final.IsNull()) Recusa("Data Final Deve Ser Preenchida.", cxDBDateEdit2);
    if (final.AsDateTime() < inicial.AsDateTime()) Recusa("Data Inicial Deve Ser Menor Que a Data Final", cxDBDateEdit2);
  } else if (pnlLote->Visible() && core::Trim(criterio.FieldByName("NUMERO_LOTE").AsString()).empty()) {
    Recusa("Número do Lote dev ser Preenchido.", DBEdit1);
  }
  // An empty quantity is the form's own to leave open; a zero or negative one serves nothing.
  const db::TField& quantidade = criterio.FieldByName("QUANTIDADE");
  if (!quantidade.IsNull() && quantidade.AsFloat() <= 0) Recusa("Quantidade Deve Ser Maior Que Zero.", DBEdit2);
  // An item sold by volumes is served in whole ones.
  const double volumes = quantidade.IsNull() ? 0 : quantidade.AsFloat();
  const std::string unidade = item_->Editor().Q_Item_Pedido.FieldByName("TIPO_UNIDADE_MEDIDA").AsString();
  // For unit items, 2.5 differs from its truncated value 2 and is refused, while 3 passes. An
  // empty quantity was turned into 0 above, so it passes too.
  if ((unidade == "U" || unidade == "UN") && volumes != std::trunc(volumes))
    Recusa("Quantidade Deve Ser um Número Inteiro de Volumes.", DBEdit2);
  framework::TF_DetailGrid5::B_GravaClick(Sender);
}

}  // namespace order_items
