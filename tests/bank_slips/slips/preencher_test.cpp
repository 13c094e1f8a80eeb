// The filling of the slip forms, read back from the forms' controls (no drawing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_slips/slips/impressao.h"
#include "bank_slips/slips/preencher.h"
#include "platform/core/exceptions.h"
#include "platform/report/engine.h"
#include "platform/report/metrics.h"
#include "titulo_boleto.h"

namespace cobranca::teste {
namespace {

// Returns the text by value, so it can be read from a form that lives only for one expression, as
// the payer-number checks do.
std::string Texto(TFormularioBoleto& f, const std::string& nome) { return f.Controle(nome).text; }

// The logo images of a band that carry a picture.
std::vector<std::string> LogosVisiveis(TFormularioBoleto& f, const char* banda) {
  std::vector<std::string> out;
  // A logo counts as shown when its picture is not empty. The names keep the order in which the
  // form lists the band's logos.
  for (const auto& nome : f.Logotipos(banda))
    if (!f.Controle(nome).picture.Empty()) out.push_back(nome);
  return out;
}

using Preenchimento = Boletos;

TEST_F(Preenchimento, EachBankReachesItsFormAndEveryBandGetsTheTitle) {
  // The form depends on the registered flag as well as the bank: 399 gets the common form when
  // registered and the unregistered form when not.
  struct Caso {
    const char* banco;
    int registrada;
    TTipoFormulario tipo;
  } casos[] = {{"341", 1, TTipoFormulario::Boleto},           {"399", 1, TTipoFormulario::Boleto},
               {"399", 0, TTipoFormulario::BoletoSemRegistro}, {"104", 1, TTipoFormulario::Boleto104},
               {"021", 1, TTipoFormulario::Boleto021}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.banco);
    TTitulo t;
    TituloBoleto(t, c.banco);
    t.CobrancaRegistrada = c.registrada;
    // The delivery receipt and the registry slip are optional bands, so both are switched on
    // before their fields are read.
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    auto f = CriarBoletoPreenchido(t);
    EXPECT_EQ(f->Tipo(), c.tipo);
    // The suffix of a control's name tells its band: "Entrega" the delivery receipt, none the
    // payer's receipt, "2" the registry slip, "3" the compensation slip.
    for (const char* s : {"Entrega", "", "2", "3"}) {
      SCOPED_TRACE(s);
      EXPECT_EQ(Texto(*f, std::string("txtDataVencimento") + s), "31/12/2026");
      EXPECT_EQ(Texto(*f, std::string("txtNumeroDocumento") + s), "NF4711");
      EXPECT_EQ(Texto(*f, std::string("txtValorDocumento") + s), "1.234,56");
      // This date comes from the fixed clock, not from the title. The unregistered form leaves it
      // blank except on the delivery receipt.
      EXPECT_EQ(Texto(*f, std::string("txtDataProcessamento") + s),
                c.tipo == TTipoFormulario::BoletoSemRegistro && std::string(s) != "Entrega" ? "" : "16/12/2026");
      // The title holds "Mercado São João Ltda"; the form prints it in capitals, accented letters
      // included.
      EXPECT_EQ(Texto(*f, std::string("txtSacadoNome") + s), "MERCADO SÃO JOÃO LTDA");
      // Only the code and the hyphen are compared, "341-" out of "341-7", because the character
      // after them differs from bank to bank.
      EXPECT_EQ(Texto(*f, std::string("txtCodigoBanco") + s).substr(0, 4), std::string(c.banco) + "-");
    }
    for (const char* s : {"", "2", "3"}) {
      EXPECT_EQ(Texto(*f, std::string("txtSacadoCPFCGC") + s), "CNPJ: 98.765.432/0001-10");
      // Street "Av. Brasil", number "2000" and complement "Loja 3" are joined into one line, in
      // capitals.
      EXPECT_EQ(Texto(*f, std::string("txtSacadoRuaNumeroComplemento") + s), "AV. BRASIL, 2000   LOJA 3");
      EXPECT_EQ(Texto(*f, std::string("txtSacadoCEPBairroCidadeEstado") + s),
                "86010-000    CENTRO    LONDRINA    PR");
      EXPECT_EQ(f->Controle(std::string("txtInstrucoes") + s).lines, f->Instrucoes);
    }
    // The title's own barcode is the reference: its digits and typeable line must be the ones the
    // form carries.
    auto barras = t.CodigoBarra();
    EXPECT_EQ(f->CodigoBarras, barras->Codigo);
    EXPECT_EQ(Texto(*f, "txtLinhaDigitavel3"), barras->LinhaDigitavel());
    EXPECT_EQ(f->Controle("imgCodigoBarras3").kind, report::ElementKind::Bars);
    // Bars and spaces of a 44-digit code in interleaved 2 of 5: 4 for the start, 22 pairs of
    // digits at 10 each and 3 for the stop, so 4 + 220 + 3 = 227.
    EXPECT_EQ(f->Controle("imgCodigoBarras3").bars.size(), 227u);
  }
}

TEST_F(Preenchimento, RefusesATitleWithoutNumberOrBankBeforeWritingAnything) {
  struct Caso {
    const char* banco;
    const char* nossoNumero;
    int digito;
    const char* mensagem;  // nullptr: the number conversion's error
  } casos[] = {
      {"341", "", 0, "Nosso Número em branco ou Inválido ()!"},
      {"341", "0000", 0, "Nosso Número em branco ou Inválido (0000)!"},
      {"341", "12A", 0, nullptr},
      {"229", "123", 0, "O banco 229 não está disponível"},
  };
  // An empty number and one of zeros alone are refused with the number quoted in brackets, while
  // "12A" fails earlier or later in the conversion to a number. With bank 229 the number is good,
  // so the bank alone causes the refusal.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nossoNumero);
    TTitulo t;
    TituloBoleto(t, c.banco);
    t.NossoNumero = c.nossoNumero;
    t.Cedente->ContaBancaria->ImprimirDigitoBoleto = c.digito;
    if (c.mensagem) {
      try {
        CriarBoletoPreenchido(t);
        // Reached only when the call returns normally. It records a failure without throwing, so
        // the catch below does not swallow it and the remaining cases still run.
        ADD_FAILURE() << "no error";
      } catch (const core::Exception& e) {
        EXPECT_EQ(std::string(e.what()), c.mensagem);
      }
    } else {
      // Only the type of the conversion error is checked, not its text.
      EXPECT_THROW(CriarBoletoPreenchido(t), core::EConvertError);
    }
  }
}

TEST_F(Preenchimento, InstructionLinesComeInTheOrderOfTheBankAndTheForm) {
  struct Caso {
    const char* banco;
    const char* correspondente;
    // With false, the three dates stay unset: the rebate line then falls back on the due date,
    // 31/12/2026, and the discount and interest lines lose their date clause.
    bool datas;
    std::vector<std::string> linhas;
  } casos[] = {
      {"341", "", true,
       {"Protestar em 15/01/2027", "Conceder abatimento de R$ 10,00 para pagamento até 20/12/2026",
        "Conceder desconto de R$ 5,50 para pagamento até 21/12/2026",
        "Cobrar juros de R$ 1,23 por dia de atraso para pagamento a partir de 01/01/2027", "linha A", "linha B"}},
      {"341", "", false,
       {"Protestar em 15/01/2027", "Conceder abatimento de R$ 10,00 para pagamento até 31/12/2026",
        "Conceder desconto de R$ 5,50", "Cobrar juros de R$ 1,23 por dia de atraso", "linha A", "linha B"}},
      {"329", "", false,
       {"linha A", "linha B", "Protestar em 15/01/2027",
        "Conceder abatimento de R$ 10,00 para pagamento até 31/12/2026", "Conceder desconto de R$ 5,50",
        "Cobrar juros de R$ 1,23 por dia de atraso"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.banco);
    TTitulo t;
    TituloBoleto(t, c.banco);
    // Two lines of the title's own show the order: bank 341 puts them after the standard lines,
    // bank 329 before them.
    t.Instrucoes = {"linha A", "linha B"};
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.DataProtesto = core::EncodeDate(2027, 1, 15);
    t.ValorAbatimento = 10;
    t.ValorDesconto = 5.5;
    t.ValorMoraJuros = 1.23;
    if (c.datas) {
      t.DataAbatimento = core::EncodeDate(2026, 12, 20);
      t.DataDesconto = core::EncodeDate(2026, 12, 21);
      t.DataMoraJuros = core::EncodeDate(2027, 1, 1);
    }
    EXPECT_EQ(CriarBoletoPreenchido(t)->Instrucoes, c.linhas);
  }
  // Without the standard switch only the title's lines; a correspondent "320" adds the
  // assignment lines, as each form words them.
  struct Cessao {
    const char* banco;
    int registrada;
    // Lines added after the title's single one; 0 means that the form of bank 021 adds none even
    // with the correspondent set.
    size_t linhas;
  } cessoes[] = {{"341", 1, 3}, {"104", 1, 3}, {"399", 0, 2}, {"021", 1, 0}};
  for (const auto& c : cessoes) {
    SCOPED_TRACE(c.banco);
    TTitulo t;
    TituloBoleto(t, c.banco);
    t.CobrancaRegistrada = c.registrada;
    // The protest date is set but the standard switch is not, so a protest line would show up as
    // one line too many in the count below.
    t.DataProtesto = core::EncodeDate(2027, 1, 15);
    t.Cedente->ContaBancaria->BancoCorrespondente = "320";
    auto linhas = CriarBoletoPreenchido(t)->Instrucoes;
    // Stops the test on a wrong count, because the checks below index the list and would read
    // outside a shorter one.
    ASSERT_EQ(linhas.size(), 1 + c.linhas);
    EXPECT_EQ(linhas[0], "Não receber após 30 dias do vencimento");
    // The three-line wording opens with the assignment sentence; the two-line wording of bank 399
    // has only the beneficiary's name and address.
    if (c.linhas == 3) {
      EXPECT_EQ(linhas[1], "Titulo cedido fiduciariamente, não pagar diretamente a Frigorífico Boa Carne Ltda");
    }
    if (c.linhas > 0) {
      // Counted from the end, so one check serves both wordings: index 2 of 4 lines or index 1 of
      // 3. The number is printed here without punctuation.
      EXPECT_EQ(linhas[linhas.size() - 2], "Frigorífico Boa Carne Ltda CNPJ: 12345678000190");
      // The postal code loses its hyphen in this line: "80010-000" becomes "80010000".
      EXPECT_EQ(linhas.back(), "Rua das Indústrias, 100 - 80010000 Rebouças Curitiba PR");
    }
  }
}

TEST_F(Preenchimento, LogosAndBankNameFollowTheBank) {
  struct Caso {
    const char* banco;
    const char* logoRecibo;   // "" none
    const char* logoEntrega;  // "" none
    // A logo does not always replace the written name: 356 and 399 show both on the receipt, while
    // 748, 033 and 707 leave the label blank.
    bool nomeNoRecibo;
    // Size of the bank-name label on the receipt, checked even where its text is blank, as with
    // 033 and its size 15.
    double fonteRecibo;
  } casos[] = {
      {"748", "imgNomeBancoSicredi", "imgNomeBancoSicrediEntrega", false, 10},
      {"033", "imgNomeBancoSantander", "", false, 15},
      {"707", "imgNomeBancoDaycoval1", "", false, 10},
      {"356", "imgNomeBancoReal", "imgNomeBancoRealEntrega", true, 10},
      {"399", "imgNomeBanco", "imgNomeBancoEntrega", true, 10},
      {"004", "", "", true, 8},
      {"001", "", "", true, 10},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.banco);
    TTitulo t;
    TituloBoleto(t, c.banco);
    t.ImprimeComprovanteEntrega = aSim;
    auto f = CriarBoletoPreenchido(t);
    // Turns "" into an empty list and a name into a list of one, so a second logo with a picture
    // in the same band also fails the comparison.
    auto esperado = [](const char* n) { return *n ? std::vector<std::string>{n} : std::vector<std::string>{}; };
    EXPECT_EQ(LogosVisiveis(*f, kBandaRecibo), esperado(c.logoRecibo));
    EXPECT_EQ(LogosVisiveis(*f, kBandaEntrega), esperado(c.logoEntrega));
    const report::Element& nome = f->Controle("txtNomeBanco");
    EXPECT_EQ(nome.text.empty(), !c.nomeNoRecibo);
    EXPECT_DOUBLE_EQ(nome.font.size, c.fonteRecibo);
    // The logo shown is drawn over the bank-name label.
    if (*c.logoRecibo) {
      EXPECT_EQ(f->Banda(kBandaRecibo).elements.back().name, c.logoRecibo);
    }
  }
  // The Santander name stays on the delivery receipt, in size 15.
  TTitulo t;
  TituloBoleto(t, "033");
  t.ImprimeComprovanteEntrega = aSim;
  auto f = CriarBoletoPreenchido(t);
  EXPECT_FALSE(Texto(*f, "txtNomeBancoEntrega").empty());
  EXPECT_DOUBLE_EQ(f->Controle("txtNomeBancoEntrega").font.size, 15);
}

TEST_F(Preenchimento, CaptionsValueBoxesAndRegistryNumbersFollowTheirRules) {
  struct Caso {
    const char* banco;
    const char* correspondente;
    int registrada;
    const char* localPagamento;
    const char* codigo;
  } casos[] = {
      {"341", "", 1, "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)", "341-7"},
      {"237", "229", 1, "Local de Pagamento", "237-2"},
      {"237", "707", 1, "Local de Pagamento", "237-4"},
      {"748", "", 1, "Local de Pagamento (Pagável preferencialmente em qualquer Agência )", "748-X"},
      {"104", "", 1, "Local de Pagamento", "104-0"},
  };
  // The character after the code can depend on the correspondent: bank 237 prints "237-2" with 229
  // and "237-4" with 707.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.banco);
    TTitulo t;
    TituloBoleto(t, c.banco);
    t.Cedente->ContaBancaria->BancoCorrespondente = c.correspondente;
    auto f = CriarBoletoPreenchido(t);
    EXPECT_EQ(Texto(*f, "lblLocalPagamento3"), c.localPagamento);
    EXPECT_EQ(Texto(*f, "txtCodigoBanco3"), c.codigo);
  }
  // 341 unregistered: no portfolio, no value boxes, no captions for the other deductions.
  TTitulo t;
  TituloBoleto(t, "341");
  t.CobrancaRegistrada = 0;
  // Both amounts are set on purpose: the blank boxes below then come from the missing registration
  // and not from a lack of values.
  t.DescontoAbatimento = 3;
  t.ValorCobrado = 7;
  auto f = CriarBoletoPreenchido(t);
  for (const char* n : {"txtCarteira3", "txtValorDescontoAbatimento3", "txtValorCobrado3", "lblOutrasDeducoes3",
                        "lblOutrosAcrescimos3"})
    EXPECT_EQ(Texto(*f, n), "") << n;
  // The same title registered again, with nothing else changed, brings both amounts back. The form
  // has to be created anew to show the change.
  t.CobrancaRegistrada = 1;
  f = CriarBoletoPreenchido(t);
  EXPECT_EQ(Texto(*f, "txtValorDescontoAbatimento3"), "3,00");
  EXPECT_EQ(Texto(*f, "txtValorCobrado3"), "7,00");
  // This title sets no interest, and the box is expected blank rather than "0,00".
  EXPECT_EQ(Texto(*f, "txtValorMoraMultaB3"), "");

  struct Inscricao {
    TTipoInscricao tipo;
    const char* numero;
    const char* texto;
  } inscricoes[] = {{tiPessoaFisica, "12345678901", "CPF: 123.456.789-01"},
                    {tiPessoaJuridica, "12345678000190", "CNPJ: 12.345.678/0001-90"},
                    {tiOutro, "X-1", "X-1"}};
  // The type chooses the layout: 11 digits are grouped 3.3.3-2 after "CPF:", 14 digits 2.3.3/4-2
  // after "CNPJ:", and any text of type tiOutro is printed as it stands, without a label.
  for (const auto& i : inscricoes) {
    t.Sacado->TipoInscricao = i.tipo;
    t.Sacado->NumeroCPFCGC = i.numero;
    EXPECT_EQ(Texto(*CriarBoletoPreenchido(t), "txtSacadoCPFCGC"), i.texto);
  }
}

// Tops in the form's units (96 to the inch): the name, the address line and the caption with an
// address, and the name and the caption without one.
TEST_F(Preenchimento, WithoutAddressTheBeneficiaryNameTakesTheAddressLineAndTheCaptionMovesUp) {
  TTitulo t;
  TituloBoleto(t, "341");
  t.ImprimeFichaRegistro = tSim;
  auto comEndereco = CriarBoletoPreenchido(t);
  // Only the one-line address is emptied, after the first form was created from it. The separate
  // street, city and state stay filled, so on this form the one-line text alone decides the
  // layout.
  t.Cedente->EnderecoCedente = "";
  auto semEndereco = CriarBoletoPreenchido(t);
  const struct {
    const char* sufixo;
    const char* banda;
    double nome, endereco, legenda, nomeSem, legendaSem;
  } celulas[] = {{"", kBandaRecibo, 61, 74, 63, 71, 61},
                 {"2", kBandaRegistro, 59, 72, 61, 68, 59},
                 {"3", kBandaCompensacao, 63, 76, 65, 72, 61}};
  // Millimetres in one form unit, 25.4 / 96 = 0.2646, since the elements' positions are held in
  // millimetres.
  const double mm = 25.4 / 96;
  for (const auto& c : celulas) {
    SCOPED_TRACE(c.banda);
    const std::string s = c.sufixo;
    const report::Element& endereco = comEndereco->Controle("txtEnderecoCedente" + s);
    // Measures from the address line and adds that line's known top, which cancels the offset the
    // band gives all its elements. On the receipt the name lies 13 units above the address: -13 +
    // 74 = 61.
    auto unidades = [&](const report::Element& e) { return (e.top - endereco.top) / mm + c.endereco; };
    EXPECT_TRUE(endereco.visible);
    EXPECT_NEAR(unidades(comEndereco->Controle("txtNomeCedente" + s)), c.nome, 1e-9);
    EXPECT_NEAR(unidades(comEndereco->Controle("lblNomeCedente" + s)), c.legenda, 1e-9);
    EXPECT_FALSE(semEndereco->Controle("txtEnderecoCedente" + s).visible);
    EXPECT_NEAR(unidades(semEndereco->Controle("txtNomeCedente" + s)), c.nomeSem, 1e-9);
    EXPECT_NEAR(unidades(semEndereco->Controle("lblNomeCedente" + s)), c.legendaSem, 1e-9);
    EXPECT_EQ(semEndereco->Controle("txtNomeCedente" + s).left, endereco.left) << "at the address line's left margin";
    // The name moves sideways as well as down: with an address it starts further to the right.
    EXPECT_LT(semEndereco->Controle("txtNomeCedente" + s).left, comEndereco->Controle("txtNomeCedente" + s).left);
    // The hidden address control stays in the band, as its first element, so it can still be
    // looked up by name.
    EXPECT_EQ(semEndereco->Banda(c.banda).elements.front().name, "txtEnderecoCedente" + s);
    EXPECT_EQ(Texto(*semEndereco, "lblNomeCedente" + s), "Beneficiário");
  }
}

TEST_F(Preenchimento, SisterFormsWriteWhatTheirBankPrints) {
  TTitulo hsbc;
  TituloBoleto(hsbc, "399");
  // Without registration, bank 399 gets its own form, whose wording differs: "Cedente" instead of
  // "Beneficiário", and the name and number together in one field.
  hsbc.CobrancaRegistrada = 0;
  hsbc.Parcela = "2/3";
  hsbc.Cedente->ContaBancaria->ImprimirDigitoBoleto = 1;
  auto f = CriarBoletoPreenchido(hsbc);
  EXPECT_EQ(Texto(*f, "txtParcela3"), "2/3");
  EXPECT_EQ(Texto(*f, "txtEspecieMoeda3"), "REAL");
  EXPECT_EQ(Texto(*f, "txtCodigoBaixa3"), "");
  EXPECT_EQ(Texto(*f, "txtEspecieDocumento3"), "");
  EXPECT_EQ(Texto(*f, "lblNomeCedente3"), "Cedente");
  EXPECT_EQ(Texto(*f, "txtNomeCedente3"), "FRIGORÍFICO BOA CARNE LTDA      CNPJ: 12345678000190");
  EXPECT_EQ(Texto(*f, "txtCedenteRuaNumeroComplementoBairro"), "Rua das Indústrias");
  // Searching backwards from position 0 finds the text only at the very start, so this is a prefix
  // check; what follows the prefix is left open.
  EXPECT_EQ(f->Relatorio.title.rfind("Cobrança - NF4711 - ", 0), 0u);

  TTitulo caixa;
  TituloBoleto(caixa, "104");
  caixa.Cedente->ContaBancaria->BoletoResponsabilidade = "S";
  caixa.ImprimeFichaRegistro = tSim;
  f = CriarBoletoPreenchido(caixa);
  EXPECT_EQ(Texto(*f, "txtLinhaDigitavel4"), Texto(*f, "txtLinhaDigitavel3"));
  EXPECT_EQ(Texto(*f, "lblInstrucoes"), "Instruções (Texto de Responsabilidade do Sacador/Avalista)");
  // This caption differs from the one above by the full stop before the bracket, so the two are
  // compared separately.
  EXPECT_EQ(Texto(*f, "lblInstrucoes2"), "Instruções (Texto de Responsabilidade do Sacador/Avalista.)");
  EXPECT_EQ(Texto(*f, "txtNomeBanco3"), "");
  // On the compensation slip the logo takes the place of the bank's name, whose label is blank.
  EXPECT_EQ(LogosVisiveis(*f, kBandaCompensacao), std::vector<std::string>{"imgNomeBanco3"});

  TTitulo banestes;
  TituloBoleto(banestes, "021");
  f = CriarBoletoPreenchido(banestes);
  // The test never sets this key, so it is read from the title once the form is filled. Without
  // this check, an empty key would let the comparison below pass on the label alone.
  EXPECT_FALSE(banestes.ChaveASBACE.empty());
  for (const char* n : {"txtChaveASBACE1", "txtChaveASBACE3"})
    EXPECT_EQ(Texto(*f, n), "CHAVE ASBACE: " + banestes.ChaveASBACE);
  // The title has an address, yet this form shows it on the receipt and hides it on the
  // compensation slip.
  EXPECT_FALSE(f->Controle("txtEnderecoCedente3").visible);
  EXPECT_TRUE(f->Controle("txtEnderecoCedente").visible);
  // The form of bank 021 has no such label at all, and Procurar answers nullptr for a control that
  // does not exist.
  EXPECT_EQ(f->Procurar("txtNomeBanco"), nullptr);
}

TEST_F(Preenchimento, BandsOnAndOffAndASlipTooLongGoesOnASecondPage) {
  struct Caso {
    TImprimeComprovanteEntrega entrega;
    TImprimeFichaRegistro registro;
    // One inner list for each page, with its bands from first to last. Three bands share a page;
    // with all four, the compensation slip moves whole to page two.
    std::vector<std::vector<std::string>> paginas;
  } casos[] = {
      {aNao, tNao, {{kBandaRecibo, kBandaCompensacao}}},
      {aSim, tNao, {{kBandaEntrega, kBandaRecibo, kBandaCompensacao}}},
      {aNao, tSim, {{kBandaRecibo, kBandaRegistro, kBandaCompensacao}}},
      {aSim, tSim, {{kBandaEntrega, kBandaRecibo, kBandaRegistro}, {kBandaCompensacao}}},
  };
  for (const auto& c : casos) {
    TTitulo t;
    TituloBoleto(t, "341");
    t.ImprimeComprovanteEntrega = c.entrega;
    t.ImprimeFichaRegistro = c.registro;
    auto f = CriarBoletoPreenchido(t);
    // The layout step divides the bands into pages, so the pages are read from the prepared
    // document and not from the form.
    report::Document doc = PrepararBoleto(*f);
    std::vector<std::vector<std::string>> paginas;
    for (const auto& p : doc.pages) {
      paginas.emplace_back();
      for (const auto& b : p.bands) paginas.back().push_back(b.name);
    }
    EXPECT_EQ(paginas, c.paginas);
  }
}

TEST_F(Preenchimento, BadTextsStayInsideTheirBoxes) {
  TTitulo t;
  TituloBoleto(t, "341");
  const std::string longo(500, 'W');
  t.Cedente->Nome = longo;
  // Mixes Japanese characters, an emoji outside the basic plane and two bytes that are never valid
  // in UTF-8, so measuring and cutting must cope with all of them.
  t.Sacado->Nome = "名前 " + longo + " \xF0\x9F\x98\x80 \xFF\xFE";
  t.Instrucoes = std::vector<std::string>(30, "Ω " + longo);
  auto f = CriarBoletoPreenchido(t);
  for (const char* n : {"txtNomeCedente3", "txtSacadoNome3", "txtSacadoNome"}) {
    const report::Element& e = f->Controle(n);
    // The hundredth allows for rounding in the measured width; the ellipsis checked next shows
    // that the text was cut to fit.
    EXPECT_LE(report::TextWidth(e.font, e.text), e.width + 0.01) << n;
    EXPECT_NE(e.text.find("…"), std::string::npos) << n;
  }
  const report::Element& memo = f->Controle("txtInstrucoes3");
  EXPECT_LT(memo.lines.size(), 30u);
  // The height of one line times the number of lines kept must fit the box, so surplus lines are
  // dropped whole.
  EXPECT_LE(report::TextHeight(memo.font, "x", 0, false) * memo.lines.size(), memo.height + 0.01);
  // Cutting touches only the control: the form's own list still has all 30 lines.
  EXPECT_EQ(f->Instrucoes.size(), 30u);
  // A title without a payer prints empty payer fields.
  TTitulo semPagador;
  TituloBoleto(semPagador, "341");
  *semPagador.Sacado->Endereco = TEndereco{};
  semPagador.Sacado->Nome = "";
  semPagador.Sacado->NumeroCPFCGC = "";
  // Replaces the form that memo refers to, so memo must not be read after this.
  f = CriarBoletoPreenchido(semPagador);
  EXPECT_EQ(Texto(*f, "txtSacadoNome3"), "");
  EXPECT_EQ(PrepararBoleto(*f).PageCount(), 1);
}

}  // namespace
}  // namespace cobranca::teste
