// The order print dialog over the small company of order_list_fixture.h, its orders 501, 502 and
// 512 given what a printed order shows (address, phone, taxes, freight, notes, several items).
#include "stock_query/order_list/digitacao_pedido_parametro_relatorio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "framework/preview.h"
#include "platform/report/render.h"
#include "platform/report/services.h"
#include "platform/report/text_pages.h"
#include "platform/ui/driver/driver.h"
#include "spine/global_routines.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "tests/platform/report/test_files.h"
#include "tests/stock_query/order_list/lista_dialogo_fixture.h"

namespace {

using stock_query::TF_DigitacaoPedidoParametroRelatorio;
using Dialogo = TF_DigitacaoPedidoParametroRelatorio;

// Order 501: the fixture's 10 boxes of 1001 (20 kg, 25 a kg: 5.000,00) with an IPI of 10 %, 35,5 kg
// of 1002 at 26 (923,00; 1002 has no fiscal classification: a registration problem), freight
// 100,00 paid by the company shared by value, notes on two lines. Order 502: 1001 only.
// Order 512 (client O'Brien, 27/02/2026): 3 more items, one priced at 3 decimals.
const char* const kImpressao = R"SQL(
UPDATE VELKA_FIN.CLIENTE SET ENDERECO = 'Rua das Flores', NUMERO = '120', BAIRRO = 'Centro', CIDADE = 'São Paulo', CEP = '01001000', FONE = '(11) 3333-4444', UF = 'SP', SEQUENCIAL_REGIAO_VENDA = 1;
UPDATE VELKA_FIS.EMPRESA SET CGC = '12345678000190', INCIDE_IPI = 1 WHERE CODIGO_EMPRESA = 1;
UPDATE VELKA.CONFIG_VELKA SET RECUPERA_IPI = 1;
INSERT INTO VELKA_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES ('SP', 'São Paulo', 3);
INSERT INTO VELKA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_GRUPO_ICMS, DESTINO, ALIQUOTA) VALUES (1, 1, 3, 18);
INSERT INTO VELKA_FIS.CLASSIFICACAO_FISCAL (CODIGO_CLASSIFICACAO_FISCAL, NCM, DESCRICAO, ALIQUOTA_IPI) VALUES (1, '0201.30.00', 'Carne bovina', 10);
UPDATE VELKA_VEN.PRODUTO SET CODIGO_CLASSIFICACAO_FISCAL = 1, PESO_BRUTO = 21, SEQUENCIAL_GRUPO_ICMS = 1 WHERE SEQUENCIAL_PRODUTO = 1;
INSERT INTO VELKA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (2, '028', '28 Dias');
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Boleto Bancário', 'CO');
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 11, 1, 'Tabela Padrão');
UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 2, ID_ESPECIE_COBRANCA = 1, SEQUENCIAL_TABELA_PRECO = 1, DATA_ENTREGA = TO_DATE('2026-03-12', 'YYYY-MM-DD'), USUARIO_DIGITACAO = 'VENDEDOR1';
UPDATE VELKA_VEN.PEDIDO SET TIPO_FRETE = 'C', VALOR_FRETE = 100, OBSERVACAO_PEDIDO = 'Entregar pela manhã.' || CHR(10) || 'Portão 2.' WHERE SEQUENCIAL_PEDIDO = 1;
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_PESO, SEQUENCIAL_GRUPO_ICMS) VALUES (2, 1002, 'Alcatra kg', 1, 1, 1, 'KG', 1);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, PESO_BRUTO, CODIGO_UNIDADE_PESO, CODIGO_CLASSIFICACAO_FISCAL, SEQUENCIAL_GRUPO_ICMS, TIPO_CLASSIFICACAO) VALUES (3, 1003, 'Linguiça Toscana Pacote 5 kg', 1, 1, 5, 5.2, 'KG', 1, 1, 'CCO');
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (11, 1, 2, 'P', 35.5, 26, 0);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (121, 12, 3, 'U', 4, 18.125, 0);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (122, 12, 2, 'P', 12, 30, 0)
)SQL";

// Opens with AND because it is appended to conditions the dialog's own query already has, and
// names the table as PEDIDO. CHAVE = 2 has to be the same list number that Imprime clears and
// fills below, or the dialog would find none of the test's orders.
const char* const kFiltro =
    " AND EXISTS (SELECT 1 FROM VELKA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ";

std::string Le(const std::filesystem::path& p) { return report_test::ReadFile(p); }

// The comparison with these texts is exact. Those for PDFs must therefore be stored in the form
// TextoPdf gives, with single blanks and the <emissão> and <página> marks, while the dot-matrix
// ones are kept line for line as printed.
std::string Esperado(const std::string& nome) {
  return Le(std::filesystem::path(ESPERADOS) / nome);
}

// The PDF as pdftotext lays it out, blanks run together and the moment of printing left out.
std::string TextoPdf(const std::filesystem::path& pdf) {
  std::string t = report_test::PdfText(pdf);
  // Column positions are not compared, only the order of the words. This goes first because the
  // next two patterns and the one for the time of printing expect one blank at most.
  t = std::regex_replace(t, std::regex("[ \t]+"), " ");
  t = std::regex_replace(t, std::regex(" ?\n ?"), "\n");
  t = std::regex_replace(t, std::regex("\n\n+"), "\n");
  // Only a date followed by a time is masked: "10/03/2026 14:05:09" becomes "<emissão>", while a
  // date standing alone, such as a delivery date, stays and is compared.
  t = std::regex_replace(t, std::regex("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"), "<emissão>");
  // pdftotext ends each page with a form feed, so the number of pages and the place of each break
  // are part of what is compared.
  t = std::regex_replace(t, std::regex("\f"), "<página>\n");
  return t;
}

// Runs the print dialog over a chosen set of orders and reads back two results: the file it wrote
// and the IMPRESSO marks in the database. The tests give order keys, not numbers: 1 is order 501,
// 2 is 502 and 12 is 512.
class ImpressaoTest : public ordertest::ListaComDialogo {
 protected:
  void SetUp() override {
    AbreLista(kImpressao, stock_query::InstalaImpressaoPedidos);
    BuscaPedido("501");
    pasta = report_test::TempDir();
  }
  // The dialog over the orders of the keys given, with `script` run in it.
  void Imprime(const std::vector<int>& pedidos, std::function<void(Dialogo&)> script) {
    // Emptied first because some tests call Imprime several times, and the orders of an earlier
    // call would otherwise be printed again.
    spine::LimpaClausulaIn(2);
    for (int p : pedidos) spine::InsereClausulaIn(2, p);
    // The script has to be registered before the dialog opens: the call below shows it modally and
    // comes back once the script has closed it with B_Sair.
    ui.ExpectModal<Dialogo>(std::move(script));
    stock_query::Dialogos().parametroRelatorio(*lista, kFiltro);
  }
  // The keys of the orders marked as printed.
  std::string Impressos() {
    // The inner query sorts the keys so that the joined text can be compared as a whole, such as
    // "1,2,12". With no order marked the join is null and the result is "-".
    return session->QueryValue("SELECT NVL(WM_CONCAT(SEQUENCIAL_PEDIDO), '-') FROM (SELECT SEQUENCIAL_PEDIDO FROM "
                               "VELKA_VEN.PEDIDO WHERE IMPRESSO = 1 ORDER BY 1)")
        .AsString();
  }
  // Prints layout `layout` in format `formato` into the PDF file `arquivo`.
  void ImprimePdf(const std::vector<int>& pedidos, int layout, int formato, const std::string& arquivo,
                  bool naoImpressos = false) {
    Imprime(pedidos, [&](Dialogo& d) {
      // The layout is set before the format and the check box, since choosing a layout can change
      // the format (layout 1 moves it to 2) and decides whether CheckBox2 is enabled.
      d.RadioGroup1->SetItemIndex(layout);
      d.RadioGroup2->SetItemIndex(formato);
      d.CheckBox2->SetChecked(naoImpressos);
      // Queued before the click, because the print dialog opens and is answered inside B_Imprime's
      // Click. Setting outputFile sends the pages to a PDF.
      ui.ChoosePrint([&](ui::PrintSettings& s) { s.outputFile = (pasta / arquivo).string(); });
      d.B_Imprime->Click();
      d.B_Sair->Click();
    });
  }
  ui::testing::TestDriver ui;
  std::filesystem::path pasta;
};

// CheckBox2, which limits the print to orders not yet printed, is available with layout 2 alone.
// Layout 1, the dot-matrix one, accepts formats 1 and 2 but not 0.
TEST_F(ImpressaoTest, TheChoicesFollowOneAnother) {
  Imprime({1}, [&](Dialogo& d) {
    EXPECT_EQ(d.Caption(), "Impressão de Pedidos");
    EXPECT_EQ(d.Label2->Caption(), lista->Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString());
    EXPECT_FALSE(d.CheckBox2->Enabled());
    d.RadioGroup1->SetItemIndex(2);
    EXPECT_TRUE(d.CheckBox2->Enabled());
    d.RadioGroup1->SetItemIndex(1);
    EXPECT_FALSE(d.CheckBox2->Enabled());
    EXPECT_EQ(d.RadioGroup2->ItemIndex(), 2);  // the dot-matrix print never runs on
    // The refused choice shows a message and the group goes back to 2, the format it had before;
    // choosing 1 afterwards is accepted without falling back.
    d.RadioGroup2->SetItemIndex(0);
    EXPECT_EQ(ui.LastDialog()->request.text, "Opção não permitida para \"Venda (Matricial)\"");
    EXPECT_EQ(d.RadioGroup2->ItemIndex(), 2);
    d.RadioGroup2->SetItemIndex(1);
    EXPECT_EQ(d.RadioGroup2->ItemIndex(), 1);
    d.B_Sair->Click();
  });
}

// With MODELO_IMPRESSAO_PEDIDO = 'B' the dialog opens on layout 0 and format 1 with both groups
// disabled. The script leaves them alone, which is why it does not go through ImprimePdf.
TEST_F(ImpressaoTest, ModelBIsForcedByTheCompanyOneOrderAPage) {
  session->Exec("UPDATE VELKA_VEN.PARAMETROS SET MODELO_IMPRESSAO_PEDIDO = 'B' WHERE CODIGO_EMPRESA = 1");
  // SetUp searched before the parameter was changed, so the search is repeated with model B in
  // place.
  BuscaPedido("501");
  Imprime({1, 2}, [&](Dialogo& d) {
    EXPECT_EQ(d.RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(d.RadioGroup2->ItemIndex(), 1);
    EXPECT_FALSE(d.RadioGroup1->Enabled());
    EXPECT_FALSE(d.RadioGroup2->Enabled());
    ui.ChoosePrint([&](ui::PrintSettings& s) { s.outputFile = (pasta / "modelo_b.pdf").string(); });
    d.B_Imprime->Click();
    d.B_Sair->Click();
  });
  EXPECT_EQ(TextoPdf(pasta / "modelo_b.pdf"), Esperado("modelo_b.txt"));
  EXPECT_EQ(Impressos(), "1,2");
}

// Each page report of orders 501, 502 and 512 on one page, read back from its PDF.
struct CasoPdf {
  // The item indexes of RadioGroup1 and RadioGroup2, in that order.
  int layout, formato;
  const char* esperado;
};
class RelatorioPdfTest : public ImpressaoTest, public ::testing::WithParamInterface<CasoPdf> {};

// Besides the text, checks that a PDF opened on another machine does not depend on the fonts
// installed there, and that all three orders end up marked.
TEST_P(RelatorioPdfTest, ThePdfReadsAsExpectedAndItsFontsAreEmbedded) {
  const CasoPdf c = GetParam();
  ImprimePdf({1, 2, 12}, c.layout, c.formato, "pedidos.pdf");
  EXPECT_EQ(TextoPdf(pasta / "pedidos.pdf"), Esperado(c.esperado));
  const std::string fontes = report_test::RunCommand("pdffonts '" + (pasta / "pedidos.pdf").string() + "'");
  std::istringstream linhas(fontes);
  std::string linha;
  int fontesVistas = 0;
  for (int n = 0; std::getline(linhas, linha); ++n) {
    if (n < 2) continue;  // the titles and their rule
    ++fontesVistas;
    // name, type, encoding, then "emb sub uni": the first of the three says embedded.
    std::smatch m;
    // Anchored at the end of the line because font names and types vary in length and may hold
    // blanks. A line ending in " yes yes no 12 0" gives m[1] = "yes", the "emb" column; the two
    // numbers are the font's object id.
    ASSERT_TRUE(std::regex_search(linha, m, std::regex(" (yes|no) +(yes|no) +(yes|no) +\\d+ +\\d+ *$"))) << linha;
    EXPECT_EQ(m[1], "yes") << "not embedded: " << linha;
  }
  // Without this, a pdffonts that failed or listed nothing would pass the loop unchecked.
  EXPECT_GT(fontesVistas, 0) << fontes;
  EXPECT_EQ(Impressos(), "1,2,12");
}

// Format 1, one order a page, is left to the model B test and to the long order below; the
// dot-matrix layout has its own tests, as it writes text and not a PDF.
INSTANTIATE_TEST_SUITE_P(Layouts, RelatorioPdfTest,
                         ::testing::Values(CasoPdf{0, 0, "venda.txt"}, CasoPdf{2, 0, "distribuicao.txt"},
                                           CasoPdf{0, 2, "venda_dois.txt"}));

// The page it goes on to names the order again with its head.
TEST_F(ImpressaoTest, AnOrderTooLongForItsPageGoesOnAfterTheMark) {
  // 60 more items for order 502.
  for (int i = 1; i <= 60; ++i)
    session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                  "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (:1, 2, 2, 'P', :2, 10, 0)",
                  {1000 + i, i});
  // Order 502 now has 61 items. The added ones have quantities 1 to 60, so a row lost or repeated
  // at the page break changes the text.
  ImprimePdf({2}, 0, 1, "longo.pdf");
  EXPECT_EQ(TextoPdf(pasta / "longo.pdf"), Esperado("venda_longo.txt"));
}

// The steps build on one another: each starts from the marks left by the one before, so their
// order matters.
TEST_F(ImpressaoTest, OnlyWhatWasPrintedIsMarked) {
  // A preview marks nothing; a cancelled print dialog neither.
  Imprime({1, 2}, [&](Dialogo& d) {
    // The preview is closed without printing from it; PrintingFromThePreviewMarksToo covers the
    // other case.
    ui.ExpectModal("TF_Preview", [&](ui::TCustomForm& p) { p.Close(); });
    d.B_Visualiza->Click();
    ui.AnswerPrint(false);
    d.B_Imprime->Click();
    d.B_Sair->Click();
  });
  EXPECT_EQ(Impressos(), "-");
  // Distribution of 501 and 502, then of the not-yet-printed among 501, 502 and 512: 512 alone.
  ImprimePdf({1, 2}, 2, 0, "primeira.pdf");
  EXPECT_EQ(Impressos(), "1,2");
  // Layout 2 again, the one that allows the not-yet-printed choice. Keys 1 and 2 were marked by
  // the first print, which leaves 12.
  ImprimePdf({1, 2, 12}, 2, 0, "segunda.pdf", true);
  const std::string segunda = TextoPdf(pasta / "segunda.pdf");
  EXPECT_NE(segunda.find("Número Pedido: 512"), std::string::npos) << segunda;
  EXPECT_EQ(segunda.find("Número Pedido: 501"), std::string::npos) << segunda;
  EXPECT_EQ(Impressos(), "1,2,12");
  // Nothing left to print: said so before a printer is asked for, nothing printed.
  const int dialogosAntes = ui.PrintDialogs();
  Imprime({1, 2}, [&](Dialogo& d) {
    d.RadioGroup1->SetItemIndex(2);
    d.CheckBox2->SetChecked(true);
    d.B_Imprime->Click();
    d.B_Sair->Click();
  });
  EXPECT_EQ(ui.LastDialog()->request.text,
            "Nenhum pedido a imprimir: os pedidos escolhidos já foram impressos ou não existem mais.");
  EXPECT_EQ(ui.PrintDialogs(), dialogosAntes) << "no printer asked for";
  // Printed by another user while the print dialog was open: said after it, nothing printed.
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET IMPRESSO = 0 WHERE SEQUENCIAL_PEDIDO = 2");
  // Key 1 is still marked from the first print and key 2 was just unmarked, so 502 alone is a
  // candidate when the print dialog opens.
  Imprime({1, 2}, [&](Dialogo& d) {
    d.RadioGroup1->SetItemIndex(2);
    d.CheckBox2->SetChecked(true);
    ui.ChoosePrint([&](ui::PrintSettings& s) {
      // Runs while the print dialog is open, after the dialog has found something to print and
      // before it prints. The marks must therefore be looked at again once the printer is chosen.
      session->Exec("UPDATE VELKA_VEN.PEDIDO SET IMPRESSO = 1 WHERE SEQUENCIAL_PEDIDO = 2");
      s.outputFile = (pasta / "terceira.pdf").string();
    });
    d.B_Imprime->Click();
    d.B_Sair->Click();
  });
  // One more print dialog than before tells this case from the previous one, where the same
  // message came without asking for a printer.
  EXPECT_EQ(ui.PrintDialogs(), dialogosAntes + 1);
  EXPECT_EQ(ui.LastDialog()->request.text,
            "Nenhum pedido a imprimir: os pedidos escolhidos já foram impressos ou não existem mais.");
  EXPECT_FALSE(std::filesystem::exists(pasta / "terceira.pdf"));
}

TEST_F(ImpressaoTest, PrintingFromThePreviewMarksToo) {
  Imprime({1, 12}, [&](Dialogo& d) {
    ui.ExpectModal<framework::TF_Preview>([&](framework::TF_Preview& p) {
      // Produces the pages before the preview's own print button is used.
      p.ppViewer1->Produce();
      ui.ChoosePrint([&](ui::PrintSettings& s) { s.outputFile = (pasta / "da_visualizacao.pdf").string(); });
      p.B_Imprime->Click();
      p.B_Sair->Click();
    });
    d.B_Visualiza->Click();
    d.B_Sair->Click();
  });
  EXPECT_TRUE(std::filesystem::exists(pasta / "da_visualizacao.pdf"));
  EXPECT_EQ(Impressos(), "1,12");
}

// Marks follow the pages that were printed, not the orders the dialog was opened for.
TEST_F(ImpressaoTest, APageRangeMarksTheOrdersOfThosePagesAlone) {
  ImprimePdf({1, 2, 12}, 0, 0, "tudo.pdf");  // all on one page: marked
  // Clears the marks of the full print, so that the "2" expected at the end can only come from the
  // page range.
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET IMPRESSO = 0");
  Imprime({1, 2, 12}, [&](Dialogo& d) {
    d.RadioGroup2->SetItemIndex(1);  // one a page: 501, 502, 512 on pages 1, 2, 3
    ui.ChoosePrint([&](ui::PrintSettings& s) {
      s.outputFile = (pasta / "pagina2.pdf").string();
      // Page 2 holds order 502 alone, whose key is 2.
      s.fromPage = s.toPage = 2;
    });
    d.B_Imprime->Click();
    d.B_Sair->Click();
  });
  EXPECT_EQ(Impressos(), "2");
}

// Stands in for the printer and fails on each document, as a device that stops answering would.
struct ImpressoraQuebrada : report::IPrinterBackend {
  void Print(const report::Document&, const report::PrintOptions&) override {
    throw report::EReportError("A impressora não respondeu");
  }
};

TEST_F(ImpressaoTest, AFailingPrinterMarksNothing) {
  ImpressoraQuebrada quebrada;
  // The backend is a plain pointer to a local object, so the previous one is kept and put back
  // before the test ends; otherwise later prints would reach a destroyed object.
  report::IPrinterBackend* antes = report::SetPrinterBackend(&quebrada);
  std::string erro;
  Imprime({1, 2}, [&](Dialogo& d) {
    // No outputFile is given, so the print goes to the backend and not to a PDF.
    ui.ChoosePrint([](ui::PrintSettings&) {});
    // Caught inside the script so that it goes on to close the dialog and the backend is restored
    // below.
    try {
      d.B_Imprime->Click();
    } catch (const std::exception& e) {
      erro = e.what();
    }
    d.B_Sair->Click();
  });
  report::SetPrinterBackend(antes);
  EXPECT_EQ(erro, "A impressora não respondeu");
  EXPECT_EQ(Impressos(), "-");
}

TEST_F(ImpressaoTest, AnOrderDeletedMeanwhileIsLeftOut) {
  Imprime({1, 2}, [&](Dialogo& d) {
    // Another session deletes 502 while the print dialog is open.
    ui.ChoosePrint([&](ui::PrintSettings& s) {
      // The items go before their order, so that no item is left pointing to a missing one.
      session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
      session->Exec("DELETE FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
      s.outputFile = (pasta / "sem502.pdf").string();
    });
    d.B_Imprime->Click();
    d.B_Sair->Click();
  });
  const std::string texto = TextoPdf(pasta / "sem502.pdf");
  EXPECT_EQ(texto.find("502"), std::string::npos) << texto;
  // Key 2 could not appear here, its row being gone; what this shows is that the deletion did not
  // keep 501 from being printed and marked.
  EXPECT_EQ(Impressos(), "1");
}

// ---- the dot-matrix print ---------------------------------------------------------------------

TEST_F(ImpressaoTest, DotMatrixPagesLineForLine) {
  // Both formats print the same data. The extra items go in on the first pass only, since a second
  // insert would repeat the keys 2001 to 2018.
  for (auto [formato, esperado] : {std::pair{1, "matricial_33.txt"}, std::pair{2, "matricial_66.txt"}}) {
    // 18 more items for 501, so that it goes on to a second page.
    if (formato == 1)
      for (int i = 1; i <= 18; ++i)
        session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                      "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (:1, 1, 3, 'U', :2, 18.5, 0)",
                      {2000 + i, i});
    const auto arquivo = pasta / ("matricial_" + std::to_string(formato) + ".txt");
    Imprime({1, 12}, [&](Dialogo& d) {
      d.RadioGroup1->SetItemIndex(1);
      d.RadioGroup2->SetItemIndex(formato);
      // With no printer installed the dot-matrix print asks for a file, which AnswerFile supplies;
      // the file holds the page lines and can be compared directly.
      if (report::InstalledPrinters().empty()) {
        ui.AnswerFile(arquivo.string());
      } else {
        GTEST_SKIP() << "a printer is set up on this machine";
      }
      d.B_Imprime->Click();
      d.B_Sair->Click();
    });
    // Compared without TextoPdf's clean-up: on a dot-matrix form each blank and each empty line
    // counts.
    EXPECT_EQ(Le(arquivo), Esperado(esperado)) << arquivo;
  }
  EXPECT_EQ(Impressos(), "1,12");
}

// A client's name holding ESC @ and a form feed: blanks on the page, so that the printer neither
// resets nor ejects mid-order and the later orders stay on their forms.
TEST_F(ImpressaoTest, ControlCharactersOfTheDataReachTheDotMatrixPrinterAsBlanks) {
  session->Exec("UPDATE VELKA_FIN.CLIENTE SET RAZAO_SOCIAL = 'Mercado' || CHR(27) || '@' || CHR(12) || 'Central', "
                "NOME_FANTAZIA = 'Mercado' || CHR(27) || '@' || CHR(12) || 'Central'");
  Imprime({1, 12}, [&](Dialogo& d) {
    d.RadioGroup1->SetItemIndex(1);
    // PaginasMatriciais is called directly here, not through B_Imprime, so the script opens the
    // query itself.
    d.Q_Pedidos.Open();
    const report::TextPages paginas = d.PaginasMatriciais();
    const std::vector<std::string> linhas = paginas.Lines();
    ASSERT_GE(linhas.size(), 66u);
    // ESC and the form feed each become one blank while "@" is ordinary text, so the stored name
    // reads "Mercado @ Central". Replacing them one for one also keeps the columns in place.
    EXPECT_NE(linhas[3].find(" - Mercado @ Central"), std::string::npos) << linhas[3];
    // The second order starts at index 34 of the page, and its client is three lines further down,
    // as in the first order.
    EXPECT_NE(linhas[34 + 3].find(" - Mercado @ Central"), std::string::npos) << "the second order on its row";
    const std::string bytes = paginas.PrinterBytes(report::EpsonProfile());
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x1b'), 2) << "the reset and the form length alone";
    // One form feed for each page; one taken from a client's name would make the count larger.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), paginas.PageCount());
    d.B_Sair->Click();
  });
}

// Looks first at the lines and bytes without printing, then prints to a disk that fills up.
TEST_F(ImpressaoTest, DotMatrixBytesForTheQueueAndAFullDisk) {
  std::vector<std::string> linhas;
  Imprime({1, 12}, [&](Dialogo& d) {
    d.RadioGroup1->SetItemIndex(1);
    d.Q_Pedidos.Open();
    const report::TextPages paginas = d.PaginasMatriciais();
    linhas = paginas.Lines();
    EXPECT_EQ(paginas.PageCount(), 1);
    EXPECT_EQ(paginas.LinesPerPage(), 66);
    // What the queue receives: the Epson reset and a 66-line form, then the same lines.
    const std::string bytes = paginas.PrinterBytes(report::EpsonProfile());
    // Five bytes: ESC @, then ESC C and the value 66. The literal is split before "C" because C is
    // a hexadecimal digit and would otherwise be read as part of the \x1b escape.
    EXPECT_EQ(bytes.substr(0, 5), std::string("\x1b@\x1b" "C") + static_cast<char>(66));
    d.B_Sair->Click();
  });
  ASSERT_GE(linhas.size(), 66u);
  // 11 characters, 54 blanks and 15 characters make the 80 columns.
  EXPECT_EQ(linhas[1], " PEDIDO 501" + std::string(54, ' ') + "DATA 10/03/2026");  // the date ends at column 80
  // A full disk: the file is not written and nothing is marked.
  const auto arquivo = pasta / "cheio.txt";
  std::string erro;
  if (!report::InstalledPrinters().empty()) GTEST_SKIP() << "a printer is set up on this machine";
  Imprime({1, 12}, [&](Dialogo& d) {
    d.RadioGroup1->SetItemIndex(1);
    ui.AnswerFile(arquivo.string());
    {
      // The full disk lasts for this block alone, so closing the dialog and the checks below run
      // with normal writes.
      report_test::DiskFullAt cheio(100);
      try {
        d.B_Imprime->Click();
      } catch (const std::exception& e) {
        erro = e.what();
      }
    }
    d.B_Sair->Click();
  });
  EXPECT_FALSE(erro.empty());
  // No part of the file may stay behind, since it could be taken for a complete print.
  EXPECT_FALSE(std::filesystem::exists(arquivo));
  EXPECT_EQ(Impressos(), "-");
}

// 2000 keys are more than the 1000 values Oracle accepts in a written-out IN list; here they go
// through the CLAUSULA_IN table. Both the selection and the marking have to work at this size.
TEST_F(ImpressaoTest, ThousandsOfOrdersPrintAndAreMarked) {
  // 2000 copies of order 502 with its item, all marked in the list.
  session->Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, "
                "FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA) "
                "SELECT 10000 + ROWNUM, 20000 + ROWNUM, 1, DATA_EMISSAO, 'E', 1, 1, 1, 1, 1 FROM VELKA_VEN.PEDIDO P, "
                "(SELECT 1 FROM VELKA_VEN.ITEM_PEDIDO I, VELKA_VEN.ITEM_PEDIDO J, VELKA_VEN.ITEM_PEDIDO K) X WHERE P.SEQUENCIAL_PEDIDO = 2 "
                "AND ROWNUM <= 2000");
  // Each copy gets one item, whose key is ten times the order's: 100010 to 120000, with no
  // repeats.
  session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) SELECT SEQUENCIAL_PEDIDO * 10, SEQUENCIAL_PEDIDO, "
                "1, 'U', 10, 25, 0 FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO > 10000");
  // The rows copied come from joining ITEM_PEDIDO to itself three times, so their number is the
  // cube of the item count, cut at 2000. That takes at least 13 items (13 cubed is 2197, 12 cubed
  // 1728); with fewer, the test stops here.
  ASSERT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO > 10000").AsInteger(), 2000);
  std::vector<int> pedidos;
  for (int i = 1; i <= 2000; ++i) pedidos.push_back(10000 + i);
  const auto arquivo = pasta / "milhares.txt";
  if (!report::InstalledPrinters().empty()) GTEST_SKIP() << "a printer is set up on this machine";
  Imprime(pedidos, [&](Dialogo& d) {
    d.RadioGroup1->SetItemIndex(1);
    ui.AnswerFile(arquivo.string());
    d.B_Imprime->Click();
    d.B_Sair->Click();
  });
  // Two to a page of 66 lines.
  const std::string texto = Le(arquivo);
  // 2000 orders at two to a page give 1000 pages, or 66,000 lines.
  EXPECT_EQ(std::count(texto.begin(), texto.end(), '\n'), 1000 * 66);
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE IMPRESSO = 1").AsInteger(), 2000);
}

}  // namespace
