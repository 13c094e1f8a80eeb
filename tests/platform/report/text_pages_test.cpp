#include <gtest/gtest.h>

#include <algorithm>

#include "platform/report/render.h"
#include "platform/report/text_pages.h"

using namespace report;

TEST(TextPages, WritesAtRowAndColumnAndCutsAtTheLastColumn) {
  TextPages p(10, 3);
  p.Print(1, 2, "AB");
  p.PrintRight(1, 10, "Zé");
  p.Print(2, 8, "abcdef");  // three columns left
  p.Print(3, 1, "ÇÃO");
  p.Print(3, 2, "x");  // over what was there
  EXPECT_EQ(p.Lines(), (std::vector<std::string>{" AB     Zé", "       abc", "ÇxO"}));
  p.NewPage();
  p.Print(2, 1, "fim");
  EXPECT_EQ(p.PageCount(), 2);
  EXPECT_EQ(p.PlainText(), " AB     Zé\n       abc\nÇxO\n\nfim\n\n");
  EXPECT_THROW(p.Print(4, 1, "fora"), EReportError);
  EXPECT_THROW(p.Print(0, 1, "fora"), EReportError);
}

TEST(TextPages, PrinterBytesFollowTheEpsonProfile) {
  TextPages p(80, 33);
  p.Print(1, 1, "DESCRIÇÃO");
  p.Print(33, 1, "último");
  p.NewPage();
  p.Print(1, 1, "2");
  const std::string bytes = p.PrinterBytes(EpsonProfile());
  // Reset, form of 33 lines, the page's lines in code page 850 ending in CR LF, a form feed after
  // each page's last line.
  std::string blank;
  for (int i = 2; i <= 32; ++i) blank += "\r\n";
  const std::string expected = std::string("\x1b@\x1b" "C") + static_cast<char>(33) + "DESCRI\x80\xc7O\r\n" + blank +
                               "\xa3ltimo\f" + "2\r\n" + blank + "\f";
  EXPECT_EQ(bytes, expected);
}

// A client's name holding ESC @ or a form feed would reset the printer or eject the page mid-order;
// the profile's own codes stay where the layout puts them.
TEST(TextPages, ControlCharactersOfTheTextPrintAsBlanksAndOnlyTheProfilesCodesReachThePrinter) {
  TextPages p(20, 2);
  p.Print(1, 1, std::string("A\x1b@B\fC\tD\rE\nF") + '\0' + "G\x1fH");
  p.PrintRight(2, 20, "fim\x0c");
  EXPECT_EQ(p.Lines(), (std::vector<std::string>{"A @B C D E F G H", std::string(16, ' ') + "fim"}));
  const std::string bytes = p.PrinterBytes(EpsonProfile());
  const std::string start = std::string("\x1b@\x1b" "C") + static_cast<char>(2) + "A @B C D E F G H\r\n";
  EXPECT_EQ(bytes.substr(0, start.size()), start);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x1b'), 2) << "the reset and the form length alone";
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 1) << "one form feed, after the page";
}

TEST(TextPages, ACharacterTheCodePageLacksPrintsAsAQuestionMark) {
  TextPages p(10, 1);
  p.Print(1, 1, "a€b");
  const std::string bytes = p.PrinterBytes(EpsonProfile());
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "a?b\f");
}

namespace {
struct Recorder : IRawPrinter {
  std::string queue, bytes, job;
  bool fail = false;
  void Send(const std::string& q, const std::string& b, const std::string& j) override {
    if (fail) throw EReportError("fila parada");
    queue = q, bytes = b, job = j;
  }
};
}  // namespace

TEST(TextPages, RawJobsGoToTheInstalledQueue) {
  Recorder r;
  IRawPrinter* old = SetRawPrinter(&r);
  SendRaw("EPSON_LX", "abc", "Pedidos");
  EXPECT_EQ(r.queue, "EPSON_LX");
  EXPECT_EQ(r.bytes, "abc");
  r.fail = true;
  EXPECT_THROW(SendRaw("EPSON_LX", "abc", "Pedidos"), EReportError);
  SetRawPrinter(old);
}

TEST(TextPages, AQueueThatDoesNotExistIsRefusedWithItsName) {
  // The system's own path: `lp` missing or refusing the queue both fail with the queue's name.
  try {
    SendRaw("FILA_QUE_NAO_EXISTE", "abc", "Pedidos");
    FAIL() << "sent";
  } catch (const EReportError& e) {
    EXPECT_NE(std::string(e.what()).find("FILA_QUE_NAO_EXISTE"), std::string::npos) << e.what();
  }
}

TEST(TextPages, AsPagesOfAReport) {
  TextPages p(80, 33);
  p.Print(2, 2, "PEDIDO 1");
  p.NewPage();
  const Document d = p.AsDocument("Impressão de Pedidos");
  ASSERT_EQ(d.PageCount(), 2);
  ASSERT_EQ(d.pages[0].items.size(), 1u);
  EXPECT_EQ(d.pages[0].items[0].text, " PEDIDO 1");
  EXPECT_EQ(d.pages[0].items[0].font.family, "Courier New");
  EXPECT_TRUE(d.pages[1].items.empty());
}
