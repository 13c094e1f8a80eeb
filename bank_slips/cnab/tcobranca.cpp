#include "bank_slips/cnab/tcobranca.h"

#include <filesystem>

#include "bank_slips/cnab/cnab_text.h"
#include "bank_slips/cnab/layouts.h"
#include "bank_slips/registro_bancos.h"
#include "bank_slips/rotinas.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace cobranca {

TCobranca::TCobranca() : titulos_(std::make_unique<TTituloList>()) { RegistrarArquivosBancos(); }

TCobranca::~TCobranca() = default;

void TCobranca::SetTitulos(std::unique_ptr<TTituloList> titulos) {
  titulos_ = titulos ? std::move(titulos) : std::make_unique<TTituloList>();
}

std::unique_ptr<TTituloList> TCobranca::ExtrairTitulos() {
  auto out = std::move(titulos_);
  titulos_ = std::make_unique<TTituloList>();
  return out;
}

void TRegistrosRemessa::clear() {
  arquivo_.Clear();
  quantos_ = 0;
}

void TRegistrosRemessa::push_back(const std::string& registro) {
  // Whatever the bank's layout, a file of records of mixed or foreign lengths never leaves here.
  if (quantos_ == 0) {
    tamanho_ = registro.size();
    if (tamanho_ != cnab::kCnab240 && tamanho_ != cnab::kCnab400) cnab::CheckRecordLength(registro, cnab::kCnab400);
  } else {
    cnab::CheckRecordLength(registro, static_cast<int>(tamanho_));
  }
  arquivo_.Write(registro);
  ++quantos_;
}

bool TCobranca::GerarRemessa() {
  if (titulos_->Count() == 0)
    throw core::Exception("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
  if (TipoMovimento != tmRemessa && TipoMovimento != tmRemessaTeste) TipoMovimento = tmRemessa;
  const std::string codigo = FormatarTexto((*titulos_)[0].Cedente->ContaBancaria->Banco->Codigo(), 3, false, '0');
  const auto& gerar = OperacaoBanco<TGerarRemessa>(
      codigo, opGerarRemessa, "Processamento de arquivos remessa / retorno para o banco %s não está disponível",
      "A geração de arquivo remessa para o banco %s não está disponível", codigo);
  // An operation that fails or answers False leaves no file: the one written so far is removed.
  cnab::RemittanceFile arquivo(NomeArquivo);
  TRegistrosRemessa remessa(arquivo);
  if (!gerar(*this, remessa)) return false;
  arquivo.Commit();
  return true;
}

namespace {

// The layout and bank code a return file's first line names, or the refusal's text.
struct Cabecalho {
  TLayoutArquivo layout = laOutro;
  std::string codigo;
  std::string erro;
};

Cabecalho LerCabecalho(const std::string& primeira, const std::string& arquivo) {
  Cabecalho c;
  if (primeira.size() == cnab::kCnab240) {
    c.layout = laCNAB240;
    if (primeira[142] != '2') c.erro = arquivo + " não é um arquivo de retorno de cobrança com layout CNAB240";
    c.codigo = primeira.substr(0, 3);
  } else if (primeira.size() == cnab::kCnab400) {
    c.layout = laCNAB400;
    if (primeira.compare(0, cnab::kCabecalhoRetorno400.size(), cnab::kCabecalhoRetorno400) != 0)
      c.erro = arquivo + " não é um arquivo de retorno de cobrança com layout CNAB400";
    c.codigo = primeira.substr(76, 3);
  } else {
    c.erro = arquivo + " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400";
  }
  return c;
}

}  // namespace

bool TCobranca::LerRetorno() {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(NomeArquivo, ec))
    throw core::Exception(FormatarMensagem("O arquivo %s não foi localizado", NomeArquivo));
  // The first line decides before the rest of the file is read: a file that is no return file
  // is never held in memory.
  Cabecalho cabecalho;
  const cnab::LinhasRetorno lidas = cnab::LoadReturnLines(NomeArquivo, [&](const std::string& primeira) {
    cabecalho = LerCabecalho(primeira, NomeArquivo);
    return cabecalho.erro.empty();
  });
  if (lidas.contadas < 3) return false;
  LayoutArquivo = cabecalho.layout;
  if (!cabecalho.erro.empty()) throw core::Exception(cabecalho.erro);
  const TStringList& linhas = lidas.linhas;
  const std::string& codigo = cabecalho.codigo;
  TipoMovimento = tmRetorno;
  const std::string codigoTexto = core::Latin1ToUtf8(codigo);
  const auto& ler = OperacaoBanco<TLerRetorno>(
      codigo, opLerRetorno, "Processamento de arquivos remessa / retorno para o banco %s não está disponível",
      "O processamento de arquivo retorno do banco %s não está disponível", codigoTexto);

  // The reading fills a fresh list; the caller's titles come back unless it succeeds.
  std::unique_ptr<TTituloList> anteriores = ExtrairTitulos();
  bool lido = false;
  try {
    lido = ler(*this, linhas);
  } catch (...) {
    titulos_ = std::move(anteriores);
    throw;
  }
  if (!lido) titulos_ = std::move(anteriores);
  return lido;
}

}  // namespace cobranca
