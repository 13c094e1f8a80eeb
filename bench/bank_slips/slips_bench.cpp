// 1,000 slips into one PDF: titles filled into their forms, laid out and written, against the
// same pages drawn straight through Qt's PDF writer from plain drawing records made beforehand.
// The ratio printed last is the bare writer's time over the slips' time (1 = as fast).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bank_slips/registro_bancos.h"
#include "bank_slips/slips/impressao.h"
#include "platform/report/qt_renderer.h"
#include "platform/report/render.h"
#include "spread.h"

namespace {

constexpr int kBoletos = 1000;
// Wall-clock seconds summed over the iterations; the benchmark adds to them and main prints them
// after the run.
double g_boletos = 0, g_puro = 0;
double g_boletosCpu = 0, g_puroCpu = 0;  // seconds of the process's CPU

// Sets every field that the bench's slips use; only the numbers, the amount and the payer's name
// and house number depend on i, so slips differ in content but hardly in size.
void Titulo(cobranca::TTitulo& t, int i) {
  auto& c = *t.Cedente;
  c.ContaBancaria->Banco->SetCodigo("341");
  c.ContaBancaria->CodigoAgencia = "1234";
  c.ContaBancaria->NumeroConta = "12345";
  c.ContaBancaria->DigitoConta = "6";
  c.CodigoCedente = "12345";
  c.Nome = "Frigorífico Boa Carne Ltda";
  c.EnderecoCedente = "Rua das Indústrias, 100 - Curitiba/PR";
  t.Carteira = "109";
  t.NossoNumero = std::to_string(100000 + i);
  t.NumeroDocumento = "NF" + std::to_string(i);
  t.DataDocumento = core::EncodeDate(2026, 12, 1);
  t.DataVencimento = core::EncodeDate(2026, 12, 31);
  // Amounts climb by 1.25 a slip: i = 0 gives 100.00 and i = 999 gives 1348.75.
  t.ValorDocumento = 100 + i * 1.25;
  t.Sacado->Nome = "Mercado Cliente " + std::to_string(i % 97);
  t.Sacado->TipoInscricao = cobranca::tiPessoaJuridica;
  t.Sacado->NumeroCPFCGC = "98765432000110";
  t.Sacado->Endereco->Rua = "Av. Brasil";
  t.Sacado->Endereco->Numero = std::to_string(i);
  t.Sacado->Endereco->Cidade = "Londrina";
  t.Sacado->Endereco->Estado = "PR";
  t.Sacado->Endereco->CEP = "86010000";
  t.Instrucoes = {"Não receber após 30 dias do vencimento", "Multa de 2% após o vencimento"};
}

// What the bare writer draws: texts in their boxes, lines, filled bars and pictures.
struct Traco {
  // Tracos fills these fields by position in its braces, so a change in their order must be made
  // there too. Only Texto uses texto, pontos, negrito and alinhamento, and only Imagem uses
  // imagem.
  enum Tipo { Texto, Linha, Barra, Imagem } tipo;
  QRectF caixa;  // millimetres; a line from its top-left to its bottom-right corner
  QString texto;
  double pontos = 8;
  bool negrito = false;
  int alinhamento = Qt::AlignLeft | Qt::AlignTop;
  QImage imagem;
};

// Taken from one slip's pages once, before any timing: plain data for the bare writer.
std::vector<std::vector<Traco>> Tracos(const report::Document& doc) {
  std::vector<std::vector<Traco>> paginas;
  for (const auto& page : doc.pages) {
    auto& out = paginas.emplace_back();
    for (const auto& item : page.items) {
      // Boxes stay in millimetres here; PdfPuro scales them to dots when it draws.
      const QRectF r(item.box.left, item.box.top, item.box.width, item.box.height);
      switch (item.kind) {
        case report::ItemKind::Text: {
          int a = item.align == report::HAlign::Right ? Qt::AlignRight
                  : item.align == report::HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
          // The vertical flag is joined to the horizontal one, as drawText takes both in one
          // value; a vertical alignment other than Center becomes top.
          a |= item.valign == report::VAlign::Center ? Qt::AlignVCenter : Qt::AlignTop;
          out.push_back({Traco::Texto, r, QString::fromStdString(item.text), item.font.size, item.font.bold, a, {}});
          // A frame on any side is drawn as two lines, the top and the left edge. Each is a box
          // with no height or no width, which PdfPuro draws from corner to corner.
          if (item.frame.Any()) {
            out.push_back({Traco::Linha, QRectF(r.topLeft(), r.topRight()), {}, 0, false, 0, {}});
            out.push_back({Traco::Linha, QRectF(r.topLeft(), r.bottomLeft()), {}, 0, false, 0, {}});
          }
          break;
        }
        case report::ItemKind::Line:
          out.push_back({Traco::Linha, r, {}, 0, false, 0, {}});
          break;
        case report::ItemKind::Bars: {
          // The entries are relative widths, stretched to fill the box: 1, 1, 3 in a box of 50 mm
          // total 5 and become a bar of 10 mm, a gap of 10 and a bar of 30. An empty list skips
          // both loops, so total never divides as zero there.
          int total = 0;
          for (int m : item.bars) total += m;
          double x = r.left();
          for (size_t i = 0; i < item.bars.size(); ++i) {
            const double w = item.bars[i] * r.width() / total;
            // Even positions are bars and odd ones gaps; a gap draws nothing but still moves x
            // along.
            if (i % 2 == 0) out.push_back({Traco::Barra, QRectF(x, r.top(), w, r.height()), {}, 0, false, 0, {}});
            x += w;
          }
          break;
        }
        case report::ItemKind::Image:
          // The picture is decoded here, before the timing, so the bare writer is charged for
          // drawing it and not for reading its format.
          out.push_back({Traco::Imagem, r, {}, 0, false, 0,
                         QImage::fromData(reinterpret_cast<const uchar*>(item.picture->bytes.data()),
                                          static_cast<int>(item.picture->bytes.size()))});
          break;
        // Items of other kinds are left out of the bare writer's pages.
        default: break;
      }
    }
  }
  return paginas;
}

// Draws the same prepared pages copias times into one file. The painter is declared after the
// writer and so destroyed first, which ends the drawing and completes the PDF before the function
// returns and the caller reads its clock.
void PdfPuro(const std::vector<std::vector<Traco>>& paginas, int copias, const std::string& caminho) {
  QPdfWriter pdf(QString::fromStdString(caminho));
  pdf.setResolution(1200);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&pdf);
  // Dots per millimetre at 1200 dpi, about 47.24, so the 210 mm width of A4 is about 9,921 dots.
  // It must follow the resolution set above.
  const double s = 1200 / 25.4;
  QPen pen(Qt::black);
  pen.setWidthF(0.2 * s);
  bool primeira = true;
  for (int c = 0; c < copias; ++c)
    for (const auto& pagina : paginas) {
      // The painter's start already opened the first page, so a new one is asked for only from the
      // second on; otherwise the file would begin with a blank page.
      if (!primeira) pdf.newPage();
      primeira = false;
      for (const auto& t : pagina) {
        const QRectF r(t.caixa.left() * s, t.caixa.top() * s, t.caixa.width() * s, t.caixa.height() * s);
        switch (t.tipo) {
          case Traco::Texto: {
            QFont f("Liberation Sans");
            f.setPointSizeF(t.pontos);
            f.setBold(t.negrito);
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(r, t.alinhamento, t.texto);
            break;
          }
          case Traco::Linha:
            // Set again for each line because the text case replaces the pen, and with it the 0.2
            // mm width.
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
          case Traco::Barra: p.fillRect(r, Qt::black); break;
          case Traco::Imagem: p.drawImage(r, t.imagem); break;
        }
      }
    }
}

void BM_MilBoletosEmUmPdf(benchmark::State& state) {
  report::InstallQtRenderer();
  report::EnsureReportToolkit();
  cobranca::RegistrarBancos();
  const auto dir = std::filesystem::temp_directory_path();
  // The process id in the names keeps two runs at the same time from writing over each other's
  // files.
  const std::string ours = (dir / ("bench_boletos_" + std::to_string(getpid()) + ".pdf")).string();
  const std::string bare = (dir / ("bench_boletos_puro_" + std::to_string(getpid()) + ".pdf")).string();
  cobranca::TTitulo modelo;
  Titulo(modelo, 1);
  // Title number 1 serves as the model for all the bare pages, and its layout is done before the
  // loop so that it costs the bare writer nothing.
  const auto paginas = Tracos(cobranca::PrepararBoleto(*cobranca::CriarBoletoPreenchido(modelo)));
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = CpuMs();
    // Lives until the end of the iteration, after both measurements, so freeing the collected
    // pages counts for neither side.
    report::Document doc;
    for (int i = 0; i < kBoletos; ++i) {
      cobranca::TTitulo t;
      Titulo(t, i);
      // The temporary form lives until the end of this statement, long enough for PrepararBoleto
      // to read it.
      report::Document um = cobranca::PrepararBoleto(*cobranca::CriarBoletoPreenchido(t));
      // Pages are moved into one document, so WritePdf runs once for all the slips and their pages
      // are all in memory by then.
      for (auto& p : um.pages) doc.pages.push_back(std::move(p));
    }
    report::WritePdf(doc, ours);
    auto t1 = std::chrono::steady_clock::now();
    const double cpu1 = CpuMs();
    PdfPuro(paginas, kBoletos, bare);
    auto t2 = std::chrono::steady_clock::now();
    g_boletosCpu += (cpu1 - cpu0) / 1e3;
    g_puroCpu += (CpuMs() - cpu1) / 1e3;
    const double a = std::chrono::duration<double>(t1 - t0).count(), b = std::chrono::duration<double>(t2 - t1).count();
    g_boletos += a;
    g_puro += b;
    // Only the slips' time is reported as the iteration's; the bare writer runs in the same pass
    // and shows up as bare_s.
    state.SetIterationTime(a);
  }
  state.counters["bare_s"] = g_puro / static_cast<double>(state.iterations());
  std::filesystem::remove(ours);
  std::filesystem::remove(bare);
}
// One iteration keeps main's line true, as it prints the sums as the time of 1000 slips; more
// iterations would add up in them.
BENCHMARK(BM_MilBoletosEmUmPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The ratio is bare over slips, so higher is better: 2 s bare against 4 s for the slips gives
// 0.50, which just meets the goal.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("1000 slips: %.2f s (CPU %.2f s), bare writer: %.2f s (CPU %.2f s); ratio (bare / slips, goal >= 0.50): "
              "%.2f\n",
              g_boletos, g_boletosCpu, g_puro, g_puroCpu, g_puro / g_boletos);
  return 0;
}
