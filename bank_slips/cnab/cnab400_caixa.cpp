// CNAB 400 files of bank 104.
#include <memory>

#include "bank_slips/cnab/layouts.h"
#include "bank_slips/cnab/record.h"
#include "platform/core/exceptions.h"

namespace cobranca::cnab {

namespace {

constexpr const char* kNomeMensagens = "Caixa Econ. Federal";

struct Ctx {
  const TCobranca& cobranca;
  const TTitulo& titulo;
  int sequencia;
};

const TContaBancaria& Conta(const Ctx& c) { return *c.titulo.Cedente->ContaBancaria; }

const char* Inscricao(TTipoInscricao tipo) {
  switch (tipo) {
    case tiPessoaFisica: return "01";
    case tiPessoaJuridica: return "02";
    default: return "03";
  }
}

using F = Field<Ctx>;
using V = FieldValue;

constexpr F kHeader[] = {
    Lit<Ctx>(1, 11, "01REMESSA01"),
    {12, 15, Pic::X, "", +[](const Ctx&) -> V { return "COBRANCA"; }, kAsIs},
    {27, 4, Pic::N, "Cedente.ContaBancaria.CodigoAgencia", +[](const Ctx& c) -> V { return Conta(c).CodigoAgencia; }, kSignificant},
    {31, 11, Pic::N, "Cedente.ContaBancaria.NumeroConta", +[](const Ctx& c) -> V { return Conta(c).NumeroConta; }, kSignificant},
    {42, 1, Pic::X, "", +[](const Ctx& c) -> V { return Conta(c).DigitoConta; }, kAsIs},
    Blanks<Ctx>(43, 4),
    {47, 30, Pic::X, "", +[](const Ctx& c) -> V { return c.titulo.Cedente->Nome; }, kAsIs},
    {77, 3, Pic::N, "", +[](const Ctx& c) -> V { return Conta(c).Banco->Codigo(); }, kAsIs},
    {80, 15, Pic::X, "", +[](const Ctx&) -> V { return "C ECON FEDERAL"; }, kAsIs},
    {95, 6, Pic::D6, "", +[](const Ctx& c) -> V { return V::Date(c.cobranca.DataArquivo); }, kAsIs},
    Blanks<Ctx>(101, 289),
    {390, 5, Pic::N, "", +[](const Ctx& c) -> V { return std::to_string(c.cobranca.NumeroArquivo); }, kAsIs},
    Lit<Ctx>(395, 6, "000001"),
};
static_assert(CoversRecord(kHeader, kCnab400));

constexpr F kDetalhe[] = {
    Lit<Ctx>(1, 1, "1"),
    {2, 2, Pic::N, "", +[](const Ctx& c) -> V { return Inscricao(c.titulo.Cedente->TipoInscricao); }, kAsIs},
    {4, 14, Pic::N, "Cedente.NumeroCPFCGC", +[](const Ctx& c) -> V { return c.titulo.Cedente->NumeroCPFCGC; }, kRegistry},
    {18, 4, Pic::N, "Cedente.ContaBancaria.CodigoAgencia", +[](const Ctx& c) -> V { return Conta(c).CodigoAgencia; }, kSignificant},
    {22, 11, Pic::N, "Cedente.ContaBancaria.NumeroConta", +[](const Ctx& c) -> V { return Conta(c).NumeroConta; }, kSignificant},
    {33, 1, Pic::X, "", +[](const Ctx& c) -> V { return Conta(c).DigitoConta; }, kAsIs},
    Blanks<Ctx>(34, 2),
    Lit<Ctx>(36, 2, "00"),
    {38, 25, Pic::X, "", +[](const Ctx& c) -> V { return c.titulo.SeuNumero; }, kAsIs},
    {63, 10, Pic::N, "NossoNumero", +[](const Ctx& c) -> V { return c.titulo.NossoNumero; }, kSignificant},
    {73, 1, Pic::N, "", +[](const Ctx& c) -> V { return c.titulo.CalcularDigitoNossoNumero(); }, kAsIs},
    Blanks<Ctx>(74, 3),
    {77, 30, Pic::X, "", +[](const Ctx& c) -> V { return TextoInstrucoes(c.titulo.Instrucoes); }, kAsIs},
    {107, 2, Pic::N, "", +[](const Ctx& c) -> V { return c.titulo.Carteira; }, kAsIs},
    Lit<Ctx>(109, 2, "01"),
    {111, 10, Pic::X, "", +[](const Ctx& c) -> V { return c.titulo.SeuNumero; }, kAsIs},
    {121, 6, Pic::D6, "", +[](const Ctx& c) -> V { return V::Date(c.titulo.DataVencimento); }, kAsIs},
    {127, 13, Pic::V, "ValorDocumento", +[](const Ctx& c) -> V { return c.titulo.ValorDocumento; }, kAsIs},
    {140, 3, Pic::N, "", +[](const Ctx& c) -> V { return Conta(c).Banco->Codigo(); }, kAsIs},
    Zeros<Ctx>(143, 5),
    Lit<Ctx>(148, 2, "09"),
    Lit<Ctx>(150, 1, "N"),
    {151, 6, Pic::D6, "", +[](const Ctx& c) -> V { return V::Date(c.titulo.DataDocumento); }, kAsIs},
    Blanks<Ctx>(157, 4),
    Zeros<Ctx>(161, 13),
    Zeros<Ctx>(174, 6),
    Zeros<Ctx>(180, 13),
    Zeros<Ctx>(193, 13),
    Zeros<Ctx>(206, 13),
    {219, 2, Pic::N, "", +[](const Ctx& c) -> V { return Inscricao(c.titulo.Sacado->TipoInscricao); }, kAsIs},
    {221, 14, Pic::N, "Sacado.NumeroCPFCGC", +[](const Ctx& c) -> V { return c.titulo.Sacado->NumeroCPFCGC; }, kRegistry},
    {235, 40, Pic::X, "", +[](const Ctx& c) -> V { return c.titulo.Sacado->Nome; }, kAsIs},
    {275, 40, Pic::X, "", +[](const Ctx& c) -> V { return EnderecoLinha(*c.titulo.Sacado->Endereco); }, kAsIs},
    {315, 12, Pic::X, "", +[](const Ctx& c) -> V { return c.titulo.Sacado->Endereco->Bairro; }, kAsIs},
    {327, 8, Pic::X0, "", +[](const Ctx& c) -> V { return c.titulo.Sacado->Endereco->CEP.str(); }, kAsIs},
    {335, 15, Pic::X, "", +[](const Ctx& c) -> V { return c.titulo.Sacado->Endereco->Cidade; }, kAsIs},
    {350, 2, Pic::Nb, "", +[](const Ctx& c) -> V { return c.titulo.Sacado->Endereco->Estado.str(); }, kAsIs},
    Zeros<Ctx>(352, 6),
    Zeros<Ctx>(358, 10),
    Blanks<Ctx>(368, 22),
    Lit<Ctx>(390, 2, "00"),
    Lit<Ctx>(392, 2, "00"),
    Lit<Ctx>(394, 1, "1"),
    {395, 6, Pic::N, "", +[](const Ctx& c) -> V { return std::to_string(c.sequencia); }, kAsIs},
};
static_assert(CoversRecord(kDetalhe, kCnab400));

constexpr F kTrailer[] = {
    Lit<Ctx>(1, 1, "9"),
    Blanks<Ctx>(2, 393),
    {395, 6, Pic::N, "", +[](const Ctx& c) -> V { return std::to_string(c.sequencia); }, kAsIs},
};
static_assert(CoversRecord(kTrailer, kCnab400));

void Recusar(const void* ctx, const char* campo, const std::string& motivo) {
  RecusarCampo(static_cast<const Ctx*>(ctx)->titulo, campo, motivo);
}

// The layout sends every title as a registration without interest or discount; a title that
// asks for anything else would reach the bank as something it did not ask for.
void ExigirRegistroSimples(const TTitulo& t) {
  if (t.TipoOcorrencia != toRemessaRegistrar)
    throw core::Exception(Formatar("Ocorrência inválida em remessa - Nosso número: %s / Seu número: %s",
                                   {t.NossoNumero, t.SeuNumero}) +
                          " - o layout CNAB400 do banco 104 só registra títulos");
  if (t.ValorMoraJuros != Currency() || t.ValorDesconto != Currency())
    throw core::Exception("Juros e desconto não são enviados no layout CNAB400 do banco 104 - " + IdentificarTitulo(t));
}

}  // namespace

bool GerarRemessa104Cnab400(TCobranca& cobranca, TStringList& remessa) {
  remessa.clear();
  TTituloList& titulos = cobranca.Titulos();
  if (titulos.Count() == 0) throw core::Exception("Não há títulos para gerar remessa");
  const TTitulo& primeiro = titulos[0];
  remessa.reserve(static_cast<size_t>(titulos.Count()) + 2);
  remessa.push_back(BuildRecord(kHeader, Ctx{cobranca, primeiro, 1}, kCnab400, Recusar));
  for (int i = 0; i < titulos.Count(); ++i) {
    const TTitulo& titulo = titulos[i];
    if (CodigoBancoTitulo(titulo) != "104")
      throw core::Exception(Formatar("Titulo não pertence ao banco %s - %s", {"104", kNomeMensagens}));
    ExigirRegistroSimples(titulo);
    remessa.push_back(BuildRecord(kDetalhe, Ctx{cobranca, titulo, i + 2}, kCnab400, Recusar));
  }
  remessa.push_back(BuildRecord(kTrailer, Ctx{cobranca, primeiro, titulos.Count() + 2}, kCnab400, Recusar));
  return true;
}

// ---- return -------------------------------------------------------------------------------------

namespace {

TTipoOcorrencia OcorrenciaRetorno(int codigo) {
  switch (codigo) {
    case 1: return toRetornoRegistroConfirmado;
    case 2:
    case 23:
    case 24: return toRetornoBaixado;
    case 3: return toRetornoAbatimentoConcedido;
    case 4: return toRetornoAbatimentoCancelado;
    case 5: return toRetornoVencimentoAlterado;
    case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 30: return toRetornoDadosAlterados;
    case 20: return toRetornoTituloEmSer;
    case 21:
    case 22: return toRetornoLiquidado;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoEncaminhadoACartorio;
    case 27: return toRetornoProtestoSustado;
    case 28:
    case 29: return toRetornoProtestoOuSustacaoEstornado;
    case 31:
    case 32: return toRetornoDebitoTarifas;
    case 33: return toRetornoBaixaOuLiquidacaoEstornada;
    case 99: return toRetornoRegistroRecusado;
    default: return toRetornoOutrasOcorrencias;
  }
}

void LerDetalhe(const ReturnLine& l, const std::string& nomeCedente, TTitulo& t) {
  TCedente& cedente = *t.Cedente;
  TContaBancaria& conta = *cedente.ContaBancaria;
  conta.Banco->SetCodigo("104");
  cedente.Nome = nomeCedente;
  std::string_view inscricao = l.Raw(2, 2);
  cedente.TipoInscricao = inscricao == "01" ? tiPessoaFisica : inscricao == "02" ? tiPessoaJuridica : tiOutro;
  cedente.NumeroCPFCGC = l.Text(4, 14);
  conta.CodigoAgencia = l.Text(18, 4);
  conta.NumeroConta = l.Text(22, 11);
  conta.DigitoConta = l.Text(33, 1);
  t.SeuNumero = l.Text(38, 25);
  t.NossoNumero = l.Text(63, 10);
  t.TipoOcorrencia = OcorrenciaRetorno(l.Integer(80, 3));
  t.MotivoRejeicaoComando = l.Text(80, 3);
  t.Carteira = l.Text(107, 2);
  t.ValorDocumento = l.Amount(153, 13);
  t.ValorDespesaCobranca = l.Amount(176, 13);
  t.ValorIOF = l.Amount(215, 13);
  t.ValorAbatimento = l.Amount(228, 13);
  t.ValorDesconto = l.Amount(241, 13);
  t.ValorMoraJuros = l.Amount(267, 13);
  t.ValorOutrosCreditos = l.Amount(280, 13, true);
  t.DataCredito = l.Date6(294);
  t.Sacado->Nome = l.Text(325, 30);
}

}  // namespace

bool LerRetorno104Cnab400(TCobranca& cobranca, const TStringList& retorno) {
  if (retorno.empty()) throw core::Exception("O retorno está vazio. Não há dados para processar");
  if (retorno[0].size() != kCnab400) {
    cobranca.LayoutArquivo = laOutro;
    throw core::Exception("Tamanho de registro diferente de 400 bytes. Tamanho = " + std::to_string(retorno[0].size()) +
                          " bytes");
  }
  cobranca.LayoutArquivo = laCNAB400;
  const ReturnLine h(retorno[0], 1);
  if (h.Raw(1, 19) != kCabecalhoRetorno400)
    throw core::Exception(cobranca.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
  if (h.Raw(77, 3) != "104")
    throw core::Exception(Formatar("Este não é um retorno de cobrança do banco %s - %s", {"104", kNomeMensagens}));
  ExigirTrailer400(retorno);
  const std::string nomeCedente = h.Text(47, 30, true);
  const TDateTime data = h.Date6(95);
  const int numero = h.Integer(390, 5, true);

  auto titulos = std::make_unique<TTituloList>();
  for (size_t i = 1; i + 1 < retorno.size(); ++i) {
    if (retorno[i].empty() || retorno[i][0] != '1') continue;
    auto titulo = std::make_unique<TTitulo>();
    LerDetalhe(ReturnLine(retorno[i], static_cast<int>(i) + 1), nomeCedente, *titulo);
    titulos->Insert(titulos->Count(), std::move(titulo));
  }
  cobranca.DataArquivo = data;
  cobranca.NumeroArquivo = numero;
  cobranca.SetTitulos(std::move(titulos));
  return true;
}

}  // namespace cobranca::cnab
