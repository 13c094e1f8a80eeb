// What a user waits for when the ERP opens the stock query: erp-host started on a demo of about
// 20,000 products (--demo-size 84; another size as the argument, 375 for 90,000), its own process, from its start until the first screen has
// drawn (offscreen, written as a plain bitmap: the drawing is timed, not a compression the user
// never waits for) and the host has ended. The process's CPU time (user and
// system, read from the kernel at its end) is the figure that a shared machine cannot inflate.
// The floor is the plain SQLite computation of the screen's figures on the same file
// (stock_floor.h), checked row for row against what the screen lists.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pasta_bench.h"
#include "processo_bench.h"
#include "erpdb/erpdb.h"
#include "platform/core/datetime.h"
#include "platform/oracle/stand_in.h"
#include "spread.h"
#include "stock_floor.h"

namespace {

constexpr int kDemoSize = 84;  // unless the argument says another
constexpr int kRuns = 3;
// The day of the demo and of every run, so that the floor asks for the screen's day.
const char* const kClock = "2026-12-17 10:00:00";

// erp-host with the given options, its output to `saida` (or nowhere), its messages dropped.
Execucao Host(const std::vector<std::string>& opcoes, const std::string& saida = "/dev/null") {
  std::vector<std::string> argv = {ERP_HOST, "--clock", kClock, "--offscreen"};
  argv.insert(argv.end(), opcoes.begin(), opcoes.end());
  return Executa(argv, "/dev/null", saida, true);
}

// A figure as the screen writes it ("1.234,567").
double Numero(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
  std::replace(s.begin(), s.end(), ',', '.');
  return std::stod(s);
}

// Per listed row: the product code, then stock, ordered, produced and blocked in weight and boxes.
using Linhas = std::vector<std::vector<double>>;

Linhas DaTela(const std::string& texto) {
  Linhas out;
  std::istringstream in(texto);
  for (std::string linha; std::getline(in, linha);) {
    // The focused row is marked "row*".
    if (linha.rfind("row\tgrdFamiliaGrupo\t", 0) != 0 && linha.rfind("row*\tgrdFamiliaGrupo\t", 0) != 0) continue;
    std::vector<std::string> c;
    std::stringstream ls(linha);
    for (std::string cell; std::getline(ls, cell, '\t');) c.push_back(cell);
    // row, grid, code, description, then (weight, unit, boxes) per band.
    if (c.size() < 16) continue;
    out.push_back({Numero(c[2]), Numero(c[4]), Numero(c[6]), Numero(c[7]), Numero(c[9]), Numero(c[10]),
                   Numero(c[12]), Numero(c[13]), Numero(c[15])});
  }
  return out;
}

Linhas DoPiso(const stockbench::Figures& f) {
  Linhas out;
  for (const auto& [key, v] : f)  // pe qe pr qr pd qd ... pb qb: in the screen's band order
    out.push_back({static_cast<double>(key.first), v[0], v[1], v[2], v[3], v[4], v[5], v[8], v[9]});
  return out;
}

// The screen's rows against the floor's; the first difference told.
bool Iguais(Linhas a, Linhas b) {
  if (a.size() != b.size()) {
    std::fprintf(stderr, "the screen lists %zu rows, the floor %zu\n", a.size(), b.size());
    return false;
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < a[i].size(); ++j)
      if (std::fabs(a[i][j] - b[i][j]) > 0.0015) {
        std::fprintf(stderr, "product %.0f, figure %zu: the screen shows %.3f, the floor %.3f\n", a[i][0], j,
                     a[i][j], b[i][j]);
        return false;
      }
  return true;
}

int Falha(const char* o_que) {
  std::fprintf(stderr, "host start: %s\n", o_que);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const int tamanho = argc > 1 ? std::atoi(argv[1]) : kDemoSize;
  if (tamanho < 1) return Falha("the demo's size is a number from 1 up");
  const std::string pasta = PastaBench("host-start-bench");
  const std::string banco = pasta + "/demo.db", imagem = pasta + "/tela.bmp", texto = pasta + "/tela.txt";
  std::printf("making the demo of size %d (about %d products)...\n", tamanho, 240 * tamanho);
  std::fflush(stdout);
  if (Host({"--db", banco, "--demo-size", std::to_string(tamanho), "--screenshot", imagem}).segundos < 0)
    return Falha("the host could not make the demo");
  {
    // Every warehouse of the company listed, as the floor computes it (through the stand-in: its
    // tables' triggers call its own functions).
    const erpdb::Settings cfg = erpdb::DefaultSettings();
    auto db = erpdb::OpenDemoDatabase(banco, cfg);
    db->Connect(cfg.user, cfg.password)
        ->Exec("UPDATE VELKA_VEN.PARAMETROS SET ALMOXARIFADO_PADRAO = NULL WHERE CODIGO_EMPRESA = 1");
  }

  const double hoje = core::EncodeDate(2026, 12, 17);
  const std::string usuario = erpdb::DefaultSettings().user;
  stockbench::Floor piso(banco);
  stockbench::Figures figuras;
  piso.Run(hoje, hoje + 30, 1, usuario, &figuras);
  if (Host({"--db", banco, "--dump-text"}, texto).segundos < 0) return Falha("the host's text dump failed");
  const Linhas tela = DaTela(LerArquivo(texto));
  if (tela.empty() || !Iguais(tela, DoPiso(figuras))) return Falha("the floor's figures differ from the screen's");

  Tempos host, floor;
  for (int i = 0; i < kRuns; ++i) {
    const Execucao r = Host({"--db", banco, "--screenshot", imagem});
    if (r.segundos < 0) return Falha("the host failed");
    host.Add(r.segundos * 1e3, r.cpu * 1e3);
    Cronometro c;
    piso.Run(hoje, hoje + 30, 1, usuario);
    floor.Add(c);
  }
  std::printf("host start to the first screen at %zu rows (%d runs, min / median / max): %s (goal: under 1000 ms "
              "of CPU)\n  plain SQLite figures of the screen: %s\n",
              tela.size(), kRuns, host.Text(0).c_str(), floor.Text(1).c_str());
  std::printf("host start, CPU median against the plain SQLite figures: %.1fx\n",
              Tempos::Median(host.cpu) / Tempos::Median(floor.cpu));
  std::filesystem::remove_all(pasta);
  return 0;
}
