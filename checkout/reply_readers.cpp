/*
 * Turns the text of each processor reply into a typed value in two steps: ReadReply parses the
 * whole text once, then the reader picks members out of the object by name. Members fetched with
 * Member are the ones a reader counts on, while those fetched with FindMember may be missing and
 * leave a default behind. LinkIdOf stands apart: it swallows every failure and salvages an id even
 * from text that no longer parses.
 */
#include "checkout/reply_readers.h"

#include <regex>

#include "checkout/json_fields.h"
#include "platform/core/strings.h"
#include "platform/net/json.h"

namespace checkout {

namespace {

net::Json ReadReply(const std::string& reply) {
  // Tested before parsing, so an empty reply gives its own message instead of a JSON error.
  if (reply.empty()) throw core::Exception(kRetornoVazio);
  return net::ParseJsonObject(reply);
}

core::TDateTime ProcessorTime(const net::Json& object, const char* name) {
  return net::UtcToLocal(net::ParseIso8601(net::Text(net::Member(object, name)), name));
}

}  // namespace

LinkReply ReadLinkReply(const std::string& reply) {
  net::Json link = ReadReply(reply);
  LinkReply r;
  const net::Json& id = net::Member(link, "id");
  // A null id becomes empty text, so the check below reports it with its own message.
  r.id = id.is_null() ? std::string() : net::Text(id);
  // A link without its id could never be changed or deleted again.
  if (core::Trim(r.id).empty()) throw core::EConvertError("O retorno não identifica o link (campo 'id' vazio)");
  r.shortUrl = net::Text(net::Member(link, "shortUrl"));
  r.price = net::WholeNumber(net::Member(link, "price"), "price");
  if (net::FindMember(link, "expirationDate")) r.expiration = ProcessorTime(link, "expirationDate");
  return r;
}

PaymentByLink ReadPaymentByLink(const std::string& reply) {
  net::Json payment = ReadReply(reply);
  const net::Json& orders = net::Member(payment, "orders");
  if (!orders.is_array()) throw core::EConvertError("Campo 'orders' não é uma lista");
  PaymentByLink r;
  // Only hasOrder tells this result from a real payment: created, code and price stay 0.
  if (orders.empty()) return r;
  net::Member(payment, "productId");
  const net::Json& order = orders.front();
  r.hasOrder = true;
  r.orderNumber = net::Text(net::Member(order, "orderNumber"));
  const net::Json& pay = net::Member(order, "payment");
  r.created = ProcessorTime(pay, "createdDate");
  r.code = CodigoStatus(net::Text(net::Member(pay, "status")));
  r.price = net::WholeNumber(net::Member(pay, "price"), "price");
  return r;
}

PaymentByOrder ReadPaymentByOrder(const std::string& reply) {
  net::Json answer = ReadReply(reply);
  const net::Json& items = net::Member(net::Member(answer, "cart"), "items");
  PaymentByOrder r;
  if (items.is_array() && !items.empty()) {
    // An item without unitPrice gives "0"; an empty cart leaves the text empty.
    const net::Json* price = net::FindMember(items.front(), "unitPrice");
    r.unitPrice = price ? net::Text(*price) : "0";
  }
  const net::Json& pay = net::Member(answer, "payment");
  r.created = ProcessorTime(pay, "createdDate");
  r.finished = ProcessorTime(pay, "finishedDate");
  r.code = CodigoStatus(net::Text(net::Member(pay, "status")));
  if (const net::Json* code = net::FindMember(pay, "authorizationCode")) r.authorizationCode = net::Text(*code);
  if (const net::Json* brand = net::FindMember(pay, "brand")) r.brand = net::Text(*brand);
  return r;
}

// The text is converted here rather than in ReadPaymentByOrder, so a price that is no whole number
// does not stop the payment's status from being read.
int64_t PaymentByOrder::UnitPriceCents() const { return net::WholeNumber(net::Json(unitPrice), "unitPrice"); }

int64_t ReadTransactionStatus(const std::string& reply) {
  return net::WholeNumber(net::Member(ReadReply(reply), "status"), "status");
}

std::string LinkIdOf(const std::string& reply) noexcept {
  try {
    return net::Text(net::Member(net::ParseJsonObject(reply), "id"));
  } catch (...) {
  }
  try {
    // The closing quote is required, so an id cut in the middle does not match: {"id":"abc","pri
    // gives abc, {"id":"ab gives nothing.
    static const std::regex whole(R"re("id"\s*:\s*"([^"\\]{1,200})")re");
    std::smatch m;
    // The limit bounds the work of the regex on a long reply.
    const std::string head = reply.substr(0, 4096);
    if (std::regex_search(head, m, whole)) return m[1].str();
  } catch (...) {
  }
  return {};
}

}  // namespace checkout
