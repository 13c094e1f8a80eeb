#pragma once
// The statements of the order print dialog: the orders to print with their heads, the items of
// one order with their values, taxes and freight shares, and the marking of printed orders.
#include <string>

namespace stock_query {

// The orders the user may see, as the order list shows them, each branch ending in /*FILTRO*/;
// ordered by order key.
const std::string& SqlPedidosImpressao();
// The items of the order :SEQUENCIAL_PEDIDO, ordered by item key.
const std::string& SqlItensImpressao();
// Marks the order :SEQUENCIAL_PEDIDO as printed.
extern const char* const kSqlPedidoImpresso;

}  // namespace stock_query
