#pragma once
// Helpers of the bank-file tests: expected records as tables of fields, return lines laid out by
// position, a scratch folder, and the small collections the layouts are checked with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "bank_slips/cnab/tcobranca.h"
#include "bank_slips/cobranca.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"

namespace cnabtest {

using namespace cobranca;

// One row of an expected record: the field, its first and last position, the text it must hold.
struct Esperado {
  const char* campo;
  int de;
  int ate;
  std::string texto;
};

// Checks the table itself (rows follow each other from 1 to `tamanho`, each text as wide as its
// positions), then the record field by field.
inline void ConfereRegistro(const std::string& registro, int tamanho, const std::vector<Esperado>& tabela,
                            const std::string& nome) {
  SCOPED_TRACE(nome);
  ASSERT_EQ(registro.size(), static_cast<size_t>(tamanho));
  int proxima = 1;
  for (const Esperado& e : tabela) {
    ASSERT_EQ(e.de, proxima) << "expected table has a gap or overlap before " << e.campo;
    ASSERT_EQ(e.texto.size(), static_cast<size_t>(e.ate - e.de + 1)) << "expected text of " << e.campo;
    EXPECT_EQ(registro.substr(static_cast<size_t>(e.de - 1), e.texto.size()), e.texto)
        << e.campo << " at " << e.de << "-" << e.ate;
    proxima = e.ate + 1;
  }
  ASSERT_EQ(proxima, tamanho + 1) << "expected table ends early";
}

inline std::string B(size_t n) { return std::string(n, ' '); }
inline std::string Z(size_t n) { return std::string(n, '0'); }
// `texto` followed by blanks up to `n` characters.
inline std::string Esq(const std::string& texto, size_t n) { return texto + B(n - texto.size()); }

// A return line of `tamanho` blanks with texts put at their positions.
class Linha {
 public:
  explicit Linha(int tamanho) : texto_(static_cast<size_t>(tamanho), ' ') {}
  Linha& Em(int pos, const std::string& texto) {
    EXPECT_LE(pos - 1 + texto.size(), texto_.size()) << "fixture text past the end at " << pos;
    texto_.replace(static_cast<size_t>(pos - 1), texto.size(), texto);
    return *this;
  }
  const std::string& Str() const { return texto_; }
  operator std::string() const { return texto_; }  // NOLINT

 private:
  std::string texto_;
};

// A fresh folder per test, removed afterwards.
class PastaTemporaria {
 public:
  PastaTemporaria() {
    std::string modelo = (std::filesystem::temp_directory_path() / "cnabtest-XXXXXX").string();
    std::vector<char> buf(modelo.begin(), modelo.end());
    buf.push_back('\0');
    caminho_ = ::mkdtemp(buf.data());
  }
  ~PastaTemporaria() {
    std::error_code ec;
    std::filesystem::remove_all(caminho_, ec);
  }
  std::string Arquivo(const std::string& nome) const { return (caminho_ / nome).string(); }
  const std::filesystem::path& Caminho() const { return caminho_; }

 private:
  std::filesystem::path caminho_;
};

inline std::string LerBytes(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void GravarBytes(const std::string& caminho, const std::string& bytes) {
  std::ofstream out(caminho, std::ios::binary);
  out << bytes;
}

// Lines joined by CR LF, as a bank sends them (single-byte text: callers pass Latin-1 bytes).
inline std::string ArquivoCrLf(const std::vector<std::string>& linhas) {
  std::string out;
  for (const std::string& l : linhas) out += l + "\r\n";
  return out;
}

inline std::vector<std::string> Registros(const std::string& bytes) {
  std::vector<std::string> out;
  size_t inicio = 0;
  while (inicio < bytes.size()) {
    size_t fim = bytes.find("\r\n", inicio);
    if (fim == std::string::npos) {
      out.push_back(bytes.substr(inicio));
      break;
    }
    out.push_back(bytes.substr(inicio, fim - inicio));
    inicio = fim + 2;
  }
  return out;
}

inline TDateTime D(int dia, int mes, int ano) { return core::EncodeDate(ano, mes, dia); }

// The message of the exception `acao` raises; a failure of the test when it raises none.
template <class Acao>
std::string Mensagem(Acao&& acao) {
  try {
    acao();
  } catch (const core::Exception& e) {
    return e.what();
  }
  ADD_FAILURE() << "no exception";
  return {};
}

// Fills a title of a collection (the beneficiary, the title, what a case changes).
using Preencher = void (*)(TTitulo&);

// A remittance the layout must refuse: the title changed by `ajuste` and part of the message.
struct CasoRecusa {
  const char* nome;
  Preencher ajuste;
  const char* trecho;
};

// A collection in a scratch folder: remittances written and return files read through TCobranca.
class ArquivoCnab : public ::testing::Test {
 protected:
  void Adicionar(std::initializer_list<Preencher> titulos) {
    for (Preencher preencher : titulos) {
      TTitulo t;
      preencher(t);
      cob.Titulos().Add(t);
    }
  }
  std::vector<std::string> Gerar() {
    EXPECT_TRUE(cob.GerarRemessa());
    return Registros(LerBytes(cob.NomeArquivo));
  }
  // The refusal's message, with neither the file nor a temporary one left behind.
  std::string Recusa() {
    try {
      cob.GerarRemessa();
    } catch (const core::Exception& e) {
      EXPECT_FALSE(std::filesystem::exists(cob.NomeArquivo));
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Caminho()), {}), 0)
          << "no temporary file left";
      return e.what();
    }
    ADD_FAILURE() << "the remittance was not refused";
    return {};
  }
  // Each case on a fresh collection of `primeiro` and `segundo`, the second changed by the case:
  // the refusal must come with the case's text, whichever title carries the fault.
  template <size_t N>
  void ConfereRecusas(const CasoRecusa (&casos)[N], Preencher primeiro, Preencher segundo) {
    for (const CasoRecusa& c : casos) {
      SCOPED_TRACE(c.nome);
      cob.Titulos().Clear();
      TTitulo t1, t2;
      primeiro(t1);
      segundo(t2);
      c.ajuste(t2);
      cob.Titulos().Add(t1);
      cob.Titulos().Add(t2);
      std::string msg = Recusa();
      EXPECT_NE(msg.find(c.trecho), std::string::npos) << msg;
    }
  }

  void Gravar(const std::vector<std::string>& linhas) { GravarBytes(cob.NomeArquivo, ArquivoCrLf(linhas)); }
  // The message a refused return file raises (the file as it is, or written from `linhas`).
  std::string FalhaLeitura() { return Mensagem([this] { cob.LerRetorno(); }); }
  std::string FalhaLeitura(const std::vector<std::string>& linhas) {
    Gravar(linhas);
    return FalhaLeitura();
  }

  PastaTemporaria pasta;
  TCobranca cob;
};

// The beneficiary of the collections: a company with a punctuated registry number.
inline void PreencherCedente(TTitulo& t, const std::string& banco, const std::string& agencia,
                             const std::string& conta, const std::string& digito) {
  TCedente& c = *t.Cedente;
  c.TipoInscricao = tiPessoaJuridica;
  c.NumeroCPFCGC = "12.345.678/0001-90";
  c.Nome = "Frigorífico São João Ltda";
  c.CodigoCedente = "654321";
  c.DigitoCodigoCedente = "9";
  c.ContaBancaria->Banco->SetCodigo(banco);
  c.ContaBancaria->CodigoAgencia = agencia;
  c.ContaBancaria->NumeroConta = conta;
  c.ContaBancaria->DigitoConta = digito;
}

// Title 1: a person paying a merchant's bill, with interest and a dated discount, a long address
// with accents and a five-digit postal code.
inline void PreencherTitulo1(TTitulo& t) {
  t.SeuNumero = "PED-1001";
  t.NossoNumero = "00012345";
  t.Carteira = "109";
  t.NumeroDocumento = "NF 4711";
  t.DataDocumento = D(15, 12, 2026);
  t.DataVencimento = D(15, 1, 2027);
  t.ValorDocumento = Currency(1234.56);
  t.EspecieDocumento = edDuplicataMercantil;
  t.ValorMoraJuros = Currency(0.41);
  t.DataMoraJuros = D(16, 1, 2027);
  t.ValorDesconto = Currency(12.34);
  t.DataDesconto = D(10, 1, 2027);
  TPessoa& s = *t.Sacado;
  s.TipoInscricao = tiPessoaFisica;
  s.NumeroCPFCGC = "123.456.789-01";
  s.Nome = "José da Conceição Araújo";
  s.Endereco->Rua = "Rua das Acácias";
  s.Endereco->Numero = "1500";
  s.Endereco->Complemento = "Bloco B, apto 1203 - fundos";
  s.Endereco->Bairro = "Jardim Botânico";
  s.Endereco->CEP = "80210";
  s.Endereco->Cidade = "Curitiba";
  s.Endereco->Estado = "PR";
}

// Title 2: a plain receipt without interest or discount, payer without a taxpayer kind.
inline void PreencherTitulo2(TTitulo& t) {
  t.SeuNumero = "ABC";
  t.NossoNumero = "778";
  t.Carteira = "109";
  t.NumeroDocumento = "R-2";
  t.DataDocumento = D(1, 12, 2026);
  t.DataVencimento = D(31, 12, 2026);
  t.ValorDocumento = Currency(99.9);
  t.EspecieDocumento = edRecibo;
  t.AceiteDocumento = adSim;
  TPessoa& s = *t.Sacado;
  s.TipoInscricao = tiOutro;
  s.NumeroCPFCGC = "998877";
  s.Nome = "Mercado Bom Preço";
  s.Endereco->Rua = "Av. Paulista";
  s.Endereco->Numero = "900";
  s.Endereco->Bairro = "Bela Vista";
  s.Endereco->CEP = "01310100";
  s.Endereco->Cidade = "São Paulo";
  s.Endereco->Estado = "S";
}

}  // namespace cnabtest
