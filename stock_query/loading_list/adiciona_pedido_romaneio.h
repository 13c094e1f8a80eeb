#pragma once
// The loading-list forms: the available orders of the order list's company on the left, the
// orders of the loading list in use on the right in loading order; orders go on and off the list,
// move up and down in it, and the list is dispatched to shipping. The form with loading order is
// the twin that a company with UTILIZA_ORDEM_CARREGAMENTO opens; both share this implementation
// and differ where `Carregamento()` says.
#include <string>
#include <vector>

#include "framework/base_forms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace stock_query {

class DigitacaoPedido;

class TF_AdicionaPedidoRomaneioBase : public framework::TF_Single_Form5 {
 public:
  ~TF_AdicionaPedidoRomaneioBase() override;

  // ---- datasets --------------------------------------------------------------------------------
  db::TQuery Q_Pedidos{"Q_Pedidos"};
  db::TDataSource DS_Pedidos{"DS_Pedidos"};
  db::TQuery Q_Pedido_Romaneio{"Q_Pedido_Romaneio"};
  db::TDataSource DS_Pedido_Romaneio{"DS_Pedido_Romaneio"};
  // The statements Q_Pedidos takes its text from (the opener may change their marker).
  std::string Q_PedidosEquipe, Q_PedidosRegiao, Q_PedidoEquipeFiltroData, Q_PedidoRegiaoFiltroData;

  // ---- controls --------------------------------------------------------------------------------
  ui::TSpeedButton *b_enviar, *b_Romaneio;
  ui::TPanel* pnTopo;
  ui::TCheckBox* chkMeusPedidos = nullptr;  // the plain form only
  ui::TRadioGroup* rdgNomeSocialRazaoSocial;
  ui::TLabel* lbObservacoes;
  ui::TEdit* Edit1;
  ui::TCheckBox* CHK_FiltroData;
  ui::TcxDateEdit *EDT_DataInicial, *EDT_DataFinal;
  ui::TSpeedButton* B_Filtrar;
  ui::TGroupBox *GroupBox1, *GroupBox2;
  ui::TDBGrid *DBGrid1, *DBGrid2;
  ui::TPanel *pnMeio, *pnOrdem, *pnRodape;
  ui::TButton *b_Adiciona_Todos, *b_Adiciona, *b_Remove_Todos, *b_Remove;
  ui::TSpeedButton *b_Sobe, *b_Desce;
  ui::TLabel *Label4, *Label5;

  // ---- state -----------------------------------------------------------------------------------
  std::string sequencial_romaneio;
  int existe_romaneio = 0;
  int ordem_carregamento = 0, ordem = 0, count = 0;
  std::string clausula_in;
  std::vector<double> sequencialPedidosIncluir;  // the keys of the last addition
  std::string vFiltro_digitacao_pedido;
  bool FIsRegiao = false, FIsEquipe = false;

  // ---- handlers --------------------------------------------------------------------------------
  void FormShow(ui::TObject* Sender);
  void FormCloseQuery(ui::TComponent* Sender, bool& CanClose);
  void Q_PedidosBeforeOpen(db::TDataSet& DataSet);
  void Q_PedidosAfterOpen(db::TDataSet& DataSet);
  void Q_Pedido_RomaneioAfterOpen(db::TDataSet& DataSet);
  void Q_Pedido_RomaneioAfterScroll(db::TDataSet& DataSet);
  void chkMeusPedidosClick(ui::TObject* Sender);
  void CHK_FiltroDataClick(ui::TObject* Sender);
  void B_FiltrarClick(ui::TObject* Sender);
  void CliqueTitulo(ui::TColumn* Column);
  void rdgNomeSocialRazaoSocialPropertiesChange(ui::TObject* Sender);
  void b_RomaneioClick(ui::TObject* Sender);
  void b_AdicionaClick(ui::TObject* Sender);
  void b_Adiciona_TodosClick(ui::TObject* Sender);
  void b_RemoveClick(ui::TObject* Sender);
  void b_Remove_TodosClick(ui::TObject* Sender);
  void b_SobeClick(ui::TObject* Sender);
  void b_DesceClick(ui::TObject* Sender);
  void b_EnviarClick(ui::TObject* Sender);

  // ---- operations ------------------------------------------------------------------------------
  void HabilitaBotaoRomaneio();
  // The grids share the form's width (the right one 10 pixels narrower) between the button panels,
  // and the observations line up with the right grid.
  void AjustaLayout();
  // False (after the warning) when the list is with the routing system and the user may not change it.
  bool VerificaRoteirizacao(const std::string& romaneio);
  void HabilitaBotoesRoteirizacao(const std::string& romaneio);
  void ReposicionaRegistro();
  // The category's cost object of the order, Null when it has none.
  core::Variant RetornaObjetoCusto(double pedido);
  // Throws the silent abort (after the message) when an order's category has another cost object
  // than the list.
  void ValidaObjetoCusto(const std::vector<double>& pedidos, double romaneio);
  void AtualizaOrdemCarregamento(double pedido, int numero);
  void AtualizaPesoRomaneio();
  // The plain form's ">>" on an open list ends with a refresh up to the order list's `DataFinal`
  // edit instead of its last search's end.
  void AtualizaPedidos(bool ateDataFinal = false);
  void AtualizaRomaneio();

  bool Carregamento() const { return carregamento_; }
  // The running order list the form was opened from (its owner).
  DigitacaoPedido& Lista() const;

 protected:
  TF_AdicionaPedidoRomaneioBase(ui::TComponent* owner, bool carregamento);

 private:
  struct Adicao;
  void CriaControles();
  void CriaGrades();
  void InstalaPedidos(bool filtroData);
  void ParametrosPedidos(bool ateDataFinal = false);
  std::string Tag() const;
  bool ListaAberta() const { return Q_Pedido_Romaneio.Active(); }
  // No list in the form: the right grid closed and emptied figures, only what adds orders enabled.
  void FechaRomaneio();
  // The list in use as stored: another session may have dispatched or removed it, or changed its
  // orders, since the form read it.
  enum class Situacao { Aberto, Expedido, Excluido };
  Situacao SituacaoRomaneio() const;
  // The ends of the refusal of a list that another session dispatched or removed.
  static constexpr const char* kNadaAlterado = " Nenhum pedido foi alterado.";
  static constexpr const char* kEnvioRecusado = "";
  // A list that is no longer open is said once (its message ending with `fim`), the form lets go
  // of it and the action stops.
  void ConfereRomaneioAberto(const char* fim);
  [[noreturn]] void DeixaRomaneio(Situacao s, const char* fim);
  void LiberaRomaneio();
  // The orders on the list or their loading order differ from what the grid shows.
  bool RomaneioMudou();
  // The grid shows the stored orders and the action stops, telling the user why.
  [[noreturn]] void MostraRomaneioGravado();
  // Closing without a dispatch: the orders that may come off the list do; the others stay on it.
  void RetiraAoFechar();
  // The rows of the list off it, after the invoiced and expedited-batch checks of every one.
  void RetiraPedidos(const std::vector<int>& linhas);
  // The rows off the list and both grids read again; true when the list is now empty (and gone).
  bool RetiraEAtualiza(const std::vector<int>& linhas);
  void ExcluiRomaneioVazio();
  void EsvaziaRomaneio();
  void EsvaziaRomaneioNoForm();
  // Numbers the list 1..n in its order; the grid shows the list afterwards.
  void Renumera();
  void MoveOrdem(const char* procedimento);
  // Adding: the split, the checks, the list made or picked, then in one transaction the list
  // written, the orders still free linked and the numbers given.
  void Adiciona(bool todos);
  bool DefineRomaneio(Adicao& a);
  void IncluiPedidosRomaneio(Adicao& a);
  void GravaAdicao(Adicao& a);
  std::vector<core::Variant> NumerosAdicao(const Adicao& a);
  bool RenumeraAposAdicao(const Adicao& a) const;
  std::string MensagemPulados(const std::vector<double>& pulados);
  void ValidaObjetoCustoDe(const std::vector<double>& pedidos, const core::Variant& objetoCusto);
  bool EhMarchant(const db::TQuery& q) const;

  bool carregamento_;
};

class TF_AdicionaPedidoRomaneio final : public TF_AdicionaPedidoRomaneioBase {
 public:
  explicit TF_AdicionaPedidoRomaneio(ui::TComponent* owner) : TF_AdicionaPedidoRomaneioBase(owner, false) {}
};

class TF_AdicionaPedidoRomaneioCarregamento final : public TF_AdicionaPedidoRomaneioBase {
 public:
  explicit TF_AdicionaPedidoRomaneioCarregamento(ui::TComponent* owner) : TF_AdicionaPedidoRomaneioBase(owner, true) {}
};

extern TF_AdicionaPedidoRomaneio* F_AdicionaPedidoRomaneio;
extern TF_AdicionaPedidoRomaneioCarregamento* F_AdicionaPedidoRomaneioCarregamento;

// The order list's "&Gerar Romaneio": the form its company uses, shown modally once.
void InstalaRomaneio();

}  // namespace stock_query
