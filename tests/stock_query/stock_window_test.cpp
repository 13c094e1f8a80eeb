// The stock screen in a real window, offscreen, driven by Qt events only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "platform/ui/application.h"
#include "platform/ui_qt/view.h"
#include "platform/ui_qt/widgets.h"
#include "stock_query/consulta_estoque_vendas.h"
#include "tests/stock_query/stock_screen_fixture.h"

namespace {

// Collects in errors the text of each exception that reaches the application's handler, so a test
// can count the messages a user action raises.
class StockWindowTest : public ::testing::Test, protected stocktest::StockCompany {
 protected:
  void SetUp() override {
    Open();
    ui_qt::Install();
    ui::Application().OnException = [this](ui::TComponent*, const std::exception& e) { errors.push_back(e.what()); };
  }
  void TearDown() override {
    // The handler captures this fixture, so it is removed before the fixture goes away.
    ui::Application().OnException = nullptr;
    ui_qt::Uninstall();
    Close();
  }

  std::vector<std::string> errors;
};

// However the user leaves the delivery date holding no date, the message comes then, and the
// focus stays in the field.
TEST_F(StockWindowTest, AnInvalidDeliveryDateIsRefusedWhenTheFieldIsLeft) {
  auto* f = ui::CreateForm<stock_query::TF_ConsultaEstoqueVendas>(nullptr);
  std::vector<std::pair<std::string, size_t>> seen;
  // ShowModal blocks until the form closes, so the steps are queued beforehand and run inside its
  // event loop.
  QTimer::singleShot(0, [&] {
    QWidget* date = ui_qt::WidgetFor(f->cxDataEntrega);
    QTest::mouseClick(date, Qt::LeftButton);
    // Ten backspaces cover the ten characters of a dd/mm/aaaa date; February has no day 31, so the
    // text typed next is no date.
    for (int i = 0; i < 10; ++i) QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClicks(date, "31/02/2026");
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Tab", [&] { QTest::keyClick(date, Qt::Key_Tab); }},
        {"Enter", [&] { QTest::keyClick(date, Qt::Key_Return); }},
        {"a click into the warehouses", [&] { QTest::mouseClick(ui_qt::WidgetFor(f->Memo1), Qt::LeftButton); }},
        {"a click on the check box",
         [&] { QTest::mouseClick(ui_qt::WidgetFor(f->ckbProducao_Disponivel), Qt::LeftButton); }},
    };
    // The invalid text is typed only once: each way starts from the field because the previous one
    // left the focus there.
    for (const auto& [way, leave] : ways) {
      errors.clear();
      leave();
      seen.emplace_back(way, errors.size());
      EXPECT_EQ(f->ActiveControl(), f->cxDataEntrega) << way;
    }
    // errors is cleared every round, so this checks the text of the last way's message; the counts
    // of all four are in seen.
    EXPECT_EQ(errors, std::vector<std::string>{"\"31/02/2026\" não é uma data válida para o campo Entrega Programada até: digite dia, mês "
                                      "e ano como dd/mm/aaaa (por exemplo 10/03/2026)."});
    // A valid date replaces the refused text before Escape, so that the field has nothing left to
    // refuse when the form closes.
    f->cxDataEntrega->SetDate(core::EncodeDate(2026, 4, 9));
    QTest::keyClick(date, Qt::Key_Escape);
  });
  f->ShowModal();
  // If the queued steps had not run, seen would be empty and this would fail.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, size_t>>{
                      {"Tab", 1}, {"Enter", 1}, {"a click into the warehouses", 1}, {"a click on the check box", 1}}));
  ui::TComponent::Free(f);
}

}  // namespace
