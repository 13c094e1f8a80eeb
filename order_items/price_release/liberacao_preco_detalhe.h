#pragma once
// The form of one price release. It has no dataset of its own: it edits the current row of the
// release list's main query, and the list's save rule decides what is written.
#include <vector>

#include "framework/detail_grid.h"
#include "order_editor/pedido_detalhe_liberacao.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace order_items {

class TF_LiberacaoPreco;

// The layout of the release form, its controls bound to the list's DS_MainTable.
class TCF_LiberacaoPrecoDetalhe : public framework::TF_DetailGrid5 {
 public:
  TCF_LiberacaoPrecoDetalhe(ui::TComponent* owner, db::TDataSource* fonte);

  ui::TPanel *Panel1, *Panel2, *Panel3;
  ui::TDBEdit *DBEdit3, *DBEdit1, *DBEdit5, *DBEdit6, *DBEdit2, *DBEdit9, *DBEdit4, *DBEdit8, *DBEdit7;
  ui::TDBText *lblRepresentante, *lblCliente, *lblTabela, *lblCondicao, *lblProduto, *lblPrecoAnterior,
      *lblPrecoCustoAnterior, *lblUsuario;
  ui::TDBCheckBox *ckhLiberarRede, *DBChk_VendaLiberada, *cxDBCheckBox1, *AdrockDBCheckBox1;
  ui::TDBEdit* AdrockDBDateTimeEdit1;
  ui::TSpeedButton *SpeedButton2, *SpeedButton8, *SpeedButton3, *SpeedButton4, *SpeedButton1;
};

class TF_LiberacaoPrecoDetalhe : public TCF_LiberacaoPrecoDetalhe {
 public:
  explicit TF_LiberacaoPrecoDetalhe(TF_LiberacaoPreco* lista);

  bool Ativo = false;
  std::vector<order_editor::TLiberacaoTelaPedido> vLiberacaoTelaPedido;
  db::TQuery Q_Entidade;

  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void DBEdit3Exit(ui::TObject* Sender);
  void DBEdit1Exit(ui::TObject* Sender);
  void DBEdit5Exit(ui::TObject* Sender);
  void DBEdit6Exit(ui::TObject* Sender);
  void DBEdit2Exit(ui::TObject* Sender);
  void AdrockDBDateTimeEdit1Exit(ui::TObject* Sender);
  void DBEdit9Exit(ui::TObject* Sender);
  // Leaving "Preço Liberado" (DBEdit4): ConfereAlcadaPrecoLiberado.
  void DBEdit4Exit(ui::TObject* Sender);
  void SpeedButton2Click(ui::TObject* Sender);
  void SpeedButton8Click(ui::TObject* Sender);
  void SpeedButton3Click(ui::TObject* Sender);
  void SpeedButton4Click(ui::TObject* Sender);
  void SpeedButton1Click(ui::TObject* Sender);
  void AdrockDBCheckBox1Click(ui::TObject* Sender);
  void cxDBCheckBox1Click(ui::TObject* Sender);

  void CarregaLiberacaoTelaPedido();
  void SugereTabelaCondicao();
  void SugereTabelaPreco();
  void SugereCondicaoPagamento();
  void HabilitaCondicaoPagamento(bool on);
  void HabilitaQuantidadePrevista(bool on);

 private:
  // The band check of the typed release: a price of 0 or less is refused as no price, and a cut
  // that lies in none of the user's bands is told at once (the save refuses it again).
  void ConfereAlcadaPrecoLiberado();
  db::TDataSet& Liberacao();
  bool Editando();
  void PoeEmEdicao();
  // The entity's client or representative code into `campo`; false (after the warning) when none.
  bool ExitEntidade(ui::TDBEdit* edit, const char* tabela, const char* campo, const char* nome,
                    const char* naoCadastrado, const char* inativo);
  void Pesquisa(ui::TDBEdit* edit, const char* campo, const std::string& sql,
                const std::vector<std::pair<std::string, core::Variant>>& params, int resultado, int coluna,
                int operador, void (TF_LiberacaoPrecoDetalhe::*saida)(ui::TObject*));
  void AplicaCaixa(ui::TDBCheckBox* caixa, ui::TDBEdit* edit, const char* campo);
  TF_LiberacaoPreco* lista_;
  bool gravando_ = false;  // a save, or a close that may save, runs the focused edit's exit
};

}  // namespace order_items
