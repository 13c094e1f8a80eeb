// The five bank-specific texts printed on a slip, bank by bank. A text a bank does not set keeps
// the caller's value; texts are set in order, so a failure leaves the earlier ones set.
#include <stdexcept>
#include <string>
#include <utility>

#include "bank_slips/bancos_regras.h"
#include "platform/core/strings.h"

namespace cobranca::regras {
namespace {

std::string usoAparado(const Campos& c) { return core::Trim(c.uso); }
// What most banks print after their own agency and title numbers: the portfolio as they fit it,
// kind "DM" and the trimmed bank-use text (set in this order).
void CarteiraDM(const Campos& c, Textos& x, std::string carteira) {
  x.carteira = std::move(carteira);
  x.especieDocumento = "DM";
  x.usoBanco = usoAparado(c);
}
// Only a bank-use text that is not blank replaces the caller's.
void uso7SeDefinido(const Campos& c, Textos& x) {
  if (!core::Trim(c.uso).empty()) x.usoBanco = Z(c.uso, 7);
}
// The dash comes with the digit, so callers append the result without a test: 12345678901 with
// digit 7 prints as 12345678901-7, or as the bare number when the account's setting is not 1.
std::string digitoSeImpresso(const Campos& c) {
  return c.titulo.Cedente->ContaBancaria->ImprimirDigitoBoleto == 1 ? "-" + c.DV() : std::string();
}

// Kinds outside this list give an empty text, and the rule for bank 347 assigns it, so the
// caller's text is then replaced by an empty one. A duplicate and its Indicacao variant share one
// code here.
std::string especie347(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return "01";
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return "08";
    case edNotaSeguro: return "03";
    case edRecibo: return "05";
    default: return "";
  }
}

// Unlike especie347, the Indicacao variants have abbreviations of their own. An unlisted kind
// gives an empty text that still overwrites the caller's.
std::string especie104(TEspecieDocumento e) {
  switch (e) {
    case edApoliceSeguro: return "AP";
    case edCheque: return "CH";
    case edDuplicataMercantil: return "DM";
    case edDuplicataMercantialIndicacao: return "DMI";
    case edDuplicataRural: return "DR";
    case edDuplicataServico: return "DS";
    case edDuplicataServicoIndicacao: return "DSI";
    case edFatura: return "FAT";
    case edLetraCambio: return "LC";
    case edMensalidadeEscolar: return "ME";
    case edNotaCreditoComercial: return "NCC";
    case edNotaCreditoExportacao: return "NCE";
    case edNotaCreditoIndustrial: return "NCI";
    case edNotaCreditoRural: return "NCR";
    case edNotaDebito: return "ND";
    case edNotaPromissoria: return "NP";
    case edNotaPromissoriaRural: return "NPR";
    case edNotaSeguro: return "NS";
    case edParcelaConsorcio: return "PC";
    case edRecibo: return "RC";
    case edTriplicataMercantil: return "TM";
    case edTriplicataServico: return "TS";
    default: return "";
  }
}

// Banks 246 and 212 print alike.
void formatar246(const Campos& c, Textos& x) {
  // The agency takes five digits here but four in the title number, and the account digit follows
  // without a dash: agency 1, account 123 and digit 4 print as 00001/000001234.
  x.agenciaCodigoCedente = Z(c.ag, 5) + "/" + Z(c.cc, 8) + c.dcc;
  x.nossoNumero = Z(c.ag, 4) + Z(c.dag, 1) + "/" + Z(c.cart, 3) + "/" + c.NN(10) + "-" + c.DV();
  CarteiraDM(c, x, Z(c.cart, 3));
}

void formatar237(const Campos& c, Textos& x) {
  x.agenciaCodigoCedente = Z(c.ag, 4) + "-" + c.dag + "/" + ZMin(c.cc, 7) + "-" + c.dcc;
  // This form applies only with no correspondent bank and with the account's setting equal to 1.
  // With a correspondent the setting is not looked at, and the choice falls to the branches below.
  if (c.bc.empty() && c.titulo.Cedente->ContaBancaria->NossoNumeroRegraPadrao == 1) {
    x.nossoNumero = Z(c.cart, 3) + "/" + Z(Parte(c.nn, 1, 4), 4) + "/" + Z(c.nn, 7) + "-" + c.DV();
    x.carteira = Z(c.cart, 3);
    x.especieDocumento = "DM";
    uso7SeDefinido(c, x);
  } else if (c.bc == "422") {
    // These are the pieces base237 and livre237 use for correspondent 422: two digits of the
    // current year, eight digits of the title number and the digit of those eight. Change all
    // three places together, or the slip will disagree with its barcode.
    x.nossoNumero = Z(c.cart, 2) + "/" + AnoCorrente2() + c.NN(8) + M11ZU(c.NN(8), 9) + "-" + c.DV();
    x.carteira = Z(c.cart, 2);
    x.especieDocumento = "DM";
    std::string uso = usoAparado(c);
    // Only this branch has a default for the bank-use text; a blank one becomes CIP130.
    x.usoBanco = uso.empty() ? "CIP130" : uso;
  } else {
    x.nossoNumero = Z(c.cart, 2) + "/" + c.NN(11) + "-" + c.DV();
    x.carteira = Z(c.cart, 2);
    x.especieDocumento = "DM";
    // The text goes out as given here, spaces included, unlike the trimmed text of the branch
    // above.
    x.usoBanco = c.uso;
  }
}

void formatar399(const Campos& c, Textos& x) {
  // The kind is emptied before the registration test, so it is emptied for unregistered titles
  // too.
  x.especieDocumento.clear();
  // For a title that is not registered the other four texts stay as the caller passed them.
  if (c.titulo.CobrancaRegistrada != 1) return;
  // Correspondent 637 with a one-character account digit prints account and digit as 6 + 1
  // characters, otherwise 5 + 2. Both make seven, and livre399 makes the same choice for the
  // barcode.
  if (c.bc == "637" && c.dconta.size() == 1)
    x.agenciaCodigoCedente = Z(c.ag, 4) + "/" + Z(c.conta, 6) + "-" + c.dconta;
  else
    x.agenciaCodigoCedente = Z(c.ag, 4) + "/" + Z(c.conta, 5) + "-" + Z(c.dconta, 2);
  x.nossoNumero = c.NN(10) + "-" + c.DV();
  x.usoBanco = usoAparado(c);
}

// RegraBoletoBanco searches this table by code, and each code appears once, so the order of the
// rows does not matter. The lambdas capture nothing, which is what lets them convert to the plain
// function pointer in RegraBoleto.
const RegraBoleto kRegras[] = {
    {"707",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + "-" + c.dag + "/" + Z(c.cc, 7) + "-" + c.dcc;
       x.nossoNumero = Z(c.ag, 4) + c.dag + "/" + Z(c.cart, 3) + "/" + c.NN(10) + "-" + c.DV();
       x.carteira = Z(c.cart, 3);
       x.especieDocumento = "DM";
       x.usoBanco = c.uso;
     }},
    {"237", formatar237},
    {"001",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + "-" + c.dag + "/" + Z(c.cc, 8) + "-" + c.dcc;
       // A seven-character agreement selects the 17-digit title number, any other length the
       // 11-digit one. The numbering rule for 001 tests the same length, so the digit belongs to
       // the number printed.
       x.nossoNumero = (c.conv.size() == 7 ? c.NN(17) : c.NN(11)) + digitoSeImpresso(c);
       CarteiraDM(c, x, Z(c.cart, 2));
     }},
    {"004",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + "-" + c.dag + "/" + Z(c.cc, 7) + "-" + c.dcc;
       x.nossoNumero = c.NN(7) + "-" + c.DV();
       CarteiraDM(c, x, Z(c.cart, 2));
     }},
    {"275",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + "/" + Z(c.conta, 7) + "-" + c.dconta;
       x.nossoNumero = c.NN(15) + "-" + c.DV();
       x.carteira = Z(c.cart, 1);
       // The kind is deliberately left blank for this bank, so CarteiraDM, which sets DM, is not
       // used.
       x.especieDocumento.clear();
       x.usoBanco = usoAparado(c);
     }},
    {"356",
     [](const Campos& c, Textos& x) {
       // The digit after the account is not the stored one but is computed over title number,
       // agency and account, so it changes from title to title.
       x.agenciaCodigoCedente =
           Z(c.ag, 4) + "/" + Z(c.conta, 7) + "-" + M10(c.NN(7) + Z(c.ag, 4) + Z(c.conta, 7));
       x.nossoNumero = c.NN(7);
       CarteiraDM(c, x, Z(c.cart, 2));
     }},
    {"033",
     [](const Campos& c, Textos& x) {
       // More than seven characters in the code widens it to nine digits: 1234567 stays at seven,
       // 12345678 becomes 012345678.
       x.agenciaCodigoCedente = Z(c.ag, 4) + "/" + (c.cc.size() > 7 ? Z(c.cc, 9) : Z(c.cc, 7));
       // The limit of seven characters is the same as in the numbering rule for 033. Both must
       // choose the same width, 12 or 7, for the digit to match the number before it.
       x.nossoNumero = (c.nn.size() > 7 ? c.NN(12) : c.NN(7)) + "-" + c.DV();
       CarteiraDM(c, x, Z(c.cart, 3));
     }},
    {"341",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + "/" + Z(c.cc, 5) + "-" + c.dcc;
       x.nossoNumero = Z(c.cart, 3) + "/" + c.NN(8) + "-" + c.DV();
       CarteiraDM(c, x, Z(c.cart, 3));
     }},
    {"453",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + " " + Z(c.tipoConta, 2) + "." + Z(c.conta, 7) + "-" + c.dconta;
       x.nossoNumero = c.NN(7) + "-" + c.DV();
       // The portfolio is fixed, whatever the title carries.
       x.carteira = "CV";
       x.especieDocumento = "DM";
       x.usoBanco = Z(c.uso, 10);
     }},
    {"422",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 5) + "/" + Z(c.cc, 8) + "-" + Z(c.dcc, 1);
       x.nossoNumero = c.NN(8) + "-" + c.DV();
       CarteiraDM(c, x, Z(c.cart, 2));
     }},
    {"399", formatar399},
    {"479",
     [](const Campos& c, Textos& x) {
       // Agency and account are printed as stored, without padding.
       x.agenciaCodigoCedente = c.ag + "/" + c.cc;
       x.nossoNumero = DirBrancos(c.nn, 14) + "-" + c.DV();
       CarteiraDM(c, x, EsqBrancos(c.cart, 3));
     }},
    {"409",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = DirBrancos(c.ag, 4) + "-" + Z(c.dag, 1) + "/" + Z(c.cc, 6) + "-" + Z(c.dcc, 1);
       // The digit is taken once, because it is printed and also enters the second digit below.
       std::string dv = c.DV();
       // The last digit covers the printed parts joined together: the leading 1, the ten digits
       // and their own digit. The free field for 409 ends with a digit built by the same formula.
       x.nossoNumero = "1/" + c.NN(10) + dv + "/" + M11("1" + c.NN(10) + dv, 9);
       CarteiraDM(c, x, EsqBrancos(c.cart, 3));
     }},
    {"347",
     [](const Campos& c, Textos& x) {
       // The last group is computed from title number, agency and account, the same digit that
       // stands in the middle of this bank's free field. The title number below is printed without
       // a digit of its own.
       x.agenciaCodigoCedente =
           Z(c.ag, 4) + "." + Z(c.cc, 7) + "." + M10(c.NN(13) + Z(c.ag, 4) + Z(c.cc, 7));
       x.nossoNumero = c.NN(13);
       x.carteira = EsqBrancos(c.cart, 2);
       x.especieDocumento = especie347(c.titulo.EspecieDocumento);
       x.usoBanco = usoAparado(c);
     }},
    {"653",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + "/" + Z(c.cc, 9) + "-" + c.dcc;
       x.nossoNumero = c.NN(8);
       CarteiraDM(c, x, Z(c.cart, 3));
     }},
    {"745",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + "/" + Z(core::Trim(c.conv), 9);
       x.nossoNumero = c.NN(10) + "-" + c.DV();
       // Only these two kinds set the text; for others the caller's value stays. The portfolio is
       // not set for this bank at all.
       if (c.titulo.EspecieDocumento == edDuplicataMercantil) x.especieDocumento = "DM";
       if (c.titulo.EspecieDocumento == edDuplicataMercantialIndicacao) x.especieDocumento = "DMI";
       x.usoBanco = usoAparado(c);
     }},
    {"748",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + "." + c.posto + "." + Z(c.cc, 5);
       // The number is split after its second character: 24200001 with digit 5 prints as
       // 24/200001-5.
       x.nossoNumero = Z(Parte(c.nn, 1, 2), 2) + "/" + Z(Parte(c.nn, 3, 6), 6) + "-" + c.DV();
       x.carteira = Z(c.cart, 3);
       x.especieDocumento = "DM";
       uso7SeDefinido(c, x);
     }},
    {"756",
     [](const Campos& c, Textos& x) {
       // Leading zeros are stripped before the fit to six, so a code stored as 0000123456 is
       // printed as 123456 and keeps its digits.
       x.agenciaCodigoCedente = Z(c.ag, 4) + "/" + Z(RetirarZerosEsquerda(c.cc), 6) + c.dcc;
       // The digit depends on the account's print setting, as for bank 001, while the barcode for
       // 756 includes it regardless.
       x.nossoNumero = c.NN(7) + digitoSeImpresso(c);
       CarteiraDM(c, x, Z(c.cart, 1));
     }},
    {"104",
     [](const Campos& c, Textos& x) {
       // The flag on the beneficiary chooses seven or six digits for its code; livre104 follows
       // the same flag.
       x.agenciaCodigoCedente =
           Z(c.ag, 4) + "/" + (c.titulo.Cedente->Cedente7posicoes ? Z(c.cc, 7) : Z(c.cc, 6)) + "-" + c.dcc;
       x.nossoNumero = c.NN(17) + "-" + c.DV();
       x.carteira = EsqBrancos(c.cart, 2);
       x.especieDocumento = especie104(c.titulo.EspecieDocumento);
       x.usoBanco = usoAparado(c);
     }},
    {"246", formatar246},
    {"212", formatar246},
    {"643",
     [](const Campos& c, Textos& x) {
       // The account digit is left out here, and the digit of the title number below follows
       // without a dash.
       x.agenciaCodigoCedente = Z(c.ag, 4) + "/" + Z(c.cc, 7);
       x.nossoNumero = Z(c.ag, 4) + "/" + Z(c.cart, 3) + "/" + c.NN(10) + c.DV();
       x.carteira = Z(c.cart, 3);
       x.especieDocumento = "DM";
       x.usoBanco = c.uso;
     }},
    {"224",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + "/" + Z(c.cc, 9) + c.dcc;
       x.nossoNumero = Z(c.ag, 4) + "/" + Z(c.cart, 3) + "/" + c.NN(10) + "-" + c.DV();
       x.carteira = Z(c.cart, 3);
       x.especieDocumento = "DM";
       x.usoBanco = c.uso;
     }},
    {"021",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + "/" + Z(c.cc, 11) + "-" + c.dcc;
       x.nossoNumero = c.NN(8) + "-" + c.DV();
       CarteiraDM(c, x, Z(c.cart, 2));
     }},
    {"604",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + Z(c.dag, 1) + "/" + Z(c.cc, 8) + Z(c.dcc, 1);
       x.nossoNumero = Z(c.ag, 4) + Z(c.dag, 1) + "/" + Z(c.cart, 3) + "/" + c.NN(10) + "-" + c.DV();
       CarteiraDM(c, x, Z(c.cart, 3));
     }},
    {"329",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + "/" + ZMin(c.cc, 7) + "-" + c.dcc;
       // Only the first eleven characters are printed. Parte cuts a longer number, where c.NN
       // would have thrown.
       x.nossoNumero = Z(Parte(c.nn, 1, 11), 11) + "-" + c.DV();
       x.carteira = Z(c.cart, 3);
       x.especieDocumento = "DM";
       uso7SeDefinido(c, x);
     }},
    {"457",
     [](const Campos& c, Textos& x) {
       x.agenciaCodigoCedente = Z(c.ag, 4) + "-" + c.dag + "/" + ZMin(c.cc, 7) + "-" + c.dcc;
       x.nossoNumero = Z(c.cart, 2) + "/" + c.NN(11) + "-" + c.DV();
       x.carteira = Z(c.cart, 2);
       x.especieDocumento = "DM";
       x.usoBanco = c.uso;
     }},
};

}  // namespace

// The returned reference points into the static table, so callers may keep it, as the closures of
// RegistrarBancos do.
const RegraBoleto& RegraBoletoBanco(std::string_view codigo) {
  for (const auto& r : kRegras)
    if (codigo == r.codigo) return r;
  // A missing row is an error in the tables, not in a title, hence logic_error rather than
  // core::Exception.
  throw std::logic_error("no slip rule for bank " + std::string(codigo));
}

}  // namespace cobranca::regras
