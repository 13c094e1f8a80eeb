/*
 * Starts three loopback servers that play the outside services and points the database settings
 * and environment variables at them. The constructor fills the registry and postal doubles from
 * the company clients (TIPO_PESSOA 'J'), writes the connection rows, commits them and sets the
 * environment last. Card requests go to CardProcessor, whose one piece of state is the link
 * counter. The three servers share one RequestLog, so its writes are serialised.
 */
#include "host/demo_services.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "erpdb/erpdb.h"
#include "platform/net/json.h"
#include "platform/net/testing/loopback_server.h"
#include "platform/net/testing/registry_doubles.h"

namespace host {

namespace {

// A null column reads as an empty string, so callers need no null test of their own.
std::string Text(const oracle::Cursor& c, size_t column) {
  core::Variant v = c.Value(column);
  return v.IsNull() ? std::string() : v.AsString();
}

// Drops punctuation from document numbers and postal codes: "01310-100" becomes "01310100". Text
// without digits gives an empty string.
std::string Digits(const std::string& s) {
  std::string out;
  for (char ch : s)
    if (ch >= '0' && ch <= '9') out += ch;
  return out;
}

// Gives 24 hexadecimal digits, one draw of the random device for each.
std::string RandomSecret() {
  std::random_device rd;
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 24; ++i) out += kHex[rd() % 16];
  return out;
}

void Exec(oracle::Session& s, const std::string& sql, oracle::Binds binds = {}) { s.Execute(sql, binds); }

net::testing::ScriptedAnswer Reply(int status, std::string body) {
  return net::testing::ScriptedAnswer{status, std::move(body), "application/json", {}, {}};
}

// The card processor's checkout as far as the demo goes: tokens, payment links made, read and
// deleted, a link with no payment yet, and every capture or void confirmed.
net::testing::ScriptedAnswer CardProcessor(const net::testing::RecordedRequest& r, const std::string& base,
                                           std::atomic<int>& links) {
  // Without a '?' the find gives npos and the whole target is kept.
  const std::string path = r.target.substr(0, r.target.find('?'));
  if (path.ends_with("/oauth/token"))
    return Reply(200, net::Json{{"access_token", RandomSecret()}, {"token_type", "Bearer"}, {"expires_in", 3600}}.dump());
  // Tested before the link answers below, which would take "payments" for the id of a link.
  if (path.ends_with("/payments")) return Reply(200, R"({"productId":"demo","orders":[]})");
  // Under /orders/ a capture answers status 2 and any other request status 5.
  if (path.find("/orders/") != std::string::npos)
    return Reply(200, path.ends_with("/capture") ? R"({"status":2})" : R"({"status":5})");
  if (r.method == "DELETE") return Reply(204, "");
  // A missing body, one that does not parse or one without a price leaves "0"; the request is
  // still answered.
  std::string price = "0";
  try {
    if (!r.body.empty()) {
      // The member points into the parsed body, which must outlive it.
      const net::Json body = net::ParseJsonObject(r.body);
      if (const net::Json* p = net::FindMember(body, "price")) price = net::Text(*p);
    }
  } catch (const std::exception&) {
  }
  // Only plain digits pass: "1050" is kept, "10.50" and "-5" become "0".
  if (price.empty() || price.find_first_not_of("0123456789") != std::string::npos) price = "0";
  // A POST makes a new id, demo-1 for the first; the atomic increment keeps simultaneous requests
  // from getting the same one. Other methods repeat the last part of the path, so /v1/links/demo-1
  // answers for demo-1 without any record of the links made.
  const std::string id = r.method == "POST" ? "demo-" + std::to_string(++links) : path.substr(path.rfind('/') + 1);
  return Reply(r.method == "POST" ? 201 : 200, net::Json{{"id", id}, {"shortUrl", base + "/pay/" + id}, {"price", price}}.dump());
}

// The checkout API 1 at the card double, every resource on, and the demo's card kinds served by it.
void PointCheckout(oracle::Session& session, const std::string& url) {
  // The rows that name the API go before the API itself, and both go before the inserts, so
  // another run replaces them instead of adding a second set.
  Exec(session, "DELETE FROM VELKA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_API = 1");
  Exec(session, "DELETE FROM VELKA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1");
  Exec(session,
       "INSERT INTO VELKA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
       "VALUES (1, 'Corvanta', :URL, 'demo', :SENHA)",
       {{"URL", core::Variant(url + "/v1/")}, {"SENHA", core::Variant(RandomSecret())}});
  // The second of each pair is stored in the STORED_PROCEDURE column and is a path under the API's
  // URL: "oauth/token" after ".../v1/" gives the ending that CardProcessor tests for.
  const std::pair<const char*, const char*> resources[] = {
      {"Token", "oauth/token"},          {"CriarLinkPagamento", "links"},
      {"AtualizarLinkPagamento", "links"}, {"ConsultarLinkPagamento", "links"},
      {"ExcluirLinkPagamento", "links"},   {"ConsultarPagamentoIDLink", "links"},
      {"ConsultarPagamentoCheckoutOrderNumber", "orders"}, {"CapturarTransacao", "orders"},
      {"CancelarTransacao", "orders"}};
  // Numbers the resources from 1 to 9 in the order of the table.
  int id = 0;
  for (const auto& [name, service] : resources)
    Exec(session,
         "INSERT INTO VELKA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
         "STORED_PROCEDURE) VALUES (:ID, 1, :NOME, :SERVICO)",
         {{"ID", core::Variant(static_cast<double>(++id))}, {"NOME", core::Variant(std::string(name))},
          {"SERVICO", core::Variant(std::string(service))}});
  Exec(session, "UPDATE VELKA_FIN.ESPECIE_COBRANCA SET TIPO_INTEGRACAO_API = 1, ID_INTEGRACAO_API = 1 WHERE TIPO = 'CT'");
}

// One line per answered request: local time, service, method, target as sent, status.
class RequestLog {
 public:
  // Opened for appending, so earlier runs stay in the log. A failure here stops the DemoServices
  // constructor before it has changed any setting.
  explicit RequestLog(const std::string& path) : out_(path, std::ios::app) {
    if (!out_) throw std::runtime_error("the demo's service log cannot be written: " + path);
  }
  // The returned observer keeps a pointer to this log, which must therefore outlive the server it
  // is given to.
  net::testing::LoopbackServer::Observer For(std::string service) {
    return [this, service = std::move(service)](const net::testing::RecordedRequest& r, int status) {
      Write(service, r, status);
    };
  }

 private:
  void Write(const std::string& service, const net::testing::RecordedRequest& r, int status) {
    // Each call fills its own tm through localtime_r, as several server threads may be here at
    // once.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    // Held for the whole line, so that lines from different servers do not mix.
    std::lock_guard lock(mutex_);
    out_ << when << '\t' << service << '\t' << r.method << '\t' << r.target << '\t' << status << '\n';
    // Flushed per line, so the log can be read while the host is still running.
    out_.flush();
  }
  std::mutex mutex_;
  std::ofstream out_;
};

}  // namespace

struct DemoServices::Impl {
  explicit Impl(const std::string& logFile) : log(logFile) {
    edoc.Server().SetObserver(log.For("edoc"));
    postal.Server().SetObserver(log.For("cep"));
    card.SetObserver(log.For("cartao"));
  }
  // Declared first: the servers, whose threads write to it, stop before it closes.
  RequestLog log;
  net::testing::EdocManagerDouble edoc;
  net::testing::PostalCodeDouble postal;
  net::testing::LoopbackServer card;
  std::atomic<int> links{0};
};

DemoServices::DemoServices(oracle::Session& session, int company, const std::string& logFile)
    : impl_(std::make_unique<Impl>(logFile)) {
  oracle::Binds none;
  // Postal codes already added: clients may share one, and the first client read with it supplies
  // the address.
  std::set<std::string> ceps;
  // The column numbers passed to Text below follow this list, from 0 for CGC to 10 for
  // INSCRICAO_ESTADUAL; a change in the order must be made in both places.
  auto clients = session.Execute(
      "SELECT CGC, UF, RAZAO_SOCIAL, NOME_FANTAZIA, ENDERECO, NUMERO, BAIRRO, CIDADE, CODIGO_CIDADE, CEP, "
      "INSCRICAO_ESTADUAL FROM VELKA_FIN.CLIENTE WHERE TIPO_PESSOA = 'J' AND CGC IS NOT NULL",
      none);
  while (clients->Next()) {
    net::testing::RegistryEntry e;
    e.cnpj = Digits(Text(*clients, 0));
    e.uf = Text(*clients, 1);
    e.ie = Digits(Text(*clients, 10));
    // A client with no digits in its state registration gets the first 12 of its CNPJ:
    // 12345678000190 gives 123456780001.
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
    // The length is tested first, so a code without exactly 8 digits neither enters the set nor
    // reaches the postal double.
    if (e.cep.size() == 8 && ceps.insert(e.cep).second)
      impl_->postal.Add({e.cMun, e.cep, e.xLgr, e.uf, e.xMun, e.xBairro});
  }

  const oracle::Binds empresa{{"EMPRESA", core::Variant(static_cast<double>(company))}};
  // Fills in a CNPJ only where the company has none; one already there is kept.
  Exec(session, "UPDATE VELKA_FIS.EMPRESA SET CGC = '00100200000191' WHERE CODIGO_EMPRESA = :EMPRESA AND CGC IS NULL",
       empresa);
  // The company's old row is removed whole, so columns not named in the insert do not keep their
  // former values.
  Exec(session, "DELETE FROM VELKA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA", empresa);
  Exec(session,
       "INSERT INTO VELKA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA) "
       "VALUES (:EMPRESA, '127.0.0.1', :PORTA, 'DEMO', 'demo', :SENHA)",
       {{"EMPRESA", core::Variant(static_cast<double>(company))},
        {"PORTA", core::Variant(std::to_string(impl_->edoc.Port()))},
        {"SENHA", core::Variant(RandomSecret())}});
  // Captures the Impl pointer, which stays the same while impl_ owns it, and a copy of the base
  // URL for the payment links. The handler is in place before PointCheckout publishes the address.
  impl_->card.SetHandler([impl = impl_.get(), base = impl_->card.BaseUrl()](const net::testing::RecordedRequest& r) {
    return CardProcessor(r, base, impl->links);
  });
  PointCheckout(session, impl_->card.BaseUrl());
  // Other connections cannot see these rows until they are committed.
  if (session.InTransaction()) session.Commit();
  ::setenv("ESTOQUEVENDAS_CEP_HOST", impl_->postal.BaseUrl().c_str(), 1);
  ::setenv("ESTOQUEVENDAS_CEP_HASHAUT", RandomSecret().c_str(), 1);
  ::setenv("ESTOQUEVENDAS_CEP_INFO", "erp-host demo", 1);
  // The library's own connections (the checkout's among them) take the demo's role; a role
  // password the user set is kept.
  ::setenv("ESTOQUEVENDAS_ROLE_PASSWORD", erpdb::DefaultSettings().rolePassword.c_str(), 0);
}

// The variables go while the doubles still run, since impl_ is destroyed after this body.
// ESTOQUEVENDAS_ROLE_PASSWORD stays, as its value may be the user's own.
DemoServices::~DemoServices() {
  ::unsetenv("ESTOQUEVENDAS_CEP_HOST");
  ::unsetenv("ESTOQUEVENDAS_CEP_HASHAUT");
  ::unsetenv("ESTOQUEVENDAS_CEP_INFO");
}

}  // namespace host
