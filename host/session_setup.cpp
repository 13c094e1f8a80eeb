/*
 * Brings a database session into the state the library works from: an optional role, the NLS
 * settings and the company, and then one table row per connection parameter for as long as a
 * SessionRows object lives. The position of a parameter in the list becomes its row's number.
 * SessionRows holds only a reference, so the session has to outlive it.
 */
#include "host/session_setup.h"

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/variant.h"

namespace host {

namespace {

constexpr const char* kRowsPattern = "*BDE*%";
constexpr const char* kHidden = "********";

std::string Masked(const std::string& text, const std::string& secret) {
  return secret.empty() ? text : core::StringReplace(text, secret, kHidden, core::rfReplaceAll);
}

}  // namespace

SessionParameterList SessionParameters(const std::string& database, const std::string& user,
                                       const std::string& password) {
  return {
      {"SERVER NAME", database}, {"USER NAME", user}, {"PASSWORD", password},
      {"LANGUAGE", "1"},         {"DEFAULT COMPANY", "1"},
  };
}

void PrepareSession(oracle::Session& session, const std::string& rolePassword, int company) {
  oracle::Binds none;
  if (!rolePassword.empty()) {
    try {
      session.Execute("SET ROLE VELKA_USER IDENTIFIED BY \"" + rolePassword + "\"", none);
    } catch (const core::EDatabaseError& e) {
      // The password is part of the statement's text, so message and statement are both masked;
      // the native code is kept for callers that tell errors apart by it.
      throw core::EDatabaseError(Masked(e.Message(), rolePassword), e.NativeCode(),
                                 Masked(e.Statement(), rolePassword));
    } catch (const std::exception& e) {
      throw core::Exception(Masked(e.what(), rolePassword));
    }
  }
  session.Execute("BEGIN VELKA.SET_NLS_PARAMETERS; END;", none);
  oracle::Binds binds{{"empresa", core::Variant(static_cast<double>(company))}};
  session.Execute("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(:empresa); END;", binds);
}

SessionRows::SessionRows(oracle::Session& session, const SessionParameterList& params) : session_(session) {
  try {
    for (size_t i = 0; i < params.size(); ++i) {
      // The first pair becomes the row "*BDE*SERVER NAME" with N_VALUE 1, the fifth "*BDE*DEFAULT
      // COMPANY" with N_VALUE 5.
      oracle::Binds binds{{"NAME", core::Variant("*BDE*" + params[i].first)},
                          {"C_VALUE", core::Variant(params[i].second)},
                          {"N_VALUE", core::Variant(static_cast<int64_t>(i + 1))}};
      session_.Execute("INSERT INTO VELKA.VELKA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :C_VALUE, :N_VALUE)",
                       binds);
    }
  } catch (...) {
    // No destructor runs for an object whose constructor threw, so the rows inserted before the
    // failure are removed here.
    Remove();
    throw;
  }
}

SessionRows::~SessionRows() { Remove(); }

void SessionRows::Remove() noexcept {
  try {
    oracle::Binds binds{{"PATTERN", core::Variant(std::string(kRowsPattern))}};
    session_.Execute("DELETE FROM VELKA.VELKA_SESSION WHERE NAME LIKE :PATTERN", binds);
  } catch (...) {
    // Nothing more can be done for rows the session cannot delete; the failure that got here counts.
  }
}

}  // namespace host
