// libFuzzer target: every reader of the card processor's replies, on any bytes, either gives its
// values or raises core::Exception; the member search never raises at all.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "checkout/json_fields.h"
#include "checkout/reply_readers.h"
#include "platform/core/exceptions.h"

namespace {

template <class Read>
void Expect(Read read) {
  try {
    read();
  } catch (const core::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 6) {
    case 0: Expect([&] { checkout::ReadLinkReply(reply); }); break;
    case 1: Expect([&] { checkout::ReadPaymentByLink(reply); }); break;
    case 2: Expect([&] { checkout::ReadPaymentByOrder(reply).UnitPriceCents(); }); break;
    case 3: Expect([&] { checkout::ReadTransactionStatus(reply); }); break;
    case 4: checkout::LinkIdOf(reply); break;
    default: checkout::CampoJsonString(reply, "orderNumber"); checkout::CodigoStatus(reply); break;
  }
  return 0;
}
