/*
 * Fills a slip form's controls from one title. Each entry function builds a temporary filler that
 * settles the working values, lets the bank's registered formatter rewrite them, gathers the
 * instruction lines and then writes the delivery, receipt, registration and compensation bands in
 * that order. The filler's members carry these values from step to step, so the order of the steps
 * matters. The barcode digits end up in the form itself, where the before-print function reads
 * them to paint the symbol, during the fill and, on three of the forms, again at print time.
 */
#include "bank_slips/slips/preencher.h"

#include <algorithm>
#include <cmath>

#include "bank_slips/codigo_barras.h"
#include "bank_slips/registro_bancos.h"
#include "bank_slips/rotinas.h"
#include "platform/core/clock.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/report/metrics.h"

namespace cobranca {

namespace {

using T = TTipoFormulario;

const char* kMascaraCPF = "!000\\.000\\.000\\-00;0; ";
const char* kMascaraCNPJ = "!00\\.000\\.000\\/0000\\-00;0; ";
const char* kMascaraCEP = "00000-000;0; ";

// A missing value prints nothing: no zero date, no empty mask, no separator between nothing.
std::string Data(TDateTime d) { return d == 0 ? std::string() : core::FormatDateTime("dd/mm/yyyy", d); }
std::string Mascarado(const char* mascara, const std::string& digitos) {
  return core::Trim(digitos).empty() ? std::string() : AplicarMascara(mascara, digitos);
}
// Pairs with Mascarado: an empty number comes back empty from there, so the label is dropped too
// and no lone "CPF: " is printed.
std::string Rotulado(const std::string& rotulo, const std::string& valor) {
  return valor.empty() ? std::string() : rotulo + valor;
}
// The parts that hold something, joined by `separador`.
std::string Juntar(std::initializer_list<std::string> partes, const std::string& separador) {
  std::string texto;
  for (const std::string& parte : partes) {
    // Blank parts are skipped before the separator is considered, so {"", "10"} gives "10" and
    // {"Rua A", ""} gives "Rua A". A part that is kept goes in untrimmed.
    if (core::Trim(parte).empty()) continue;
    if (!texto.empty()) texto += separador;
    texto += parte;
  }
  return texto;
}
// A bank's number with an empty check digit keeps no hyphen of its own ("1234-/00012345-" is
// "1234/00012345").
std::string SemHifenSolto(std::string texto) {
  // After an erase the index stays put, because the next character has moved into its place; it
  // advances when the hyphen is kept. In "1234-5/678" the hyphen is followed by a digit and stays.
  for (size_t i = texto.find('-'); i != std::string::npos; i = texto.find('-', i)) {
    const bool solto = i + 1 == texto.size() || texto[i + 1] == '/' || texto[i + 1] == ' ';
    if (solto) texto.erase(i, 1);
    else ++i;
  }
  return texto;
}
std::string Valor(Currency v) { return core::FormatFloat("#,##0.00", v.AsDouble()); }
std::string Reais(Currency v) { return core::FormatFloat("R$ #,##0.00", v.AsDouble()); }
// Zero and negative amounts leave the box blank, while Valor prints zero as a number.
std::string ValorSePositivo(Currency v) { return v > Currency(0) ? Valor(v) : std::string(); }
std::string Maiusculas(const std::string& s) { return core::AnsiUpperCase(s); }

// How a band's logo and bank-name label look for a bank.
enum class TRotulo { Mantem, Esvazia, EsvaziaFonte15, MantemFonte8, MantemFonte10 };
struct TLogoBanco {
  const char* marca;  // nullptr: no logo; "" the band's default logo
  TRotulo rotulo;
  // Suppresses the logo on the delivery band; RotuloNomeBanco then keeps the bank's name there, so
  // the band still identifies the bank.
  bool semLogoNaEntrega = false;
};

// A bank outside the table shows no logo and its name at size 10. In the table, Esvazia and
// EsvaziaFonte15 let the logo stand in for the name, so a row with either of them needs a logo.
TLogoBanco LogoDoBanco(const std::string& banco) {
  static const std::map<std::string, TLogoBanco> kTabela = {
      {"033", {"Santander", TRotulo::EsvaziaFonte15, true}},
      {"212", {"Original", TRotulo::EsvaziaFonte15}},
      {"224", {"Fibra", TRotulo::Esvazia}},
      {"246", {"ABC", TRotulo::EsvaziaFonte15}},
      {"329", {"QI", TRotulo::Esvazia}},
      {"341", {"Itau", TRotulo::Esvazia}},
      {"356", {"Real", TRotulo::Mantem}},
      {"399", {"", TRotulo::Mantem}},
      {"457", {"UY3", TRotulo::Esvazia}},
      {"604", {"Industrial", TRotulo::Esvazia}},
      {"643", {"Pine", TRotulo::Esvazia}},
      {"653", {"Voiter", TRotulo::Esvazia}},
      {"707", {"Daycoval", TRotulo::Esvazia}},
      {"748", {"Sicredi", TRotulo::Esvazia}},
      {"756", {"Sicoob", TRotulo::Esvazia}},
      {"004", {nullptr, TRotulo::MantemFonte8}},
  };
  auto it = kTabela.find(banco);
  return it == kTabela.end() ? TLogoBanco{nullptr, TRotulo::MantemFonte10} : it->second;
}

// One object serves one fill. It holds the title and the form by reference, and instrucoes_ is
// appended to without being cleared, so a second Executar on the same object would repeat the
// instruction lines.
class TPreenchimento {
 public:
  // The chain Cedente, ContaBancaria, Banco is followed here without a check and must be in place.
  // The date is taken once, so the bands agree even if midnight passes during the fill.
  TPreenchimento(TTitulo& titulo, TFormularioBoleto& form)
      : t_(titulo), f_(form), tipo_(form.Tipo()),
        banco_(titulo.Cedente->ContaBancaria->Banco->Codigo()),
        correspondente_(titulo.Cedente->ContaBancaria->BancoCorrespondente),
        hoje_(Data(core::Date())) {}

  void Executar() {
    ValoresDeTrabalho();
    FormatarPeloBanco();
    MontarInstrucoes();
    // Set before the report title and the bands, since the title, the bank-name label and the
    // place-of-payment caption all draw on it.
    nomeBanco_ = t_.Cedente->ContaBancaria->Banco->Nome();
    f_.Relatorio.title = TituloRelatorio();
    // The 021 key lines name the key the barcode gives, so it is computed before they are written.
    if (tipo_ == T::Boleto021) Barras();
    Entrega();
    Recibo();
    Registro();
    Compensacao();
    // The form receives the whole list, including lines that Memo found no room for in the boxes.
    f_.Instrucoes = instrucoes_;
  }

 private:
  // Bank 399 with an unregistered charge. The callers add the form test themselves, because the
  // exception does not hold on the 104 and 021 forms.
  bool SemRegistro399() const { return banco_ == "399" && t_.CobrancaRegistrada == 0; }

  // ---- working values ----

  void ValoresDeTrabalho() {
    const TCedente& c = *t_.Cedente;
    const TContaBancaria& conta = *c.ContaBancaria;
    // Bank 399 prints the beneficiary code alone: on the general form in every case, on
    // BoletoSemRegistro when the charge is unregistered. Otherwise agency "1234" and code "56789"
    // give "1234/56789".
    const bool soCedente = tipo_ == T::Boleto ? banco_ == "399" : tipo_ == T::BoletoSemRegistro && SemRegistro399();
    agenciaCodigo_ = soCedente ? c.CodigoCedente.str() : conta.CodigoAgencia + "/" + c.CodigoCedente;
    // Checked before the check digit is calculated and before any control is written, so a bad
    // number stops the fill with the form still untouched.
    VerificarNossoNumero();
    // This case prints the number without its digit even when the account asks for the digit.
    if (tipo_ == T::BoletoSemRegistro && SemRegistro399())
      nossoNumero_ = t_.NossoNumero;
    else
      nossoNumero_ = conta.ImprimirDigitoBoleto == 1 ? t_.NossoNumero + "-" + t_.CalcularDigitoNossoNumero()
                                                     : t_.NossoNumero.str();
    carteira_ = t_.Carteira;
    cip_ = conta.CIP;
  }

  void VerificarNossoNumero() const {
    const std::string& nn = t_.NossoNumero;
    // A number made of digits alone skips the conversion below, so a long one is not held to the
    // range of an integer.
    const bool digitos = !nn.empty() && std::all_of(nn.begin(), nn.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    // A text that is no number fails in its conversion, as any number typed wrongly does.
    if (!nn.empty() && !digitos) (void)core::StrToInt(nn);
    // Both "" and "000" are refused, while "00012" passes: one digit other than zero is enough.
    if (nn.empty() || nn.find_first_not_of('0') == std::string::npos)
      throw core::Exception("Nosso Número em branco ou Inválido (" + nn + ")!");
  }

  void FormatarPeloBanco() {
    // The class is looked up by name, "TBanco" plus the three-digit code. Without a class or a
    // formatter the values from ValoresDeTrabalho stand, and especie_ and usoBanco_, which have no
    // other source, stay empty.
    const TClasseBanco* classe = ProcurarClasseBanco("TBanco" + CodigoBanco3(banco_));
    const auto* formatar = classe ? classe->Operacao<TFormatarBoleto>(opFormatarBoleto) : nullptr;
    if (formatar && *formatar) (*formatar)(t_, agenciaCodigo_, nossoNumero_, carteira_, especie_, usoBanco_);
    // Done after the formatter, so that hyphens it leaves behind are removed as well.
    agenciaCodigo_ = SemHifenSolto(agenciaCodigo_);
    nossoNumero_ = SemHifenSolto(nossoNumero_);
  }

  void MontarInstrucoes() {
    const bool geral = tipo_ == T::Boleto;
    // On the general form bank 329 puts the title's own instructions ahead of the standard ones;
    // elsewhere they follow. The test two lines down is the exact opposite of this one, so they
    // are added once. The order counts because Memo keeps the first lines when space runs out.
    if (geral && banco_ == "329") Acrescentar(t_.Instrucoes);
    if (t_.GeraObsevacaoPadraoVariaveis == 1) InstrucoesPadrao();
    if (!geral || banco_ != "329") Acrescentar(t_.Instrucoes);
    // Correspondent 320 adds lines naming the beneficiary. BoletoSemRegistro gets the name and
    // address lines but not the fiduciary notice.
    if (correspondente_ != "320" || tipo_ == T::Boleto021) return;
    const TCedente& c = *t_.Cedente;
    const TEndereco& e = *c.Endereco;
    if (tipo_ != T::BoletoSemRegistro)
      instrucoes_.push_back("Titulo cedido fiduciariamente, não pagar diretamente a " + c.RazaoSocial);
    instrucoes_.push_back(c.RazaoSocial + " CNPJ: " + c.NumeroCPFCGC);
    // With every part present this reads "Rua A, 10 - 01234567 Centro Cidade SP"; the postal code
    // goes in without its mask, and an empty part takes its separator with it.
    instrucoes_.push_back(Juntar({Juntar({e.Rua, e.Numero}, ", "),
                                  Juntar({e.CEP.str(), e.Bairro, e.Cidade, e.Estado.str()}, " ")},
                                 " - "));
  }

  void InstrucoesPadrao() {
    if (t_.DataProtesto != 0) instrucoes_.push_back("Protestar em " + Data(t_.DataProtesto));
    // An abatement without a date of its own is given the due date as its limit, whereas the
    // discount and interest lines below drop the date phrase.
    if (t_.ValorAbatimento != Currency(0))
      instrucoes_.push_back("Conceder abatimento de " + Reais(t_.ValorAbatimento) + " para pagamento até " +
                            Data(t_.DataAbatimento != 0 ? t_.DataAbatimento : t_.DataVencimento));
    if (t_.ValorDesconto != Currency(0))
      instrucoes_.push_back("Conceder desconto de " + Reais(t_.ValorDesconto) +
                            (t_.DataDesconto != 0 ? " para pagamento até " + Data(t_.DataDesconto) : std::string()));
    if (t_.ValorMoraJuros != Currency(0))
      instrucoes_.push_back("Cobrar juros de " + Reais(t_.ValorMoraJuros) + " por dia de atraso" +
                            (t_.DataMoraJuros != 0 ? " para pagamento a partir de " + Data(t_.DataMoraJuros)
                                                   : std::string()));
  }

  void Acrescentar(const TStringList& linhas) { instrucoes_.insert(instrucoes_.end(), linhas.begin(), linhas.end()); }

  std::string TituloRelatorio() const {
    const std::string pagador = t_.Sacado->Nome;
    if (tipo_ == T::BoletoSemRegistro)
      return "Cobrança - " + t_.NumeroDocumento + " - " + nomeBanco_ + " - Sacado: " + pagador;
    return " Cobrança - " + t_.NumeroDocumento + "  " + nomeBanco_ + " - Sacado: " + pagador;
  }

  // ---- writing controls ----

  report::Element& C(const std::string& nome) { return f_.Controle(nome); }

  // A text never runs out of its box: too long for one line it ends in "…".
  void Escrever(const std::string& nome, const std::string& texto) {
    report::Element& e = C(nome);
    // Measured with the font and width the control has at this moment, so a caller that resizes
    // the box afterwards has to write the text again, as Beneficiario does. A wrapping control
    // gets the full text.
    e.text = e.wordWrap ? texto : report::ElideText(e.font, texto, e.width);
  }

  void Memo(const std::string& nome) {
    report::Element& e = C(nome);
    const double linha = report::TextHeight(e.font, "Ag", 0, false);
    // Counts the whole lines that fit: a box 20 high with lines of 4 takes 5. The small addition
    // keeps a quotient such as 4.9999999 from rounding down to 4. A line height of zero gives no
    // lines rather than a division by zero.
    const size_t cabem = linha > 0 ? static_cast<size_t>(std::floor(e.height / linha + 1e-6)) : 0;
    e.lines.clear();
    // Each instruction takes one line and is cut with an ellipsis, not wrapped; those beyond the
    // count are left out of the box.
    for (size_t i = 0; i < instrucoes_.size() && i < cabem; ++i)
      e.lines.push_back(report::ElideText(e.font, instrucoes_[i], e.width));
  }

  // ---- logos and the bank-name label ----

  void Logos(const TBandaBoleto& qual) {
    const std::string s = qual.sufixo;
    const bool entrega = qual == kEntrega;
    const std::vector<std::string>& logos = f_.Logotipos(qual.banda);
    std::string mostrar;
    // These two forms choose a logo by bank. The other two show the first logo in the band's list,
    // which therefore must not be empty.
    if (tipo_ == T::Boleto || tipo_ == T::BoletoSemRegistro) {
      const TLogoBanco logo = LogoDoBanco(banco_);
      if (logo.marca && !(entrega && logo.semLogoNaEntrega)) {
        for (const auto& nome : logos) {
          const bool padrao = nome == logos.front();
          // A non-empty marca selects a control whose name contains it, the last one if several
          // do; an empty marca selects the first in the list. With no match mostrar stays empty
          // and the band shows no logo.
          if (*logo.marca ? nome.find(logo.marca) != std::string::npos : padrao) mostrar = nome;
        }
      }
      RotuloNomeBanco(qual, logo);
    } else {
      mostrar = logos.front();
      if (tipo_ == T::Boleto104) {
        report::Element& rotulo = C("txtNomeBanco" + s);
        if (!entrega) rotulo.font.size = 15;
        rotulo.text.clear();
      }
    }
    // Every logo is blanked from a copy of its stored picture, then the bank's own is put back.
    std::map<std::string, report::Picture> copias;
    for (const auto& nome : logos) {
      report::Element& img = C(nome);
      // The copy has to be taken before the blanking. Afterwards the logo shown is the one control
      // in the list that still has a picture, so the form cannot serve for a different bank's logo
      // without its pictures being restored.
      copias[nome] = img.picture;
      img.picture = {};
    }
    if (!mostrar.empty()) {
      C(mostrar).picture = copias[mostrar];
      f_.TrazerParaFrente(mostrar);
    }
  }

  void RotuloNomeBanco(const TBandaBoleto& qual, const TLogoBanco& logo) {
    report::Element& rotulo = C("txtNomeBanco" + std::string(qual.sufixo));
    const bool entrega = qual == kEntrega;
    Escrever(rotulo.name, nomeBanco_);
    switch (logo.rotulo) {
      case TRotulo::Mantem: break;
      case TRotulo::MantemFonte8: rotulo.font.size = 8; break;
      case TRotulo::MantemFonte10: rotulo.font.size = 10; break;
      case TRotulo::Esvazia: rotulo.text.clear(); break;
      case TRotulo::EsvaziaFonte15:
        rotulo.font.size = 15;
        // On the delivery receipt the Santander name stays, there being no logo there.
        if (!(entrega && logo.semLogoNaEntrega)) rotulo.text.clear();
        break;
    }
    // On the delivery band this group goes back to size 10. Bank 033, which has no logo there,
    // keeps size 15 along with its name.
    if (logo.rotulo == TRotulo::EsvaziaFonte15 && entrega && !logo.semLogoNaEntrega) rotulo.font.size = 10;
    // Keeps the full name, not the shortened text in the label, for the caption written next. It
    // is empty where the logo has replaced the name.
    rotuloBanco_[qual.banda] = rotulo.text.empty() ? std::string() : nomeBanco_;
  }

  // ---- captions that depend on the bank ----

  void LegendaLocalPagamento(const TBandaBoleto& qual) {
    // The 021 form keeps the caption it was designed with.
    if (tipo_ == T::Boleto021) return;
    std::string legenda;
    // The 104 form must be caught in this first branch, since Logos does not fill rotuloBanco_ for
    // it. Bank 237 gets the short caption with correspondent 229 or 707 and falls to the last
    // branch with any other.
    if (tipo_ == T::Boleto104 || banco_ == "001" || banco_ == "329" ||
        (banco_ == "237" && (correspondente_ == "229" || correspondente_ == "707")))
      legenda = "Local de Pagamento";
    else if (banco_ == "341")
      legenda = "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)";
    else if (banco_ == "399")
      legenda = "Local de Pagamento (Pagar preferencialmente em agência do HSBC)";
    else if (banco_ == "409")
      legenda = "Local de Pagamento:   Até o vencimento pagável em qualquer Banco.";
    else
      legenda = "Local de Pagamento (Pagável preferencialmente em qualquer Agência " + rotuloBanco_[qual.banda] + ")";
    Escrever("lblLocalPagamento" + std::string(qual.sufixo), legenda);
  }

  std::string CodigoBancoComDigito() const {
    const std::string proprio = banco_ + "-" + t_.Cedente->ContaBancaria->Banco->Digito();
    // The 104 and 021 forms leave before the fixed codes below, which replace the bank's own digit
    // on the other two forms: bank 237 prints "237-2" with correspondent 229, "237-4" with 707 and
    // its own digit otherwise.
    if (tipo_ == T::Boleto104 || tipo_ == T::Boleto021) return proprio;
    if (banco_ == "237" && correspondente_ == "229") return "237-2";
    if (banco_ == "237" && correspondente_ == "707") return "237-4";
    if (banco_ == "748") return "748-X";
    if (banco_ == "329") return "329-8";
    return proprio;
  }

  std::string Moeda() const {
    if (tipo_ == T::BoletoSemRegistro || (tipo_ == T::Boleto && banco_ == "399")) return "REAL";
    return "R$";
  }

  // The head of every band: bank name and logo, captions, place of payment and due date.
  void Cabeca(const TBandaBoleto& qual) {
    const std::string s = qual.sufixo;
    // Must precede the caption, which reads the rotuloBanco_ entry that Logos sets for this band.
    Logos(qual);
    LegendaLocalPagamento(qual);
    Escrever("txtCodigoBanco" + s, CodigoBancoComDigito());
    const bool entrega = qual == kEntrega;
    // The size is set before the text is written below, because Escrever measures with it.
    if (!entrega && tipo_ == T::Boleto) C("txtLocalPagamento" + s).font.size = banco_ == "001" ? 7 : 8;
    if (!entrega && tipo_ == T::Boleto021) C("txtLocalPagamento" + s).font.size = 8;
    // Bank 409 prints the place of payment as it was entered; the others print it in capitals.
    Escrever("txtLocalPagamento" + s, banco_ == "409" ? t_.LocalPagamento.str() : Maiusculas(t_.LocalPagamento));
    Escrever("txtDataVencimento" + s, Data(t_.DataVencimento));
  }

  // ---- names ----

  std::string NomeBeneficiario(const TBandaBoleto& qual) const {
    const TCedente& c = *t_.Cedente;
    std::string nome = Maiusculas(c.Nome);
    // The tests run from the most specific to the general. The delivery band never shows a CNPJ,
    // the 021 form adds to the name on the registration band alone, and correspondent 707's suffix
    // wins over the CNPJ. With correspondent 637, "Loja" and number "123" become "LOJA      CNPJ:
    // 123".
    if (qual == kEntrega) return tipo_ != T::Boleto021 && correspondente_ == "707" ? nome + " / BANCO DAYCOVAL S.A" : nome;
    if (tipo_ == T::Boleto021 && !(qual == kRegistro)) return nome;
    if (correspondente_ == "707") return nome + " / BANCO DAYCOVAL S.A";
    const bool comCnpj = tipo_ == T::BoletoSemRegistro || correspondente_ == "637";
    if (comCnpj && !c.NumeroCPFCGC.empty()) return nome + "      CNPJ: " + c.NumeroCPFCGC;
    return nome;
  }

  void Beneficiario(const TBandaBoleto& qual) {
    const std::string s = qual.sufixo;
    Escrever("txtNomeCedente" + s, NomeBeneficiario(qual));
    if (tipo_ == T::BoletoSemRegistro && qual == kRecibo) {
      const TEndereco& e = *t_.Cedente->Endereco;
      Escrever("txtCedenteRuaNumeroComplementoBairro", e.Rua);
      Escrever("txtCedenteCEPEstado", e.Complemento);
    }
    if (qual == kEntrega || tipo_ == T::BoletoSemRegistro) return;
    const std::string& endereco = t_.Cedente->EnderecoCedente;
    // On the 021 compensation band the address is hidden even when there is one.
    const bool esconder = endereco.empty() || (tipo_ == T::Boleto021 && qual == kCompensacao);
    report::Element& linha = C("txtEnderecoCedente" + s);
    if (!esconder) {
      Escrever(linha.name, endereco);
      return;
    }
    // Without an address the name takes the address line's place, at the left margin, and the
    // caption moves up.
    linha.text.clear();
    linha.visible = false;
    const TCelulaBeneficiario& celula = CelulaBeneficiario(qual);
    report::Element& nome = C("txtNomeCedente" + s);
    nome.left = linha.left;
    // The cell's positions are in layout units, so their difference is converted and added to the
    // address line's actual top. A name position of 10 against an address position of 14 gives -4
    // units, placing the name that far above the line.
    nome.top = linha.top + (celula.nomeSemEndereco - celula.endereco) * kMmPorUnidade;
    nome.width = linha.width;
    C("lblNomeCedente" + s).top = linha.top + (celula.legendaSemEndereco - celula.endereco) * kMmPorUnidade;
    // Written a second time because the first text was shortened to the box's former width.
    Escrever(nome.name, NomeBeneficiario(qual));
    f_.EnviarParaTras(linha.name);
  }

  static std::string Inscricao(const TPessoa& p) {
    // The declared type picks the mask, not the length of the number; any other type prints the
    // number bare, without label or mask.
    switch (p.TipoInscricao) {
      case tiPessoaFisica: return Rotulado("CPF: ", Mascarado(kMascaraCPF, p.NumeroCPFCGC));
      case tiPessoaJuridica: return Rotulado("CNPJ: ", Mascarado(kMascaraCNPJ, p.NumeroCPFCGC));
      default: return p.NumeroCPFCGC;
    }
  }

  void Pagador(const std::string& s) {
    const TPessoa& p = *t_.Sacado;
    const TEndereco& e = *p.Endereco;
    Escrever("txtSacadoNome" + s, Maiusculas(p.Nome));
    Escrever("txtSacadoCPFCGC" + s, Inscricao(p));
    // Street, number and complement give "RUA A, 10   APTO 2"; without a complement it ends at
    // "RUA A, 10".
    Escrever("txtSacadoRuaNumeroComplemento" + s,
             Maiusculas(Juntar({Juntar({e.Rua, e.Numero}, ", "), e.Complemento}, "   ")));
    Escrever("txtSacadoCEPBairroCidadeEstado" + s,
             Maiusculas(Juntar({Mascarado(kMascaraCEP, e.CEP.str()), e.Bairro, e.Cidade, e.Estado.str()}, "    ")));
    const bool semCodigo = (tipo_ == T::Boleto || tipo_ == T::BoletoSemRegistro) && SemRegistro399();
    Escrever("txtCodigoBaixa" + s, semCodigo ? std::string() : nossoNumero_);
  }

  void Avalista(const std::string& s) {
    const TPessoa& a = *t_.SacadoAvalista;
    // The name alone decides. Without it the caption is cleared too, and a number that was filled
    // in is not printed.
    if (!a.Nome.empty()) {
      Escrever("txtSacadoAvalistaNome" + s, Maiusculas(a.Nome));
      Escrever("txtSacadoAvalistaCPFCGC" + s, Rotulado("CNPJ: ", Mascarado(kMascaraCNPJ, a.NumeroCPFCGC)));
      return;
    }
    C("lblSacadoAvalista" + s).text.clear();
    C("txtSacadoAvalistaNome" + s).text.clear();
    C("txtSacadoAvalistaCPFCGC" + s).text.clear();
  }

  // ---- the bands ----

  void Entrega() {
    report::Band& banda = f_.Banda(kBandaEntrega);
    // Any value but aNao prints the receipt. When disabled, none of the band's controls is
    // touched.
    banda.enabled = t_.ImprimeComprovanteEntrega != aNao;
    if (!banda.enabled) return;
    Cabeca(kEntrega);
    Beneficiario(kEntrega);
    Escrever("txtAgenciaCodigoCedenteEntrega", agenciaCodigo_);
    Escrever("txtNumeroDocumentoEntrega", t_.NumeroDocumento);
    Escrever("txtDataProcessamentoEntrega", hoje_);
    Escrever("txtNossoNumeroEntrega", nossoNumero_);
    Escrever("txtEspecieMoedaEntrega", Moeda());
    Escrever("txtValorDocumentoEntrega", Valor(t_.ValorDocumento));
    Escrever("txtSacadoNomeEntrega", Maiusculas(t_.Sacado->Nome));
  }

  std::string Cabecalho(const std::string& s) const {
    // Just "S" names the Sacador/Avalista as responsible; any other value, empty included, names
    // the beneficiary.
    const bool responsavelSacador = t_.Cedente->ContaBancaria->BoletoResponsabilidade == "S";
    if (tipo_ == T::Boleto104) {
      if (responsavelSacador)
        return s == "2" ? "Instruções (Texto de Responsabilidade do Sacador/Avalista.)"
                        : "Instruções (Texto de Responsabilidade do Sacador/Avalista)";
      return "Instruções (Texto de Responsabilidade do Beneficiário)";
    }
    return responsavelSacador
               ? "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do Sacador/Avalista.)"
               : "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)";
  }

  // What the payer's receipt, the registration and the compensation slip have in common.
  void Ficha(const TBandaBoleto& qual) {
    // The suffix completes the control names, so "txtAceite" becomes "txtAceite3" on the
    // compensation slip, and the receipt's controls have none. A control renamed in the form has
    // to be renamed here as well.
    const std::string s = qual.sufixo;
    Cabeca(qual);
    Beneficiario(qual);
    Escrever("txtAgenciaCodigoCedente" + s, agenciaCodigo_);
    if (qual == kRecibo) LinhaDoRecibo();
    Escrever("lblInstrucoes" + s, Cabecalho(s));
    Escrever("txtDataDocumento" + s, Data(t_.DataDocumento));
    Escrever("txtNumeroDocumento" + s, t_.NumeroDocumento);
    // The control with suffix 2 is spelled differently from its sisters, and controls are found by
    // name.
    if (tipo_ == T::Boleto || tipo_ == T::Boleto021) Escrever(s == "2" ? "txtCip2" : "txtCIP" + s, cip_);
    const bool vazios = tipo_ == T::BoletoSemRegistro && SemRegistro399();
    const bool pd = banco_ == "399" && (tipo_ == T::Boleto || tipo_ == T::BoletoSemRegistro);
    // The blank case is tested first: on BoletoSemRegistro bank 399 leaves the box empty when
    // unregistered and prints "PD" when registered, while on the general form it prints "PD"
    // either way. Other banks print what their formatter supplied.
    Escrever("txtEspecieDocumento" + s, vazios ? std::string() : pd ? "PD" : especie_);
    Escrever("txtAceite" + s, vazios ? std::string() : t_.AceiteDocumento == adSim ? "S" : "N");
    Escrever("txtDataProcessamento" + s, vazios ? std::string() : hoje_);
    Escrever("txtNossoNumero" + s, nossoNumero_);
    Escrever("txtUsoBanco" + s, usoBanco_);
    Escrever("txtEspecieMoeda" + s, Moeda());
    C("txtQuantidadeMoeda" + s).text.clear();
    C("txtValorMoeda" + s).text.clear();
    Escrever("txtValorDocumento" + s, Valor(t_.ValorDocumento));
    Memo("txtInstrucoes" + s);
    CaixasDeValor(s);
    if (tipo_ == T::BoletoSemRegistro) Escrever("txtParcela" + s, t_.Parcela);
    if (tipo_ == T::Boleto021) {
      // The receipt's control is numbered 1 here, although its other controls carry no number.
      Escrever(s.empty() ? "txtChaveASBACE1" : "txtChaveASBACE" + s, "CHAVE ASBACE: " + t_.ChaveASBACE);
    }
    Pagador(s);
  }

  void CaixasDeValor(const std::string& s) {
    // An unregistered charge of bank 341 on the general form blanks the amounts, the portfolio and
    // two captions.
    const bool semCaixas = tipo_ == T::Boleto && banco_ == "341" && t_.CobrancaRegistrada == 0;
    if (semCaixas) {
      for (const char* nome : {"txtCarteira", "txtValorDescontoAbatimento", "txtValorCobrado", "txtValorMoraMultaB",
                               "lblOutrasDeducoes", "lblOutrosAcrescimos"})
        C(nome + s).text.clear();
    } else {
      // Compares the portfolio as the bank's formatter left it, not as the title holds it.
      const bool rcr = (tipo_ == T::Boleto || tipo_ == T::BoletoSemRegistro) && banco_ == "033" && carteira_ == "101";
      Escrever("txtCarteira" + s, rcr ? "RCR" : carteira_);
      Escrever("txtValorDescontoAbatimento" + s, ValorSePositivo(t_.DescontoAbatimento));
      Escrever("txtValorMoraMultaB" + s, ValorSePositivo(t_.ValorOutrosCreditos));
      Escrever("txtValorCobrado" + s, ValorSePositivo(t_.ValorCobrado));
    }
    C("txtValorDescontoAbatimentoB" + s).text.clear();
    C("txtValorMoraMulta" + s).text.clear();
  }

  void LinhaDoRecibo() {
    if (tipo_ != T::Boleto && tipo_ != T::Boleto021) return;
    report::Element& linha = C("txtLinhaDigitavel");
    report::Element& pagador = C("lblReciboPagador");
    report::Element& sacado = C("lblReciboSacado");
    // The two captions share one role, so each branch shows one and hides the other; the digit
    // line appears together with "Recibo Pagador".
    if (t_.Cedente->LinhaDigitavelRecibPagador == "1") {
      // Asked of the title directly, since on the general form linhaDigitavel_ is not filled until
      // the compensation band.
      Escrever(linha.name, t_.CodigoBarra()->LinhaDigitavel());
      linha.visible = true;
      sacado.visible = false;
      pagador.text = "Recibo Pagador";
      pagador.visible = true;
    } else {
      linha.text.clear();
      linha.visible = false;
      pagador.text.clear();
      pagador.visible = false;
      sacado.text = "Recibo do Pagador";
      sacado.visible = true;
    }
  }

  void Recibo() {
    Ficha(kRecibo);
    Avalista("");
  }

  void Registro() {
    report::Band& banda = f_.Banda(kBandaRegistro);
    banda.enabled = t_.ImprimeFichaRegistro != tNao;
    if (banda.enabled) Ficha(kRegistro);
  }

  void Compensacao() {
    Ficha(kCompensacao);
    Avalista("3");
    // The 021 form already has these values from Executar.
    if (tipo_ != T::Boleto021) Barras();
    Escrever("txtLinhaDigitavel3", linhaDigitavel_);
    if (tipo_ == T::Boleto104) Escrever("txtLinhaDigitavel4", linhaDigitavel_);
    // Must be set before the painting below, which takes its digits from the form.
    f_.CodigoBarras = codigoBarras_;
    report::Band& banda = f_.Banda(kBandaCompensacao);
    bool imprimir = true;
    // Painted at once, so the form holds the symbol even if no print event follows. On
    // BoletoSemRegistro, which gets no handler, this is the one painting.
    bandDetalheBeforePrint(f_, banda, imprimir);
    if (tipo_ != T::BoletoSemRegistro) {
      TFormularioBoleto* form = &f_;
      // Captures the form and not this object, which is a temporary gone by the time the report
      // prints. The form has to outlive the handler.
      banda.beforePrint = [form](report::Band& b, const report::PrintContext&, bool& print) {
        bandDetalheBeforePrint(*form, b, print);
      };
    }
  }

  void Barras() {
    auto barras = t_.CodigoBarra();
    codigoBarras_ = barras->Codigo;
    linhaDigitavel_ = barras->LinhaDigitavel();
  }

  TTitulo& t_;
  TFormularioBoleto& f_;
  TTipoFormulario tipo_;
  std::string banco_, correspondente_, hoje_;
  std::string agenciaCodigo_, nossoNumero_, carteira_, especie_, usoBanco_, cip_;
  // In printing order; Memo cuts from the end.
  std::vector<std::string> instrucoes_;
  std::string nomeBanco_;
  // Keyed by band; written by RotuloNomeBanco and read by LegendaLocalPagamento.
  std::map<std::string, std::string> rotuloBanco_;
  // Empty until Barras has run.
  std::string codigoBarras_, linhaDigitavel_;
};

// The symbol's elements as module counts from a bar: 1 for a narrow, 3 for a wide element.
std::vector<int> Modulos(const std::string& padrao) {
  std::vector<int> m;
  m.reserve(padrao.size());
  // Whatever is not '1' counts as narrow, so "01" gives 1, 3. The text "Erro" would pass as four
  // narrow elements, which is why the caller tests for it first.
  for (char e : padrao) m.push_back(e == '1' ? 3 : 1);
  return m;
}

}  // namespace

// Can run repeatedly on the same band: it rebuilds everything from the form's digits, and each
// branch clears what the other one sets, so no old picture or bars remain after a change of mode.
void bandDetalheBeforePrint(TFormularioBoleto& boleto, report::Band& banda, bool& /*PrintBand*/) {
  report::Element* barras = banda.Find("imgCodigoBarras3");
  if (!barras) return;
  TCobCodBar codigo;
  codigo.Codigo = boleto.CodigoBarras;
  const std::string padrao = codigo.MontarPadraoBarras();
  // A pattern that could not be built also takes the picture route.
  if (boleto.BarrasComoImagem || padrao == "Erro") {
    barras->kind = report::ElementKind::Image;
    barras->picture = {codigo.Imagem()->ToPng()};
    barras->stretchPicture = true;
    barras->bars.clear();
  } else {
    barras->kind = report::ElementKind::Bars;
    barras->bars = Modulos(padrao);
    barras->picture = {};
  }
}

// The four entries differ in the form type they accept; the rules applied follow from the form's
// Tipo(), read in the constructor.
void PreencherBoleto(TTitulo& titulo, TBoleto& boleto) { TPreenchimento(titulo, boleto).Executar(); }
void PreencherBoletoSemRegistro(TTitulo& titulo, TBoletoSemRegistro& boleto) {
  TPreenchimento(titulo, boleto).Executar();
}
void PreencherBoleto104(TTitulo& titulo, TBoleto104& boleto) { TPreenchimento(titulo, boleto).Executar(); }
void PreencherBoleto021(TTitulo& titulo, TBoleto021& boleto) { TPreenchimento(titulo, boleto).Executar(); }

}  // namespace cobranca
