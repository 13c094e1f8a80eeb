// The taxpayer-registry query against the e-document manager's double.
#include "stock_query/registry/consulta_cadastro.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/testing/loopback_server.h"
#include "tests/stock_query/registry/registry_fixture.h"

namespace {

using net::testing::RegistryAnswer;
using net::testing::RegistryEntry;
using net::testing::ScriptedAnswer;
using stock_query::TF_SEFAZ;

constexpr const char* kCnpj = "11222333000144";

ScriptedAnswer A(int status, std::string body, const char* type = "text/xml") {
  return {status, std::move(body), type, {}, {}};
}

RegistryEntry Frigorifico(const std::string& ie, const std::string& cSit) {
  RegistryEntry e;
  e.cnpj = kCnpj;
  e.ie = ie;
  e.uf = "SP";
  e.cSit = cSit;
  e.xNome = "Boi & Cia Frigorífico Ltda";
  e.xFant = "Boi &amp; Cia";  // the manager sends some names already escaped once more
  e.xRegApur = "NORMAL";
  e.cnae = "1011201";
  e.xLgr = "Av. Paulista";
  e.nro = "1000";
  e.xCpl = "Sala " + ie.substr(0, 2);
  e.xBairro = "Bela Vista";
  e.cMun = "3550308";
  e.xMun = "São Paulo";
  e.cep = "01310100";
  return e;
}

class Registry : public registrytest::RegistryDb {
 protected:
  void SetUp() override {
    RegistryDb::SetUp();
    form = ui::Make<TF_SEFAZ>(nullptr, "F_SEFAZ");
    form->TempoLimiteLeitura = 2000;
  }
  void TearDown() override {
    ui::TComponent::Free(form);
    RegistryDb::TearDown();
  }
  int Cached() { return static_cast<int>(Count("SELECT COUNT(*) FROM VELKA.CACHE_CADASTRO")); }
  TF_SEFAZ* form = nullptr;
};

// Each kind of answer of the manager: the result, what is read, and whether it is kept a day.
TEST_F(Registry, EachAnswerKindGivesItsResultAndOnlyAnswersWithAStatusAreCached) {
  const std::string motivo111 = "Consulta cadastro com uma ocorrência";
  const std::string doisBlocos = RegistryAnswer("112", "Consulta cadastro com mais de uma ocorrência", "SP", kCnpj,
                                                {Frigorifico("111111111111", "0"), Frigorifico("222222222222", "1")});
  const std::string nenhumHabilitado =
      RegistryAnswer("112", "mais de uma", "SP", kCnpj,
                     {Frigorifico("111111111111", "0"), Frigorifico("222222222222", "0"), Frigorifico("333333333333", "2")});
  std::string longo = RegistryAnswer("111", motivo111, "SP", kCnpj, {Frigorifico("111111111111", "1")});
  size_t caracteres = 0;
  for (unsigned char ch : longo) caracteres += (ch & 0xC0) != 0x80;
  longo.insert(longo.find("</retConsCad>"), std::string(4001 - caracteres, ' '));  // characters, not bytes
  std::string dezMb = RegistryAnswer("111", motivo111, "SP", kCnpj, {Frigorifico("111111111111", "1")});
  dezMb.insert(dezMb.find("</retConsCad>"), std::string(10u << 20, 'x'));
  struct Case {
    const char* name;
    ScriptedAnswer answer;
    int result;
    const char* status;
    std::string motivo;  // a part of MotivoRetorno
    const char* ie;      // of the registration taken
    int cached;
  } cases[] = {
      {"enabled", A(200, RegistryAnswer("111", motivo111, "SP", kCnpj, {Frigorifico("111111111111", "1")}), "text/xml"),
       0, "111", motivo111, "111111111111", 1},
      {"not enabled", A(200, RegistryAnswer("111", motivo111, "SP", kCnpj, {Frigorifico("111111111111", "0")}), "text/xml"),
       1, "111", motivo111, "111111111111", 1},
      {"several, the second enabled", A(200, doisBlocos, "text/xml"), 0, "112", "mais de uma", "222222222222", 1},
      {"several, none enabled", A(200, nenhumHabilitado, "text/xml"), 1, "112", "mais de uma", "333333333333", 1},
      // A rejection is asked again next time: the client may be registered by then.
      {"not registered", A(200, RegistryAnswer("259", "Rejeição: CNPJ não cadastrado", "SP", kCnpj, {}), "text/xml"), -1,
       "259", "não cadastrado", "", 0},
      {"rejection 999", A(200, RegistryAnswer("999", "Rejeição: Erro não catalogado", "SP", kCnpj, {}), "text/xml"), -1,
       "999", "Erro não catalogado", "", 0},
      {"manager exception",
       A(200, "EspdManNFeException|Erro ao comunicar com a SEFAZ; tente novamente|EXCEPTION", "text/plain"), -1, "",
       "Erro ao comunicar com a SEFAZ tente novamente", "", 0},
      {"4,001 characters", A(200, longo, "text/xml"), 0, "111", motivo111, "111111111111", 0},
      // Every answer that cannot be read fails as an unreachable manager does, in the same words.
      {"no XML", A(200, "<html><body>502 Bad Gateway</body></html>", "text/html"), -1, "",
       "Conexão com eDoc falhou: resposta sem situação", "", 0},
      {"truncated", A(200, "<retConsCad><infCons><cStat>11", "text/xml"), -1, "",
       "Conexão com eDoc falhou: resposta incompleta ou ilegível", "", 0},
      {"cut after its status",
       A(200, R"(<retConsCad versao="2.00"><infCons><cStat>111</cStat><xMotivo>Consulta)", "text/xml"), -1, "",
       "Conexão com eDoc falhou: resposta incompleta ou ilegível", "", 0},
      {"HTTP error", A(500, "internal failure", "text/plain"), -1, "", "HTTP 500 - internal failure", "", 0},
      {"10 MB", A(200, dezMb, "text/xml"), -1, "", "resposta maior que 4 MB", "", 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM VELKA.CACHE_CADASTRO");
    edoc.Server().Queue(c.answer);
    EXPECT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), c.result);
    const auto& x = form->XMLCadastro;
    EXPECT_EQ(x.SituacaoRetorno, c.status);
    EXPECT_NE(x.MotivoRetorno.find(c.motivo), std::string::npos) << x.MotivoRetorno;
    EXPECT_EQ(x.IE, c.ie);
    EXPECT_EQ(Cached(), c.cached);
    // The text of every answer that came back (an HTTP error is none).
    if (c.answer.status == 200 && c.answer.body.size() < (1u << 20)) {
      EXPECT_EQ(x.XML, c.answer.body);
    }
    EXPECT_EQ(x.MotivoRetorno.find(registrytest::kSenhaEdoc), std::string::npos);
  }
}

TEST_F(Registry, ReadsTheRegistrationAsTheDialogShowsIt) {
  RegistryEntry semCidade = Frigorifico("111111111111", "1");
  semCidade.xMun = "-";
  Exec("INSERT INTO VELKA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (7, 7, 'SÃO PAULO', 'SP', 3550308)");
  edoc.Server().Queue(A(200, RegistryAnswer("111", "uma", "SP", kCnpj, {Frigorifico("111111111111", "1")}), "text/xml"));
  ASSERT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), 0);
  const auto& x = form->XMLCadastro;
  EXPECT_EQ(x.SituacaoCadastro, "1");
  EXPECT_EQ(x.Nome, "Boi & Cia Frigorífico Ltda");
  EXPECT_EQ(x.Fantasia, "Boi &amp; Cia");  // one level of references is decoded, no more
  EXPECT_EQ(x.Endereco, "Av. Paulista, Sala 11");
  EXPECT_EQ(x.Numero, "1000");
  EXPECT_EQ(x.Bairro, "Bela Vista");
  EXPECT_EQ(x.Cidade, "São Paulo");
  EXPECT_EQ(x.CEP, "01310-100");
  EXPECT_EQ(x.UF, "SP");
  EXPECT_EQ(x.RegimeApuracao, "NORMAL");
  EXPECT_EQ(x.CNAE, "1011201");
  EXPECT_EQ(form->lbCEP->Caption(), "01310-100");
  EXPECT_EQ(form->rbEnderecoSefaz->Caption(), "Av. Paulista, Sala 11 1000 Bela Vista São Paulo-SP");
  EXPECT_EQ(form->LProgresso->Caption(), "Retorno: 111 - uma");

  // A city given only by its IBGE code is the recorded city of that code in the answer's state.
  edoc.Server().Queue(A(200, RegistryAnswer("111", "uma", "SP", "00111222000133", {semCidade}), "text/xml"));
  ASSERT_EQ(form->ConsultaCNPJ("00111222000133", "SP", 1), 0);
  EXPECT_EQ(form->XMLCadastro.Cidade, "SÃO PAULO");
}

// The walk over several registrations stops at the client's own state registration.
TEST_F(Registry, SeveralRegistrationsStopAtTheClientsOwnRegistration) {
  Exec("INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, TIPO_PESSOA, CGC, INSCRICAO_ESTADUAL, UF) "
       "VALUES (1, 'J', '11.222.333/0001-44', '222.222.222.222', 'SP')");
  edoc.Server().Queue(A(200,
                       RegistryAnswer("112", "mais de uma", "SP", kCnpj,
                                      {Frigorifico("111111111111", "2"), Frigorifico("222222222222", "0"),
                                       Frigorifico("333333333333", "1")})));
  EXPECT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), 1);
  EXPECT_EQ(form->XMLCadastro.IE, "222222222222");
  EXPECT_EQ(form->XMLCadastro.Endereco, "Av. Paulista, Sala 22");
}

TEST_F(Registry, SendsTheQueryWithItsHeadersAndBasicAuthentication) {
  const std::string cnpj = "11.222.333/0001-4A";  // punctuation and a letter go as they are, encoded
  EXPECT_EQ(form->ConsultaCNPJ(cnpj, "SP", 1), -1);
  EXPECT_EQ(form->XMLCadastro.SituacaoRetorno, "259");
  auto got = edoc.Server().Requests();
  ASSERT_EQ(got.size(), 1u);
  const auto& r = got[0];
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target, "/ManagerAPIWeb/nfe/conscad?grupo=Grupo%20A%26B&cnpj=99888777000166&CNPJConsCad=11.222.333%2F0001-4A&UF=SP");
  EXPECT_EQ(r.Header("encode"), "true");
  EXPECT_EQ(r.Header("cnpj"), "99888777000166");
  EXPECT_EQ(r.Header("grupo"), "Grupo A&B");
  EXPECT_EQ(r.Header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
  EXPECT_EQ(r.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
  EXPECT_EQ(r.Header("Authorization"), "Basic ZWRvYyB1c2VyOnMzY3ImdDpwdw==");  // "edoc user:s3cr&t:pw"
}

TEST_F(Registry, AnswersFromTheCacheWithinADayAndAsksAgainForATextWithoutStatus) {
  edoc.Add(Frigorifico("111111111111", "1"));
  ASSERT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), 0);
  clock->Set(clock->Now() + 0.99);
  ASSERT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), 0);
  EXPECT_EQ(edoc.Queries(), 1u);
  EXPECT_EQ(form->XMLCadastro.Nome, "Boi & Cia Frigorífico Ltda");
  // Another state is another question.
  EXPECT_EQ(form->ConsultaCNPJ(kCnpj, "RJ", 1), -1);
  EXPECT_EQ(edoc.Queries(), 2u);

  // A row older than a day is not used; storing the new answer replaces it.
  clock->Set(clock->Now() + 0.02);
  ASSERT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), 0);
  EXPECT_EQ(edoc.Queries(), 3u);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VELKA.CACHE_CADASTRO WHERE CNPJ = '11222333000144' AND UF = 'SP'"), 1);

  // A cached text without a status is asked again.
  Exec("UPDATE VELKA.CACHE_CADASTRO SET XML = '<retConsCad>sem status</retConsCad>'");
  ASSERT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), 0);
  EXPECT_EQ(edoc.Queries(), 4u);
}

TEST_F(Registry, StoringAnAnswerPrunesRowsOfTheDayBeforeYesterdayAndOlder) {
  const double hoje = core::EncodeDate(2026, 3, 10);
  for (auto [cnpj, data] : {std::pair{"1", hoje - 3}, {"2", hoje - 2}, {"3", hoje - 2 + 0.5}, {"4", hoje - 1}})
    Exec("INSERT INTO VELKA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES (:1, 'SP', '<cStat>111</cStat>', :2)",
         {cnpj, core::Variant(data)});
  edoc.Add(Frigorifico("111111111111", "1"));
  ASSERT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VELKA.CACHE_CADASTRO WHERE CNPJ IN ('1', '2')"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VELKA.CACHE_CADASTRO"), 3);
}

TEST_F(Registry, WithoutSettingsNothingIsAsked) {
  Exec("DELETE FROM VELKA_NFE.PARAMETROS");
  EXPECT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), -1);
  EXPECT_EQ(form->XMLCadastro.MotivoRetorno, "Parametros NFE não configurado para a empresa");
  EXPECT_EQ(edoc.Queries(), 0u);
}

TEST_F(Registry, AHostWithItsSchemeIsUsedAsItIs) {
  Exec("UPDATE VELKA_NFE.PARAMETROS SET EDOC_HOST = '  http://127.0.0.1 '");
  edoc.Add(Frigorifico("111111111111", "1"));
  Exec("UPDATE VELKA_NFE.PARAMETROS SET EDOC_HOST = 'http://127.0.0.1'");
  EXPECT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), 0);
  EXPECT_EQ(edoc.Queries(), 1u);
  // https is spoken with the certificate checked: a plain server there gives no answer.
  Exec("UPDATE VELKA_NFE.PARAMETROS SET EDOC_HOST = 'https://127.0.0.1'");
  EXPECT_EQ(form->ConsultaCNPJ("00111222000133", "SP", 1), -1);
  EXPECT_NE(form->XMLCadastro.MotivoRetorno.find("GET https://127.0.0.1:"), std::string::npos);
}

TEST_F(Registry, PlainHttpToAnotherMachineOnlyWhenTheInstallationAllowsIt) {
  edoc.Add(Frigorifico("111111111111", "1"));
  Exec("UPDATE VELKA_NFE.PARAMETROS SET EDOC_HOST = '192.0.2.1'");
  EXPECT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), -1);
  EXPECT_NE(form->XMLCadastro.MotivoRetorno.find("http sem criptografia só é aceito na máquina local"), std::string::npos) << form->XMLCadastro.MotivoRetorno;
  // 0.0.0.0 is no loopback name, yet it reaches this machine's double.
  Exec("UPDATE VELKA_NFE.PARAMETROS SET EDOC_HOST = '0.0.0.0'");
  setenv("ESTOQUEVENDAS_EDOC_ALLOW_PLAIN_HTTP", "1", 1);
  EXPECT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), 0);
  unsetenv("ESTOQUEVENDAS_EDOC_ALLOW_PLAIN_HTTP");
  EXPECT_EQ(edoc.Queries(), 1u);
}

TEST_F(Registry, AnUnreachableManagerGivesNoAnswerWithTheReason) {
  net::testing::ClosingServer closing;
  struct Case {
    const char* name;
    std::string port;
    std::string reason;
  } cases[] = {{"connection closed", std::to_string(closing.Port()), "o servidor fechou a conexão sem responder"},
               {"slow answer", std::to_string(edoc.Port()), "tempo esgotado após 0,3 s"}};
  form->TempoLimiteLeitura = 300;
  ScriptedAnswer lenta = A(200, "<cStat>111</cStat>");
  lenta.delay = std::chrono::milliseconds(1500);
  edoc.Server().Queue(lenta);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("UPDATE VELKA_NFE.PARAMETROS SET EDOC_PORTA = :1", {c.port});
    EXPECT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), -1);
    EXPECT_EQ(form->XMLCadastro.SituacaoRetorno, "");
    EXPECT_NE(form->XMLCadastro.MotivoRetorno.find(c.reason), std::string::npos) << form->XMLCadastro.MotivoRetorno;
    EXPECT_EQ(form->XMLCadastro.MotivoRetorno.find(registrytest::kSenhaEdoc), std::string::npos);
    EXPECT_EQ(Cached(), 0);
  }
}

TEST_F(Registry, ADatabaseErrorOfTheSettingsEndsWithoutAReason) {
  Exec("DROP TABLE VELKA_NFE.PARAMETROS");
  EXPECT_EQ(form->ConsultaCNPJ(kCnpj, "SP", 1), -1);
  EXPECT_EQ(form->XMLCadastro.MotivoRetorno, "");
  EXPECT_EQ(form->LProgresso->Caption(), "Conexão com eDoc falhou");
}

// The dialog: the chosen state is asked, the postal code checked, and the address confirmed.
TEST_F(Registry, TheDialogOffersThePostalCodeServicesAddress) {
  edoc.Add(Frigorifico("111111111111", "1"));
  cep.Add({"3550308", "01310100", "Avenida Paulista", "SP", "São Paulo", "Bela Vista"});
  ui.ExpectModal<TF_SEFAZ>([this](TF_SEFAZ& f) {
    EXPECT_EQ(f.edDocumento->Text(), kCnpj);
    EXPECT_FALSE(f.pnEndereco->Visible());
    EXPECT_EQ(f.cmbUF->Items().size(), 27u);
    ui.Focus(*f.cmbUF);
    ui.Type("SP");
    EXPECT_EQ(f.cmbUF->ItemIndex(), -1);  // only picked from the list
    f.cmbUF->SetItemIndex(25);
    ui.Click(*f.cxButton1);
    EXPECT_TRUE(f.pnEndereco->Visible());
    EXPECT_TRUE(f.btnConfirmar->Enabled());
    EXPECT_EQ(f.LProgresso->Caption(), "Escolha o endereço e clique em \"Confirmar\".");
    EXPECT_EQ(f.rbEnderecoCep->Caption(), "Avenida Paulista Bela Vista São Paulo-SP");
    f.rbEnderecoCep->SetChecked(true);
    ui.Click(*f.btnConfirmar);
  });
  EXPECT_EQ(form->ConsultaNovoCNPJ(kCnpj, 1), 0);
  EXPECT_EQ(form->XMLCadastro.Endereco, "Avenida Paulista");
  EXPECT_EQ(form->XMLCadastro.Numero, "");
  EXPECT_EQ(form->XMLCadastro.Cidade, "São Paulo");
  EXPECT_EQ(form->XMLCadastro.Nome, "Boi & Cia Frigorífico Ltda");
}

TEST_F(Registry, TheDialogAsksAgainWhenThereIsNoAddressToConfirm) {
  struct Case {
    const char* name;
    bool cepFalha;
    bool cadastrado;
    int result;
    bool asks;
  } cases[] = {{"postal code unknown", false, true, 3, false},
               {"postal-code service down", true, true, 9, true},
               {"not registered", false, false, -1, true}};
  edoc.Add(Frigorifico("111111111111", "1"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cep.SetFault(c.cepFalha ? "SOAP-ENV:Server" : "", "fora do ar");
    ui.ClearDialogs();
    ui.Answer(ui::mrYes);
    ui.Answer(ui::mrNo);
    ui.ExpectModal<TF_SEFAZ>([this, c](TF_SEFAZ& f) {
      f.cmbUF->SetItemIndex(c.cadastrado ? 25 : 18);
      ui.Click(*f.cxButton1);
      EXPECT_EQ(f.pnEndereco->Visible(), !c.asks);
      if (c.asks) {
        EXPECT_EQ(f.ActiveControl(), f.cmbUF);  // Yes: another try
        ui.Click(*f.cxButton1);                // No: closed with Cancel
        EXPECT_EQ(ui.DialogTexts(), (std::vector<std::string>{"Deseja efetuar nova consulta?", "Deseja efetuar nova consulta?"}));
      } else {
        EXPECT_EQ(f.rbEnderecoCep->Caption(), "CEP não encontrado!");
        EXPECT_FALSE(f.rbEnderecoCep->Enabled());
        ui.Click(*f.btnConfirmar);
      }
    });
    EXPECT_EQ(form->ConsultaNovoCNPJ(kCnpj, 1), c.result);
  }
}

TEST(RegistryText, TagsAreFoundAsPlainText) {
  using stock_query::GetValueTag;
  struct Case {
    const char* tag;
    const char* text;
    const char* value;
  } cases[] = {
      {"cStat", "<a><cStat>111</cStat><cStat>112</cStat></a>", "111"},
      {"cStat", "<cStat versao=\"1\">111</cStat>", ""},
      {"cStat", "<ns:cStat>111</ns:cStat>", ""},
      {"cStat", "<cStat>111", ""},
      {"cStat", "</cStat>111<cStat>", ""},
      {"xNome", "<xNome></xNome>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetValueTag(c.tag, c.text), c.value) << c.text;
  EXPECT_EQ(stock_query::DecodificaEntidadesHtml("A&amp;B &#231;&#xE3;o &ccedil; &xxe; &#;&"), "A&B ção ç &xxe; &#;&");
}

}  // namespace
