#pragma once
// The collection-title model: a title (boleto) with its beneficiary, payer, guarantor, their
// addresses and bank accounts, and the owning list of titles a bank file is made of.
//
// Codes, numbers and digits are texts of digits kept exactly as the caller typed them; every
// operation fits them to its own widths. Nested objects are created with their holder and freed
// with it; they cannot be replaced, only filled in place or copied into with Assign.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "bank_slips/currency.h"
#include "bank_slips/texto.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"

namespace cobranca {

using core::TDateTime;
using TStringList = std::vector<std::string>;

class TCobCodBar;

// A short text of at most N characters; a longer value is cut when it is stored. With
// `semPontuacao` the punctuation (ASCII signs and blanks) is dropped first, so that the cut keeps
// the characters that mean something.
template <size_t N, bool semPontuacao = false>
class TShortString {
 public:
  TShortString() = default;
  TShortString(std::string_view value) { assign(value); }  // NOLINT: stored like a plain string
  TShortString(const char* value) { assign(value); }       // NOLINT
  TShortString& operator=(std::string_view value) { assign(value); return *this; }
  TShortString& operator=(const char* value) { assign(value); return *this; }
  TShortString& operator=(const std::string& value) { assign(value); return *this; }
  operator std::string_view() const { return value_; }  // NOLINT
  operator std::string() const { return value_; }       // NOLINT
  std::string str() const { return value_; }
  const TTexto& texto() const { return value_; }
  bool empty() const { return value_.empty(); }
  size_t size() const { return value_.size(); }
  friend bool operator==(const TShortString& a, std::string_view b) { return a.value_ == b; }
  friend bool operator==(const TShortString& a, const char* b) { return a.value_ == b; }
  friend bool operator==(const TShortString& a, const TShortString& b) { return a.value_ == b.value_.view(); }
  friend std::string operator+(const TShortString& a, std::string_view b) { return a.value_ + b; }
  friend std::string operator+(std::string_view a, const TShortString& b) { return a + b.value_; }
  friend std::string operator+(const std::string& a, const TShortString& b) { return a + b.value_; }
  friend std::string operator+(const char* a, const TShortString& b) { return a + b.value_; }
  // Takes the other's storage when both hold the same text.
  void CompartilharSeIgual(const TShortString& outro) { value_.CompartilharSeIgual(outro.value_); }

 private:
  void assign(std::string_view value);
  TTexto value_;
};

// A nested object made on first use: a title that never names its guarantor holds none. Reading
// through a const holder that has none sees an empty object shared by all. Holders may share
// one object (a batch's titles share their beneficiary); the first change through any of them
// gives that holder its own copy.
template <class T>
class TSobDemanda {
 public:
  TSobDemanda() = default;
  TSobDemanda(const TSobDemanda&) = delete;
  TSobDemanda& operator=(const TSobDemanda&) = delete;

  T* operator->() { return &proprio(); }
  const T* operator->() const { return &ler(); }
  T& operator*() { return proprio(); }
  const T& operator*() const { return ler(); }
  T* get() { return &proprio(); }
  const T* get() const { return &ler(); }
  bool Criado() const { return p_ != nullptr; }

  // Copies with `copiar(destino, origem)`; nothing is made when neither side holds an object.
  template <class F>
  void CopiarDe(const TSobDemanda& origem, F&& copiar) {
    if (origem.Criado() || Criado()) copiar(proprio(), origem.ler());
  }
  // Takes the other holder's object (none when it holds none).
  void Compartilhar(const TSobDemanda& outro) { p_ = outro.p_; }
  // Takes the other holder's object when it holds the same values; true when they share one.
  bool CompartilharSeIgual(const TSobDemanda& outro) {
    if (p_ == outro.p_) return p_ != nullptr;
    if (!outro.Criado() || !(ler() == outro.ler())) return false;
    p_ = outro.p_;
    return true;
  }

  friend bool operator==(const TSobDemanda& a, const TSobDemanda& b) { return a.p_ == b.p_ || a.ler() == b.ler(); }

 private:
  const T& ler() const {
    static const T vazio;
    return p_ ? *p_ : vazio;
  }
  T& proprio() {
    if (!p_) {
      p_ = std::make_shared<T>();
    } else if (p_.use_count() > 1) {
      auto copia = std::make_shared<T>();
      copia->CopiarTudo(*p_);
      p_ = std::move(copia);
    }
    return *p_;
  }
  std::shared_ptr<T> p_;
};

using TEstado = TShortString<2>;  // state abbreviation
using TCEP = TShortString<8, true>;  // postal code: "80210-100" is kept as "80210100"

// Enumerations; the ordinals are stored and streamed as such.
enum TTipoInscricao : int { tiPessoaFisica = 0, tiPessoaJuridica = 1, tiOutro = 2 };
enum TAceiteDocumento : int { adSim = 0, adNao = 1 };
enum TImprimeComprovanteEntrega : int { aSim = 0, aNao = 1 };
enum TImprimeFichaRegistro : int { tSim = 0, tNao = 1 };
enum TEmissaoBoleto : int { ebBancoEmite = 0, ebClienteEmite = 1, ebBancoReemite = 2, ebBancoNaoReemite = 3 };
enum TLayoutArquivo : int { laCNAB240 = 0, laCNAB400 = 1, laOutro = 2 };
enum TTipoMovimento : int { tmRemessa = 0, tmRetorno = 1, tmRemessaTeste = 2, tmRetornoTeste = 3, tmOutro = 4 };

enum TEspecieDocumento : int {
  edAluguel = 0,
  edApoliceSeguro = 1,
  edCheque = 2,
  edContrato = 3,
  edContribuicaoConfederativa = 4,
  edCosseguros = 5,
  edDividaAtivaEstado = 6,
  edDividaAtivaMunicipio = 7,
  edDividaAtivaUniao = 8,
  edDuplicataMercantil = 9,
  edDuplicataMercantialIndicacao = 10,
  edDuplicataRural = 11,
  edDuplicataServico = 12,
  edDuplicataServicoIndicacao = 13,
  edFatura = 14,
  edLetraCambio = 15,
  edMensalidadeEscolar = 16,
  edNotaCreditoComercial = 17,
  edNotaCreditoExportacao = 18,
  edNotaCreditoIndustrial = 19,
  edNotaCreditoRural = 20,
  edNotaDebito = 21,
  edNotaPromissoria = 22,
  edNotaPromissoriaRural = 23,
  edNotaSeguro = 24,
  edOutros = 25,
  edParcelaConsorcio = 26,
  edRecibo = 27,
  edTriplicataMercantil = 28,
  edTriplicataServico = 29,
  edWarrant = 30,
};

// The first 14 are requests of a remittance, the rest events reported by a return file.
enum TTipoOcorrencia : int {
  toRemessaRegistrar = 0,
  toRemessaBaixar = 1,
  toRemessaDebitarEmConta = 2,
  toRemessaConcederAbatimento = 3,
  toRemessaCancelarAbatimento = 4,
  toRemessaConcederDesconto = 5,
  toRemessaCancelarDesconto = 6,
  toRemessaAlterarVencimento = 7,
  toRemessaProtestar = 8,
  toRemessaCancelarInstrucaoProtesto = 9,
  toRemessaDispensarJuros = 10,
  toRemessaAlterarNomeEnderecoSacado = 11,
  toRemessaAlterarNumeroControle = 12,
  toRemessaOutrasOcorrencias = 13,
  toRetornoRegistroConfirmado = 14,
  toRetornoRegistroRecusado = 15,
  toRetornoComandoRecusado = 16,
  toRetornoLiquidado = 17,
  toRetornoLiquidadoEmCartorio = 18,
  toRetornoLiquidadoParcialmente = 19,
  toRetornoLiquidadoSaldoRestante = 20,
  toRetornoLiquidadoSemRegistro = 21,
  toRetornoLiquidadoPorConta = 22,
  toRetornoBaixaSolicitada = 23,
  toRetornoBaixado = 24,
  toRetornoBaixadoPorDevolucao = 25,
  toRetornoBaixadoFrancoPagamento = 26,
  toRetornoBaixaPorProtesto = 27,
  toRetornoRecebimentoInstrucaoBaixar = 28,
  toRetornoBaixaOuLiquidacaoEstornada = 29,
  toRetornoTituloEmSer = 30,
  toRetornoRecebimentoInstrucaoConcederAbatimento = 31,
  toRetornoAbatimentoConcedido = 32,
  toRetornoRecebimentoInstrucaoCancelarAbatimento = 33,
  toRetornoAbatimentoCancelado = 34,
  toRetornoRecebimentoInstrucaoConcederDesconto = 35,
  toRetornoDescontoConcedido = 36,
  toRetornoRecebimentoInstrucaoCancelarDesconto = 37,
  toRetornoDescontoCancelado = 38,
  toRetornoRecebimentoInstrucaoAlterarDados = 39,
  toRetornoDadosAlterados = 40,
  toRetornoRecebimentoInstrucaoAlterarVencimento = 41,
  toRetornoVencimentoAlterado = 42,
  toRetornoAlteracaoDadosNovaEntrada = 43,
  toRetornoAlteracaoDadosBaixa = 44,
  toRetornoRecebimentoInstrucaoProtestar = 45,
  toRetornoProtestado = 46,
  toRetornoRecebimentoInstrucaoSustarProtesto = 47,
  toRetornoProtestoSustado = 48,
  toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente = 49,
  toRetornoDebitoEmConta = 50,
  toRetornoRecebimentoInstrucaoAlterarNomeSacado = 51,
  toRetornoNomeSacadoAlterado = 52,
  toRetornoRecebimentoInstrucaoAlterarEnderecoSacado = 53,
  toRetornoEnderecoSacadoAlterado = 54,
  toRetornoEncaminhadoACartorio = 55,
  toRetornoRetiradoDeCartorio = 56,
  toRetornoRecebimentoInstrucaoDispensarJuros = 57,
  toRetornoJurosDispensados = 58,
  toRetornoManutencaoTituloVencido = 59,
  toRetornoRecebimentoInstrucaoAlterarTipoCobranca = 60,
  toRetornoTipoCobrancaAlterado = 61,
  toRetornoDespesasProtesto = 62,
  toRetornoDespesasSustacaoProtesto = 63,
  toRetornoDebitoCustasAntecipadas = 64,
  toRetornoCustasCartorioDistribuidor = 65,
  toRetornoCustasEdital = 66,
  toRetornoProtestoOuSustacaoEstornado = 67,
  toRetornoDebitoTarifas = 68,
  toRetornoAcertoDepositaria = 69,
  toRetornoOutrasOcorrencias = 70,
};

// An address.
class TEndereco {
 public:
  TTexto Rua;
  TTexto Numero;
  TTexto Complemento;
  TTexto Bairro;
  TTexto Cidade;
  TEstado Estado;
  TCEP CEP;
  TTexto EMail;

  void Assign(const TEndereco& source);
  void CopiarTudo(const TEndereco& source) { Assign(source); }
  bool operator==(const TEndereco&) const = default;
};

// The bank of an account: only its code is stored, digit and name are computed on each read.
class TBanco {
 public:
  const std::string& Codigo() const { return codigo_; }
  // Fitted to three digits; "000" (so also an empty or zero value) empties the code.
  void SetCodigo(std::string_view value);
  // Check digit of the code; empty while the code is empty.
  std::string Digito() const;
  // The name the bank's rule class gives; raises when the bank has no class.
  std::string Nome() const;

  void Assign(const TBanco& source);
  void CopiarTudo(const TBanco& source) { Assign(source); }
  bool operator==(const TBanco&) const = default;

 private:
  std::string codigo_;
};

// A bank account, with what some banks need for their numbering rules.
class TContaBancaria {
 public:
  TContaBancaria() = default;
  TContaBancaria(const TContaBancaria&) = delete;
  TContaBancaria& operator=(const TContaBancaria&) = delete;

  TSobDemanda<TBanco> Banco;
  TTexto CodigoAgencia;
  TTexto DigitoAgencia;
  TTexto PostoAgencia;
  TTexto NumeroConta;
  TTexto DigitoConta;
  TTexto BancoCorrespondente;
  TTexto CodigoAgenciaCorrespondente;
  TTexto DigitoAgenciaCorrespondente;
  TTexto NumeroContaCorrespondente;
  TTexto DigitoContaCorrespondente;
  TTexto CIP;
  TTexto NomeCliente;
  TTexto TipoConta;
  TTexto UsoBanco;
  TTexto TipoContrato;
  TTexto NumeroContrato;
  TTexto DigitoContrato;
  int ImprimirDigitoBoleto = 0;
  int NossoNumeroRegraPadrao = 0;
  TTexto BoletoResponsabilidade;

  // Copies the bank, agency, account, client name, account type, bank use and contract; keeps
  // the correspondent data, CIP and the printing switches of the target.
  void Assign(const TContaBancaria& source);
  // Every stored property.
  void CopiarTudo(const TContaBancaria& source);
  bool operator==(const TContaBancaria&) const = default;
};

// A person: the payer, the guarantor, and the base of the beneficiary.
class TPessoa {
 public:
  TPessoa();
  virtual ~TPessoa();
  TPessoa(const TPessoa&) = delete;
  TPessoa& operator=(const TPessoa&) = delete;

  TTipoInscricao TipoInscricao = tiPessoaFisica;
  TTexto NumeroCPFCGC;
  TTexto Nome;
  TTexto EnderecoCedente;
  TTexto RazaoSocial;
  TSobDemanda<TEndereco> Endereco;
  TSobDemanda<TContaBancaria> ContaBancaria;

  void Assign(const TPessoa& source);
  void CopiarTudo(const TPessoa& source);
  bool operator==(const TPessoa&) const = default;
};

// The beneficiary of a title.
class TCedente : public TPessoa {
 public:
  TTexto CodigoConvenio;
  TTexto IdentificacaoEmpresa;
  TTexto CodigoEmpresaBanco;
  TTexto CodigoCedente;
  TTexto DigitoCodigoCedente;
  TTexto LinhaDigitavelRecibPagador;
  bool Cedente7posicoes = false;

  // The person's copy, then agreement, beneficiary code and digit, receipt line and the
  // seven-position switch; keeps IdentificacaoEmpresa and CodigoEmpresaBanco of the target.
  void Assign(const TCedente& source);
  void CopiarTudo(const TCedente& source);
  using TPessoa::Assign;
  using TPessoa::CopiarTudo;
  bool operator==(const TCedente&) const = default;
};

// The payment place a new title names; one text that every title shares.
const TTexto& LocalPagamentoPadrao();

// One collection title.
class TTitulo {
 public:
  TTitulo();
  virtual ~TTitulo();
  TTitulo(const TTitulo&) = delete;
  TTitulo& operator=(const TTitulo&) = delete;

  TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
  TTexto OcorrenciaOriginal;
  TTexto MotivoRejeicaoComando;
  TTexto LocalPagamento = LocalPagamentoPadrao();
  TSobDemanda<TCedente> Cedente;
  TSobDemanda<TPessoa> Sacado;
  TSobDemanda<TPessoa> SacadoAvalista;
  TTexto SeuNumero;
  TTexto NossoNumero;
  TTexto NumeroDocumento;
  TTexto Carteira;
  TAceiteDocumento AceiteDocumento = adNao;
  TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
  TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
  TEspecieDocumento EspecieDocumento = edRecibo;
  TDateTime DataProcessamento = 0;
  TDateTime DataDocumento = 0;
  TDateTime DataVencimento = 0;
  TDateTime DataOcorrencia = 0;
  TDateTime DataCredito = 0;
  TDateTime DataAbatimento = 0;
  TDateTime DataDesconto = 0;
  TDateTime DataMoraJuros = 0;
  TDateTime DataProtesto = 0;
  TDateTime DataBaixa = 0;
  Currency ValorDocumento;
  Currency ValorDespesaCobranca;
  Currency ValorAbatimento;
  Currency ValorDesconto;
  Currency ValorMoraJuros;
  Currency ValorIOF;
  Currency ValorOutrasDespesas;
  Currency ValorOutrosCreditos;
  TStringList Instrucoes;  // a value: writing it copies the caller's lines
  TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
  Currency DescontoAbatimento;
  Currency ValorCobrado;
  TTexto Parcela;
  int TipoIdentificadorBoleto = 4;
  int CobrancaRegistrada = 1;
  TTexto DataJuliana;
  TTexto ChaveASBACE;
  int GeraObsevacaoPadraoVariaveis = 0;

  // A new barcode object on every call, owned by the caller. Sets ChaveASBACE on the way.
  std::unique_ptr<TCobCodBar> CodigoBarra();
  // The title number's check digit as the beneficiary's bank computes it.
  std::string DigitoNossoNumero() const { return CalcularDigitoNossoNumero(); }
  std::string CalcularDigitoNossoNumero() const;
  // The three numbers added, as text with 15 significant digits.
  std::string ModuloHsbc(const std::string& Valor1, const std::string& Valor2, const std::string& Valor3) const;

  // Copies the title's data except DataJuliana and ChaveASBACE (nested objects by their own Assign).
  void Assign(const TTitulo& source);
  // Every stored property, nested ones included.
  void CopiarTudo(const TTitulo& source);
  // The texts equal to the model's (the title's own, its payer's and guarantor's and their
  // addresses') take the model's storage; no value changes. A batch's titles repeat most of them.
  void CompartilharTextos(const TTitulo& modelo);
};

// "Nosso número: %s / Seu número: %s" of a title, as the refusals name it.
std::string IdentificarTitulo(const TTitulo& titulo);

// Raised for an index outside a list.
class EListError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// An owning list of titles.
class TTituloList {
 public:
  TTituloList();
  ~TTituloList();
  TTituloList(const TTituloList&) = delete;
  TTituloList& operator=(const TTituloList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  TTitulo& Items(int index) const;
  TTitulo& operator[](int index) const { return Items(index); }
  // Puts the title into the slot; the title that was there is freed.
  void SetItems(int index, std::unique_ptr<TTitulo> titulo);
  // Appends a copy of the title (every stored property) and returns its index; the caller keeps
  // the original.
  int Add(const TTitulo& titulo);
  // Inserts the title itself; the list owns it from then on.
  void Insert(int index, std::unique_ptr<TTitulo> titulo);
  // Frees that very object and returns its former index; -1 when it is not in the list.
  int Remove(const TTitulo* titulo);
  int IndexOf(const TTitulo* titulo) const;
  void Delete(int index);
  void Clear();
  // First index from startAt on whose item is a T (exact) or a T or a descendant; -1 if none.
  template <class T>
  int FindInstanceOf(bool exact, int startAt = 0) const {
    for (int i = startAt < 0 ? 0 : startAt; i < Count(); ++i) {
      const TTitulo& item = *items_[i];
      if (exact ? typeid(item) == typeid(T) : dynamic_cast<const T*>(&item) != nullptr) return i;
    }
    return -1;
  }

 private:
  void checkIndex(int index, int count) const;
  std::vector<std::unique_ptr<TTitulo>> items_;
};

}  // namespace cobranca
