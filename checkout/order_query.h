#pragma once
// The order query of the checkout: the order with its charge kind, its card-link columns and its
// amounts as the processor takes them (whole cents and grams, as texts).
#include <string>

#include "checkout/checkout_conn.h"
#include "checkout/corvanta_checkout.h"

namespace checkout {

// The text of the query (parameter SEQUENCIAL_PEDIDO).
const std::string& TPedidoSql();
// The order's row; false when there is none (or it has no charge kind).
bool ReadPedido(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, TPedidoRow& row);
// The order key of an operation: the text as a number, 0 when it is none.
int64_t OrderKey(const std::string& AIdPedido);

}  // namespace checkout
