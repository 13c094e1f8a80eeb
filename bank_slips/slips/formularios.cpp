/*
 * Builds the payment slip forms as banded reports measured in millimetres. Each concrete form's
 * constructor chooses its options and logo names and hands them to Desenhar, which draws the
 * delivery receipt, payer's receipt, registration slip and compensation slip through TDesenho,
 * then gives every logo a generated picture. Controls are found again by name, a role plus the
 * band's suffix, so names and suffixes must stay in step across the drawing code and the
 * constructors. Changes specific to one form come after Desenhar, because they look up controls it
 * has created. Logo pictures come from a cache shared by the forms and guarded by a mutex.
 */
#include "bank_slips/slips/formularios.h"

#include <array>
#include <functional>
#include <mutex>
#include <stdexcept>

#include "platform/core/png_writer.h"

namespace cobranca {

using report::Band;
using report::BandKind;
using report::Element;
using report::HAlign;
using report::VAlign;

namespace {

// Geometry in millimetres: the value column of the right, the height of a field row and of the
// band header with logo, bank code and typeable line.
constexpr double kLargura = 190;
constexpr double kColunaDireita = 140;
constexpr double kLinha = 7;
constexpr double kCabecalho = 8;
// Five of these rows make the 33 mm instruction block, so the value boxes end level with the
// memo's cell.
constexpr double kLinhaInstrucao = 6.6;
constexpr double kFonteLegenda = 6;
constexpr double kFonteValor = 8;

// The wording that differs between the forms.
struct TTextos {
  // The defaults are the wording TBoleto and TBoleto021 use as it stands; TextosSemRegistro and
  // Textos104 overwrite just the captions that differ.
  std::string beneficiario = "Beneficiário";
  std::string pagador = "Pagador";
  std::string agenciaCodigo = "Agência/Código Beneficiário";
  // Kept apart from agenciaCodigo because DesenharFicha picks this caption for the payer's receipt
  // and the other one for the remaining slips.
  std::string agenciaCodigoRecibo = "Agência/Código Beneficiario";
  std::string cpfPagador = "CPF/CNPJ do Pagador";
  std::string dataDocumento = "Data do Documento";
  std::string usoBanco = "Uso do Banco";
  std::string recibo = "Recibo do Pagador";
  std::string instrucoes = "Instruções";
  std::string desconto = "(-) Desconto/Abatimento";
  std::string outrasDeducoes = "(-) Outras Deduções";
  std::string mora = "(+) Mora/Multa";
};

TTextos TextosSemRegistro() {
  TTextos t;
  t.beneficiario = "Cedente";
  t.pagador = "Sacado";
  t.agenciaCodigo = t.agenciaCodigoRecibo = "Agência/Código Cedente";
  t.cpfPagador = "CPF/CNPJ do Sacado";
  t.dataDocumento = "Data de Emissão";
  t.usoBanco = "Para Uso do Banco";
  t.recibo = "Recibo do Sacado";
  t.instrucoes = "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do cedente.)";
  return t;
}

TTextos Textos104() {
  TTextos t;
  t.desconto = "(-) Desconto";
  t.outrasDeducoes = "(-) Outras Deduções/Abatimentos";
  t.mora = "(+) Mora/Multa/Juros";
  return t;
}

// What a form puts on its bands besides the common fields.
struct TOpcoes {
  TTipoFormulario tipo;
  TTextos textos;
  bool nomeBanco = true;       // the bank-name labels (the 021 form has none)
  // The instalment box takes over the place of the CIP box, so turning this on removes the CIP
  // controls.
  bool parcela = false;        // "Parcela" boxes
  bool chaveAsbace = false;    // "CHAVE ASBACE" lines
  // When false, DesenharFicha passes no address band and the caption becomes part of the framed
  // cell.
  bool enderecoCedente = true; // the small beneficiary address line
  // Consulted for the payer's receipt alone: the compensation slip prints the line regardless and
  // the registration slip never does.
  bool linhaDoRecibo = true;   // the typeable line on the payer's receipt
};

// Writes the controls of one band, named by role and the band's suffix.
class TDesenho {
 public:
  // The band and the options are held by reference and must outlive this object; the suffix is
  // copied.
  TDesenho(Band& banda, const TBandaBoleto& qual, const TOpcoes& opcoes)
      : b_(banda), s_(qual.sufixo), o_(opcoes) {}

  // With suffix "3" the role "LinhaDigitavel" becomes "txtLinhaDigitavel3", the name TBoleto104
  // later looks up.
  std::string Txt(const std::string& papel) const { return "txt" + papel + s_; }
  std::string Lbl(const std::string& papel) const { return "lbl" + papel + s_; }

  Element& Texto(const std::string& nome, const std::string& texto, double x, double y, double w, double h,
                 double fonte = kFonteValor, bool negrito = false, HAlign alinhamento = HAlign::Left) {
    // Styling is applied to the element as stored in the band, and the returned reference lets
    // callers go on adjusting that same element.
    Element& e = b_.Add(report::Label(nome, texto, x, y, w, h));
    e.font.size = fonte;
    e.font.bold = negrito;
    e.align = alinhamento;
    return e;
  }

  // A framed field: its caption at the top of the box and the value beneath.
  Element& Campo(const std::string& papel, const std::string& legenda, double x, double y, double w,
                 HAlign alinhamento = HAlign::Left, const std::string& nomeDado = {}) {
    // The value is inset 1 mm at either side and ends at 2.8 + 4 = 6.8 mm, just inside the 7 mm
    // row. The value is what gets returned, not the caption, so a caller that sets bold leaves the
    // caption light.
    Caixa(Lbl(papel), legenda, x, y, w, kLinha);
    // A non-empty nomeDado replaces the name built from the role, for a control whose name does
    // not follow the pattern.
    Element& v = Texto(nomeDado.empty() ? Txt(papel) : nomeDado, "", x + 1, y + 2.8, w - 2, 4, kFonteValor, false,
                       alinhamento);
    return v;
  }

  // A caption label whose box is the whole framed cell.
  Element& Caixa(const std::string& nome, const std::string& legenda, double x, double y, double w, double h) {
    Element& c = Texto(nome, legenda, x, y, w, h, kFonteLegenda);
    c.frame.left = c.frame.top = c.frame.right = c.frame.bottom = true;
    c.frame.width = 0.2;
    c.text = legenda;
    return c;
  }

  void Cabecalho(double y, const std::vector<std::string>& logos, bool linhaDigitavel) {
    // The logos of a band share one rectangle and so lie on top of one another; a form with
    // several brands depends on their names to tell them apart.
    for (const auto& nome : logos) {
      Element& img = b_.Add(report::ImageElement(nome, {}, 0, y + 0.5, 37, kCabecalho - 1));
      img.stretchPicture = true;
    }
    if (o_.nomeBanco) {
      Element& nome = Texto(Txt("NomeBanco"), "", 0, y + 0.5, 38, kCabecalho - 1, 10, true);
      nome.valign = VAlign::Center;
    }
    // The zeros here and in the typeable line are placeholders that show the layout until real
    // values are set.
    Element& codigo = Texto(Txt("CodigoBanco"), "000-0", 39, y + 0.5, 20, kCabecalho - 1, 14, true, HAlign::Center);
    codigo.valign = VAlign::Center;
    codigo.frame.left = codigo.frame.right = true;
    codigo.frame.width = 0.5;
    if (linhaDigitavel) {
      // Runs from 60 mm to the right edge and is right-aligned, so it stays clear of the bank code
      // box, which ends at 59 mm.
      Element& linha = Texto(Txt("LinhaDigitavel"), "00000.0000 00000.000000 00000.000000 0 00000000000000", 60,
                             y + 2, kLargura - 60, 5, 11, true, HAlign::Right);
      linha.valign = VAlign::Center;
    }
  }

  // Place of payment and due date.
  void LinhaLocalPagamento(double y) {
    Caixa(Lbl("LocalPagamento"), "Local de Pagamento", 0, y, kColunaDireita, kLinha);
    Texto(Txt("LocalPagamento"), "", 1, y + 2.8, kColunaDireita - 2, 4, 8);
    Campo("DataVencimento", "Vencimento", kColunaDireita, y, kLargura - kColunaDireita, HAlign::Right).font.bold = true;
  }

  // The beneficiary with its address line, and the agency/beneficiary code. With the address
  // line the caption is a label of its own inside the cell's frame, so that it can move up when
  // the line is left out.
  void LinhaBeneficiario(double y, double h, const std::string& legendaAgencia, const TBandaBoleto* endereco) {
    // Without an address the name simply sits beside the caption at the top of the cell, and no
    // separate frame control exists.
    if (!endereco) {
      Caixa(Lbl("NomeCedente"), o_.textos.beneficiario, 0, y, kColunaDireita, h);
      Texto(Txt("NomeCedente"), "", 18, y + 0.4, kColunaDireita - 19, 3.4, 7.5, true);
    } else {
      const TCelulaBeneficiario& c = CelulaBeneficiario(*endereco);
      // Converts the cell table's units to millimetres, measured from the caption's place without
      // an address. A value equal to legendaSemEndereco lands exactly on y, a smaller one above it
      // and a larger one below.
      auto topo = [&](double unidades) { return y + (unidades - c.legendaSemEndereco) * kMmPorUnidade; };
      Caixa("frmNomeCedente" + s_, "", 0, y, kColunaDireita, h);
      Texto(Lbl("NomeCedente"), o_.textos.beneficiario, 0, topo(c.legenda), kColunaDireita, 3, kFonteLegenda);
      Texto(Txt("NomeCedente"), "", 18, topo(c.nome), kColunaDireita - 19, 3.4, 7.5, true);
      Texto(Txt("EnderecoCedente"), "", 1, topo(c.endereco), kColunaDireita - 2, 3.4, 6.5);
    }
    Caixa(Lbl("AgenciaCodigoCedente"), legendaAgencia, kColunaDireita, y, kLargura - kColunaDireita, h);
    // Placed from the bottom of the cell, so the value keeps 0.4 mm beneath it in both the 7 mm
    // and the 8 mm row.
    Texto(Txt("AgenciaCodigoCedente"), "", kColunaDireita + 1, y + h - 4.4, kLargura - kColunaDireita - 2, 4,
          kFonteValor, false, HAlign::Right);
  }

  // Document date, number, kind, acceptance, processing date, title number; then bank use, CIP,
  // portfolio, currency, quantity, value and document value.
  void LinhasDocumento(double y) {
    // The widths 28 + 37 + 20 + 15 + 40 add up to the 140 mm left of the right column. A change to
    // one box must be balanced in its neighbours, or the frames overlap or leave a gap.
    Campo("DataDocumento", o_.textos.dataDocumento, 0, y, 28);
    Campo("NumeroDocumento", "Número do Documento", 28, y, 37);
    Campo("EspecieDocumento", "Espécie Doc.", 65, y, 20);
    Campo("Aceite", "Aceite", 85, y, 15, HAlign::Center);
    Campo("DataProcessamento", "Data do Processamento", 100, y, 40);
    Campo("NossoNumero", "Nosso Número", kColunaDireita, y, kLargura - kColunaDireita, HAlign::Right);
    y += kLinha;
    // The second row fills the same 140 mm: 25 + 15 + 20 + 20 + 30 + 30.
    Campo("UsoBanco", o_.textos.usoBanco, 0, y, 25);
    // On the band with suffix "2" the value is called txtCip2, not txtCIP2. DesenharFicha relies
    // on the same spelling when it removes the box.
    Campo("CIP", "CIP", 25, y, 15, HAlign::Left, s_ == std::string("2") ? "txtCip2" : "");
    Campo("Carteira", "Carteira", 40, y, 20);
    Campo("EspecieMoeda", "Espécie", 60, y, 20);
    Campo("QuantidadeMoeda", "Quantidade", 80, y, 30);
    Campo("ValorMoeda", "Valor", 110, y, 30);
    Campo("ValorDocumento", "(=) Valor do Documento", kColunaDireita, y, kLargura - kColunaDireita, HAlign::Right)
        .font.bold = true;
  }

  // The instruction memo on the left and the five value boxes on the right.
  double BlocoInstrucoes(double y) {
    const double h = 5 * kLinhaInstrucao;
    Caixa(Lbl("Instrucoes"), o_.textos.instrucoes, 0, y, kColunaDireita, h);
    // The nine placeholder lines stand in a box 29.5 mm high, set below the caption and inside the
    // 33 mm cell.
    Element& memo = b_.Add(report::Memo(Txt("Instrucoes"), {"Linha 1", "Linha 2", "Linha 3", "Linha 4", "Linha 5",
                                                             "Linha 6", "Linha 7", "Linha 8", "Linha 9"},
                                        1, y + 3, kColunaDireita - 2, h - 3.5));
    memo.font.size = 7.5;
    // Each entry gives the role of the value, the caption and the role of the label. The two roles
    // can differ: txtValorDescontoAbatimentoB belongs to the label lblOutrasDeducoes.
    const std::array<std::array<std::string, 3>, 5> valores = {{
        {"ValorDescontoAbatimento", o_.textos.desconto, "DescontoAbatimento"},
        {"ValorDescontoAbatimentoB", o_.textos.outrasDeducoes, "OutrasDeducoes"},
        {"ValorMoraMulta", o_.textos.mora, "MoraMulta"},
        {"ValorMoraMultaB", "(+) Outros Acréscimos", "OutrosAcrescimos"},
        {"ValorCobrado", "(=) Valor Cobrado", "ValorCobrado"},
    }};
    double yy = y;
    for (const auto& [dado, legenda, rotulo] : valores) {
      Caixa(Lbl(rotulo), legenda, kColunaDireita, yy, kLargura - kColunaDireita, kLinhaInstrucao);
      Texto(Txt(dado), "", kColunaDireita + 1, yy + 2.4, kLargura - kColunaDireita - 2, 4, kFonteValor, false,
            HAlign::Right);
      yy += kLinhaInstrucao;
    }
    // This and BlocoPagador return the lower edge of what they drew, which the caller uses as the
    // top of the next block.
    return y + h;
  }

  // The payer with its registry number and address, the write-off code and, where the band has
  // one, the guarantor.
  double BlocoPagador(double y, bool avalista) {
    // The address lines end 10.6 mm down, so 11 mm is enough without a guarantor; the guarantor's
    // line ends at 13.8 mm and needs 14.
    const double h = avalista ? 14 : 11;
    Caixa(Lbl("Sacado"), o_.textos.pagador, 0, y, kLargura, h);
    Texto(Txt("SacadoNome"), "NOME DO PAGADOR", 13, y + 0.4, 110, 3.4, kFonteValor, true);
    Texto(Lbl("SacadoCPFCGC"), o_.textos.cpfPagador, 124, y + 0.6, 20, 3, 5);
    Texto(Txt("SacadoCPFCGC"), "", 144, y + 0.4, 45, 3.4, kFonteValor);
    Texto(Txt("SacadoRuaNumeroComplemento"), "", 13, y + 3.8, 120, 3.4, 7.5);
    Texto(Txt("SacadoCEPBairroCidadeEstado"), "", 13, y + 7.2, 120, 3.4, 7.5);
    Texto(Lbl("CodigoBaixa"), "Código de Baixa", kColunaDireita, y + 4.2, 20, 3, 5);
    Texto(Txt("CodigoBaixa"), "", kColunaDireita + 1, y + 7.2, kLargura - kColunaDireita - 2, 3.4, 7.5, false,
          HAlign::Right);
    if (avalista) {
      Texto(Lbl("SacadoAvalista"), "Sacador / Avalista ", 1, y + 10.6, 20, 3, kFonteLegenda);
      Texto(Txt("SacadoAvalistaNome"), "", 22, y + 10.4, 100, 3.4, 7.5);
      Texto(Txt("SacadoAvalistaCPFCGC"), "", 124, y + 10.4, 60, 3.4, 7.5);
    }
    return y + h;
  }

  // Same left edge and width as the CIP box in LinhasDocumento, so it fits the gap exactly when y
  // is the top of the second row.
  void Parcela(double y) { Campo("Parcela", "Parcela", 25, y, 15); }

  void ChaveAsbace(double y) {
    // The name is chosen from fixed spellings, and a suffix other than "3" or "2" falls back to
    // the one ending in 1.
    Texto(s_ == std::string("3") ? "txtChaveASBACE3" : s_ == std::string("2") ? "txtChaveASBACE2" : "txtChaveASBACE1",
          "CHAVE ASBACE", 0, y, 120, 3.5, 7);
  }

 private:
  Band& b_;
  std::string s_;
  const TOpcoes& o_;
};

}  // namespace

const TCelulaBeneficiario& CelulaBeneficiario(const TBandaBoleto& banda) {
  static const TCelulaBeneficiario recibo{61, 74, 63, 71, 61}, registro{59, 72, 61, 68, 59},
      compensacao{63, 76, 65, 72, 61};
  // The delivery receipt is not accepted and ends in the exception; DesenharEntrega therefore
  // passes a null address to LinhaBeneficiario and never gets here.
  if (banda == kRecibo) return recibo;
  if (banda == kRegistro) return registro;
  if (banda == kCompensacao) return compensacao;
  throw std::invalid_argument(std::string("a band without the beneficiary's address line: ") + banda.banda);
}

namespace {

Band& NovaBanda(report::Report& r, BandKind kind, const char* nome, double altura) {
  return r.AddBand(kind, nome, altura);
}

void DesenharEntrega(report::Report& r, const TOpcoes& o, const std::vector<std::string>& logos) {
  // The height is fixed because the content does not vary with the options: the rows start at 9
  // mm, the signature boxes at 37 mm, and the last of them ends at 67 mm.
  Band& b = NovaBanda(r, BandKind::Title, kBandaEntrega, 70);
  TDesenho d(b, kEntrega, o);
  d.Cabecalho(0, logos, false);
  d.Texto("lblComprovanteEntrega", "Comprovante de Entrega", 60, 2, kLargura - 60, 5, 10, true, HAlign::Right);
  double y = kCabecalho + 1;
  d.LinhaLocalPagamento(y);
  y += kLinha;
  d.LinhaBeneficiario(y, kLinha, o.textos.agenciaCodigo, nullptr);
  y += kLinha;
  d.Campo("NumeroDocumento", "N. do Documento", 0, y, 35);
  d.Campo("DataProcessamento", "Data Processamento", 35, y, 35);
  d.Campo("NossoNumero", "Nosso Número", 70, y, 40);
  d.Campo("EspecieMoeda", "Espécie Moeda", 110, y, 30);
  d.Campo("ValorDocumento", "Valor do Documento", kColunaDireita, y, kLargura - kColunaDireita, HAlign::Right);
  y += kLinha;
  d.Caixa(d.Lbl("Sacado"), o.textos.pagador, 0, y, kLargura, kLinha);
  d.Texto(d.Txt("SacadoNome"), "NOME DO PAGADOR", 1, y + 2.8, kLargura - 2, 4, kFonteValor, true);
  y += kLinha;
  const double caixa = 10;
  d.Caixa("lblRecebiBloqueto", "Recebi(emos) o bloqueto", 0, y, 100, caixa);
  d.Caixa("lblDataRecebimento", "Data", 100, y, 40, caixa);
  d.Caixa("lblAssinatura", "Assinatura", 0, y + caixa, 100, caixa);
  d.Caixa("lblDataEntrega", "Data", 100, y + caixa, 40, caixa);
  d.Caixa("lblEntregador", "Entregador", 0, y + 2 * caixa, kColunaDireita, caixa);
  // One box three rows high, drawn with an empty caption because the heading and the reasons are
  // placed inside it as separate texts.
  d.Caixa("lblMotivosNaoEntrega", "", kColunaDireita, y, kLargura - kColunaDireita, 3 * caixa);
  d.Texto("lblMotivos", "Motivos de não entrega(para uso da empresa entregadora)", kColunaDireita + 1, y + 0.5,
          kLargura - kColunaDireita - 2, 5, 5.5, true)
      .wordWrap = true;
  static const std::array<const char*, 9> kMotivos = {
      "(  ) Mudou-se",          "(  ) Recusado",         "(  ) Desconhecido",
      "(  ) Ausente",           "(  ) Não Procurado",    "(  ) Endereço insuficiente",
      "(  ) Não existe n. indicado", "(  ) Falecido",    "(  ) Outros(anotar no verso)"};
  for (size_t i = 0; i < kMotivos.size(); ++i) {
    // Two columns, filled row by row: index 3 goes to the right column of the second row, at x =
    // 165.5 and 10.6 mm below y. The ninth entry is alone in its row and gets the double width.
    const double x = kColunaDireita + 1 + (i % 2) * 24.5, yy = y + 6 + (i / 2) * 4.6;
    d.Texto("lblMotivo" + std::to_string(i + 1), kMotivos[i], x, yy, i == 8 ? 48 : 24, 3.2, 5);
  }
}

// The payer's receipt, the registration slip and the compensation slip share their fields.
void DesenharFicha(report::Report& r, const TOpcoes& o, const TBandaBoleto& qual,
                   const std::vector<std::string>& logos) {
  const bool recibo = qual == kRecibo, compensacao = qual == kCompensacao;
  const bool registro = !recibo && !compensacao;
  // The height starts at 0 and is set at the end, once the optional parts have been laid out.
  Band& b = NovaBanda(r, registro || recibo ? BandKind::Detail : BandKind::Summary, qual.banda, 0);
  TDesenho d(b, qual, o);
  double y = 0;
  if (recibo) {
    d.Texto("lblReciboSacado", o.textos.recibo, 0, 0, 60, 3.5, 8, true);
    // Shares its place with lblReciboSacado and starts empty, so the two titles do not print over
    // each other.
    d.Texto("lblReciboPagador", "", 0, 0, 60, 3.5, 8, true);
    y = 3.5;
  } else if (registro) {
    d.Texto("lblFichaRegistro", "Ficha de Registro", 0, 0, 60, 3.5, 8, true);
    y = 3.5;
  } else {
    y = 1;
  }
  d.Cabecalho(y, logos, compensacao || (recibo && o.linhaDoRecibo));
  y += kCabecalho;
  d.LinhaLocalPagamento(y);
  y += kLinha;
  // This row is 1 mm taller than the others to make room for a second line under the name, and y
  // has to advance by the same amount.
  d.LinhaBeneficiario(y, kLinha + 1, recibo ? o.textos.agenciaCodigoRecibo : o.textos.agenciaCodigo,
                      o.enderecoCedente ? &qual : nullptr);
  y += kLinha + 1;
  d.LinhasDocumento(y);
  // Has to follow LinhasDocumento, which creates the CIP controls removed here.
  if (o.parcela) {
    // The form shows no CIP: its box holds the instalment.
    b.Remove(qual.sufixo == std::string("2") ? "txtCip2" : d.Txt("CIP"));
    b.Remove(d.Lbl("CIP"));
    d.Parcela(y + kLinha);
  }
  // Skips the two rows LinhasDocumento drew; that method gets y by value and does not advance it
  // here.
  y = d.BlocoInstrucoes(y + 2 * kLinha);
  // Everything but the registration slip has the guarantor's line.
  y = d.BlocoPagador(y, !registro);
  // The line is 3.5 mm high and begins 0.5 mm down, which is the 4 mm added to y.
  if (o.chaveAsbace) {
    d.ChaveAsbace(y + 0.5);
    y += 4;
  }
  if (recibo) {
    d.Texto("lblRecebimentoCheque", "Recebimento através do cheque núm.                             do banco", 0,
            y + 3.5, 110, 3, 6);
    d.Texto("lblQuitacaoCheque", "Esta quitação só terá validade após o pagamento do cheque pelo", 0, y + 6.5, 110,
            3, 6);
    d.Texto("lblBancoPagador", "banco pagador.", 0, y + 9.5, 110, 3, 6);
    d.Texto("lblAutenticacao", "Autenticação mecânica", kColunaDireita, y + 0.5, kLargura - kColunaDireita, 3, 6,
            false, HAlign::Right);
    // The last cheque line starts at 9.5 mm and is 3 mm high. With the default options the payer's
    // receipt comes to 3.5 + 8 + 7 + 8 + 14 + 33 + 14 + 12.5 = 100 mm.
    y += 12.5;
  } else if (compensacao) {
    d.Texto("lblFichaCompensacao", "Autenticação mecânica - Ficha de Compensação", 110, y + 0.5, kLargura - 110, 3,
            6.5, true, HAlign::Right);
    // The bars start on a whole pixel of a 96 dpi picture (60 pixels from the sheet's edge) and
    // keep more than ten narrow elements of white on either side.
    Element& barras = b.Add(report::BarsElement("imgCodigoBarras3", {}, 5.875, y + 4, 405 * 25.4 / 96, 50 * 25.4 / 96));
    // The 5.875 mm offset and the 10 mm page margin make 15.875 mm, which is 60 pixels at 96 dpi.
    // Changing the left margin in the constructor moves the bars off the pixel grid.
    barras.stretchPicture = true;
    // Covers the 4 mm gap above the bars, their height of 50 pixels (about 13.2 mm) and 1.5 mm
    // below.
    y += 4 + 50 * 25.4 / 96 + 1.5;
  } else {
    y += 1;
  }
  b.height = y;
}

std::vector<std::string> LogosBoleto(const TBandaBoleto& qual) {
  const std::string s = qual.sufixo;
  const bool entrega = qual == kEntrega, recibo = qual == kRecibo;
  // The logo without a brand comes first, and on the compensation slip its name carries "03"
  // instead of the plain suffix.
  std::vector<std::string> logos{qual == kCompensacao ? "imgNomeBanco03" : "imgNomeBanco" + s};
  for (const auto& marca : MarcasLogotipo()) {
    if (entrega && (marca == "Daycoval" || marca == "Fibra")) continue;
    std::string sufixo = s;
    // For these three brands the payer's receipt uses the ending "1" whatever the band's own
    // suffix is, for example imgNomeBancoPine1.
    if (recibo && (marca == "Daycoval" || marca == "Fibra" || marca == "Pine")) sufixo = "1";
    // The lower-case b in imgNomebanco is part of the control's name for this brand and suffix;
    // lookups have to spell it the same way.
    logos.push_back((marca == "Fibra" && s == "2" ? "imgNomebanco" : "imgNomeBanco") + marca + sufixo);
  }
  return logos;
}

const char* CodigoMarca(const std::string& marca) {
  static const std::map<std::string, const char*> kCodigos = {
      {"Real", "356"},    {"Itau", "341"},     {"Santander", "033"}, {"Sicredi", "748"},    {"Sicoob", "756"},
      {"ABC", "246"},     {"Original", "212"}, {"Daycoval", "707"},  {"Fibra", "224"},      {"Pine", "643"},
      {"Voiter", "653"},  {"Industrial", "604"}, {"QI", "329"},      {"UY3", "457"},
  };
  // A brand missing from the table makes at() throw, so a brand added to MarcasLogotipo needs its
  // code here too.
  return kCodigos.at(marca);
}

// The stored picture of a logo control: the brand's code, or the form's own bank for the default.
std::string CodigoDoLogotipo(const std::string& nome, const std::string& padrao) {
  // The brand is recognised as part of the control name: imgNomeBancoItau3 gives "341", while
  // imgNomeBanco03 matches none and gets the form's default. The first match in list order wins,
  // so a new brand must not occur inside another control's name.
  for (const auto& marca : MarcasLogotipo())
    if (nome.find(marca) != std::string::npos) return CodigoMarca(marca);
  return padrao;
}

// The order in which Desenhar adds the bands to the report.
constexpr std::array<const TBandaBoleto*, 4> kBandas = {&kEntrega, &kRecibo, &kRegistro, &kCompensacao};

}  // namespace

const std::vector<std::string>& MarcasLogotipo() {
  static const std::vector<std::string> kMarcas = {"Real",     "Itau",  "Santander", "Sicredi", "Sicoob",
                                                   "ABC",      "Original", "Daycoval", "Fibra",  "Pine",
                                                   "Voiter",   "Industrial", "QI",     "UY3"};
  return kMarcas;
}

// ---- the form ----

TFormularioBoleto::TFormularioBoleto(TTipoFormulario tipo) : tipo_(tipo) {
  // On a sheet 210 mm wide the two side margins leave the 190 mm that the drawing code lays out.
  Relatorio.page.marginTop = 5;
  Relatorio.page.marginLeft = 10;
  Relatorio.page.marginRight = 10;
  Relatorio.page.marginBottom = 0;
  Relatorio.defaultFont.family = "Arial";
}

// Gives null for an unknown name, for callers that can do without the control; Controle and Banda
// throw instead.
report::Element* TFormularioBoleto::Procurar(const std::string& nome) { return Relatorio.FindElement(nome); }

report::Element& TFormularioBoleto::Controle(const std::string& nome) {
  if (report::Element* e = Procurar(nome)) return *e;
  throw std::logic_error("slip form without control " + nome);
}

report::Band& TFormularioBoleto::Banda(const std::string& nome) {
  if (report::Band* b = Relatorio.FindBand(nome)) return *b;
  throw std::logic_error("slip form without band " + nome);
}

namespace {

template <class Put>
void Mover(report::Report& r, const std::string& nome, Put put) {
  for (auto& b : r.bands)
    for (auto it = b.elements.begin(); it != b.elements.end(); ++it)
      if (it->name == nome) {
        // The element is moved out before its slot is erased, and the function returns straight
        // after reinserting it, since the iterators may no longer be valid. It stays in its own
        // band; only the order changes.
        report::Element e = std::move(*it);
        b.elements.erase(it);
        put(b.elements, std::move(e));
        return;
      }
  throw std::logic_error("slip form without control " + nome);
}

}  // namespace

void TFormularioBoleto::TrazerParaFrente(const std::string& nome) {
  // The end of the band's list counts as the front and the beginning as the back, as
  // EnviarParaTras shows.
  Mover(Relatorio, nome, [](auto& lista, report::Element e) { lista.push_back(std::move(e)); });
}

void TFormularioBoleto::EnviarParaTras(const std::string& nome) {
  Mover(Relatorio, nome, [](auto& lista, report::Element e) { lista.push_front(std::move(e)); });
}

const std::vector<std::string>& TFormularioBoleto::Logotipos(const std::string& banda) const {
  // Static, so that the reference returned for a band without logos stays valid after the call.
  static const std::vector<std::string> kNenhum;
  auto it = logos_.find(banda);
  return it == logos_.end() ? kNenhum : it->second;
}

namespace {

// Builds the four bands of a form with the logos each band holds, storing their pictures.
template <class LogosDe>
void Desenhar(report::Report& r, const TOpcoes& o, LogosDe logosDe, const std::string& codigoPadrao,
              const std::function<void(const std::string&, const std::string&)>& registrar) {
  for (const TBandaBoleto* qual : kBandas) {
    // Asked once per band, so the same names are used for drawing, for the pictures and for the
    // registration.
    std::vector<std::string> logos = logosDe(*qual);
    if (qual == &kEntrega)
      DesenharEntrega(r, o, logos);
    else
      DesenharFicha(r, o, *qual, logos);
    for (const auto& nome : logos) {
      // The result is used without a null check: each name was just given to Cabecalho, which
      // creates its control. A drawing routine that left one out would break this line.
      r.FindElement(nome)->picture = LogotipoNeutro(CodigoDoLogotipo(nome, codigoPadrao));
      registrar(qual->banda, nome);
    }
  }
}

}  // namespace

TBoleto::TBoleto() : TFormularioBoleto(TTipoFormulario::Boleto) {
  // The empty braces keep the default wording, and the other options keep their defaults as well.
  TOpcoes o{TTipoFormulario::Boleto, {}};
  Desenhar(Relatorio, o, LogosBoleto, "399",
           [this](const std::string& b, const std::string& n) { RegistrarLogotipo(b, n); });
}

TBoletoSemRegistro::TBoletoSemRegistro() : TFormularioBoleto(TTipoFormulario::BoletoSemRegistro) {
  TOpcoes o{TTipoFormulario::BoletoSemRegistro, TextosSemRegistro()};
  o.parcela = true;
  o.enderecoCedente = false;
  o.linhaDoRecibo = false;
  // Two logos per band, the default one and the one for Real, instead of the full list of brands.
  auto logos = [](const TBandaBoleto& q) {
    const std::string s = q.sufixo;
    return std::vector<std::string>{q == kCompensacao ? "imgNomeBanco03" : "imgNomeBanco" + s,
                                    "imgNomeBancoReal" + s};
  };
  Desenhar(Relatorio, o, logos, "399", [this](const std::string& b, const std::string& n) { RegistrarLogotipo(b, n); });
  // Overwrites the title DesenharFicha has written, so it must come after Desenhar.
  Controle("lblFichaRegistro").text = "CNR - COBRANÇA NÃO REGISTRADA";
  // The beneficiary's address on the payer's receipt, in two lines of its own.
  report::Band& recibo = Banda(kBandaRecibo);
  const report::Element& nome = Controle("txtNomeCedente");
  // The name sits 0.4 mm into the row, so this text runs from 4.4 to 7.8 mm and still fits the 8
  // mm cell.
  report::Element rua = report::Label("txtCedenteRuaNumeroComplementoBairro", "", 1, nome.top + 4, 68, 3.4);
  rua.font.size = 6.5;
  // Copied after the font size is set so that both parts look alike. They stand side by side, from
  // 1 to 69 mm and from 70 to 138 mm, within the 140 mm cell.
  report::Element cep = rua;
  cep.name = "txtCedenteCEPEstado";
  cep.left = 70;
  recibo.Add(rua);
  recibo.Add(cep);
}

TBoleto104::TBoleto104() : TFormularioBoleto(TTipoFormulario::Boleto104) {
  TOpcoes o{TTipoFormulario::Boleto104, Textos104()};
  o.linhaDoRecibo = false;
  auto logos = [](const TBandaBoleto& q) {
    // The delivery receipt's logo ends in a word instead of a suffix: imgNomeBancoEntrega.
    return std::vector<std::string>{std::string("imgNomeBanco") + (q == kEntrega ? "Entrega" : q.sufixo)};
  };
  Desenhar(Relatorio, o, logos, "104", [this](const std::string& b, const std::string& n) { RegistrarLogotipo(b, n); });
  report::Band& ficha = Banda(kBandaCompensacao);
  // A copy, not a reference: its position is still read after other elements have been added to
  // the same band.
  const report::Element barras = Controle("imgCodigoBarras3");
  // The bars end near 113 mm, so a logo from 150 to 187 mm stands clear to their right.
  report::Element segunda = report::ImageElement("imgNomeBancox3", LogotipoNeutro("104"), 150, barras.top, 37, 7);
  segunda.stretchPicture = true;
  ficha.Add(segunda);
  // Starts as a copy to take over the text and bold type of the large line. It must be renamed
  // before it is added, or two controls would answer to one name.
  report::Element linha4 = Controle("txtLinhaDigitavel3");
  linha4.name = "txtLinhaDigitavel4";
  linha4.top = barras.top + barras.height + 0.5;
  linha4.left = 0;
  linha4.width = 140;
  linha4.height = 3.5;
  linha4.font.size = 7;
  linha4.align = HAlign::Left;
  ficha.Add(linha4);
  report::Element memo = report::Memo("QRMemo1",
                                      {"SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)",
                                       "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492",
                                       "Ouvidoria: 0800 725 7474    caixa.gov.br"},
                                      0, linha4.top + linha4.height + 0.5, 140, 9);
  memo.font.size = 6;
  // The band was sized to end 1.5 mm below the bars. The small line and the memo push the end to
  // 14.5 mm below them, so without this the band would be too short by 13 mm.
  ficha.height = memo.top + memo.height + 1;
  ficha.Add(memo);
}

TBoleto021::TBoleto021() : TFormularioBoleto(TTipoFormulario::Boleto021) {
  TOpcoes o{TTipoFormulario::Boleto021, {}};
  // Without the name label there is no txtNomeBanco control on any band, so code that fills it
  // must allow for a missing control.
  o.nomeBanco = false;
  o.chaveAsbace = true;
  auto logos = [](const TBandaBoleto& q) {
    // The payer's receipt has the fixed ending "1", the delivery receipt a word in the middle of
    // the name, and the other two their band suffix.
    return std::vector<std::string>{q == kEntrega ? std::string("imgNomeBancoEntregaBanestes")
                                    : q == kRecibo ? std::string("imgNomeBancoBanestes1")
                                                               : std::string("imgNomeBancoBanestes") + q.sufixo};
  };
  Desenhar(Relatorio, o, logos, "021", [this](const std::string& b, const std::string& n) { RegistrarLogotipo(b, n); });
}

// ---- neutral logos ----

namespace {

// 5 x 7 digits, one row a byte (bit 4 = the leftmost column).
constexpr std::array<std::array<uint8_t, 7>, 10> kDigitos = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
}};

}  // namespace

namespace {

report::Picture DesenharLogotipo(const std::string& codigoBanco) {
  constexpr int kW = 148, kH = 28, kEscala = 3, kBorda = 2;
  // Starts all white. At 148 by 28 pixels the picture has the proportions of the 37 by 7 mm logo
  // box, so stretching does not distort it.
  std::vector<uint8_t> px(static_cast<size_t>(kW) * kH, 255);
  auto set = [&](int x, int y) {
    // Points outside the picture are dropped, so a code too long for the width is clipped instead
    // of written past the buffer.
    if (x >= 0 && y >= 0 && x < kW && y < kH) px[static_cast<size_t>(y) * kW + x] = 0;
  };
  for (int x = 0; x < kW; ++x)
    for (int k = 0; k < kBorda; ++k) set(x, k), set(x, kH - 1 - k);
  for (int y = 0; y < kH; ++y)
    for (int k = 0; k < kBorda; ++k) set(k, y), set(kW - 1 - k, y);
  // A character takes five columns and one of spacing, at three pixels each; the spacing after the
  // last one is taken off. A three-digit code is 3 * 18 - 3 = 51 pixels wide and starts at x = 48.
  const int largura = static_cast<int>(codigoBanco.size()) * 6 * kEscala - kEscala;
  int x0 = (kW - largura) / 2;
  const int y0 = (kH - 7 * kEscala) / 2;
  for (char c : codigoBanco) {
    if (c >= '0' && c <= '9')
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (kDigitos[c - '0'][row] & (0x10 >> col))
            for (int dy = 0; dy < kEscala; ++dy)
              for (int dx = 0; dx < kEscala; ++dx) set(x0 + col * kEscala + dx, y0 + row * kEscala + dy);
    // Advances for characters that are not digits too, which leaves a blank cell in their place.
    x0 += 6 * kEscala;
  }
  return {core::EncodePngGray(kW, kH, px)};
}

}  // namespace

report::Picture LogotipoNeutro(const std::string& codigoBanco) {
  // Every form holds a few dozen of them: each is drawn once.
  static std::mutex trava;
  static std::map<std::string, report::Picture> prontos;
  // Held through the drawing, so two threads asking for the same new code do not both draw it. The
  // picture is returned by value, and that copy is made before the lock is released.
  std::lock_guard<std::mutex> guarda(trava);
  auto it = prontos.find(codigoBanco);
  if (it == prontos.end()) it = prontos.emplace(codigoBanco, DesenharLogotipo(codigoBanco)).first;
  return it->second;
}

}  // namespace cobranca
