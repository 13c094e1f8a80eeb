// What a user of cobranca-tool waits for: `cobranca-tool remessa` on 100,000 titles given as its
// key=value text, run as a separate process, against writing the same remittance bytes with plain
// buffered I/O (alternated, mean against mean). Goal: under 2 s and under 100 MB of memory
// (the process's peak resident size, titles and records together). A second benchmark gives the
// memory of 100,000 titles as a caller makes them. Both print their ratio last.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bank_slips/cobranca.h"
#include "pasta_bench.h"
#include "processo_bench.h"

namespace {

constexpr int kTitulos = 100000;

// What main prints last, the ratio at the end.
std::string resumo;

std::string Pasta() {
  static const std::string pasta = PastaBench("cobranca-tool-bench");
  return pasta;
}

// One beneficiary, a payer and address per title, amounts and dates that vary.
std::string Entrada() {
  std::string s = "Cobranca.DataArquivo=15/12/2026\n";
  char buf[400];
  for (int i = 0; i < kTitulos; ++i) {
    s += "[titulo]\nCedente.ContaBancaria.Banco.Codigo=341\nCedente.ContaBancaria.CodigoAgencia=0057\n"
         "Cedente.ContaBancaria.NumeroConta=12345\nCedente.ContaBancaria.DigitoConta=7\n"
         "Cedente.TipoInscricao=tiPessoaJuridica\nCedente.NumeroCPFCGC=12.345.678/0001-90\n"
         "Cedente.Nome=Frigorífico São João Ltda\nCarteira=109\nEspecieDocumento=edDuplicataMercantil\n"
         "DataDocumento=15/12/2026\nValorMoraJuros=0,41\nSacado.TipoInscricao=tiPessoaFisica\n"
         "Sacado.NumeroCPFCGC=123.456.789-01\nSacado.Endereco.Rua=Rua das Acácias\n"
         "Sacado.Endereco.Complemento=Bloco B\nSacado.Endereco.Bairro=Jardim Botânico\n"
         "Sacado.Endereco.CEP=80210-100\nSacado.Endereco.Cidade=Curitiba\nSacado.Endereco.Estado=PR\n";
    std::snprintf(buf, sizeof buf,
                  "SeuNumero=PED-%d\nNossoNumero=%d\nNumeroDocumento=NF %d\nDataVencimento=%02d/01/2027\n"
                  "ValorDocumento=%d,%02d\nSacado.Nome=José da Conceição Araújo %d\nSacado.Endereco.Numero=%d\n",
                  i, 10000000 + i, i, 1 + i % 28, 1234 + i % 5000, i % 100, i, i % 2000);
    s += buf;
  }
  return s;
}

// The tool as a user starts it: standard input from the file, its own process.
Execucao RodarFerramenta(const std::string& entrada, const std::string& arquivo) {
  return Executa({COBRANCA_TOOL, "remessa", arquivo}, entrada);
}

// The floor: the same bytes, line by line, through a plain buffered stream.
double EscritaSimples(const std::vector<std::string>& linhas, const std::string& arquivo) {
  auto inicio = std::chrono::steady_clock::now();
  {
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    for (const std::string& l : linhas) out << l << "\r\n";
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

void BM_CobrancaToolRemessa100k(benchmark::State& state) {
  const std::string entrada = Pasta() + "/titulos.txt";
  const std::string arquivo = Pasta() + "/remessa.rem";
  {
    std::ofstream out(entrada, std::ios::binary);
    out << Entrada();
  }
  if (RodarFerramenta(entrada, arquivo).segundos < 0) {
    state.SkipWithError("cobranca-tool failed");
    return;
  }
  std::vector<std::string> linhas;
  {
    const std::string bytes = LerArquivo(arquivo);
    for (size_t i = 0; i < bytes.size();) {
      size_t fim = bytes.find("\r\n", i);
      linhas.push_back(bytes.substr(i, fim - i));
      i = fim + 2;
    }
  }
  double ferramenta = 0, simples = 0, pico = 0, cpu = 0;
  int64_t n = 0;
  for (auto _ : state) {
    Execucao e = RodarFerramenta(entrada, arquivo);
    if (e.segundos < 0) {
      state.SkipWithError("cobranca-tool failed");
      return;
    }
    ferramenta += e.segundos;
    cpu += e.cpu;
    pico = std::max(pico, e.picoMb);
    simples += EscritaSimples(linhas, Pasta() + "/simples.rem");
    ++n;
  }
  state.counters["tool_s"] = ferramenta / static_cast<double>(n);
  state.counters["plain_s"] = simples / static_cast<double>(n);
  state.counters["peak_rss_mb"] = pico;
  state.counters["tool_cpu_s"] = cpu / static_cast<double>(n);
  state.counters["ratio_vs_plain"] = ferramenta / simples;
  char linha[256];
  std::snprintf(linha, sizeof linha, "cobranca-tool remessa, 100000 titles: %.3f s (cpu %.3f s), peak %.1f MB; plain write %.3f s; "
                "ratio_vs_plain %.2f\n",
                ferramenta / static_cast<double>(n), cpu / static_cast<double>(n), pico, simples / static_cast<double>(n), ferramenta / simples);
  resumo = linha + resumo;
}
BENCHMARK(BM_CobrancaToolRemessa100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100,000 titles kept by a caller, empty and with a payer and address (the beneficiary set on
// each), as heap bytes in use; the ratio is against the 100 MB goal.
void BM_TitulosEmMemoria100k(benchmark::State& state) {
  const bool preenchidos = state.range(0) != 0;
  double mb = 0;
  for (auto _ : state) {
    const size_t antes = ::mallinfo2().uordblks;
    cobranca::TTituloList lista;
    for (int i = 0; i < kTitulos; ++i) {
      auto t = std::make_unique<cobranca::TTitulo>();
      if (preenchidos) {
        t->NossoNumero = std::to_string(10000000 + i);
        t->ValorDocumento = cobranca::Currency(1234.56);
        t->Sacado->Nome = "José da Conceição Araújo " + std::to_string(i);
        t->Sacado->NumeroCPFCGC = "123.456.789-01";
        t->Sacado->Endereco->Rua = "Rua das Acácias";
        t->Sacado->Endereco->Cidade = "Curitiba";
        t->Sacado->Endereco->CEP = "80210100";
      }
      lista.Insert(lista.Count(), std::move(t));
    }
    mb = static_cast<double>(::mallinfo2().uordblks - antes) / (1024.0 * 1024.0);
    benchmark::DoNotOptimize(lista.Count());
  }
  state.counters["titles_mb"] = mb;
  state.counters["ratio_vs_100mb"] = mb / 100.0;
  char linha[160];
  std::snprintf(linha, sizeof linha, "100000 %s titles in memory: %.1f MB; ratio_vs_100mb %.2f\n",
                preenchidos ? "filled" : "empty", mb, mb / 100.0);
  resumo += linha;
}
BENCHMARK(BM_TitulosEmMemoria100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Pasta());
  std::fputs(resumo.c_str(), stdout);
  return 0;
}
