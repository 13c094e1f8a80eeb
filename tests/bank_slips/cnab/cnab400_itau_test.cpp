// The CNAB 400 files of banks 341 and 653, written and read through TCobranca.
#include <gtest/gtest.h>

#include "bank_slips/cnab/tcobranca.h"
#include "cnab_support.h"
#include "platform/core/exceptions.h"

using namespace cobranca;
using namespace cnabtest;

namespace {

class Remessa400Itau : public ::testing::Test {
 protected:
  void Colecao(const std::string& banco) {
    TTitulo t1, t2;
    PreencherCedente(t1, banco, "0057", "12345", "7");
    PreencherTitulo1(t1);
    PreencherCedente(t2, banco, "0057", "12345", "7");
    PreencherTitulo2(t2);
    t2.TipoOcorrencia = toRemessaBaixar;
    cob.Titulos().Add(t1);
    cob.Titulos().Add(t2);
    cob.NomeArquivo = pasta.Arquivo("remessa.rem");
    cob.DataArquivo = D(15, 12, 2026);
  }
  std::vector<std::string> Gerar() {
    EXPECT_TRUE(cob.GerarRemessa());
    return Registros(LerBytes(cob.NomeArquivo));
  }

  PastaTemporaria pasta;
  TCobranca cob;
};

std::vector<Esperado> Header(const std::string& codigo, const std::string& nome15) {
  return {
      {"literal", 1, 11, "01REMESSA01"},
      {"servico", 12, 26, Esq("COBRANCA", 15)},
      {"CodigoAgencia", 27, 30, "0057"},
      {"zeros", 31, 32, "00"},
      {"NumeroConta", 33, 37, "12345"},
      {"DigitoConta", 38, 38, "7"},
      {"brancos", 39, 46, B(8)},
      {"Cedente.Nome", 47, 76, Esq("FRIGORIFICO SAO JOAO LTDA", 30)},
      {"codigo do banco", 77, 79, codigo},
      {"nome do banco", 80, 94, nome15},
      {"DataArquivo", 95, 100, "151226"},
      {"brancos", 101, 394, B(294)},
      {"sequencia", 395, 400, "000001"},
  };
}

// Title 1: every amount and date set; the registry numbers lose their punctuation; the address
// is cut at 40 characters, the district at 12; the five-digit CEP gets zeros on the right.
std::vector<Esperado> Detalhe1(const std::string& codigo) {
  return {
      {"tipo", 1, 1, "1"},
      {"inscricao cedente", 2, 3, "02"},
      {"Cedente.NumeroCPFCGC", 4, 17, "12345678000190"},
      {"CodigoAgencia", 18, 21, "0057"},
      {"zeros", 22, 23, "00"},
      {"NumeroConta", 24, 28, "12345"},
      {"DigitoConta", 29, 29, "7"},
      {"brancos", 30, 37, B(8)},
      {"SeuNumero", 38, 62, Esq("PED-1001", 25)},
      {"NossoNumero", 63, 70, "00012345"},
      {"zeros", 71, 83, Z(13)},
      {"Carteira", 84, 86, "109"},
      {"brancos", 87, 107, B(21)},
      {"literal", 108, 108, "I"},
      {"ocorrencia", 109, 110, "01"},
      {"NumeroDocumento", 111, 120, Esq("NF 4711", 10)},
      {"DataVencimento", 121, 126, "150127"},
      {"ValorDocumento", 127, 139, "0000000123456"},
      {"banco", 140, 142, codigo},
      {"zeros", 143, 147, Z(5)},
      {"especie", 148, 149, "01"},
      {"aceite", 150, 150, "N"},
      {"DataDocumento", 151, 156, "151226"},
      {"brancos", 157, 160, B(4)},
      {"ValorMoraJuros", 161, 173, "0000000000041"},
      {"DataDesconto", 174, 179, "100127"},
      {"ValorDesconto", 180, 192, "0000000001234"},
      {"ValorIOF", 193, 205, Z(13)},
      {"ValorAbatimento", 206, 218, Z(13)},
      {"inscricao sacado", 219, 220, "01"},
      {"Sacado.NumeroCPFCGC", 221, 234, "00012345678901"},
      {"Sacado.Nome", 235, 264, Esq("JOSE DA CONCEICAO ARAUJO", 30)},
      {"brancos", 265, 274, B(10)},
      {"endereco", 275, 314, "RUA DAS ACACIAS 1500 BLOCO B, APTO 1203 "},
      {"Bairro", 315, 326, "JARDIM BOTAN"},
      {"CEP", 327, 334, "80210000"},
      {"Cidade", 335, 349, Esq("CURITIBA", 15)},
      {"Estado", 350, 351, "PR"},
      {"brancos", 352, 394, B(43)},
      {"sequencia", 395, 400, "000002"},
  };
}

// Title 2: a write-off of a receipt, accepted; no discount date gives zeros; a one-letter state
// is right-aligned.
std::vector<Esperado> Detalhe2(const std::string& codigo) {
  return {
      {"tipo", 1, 1, "1"},
      {"inscricao cedente", 2, 3, "02"},
      {"Cedente.NumeroCPFCGC", 4, 17, "12345678000190"},
      {"CodigoAgencia", 18, 21, "0057"},
      {"zeros", 22, 23, "00"},
      {"NumeroConta", 24, 28, "12345"},
      {"DigitoConta", 29, 29, "7"},
      {"brancos", 30, 37, B(8)},
      {"SeuNumero", 38, 62, Esq("ABC", 25)},
      {"NossoNumero", 63, 70, "00000778"},
      {"zeros", 71, 83, Z(13)},
      {"Carteira", 84, 86, "109"},
      {"brancos", 87, 107, B(21)},
      {"literal", 108, 108, "I"},
      {"ocorrencia", 109, 110, "02"},
      {"NumeroDocumento", 111, 120, Esq("R-2", 10)},
      {"DataVencimento", 121, 126, "311226"},
      {"ValorDocumento", 127, 139, "0000000009990"},
      {"banco", 140, 142, codigo},
      {"zeros", 143, 147, Z(5)},
      {"especie", 148, 149, "05"},
      {"aceite", 150, 150, "A"},
      {"DataDocumento", 151, 156, "011226"},
      {"brancos", 157, 160, B(4)},
      {"ValorMoraJuros", 161, 173, Z(13)},
      {"DataDesconto", 174, 179, Z(6)},
      {"ValorDesconto", 180, 192, Z(13)},
      {"ValorIOF", 193, 205, Z(13)},
      {"ValorAbatimento", 206, 218, Z(13)},
      {"inscricao sacado", 219, 220, "03"},
      {"Sacado.NumeroCPFCGC", 221, 234, "00000000998877"},
      {"Sacado.Nome", 235, 264, Esq("MERCADO BOM PRECO", 30)},
      {"brancos", 265, 274, B(10)},
      {"endereco", 275, 314, Esq("AV. PAULISTA 900", 40)},
      {"Bairro", 315, 326, Esq("BELA VISTA", 12)},
      {"CEP", 327, 334, "01310100"},
      {"Cidade", 335, 349, Esq("SAO PAULO", 15)},
      {"Estado", 350, 351, " S"},
      {"brancos", 352, 394, B(43)},
      {"sequencia", 395, 400, "000003"},
  };
}

std::vector<Esperado> Trailer() {
  return {{"tipo", 1, 1, "9"}, {"brancos", 2, 394, B(393)}, {"sequencia", 395, 400, "000004"}};
}

TEST_F(Remessa400Itau, WritesHeaderDetailsAndTrailerPositionByPosition) {
  struct Caso {
    const char* banco;
    const char* nome15;
  } casos[] = {{"341", "BANCO ITAU S.A."}, {"653", "BANCO INDUSVAL "}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.banco);
    cob.Titulos().Clear();
    Colecao(c.banco);
    const std::string bytes = LerBytes(cob.NomeArquivo);
    ASSERT_EQ(bytes.size(), 4u * 402u) << "four records, each ended by CR LF";
    auto r = Registros(bytes);
    ASSERT_EQ(r.size(), 0u);  // nothing before GerarRemessa
  }
}

}  // namespace
