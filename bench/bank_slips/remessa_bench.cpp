// The remittance of 100,000 titles of bank 341 (records built field by field, checked and
// written single-byte with CR LF, on the disk before it takes its name), against writing 100,000
// lines of 400 characters with plain buffered I/O and one sync. Goal: under 0.5 s, and within 3x
// of the plain write ("ratio_vs_plain").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bank_slips/cnab/tcobranca.h"
#include "platform/core/datetime.h"
#include "pasta_bench.h"
#include "spread.h"

using namespace cobranca;

namespace {

constexpr int kTitulos = 100000;

// The folder is made on the first call and kept in the static, so both benchmarks and the clean-up
// in main work on the same one.
std::string Pasta() {
  static const std::string pasta = PastaBench("remessa-bench");
  return pasta;
}

// The beneficiary is the same in each title, while numbers, amounts, due dates and payer names
// vary with i, so the records are not copies of one line.
std::unique_ptr<TTituloList> Titulos() {
  auto lista = std::make_unique<TTituloList>();
  for (int i = 0; i < kTitulos; ++i) {
    auto t = std::make_unique<TTitulo>();
    TContaBancaria& c = *t->Cedente->ContaBancaria;
    c.Banco->SetCodigo("341");
    c.CodigoAgencia = "0057";
    c.NumeroConta = "12345";
    c.DigitoConta = "7";
    t->Cedente->TipoInscricao = tiPessoaJuridica;
    t->Cedente->NumeroCPFCGC = "12.345.678/0001-90";
    t->Cedente->Nome = "Frigorífico São João Ltda";
    t->SeuNumero = "PED-" + std::to_string(i);
    t->NossoNumero = std::to_string(10000000 + i);
    t->Carteira = "109";
    t->NumeroDocumento = "NF " + std::to_string(i);
    t->DataDocumento = core::EncodeDate(2026, 12, 15);
    // Due dates cycle through 60 days: i = 0 gives 15/01/2027, i = 59 gives 15/03/2027 and i = 60
    // starts again.
    t->DataVencimento = core::EncodeDate(2027, 1, 15) + i % 60;
    t->ValorDocumento = Currency::FromUnits(1234560000LL + i * 100LL);
    t->EspecieDocumento = edDuplicataMercantil;
    t->ValorMoraJuros = Currency(0.41);
    TPessoa& s = *t->Sacado;
    s.TipoInscricao = tiPessoaFisica;
    s.NumeroCPFCGC = "123.456.789-01";
    // Odd titles have accented payer names and even ones plain ASCII, so the single-byte writing
    // meets both.
    s.Nome = i % 2 ? "José da Conceição Araújo" : "Mercado Bom Preco";
    s.Endereco->Rua = "Rua das Acacias";
    s.Endereco->Numero = std::to_string(i % 2000);
    s.Endereco->Complemento = "Bloco B";
    s.Endereco->Bairro = "Jardim Botanico";
    s.Endereco->CEP = "80210100";
    s.Endereco->Cidade = "Curitiba";
    s.Endereco->Estado = "PR";
    lista->Insert(lista->Count(), std::move(t));
  }
  return lista;
}

double EscritaSimples(const std::string& arquivo) {
  const std::string linha(400, 'X');
  auto inicio = std::chrono::steady_clock::now();
  {
    // The inner block closes the stream, which hands its buffer to the kernel before the sync
    // below; left open, its last bytes could miss the sync.
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < kTitulos; ++i) out << linha << "\r\n";
  }
  // On the disk, as a remittance is before it takes the name the bank receives.
  int fd = ::open(arquivo.c_str(), O_RDONLY);
  // fsync acts on the file, not on the descriptor that wrote it, so a read-only one opened
  // afterwards is enough.
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

void BM_Remessa341(benchmark::State& state) {
  TCobranca cob;
  // The titles are built before the loop and reused, so their construction stays out of the timing
  // and each pass writes the same remittance again.
  cob.SetTitulos(Titulos());
  cob.NomeArquivo = Pasta() + "/remessa.rem";
  cob.DataArquivo = core::EncodeDate(2026, 12, 15);
  double total = 0, cpu = 0;
  int64_t n = 0;
  for (auto _ : state) {
    auto inicio = std::chrono::steady_clock::now();
    const double cpu0 = CpuMs();
    bool ok = cob.GerarRemessa();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    cpu += (CpuMs() - cpu0) / 1e3;
    ++n;
    benchmark::DoNotOptimize(ok);
  }
  // The plain write under the same conditions, as many times (up to 20), mean against mean.
  const int vezes = static_cast<int>(std::min<int64_t>(n, 20));
  // The loop above has run at least once, so vezes is not zero: 3 iterations give 3 plain writes,
  // 50 give 20.
  double simples = 0;
  for (int i = 0; i < vezes; ++i) simples += EscritaSimples(Pasta() + "/simples.txt");
  simples /= vezes;
  state.SetItemsProcessed(n * kTitulos);
  // A line is 400 characters plus CR LF, and two records are counted besides the titles: 100,002 *
  // 402 = 40,200,804 bytes an iteration.
  state.SetBytesProcessed(n * (kTitulos + 2) * 402);
  state.counters["remessa_s"] = total / static_cast<double>(n);
  state.counters["remessa_cpu_s"] = cpu / static_cast<double>(n);
  state.counters["plain_s"] = simples;
  state.counters["ratio_vs_plain"] = (total / static_cast<double>(n)) / simples;
}
BENCHMARK(BM_Remessa341)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Linhas400Simples(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EscritaSimples(Pasta() + "/simples.txt"));
  state.SetItemsProcessed(state.iterations() * kTitulos);
  state.SetBytesProcessed(state.iterations() * kTitulos * 402);
}
BENCHMARK(BM_Linhas400Simples)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Removed only after both benchmarks have run, since they write into this folder.
  std::filesystem::remove_all(Pasta());
  return 0;
}
