// libFuzzer target for the return-file readers: whatever a bank (or a damaged disk) hands over,
// reading it either succeeds or raises the set's own exception; it never crashes, hangs or grows
// without bound.
//
// The first byte picks what the rest is: 0-3 the whole file as it is; otherwise a valid header
// (and batch header) of bank 341, of bank 104 in CNAB 400 or of bank 104 in CNAB 240 is put in
// front of the rest, so that the fuzzer spends its time on the detail records.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bank_slips/cnab/tcobranca.h"
#include "platform/core/exceptions.h"

namespace {

std::string Campo(std::string linha, size_t pos, const std::string& texto) {
  return linha.replace(pos - 1, texto.size(), texto);
}

std::string Cabecalho400(const char* banco) {
  std::string h = Campo(std::string(400, ' '), 1, "02RETORNO01COBRANCA");
  h = Campo(h, 77, banco);
  h = Campo(h, 95, "161226");
  h = Campo(h, 109, "00007");
  return Campo(h, 390, "00007") + "\r\n";
}

std::string Cabecalho240() {
  std::string h = Campo(std::string(240, ' '), 1, "10400000");
  h = Campo(h, 143, "2");
  std::string l = Campo(std::string(240, ' '), 1, "10400011T01");
  l = Campo(l, 184, "00000007");
  l = Campo(l, 192, "16122026");
  return h + "\r\n" + l + "\r\n";
}

const std::string& Caminho() {
  static const std::string caminho = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/fuzz_retorno_" + std::to_string(::getpid()) + ".ret";
  }();
  return caminho;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string conteudo;
  switch (data[0] % 8) {
    case 4: conteudo = Cabecalho400("341"); break;
    case 5: conteudo = Cabecalho400("653"); break;
    case 6: conteudo = Cabecalho400("104"); break;
    case 7: conteudo = Cabecalho240(); break;
    default: break;
  }
  conteudo.append(reinterpret_cast<const char*>(data + 1), size - 1);
  {
    std::ofstream out(Caminho(), std::ios::binary | std::ios::trunc);
    out << conteudo;
  }
  cobranca::TCobranca cob;
  cob.NomeArquivo = Caminho();
  try {
    if (cob.LerRetorno()) {
      // What was read must also report without surprises.
      (void)cob.GerarRelatorio();
    }
  } catch (const core::Exception&) {
    // A refusal of the file: the expected answer to garbage.
  }
  return 0;
}
