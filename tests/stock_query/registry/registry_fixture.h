/*
 * Points the system under test at doubles living in the same process. The doubles are members, so
 * they exist before SetUp runs, and SetUp can write the manager's port into the parameter row and
 * the postal-code URL into the environment. TearDown removes those variables again, because the
 * environment outlives each test.
 */
#pragma once
// A fresh database behind "Data_Base" with company 1 pointed at an e-document manager double and
// the postal-code service double, on Tuesday 10/03/2026 at 10:00.
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/net/testing/registry_doubles.h"
#include "tests/framework/fixture.h"

namespace registrytest {

inline constexpr const char* kUsuarioEdoc = "edoc user";
// The & and : have meanings of their own in URL forms and in user:password pairs, so a request
// that carries them unescaped would not deliver this value.
inline constexpr const char* kSenhaEdoc = "s3cr&t:pw";
inline constexpr const char* kHashCep = "hash-da-instalacao";

class RegistryDb : public fwtest::DatabaseFixture {
 protected:
  void SetUp() override {
    // The base goes first: the lines below use the database and session it prepares.
    fwtest::DatabaseFixture::SetUp();
    clock = std::make_shared<core::FixedClock>(core::EncodeDateTime(2026, 3, 10, 10, 0, 0));
    database->SetClock(clock);
    session->State().company = core::Variant(1.0);
    Exec("UPDATE VELKA_FIS.EMPRESA SET CGC = '99888777000166' WHERE CODIGO_EMPRESA = 1");
    Exec("INSERT INTO VELKA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA) "
         "VALUES (1, '127.0.0.1', :1, 'Grupo A&B', :2, :3)",
         {std::to_string(edoc.Port()), kUsuarioEdoc, kSenhaEdoc});
    setenv("ESTOQUEVENDAS_CEP_HOST", cep.BaseUrl().c_str(), 1);
    setenv("ESTOQUEVENDAS_CEP_HASHAUT", kHashCep, 1);
    setenv("ESTOQUEVENDAS_CEP_INFO", "estoquevendas teste", 1);
    setenv("ESTOQUEVENDAS_SETTINGS", "/nonexistent/library.ini", 1);
  }
  void TearDown() override {
    unsetenv("ESTOQUEVENDAS_CEP_HOST");
    unsetenv("ESTOQUEVENDAS_CEP_HASHAUT");
    unsetenv("ESTOQUEVENDAS_CEP_INFO");
    unsetenv("ESTOQUEVENDAS_SETTINGS");
    fwtest::DatabaseFixture::TearDown();
  }
  int64_t Count(const std::string& sql) { return Value(sql).AsInteger(); }

  std::shared_ptr<core::FixedClock> clock;
  net::testing::EdocManagerDouble edoc;
  net::testing::PostalCodeDouble cep;
};

}  // namespace registrytest
