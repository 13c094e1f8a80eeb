/*
 * Turns a title into its printed slip by one path: the bank picks the form, the form is filled,
 * the filled form is paginated, and the finished document goes to preview, printer, PDF file or
 * pixel buffer. Each output call builds its own form, so the only state kept between calls is the
 * counter behind the file name suffix. For a PDF, the file is first reserved under a fresh name
 * and written afterwards, so the reservation has to succeed before any form is built. Pictures
 * take the same path with the barcode drawn as an image, then reduce the rendered page to pure
 * black and white.
 */
#include "bank_slips/slips/impressao.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "bank_slips/registro_bancos.h"
#include "bank_slips/slips/preencher.h"
#include "platform/core/clock.h"
#include "platform/core/private_folder.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/report/engine.h"
#include "platform/report/render.h"
#include "platform/report/services.h"

namespace cobranca {

namespace {

// Equal to the form's own 96 units to the inch, so one form unit becomes one pixel in the
// pictures.
constexpr double kDpiImagem = 96;
constexpr size_t kMaximoParte = 60;  // bytes of a title or document number in a file name

// The title must already have its Cedente, ContaBancaria and Banco, as the chain is followed
// without checks. A registered title of bank "399" falls through to the general form.
std::unique_ptr<TFormularioBoleto> CriarFormulario(const TTitulo& titulo) {
  const std::string banco = titulo.Cedente->ContaBancaria->Banco->Codigo();
  if (banco == "399" && titulo.CobrancaRegistrada == 0) return std::make_unique<TBoletoSemRegistro>();
  if (banco == "104") return std::make_unique<TBoleto104>();
  if (banco == "021") return std::make_unique<TBoleto021>();
  return std::make_unique<TBoleto>();
}

// The casts are unchecked: Tipo() must agree with the concrete class, and a new form type needs
// its own case here or it stays blank.
void Preencher(TTitulo& titulo, TFormularioBoleto& form) {
  switch (form.Tipo()) {
    case TTipoFormulario::Boleto: PreencherBoleto(titulo, static_cast<TBoleto&>(form)); break;
    case TTipoFormulario::BoletoSemRegistro:
      PreencherBoletoSemRegistro(titulo, static_cast<TBoletoSemRegistro&>(form));
      break;
    case TTipoFormulario::Boleto104: PreencherBoleto104(titulo, static_cast<TBoleto104&>(form)); break;
    case TTipoFormulario::Boleto021: PreencherBoleto021(titulo, static_cast<TBoleto021&>(form)); break;
  }
}

// Path separators, the drive colon, the characters no file name may hold and control characters
// go; the rest is cut to a length that keeps the whole name well inside the system's limit,
// never in the middle of a character.
std::string ParteDoNome(const std::string& texto) {
  std::string out;
  for (unsigned char c : texto) {
    // The control test comes first because strchr would also match a zero byte, by finding the
    // list's terminator. "12/345-6" becomes "12345-6".
    if (c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c)) continue;
    out += static_cast<char>(c);
  }
  if (out.size() > kMaximoParte) {
    // Steps back while the first byte to be dropped is a UTF-8 continuation byte. With a two-byte
    // character at offsets 59 and 60, the cut moves from 60 to 59 and the whole character goes.
    size_t corte = kMaximoParte;
    while (corte > 0 && (static_cast<unsigned char>(out[corte]) & 0xC0) == 0x80) --corte;
    out.resize(corte);
  }
  return out;
}

// Joins process id, the low 36 bits of the steady clock and a counter, all in hexadecimal. The
// atomic counter tells apart calls of one process that read the same clock value, even from
// several threads.
std::string SufixoUnico() {
  static std::atomic<unsigned> contador{0};
  const auto ns = std::chrono::steady_clock::now().time_since_epoch().count();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%x%llx%x", static_cast<unsigned>(::getpid()),
                static_cast<unsigned long long>(ns) & 0xFFFFFFFFFULL, contador.fetch_add(1));
  return buf;
}

// Reserves the path: a new file of the user's alone, never one that was there (nor a link).
bool Reservar(const std::string& caminho) {
  // O_EXCL makes the existence check and the creation a single step, so two processes cannot both
  // reserve one name.
  const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Only a taken name is worth another try; any other error would meet the next name as well, so
    // it throws.
    if (errno == EEXIST) return false;
    throw core::Exception("Não foi possível criar o arquivo " + caminho + " (" + std::strerror(errno) + ")");
  }
  ::close(fd);
  return true;
}

std::string NovoCaminhoPDF(const TTitulo& titulo) {
  const std::string pasta = PastaArquivosPDF();
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    // The name is built anew on each pass, so a retry gets a fresh suffix.
    std::string caminho = pasta + "/" + NomeArquivoPDF(titulo);
    if (Reservar(caminho)) return caminho;
  }
  throw core::Exception("Não foi possível criar um arquivo novo em " + pasta);
}

// Takes Impressora, not ImpressoraPreparacao, so choosing a PDF printer for the pages never
// redirects the paper.
report::PrintOptions OpcoesImpressao(const TFormularioBoleto& form, const report::Document& doc) {
  report::PrintOptions o;
  o.printerName = form.Impressora;
  o.copies = 1;
  o.jobName = doc.title;
  return o;
}

// Copies the rectangle from x0, y0 up to but excluding x1, y1. Clamping each end to the page, and
// the far end to the near one, keeps reads inside the page and the size from going negative.
std::unique_ptr<TImagem> Imagem(const report::RasterImage& pagina, int x0, int y0, int x1, int y1) {
  x0 = std::clamp(x0, 0, pagina.width);
  x1 = std::clamp(x1, x0, pagina.width);
  y0 = std::clamp(y0, 0, pagina.height);
  y1 = std::clamp(y1, y0, pagina.height);
  auto img = std::make_unique<TImagem>(x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = pagina.Pixel(x, y);
      // Weighted brightness from 0 to 255, since the weights add up to 100. Full red gives 255 *
      // 30 / 100 = 76 and turns black; full green gives 150 and turns white.
      const int luz = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
      img->SetPixel(x - x0, y - y0, luz < 128 ? 0 : 255);
    }
  return img;
}

}  // namespace

std::unique_ptr<TFormularioBoleto> CriarBoletoPreenchido(TTitulo& titulo, bool comoImagem) {
  auto form = CriarFormulario(titulo);
  form->BarrasComoImagem = comoImagem;
  Preencher(titulo, *form);
  return form;
}

report::Document PrepararBoleto(TFormularioBoleto& boleto) { return report::Paginate(boleto.Relatorio, nullptr); }

void Visualizar(TTitulo& titulo) {
  auto form = CriarBoletoPreenchido(titulo);
  auto doc = std::make_shared<const report::Document>(PrepararBoleto(*form));
  report::PreviewRequest pedido;
  pedido.caption = doc->title;
  report::ShowPreview(doc, pedido);
}

void Imprimir(TTitulo& titulo) {
  auto form = CriarBoletoPreenchido(titulo);
  const report::Document doc = PrepararBoleto(*form);
  report::Print(doc, OpcoesImpressao(*form, doc));
}

// Somebody else's folder, a link or a folder others may enter would expose the payers' data.
std::string PastaArquivosPDF() { return core::PrivateTempFolder("boletos-"); }

// Two calls for the same title give different names, as each draws a new suffix. Only the digits
// of the date text are kept, which drops its separators.
std::string NomeArquivoPDF(const TTitulo& titulo) {
  std::string digitos;
  for (char c : core::DateTimeToStr(core::Now()))
    if (c >= '0' && c <= '9') digitos += c;
  return "Tit" + ParteDoNome(titulo.NossoNumero) + "_" + ParteDoNome(titulo.NumeroDocumento) + "_" + digitos + "_" +
         SufixoUnico() + ".pdf";
}

// The match ignores case and the first hit wins; with no such printer the form keeps the setting
// it had.
void SelecionarImpressoraPDF(TFormularioBoleto& boleto) {
  for (const auto& nome : report::InstalledPrinters()) {
    if (core::UpperCase(nome).find("PDF") == std::string::npos) continue;
    if (boleto.ImpressoraPreparacao != nome) boleto.ImpressoraPreparacao = nome;
    return;
  }
}

report::Document GerarArquivoPDF(TFormularioBoleto& boleto, const std::string& caminho, bool selecionarImpressora) {
  // Must come before the pagination, which is what the preparation printer is for.
  if (selecionarImpressora) SelecionarImpressoraPDF(boleto);
  report::Document doc = PrepararBoleto(boleto);
  report::WritePdf(doc, caminho);
  ::chmod(caminho.c_str(), 0600);
  // Handing the pages back lets the caller print or preview exactly what was written without
  // paginating again.
  return doc;
}

std::string GerarPDF(TTitulo& titulo, const std::string& Operacao, const std::string& OrigemGeracao,
                     TStringList& MensagemInstrucao) {
  // Reserved outside the try block, so the handler only ever deals with a file this call created.
  const std::string caminho = NovoCaminhoPDF(titulo);
  try {
    auto form = CriarBoletoPreenchido(titulo);
    // Set before the file is written, so the caller has the instruction lines even if a later step
    // throws.
    MensagemInstrucao = form->Instrucoes;
    auto doc = std::make_shared<const report::Document>(GerarArquivoPDF(*form, caminho, OrigemGeracao != "A"));
    // The PDF printer only prepared the pages: paper goes to the printer the form is set to.
    if (!Operacao.empty() && Operacao[0] == 'I') report::Print(*doc, OpcoesImpressao(*form, *doc));
    // Only the first letter counts and case matters; an empty or other operation just writes the
    // file.
    if (!Operacao.empty() && Operacao[0] == 'V') {
      report::PreviewRequest pedido;
      pedido.caption = doc->title;
      report::ShowPreview(doc, pedido);
    }
  } catch (...) {
    // A reserved file that never got its pages goes again.
    struct stat st {};
    // The size test spares a PDF already written when the failure came later, from printing or
    // preview.
    if (::stat(caminho.c_str(), &st) == 0 && st.st_size == 0) ::unlink(caminho.c_str());
    throw;
  }
  return caminho;
}

std::unique_ptr<TImagem> GetImagemBoleto(TTitulo& titulo) {
  auto form = CriarBoletoPreenchido(titulo, true);
  const report::Document doc = PrepararBoleto(*form);
  const report::RasterImage pagina = report::RenderPage(doc, 0, kDpiImagem, true);
  return Imagem(pagina, 0, 0, pagina.width, pagina.height);
}

// Uses the first page that holds the compensation band, wherever pagination placed it, and renders
// that page alone.
std::unique_ptr<TImagem> GetImagemFichaCompensacao(TTitulo& titulo) {
  auto form = CriarBoletoPreenchido(titulo, true);
  const report::Document doc = PrepararBoleto(*form);
  for (int i = 0; i < doc.PageCount(); ++i) {
    const report::BandArea* banda = doc.pages[i].FindBand(kBandaCompensacao);
    if (!banda) continue;
    const report::RasterImage pagina = report::RenderPage(doc, i, kDpiImagem, true);
    // Pixels per millimetre, about 3.78. Rounding the near edges down and the far edges up keeps
    // border lines whole: a left edge at 10 mm is 37.8 and starts at pixel 37, a right edge at 200
    // mm is 755.9 and ends at 756.
    const double px = kDpiImagem / 25.4;
    return Imagem(pagina, static_cast<int>(std::floor(banda->box.left * px)),
                  static_cast<int>(std::floor(banda->box.top * px)),
                  static_cast<int>(std::ceil(banda->box.Right() * px)),
                  static_cast<int>(std::ceil(banda->box.Bottom() * px)));
  }
  throw core::Exception("O boleto não tem ficha de compensação");
}

}  // namespace cobranca
