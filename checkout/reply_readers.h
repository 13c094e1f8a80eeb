#pragma once
// The card processor's replies read into the values the checkout records. Each reader raises
// core::Exception (or core::EConvertError) with a clear message for a reply that is empty, not
// JSON, of the wrong shape or with members of the wrong type, and never anything else.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/datetime.h"

namespace checkout {

inline constexpr const char* kRetornoVazio = "Retorno da API vazio. Por favor verifique.";

// A created, changed or read payment link; its time in the server's local time.
struct LinkReply {
  std::string id, shortUrl;
  int64_t price = 0;  // cents
  std::optional<core::TDateTime> expiration;
};
LinkReply ReadLinkReply(const std::string& reply);

// The payment made through a link; no order when the processor has none yet.
struct PaymentByLink {
  bool hasOrder = false;
  std::string orderNumber;
  core::TDateTime created = 0;
  int code = 0;
  int64_t price = 0;
};
PaymentByLink ReadPaymentByLink(const std::string& reply);

// A payment read by the processor's order number. The amount is read only when recorded: an
// order without items has none.
struct PaymentByOrder {
  std::string unitPrice;
  core::TDateTime created = 0, finished = 0;
  int code = 0;
  std::string authorizationCode, brand;
  int64_t UnitPriceCents() const;
};
PaymentByOrder ReadPaymentByOrder(const std::string& reply);

// The numeric status of a capture or void reply.
int64_t ReadTransactionStatus(const std::string& reply);

// The id of a link reply, empty when it has none (for a link that could not be recorded). A reply
// cut short still names its link when its "id" member arrived whole.
std::string LinkIdOf(const std::string& reply) noexcept;

}  // namespace checkout
