#pragma once
// What the checkout writes in the order and its card history, and the pieces its operations
// share.
#include <string>

#include "checkout/checkout_conn.h"
#include "checkout/corvanta_checkout.h"
#include "checkout/reply_readers.h"
#include "platform/core/datetime.h"

namespace checkout {

// A link or authorisation holds for 360 hours unless the processor says otherwise.
inline constexpr double kValidityDays = 15.0;

// Fails when the amount text is not a whole number (a value beyond the mask's range).
void CheckAmountText(const std::string& text, const char* what);

void GravaLinkPagamento(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& reply,
                        char letter);
void GravaPagamentoIDLink(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& reply);
void GravaPagamentoOrderNumber(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& reply);
// A capture ('V') or a void ('C') of the invoiced amount in cents.
void GravaTransacao(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& reply,
                    int64_t invoicedCents, char letter);

}  // namespace checkout
