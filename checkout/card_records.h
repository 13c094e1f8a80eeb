#pragma once
// What the checkout writes in the order and its card history, and the pieces its operations
// share.
#include <string>

#include "checkout/checkout_conn.h"
#include "checkout/corvanta_checkout.h"
#include "platform/core/datetime.h"

namespace checkout {

inline constexpr const char* kRetornoVazio = "Retorno da API vazio. Por favor verifique.";
// A link or authorisation holds for 360 hours unless the processor says otherwise.
inline constexpr double kValidityDays = 15.0;

// Fails when the amount text is not a whole number (a value beyond the mask's range).
void CheckAmountText(const std::string& text, const char* what);
// The value of a link's or payment's processor time in the server's local time.
core::TDateTime ProcessorTime(const net::Json& object, const char* name);
// The reply as a JSON object; an empty reply fails with kRetornoVazio.
net::Json ReadReply(const std::string& reply);

void GravaLinkPagamento(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& reply,
                        char letter);
void GravaPagamentoIDLink(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& reply);
void GravaPagamentoOrderNumber(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& reply);
// A capture ('V') or a void ('C') of the invoiced amount in cents.
void GravaTransacao(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& reply,
                    int64_t invoicedCents, char letter);

}  // namespace checkout
