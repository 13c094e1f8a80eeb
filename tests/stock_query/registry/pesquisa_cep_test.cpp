// The postal-code lookup against the service's double, and what it records.
#include "stock_query/registry/pesquisa_cep.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/net/xml.h"
#include "tests/stock_query/registry/registry_fixture.h"

namespace {

using net::testing::PostalEntry;
using stock_query::TF_CEP;

const PostalEntry kPaulista{"3550308", "01310100", "Avenida Paulista", "SP", "São Paulo", "Bela Vista"};
const PostalEntry kAugusta{"3550308", "01305000", "Rua Augusta", "SP", "São Paulo", "Consolação"};

class PostalCode : public registrytest::RegistryDb {
 protected:
  void SetUp() override {
    RegistryDb::SetUp();
    cep.Add(kPaulista);
    cep.Add(kAugusta);
    form = ui::Make<TF_CEP>(nullptr, "F_CEP");
  }
  void TearDown() override {
    ui::TComponent::Free(form);
    RegistryDb::TearDown();
  }
  int64_t Cities() { return Count("SELECT COUNT(*) FROM VELKA_FIN.CIDADE"); }
  int64_t Codes() { return Count("SELECT COUNT(*) FROM VELKA_FIN.CEP"); }
  TF_CEP* form = nullptr;
};

TEST_F(PostalCode, OnlyACodeWrittenWithItsDashIsAsked) {
  for (const char* bad : {"01310100", "0131-0100", "01310-1000", "01310-10", ""}) EXPECT_EQ(form->Consulta(bad), -1) << bad;
  EXPECT_EQ(cep.Server().RequestCount(), 0u);
  EXPECT_EQ(form->Consulta("99999-999"), -1);  // asked, and the service knows none
  EXPECT_EQ(cep.Server().RequestCount(), 1u);
}

TEST_F(PostalCode, AFoundAddressIsRecordedWithANewCityUnderItsOwnKey) {
  Exec("INSERT INTO VELKA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (500, 500, 'São Paulo', 'RJ', 1)");
  ASSERT_EQ(form->Consulta("01310-100"), 0);
  const auto& d = form->Dados;
  EXPECT_EQ(d.CEP, "01310-100");
  EXPECT_EQ(d.Endereco, "Avenida Paulista");
  EXPECT_EQ(d.Bairro, "Bela Vista");
  EXPECT_EQ(d.Municipio, "São Paulo");
  EXPECT_EQ(d.UF, "SP");
  EXPECT_EQ(d.CodigoMunicipio, "3550308");
  const double id = d.IDCidade;
  EXPECT_NE(id, 500);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VELKA_FIN.CIDADE WHERE ID_CIDADE = CODIGO AND DESCRICAO = 'São Paulo' AND UF = 'SP' "
                  "AND CODIGO_MUNICIPIO_IBGE = 3550308"),
            1);
  EXPECT_EQ(Value("SELECT CODIGO_CIDADE || '|' || LOGRADOURO || '|' || BAIRRO FROM VELKA_FIN.CEP WHERE CEP = '01310-100'").AsString(),
            std::to_string(static_cast<int>(id)) + "|Avenida Paulista|Bela Vista");

  // What the service was asked: the code without its dash and the installation's texts.
  auto got = cep.Server().Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].target, "/WS/ConsultaCepWS.dll/soap/ISDMCep");
  EXPECT_EQ(got[0].Header("SOAPAction"), "\"urn:U_ZEZ-ISDMCep#ConsultaCep\"");
  net::XmlDocument sent = net::XmlDocument::Parse(got[0].body);
  net::XmlNode call = sent.Root().Child("Body").Child("ConsultaCep");
  EXPECT_EQ(call.NamespaceUri(), "urn:U_ZEZ-ISDMCep");
  EXPECT_EQ(call.ChildText("pHashAut"), registrytest::kHashCep);
  EXPECT_EQ(call.ChildText("cep"), "01310100");
  EXPECT_EQ(call.ChildText("pInfo"), "estoquevendas teste");

  // The city is now known: the next code of it adds only its postal code.
  ASSERT_EQ(form->Consulta("01305-000"), 0);
  EXPECT_EQ(form->Dados.IDCidade, id);
  EXPECT_EQ(Cities(), 2);
  EXPECT_EQ(Codes(), 2);
}

TEST_F(PostalCode, ACodeAlreadyRecordedIsNotWrittenAgain) {
  Exec("INSERT INTO VELKA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) VALUES ('01310-100', 'Av. Antiga', 5, 'Centro')");
  ASSERT_EQ(form->Consulta("01310-100"), 0);
  EXPECT_EQ(Value("SELECT LOGRADOURO FROM VELKA_FIN.CEP WHERE CEP = '01310-100'").AsString(), "Av. Antiga");
  EXPECT_EQ(Codes(), 1);
}

// Whatever fails on the way gives 9: the service, its reply, its settings or the recording.
TEST_F(PostalCode, AFailureOfTheServiceOrOfTheRecordingGivesNine) {
  net::testing::ClosingServer closing;
  struct Case {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"SOAP fault", [&] { cep.SetFault("SOAP-ENV:Server", "Hash inválido"); }},
      {"connection closed", [&] { setenv("ESTOQUEVENDAS_CEP_HOST", closing.BaseUrl().c_str(), 1); }},
      {"not configured", [&] { setenv("ESTOQUEVENDAS_CEP_HOST", "", 1); }},
      {"no municipality code", [&] { cep.Add({"", "02000000", "Rua X", "SP", "Cidade Nova", "Centro"}); }},
      {"table missing", [&] { Exec("DROP TABLE VELKA_FIN.CEP"); }},
  };
  const char* codes[] = {"01310-100", "01310-100", "01310-100", "02000-000", "01310-100"};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_EQ(form->Consulta(codes[i++]), 9);
    cep.SetFault("", "");
    setenv("ESTOQUEVENDAS_CEP_HOST", cep.BaseUrl().c_str(), 1);
  }
}

// With the WSDL the client reads the endpoint of the service's port from it.
TEST_F(PostalCode, AClientMadeWithTheWsdlTakesItsPortsAddress) {
  net::testing::LoopbackServer wsdl;
  wsdl.Queue({200,
              "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\">"
              "<service name=\"Outro\"><port name=\"ISDMCepPort\"><soap:address location=\"http://127.0.0.1:1/x\"/></port></service>"
              "<service name=\"ISDMCepservice\"><port name=\"ISDMCepPort\"><soap:address location=\"" +
                  cep.BaseUrl() + "/WS/ConsultaCepWS.dll/soap/ISDMCep\"/></port></service></definitions>",
              "text/xml", {}, {}});
  setenv("ESTOQUEVENDAS_CEP_HOST", wsdl.BaseUrl().c_str(), 1);
  auto cliente = stock_query::CriaClienteISDMCep(true);
  auto lista = cliente->ConsultaCep("h", "01310100", "i");
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0].endereco, "Avenida Paulista");
  ASSERT_EQ(wsdl.Requests().size(), 1u);
  EXPECT_EQ(wsdl.Requests()[0].target, "/WS/ConsultaCepWS.dll/wsdl/ISDMCep");
}

TEST_F(PostalCode, TheSearchDialogListsTheServicesCodesAndTakesTheChosenOne) {
  ui.ExpectModal<TF_CEP>([this](TF_CEP& f) {
    EXPECT_EQ(f.seLimite->Value(), 30);
    f.edMunicipio->SetText("PAULO");
    f.edUF->SetText("SP");
    f.seLimite->SetValue(5);
    ui.Click(*f.B_Localiza);
    ASSERT_EQ(f.CDS_Resultado.RecordCount(), 2);
    EXPECT_EQ(f.CDS_Resultado.FieldByName("Cep").AsString(), "01310-100");
    EXPECT_EQ(f.ActiveControl(), f.grdResultado);
    f.CDS_Resultado.Next();
    EXPECT_EQ(f.CDS_Resultado.FieldByName("Endereco").AsString(), "Rua Augusta");
    ui.Click(*f.B_OK);
  });
  EXPECT_EQ(form->Pesquisa(), 0);
  EXPECT_EQ(form->Dados.CEP, "01305-000");
  auto got = cep.Server().Requests();
  ASSERT_EQ(got.size(), 2u);
  net::XmlDocument sent = net::XmlDocument::Parse(got[0].body);
  net::XmlNode call = sent.Root().Child("Body").Child("ConsultaEndereco");
  ASSERT_TRUE(call);
  std::vector<std::string> names;
  for (net::XmlNode p : call.Children()) names.push_back(p.Name() + "=" + p.Text());
  EXPECT_EQ(names, (std::vector<std::string>{"pHashAut=hash-da-instalacao", "endereco=", "bairro=", "nome_munic=PAULO",
                                             "uf=SP", "limit=5", "pInfo=estoquevendas teste"}));

  ui.ExpectModal<TF_CEP>([this](TF_CEP& f) { ui.Click(*f.B_Cancela); });
  EXPECT_EQ(form->Pesquisa(), -2);
  EXPECT_EQ(cep.Server().RequestCount(), 2u);
}

}  // namespace
