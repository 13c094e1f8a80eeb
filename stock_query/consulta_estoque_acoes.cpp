// The stock screen's other actions (members of TF_ConsultaEstoqueVendas): the stock update, the
// automatic refresh, the printed report and the client details.
#include <memory>
#include <vector>

#include "framework/preview.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/forms.h"
#include "platform/ui/afterwards.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/consulta_estoque_vendas.h"
#include "stock_query/consulta_pedidos_detalhe_cliente.h"
#include "stock_query/relatorio_estoque_vendas.h"
#include "stock_query/stock_action_statements.h"

namespace stock_query {

namespace {

constexpr const char* kTituloAtualizacao = ".:: Advertência ::.";

}  // namespace

void TF_ConsultaEstoqueVendas::CriaAcoes() {
  for (db::TQuery* q : {&Q_AtualizaEstoque, &Q_ConsultaRel}) q->SetDatabaseName(spine::kDatabaseName);
  Q_AtualizaEstoque.SQL().SetText(kSqlAtualizaEstoque);
  Q_ConsultaRel.SQL().SetText(kSqlConsultaRel);
  Q_ConsultaRel.AfterOpen = [this](db::TDataSet& d) { Q_ConsultaRelAfterOpen(d); };

  // The switch stays down while the refresh is on; the timer runs exactly then.
  B_LigaTimer->SetGroupIndex(1);
  B_LigaTimer->SetAllowAllUp(true);
  TimerAtualiacaoAuto = ui::Make<ui::TTimer>(this, "TimerAtualiacaoAuto");
  TimerAtualiacaoAuto->SetEnabled(false);
  TimerAtualiacaoAuto->SetInterval(kPeriodoAtualizacao);
  TimerAtualiacaoAuto->OnTimer = [this](ui::TObject* s) { TimerAtualiacaoAutoTimer(s); };

  DBTVConsultaDetalhe->OnCellDblClick = [this](ui::TcxGridTableView* v, ui::TcxCustomGridRow* r, ui::TcxGridColumn* c,
                                               bool& h) { DBTVConsultaDetalheCellDblClick(v, r, c, h); };
  if (ui::TcxGridColumn* cliente = DBTVConsultaDetalhe->FindColumnByFieldName("RAZAO_SOCIAL_CLIENTE"))
    cliente->Properties().OnStartClick = [this](ui::TObject* s) {
      DBTVConsultaDetalheRAZAO_SOCIAL_CLIENTEPropertiesStartClick(s);
    };
}

// ---- stock update --------------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::AtualizaEstoque() {
  ui::Afterwards legenda([this] { lbl_ultimaAtualizacaoJob->SetCaption(UltimaAtualizacaoEstoque()); }, this);
  Q_AtualizaEstoque.ExecSQL();
}

// A job that is not there or that fails is told as such, with the server's reason; only a job
// that ran is reported as done.
void TF_ConsultaEstoqueVendas::b_AtualizarEstoqueClick(ui::TObject*) {
  TAcao acao(*this);
  if (ui::MessageDlg("Deseja executar o processo de atualização do estoque?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  try {
    AtualizaEstoque();
  } catch (const std::exception& e) {
    ui::MessageBox(std::string("Ocorreu algum erro na atualização do Estoque.\r") + e.what(), kTituloAtualizacao,
                   ui::MB_ICONERROR | ui::MB_OK);
    return;
  }
  ui::MessageBox("Procedimento de atualização do Estoque concluído.", kTituloAtualizacao,
                 ui::MB_ICONINFORMATION | ui::MB_OK);
}

// ---- automatic refresh ---------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::B_LigaTimerClick(ui::TObject*) {
  const bool ligado = B_LigaTimer->Down();
  TimerAtualiacaoAuto->SetEnabled(ligado);
  B_LigaTimer->SetCaption(ligado ? "Desligar" : "Ligar");
  lblAtualizacaoAutomatica->SetCaption(ligado ? "Ativada de 1 em 1 minuto" : "Desativada");
  lblAtualizacaoAutomatica->Font()->SetColor(ligado ? ui::clGreen : ui::clRed);
}

// A period that ends while the user is inside an action, a dialog or another window of this
// screen passes without a search: the search would rewrite the work table and the grids under it.
void TF_ConsultaEstoqueVendas::TimerAtualiacaoAutoTimer(ui::TObject*) {
  if (acoes_ > 0 || ui::DialogShowing()) return;
  if (ui::TCustomForm* topo = ui::Screen().TopModalForm(); topo && topo != this) return;
  if (!Q_Consulta.Active() || Q_Consulta.IsEmpty()) return;
  TAcao acao(*this);
  B_Localiza->Click();
}

// ---- report --------------------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::B_ImprimirClick(ui::TObject*) {
  TAcao acao(*this);
  spine::LimpaClausulaIn(kChaveRelatorio);
  const int produto = DBTVConsulta->FindColumnByFieldName("CODIGO_PRODUTO")->Index();
  auto& linhas = DBTVConsulta->ViewData();
  std::vector<core::Variant> produtos;
  for (int i = 0; i < linhas.RowCount(); ++i) {
    // Group rows, and any cell that is not a product code, are left out.
    try {
      const ui::TcxCustomGridRow* linha = linhas.Rows(i);
      if (!linha->IsData()) continue;
      produtos.push_back(core::StrToFloat(linha->DisplayTexts(produto)));
    } catch (const std::exception&) {
    }
  }
  spine::InsereClausulaIn(kChaveRelatorio, produtos);
  Q_ConsultaRel.Close();
  Q_ConsultaRel.ParamByName("data_entrega").SetAsDate(cxDataEntrega->Date());
  Q_ConsultaRel.ParamByName("desconsidera_producao_dia").SetValue(ckbProducao_Disponivel->Checked() ? 1 : 0);
  Q_ConsultaRel.Open();

  TRelatorioEstoqueVendas relatorio(Q_ConsultaRel);
  relatorio.DescontaProducaoDia = ckbProducao_Disponivel->Checked();
  std::string almoxarifados;
  for (const std::string& linha : Memo1->Lines()) {
    const std::string codigo = core::Trim(linha);
    if (codigo.empty()) continue;
    if (!almoxarifados.empty()) almoxarifados += ",";
    almoxarifados += codigo;
  }
  relatorio.Almoxarifados = almoxarifados;
  relatorio.EntregaAte = cxDataEntrega->Text();
  relatorio.ppLayout.DeviceType = report::DeviceTypeFromName("Screen");
  std::unique_ptr<framework::TF_Preview, void (*)(framework::TF_Preview*)> preview(
      ui::CreateForm<framework::TF_Preview>(this), [](framework::TF_Preview* f) { ui::TComponent::Free(f); });
  preview->Execute(relatorio.ppLayout);
}

void TF_ConsultaEstoqueVendas::Q_ConsultaRelAfterOpen(db::TDataSet& DataSet) {
  for (const char* c : {"estoque_peso", "pedido_peso", "disponivel_peso"})
    if (db::TField* f = DataSet.FindField(c)) f->SetDisplayFormat(",0.000");
  for (const char* c : {"estoque_caixa", "pedido_caixa", "disponivel_caixa"})
    if (db::TField* f = DataSet.FindField(c)) f->SetDisplayFormat(",0");
  lbl_ultimaAtualizacaoJob->SetCaption(UltimaAtualizacaoEstoque());
}

// ---- client details ------------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::DBTVConsultaDetalheRAZAO_SOCIAL_CLIENTEPropertiesStartClick(ui::TObject*) {
  TAcao acao(*this);
  if (!Q_ConsultaDetalhe.Active() || Q_ConsultaDetalhe.IsEmpty()) return;
  MostraDetalhesCliente(this, Q_ConsultaDetalhe.FieldByName("CODIGO_CLIENTE").Value());
}

}  // namespace stock_query
