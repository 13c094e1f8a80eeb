/*
 * Shows how much of each product's daily sales quota is allocated, sold and left for one region or
 * one team. Each showing reads the company's filter setting, which selects one of two statements
 * built from the same SQL text, binds it from the order list's fields and hands it to the grid.
 * Printing picks its report by the setting stored at that point, so the dialog must have been
 * shown first. The order list opens the dialog through a callback registered at the end.
 */
#include "stock_query/order_list/digitacao_pedido_consulta_saldo.h"

#include "framework/preview.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/modal_form.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"

namespace stock_query {

TF_DigitacaoPedidoConsultaSaldo* F_DigitacaoPedidoConsultaSaldo = nullptr;

namespace {

// Per product of the company's quota of the day, the share of one region or team: its initial
// and reallocated quantity, what it sold and what is left.
std::string SqlConsultaEstoque(const char* grupo, const char* tabela, const char* juncao) {
  // The fragments must fit the fixed aliases: tabela has to supply the quota table as DG, and each
  // line of juncao has to start with AND because it continues the WHERE clause. With 100 initial,
  // -20 reallocated and 30 sold, ESTOQUE is 80 and DISPONIVEL is 50. A row needs an initial
  // quantity above zero to be listed, whatever was reallocated to it.
  return std::string("SELECT /*PRG# 0263*/ USER USUARIO,\n"
                     "       DV.DATA,\n"
                     "       ") +
         grupo +
         ",\n"
         "       LPAD(PR.CODIGO_PRODUTO, 6, '0') || '-' || SUBSTR(PR.DESCRICAO, 1, 200) DESCRICAO_PRODUTO,\n"
         "       NVL(DG.QUANTIDADE_INICIAL, 0) + NVL(DG.QUANTIDADE_REALOCADA, 0) ESTOQUE,\n"
         "       NVL(DG.VENDIDO, 0) VENDIDOS,\n"
         "       NVL(DG.QUANTIDADE_INICIAL, 0) + NVL(DG.QUANTIDADE_REALOCADA, 0) - NVL(DG.VENDIDO, 0) DISPONIVEL\n"
         "  FROM VELKA_VEN.DISPONIBILIDADE_VENDA DV,\n"
         "       VELKA_VEN.DISPONIBILIDADE_PRODUTO DP,\n"
         "       " +
         tabela +
         ",\n"
         "       VELKA_VEN.PRODUTO PR\n"
         " WHERE DV.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
         "   AND DV.DATA = :DATA\n"
         "   AND DP.ID_DISPONIBILIDADE_VENDA = DV.ID_DISPONIBILIDADE_VENDA\n"
         "   AND DG.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO\n"
         "   AND DG.QUANTIDADE_INICIAL > 0\n"
         "   AND PR.SEQUENCIAL_PRODUTO = DP.SEQUENCIAL_PRODUTO\n" +
         juncao + " ORDER BY PR.DESCRICAO";
}

// The text is built on the first call and kept for the later ones. The region number is padded in
// the label, so region 7 reads "007 - " and its name.
const std::string& SqlConsultaEstoqueR() {
  static const std::string sql = SqlConsultaEstoque(
      "LPAD(RV.SEQUENCIAL_REGIAO_VENDA, 3, '0') || ' - ' || RV.NOME REGIAO_VENDA",
      "VELKA_VEN.DISPONIBILIDADE_REGIAO DG,\n       VELKA_FIN.REGIAO_VENDA RV",
      "   AND DG.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA\n"
      "   AND RV.SEQUENCIAL_REGIAO_VENDA = DG.SEQUENCIAL_REGIAO_VENDA\n");
  return sql;
}

// The parameter is the team's code, as the order list holds it, while quota rows carry the team's
// ID; the join to EV translates one into the other.
const std::string& SqlConsultaEstoqueE() {
  static const std::string sql = SqlConsultaEstoque(
      "EV.CODIGO_EQUIPE_VENDA || ' - ' || EV.DESCRICAO EQUIPE_VENDA",
      "VELKA_VEN.DISPONIBILIDADE_EQUIPE_VENDA DG,\n       VELKA_VEN.EQUIPE_VENDA EV",
      "   AND EV.ID_EQUIPE_VENDA = DG.ID_EQUIPE_VENDA\n"
      "   AND EV.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA\n");
  return sql;
}

}  // namespace

// The class declares both queries before the reports, so they already exist when they are passed
// to the reports here. Keep that member order.
TF_DigitacaoPedidoConsultaSaldo::TF_DigitacaoPedidoConsultaSaldo(ui::TComponent* owner)
    : TF_Single_Form5(owner),
      RB_RelatorioR(Q_ConsultaEstoqueR, "Região de Venda:", "REGIAO_VENDA", "ppDetailBand1"),
      RB_RelatorioE(Q_ConsultaEstoqueE, "Equipe de Venda:", "EQUIPE_VENDA", "ppDetailBand2") {
  SetName("F_DigitacaoPedidoConsultaSaldo");
  SetCaption("Consulta Saldo Estoque");
  SetBounds(0, 0, 640, 420);
  SetPosition(ui::TPosition::poScreenCenter);
  SpeedButton1 = AddToolButton("SpeedButton1", "&Imprime", "");
  SpeedButton1->OnClick = [this](ui::TObject* s) { SpeedButton1Click(s); };
  Q_ConsultaEstoqueR.SetDatabaseName(spine::kDatabaseName);
  Q_ConsultaEstoqueR.SQL().SetText(SqlConsultaEstoqueR());
  Q_ConsultaEstoqueE.SetDatabaseName(spine::kDatabaseName);
  Q_ConsultaEstoqueE.SQL().SetText(SqlConsultaEstoqueE());
  // One handler serves both queries, so the quantities look the same whichever filter applies.
  for (db::TQuery* q : {&Q_ConsultaEstoqueR, &Q_ConsultaEstoqueE})
    q->AfterOpen = [this](db::TDataSet& d) { Q_ConsultaEstoqueAfterOpen(d); };

  DBGrid1 = ui::Make<ui::TDBGrid>(this, "DBGrid1", this);
  DBGrid1->SetAlign(ui::TAlign::alClient);
  // The grid is tied to the data source and not to a query, which lets FormShow switch between the
  // two statements without touching the columns.
  DBGrid1->SetDataSource(&DS_ConsultaEstoque);
  DBGrid1->SetReadOnly(true);
  DBGrid1->AddColumn("DESCRICAO_PRODUTO", "Descrição Produto")->SetWidth(330);
  DBGrid1->AddColumn("ESTOQUE", "Alocado ")->SetWidth(80);
  DBGrid1->AddColumn("VENDIDOS", "Vendidos")->SetWidth(80);
  ui::TColumn* saldo = DBGrid1->AddColumn("DISPONIVEL", "Saldo p/ Venda");
  saldo->SetWidth(90);
  saldo->SetColor(TRelatorioSaldoEstoque::kCorSombra);

  RB_RelatorioR.ppLayout.BeforePrint = [this](report::TPageReport&) { RB_RelatorioRBeforePrint(); };
  RB_RelatorioE.ppLayout.BeforePrint = [this](report::TPageReport&) { RB_RelatorioEBeforePrint(); };
  // The band is looked up by the name given to the same report in the initializer list; the two
  // names have to change together.
  RB_RelatorioR.ppLayout.Design.FindBand("ppDetailBand1")->beforePrint =
      [this](report::Band& b, const report::PrintContext& c, bool&) { ppDetailBand1BeforePrint(b, c.recordNumber); };
  RB_RelatorioE.ppLayout.Design.FindBand("ppDetailBand2")->beforePrint =
      [this](report::Band& b, const report::PrintContext& c, bool&) { ppDetailBand2BeforePrint(b, c.recordNumber); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

TF_DigitacaoPedidoConsultaSaldo::~TF_DigitacaoPedidoConsultaSaldo() {
  // Only the instance the global points to clears it, so destroying another one leaves the global
  // intact.
  if (F_DigitacaoPedidoConsultaSaldo == this) F_DigitacaoPedidoConsultaSaldo = nullptr;
}

void TF_DigitacaoPedidoConsultaSaldo::FormShow(ui::TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  // The order list must exist by now: company, region, team and date all come from its controls.
  TF_DigitacaoPedido& lista = *F_DigitacaoPedido;
  const core::Variant empresa = lista.ComboEmpresa->KeyValue();
  // The setting is read again on each showing because it belongs to the company selected in the
  // list.
  vFiltro_digitacao_pedido =
      spine::BuscaValor("VELKA_VEN.PARAMETROS", "FILTRO_DIGITACAO_PEDIDO", "CODIGO_EMPRESA", empresa).AsString();
  db::TQuery* consulta = nullptr;
  if (vFiltro_digitacao_pedido == "R") {
    consulta = &Q_ConsultaEstoqueR;
    consulta->Close();
    consulta->ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(core::StrToInt(lista.RegVenda()));
  } else if (vFiltro_digitacao_pedido == "E") {
    consulta = &Q_ConsultaEstoqueE;
    consulta->Close();
    consulta->ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(core::Trim(lista.EqpVenda()));
  }
  // With a setting other than "R" or "E" the grid gets no data set, so it stays empty and no
  // statement runs.
  DS_ConsultaEstoque.SetDataSet(consulta);
  if (!consulta) return;
  consulta->ParamByName("CODIGO_EMPRESA").SetValue(empresa);
  // The statement compares DATA for equality, so the time of day is cut off first: 14:30 on a
  // given day is bound as that day alone.
  consulta->ParamByName("DATA").SetAsDate(core::DateOf(lista.Data->Date()));
  consulta->Open();
}

void TF_DigitacaoPedidoConsultaSaldo::Q_ConsultaEstoqueAfterOpen(db::TDataSet& DataSet) {
  for (const char* campo : {"ESTOQUE", "VENDIDOS", "DISPONIVEL"})
    DataSet.FieldByName(campo).SetDisplayFormat(TRelatorioSaldoEstoque::kFormatoQuantidade);
}

void TF_DigitacaoPedidoConsultaSaldo::SpeedButton1Click(ui::TObject*) {
  TRelatorioSaldoEstoque* relatorio = vFiltro_digitacao_pedido == "R"   ? &RB_RelatorioR
                                      : vFiltro_digitacao_pedido == "E" ? &RB_RelatorioE
                                                                        : nullptr;
  if (!relatorio) return;
  const db::TDataSet& consulta = vFiltro_digitacao_pedido == "R" ? Q_ConsultaEstoqueR : Q_ConsultaEstoqueE;
  // The name comes from the database session when the query returned rows; an empty or closed
  // query has no row to read it from, so the application's user is printed instead.
  relatorio->SetUsuario(consulta.Active() && !consulta.IsEmpty() ? consulta.FieldByName("USUARIO").AsString()
                                                                 : spine::RetornaUsuario());
  relatorio->ppLayout.DeviceType = report::TDeviceType::dtScreen;
  // The deleter frees the preview when the method is left, also by an exception, instead of
  // leaving it to its owner, this dialog.
  std::unique_ptr<framework::TF_Preview, void (*)(framework::TF_Preview*)> preview(
      ui::CreateForm<framework::TF_Preview>(this), [](framework::TF_Preview* f) { ui::TComponent::Free(f); });
  preview->Execute(relatorio->ppLayout);
}

// Has to run before the order list calls its consultaSaldo entry, since this assignment is what
// connects the two.
void InstalaConsultaSaldoPedido() {
  Dialogos().consultaSaldo = [](TF_DigitacaoPedido& lista) {
    ui::ShowModalOnce(F_DigitacaoPedidoConsultaSaldo, ui::CreateForm<TF_DigitacaoPedidoConsultaSaldo>(&lista));
  };
}

}  // namespace stock_query
