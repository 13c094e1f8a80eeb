#pragma once
// The slips keep money in the core's exact fixed-point type.
#include "platform/core/currency.h"

namespace cobranca {
using core::Currency;
}  // namespace cobranca
