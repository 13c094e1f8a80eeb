#pragma once
// What the ERP application does to its own session before it hands it to the library: the role,
// NLS and company, and the "*BDE*" rows of VELKA.VELKA_SESSION that DBSync reads.
#include <string>
#include <utility>
#include <vector>

#include "platform/oracle/session.h"

namespace host {

using SessionParameterList = std::vector<std::pair<std::string, std::string>>;

// The connection parameters the ERP application hands to the library, in this order.
SessionParameterList SessionParameters(const std::string& database, const std::string& user,
                                       const std::string& password);

// Role (when a role password is given), NLS settings and company. The role password never
// leaves in an error, neither in its message nor in its statement.
void PrepareSession(oracle::Session& session, const std::string& rolePassword, int company);

// The rows the host leaves for DBSync, removed again when this goes out of scope, whatever the
// library did with them: they hold the password.
class SessionRows {
 public:
  SessionRows(oracle::Session& session, const SessionParameterList& params);
  ~SessionRows();
  SessionRows(const SessionRows&) = delete;
  SessionRows& operator=(const SessionRows&) = delete;

 private:
  void Remove() noexcept;
  oracle::Session& session_;
};

}  // namespace host
