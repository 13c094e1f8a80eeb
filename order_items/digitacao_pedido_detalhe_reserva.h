#pragma once
// The free stock of an item's product in the cold chambers, ticked to be set aside for the item:
// single boxes or whole pallets. A form's "&Reservar" writes all its ticked rows in one
// transaction, apart from the item's save, and refreshes the item editor's reservation group;
// a box or pallet that another user reserved meanwhile stops it with nothing written.
#include <functional>
#include <initializer_list>
#include <string>

#include "framework/detail_grid.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/stdctrls.h"

namespace order_items {

class TF_DigitacaoPedidoDetalheProduto;

// What the two selection forms share: the search, the ticks and the grid.
class TF_DigitacaoPedidoDetalheReserva : public framework::TF_DetailGrid5 {
 public:
  db::TQuery Q_Selecao{"Q_Selecao"};
  db::TDataSource DS_Selecao{"DS_Selecao"};
  ui::TPanel* pnlPesquisa;
  ui::TEdit* Word_Search;
  ui::TButton* B_Pesquisa;
  ui::TSpeedButton *b_SelecionarTodos, *b_DesmarcarTodos;
  ui::TcxGrid* cxGridSelecao;
  ui::TcxGridDBTableView* cxGridSelecaoDBTV;

  void FormCreate(ui::TObject* Sender);
  void B_PesquisaClick(ui::TObject* Sender);
  void Word_SearchKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void b_SelecionarTodosClick(ui::TObject* Sender);
  void b_DesmarcarTodosClick(ui::TObject* Sender);
  void MarcaSelecao(int Valor);
  // The selection for the item's product, with the searched text when there is one.
  void AbreSelecao();

 protected:
  struct Coluna {
    const char *campo, *titulo;
    int largura;
  };
  TF_DigitacaoPedidoDetalheReserva(TF_DigitacaoPedidoDetalheProduto* item, const char* nome, const char* titulo,
                                   const char* pesquisa, std::string sql, const char* chave, const char* campoPesquisa,
                                   std::initializer_list<Coluna> colunas);
  TF_DigitacaoPedidoDetalheProduto& ItemEditor() const { return *item_; }
  // One transaction for all the rows of one "&Reservar"; `reserva` writes one row and answers
  // whether it could (false: another user took it first: the whole is rolled back and told).
  void GravaReservas(const std::string& pergunta, const std::function<bool()>& reserva, bool fecha);
  double Sequencial(const char* campo) const;

 private:
  TF_DigitacaoPedidoDetalheProduto* item_;
  std::string sql_;
  const char* chave_;
  const char* campoPesquisa_;
};

class TF_DigitacaoPedidoDetalheReservaCaixa : public TF_DigitacaoPedidoDetalheReserva {
 public:
  explicit TF_DigitacaoPedidoDetalheReservaCaixa(TF_DigitacaoPedidoDetalheProduto* item);
  void B_GravaClick(ui::TObject* Sender);
};

class TF_DigitacaoPedidoDetalheReservaPallet : public TF_DigitacaoPedidoDetalheReserva {
 public:
  explicit TF_DigitacaoPedidoDetalheReservaPallet(TF_DigitacaoPedidoDetalheProduto* item);
  void B_GravaClick(ui::TObject* Sender);
};

}  // namespace order_items
