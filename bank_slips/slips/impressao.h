#pragma once
// A title's printed slip: preview, print, PDF file and pictures. Each call chooses the form of
// the title's bank, fills it, hands its pages to the report platform and frees it.
#include <memory>
#include <string>

#include "bank_slips/cobranca.h"
#include "bank_slips/codigo_barras.h"
#include "bank_slips/slips/formularios.h"
#include "platform/report/document.h"

namespace cobranca {

// The form of the title's bank ("399" unregistered, "104", "021", or the general one), filled.
// `comoImagem` draws the barcode as its picture instead of vector bars.
std::unique_ptr<TFormularioBoleto> CriarBoletoPreenchido(TTitulo& titulo, bool comoImagem = false);
// The pages of a filled form.
report::Document PrepararBoleto(TFormularioBoleto& boleto);

// The platform's preview window, captioned with the report title; returns when it is closed.
void Visualizar(TTitulo& titulo);
// One copy to the printer of the form's stored settings.
void Imprimir(TTitulo& titulo);

// Writes the slip to a new PDF file in the user's private slip folder and returns its path.
// MensagemInstrucao receives the slip's instruction lines. Operacao "I..." prints it as well and
// "V..." previews it; OrigemGeracao "A" leaves the PDF printer alone.
std::string GerarPDF(TTitulo& titulo, const std::string& Operacao, const std::string& OrigemGeracao,
                     TStringList& MensagemInstrucao);

// The first page of the slip as a black-and-white picture at 96 pixels an inch.
std::unique_ptr<TImagem> GetImagemBoleto(TTitulo& titulo);
// The compensation slip alone, cut from the page at the band's own rectangle.
std::unique_ptr<TImagem> GetImagemFichaCompensacao(TTitulo& titulo);

// "Tit" + title number + "_" + document number + "_" + the date and time digits + "_" + a
// suffix unique to the call + ".pdf", characters a file name cannot hold dropped.
std::string NomeArquivoPDF(const TTitulo& titulo);
// The folder the PDF files go to: a folder of the user's own (mode 0700) in the temporary folder.
std::string PastaArquivosPDF();
// Prepares the pages (for the first installed PDF printer unless told not to) and writes them.
report::Document GerarArquivoPDF(TFormularioBoleto& boleto, const std::string& caminho, bool selecionarImpressora);
// Points the form's page preparation at the first installed printer whose name holds "PDF".
void SelecionarImpressoraPDF(TFormularioBoleto& boleto);

}  // namespace cobranca
