// The title model: defaults, what Assign copies and keeps, the owning title list.
#include "bank_slips/cobranca.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/textforms.h"

using namespace cobranca;

namespace {

// Distinct values per "k" for every kind of property.
void definir(TTexto& f, int k) { f = "v" + std::to_string(k); }
void definir(int& f, int k) { f = 10 + k; }
// Only the parity of k counts: 1 and 2 give different values, 1 and 3 the same.
void definir(bool& f, int k) { f = k % 2 != 0; }
// Dates are stored as day numbers, so 40001 and 40002 are two ordinary neighbouring days.
void definir(double& f, int k) { f = 40000 + k; }
void definir(Currency& f, int k) { f = Currency(1.5 * k); }
void definir(TStringList& f, int k) { f = {"linha " + std::to_string(k)}; }
// Codes 101 and 102 already have three digits and are not zero, so SetCodigo stores them
// unchanged.
void definir(TSobDemanda<TBanco>& f, int k) { f->SetCodigo(std::to_string(100 + k)); }
// k must stay a single digit: a two-character field such as Estado holds "v1" whole but would cut
// "v10" to the same "v1".
template <size_t N, bool P>
void definir(TShortString<N, P>& f, int k) { f = "v" + std::to_string(k); }
// Uses ordinals 0 and 1 only. The constraint makes a property of some new kind fail to compile
// until it gets an overload of its own.
template <class E>
  requires std::is_enum_v<E>
void definir(E& f, int k) { f = static_cast<E>(k % 2); }

// These overloads turn every kind of property into text, so one loop can compare them all.
std::string texto(const TTexto& f) { return f.str(); }
std::string texto(int f) { return std::to_string(f); }
std::string texto(bool f) { return f ? "true" : "false"; }
std::string texto(double f) { return core::FloatToStr(f); }
// Compares the stored ten-thousandths, so no rounding can hide a difference.
std::string texto(Currency f) { return std::to_string(f.Units()); }
// The first line is enough, as definir writes lists of one line.
std::string texto(const TStringList& f) { return f.empty() ? "" : f[0]; }
std::string texto(const TSobDemanda<TBanco>& f) { return f->Codigo(); }
template <size_t N, bool P>
std::string texto(const TShortString<N, P>& f) { return f.str(); }
template <class E>
  requires std::is_enum_v<E>
std::string texto(E f) { return std::to_string(static_cast<int>(f)); }

// One stored property: how to set it to the k-th value, how to read it as text, and whether Assign
// carries it over.
struct Propriedade {
  const char* nome;
  std::function<void(TTitulo&, int)> definir;
  // Takes a const title, so that reading a nested property does not make the object that holds it.
  std::function<std::string(const TTitulo&)> ler;
  bool copiadaPorAssign;
};

// The expression serves as the name, the setter and the getter at once, so a row cannot set one
// property and read another. The setter works on a changeable title and so makes the nested
// objects on its way.
#define P(expr, copiada) \
  Propriedade { #expr, [](TTitulo& t, int k) { definir(t.expr, k); }, [](const TTitulo& t) { return texto(t.expr); }, copiada }

// Every stored property of a title and its nested objects, and whether Assign copies it.
const std::vector<Propriedade>& propriedades() {
  // Built at the first call and shared by the tests. A new stored property needs a row here, or
  // the copy tests will not notice when it gets lost.
  static const std::vector<Propriedade> lista = {
      P(TipoOcorrencia, true), P(OcorrenciaOriginal, true), P(MotivoRejeicaoComando, true),
      P(LocalPagamento, true), P(SeuNumero, true), P(NossoNumero, true), P(NumeroDocumento, true),
      P(Carteira, true), P(AceiteDocumento, true), P(ImprimeComprovanteEntrega, true),
      P(ImprimeFichaRegistro, true), P(EspecieDocumento, true), P(DataProcessamento, true),
      P(DataDocumento, true), P(DataVencimento, true), P(DataOcorrencia, true), P(DataCredito, true),
      P(DataAbatimento, true), P(DataDesconto, true), P(DataMoraJuros, true), P(DataProtesto, true),
      P(DataBaixa, true), P(ValorDocumento, true), P(ValorDespesaCobranca, true), P(ValorAbatimento, true),
      P(ValorDesconto, true), P(ValorMoraJuros, true), P(ValorIOF, true), P(ValorOutrasDespesas, true),
      P(ValorOutrosCreditos, true), P(Instrucoes, true), P(EmissaoBoleto, true), P(DescontoAbatimento, true),
      P(ValorCobrado, true), P(Parcela, true), P(TipoIdentificadorBoleto, true), P(CobrancaRegistrada, true),
      P(DataJuliana, false), P(ChaveASBACE, false), P(GeraObsevacaoPadraoVariaveis, true),
      // beneficiary
      P(Cedente->TipoInscricao, true), P(Cedente->NumeroCPFCGC, true), P(Cedente->Nome, true),
      P(Cedente->EnderecoCedente, true), P(Cedente->RazaoSocial, true), P(Cedente->CodigoConvenio, true),
      P(Cedente->IdentificacaoEmpresa, false), P(Cedente->CodigoEmpresaBanco, false),
      P(Cedente->CodigoCedente, true), P(Cedente->DigitoCodigoCedente, true),
      P(Cedente->LinhaDigitavelRecibPagador, true), P(Cedente->Cedente7posicoes, true),
      P(Cedente->Endereco->Rua, true), P(Cedente->Endereco->Numero, true), P(Cedente->Endereco->Complemento, true),
      P(Cedente->Endereco->Bairro, true), P(Cedente->Endereco->Cidade, true), P(Cedente->Endereco->Estado, true),
      P(Cedente->Endereco->CEP, true), P(Cedente->Endereco->EMail, true),
      // beneficiary's account
      P(Cedente->ContaBancaria->Banco, true), P(Cedente->ContaBancaria->CodigoAgencia, true),
      P(Cedente->ContaBancaria->DigitoAgencia, true), P(Cedente->ContaBancaria->PostoAgencia, true),
      P(Cedente->ContaBancaria->NumeroConta, true), P(Cedente->ContaBancaria->DigitoConta, true),
      P(Cedente->ContaBancaria->BancoCorrespondente, false),
      P(Cedente->ContaBancaria->CodigoAgenciaCorrespondente, false),
      P(Cedente->ContaBancaria->DigitoAgenciaCorrespondente, false),
      P(Cedente->ContaBancaria->NumeroContaCorrespondente, false),
      P(Cedente->ContaBancaria->DigitoContaCorrespondente, false), P(Cedente->ContaBancaria->CIP, false),
      P(Cedente->ContaBancaria->NomeCliente, true), P(Cedente->ContaBancaria->TipoConta, true),
      P(Cedente->ContaBancaria->UsoBanco, true), P(Cedente->ContaBancaria->TipoContrato, true),
      P(Cedente->ContaBancaria->NumeroContrato, true), P(Cedente->ContaBancaria->DigitoContrato, true),
      P(Cedente->ContaBancaria->ImprimirDigitoBoleto, false),
      P(Cedente->ContaBancaria->NossoNumeroRegraPadrao, false),
      P(Cedente->ContaBancaria->BoletoResponsabilidade, false),
      // payer and guarantor go through the same person copy
      P(Sacado->TipoInscricao, true), P(Sacado->Nome, true), P(Sacado->Endereco->Cidade, true),
      P(Sacado->ContaBancaria->NumeroConta, true), P(Sacado->ContaBancaria->CIP, false),
      P(SacadoAvalista->NumeroCPFCGC, true), P(SacadoAvalista->Endereco->CEP, true),
      P(SacadoAvalista->ContaBancaria->BancoCorrespondente, false),
  };
  return lista;
}

// With k of 1 and 2 every listed property differs between two titles, flags and enumerations
// included; the tests that expect inequality depend on that pair.
void preencher(TTitulo& t, int k) {
  for (const auto& p : propriedades()) p.definir(t, k);
}

}  // namespace

TEST(TituloModel, NewTitleHasItsDefaults) {
  TTitulo t;
  EXPECT_EQ(t.LocalPagamento, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
  EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
  EXPECT_EQ(t.EspecieDocumento, edRecibo);
  EXPECT_EQ(t.AceiteDocumento, adNao);
  EXPECT_EQ(t.ImprimeComprovanteEntrega, aNao);
  EXPECT_EQ(t.ImprimeFichaRegistro, tNao);
  EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
  EXPECT_EQ(t.CobrancaRegistrada, 1);
  EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
  EXPECT_EQ(t.GeraObsevacaoPadraoVariaveis, 0);
  EXPECT_EQ(t.ValorDocumento, Currency(0));
  EXPECT_EQ(t.DataVencimento, 0);
  // Read through a const reference: the nested objects do not exist yet and still answer with
  // empty values.
  const TTitulo& lido = t;
  EXPECT_TRUE(lido.Cedente->Nome.empty());
  EXPECT_TRUE(lido.Sacado->Endereco->Rua.empty());
  EXPECT_TRUE(lido.SacadoAvalista->ContaBancaria->Banco->Codigo().empty());
  EXPECT_TRUE(t.Instrucoes.empty());
}

TEST(TituloModel, NestedObjectsAreMadeWhenSetOrReachedForChange) {
  TTitulo t;
  const TTitulo& lido = t;
  EXPECT_EQ(lido.Sacado->Nome, "");
  EXPECT_FALSE(t.Cedente.Criado() || t.Sacado.Criado() || t.SacadoAvalista.Criado()) << "a read makes nothing";
  t.Sacado->Endereco->Cidade = "Curitiba";
  EXPECT_TRUE(t.Sacado.Criado() && t.Sacado->Endereco.Criado());
  // Making the payer and its address makes neither the payer's account nor the beneficiary. Sacado
  // exists by now, so reaching through it here creates nothing.
  EXPECT_FALSE(t.Sacado->ContaBancaria.Criado() || t.Cedente.Criado());
  // A copy makes only what the original holds.
  TTitulo copia;
  copia.CopiarTudo(t);
  EXPECT_EQ(copia.Sacado->Endereco->Cidade, "Curitiba");
  EXPECT_FALSE(copia.Cedente.Criado() || copia.SacadoAvalista.Criado() || copia.Sacado->ContaBancaria.Criado());
}

TEST(TituloModel, TitlesShareAnEqualBeneficiaryUntilOneChangesIt) {
  TTitulo a, b, c;
  for (TTitulo* t : {&a, &b, &c}) {
    t->Cedente->Nome = "Frigorífico";
    t->Cedente->ContaBancaria->Banco->SetCodigo("341");
  }
  // The difference lies one level down, in the account, so the comparison has to go into the
  // nested objects.
  c.Cedente->ContaBancaria->NumeroConta = "9";
  EXPECT_TRUE(b.Cedente.CompartilharSeIgual(a.Cedente));
  EXPECT_FALSE(c.Cedente.CompartilharSeIgual(a.Cedente)) << "another account";
  // The const references matter: going through the changeable title counts as reaching for change
  // and would end the sharing under test.
  const TTitulo& la = a;
  const TTitulo& lb = b;
  EXPECT_EQ(la.Cedente.get(), lb.Cedente.get());
  // This write must give b a beneficiary of its own first; otherwise a's name would change with
  // it.
  b.Cedente->Nome = "Outro";
  EXPECT_EQ(la.Cedente->Nome, "Frigorífico");
  EXPECT_EQ(lb.Cedente->Nome, "Outro");
  EXPECT_EQ(lb.Cedente->ContaBancaria->Banco->Codigo(), "341") << "the copy holds everything";
  EXPECT_NE(la.Cedente.get(), lb.Cedente.get());
}

// A title that takes a model's equal texts keeps every value of its own, a text changed later
// changes in that title alone, and a payer neither title names stays unmade.
TEST(TituloModel, EqualTextsShareTheirStorageAndKeepTheirValues) {
  TTitulo modelo, igual, outro;
  preencher(modelo, 1);
  preencher(igual, 1);
  preencher(outro, 2);
  igual.CompartilharTextos(modelo);
  outro.CompartilharTextos(modelo);
  // Checked both ways: equal texts stay equal, and the title filled with other values must not
  // take over the model's.
  for (const auto& p : propriedades()) {
    EXPECT_EQ(p.ler(igual), p.ler(modelo)) << p.nome;
    EXPECT_NE(p.ler(outro), p.ler(modelo)) << p.nome;
  }
  // Equal data pointers prove that the storage is shared, which comparing the values could not
  // show.
  EXPECT_EQ(igual.NossoNumero.data(), modelo.NossoNumero.data());
  EXPECT_EQ(igual.Sacado->Endereco->Cidade.data(), modelo.Sacado->Endereco->Cidade.data());
  EXPECT_NE(outro.NossoNumero.data(), modelo.NossoNumero.data());
  igual.Sacado->Endereco->Cidade = "Londrina";
  EXPECT_EQ(modelo.Sacado->Endereco->Cidade, "v1");

  // Neither a model without a payer nor a model with one may cause a payer to be made in the title
  // that takes the texts.
  TTitulo vazio, semPagador;
  semPagador.CompartilharTextos(vazio);
  vazio.CompartilharTextos(modelo);
  EXPECT_FALSE(vazio.Sacado.Criado() || vazio.SacadoAvalista.Criado() || semPagador.Sacado.Criado());
}

// An enumerator inserted in the middle shifts all those after it. The return occurrences, for
// instance, begin at 14, right behind the last remittance one at 13.
TEST(TituloModel, EnumerationOrdinalsAreFixed) {
  EXPECT_EQ(tiOutro, 2);
  EXPECT_EQ(ebBancoNaoReemite, 3);
  EXPECT_EQ(laOutro, 2);
  EXPECT_EQ(tmOutro, 4);
  EXPECT_EQ(edDuplicataMercantil, 9);
  EXPECT_EQ(edRecibo, 27);
  EXPECT_EQ(edWarrant, 30);
  EXPECT_EQ(toRemessaOutrasOcorrencias, 13);
  EXPECT_EQ(toRetornoRegistroConfirmado, 14);
  EXPECT_EQ(toRetornoLiquidado, 17);
  EXPECT_EQ(toRetornoOutrasOcorrencias, 70);
}

TEST(TituloModel, AssignCopiesItsListAndKeepsTheRest) {
  TTitulo origem, destino;
  preencher(origem, 1);
  preencher(destino, 2);
  destino.Assign(origem);
  // Every row starts out different, 1 in the source and 2 in the target, so a property that should
  // be kept must still differ after the call.
  for (const auto& p : propriedades()) {
    if (p.copiadaPorAssign)
      EXPECT_EQ(p.ler(destino), p.ler(origem)) << p.nome << " should be copied";
    else
      EXPECT_NE(p.ler(destino), p.ler(origem)) << p.nome << " should keep its own value";
  }
}

TEST(TituloList, AddStoresACopyOfEveryStoredProperty) {
  TTitulo origem;
  preencher(origem, 1);
  TTituloList lista;
  int i = lista.Add(origem);
  ASSERT_EQ(i, 0);
  EXPECT_NE(&lista[0], &origem);
  // The search goes by address, so the original is not found although an equal copy is in the
  // list.
  EXPECT_EQ(lista.IndexOf(&origem), -1);
  // What the later operations read (digit printing, correspondent, CIP, company code, Julian date)
  // must survive the copy.
  for (const auto& p : propriedades()) EXPECT_EQ(p.ler(lista[0]), p.ler(origem)) << p.nome;
  // Changes made after Add must not reach the stored copy, neither in a plain text nor in the list
  // of instructions.
  origem.NossoNumero = "changed";
  origem.Instrucoes.push_back("more");
  EXPECT_EQ(lista[0].NossoNumero, "v1");
  EXPECT_EQ(lista[0].Instrucoes.size(), 1u);
}

namespace {

// Counts the living TTituloContado objects, derived ones included; a plain TTitulo does not show
// here.
int vivos = 0;
struct TTituloContado : TTitulo {
  // Counted when default-constructed, so the tests make these with make_unique and hand over the
  // object itself, keeping the count in balance.
  TTituloContado() { ++vivos; }
  ~TTituloContado() override { --vivos; }
};
// Adds no member; it exists so that a search can tell an exact type from a descendant.
struct TTituloDerivado : TTituloContado {};

}  // namespace

TEST(TituloList, OwnsInsertedTitlesAndFreesReplacedAndRemovedOnes) {
  // The counter is global, so it starts again from zero here.
  vivos = 0;
  {
    TTituloList lista;
    auto a = std::make_unique<TTituloContado>();
    TTitulo* pa = a.get();
    lista.Insert(0, std::move(a));
    EXPECT_EQ(lista.IndexOf(pa), 0);  // the object itself, not a copy
    // Inserting at 0 pushes the first title to index 1, where the later calls expect it.
    lista.Insert(0, std::make_unique<TTituloDerivado>());
    lista.Add(TTitulo());
    EXPECT_EQ(vivos, 2);
    EXPECT_EQ(lista.IndexOf(pa), 1);

    // One title arrives and one is freed, so the count stays at 2. From here on `pa` is only an
    // address to look for and must not be followed.
    lista.SetItems(1, std::make_unique<TTituloContado>());  // the one in the slot is freed
    EXPECT_EQ(vivos, 2);
    EXPECT_EQ(lista.IndexOf(pa), -1);

    TTitulo* derivado = &lista[0];
    // Returns the index the title had and frees it, so `derivado` is no longer valid afterwards.
    EXPECT_EQ(lista.Remove(derivado), 0);
    EXPECT_EQ(vivos, 1);
    TTitulo fora;
    // A title the list does not hold gives -1 and leaves the list alone: the plain title and the
    // replacement remain.
    EXPECT_EQ(lista.Remove(&fora), -1);
    EXPECT_EQ(lista.Count(), 2);
  }
  EXPECT_EQ(vivos, 0);  // the list frees what it holds
}

TEST(TituloList, IndexErrorsAndEmptySlotsAreRefused) {
  TTituloList lista;
  EXPECT_THROW(lista.Items(0), EListError);
  lista.Add(TTitulo());
  EXPECT_THROW(lista.Items(-1), EListError);
  EXPECT_THROW(lista.Items(1), EListError);
  // With one title, position 1 is still allowed because it appends; 2 would leave a gap.
  EXPECT_THROW(lista.Insert(2, std::make_unique<TTitulo>()), EListError);
  // An empty slot is refused by another exception type than a bad index.
  EXPECT_THROW(lista.SetItems(0, nullptr), std::invalid_argument);
  EXPECT_NO_THROW(lista.Insert(1, std::make_unique<TTitulo>()));  // at the end
}

TEST(TituloList, FindInstanceOfExactOrDescendantFromAStart) {
  TTituloList lista;
  lista.Add(TTitulo());                                 // 0: TTitulo
  lista.Insert(1, std::make_unique<TTituloDerivado>()); // 1: derived from TTituloContado
  lista.Insert(2, std::make_unique<TTituloContado>());  // 2
  // The exact search passes over index 1, which holds the derived type; with descendants allowed,
  // the next line stops there.
  EXPECT_EQ(lista.FindInstanceOf<TTituloContado>(true), 2);
  EXPECT_EQ(lista.FindInstanceOf<TTituloContado>(false), 1);
  // The only exact TTitulo is at 0, before the start index, so nothing is found.
  EXPECT_EQ(lista.FindInstanceOf<TTitulo>(true, 1), -1);
  EXPECT_EQ(lista.FindInstanceOf<TTitulo>(false, 1), 1);
  EXPECT_EQ(lista.FindInstanceOf<TTitulo>(false, 3), -1);  // beyond the last index
}

TEST(TituloModel, ShortTextsAreCutAndInstructionsCopied) {
  TEndereco e;
  e.Estado = "SPX";
  e.CEP = "123456789";
  EXPECT_EQ(e.Estado, "SP");
  EXPECT_EQ(e.CEP, "12345678");
  // Each of these letters takes two bytes in UTF-8, so a cut after two bytes would leave only the
  // first.
  e.Estado = "ÉÀÇ";  // cut by characters, not bytes
  EXPECT_EQ(e.Estado, "ÉÀ");
  // A postal code loses its punctuation before the cut, which would otherwise drop a digit.
  for (const char* cep : {"80210-100", "80.210-100", " 80210 100 "}) {
    // Cut first, "80210-100" would become "80210-10" and end up as seven digits.
    e.CEP = cep;
    EXPECT_EQ(e.CEP, "80210100") << cep;
  }
  e.Estado = "P-R";  // a state keeps what it is given
  EXPECT_EQ(e.Estado, "P-");

  TStringList linhas = {"a", "b"};
  TTitulo t;
  t.Instrucoes = linhas;
  // The title holds its own copy of the lines, so a line added to the source later does not appear
  // in it.
  linhas.push_back("c");
  EXPECT_EQ(t.Instrucoes.size(), 2u);
}

TEST(Banco, CodeIsFittedToThreeDigitsAndZeroEmptiesIt) {
  struct Caso {
    const char* valor;
    const char* esperado;
  } casos[] = {{"1", "001"}, {"341", "341"}, {"12345", "345"}, {"0", ""}, {"00", ""}, {"000", ""}, {"", ""}};
  // Short codes are padded on the left and long ones keep their last three digits, so "12345"
  // becomes "345".
  for (const auto& c : casos) {
    TBanco b;
    // Starts from a filled code, so an empty result shows that the call cleared it and not that it
    // did nothing.
    b.SetCodigo("999");
    b.SetCodigo(c.valor);
    EXPECT_EQ(b.Codigo(), c.esperado) << c.valor;
  }
  TBanco origem, destino;
  origem.SetCodigo("1");
  destino.Assign(origem);
  EXPECT_EQ(destino.Codigo(), "001");
}

TEST(Banco, DigitIsModulo11OfTheCode) {
  TBanco b;
  // Without a code there is no digit, and the answer is an empty text, not a zero.
  EXPECT_EQ(b.Digito(), "");
  // Weights 2, 3, 4 run from the rightmost digit, and the result is 11 minus the remainder.
  b.SetCodigo("001");  // 1 * 2 = 2 -> 11 - 2 = 9
  EXPECT_EQ(b.Digito(), "9");
  b.SetCodigo("341");  // 1*2 + 4*3 + 3*4 = 26, remainder 4 -> 7
  EXPECT_EQ(b.Digito(), "7");
  b.SetCodigo("237");  // 7*2 + 3*3 + 2*4 = 31, remainder 9 -> 2
  EXPECT_EQ(b.Digito(), "2");
}

TEST(CurrencyValue, KeepsFourDecimalsAndRoundsCentsHalfToEven) {
  // Units are ten-thousandths, so one cent is 100 units.
  EXPECT_EQ(Currency(1234.56).Units(), 12345600);
  EXPECT_EQ(Currency(0.00005).Units(), 0);  // half to even at the fourth decimal
  EXPECT_EQ(Currency(0.00015).Units(), 2);
  // A tie goes to the even cent: 50 units are half a cent and give 0, 150 give 2, and 250 also
  // give 2. One unit off the tie decides by itself, 149 down and 151 up; negatives mirror this.
  struct Caso {
    int64_t unidades;
    int64_t centavos;
  } casos[] = {{12345600, 123456}, {50, 0}, {150, 2}, {151, 2}, {149, 1}, {250, 2}, {-150, -2}};
  for (const auto& c : casos) EXPECT_EQ(Currency::FromUnits(c.unidades).Centavos(), c.centavos) << c.unidades;
  // As binary doubles 1.1 + 2.2 is not exactly 3.3; in units it is 11000 + 22000 = 33000.
  EXPECT_EQ(Currency(1.1) + Currency(2.2), Currency(3.3));
}
