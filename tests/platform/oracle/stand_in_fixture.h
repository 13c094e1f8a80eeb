#pragma once
// A stand-in database of its own for each test: a few tables, a sequence, test routines and a
// fixed server clock (2026-03-10 14:30:00).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/oracle/stand_in.h"

namespace oratest {

class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // The rows of a query as text: a header "A|B", then one line per row; Null as <null>, dates as
  // YYYY-MM-DD HH:MM:SS, numbers in C form.
  std::string Rows(const std::string& sql, oracle::Binds binds = {});
  std::string Rows(oracle::StandInSession& s, const std::string& sql, oracle::Binds binds = {});
  void Exec(const std::string& sql, oracle::Binds binds = {});

  static constexpr const char* kUser = "SCOTT";
  static constexpr const char* kPassword = "tiger.test";
  static constexpr const char* kRolePassword = "role.test";
  std::shared_ptr<oracle::StandInDatabase> db;
  std::unique_ptr<oracle::StandInSession> s;
};

std::string Text(const core::Variant& v);
// Calls of the body of VELKA.PKG_TESTE.PRECO_VEZES so far.
int& ChamadasPrecoVezes();

}  // namespace oratest
