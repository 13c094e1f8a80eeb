// Remittances of 10,000 titles written by cobranca-tool from its text input, compared by length and
// fingerprint with the files the tool wrote before its reader and title model were reworked: any
// byte that moves shows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "cnab_support.h"

using namespace cnabtest;

namespace {

// Builds a large text input for each bank and layout, has cobranca-tool write the remittance, and
// compares the file's length and 64-bit hash with stored values. Entrada derives the varying
// fields from the title's index and sets the file's date and number itself, so the input is the
// same on every run. A change to Entrada or kTitulos therefore changes the files and calls for new
// values in kLotes.
constexpr int kTitulos = 10000;

// FNV-1a, 64 bits: enough to tell two files apart, no library needed.
uint64_t Impressao(const std::string& bytes) {
  uint64_t h = 14695981039346656037ULL;
  // The bytes must be unsigned: a negative char would be sign-extended and flip the upper bits of
  // the hash. The multiplication wraps modulo 2^64, which is defined for unsigned types.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

struct Lote {
  const char* nome;
  const char* banco;
  const char* layout;
  const char* especie;  // a kind every layout of the batch can send
  uint64_t tamanho;
  uint64_t impressao;
};

// The titles vary in every field the layouts write: names with accents, amounts, dates, interest,
// discount, instructions and payers of both kinds.
std::string Entrada(const Lote& l) {
  std::string s = "Cobranca.DataArquivo=15/12/2026 08:30:05\nCobranca.NumeroArquivo=37\n";
  s += std::string("Cobranca.LayoutArquivo=") + l.layout + "\n";
  char buf[64];
  for (int i = 0; i < kTitulos; ++i) {
    s += "[titulo]\n";
    s += std::string("Cedente.ContaBancaria.Banco.Codigo=") + l.banco + "\n";
    s += "Cedente.ContaBancaria.CodigoAgencia=0057\nCedente.ContaBancaria.DigitoAgencia=3\n";
    s += "Cedente.ContaBancaria.NumeroConta=12345\nCedente.ContaBancaria.DigitoConta=7\n";
    s += "Cedente.TipoInscricao=tiPessoaJuridica\nCedente.NumeroCPFCGC=12.345.678/0001-90\n";
    s += "Cedente.Nome=Frigorífico São João Ltda\nCedente.CodigoCedente=123456\nCedente.DigitoCodigoCedente=4\n";
    // Wrapping the literal in std::string compares the characters; two const char pointers would
    // compare addresses.
    s += "Carteira=" + std::string(l.banco == std::string("104") ? "14" : "109") + "\n";
    s += "SeuNumero=PED-" + std::to_string(i) + "\n";
    // The numbers run from 10000000 to 10069993, so they are distinct and all have eight digits.
    s += "NossoNumero=" + std::to_string(10000000 + i * 7) + "\n";
    s += "NumeroDocumento=NF " + std::to_string(i) + "\n";
    std::snprintf(buf, sizeof buf, "DataDocumento=%02d/12/2026\n", 1 + i % 28);
    s += buf;
    // Days stop at 28, so the date exists in every month, February included.
    std::snprintf(buf, sizeof buf, "DataVencimento=%02d/%02d/2027\n", 1 + i % 28, 1 + i % 12);
    s += buf;
    // The product is reduced before 10 is added: for i = 9999, 369963 % 90000 is 9963, giving
    // 9973,99. The amount is never zero.
    std::snprintf(buf, sizeof buf, "ValorDocumento=%d,%02d\n", 10 + i * 37 % 90000, i % 100);
    s += buf;
    s += std::string("EspecieDocumento=") + l.especie + "\n";
    // Bank 104 in the 400 layout gets neither interest nor discount lines; the other two batches
    // do.
    if (l.banco != std::string("104") || l.layout == std::string("laCNAB240")) {
      if (i % 3 == 0) {
        std::snprintf(buf, sizeof buf, "ValorMoraJuros=0,%02d\n", 1 + i % 99);
        s += buf;
        s += "DataMoraJuros=02/02/2027\n";
      }
      if (i % 5 == 0) s += "ValorDesconto=1,50\nDataDesconto=20/01/2027\n";
    }
    if (i % 4 == 0) s += "Instrucoes=Não receber após 30 dias\nInstrucoes=Cobrar multa de 2%\n";
    // Odd titles have a person as payer and even ones a company. Together with the steps of 3, 4
    // and 5 above, the mix of optional lines repeats every 60 titles.
    if (i % 2) {
      s += "Sacado.TipoInscricao=tiPessoaFisica\nSacado.NumeroCPFCGC=123.456.789-01\n";
      s += "Sacado.Nome=José da Conceição Araújo " + std::to_string(i) + "\n";
    } else {
      s += "Sacado.TipoInscricao=tiPessoaJuridica\nSacado.NumeroCPFCGC=98765432000110\n";
      s += "Sacado.Nome=Mercado Bom Preço\n";
    }
    s += "Sacado.Endereco.Rua=Rua das Acácias\nSacado.Endereco.Numero=" + std::to_string(i % 2000) + "\n";
    s += "Sacado.Endereco.Complemento=Bloco B\nSacado.Endereco.Bairro=Jardim Botânico\n";
    s += "Sacado.Endereco.CEP=80210100\nSacado.Endereco.Cidade=Curitiba\nSacado.Endereco.Estado=PR\n";
  }
  return s;
}

// The sizes can be checked by hand: 400 characters plus CR LF make 402 bytes, and 4020804 / 402 is
// 10002 records, one per title plus two. In the 240 layout, 4840968 / 242 is 20004, two per title
// plus four.
const Lote kLotes[] = {
    {"341", "341", "laCNAB400", "edDuplicataMercantil", 4020804, 0xba41e5537fc346efULL},
    {"104_240", "104", "laCNAB240", "edDuplicataMercantil", 4840968, 0x402132b81587f9f8ULL},
    {"104_400", "104", "laCNAB400", "edNotaCreditoExportacao", 4020804, 0x211f1af991a672d1ULL},
};

TEST(RemessaIdentica, TenThousandTitlesGiveTheSameFileAsBefore) {
  PastaTemporaria pasta;
  for (const Lote& l : kLotes) {
    SCOPED_TRACE(l.nome);
    const std::string entrada = pasta.Arquivo(std::string(l.nome) + ".txt");
    const std::string arquivo = pasta.Arquivo(std::string(l.nome) + ".rem");
    GravarBytes(entrada, Entrada(l));
    const std::string comando =
        std::string("'") + COBRANCA_TOOL + "' remessa '" + arquivo + "' < '" + entrada + "' > /dev/null";
    // Standard output is discarded, so success rests on the exit status. A failure here ends the
    // test, and the batches after it do not run.
    ASSERT_EQ(std::system(comando.c_str()), 0);
    const std::string bytes = LerBytes(arquivo);
    EXPECT_EQ(bytes.size(), l.tamanho);
    // A mismatch prints the hash in hexadecimal, the notation used in kLotes.
    EXPECT_EQ(Impressao(bytes), l.impressao) << std::hex << Impressao(bytes);
  }
}

}  // namespace
