#pragma once
// The stand-in database the fuzz targets run against: a few tables of every column type, a
// sequence, and a function, a procedure and a table function.
#include <memory>

#include "platform/oracle/stand_in.h"

namespace fuzz {

oracle::StandInSession& Session();

// Runs the statement inside a transaction that is rolled back, reading every row and value.
// Oracle errors are answers; anything else escapes to the fuzzer as a finding.
void RunAndDiscard(const std::string& statement, oracle::Binds& binds);

}  // namespace fuzz
