#include "host/demo_services.h"

#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "platform/net/testing/registry_doubles.h"

namespace host {

namespace {

std::string Text(const oracle::Cursor& c, size_t column) {
  core::Variant v = c.Value(column);
  return v.IsNull() ? std::string() : v.AsString();
}

std::string Digits(const std::string& s) {
  std::string out;
  for (char ch : s)
    if (ch >= '0' && ch <= '9') out += ch;
  return out;
}

std::string RandomSecret() {
  std::random_device rd;
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 24; ++i) out += kHex[rd() % 16];
  return out;
}

void Exec(oracle::Session& s, const std::string& sql, oracle::Binds binds = {}) { s.Execute(sql, binds); }

}  // namespace

struct DemoServices::Impl {
  net::testing::EdocManagerDouble edoc;
  net::testing::PostalCodeDouble postal;
};

DemoServices::DemoServices(oracle::Session& session, int company) : impl_(std::make_unique<Impl>()) {
  oracle::Binds none;
  std::set<std::string> ceps;
  auto clients = session.Execute(
      "SELECT CGC, UF, RAZAO_SOCIAL, NOME_FANTAZIA, ENDERECO, NUMERO, BAIRRO, CIDADE, CODIGO_CIDADE, CEP, "
      "INSCRICAO_ESTADUAL FROM VELKA_FIN.CLIENTE WHERE TIPO_PESSOA = 'J' AND CGC IS NOT NULL",
      none);
  while (clients->Next()) {
    net::testing::RegistryEntry e;
    e.cnpj = Digits(Text(*clients, 0));
    e.uf = Text(*clients, 1);
    e.ie = Digits(Text(*clients, 10));
    if (e.ie.empty()) e.ie = e.cnpj.substr(0, 12);
    e.xNome = Text(*clients, 2);
    e.xFant = Text(*clients, 3);
    e.xRegApur = "NORMAL - REGIME PERIÓDICO DE APURAÇÃO";
    e.cnae = "4634601";
    e.xLgr = Text(*clients, 4);
    e.nro = Text(*clients, 5);
    e.xBairro = Text(*clients, 6);
    e.xMun = Text(*clients, 7);
    e.cMun = Text(*clients, 8);
    e.cep = Digits(Text(*clients, 9));
    impl_->edoc.Add(e);
    if (e.cep.size() == 8 && ceps.insert(e.cep).second)
      impl_->postal.Add({e.cMun, e.cep, e.xLgr, e.uf, e.xMun, e.xBairro});
  }

  const oracle::Binds empresa{{"EMPRESA", core::Variant(static_cast<double>(company))}};
  Exec(session, "UPDATE VELKA_FIS.EMPRESA SET CGC = '00100200000191' WHERE CODIGO_EMPRESA = :EMPRESA AND CGC IS NULL",
       empresa);
  Exec(session, "DELETE FROM VELKA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA", empresa);
  Exec(session,
       "INSERT INTO VELKA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA) "
       "VALUES (:EMPRESA, '127.0.0.1', :PORTA, 'DEMO', 'demo', :SENHA)",
       {{"EMPRESA", core::Variant(static_cast<double>(company))},
        {"PORTA", core::Variant(std::to_string(impl_->edoc.Port()))},
        {"SENHA", core::Variant(RandomSecret())}});
  if (session.InTransaction()) session.Commit();
  ::setenv("ESTOQUEVENDAS_CEP_HOST", impl_->postal.BaseUrl().c_str(), 1);
  ::setenv("ESTOQUEVENDAS_CEP_HASHAUT", RandomSecret().c_str(), 1);
  ::setenv("ESTOQUEVENDAS_CEP_INFO", "erp-host demo", 1);
}

DemoServices::~DemoServices() {
  ::unsetenv("ESTOQUEVENDAS_CEP_HOST");
  ::unsetenv("ESTOQUEVENDAS_CEP_HASHAUT");
  ::unsetenv("ESTOQUEVENDAS_CEP_INFO");
}

}  // namespace host
