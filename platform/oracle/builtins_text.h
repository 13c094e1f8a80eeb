#pragma once
// Internal to platform/oracle: TO_CHAR's and TO_DATE's masks (builtins_text.cpp). The conversions
// the session also uses are declared in engine.h.
#include <string>

#include "platform/core/datetime.h"

namespace oracle {

struct SessionState;

std::string FormatDate(core::TDateTime d, const std::string& mask);
// Reads the date fields the mask names; separators in the text may differ from the mask's.
bool ParseDateFormat(const std::string& text, const std::string& mask, core::TDateTime& out);
// TO_CHAR(n, mask): 9 and 0 digits, G and D (NLS), ',' and '.', L (currency), FM, a leading sign.
std::string FormatNumber(double value, const std::string& mask, const SessionState& nls);
bool LooksLikeDateMask(const std::string& mask);

}  // namespace oracle
