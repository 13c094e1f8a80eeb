#pragma once
// The batch of titles behind one bank file: writes the remittance, reads the return and renders
// the collection as a text report. The bank-specific work is the bank class's, found by name.
#include <memory>
#include <string>

#include "bank_slips/cobranca.h"

namespace cobranca {

namespace cnab {
class RemittanceFile;
}

// The records of a remittance as a bank's GerarRemessa appends them, in file order. Each goes to
// the file as it comes, so a remittance of any size holds one record at a time. The records must
// all have the length of the first, 240 or 400 characters: another is refused.
class TRegistrosRemessa {
 public:
  explicit TRegistrosRemessa(cnab::RemittanceFile& arquivo) : arquivo_(arquivo) {}
  void clear();
  void push_back(const std::string& registro);
  // Records appended since the last clear.
  size_t size() const { return quantos_; }

 private:
  cnab::RemittanceFile& arquivo_;
  size_t quantos_ = 0;
  size_t tamanho_ = 0;
};

class TCobranca {
 public:
  TCobranca();
  ~TCobranca();
  TCobranca(const TCobranca&) = delete;
  TCobranca& operator=(const TCobranca&) = delete;

  std::string NomeArquivo;
  int NumeroArquivo = 0;
  TDateTime DataArquivo = 0;
  TLayoutArquivo LayoutArquivo = laCNAB400;
  TTipoMovimento TipoMovimento = tmRetorno;

  TTituloList& Titulos() const { return *titulos_; }
  // The component takes the list over; the list it held is freed.
  void SetTitulos(std::unique_ptr<TTituloList> titulos);
  // Hands the list out and leaves an empty one in its place.
  std::unique_ptr<TTituloList> ExtrairTitulos();

  // Writes the remittance of Titulos to NomeArquivo; true when the file was written.
  bool GerarRemessa();
  // Reads the return file NomeArquivo into Titulos and answers what the bank's reader answered;
  // false, with nothing changed, for a file of fewer than three lines. A failed reading leaves
  // Titulos as it was.
  bool LerRetorno();
  // The text report of the component and its titles, one entry a line.
  TStringList GerarRelatorio() const;
  TStringList Relatorio() const { return GerarRelatorio(); }

 private:
  std::unique_ptr<TTituloList> titulos_;
};

// Publishes the file operations GerarRemessa and LerRetorno on the 27 bank classes (registering
// the classes first when that has not happened). Runs once; the first TCobranca calls it.
void RegistrarArquivosBancos();

}  // namespace cobranca
