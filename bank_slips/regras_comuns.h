#pragma once
// The helper layer the bank rules are written in: the title's fields under short names, the
// fitting of a field to a width and the digit routines. Each bank's rules are a few lines over
// these, kept in tables by bank code.
#include <string>
#include <string_view>

#include "bank_slips/cobranca.h"
#include "bank_slips/rotinas.h"

namespace cobranca::regras {

// The fields a rule reads, as stored.
struct Campos {
  explicit Campos(const TTitulo& t)
      : titulo(t),
        ag(t.Cedente->ContaBancaria->CodigoAgencia),
        dag(t.Cedente->ContaBancaria->DigitoAgencia),
        conta(t.Cedente->ContaBancaria->NumeroConta),
        dconta(t.Cedente->ContaBancaria->DigitoConta),
        posto(t.Cedente->ContaBancaria->PostoAgencia),
        bc(t.Cedente->ContaBancaria->BancoCorrespondente),
        agc(t.Cedente->ContaBancaria->CodigoAgenciaCorrespondente),
        tpc(t.Cedente->ContaBancaria->TipoContrato),
        nrc(t.Cedente->ContaBancaria->NumeroContrato),
        dgc(t.Cedente->ContaBancaria->DigitoContrato),
        tipoConta(t.Cedente->ContaBancaria->TipoConta),
        uso(t.Cedente->ContaBancaria->UsoBanco),
        cc(t.Cedente->CodigoCedente),
        dcc(t.Cedente->DigitoCodigoCedente),
        conv(t.Cedente->CodigoConvenio),
        emp(t.Cedente->CodigoEmpresaBanco),
        nn(t.NossoNumero),
        cart(t.Carteira),
        parc(t.Parcela) {}

  const TTitulo& titulo;
  const TTexto &ag, &dag, &conta, &dconta, &posto, &bc, &agc, &tpc, &nrc, &dgc, &tipoConta, &uso;
  const TTexto &cc, &dcc, &conv, &emp, &nn, &cart, &parc;

  // The title number's digit as the title's own bank computes it.
  std::string DV() const { return titulo.CalcularDigitoNossoNumero(); }
  // The title number fitted as Z(nn, n). A number with more significant digits than the bank's
  // field is refused rather than cut, since the cut number names another title.
  std::string NN(int n) const;
};

// The five texts a slip prints for its bank.
struct Textos {
  std::string& agenciaCodigoCedente;
  std::string& nossoNumero;
  std::string& carteira;
  std::string& especieDocumento;
  std::string& usoBanco;
};

// X/n: right-aligned, zero-filled, the last n characters of a longer value.
inline std::string Z(std::string_view x, int n) { return FormatarTexto(x, n, false, '0'); }
// X fitted to n, or to its own length when longer.
inline std::string ZMin(std::string_view x, int n) {
  int len = static_cast<int>(x.size());
  return Z(x, len > n ? len : n);
}
// Left-aligned and right-aligned with blanks.
inline std::string EsqBrancos(std::string_view x, int n) { return FormatarTexto(x, n, true, ' '); }
inline std::string DirBrancos(std::string_view x, int n) { return FormatarTexto(x, n, false, ' '); }

inline std::string M10(std::string_view x) { return Modulo10(x); }
inline std::string M11(std::string_view x, int base) { return Modulo11(x, base); }
inline int M11r(std::string_view x, int base) { return SomaModulo11(x, base) % 11; }
inline std::string M11ZU(std::string_view x, int base) { return Modulo11ZeroUm(x, base); }

// The first `count` characters from the 1-based position `index`.
std::string Parte(std::string_view x, size_t index, size_t count);
// Last two digits of the current year (the injectable clock's).
std::string AnoCorrente2();

}  // namespace cobranca::regras
