// The registry dialog and the postal-code search in real windows, offscreen: every control a
// person needs is whole, on top, apart from its neighbours, and shows its whole text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui_qt/view.h"
#include "platform/ui_qt/widgets.h"
#include "stock_query/registry/consulta_cadastro.h"
#include "stock_query/registry/pesquisa_cep.h"
#include "tests/stock_query/registry/registry_fixture.h"

namespace {

using stock_query::TF_CEP;
using stock_query::TF_SEFAZ;

class RegistryWindow : public registrytest::RegistryDb {
 protected:
  void SetUp() override {
    RegistryDb::SetUp();
    // Installed after the database is ready and removed before it goes, so the Qt layer is in
    // place only while the fixture's data exists.
    ui_qt::Install();
  }
  void TearDown() override {
    ui_qt::Uninstall();
    RegistryDb::TearDown();
  }
  // Runs `script` once the modal window of `form` is up.
  static void WhenShown(ui::TCustomForm* form, std::function<void(QWidget*)> script) {
    // A zero timer fires at the first turn of an event loop, which is the modal one. WhenShown
    // must therefore be called before the call that opens the window, and whatever the script
    // captures must live until that call returns.
    QTimer::singleShot(0, [form, script] {
      QWidget* window = ui_qt::WidgetFor(form);
      ASSERT_TRUE(window && window->isVisible());
      script(window);
    });
  }
  // A picture of the window where REGISTRY_WINDOW_SHOTS names a folder, to look at by eye.
  static void Picture(QWidget* window, const std::string& name) {
    if (const char* dir = std::getenv("REGISTRY_WINDOW_SHOTS"))
      window->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
  }
};

using Controls = std::vector<std::pair<const char*, ui::TControl*>>;

// What a person sees of each control: inside every parent up to the window, its text whole, on top
// at its centre, and no visible control among them overlapping another of the same parent.
void ExpectReadable(QWidget* window, const Controls& controls) {
  for (const auto& [name, control] : controls) {
    SCOPED_TRACE(name);
    QWidget* w = ui_qt::WidgetFor(control);
    ASSERT_TRUE(w && w->isVisible());
    // Climbs from the control to the window, checking each step in the parent's own coordinates.
    // The control must descend from the window, or the climb would run past the last parent.
    for (QWidget* p = w; p != window; p = p->parentWidget())
      EXPECT_TRUE(p->parentWidget()->rect().contains(p->geometry()))
          << "cut off by " << p->parentWidget()->objectName().toStdString();
    // childAt gives the topmost visible child at that point. A hit on the control's own inner
    // widget also counts, as composite controls have their centre covered by a part of themselves.
    QWidget* top = window->childAt(w->mapTo(window, w->rect().center()));
    EXPECT_TRUE(top == w || w->isAncestorOf(top)) << "covered by " << (top ? top->objectName().toStdString() : "nothing");
    // A label that wraps is left out: its text may rightly be longer than one line's width.
    if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap()) {
      EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
    }
    for (const auto& [other, c] : controls) {
      QWidget* o = ui_qt::WidgetFor(c);
      // Geometry is relative to the parent, so two rectangles can be compared only between
      // siblings. Controls missing from the list are not compared.
      if (o != w && o->parentWidget() == w->parentWidget()) {
        EXPECT_FALSE(o->geometry().intersects(w->geometry())) << "overlaps " << other;
      }
    }
  }
}

// The dialog before the query, and after it with both addresses to choose from.
TEST_F(RegistryWindow, TheRegistryDialogShowsTheDocumentTheStateAndBothAddressesWhole) {
  net::testing::RegistryEntry e;
  e.cnpj = "11222333000144";
  e.ie = "111111111111";
  e.uf = "SP";
  e.xNome = "Boi & Cia Frigorífico Indústria e Comércio de Carnes Ltda";
  e.xLgr = "Avenida Brigadeiro Faria Lima";
  e.nro = "1000";
  e.xBairro = "Jardim Paulistano";
  e.cMun = "3550308";
  e.xMun = "São Paulo";
  e.cep = "01452000";
  edoc.Add(e);
  // Carries the same postal code and city code as the registry entry, so the second address can be
  // found from the first.
  cep.Add({"3550308", "01452000", "Avenida Brigadeiro Faria Lima", "SP", "São Paulo", "Jardim Paulistano"});
  auto* f = ui::Make<TF_SEFAZ>(nullptr, "F_SEFAZ");
  f->TempoLimiteLeitura = 2000;
  // Only scheduled here; it runs inside ConsultaNovoCNPJ below, while that call holds the dialog
  // open.
  WhenShown(f, [&](QWidget* window) {
    Picture(window, "consulta-cadastro");
    ExpectReadable(window, {{"lbTipoDocumento", f->lbTipoDocumento}, {"edDocumento", f->edDocumento},
                            {"cmbUF", f->cmbUF}, {"cxButton1", f->cxButton1}, {"LProgresso", f->LProgresso},
                            {"btnConfirmar", f->btnConfirmar}});
    f->cmbUF->SetItemIndex(25);
    QTest::mouseClick(ui_qt::WidgetFor(f->cxButton1), Qt::LeftButton);
    // Lets the address controls be laid out and painted before they are measured.
    QApplication::processEvents();
    Picture(window, "consulta-cadastro-endereco");
    ExpectReadable(window, {{"lbTipoDocumento", f->lbTipoDocumento}, {"edDocumento", f->edDocumento},
                            {"cmbUF", f->cmbUF}, {"cxButton1", f->cxButton1}, {"LProgresso", f->LProgresso},
                            {"pnEndereco", f->pnEndereco}, {"btnConfirmar", f->btnConfirmar}});
    ExpectReadable(window, {{"lbNome", f->lbNome}, {"lbEnderecoTitulo", f->lbEnderecoTitulo},
                            {"rbEnderecoSefaz", f->rbEnderecoSefaz}, {"lbCEP", f->lbCEP},
                            {"lbEnderecoCepTitulo", f->lbEnderecoCepTitulo}, {"rbEnderecoCep", f->rbEnderecoCep}});
    // Equality with the plain name means the label holds one &, not a doubled one.
    EXPECT_EQ(qobject_cast<QLabel*>(ui_qt::WidgetFor(f->lbNome))->text().toStdString(), e.xNome) << "the name's & is a letter";
    QTest::mouseClick(ui_qt::WidgetFor(f->rbEnderecoCep), Qt::LeftButton);
    // Confirming ends the modal dialog, which lets ConsultaNovoCNPJ return and the checks after it
    // run.
    QTest::mouseClick(ui_qt::WidgetFor(f->btnConfirmar), Qt::LeftButton);
  });
  EXPECT_EQ(f->ConsultaNovoCNPJ(e.cnpj, 1), 0);
  EXPECT_EQ(f->XMLCadastro.Bairro, "Jardim Paulistano");
  ui::TComponent::Free(f);
}

TEST_F(RegistryWindow, ThePostalCodeSearchShowsItsCriteriaResultsAndButtonsWhole) {
  auto* f = ui::Make<TF_CEP>(nullptr, "F_CEP");
  WhenShown(f, [&](QWidget* window) {
    QTest::qWait(20);  // the grid's first read
    Picture(window, "pesquisa-cep");
    Controls seen;
    // Looked up by component name, so each failure trace shows the name the form itself uses.
    for (const char* name : {"lbMunicipio", "edMunicipio", "lbUF", "edUF", "lbEndereco", "edEndereco", "lbBairro",
                             "edBairro", "lbLimite", "seLimite", "lbResultados", "grdResultado", "B_Localiza", "B_OK",
                             "B_Cancela"})
      seen.emplace_back(name, dynamic_cast<ui::TControl*>(f->FindComponent(name)));
    ExpectReadable(window, seen);
    // Cancelling is what makes the ShowModal call below return.
    QTest::mouseClick(ui_qt::WidgetFor(f->B_Cancela), Qt::LeftButton);
  });
  f->ShowModal();
  ui::TComponent::Free(f);
}

}  // namespace
