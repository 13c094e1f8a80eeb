#include "platform/core/exceptions.h"
#include "platform/oracle/engine.h"

namespace oracle {
void RunBlock(StandInSession::Impl& impl, const std::string& text, Binds& binds) {
  (void)impl; (void)binds;
  throw core::EDatabaseError("ORA-06550: block not supported yet", 6550, text);
}
}  // namespace oracle
