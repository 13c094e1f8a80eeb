/*
 * Reads the user's three denial flags in a single query.
 */
#include "framework/rights.h"

#include "spine/shared_query.h"

namespace framework {

TDireitos LeDireitos() {
  spine::SharedQuery q(
      "SELECT NVL(VELKA.pkg_VELKA.get_NO_INSERT,0) NO_INSERT, NVL(VELKA.pkg_VELKA.get_NO_UPDATE,0) NO_UPDATE, "
      "NVL(VELKA.pkg_VELKA.get_NO_DELETE,0) NO_DELETE from DUAL");
  q.Open();
  auto denied = [&](const char* name) {
    db::TField& f = q.FieldByName(name);
    return !f.IsNull() && f.AsFloat() == 1;
  };
  // TDireitos is filled by position, so this order must match its members: insert, update, delete.
  return {denied("NO_INSERT"), denied("NO_UPDATE"), denied("NO_DELETE")};
}

}  // namespace framework
