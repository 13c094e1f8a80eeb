#pragma once
// A query of its own on "Data_Base" for one statement, freed when it goes out of scope (also when
// the statement fails).
#include <string>

#include "platform/db/query.h"

namespace spine {

inline constexpr const char* kDatabaseName = "Data_Base";

class SharedQuery : public db::TQuery {
 public:
  explicit SharedQuery(const std::string& sql = {}) {
    SetDatabaseName(kDatabaseName);
    if (!sql.empty()) SQL().SetText(sql);
  }
};

}  // namespace spine
