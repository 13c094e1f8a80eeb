// The file operations of the bank classes: three banks exchange files, the others refuse or
// answer that there is nothing to do.
#include <functional>
#include <mutex>

#include "bank_slips/cnab/layouts.h"
#include "bank_slips/registro_bancos.h"
#include "bank_slips/rotinas.h"
#include "platform/core/exceptions.h"

namespace cobranca {

namespace cnab {

// Puts the values in place of %s from left to right. Inserted text is not scanned again, so a %s
// inside a value stays as it is; so does a marker left over when the values run out, and surplus
// values are ignored.
std::string Formatar(std::string_view mensagem, std::initializer_list<std::string_view> valores) {
  std::string out;
  auto it = valores.begin();
  for (size_t i = 0; i < mensagem.size(); ++i) {
    if (mensagem[i] == '%' && i + 1 < mensagem.size() && mensagem[i + 1] == 's' && it != valores.end()) {
      out += *it++;
      // Steps over the s of the marker; the loop itself steps over the percent sign.
      ++i;
    } else {
      out += mensagem[i];
    }
  }
  return out;
}

// Always throws, naming the title, the field and the reason, so a builder can treat the call as
// the end of the record.
void RecusarCampo(const TTitulo& titulo, const char* campo, const std::string& motivo) {
  throw core::Exception("Valor inválido em remessa - " + IdentificarTitulo(titulo) + " - " + campo + ": " + motivo);
}

std::string CodigoBancoTitulo(const TTitulo& titulo) {
  // TBanco keeps its code fitted to three digits, or empty for "000".
  const std::string& codigo = titulo.Cedente->ContaBancaria->Banco->Codigo();
  // Code 000 comes back empty and is restored here, so that comparisons with a three-digit code
  // work on a full value.
  return codigo.empty() ? std::string("000") : codigo;
}

std::string EnderecoLinha(const TEndereco& endereco) {
  // Both spaces are written even when a part is empty.
  return endereco.Rua + " " + endereco.Numero + " " + endereco.Complemento;
}

std::string TextoInstrucoes(const TStringList& instrucoes) {
  std::string out;
  for (const std::string& linha : instrucoes) {
    out += linha;
    // Each line gets its line break, the last one too.
    out += "\r\n";
  }
  return out;
}

TTituloList& TitulosDaRemessa(TCobranca& cobranca, TRegistrosRemessa& remessa) {
  // The output is emptied before the check, so a charge without titles throws and leaves no
  // records of an earlier run.
  remessa.clear();
  TTituloList& titulos = cobranca.Titulos();
  if (titulos.Count() == 0) throw core::Exception("Não há títulos para gerar remessa");
  return titulos;
}

void RecusarOcorrencia(const TTitulo& titulo, std::string_view detalhe) {
  throw core::Exception("Ocorrência inválida em remessa - " + IdentificarTitulo(titulo) + std::string(detalhe));
}

void RecusarBancoTitulo400(std::string_view codigo, std::string_view nome) {
  throw core::Exception(Formatar("Titulo não pertence ao banco %s - %s", {codigo, nome}));
}

const char* Inscricao400(TTipoInscricao tipo) {
  switch (tipo) {
    case tiPessoaFisica: return "01";
    case tiPessoaJuridica: return "02";
    // A type other than person or company becomes 03, and TipoInscricao400 reads every code except
    // 01 and 02 back as tiOutro.
    default: return "03";
  }
}

TTipoInscricao TipoInscricao400(std::string_view codigo) {
  return codigo == "01" ? tiPessoaFisica : codigo == "02" ? tiPessoaJuridica : tiOutro;
}

void ExigirRetornoNaoVazio(const TStringList& retorno) {
  if (retorno.empty()) throw core::Exception("O retorno está vazio. Não há dados para processar");
}

void ExigirRegistrosRetorno(TCobranca& cobranca, const TStringList& retorno, size_t tamanho, TLayoutArquivo layout) {
  ExigirRetornoNaoVazio(retorno);
  // Only the first line is measured; it decides the layout for the file, and later lines are not
  // checked here.
  if (retorno[0].size() != tamanho) {
    // The layout is set before the throw, so after a refusal the charge says laOutro and no longer
    // holds its earlier layout.
    cobranca.LayoutArquivo = laOutro;
    throw core::Exception("Tamanho de registro diferente de " + std::to_string(tamanho) +
                          " bytes. Tamanho = " + std::to_string(retorno[0].size()) + " bytes");
  }
  cobranca.LayoutArquivo = layout;
}

void ExigirBancoRetorno(std::string_view lido, std::string_view codigo, std::string_view nome) {
  if (lido != codigo)
    throw core::Exception(Formatar("Este não é um retorno de cobrança do banco %s - %s", {codigo, nome}));
}

// Appends a title that has been filled in completely. It is first compared with the one before it,
// so that consecutive titles with an equal beneficiary or equal texts can share them instead of
// each keeping its own; data set after this call would come too late for the comparison.
void AcrescentarTitulo(TTituloList& titulos, std::unique_ptr<TTitulo> titulo) {
  if (titulos.Count() > 0) {
    // This reference is used only before the insertion below, which changes the list it points
    // into.
    const TTitulo& anterior = titulos[titulos.Count() - 1];
    titulo->Cedente.CompartilharSeIgual(anterior.Cedente);
    titulo->CompartilharTextos(anterior);
  }
  titulos.Insert(titulos.Count(), std::move(titulo));
}

// Hands a finished return file over to the charge in one go. Readers collect titles in a list of
// their own and call this last, so an error halfway leaves the charge's date, number and titles as
// they were.
void ConcluirRetorno(TCobranca& cobranca, TDateTime data, int numero, std::unique_ptr<TTituloList> titulos) {
  cobranca.DataArquivo = data;
  cobranca.NumeroArquivo = numero;
  cobranca.SetTitulos(std::move(titulos));
}

void ExigirTrailer400(const TStringList& retorno) {
  // The test on size comes first, so back() is not called on an empty list, and the test for an
  // empty last line protects the access to its first character. A single line cannot be both
  // header and trailer.
  if (retorno.size() < 2 || retorno.back().empty() || retorno.back()[0] != '9')
    throw core::Exception("O retorno está incompleto: a última linha não é o registro trailer (tipo 9)");
}

}  // namespace cnab

namespace {

// One bank that refuses both operations. The members point to string literals, so copies of a row
// can be kept by the closures for as long as the program runs.
struct Recusa {
  const char* banco;   // the class
  const char* codigo;  // as the messages cite it
  const char* nome;
  const char* retorno;  // the return refusal's text
};

constexpr const char* kRemessaIndisponivel = "Geração de arquivo remessa não está disponível para o banco %s - %s";
constexpr const char* kRetornoIndisponivel = "Processamento de arquivo retorno não está disponível para o banco %s - %s";
constexpr const char* kRetornoRemessa = "Processamento de arquivo remessa não está disponível para o banco %s - %s";

constexpr Recusa kRecusas[] = {
    {"001", "001", "Banco do Brasil SA", kRetornoIndisponivel},
    {"004", "004", "BANCO DO NORDESTE", kRetornoIndisponivel},
    {"275", "356", "Banco Real S.A.", kRetornoIndisponivel},
    {"356", "356", "Banco Real ABN AMRO", kRetornoIndisponivel},
    {"033", "033", "Santander", kRetornoIndisponivel},
    {"453", "453", "BANCO RURAL", kRetornoIndisponivel},
    {"422", "422", "Banco Safra", kRetornoIndisponivel},
    {"399", "399", "HSBC", kRetornoIndisponivel},
    {"479", "479", "Bank Boston", kRetornoIndisponivel},
    {"409", "409", "UNIBANCO", kRetornoIndisponivel},
    {"347", "347", "SUDAMERIS", kRetornoRemessa},
    {"745", "745", "CITIBANK", kRetornoIndisponivel},
    {"246", "246", "ABC do Brasil", kRetornoIndisponivel},
    {"212", "212", " Banco Original S/A", kRetornoIndisponivel},
    {"643", "643", "Banco Pine S/A", kRetornoIndisponivel},
    {"021", "021", "BANESTES", kRetornoIndisponivel},
    {"604", "604", "BANCO INDUSTRIAL DO BRASIL", kRetornoRemessa},
};

// Banks whose classes have no files and say so by answering false.
constexpr const char* kSemArquivos[] = {"707", "237", "748", "756", "224", "329", "457"};

// Publishes both file operations of one class together, so no bank ends up with a remittance and
// no return.
void Publicar(const std::string& codigo, std::function<TGerarRemessa> gerar, std::function<TLerRetorno> ler) {
  PublicarOperacaoBanco<TGerarRemessa>("TBanco" + codigo, opGerarRemessa, std::move(gerar));
  PublicarOperacaoBanco<TLerRetorno>("TBanco" + codigo, opLerRetorno, std::move(ler));
}

// Covers the 27 banks of kBancos once each: 17 refuse, 7 answer false and 3 exchange files. A bank
// added there needs a place in one of these groups as well.
void PublicarTodos() {
  // The classes and their basic operations are registered before the file operations are added to
  // them.
  RegistrarBancos();
  for (const Recusa& r : kRecusas) {
    // A refusal throws only when the operation is called; publishing it costs nothing. The row is
    // captured by value because r is just the loop variable.
    Publicar(
        r.banco,
        [r](TCobranca&, TRegistrosRemessa&) -> bool {
          throw core::Exception(cnab::Formatar(kRemessaIndisponivel, {r.codigo, r.nome}));
        },
        [r](TCobranca&, const TStringList&) -> bool {
          throw core::Exception(cnab::Formatar(r.retorno, {r.codigo, r.nome}));
        });
  }
  for (const char* codigo : kSemArquivos)
    Publicar(
        codigo, [](TCobranca&, TRegistrosRemessa&) { return false; }, [](TCobranca&, const TStringList&) { return false; });
  // Banks 341 and 653 share one CNAB 400 reader and writer; the code and name passed in tell them
  // apart.
  Publicar(
      "341",
      [](TCobranca& c, TRegistrosRemessa& r) { return cnab::GerarRemessa400Itau(c, r, "341", "Banco Itaú S.A."); },
      [](TCobranca& c, const TStringList& r) { return cnab::LerRetorno400Itau(c, r, "341", "Banco Itaú S.A."); });
  Publicar(
      "653",
      [](TCobranca& c, TRegistrosRemessa& r) {
        return cnab::GerarRemessa400Itau(c, r, "653", "Banco Indusval S. A. - Voiter");
      },
      [](TCobranca& c, const TStringList& r) {
        return cnab::LerRetorno400Itau(c, r, "653", "Banco Indusval S. A. - Voiter");
      });
  Publicar("104", cnab::GerarRemessa104, cnab::LerRetorno104);
}

}  // namespace

void RegistrarArquivosBancos() {
  static std::once_flag once;
  // Concurrent callers wait until the first one has finished. Should PublicarTodos throw, the flag
  // stays unset and the next call runs it again.
  std::call_once(once, PublicarTodos);
}

}  // namespace cobranca
