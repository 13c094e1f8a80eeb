#pragma once
// The orders on a dot-matrix printer: 80 columns, one order on a page of 33 lines ("Um por
// Página") or two on a page of 66 ("Dois por Página"), the items going on to a next page after
// "**Continua**" when they do not fit, the order's head not printed again there.
#include "platform/report/rowsource.h"
#include "platform/report/text_pages.h"

namespace stock_query {

enum class FormatoPagina { Continuo = 0, UmPorPagina = 1, DoisPorPagina = 2 };

class TImpressaoMatricial {
 public:
  static constexpr int kColunas = 80;
  // Rows from an order's start row r: the head from r + 1, the items from r + 11 to r + 26, the
  // continuation mark on r + 27 and the closing texts on r + 28 and r + 29, so that none of them
  // meets another.
  static constexpr int kPrimeiroItem = 11, kUltimoItem = 26, kContinua = 27, kFecho = 28;
  // The second order of a two-order page starts on this row.
  static constexpr int kSegundoPedido = 35;

  explicit TImpressaoMatricial(FormatoPagina formato);

  // One order: `pedido` on its row, `itens` its items; `qtdeDecimal` the order's largest number of
  // decimals in a unit price.
  void ImprimePedidoMatricial(const report::RowSource& pedido, report::RowSource& itens, int qtdeDecimal);

  const report::TextPages& Paginas() const { return paginas_; }

 private:
  void Cabecalho(const report::RowSource& pedido, int r);

  FormatoPagina formato_;
  report::TextPages paginas_;
  int vQtdePedidos = 1;       // the order's place on its page, 1 or 2
  bool pedidoImpresso_ = false;  // an order is on the pages already
};

}  // namespace stock_query
