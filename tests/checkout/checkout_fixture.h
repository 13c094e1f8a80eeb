#pragma once
// A fresh stand-in ERP database with the library's data module, one card order, the checkout's
// API configured against a fake card processor on loopback, and both clocks fixed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "checkout/checkout_conn.h"
#include "checkout/corvanta_checkout.h"
#include "erpdb/erpdb.h"
#include "platform/net/testing/loopback_server.h"
#include "platform/ui/driver/driver.h"
#include "spine/data_module.h"
#include "tests/support/fresh_database.h"

namespace checkout::testing {

using net::testing::RecordedRequest;
using net::testing::ScriptedAnswer;

inline ScriptedAnswer Reply(int status, std::string body) {
  return ScriptedAnswer{status, std::move(body), "application/json", {}, {}};
}

class CheckoutDb : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The fixture's rows and checks run as the administrator.
  oracle::StandInSession& Admin() { return *admin_; }
  void Exec(const std::string& sql) { admin_->Exec(sql); }
  core::Variant Value(const std::string& sql) { return admin_->QueryValue(sql); }
  std::string Text(const std::string& sql) { return Value(sql).AsString(); }
  int Count(const std::string& table) { return static_cast<int>(Value("SELECT COUNT(*) FROM " + table).AsInteger()); }

  // A column of the fixture's order, and of its latest card-history row.
  std::string Order(const char* column) {
    return Text(std::string("SELECT ") + column + " FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100");
  }
  std::string History(const char* column) {
    return Text(std::string("SELECT ") + column +
                " FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE ID_HISTORICO_TRANSACAO_CARTAO = "
                "(SELECT MAX(ID_HISTORICO_TRANSACAO_CARTAO) FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO)");
  }

  // The stored token is valid for an hour unless a test says otherwise.
  void TokenValidUntil(const char* validity);
  void DisableResource(const std::string& name);
  std::vector<RecordedRequest> Requests() const { return processor_.Requests(); }

  static constexpr const char* kOrder = "100";
  // Noon of 15 December 2026 on both clocks (local time, UTC-3).
  core::TDateTime now_ = 0;
  std::string savedTz_;
  bool hadTz_ = false;
  testsupport::FreshDatabase erp_;
  std::unique_ptr<oracle::StandInSession> admin_;
  std::unique_ptr<ui::testing::TestDriver> ui_;
  net::testing::LoopbackServer processor_;
  TCorvantaCheckout checkout_;
};

}  // namespace checkout::testing
