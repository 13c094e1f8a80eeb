/*
 * Prints the orders chosen in the list, as a banded report or as dot-matrix text, and marks them
 * as printed. B_ImprimeClick opens the orders and picks the path; AbreItens fetches the items of
 * one order at a time. On the report path, the band handlers hung by PreparaRelatorio share the
 * state of the order being printed and the pages it falls on: ReportBeforePrint resets it, and
 * Imprimiu uses it to decide which orders MarcaImpressos updates. The dot-matrix path marks its
 * orders itself. Lista and the order filter must be set before the dialog is shown.
 */
#include "stock_query/order_list/digitacao_pedido_parametro_relatorio.h"

#include <algorithm>

#include "framework/protocolos.h"
#include "platform/core/atomic_file.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"
#include "platform/report/render.h"
#include "platform/report/services.h"
#include "platform/ui/modal_form.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/impressao_pedidos_statements.h"

namespace stock_query {

TF_DigitacaoPedidoParametroRelatorio* F_DigitacaoPedidoParametroRelatorio = nullptr;

namespace {

const char* const kTitulo = "Impressão de Pedidos";

// The item fields; the rest of a printed line comes from the order.
const std::vector<std::string> kCamposItem = {
    "SEQUENCIAL_ITEM_PEDIDO", "CODIGO_PRODUTO", "NOME", "COD_NOME_PRODUTO", "CODIGO_UNIDADE_PESO", "TIPO_UNIDADE",
    "TIPO_UNIDADE_MEDIDA_PRODUTO", "QUANTIDADE", "VALOR_UNITARIO", "EXPEDIDO", "PESO_LIQUIDO", "PESO_BRUTO",
    "CASAS_PRECO", "VALOR_ITEM", "TIPO_FRETE", "VALOR_FRETE", "ALIQ_ICMS", "ALIQ_IPI", "PROBLEMA_CADASTRAL",
    "VALOR_TOTAL", "TOTAL_ITEM_GERAL", "QTDE_DECIMAL", "FRETE", "RATEIO_FRETE", "VALOR_IPI", "TOTAL_ITEM"};

}  // namespace

// linhas_ receives both row sources, the names of the fields that belong to the items, and
// AbreItens as the way to load an order's items, so the reports read orders and items through one
// pipeline.
TF_DigitacaoPedidoParametroRelatorio::TF_DigitacaoPedidoParametroRelatorio(ui::TComponent* owner)
    : TF_Print_Form5(owner), linhas_(pedidos_, itens_, kCamposItem, [this] { AbreItens(); }) {
  SetName("F_DigitacaoPedidoParametroRelatorio");
  SetCaption(kTitulo);
  SetBounds(0, 0, 420, 290);

  Label1 = ui::Make<ui::TLabel>(this, "Label1", this);
  Label1->SetCaption("Empresa");
  Label1->SetBounds(10, 52, 60, 14);
  Label2 = ui::Make<ui::TLabel>(this, "Label2", this);
  Label2->SetBounds(70, 52, 330, 14);
  RadioGroup1 = ui::Make<ui::TRadioGroup>(this, "RadioGroup1", this);
  RadioGroup1->SetCaption("Layout");
  RadioGroup1->SetBounds(10, 74, 190, 100);
  RadioGroup1->SetItems({"Venda", "Venda (Matricial)", "Distribuição"});
  RadioGroup1->SetItemIndex(0);
  RadioGroup2 = ui::Make<ui::TRadioGroup>(this, "RadioGroup2", this);
  RadioGroup2->SetCaption("Formato Página");
  RadioGroup2->SetBounds(210, 74, 190, 100);
  RadioGroup2->SetItems({"Contínuo", "Um por Página", "Dois por Página"});
  RadioGroup2->SetItemIndex(0);
  CheckBox2 = ui::Make<ui::TCheckBox>(this, "CheckBox2", this);
  CheckBox2->SetCaption("Somente Pedidos não Impressos");
  CheckBox2->SetBounds(10, 184, 300, 17);
  SaveDialog1 = ui::Make<ui::TSaveDialog>(this, "SaveDialog1");
  SaveDialog1->Title = kTitulo;
  SaveDialog1->DefaultExt = "txt";
  SaveDialog1->Filter = "Texto (*.txt)|*.txt";
  RadioGroup1->OnClick = [this](ui::TObject* s) { RadioGroup1Click(s); };
  RadioGroup2->OnClick = [this](ui::TObject* s) { RadioGroup2Click(s); };
  // Both buttons print; the sender says which (the base guards them against a second click).
  B_Visualiza->OnClick = [this](ui::TObject* s) { B_ImprimeClick(s); };
  B_Imprime->OnClick = [this](ui::TObject* s) { B_ImprimeClick(s); };

  Q_Pedidos.SetDatabaseName(spine::kDatabaseName);
  Q_Pedidos.SQL().SetText(SqlPedidosImpressao());
  // Runs at each opening, since the orders can be opened twice in one print. A column that the
  // query lacks is skipped.
  Q_Pedidos.AfterOpen = [](db::TDataSet& d) {
    for (const char* campo : {"DATA_EMISSAO", "DATA_ENTREGA", "DATA_FATURAMENTO"})
      if (db::TField* f = d.FindField(campo)) f->SetDisplayFormat("dd/mm/yyyy");
  };
  Q_ItemPedido.SetDatabaseName(spine::kDatabaseName);
  Q_ItemPedido.SQL().SetText(SqlItensImpressao());
  Q_Pedido_Impresso.SetDatabaseName(spine::kDatabaseName);
  Q_Pedido_Impresso.SQL().SetText(kSqlPedidoImpresso);

  Report1.Design = DesenhoRelatorioPedidos(LayoutPedido::Venda);
  Report2.Design = DesenhoRelatorioPedidos(LayoutPedido::Distribuicao);
  RepModeloB.Design = DesenhoRelatorioPedidos(LayoutPedido::ModeloB);
  // Must follow the three Design assignments: the handlers are attached to the bands of each
  // Design, and assigning a new one would drop them.
  for (report::TPageReport* r : {&Report1, &Report2, &RepModeloB}) PreparaRelatorio(*r);
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

TF_DigitacaoPedidoParametroRelatorio::~TF_DigitacaoPedidoParametroRelatorio() {
  if (F_DigitacaoPedidoParametroRelatorio == this) F_DigitacaoPedidoParametroRelatorio = nullptr;
}

// The three designs share these handlers, so each must contain ppGroupHeaderBand1, ppDetailBand4
// and ppGroupFooterBand1. The page footer and its user label are optional.
void TF_DigitacaoPedidoParametroRelatorio::PreparaRelatorio(report::TPageReport& r) {
  r.DataPipeline = &linhas_;
  r.PrinterSetup.jobName = kTitulo;
  r.PreviewSetup.caption = kTitulo;
  r.BeforePrint = [this](report::TPageReport& rep) { ReportBeforePrint(rep); };
  r.OnPrinted = [this](const report::Document& d, const report::PrintOptions& o) { Imprimiu(d, o); };
  report::Report& d = r.Design;
  d.FindBand("ppGroupHeaderBand1")->afterPrint = [this](const report::Band&, const report::PrintContext& c) {
    ppGroupHeaderBand1AfterPrint(c);
  };
  d.FindBand("ppDetailBand4")->beforePrint = [this](report::Band& b, const report::PrintContext& c, bool& p) {
    ppDetailBand4BeforePrint(b, c, p);
  };
  d.FindBand("ppGroupFooterBand1")->beforePrint = [this](report::Band& b, const report::PrintContext&, bool&) {
    ppGroupFooterBand1BeforePrint(b);
  };
  // Every band an order puts on a page says that the order is on it.
  for (const char* banda : {"ppDetailBand4", "ppGroupFooterBand1"})
    d.FindBand(banda)->afterPrint = [this](const report::Band&, const report::PrintContext& c) {
      // A set per order, so several bands on one page count once. An order whose head is on page 2
      // and whose items run on to page 3 ends up with {2, 3}.
      paginasPedido_[pedidoAtual_].insert(c.pageNumber);
    };
  if (report::Band* rodape = d.FindBand("ppFooterBand1"); rodape && rodape->Find("ppLabelUsuario"))
    rodape->beforePrint = [this](report::Band& b, const report::PrintContext&, bool&) {
      // Names the user of the order whose head was printed last, as ppGroupHeaderBand1AfterPrint
      // left it.
      b.Find("ppLabelUsuario")->text = "Usuário: " + usuarioPedido_;
    };
}

// The list's current row decides for the whole print, not each printed order. Without a list, an
// open table, a row or the column, the answer is false and the layout choice on screen applies.
bool TF_DigitacaoPedidoParametroRelatorio::ModeloB() const {
  if (!Lista || !Lista->MainTable.Active() || Lista->MainTable.IsEmpty()) return false;
  const db::TField* modelo = Lista->MainTable.FindField("MODELO_IMPRESSAO_PEDIDO");
  return modelo && modelo->AsString() == "B";
}

void TF_DigitacaoPedidoParametroRelatorio::FormShow(ui::TObject* Sender) {
  TF_Print_Form5::FormShow(Sender);
  // This model has a fixed layout and one order per page, so both choices are set and locked.
  if (ModeloB()) {
    RadioGroup1->SetItemIndex(0);
    RadioGroup2->SetItemIndex(1);
    RadioGroup1->SetEnabled(false);
    RadioGroup2->SetEnabled(false);
  }
  if (Lista) Label2->SetCaption(Lista->Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString());
  // The box starts disabled because the layout starts at "Venda"; RadioGroup1Click enables it for
  // "Distribuição".
  CheckBox2->SetEnabled(false);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup1Click(ui::TObject*) {
  CheckBox2->SetEnabled(RadioGroup1->ItemIndex() == 2);
  // Moves to "Dois por Página", because RadioGroup2Click refuses "Contínuo" for this layout.
  if (RadioGroup1->ItemIndex() == 1) RadioGroup2->SetItemIndex(2);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup2Click(ui::TObject*) {
  if (RadioGroup2->ItemIndex() == 0 && RadioGroup1->ItemIndex() == 1) {
    ui::MessageDlg("Opção não permitida para \"Venda (Matricial)\"", ui::TMsgDlgType::mtInformation, ui::mbOK);
    RadioGroup2->SetItemIndex(2);
  }
}

void TF_DigitacaoPedidoParametroRelatorio::AbrePedidos() {
  Q_Pedidos.Close();
  // The filter goes before the reopening, so each opening starts from all the chosen orders and
  // AbrePedidosAImprimir decides afresh whether to narrow them.
  Q_Pedidos.SetFilter(nullptr);
  Q_Pedidos.Open();
}

bool TF_DigitacaoPedidoParametroRelatorio::AbrePedidosAImprimir() {
  AbrePedidos();
  // The layout is tested along with the box because a tick stays when the user changes to another
  // layout and the box is merely disabled.
  if (!ModeloB() && RadioGroup1->ItemIndex() == 2 && CheckBox2->Checked()) {
    const db::TField& impresso = Q_Pedidos.FieldByName("IMPRESSO");
    // The filter outlives this call, and the captured reference stays usable because the field
    // belongs to Q_Pedidos, not to this function.
    Q_Pedidos.SetFilter([&impresso](const db::TDataSet& d, int row) { return d.RowValue(row, impresso).AsInteger() == 0; });
  }
  if (!Q_Pedidos.IsEmpty()) return true;
  ui::MessageDlg("Nenhum pedido a imprimir: os pedidos escolhidos já foram impressos ou não existem mais.",
                 ui::TMsgDlgType::mtInformation, ui::mbOK);
  return false;
}

// Uses the order pedidos_ stands on, so the caller must have positioned it first. Closing makes
// the query run again with the new key.
void TF_DigitacaoPedidoParametroRelatorio::AbreItens() {
  Q_ItemPedido.Close();
  Q_ItemPedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedidos_.Value("SEQUENCIAL_PEDIDO"));
  Q_ItemPedido.Open();
}

void TF_DigitacaoPedidoParametroRelatorio::B_ImprimeClick(ui::TObject* Sender) {
  TF_Print_Form5::B_ImprimeClick(Sender);
  for (report::TPageReport* r : {&Report1, &Report2, &RepModeloB})
    if (report::Element* e = r->Design.FindElement("ppMemoObservacaoExpedicao")) e->lines = {kObservacaoExpedicao};
  // From here on the set holds only the orders marked by this print.
  marcados_.clear();
  const bool visualizar = Sender == B_Visualiza;
  const bool matricial = !ModeloB() && RadioGroup1->ItemIndex() == 1;
  // Nothing left to print is said before a printer is asked for; the orders are read again after
  // the print dialog, as another user may have changed them meanwhile. The dot-matrix print asks
  // for its printer or file itself, once it knows there is something to print.
  if (!AbrePedidosAImprimir()) return;
  if (!visualizar && !matricial) {
    if (!PrintDialog1->Execute()) return;
    if (!AbrePedidosAImprimir()) return;
  }
  if (matricial) {
    ImprimeMatricial(visualizar);
    return;
  }
  // Model B wins over the layout choice; otherwise index 2 takes the distribution report and what
  // remains takes the sales one.
  report::TPageReport& relatorio = ModeloB() ? RepModeloB : RadioGroup1->ItemIndex() == 2 ? Report2 : Report1;
  if (visualizar) {
    Preview(Sender, relatorio);
    return;
  }
  const ui::PrintSettings& escolha = PrintDialog1->Settings;
  relatorio.PrinterSetup.printerName = escolha.printerName;
  relatorio.PrinterSetup.copies = escolha.copies;
  relatorio.PrinterSetup.fromPage = escolha.fromPage;
  relatorio.PrinterSetup.toPage = escolha.toPage;
  relatorio.PrinterSetup.outputFile = escolha.outputFile;
  relatorio.DeviceType = report::TDeviceType::dtPrinter;
  // The user has already answered PrintDialog1, and its settings were copied above; leaving this
  // on would ask a second time.
  relatorio.ShowPrintDialog = false;
  relatorio.Print();
}

void TF_DigitacaoPedidoParametroRelatorio::ReportBeforePrint(report::TPageReport& Report) {
  report::Element* logo = Report.Design.FindElement("ppImage1");
  // The tag records that the logo was looked up, so it is fetched once per report design. It is
  // set before the attempt, so a failed fetch is not repeated either.
  if (logo && logo->visible && logo->tag == 0) {
    logo->tag = 1;
    try {
      if (std::unique_ptr<spine::TBitmap> imagem = spine::RetornaLogotipoEmpresa()) logo->picture.bytes = imagem->bytes;
    } catch (const std::exception&) {
      // a company without a readable logo prints without it
    }
  }
  // A report can be run more than once on the same form, so the page counter, the current order
  // and the page sets start over here. Pages left from an earlier run would distort what Imprimiu
  // marks.
  vQtdePedidos = 1;
  pedidoAtual_ = 0;
  paginasPedido_.clear();
  report::Band* grupo = Report.Design.FindBand("ppGroupHeaderBand1");
  grupo->forceNewPage = Formato() == FormatoPagina::UmPorPagina;
  grupo->beforePrint = [this](report::Band& b, const report::PrintContext& c, bool&) {
    // CNPJs through their mask, as the edit mask prints them.
    for (const char* nome : {"ppDBText_CNPJ_EMPRESA", "ppDBText_CGC_CLIENTE"})
      if (report::Element* e = b.Find(nome)) {
        // As a label the element prints the text set here instead of its field. The field name
        // stays in place, so the next order's value can still be read through it.
        e->kind = report::ElementKind::Label;
        e->text = MascaraCnpj(c.rows->DisplayText(e->field));
      }
    // "Dois por Página": the third order starts a new page, and so on.
    if (Formato() != FormatoPagina::DoisPorPagina) return;
    // The count is 1 at the first order and rises after each head: the second order sees 2, the
    // third sees 3, breaks the page and goes back to 1. The fourth then sees 2 and the fifth 3
    // again. The flag is written for each order, as it would otherwise stay on after a break.
    b.forceNewPage = vQtdePedidos == 3;
    if (vQtdePedidos == 3) vQtdePedidos = 1;
  };
}

// Starts the state of an order once its head is on paper, when the page number is the one it
// really landed on. The item number and the problem flag must be reset here, before the first item
// of the order.
void TF_DigitacaoPedidoParametroRelatorio::ppGroupHeaderBand1AfterPrint(const report::PrintContext& c) {
  ++vQtdePedidos;
  pedidoAtual_ = c.rows->Value("SEQUENCIAL_PEDIDO").AsFloat();
  paginasPedido_[pedidoAtual_].insert(c.pageNumber);
  itemAtual_ = 0;
  divergencia_ = false;
  // The remark and the user are copied because the footers print later and should not depend on
  // the row the report stands on by then.
  observacaoPedido_ = c.rows->DisplayText("OBSERVACAO_PEDIDO");
  usuarioPedido_ = c.rows->DisplayText("USUARIO_DIGITACAO");
}

void TF_DigitacaoPedidoParametroRelatorio::ppDetailBand4BeforePrint(report::Band& Banda, const report::PrintContext& c,
                                                                    bool& Print) {
  // An order without items prints its head and foot alone.
  if (!linhas_.HasDetail()) {
    Print = false;
    return;
  }
  // Chosen item by item: a QTDE_DECIMAL of 2 prints the price with two decimals, while 3 or more
  // prints it with four.
  if (report::Element* preco = Banda.Find("ppItem_VALOR_UNITARIO"))
    preco->displayFormat = c.rows->Value("QTDE_DECIMAL").AsInteger() < 3 ? "#,0.00" : "#,0.0000";
  // Counts before formatting, so the first item is "01". Orders without items returned above and
  // use no number.
  if (report::Element* item = Banda.Find("ppItem_ITEM")) item->text = core::FormatFloat("00", ++itemAtual_);
  // One such item is enough; the flag holds until the next order's head clears it, and the group
  // footer shows it.
  if (c.rows->DisplayText("PROBLEMA_CADASTRAL") == "*") divergencia_ = true;
}

void TF_DigitacaoPedidoParametroRelatorio::ppGroupFooterBand1BeforePrint(report::Band& Banda) {
  if (report::Element* obs = Banda.Find("ppMemoObservacaoPedido")) {
    // An empty remark gives no lines. Text with Windows line ends splits into "a\r" and "b", so
    // the trailing carriage return is removed from each line.
    obs->lines = observacaoPedido_.empty() ? std::vector<std::string>{} : core::Split(observacaoPedido_, '\n');
    for (std::string& linha : obs->lines)
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
  }
  // Each order says whether its own items have a problem.
  if (report::Element* d = Banda.Find("ppLabelDivergencia")) d->visible = divergencia_;
}

void TF_DigitacaoPedidoParametroRelatorio::Imprimiu(const report::Document& Doc, const report::PrintOptions& Opcoes) {
  // An order counts as printed when every page it is on was printed.
  const int de = Opcoes.fromPage > 0 ? Opcoes.fromPage : 1;
  // Zero in either limit means that end of the document. With pages 2 to 3 printed, an order on
  // {1, 2} is not marked and one on {3} is.
  const int ate = Opcoes.toPage > 0 ? Opcoes.toPage : Doc.PageCount();
  std::vector<double> impressos;
  // The first and last page of the set are enough to test the range. Each entry is created
  // together with its first page, so no set is empty. Key 0 gathers bands printed before any
  // order's head and is no order.
  for (const auto& [pedido, paginas] : paginasPedido_)
    if (pedido != 0 && *paginas.begin() >= de && *paginas.rbegin() <= ate) impressos.push_back(pedido);
  MarcaImpressos(impressos);
}

void TF_DigitacaoPedidoParametroRelatorio::MarcaImpressos(const std::vector<double>& Pedidos) {
  std::vector<std::string> ausentes;
  {
    // In a transaction of its own when none is open: all the marks or none.
    db::Transaction<db::TDatabase> marca(framework::BaseDe(Q_Pedido_Impresso));
    for (double pedido : Pedidos) {
      Q_Pedido_Impresso.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
      Q_Pedido_Impresso.ExecSQL();
      // No row updated means the order no longer exists. It is reported below rather than treated
      // as a failure, so the other orders still get their marks.
      if (Q_Pedido_Impresso.RowsAffected() == 0)
        ausentes.push_back(core::FloatToStr(pedido));
      else
        marcados_.insert(pedido);
    }
    marca.Commit();
  }
  // Shown after the block above has closed its transaction, so that one is not held open while the
  // user reads the message.
  if (!ausentes.empty()) {
    std::string lista;
    for (const auto& a : ausentes) lista += (lista.empty() ? "" : ", ") + a;
    ui::MessageDlg("Pedido(s) excluído(s) durante a impressão, não marcado(s) como impresso(s): " + lista + ".",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
  }
}

report::TextPages TF_DigitacaoPedidoParametroRelatorio::PaginasMatriciais() {
  // The text print knows two page formats: whatever is not one per page becomes two per page.
  TImpressaoMatricial impressao(Formato() == FormatoPagina::UmPorPagina ? FormatoPagina::UmPorPagina
                                                                       : FormatoPagina::DoisPorPagina);
  for (pedidos_.First(); !pedidos_.Eof(); pedidos_.Next()) {
    AbreItens();
    // The first item's decimals serve the whole order, unlike the banded reports, which look at
    // each item. An order without items passes 0 and is still printed.
    const int casas = Q_ItemPedido.IsEmpty() ? 0 : Q_ItemPedido.FieldByName("QTDE_DECIMAL").AsInteger();
    impressao.ImprimePedidoMatricial(pedidos_, itens_, casas);
  }
  return impressao.Paginas();
}

void TF_DigitacaoPedidoParametroRelatorio::ImprimeMatricial(bool Visualizar) {
  // The text is built once, and the preview, file, PDF and printer branches all work from it.
  // Building it leaves pedidos_ past its last row.
  const report::TextPages paginas = PaginasMatriciais();
  if (Visualizar) {
    report::PreviewRequest pedido;
    pedido.caption = kTitulo;
    // The preview gets a shared document of its own, so it does not depend on the local pages.
    // This branch returns without marking any order.
    report::ShowPreview(std::make_shared<const report::Document>(paginas.AsDocument(kTitulo)), pedido);
    return;
  }
  const std::vector<std::string> impressoras = report::InstalledPrinters();
  if (impressoras.empty()) {
    // No printer to send it to: the text goes into a file the user chooses.
    if (!SaveDialog1->Execute()) return;
    core::WriteFileAtomically(SaveDialog1->FileName, paginas.PlainText());
  } else {
    if (!PrintDialog1->Execute()) return;
    const ui::PrintSettings& escolha = PrintDialog1->Settings;
    // A file chosen in the print dialog receives a PDF; only a real printer gets the raw escape
    // codes.
    if (!escolha.outputFile.empty()) {
      report::WritePdf(paginas.AsDocument(kTitulo), escolha.outputFile);
    } else {
      // When the dialog names no printer, the first installed one is used; the list was checked
      // above and is not empty.
      const std::string fila = escolha.printerName.empty() ? impressoras.front() : escolha.printerName;
      const std::string bytes = paginas.PrinterBytes(report::EpsonProfile());
      // Raw bytes carry no copy count, so the whole text is sent once per copy. A count of 0 still
      // sends one.
      for (int copia = 0; copia < std::max(1, escolha.copies); ++copia) report::SendRaw(fila, bytes, kTitulo);
    }
  }
  // Reached only after the text was written or sent: a cancelled dialog has returned, and an
  // exception skips this too. The whole text goes out with no page range, so each order in
  // pedidos_ is marked.
  std::vector<double> pedidos;
  for (pedidos_.First(); !pedidos_.Eof(); pedidos_.Next()) pedidos.push_back(pedidos_.Value("SEQUENCIAL_PEDIDO").AsFloat());
  MarcaImpressos(pedidos);
}

void InstalaImpressaoPedidos() {
  Dialogos().parametroRelatorio = [](TF_DigitacaoPedido& lista, const std::string& filtroPedidos) {
    ui::ShowModalOnce(F_DigitacaoPedidoParametroRelatorio,
                      ui::CreateForm<TF_DigitacaoPedidoParametroRelatorio>(&lista),
                      [&](TF_DigitacaoPedidoParametroRelatorio& dialogo) {
                        dialogo.Lista = &lista;
                        spine::SubstituiSQL(dialogo.Q_Pedidos, "/*FILTRO*/", filtroPedidos);
                      });
  };
}

}  // namespace stock_query
