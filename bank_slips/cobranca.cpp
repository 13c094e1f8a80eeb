/*
 * Copies collection titles, lets them share storage for equal texts, and keeps them in an owning
 * list. Copies come in two depths: Assign leaves some fields of the target alone, and CopiarTudo
 * runs Assign first and then adds the rest, down through person and account. TSobDemanda clones a
 * shared object with CopiarTudo before a write, and TTituloList::Add stores copies made with it,
 * so both depend on that method being complete. Bank names and title-number digits are not worked
 * out here: a function is looked up by bank code and operation, then called.
 */
#include "bank_slips/cobranca.h"

#include <cctype>
#include <cmath>

#include "bank_slips/registro_bancos.h"
#include "bank_slips/rotinas.h"
#include "platform/core/textforms.h"

namespace cobranca {

// Filters first and cuts second, so dropped signs do not use up the N places. The limit counts
// characters while size() counts bytes: with N = 2, "SÃO" is kept as "SÃ", which is three bytes.
template <size_t N, bool semPontuacao>
void TShortString<N, semPontuacao>::assign(std::string_view value) {
  // Declared outside the if because value becomes a view of it and is read until the end.
  std::string limpo;
  if (semPontuacao) {
    for (char c : value) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u >= 0x80 || std::isalnum(u)) limpo += c;
    }
    value = limpo;
  }
  // Cut by characters, never inside a UTF-8 sequence.
  size_t chars = 0, i = 0;
  while (i < value.size() && chars < N) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
    // byte counts as one character, which keeps the loop moving.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    i += len;
    ++chars;
  }
  value_ = value.substr(0, std::min(i, value.size()));
}
// assign is defined in this source only, so a new length or filter needs its own instantiation
// here to link.
template class TShortString<2>;
template class TShortString<8, true>;

void TEndereco::Assign(const TEndereco& s) { *this = s; }

const TTexto& LocalPagamentoPadrao() {
  static const TTexto padrao("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
  return padrao;
}

// ---- TBanco ----

void TBanco::SetCodigo(std::string_view value) {
  std::string fitted = FormatarTexto(value, 3, false, '0');
  // Clearing gives an unset bank a single stored form, so "0" and "" compare equal and Digito has
  // only the empty case to test.
  if (fitted == "000")
    codigo_.clear();
  else if (fitted != codigo_)
    codigo_ = fitted;
}

std::string TBanco::Digito() const {
  if (codigo_.empty()) return {};
  return Modulo11(codigo_, 9);
}

std::string TBanco::Nome() const {
  std::string codigo = CodigoBanco3(codigo_);
  auto& fn = OperacaoBanco<TGetNomeBanco>(codigo, opGetNomeBanco, "O banco %s não está disponível",
                                          "O nome do banco %s não está disponível", codigo);
  return fn();
}

void TBanco::Assign(const TBanco& s) { SetCodigo(s.codigo_); }

// ---- TContaBancaria ----

namespace {

// Nested objects copied only where one side holds one, so that a copy makes nothing a title
// never had.
template <class T>
void AssignSob(TSobDemanda<T>& destino, const TSobDemanda<T>& origem) {
  // When only the target holds an object, the source reads as an empty one: the copied fields are
  // blanked and the object stays made. A target that shares its object gets its own copy before
  // the write, so the other holders do not change.
  destino.CopiarDe(origem, [](T& d, const T& o) { d.Assign(o); });
}
template <class T>
void CopiarTudoSob(TSobDemanda<T>& destino, const TSobDemanda<T>& origem) {
  destino.CopiarDe(origem, [](T& d, const T& o) { d.CopiarTudo(o); });
}

}  // namespace

void TContaBancaria::Assign(const TContaBancaria& s) {
  AssignSob(Banco, s.Banco);
  CodigoAgencia = s.CodigoAgencia;
  DigitoAgencia = s.DigitoAgencia;
  PostoAgencia = s.PostoAgencia;
  NumeroConta = s.NumeroConta;
  DigitoConta = s.DigitoConta;
  NomeCliente = s.NomeCliente;
  TipoConta = s.TipoConta;
  UsoBanco = s.UsoBanco;
  TipoContrato = s.TipoContrato;
  NumeroContrato = s.NumeroContrato;
  DigitoContrato = s.DigitoContrato;
}

// Plain copying is deleted for this type, so a new field must be listed here or in Assign. Left
// out of both, it would fall back to its default when a shared account is cloned for writing.
void TContaBancaria::CopiarTudo(const TContaBancaria& s) {
  Assign(s);
  BancoCorrespondente = s.BancoCorrespondente;
  CodigoAgenciaCorrespondente = s.CodigoAgenciaCorrespondente;
  DigitoAgenciaCorrespondente = s.DigitoAgenciaCorrespondente;
  NumeroContaCorrespondente = s.NumeroContaCorrespondente;
  DigitoContaCorrespondente = s.DigitoContaCorrespondente;
  CIP = s.CIP;
  ImprimirDigitoBoleto = s.ImprimirDigitoBoleto;
  NossoNumeroRegraPadrao = s.NossoNumeroRegraPadrao;
  BoletoResponsabilidade = s.BoletoResponsabilidade;
}

// ---- TPessoa / TCedente ----

TPessoa::TPessoa() = default;
TPessoa::~TPessoa() = default;

void TPessoa::Assign(const TPessoa& s) {
  TipoInscricao = s.TipoInscricao;
  NumeroCPFCGC = s.NumeroCPFCGC;
  Nome = s.Nome;
  EnderecoCedente = s.EnderecoCedente;
  RazaoSocial = s.RazaoSocial;
  AssignSob(Endereco, s.Endereco);
  AssignSob(ContaBancaria, s.ContaBancaria);
}

void TPessoa::CopiarTudo(const TPessoa& s) {
  Assign(s);
  // Assign has copied the account without its correspondent data, so the account goes through
  // again in full. The address needs no second pass, since its two copies are the same.
  CopiarTudoSob(ContaBancaria, s.ContaBancaria);
}

void TCedente::Assign(const TCedente& s) {
  // The qualified name matters: a plain Assign(s) would pick this overload again and recurse
  // without end.
  TPessoa::Assign(s);
  CodigoConvenio = s.CodigoConvenio;
  CodigoCedente = s.CodigoCedente;
  DigitoCodigoCedente = s.DigitoCodigoCedente;
  LinhaDigitavelRecibPagador = s.LinhaDigitavelRecibPagador;
  Cedente7posicoes = s.Cedente7posicoes;
}

void TCedente::CopiarTudo(const TCedente& s) {
  Assign(s);
  CopiarTudoSob(ContaBancaria, s.ContaBancaria);
  IdentificacaoEmpresa = s.IdentificacaoEmpresa;
  CodigoEmpresaBanco = s.CodigoEmpresaBanco;
}

// ---- TTitulo ----

TTitulo::TTitulo() = default;
TTitulo::~TTitulo() = default;

void TTitulo::Assign(const TTitulo& s) {
  OcorrenciaOriginal = s.OcorrenciaOriginal;
  TipoOcorrencia = s.TipoOcorrencia;
  MotivoRejeicaoComando = s.MotivoRejeicaoComando;
  // The nested copies are partial too, so a beneficiary already in the target keeps its company
  // identifiers and correspondent account.
  AssignSob(Cedente, s.Cedente);
  AssignSob(Sacado, s.Sacado);
  AssignSob(SacadoAvalista, s.SacadoAvalista);
  LocalPagamento = s.LocalPagamento;
  SeuNumero = s.SeuNumero;
  NossoNumero = s.NossoNumero;
  NumeroDocumento = s.NumeroDocumento;
  Carteira = s.Carteira;
  AceiteDocumento = s.AceiteDocumento;
  ImprimeComprovanteEntrega = s.ImprimeComprovanteEntrega;
  ImprimeFichaRegistro = s.ImprimeFichaRegistro;
  EspecieDocumento = s.EspecieDocumento;
  DataProcessamento = s.DataProcessamento;
  DataDocumento = s.DataDocumento;
  DataVencimento = s.DataVencimento;
  DataOcorrencia = s.DataOcorrencia;
  DataCredito = s.DataCredito;
  DataAbatimento = s.DataAbatimento;
  DataDesconto = s.DataDesconto;
  DataMoraJuros = s.DataMoraJuros;
  DataProtesto = s.DataProtesto;
  DataBaixa = s.DataBaixa;
  ValorDocumento = s.ValorDocumento;
  ValorDespesaCobranca = s.ValorDespesaCobranca;
  ValorAbatimento = s.ValorAbatimento;
  ValorDesconto = s.ValorDesconto;
  ValorMoraJuros = s.ValorMoraJuros;
  ValorIOF = s.ValorIOF;
  ValorOutrasDespesas = s.ValorOutrasDespesas;
  ValorOutrosCreditos = s.ValorOutrosCreditos;
  Instrucoes = s.Instrucoes;
  EmissaoBoleto = s.EmissaoBoleto;
  DescontoAbatimento = s.DescontoAbatimento;
  ValorCobrado = s.ValorCobrado;
  Parcela = s.Parcela;
  TipoIdentificadorBoleto = s.TipoIdentificadorBoleto;
  CobrancaRegistrada = s.CobrancaRegistrada;
  GeraObsevacaoPadraoVariaveis = s.GeraObsevacaoPadraoVariaveis;
}

void TTitulo::CopiarTudo(const TTitulo& s) {
  Assign(s);
  CopiarTudoSob(Cedente, s.Cedente);
  CopiarTudoSob(Sacado, s.Sacado);
  CopiarTudoSob(SacadoAvalista, s.SacadoAvalista);
  DataJuliana = s.DataJuliana;
  ChaveASBACE = s.ChaveASBACE;
}

namespace {

void CompartilharEndereco(TEndereco& e, const TEndereco& m) {
  for (TTexto TEndereco::*t : {&TEndereco::Rua, &TEndereco::Numero, &TEndereco::Complemento, &TEndereco::Bairro,
                               &TEndereco::Cidade, &TEndereco::EMail})
    (e.*t).CompartilharSeIgual(m.*t);
  e.Estado.CompartilharSeIgual(m.Estado);
  e.CEP.CompartilharSeIgual(m.CEP);
}

// A payer or guarantor that neither title names stays unmade.
void CompartilharPessoa(TSobDemanda<TPessoa>& p, const TSobDemanda<TPessoa>& m) {
  // Must come before get(), which on a non-const holder makes a missing object or clones a shared
  // one.
  if (!p.Criado() || !m.Criado()) return;
  for (TTexto TPessoa::*t : {&TPessoa::NumeroCPFCGC, &TPessoa::Nome, &TPessoa::EnderecoCedente, &TPessoa::RazaoSocial})
    (p.get()->*t).CompartilharSeIgual(m.get()->*t);
  if (p->Endereco.Criado() && m->Endereco.Criado()) CompartilharEndereco(*p->Endereco, *m->Endereco);
}

}  // namespace

// The beneficiary's texts are not visited, as titles can share that whole object instead. A new
// TTexto member takes part only once it is added to this list.
void TTitulo::CompartilharTextos(const TTitulo& m) {
  for (TTexto TTitulo::*t : {&TTitulo::OcorrenciaOriginal, &TTitulo::MotivoRejeicaoComando, &TTitulo::LocalPagamento,
                             &TTitulo::SeuNumero, &TTitulo::NossoNumero, &TTitulo::NumeroDocumento, &TTitulo::Carteira,
                             &TTitulo::Parcela, &TTitulo::DataJuliana, &TTitulo::ChaveASBACE})
    (this->*t).CompartilharSeIgual(m.*t);
  CompartilharPessoa(Sacado, m.Sacado);
  CompartilharPessoa(SacadoAvalista, m.SacadoAvalista);
}

std::string TTitulo::CalcularDigitoNossoNumero() const {
  // Reads through const holders, so a title with no beneficiary supplies an empty code and gains
  // no object.
  std::string codigo = CodigoBanco3(Cedente->ContaBancaria->Banco->Codigo());
  auto& fn = OperacaoBanco<TCalcularDigitoNossoNumero>(
      codigo, opCalcularDigitoNossoNumero, "Os boletos para o banco %s não estão disponíveis",
      "O cálculo do dígito do nosso número para o banco %s não está disponível", CodigoBancoMensagem(codigo));
  return fn(*this);
}

std::string TTitulo::ModuloHsbc(const std::string& Valor1, const std::string& Valor2,
                                const std::string& Valor3) const {
  // Leading zeros do not survive the sum: "007", "010" and "100" give "117", so any fixed width is
  // left to the caller.
  return core::FloatToStr(core::StrToFloat(Valor1) + core::StrToFloat(Valor2) + core::StrToFloat(Valor3));
}

// ---- TTituloList ----

std::string IdentificarTitulo(const TTitulo& titulo) {
  return "Nosso número: " + titulo.NossoNumero + " / Seu número: " + titulo.SeuNumero;
}

TTituloList::TTituloList() = default;
TTituloList::~TTituloList() = default;

// count is a parameter because Insert also accepts the place after the last title: with three
// titles, Items takes 0 to 2 and Insert 0 to 3.
void TTituloList::checkIndex(int index, int count) const {
  if (index < 0 || index >= count)
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Titles sit behind pointers, so the reference outlives growth of the list, but not the removal or
// replacement of that title.
TTitulo& TTituloList::Items(int index) const {
  checkIndex(index, Count());
  return *items_[index];
}

void TTituloList::SetItems(int index, std::unique_ptr<TTitulo> titulo) {
  checkIndex(index, Count());
  // Both checks precede the move, so a refused call leaves the list unchanged. Keeping null out
  // lets Items dereference without a test.
  if (!titulo) throw std::invalid_argument("TTituloList::SetItems: no title");
  items_[index] = std::move(titulo);
}

// The copy is a plain TTitulo even when a descendant is passed, so FindInstanceOf will not find it
// as that descendant; Insert keeps the object's own class.
int TTituloList::Add(const TTitulo& titulo) {
  auto copia = std::make_unique<TTitulo>();
  // A full copy, not Assign: a title in a collection must still print, encode and report as the
  // caller's original does.
  copia->CopiarTudo(titulo);
  items_.push_back(std::move(copia));
  return Count() - 1;
}

void TTituloList::Insert(int index, std::unique_ptr<TTitulo> titulo) {
  checkIndex(index, Count() + 1);
  if (!titulo) throw std::invalid_argument("TTituloList::Insert: no title");
  items_.insert(items_.begin() + index, std::move(titulo));
}

// Compares addresses, not contents: another title with equal values does not match.
int TTituloList::IndexOf(const TTitulo* titulo) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].get() == titulo) return i;
  return -1;
}

int TTituloList::Remove(const TTitulo* titulo) {
  int i = IndexOf(titulo);
  // The caller's pointer dangles after this, and the titles behind it move down one index.
  if (i >= 0) items_.erase(items_.begin() + i);
  return i;
}

void TTituloList::Delete(int index) {
  checkIndex(index, Count());
  items_.erase(items_.begin() + index);
}

void TTituloList::Clear() { items_.clear(); }

}  // namespace cobranca
