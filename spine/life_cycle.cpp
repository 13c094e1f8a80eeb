/*
 * Runs the library from registration to tear-down. Units first register form hooks, an error
 * translator and a stock form factory; start-up then builds the forms and the data module, and a
 * sync attaches the host's session to that module's database. Stock query forms are made per call
 * and tracked by a keeper, which tear-down empties before it frees the shared forms and the
 * module.
 */
#include "spine/life_cycle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/textforms.h"
#include "platform/oracle/session.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"

namespace spine {

TDataModule_Library* DataModule_Library = nullptr;
ui::TCustomForm* F_ConsultaEstoqueVendas = nullptr;

namespace {

struct FormHooks {
  std::function<void(ui::TComponent*)> create;
  std::function<void()> destroy;
};

struct Registry {
  std::vector<FormHooks> forms;
  ui::TExceptionEvent translator;
  StockQueryFormFactory stockQuery;
};

Registry& Hooks() {
  // A function-local static is built on first use, so units can register during static
  // initialization in whatever order they run.
  static Registry r;
  return r;
}

// The stock query forms shown without waiting, freed by LibExit at the latest.
class StockFormKeeper : public ui::TComponent {
 public:
  StockFormKeeper() : ui::TComponent(nullptr) {}
  void Keep(ui::TCustomForm* form) {
    forms_.push_back(form);
    // Asks the form to report its own destruction, which reaches Notification below and keeps the
    // list free of dangling pointers.
    form->FreeNotification(this);
  }
  void FreeAll() {
    while (!forms_.empty()) {
      auto* form = static_cast<ui::TCustomForm*>(forms_.back());
      forms_.pop_back();
      // The form is already off the list and the variable is cleared here, so its notification is
      // not needed while it is freed.
      form->RemoveFreeNotification(this);
      if (F_ConsultaEstoqueVendas == form) F_ConsultaEstoqueVendas = nullptr;
      ui::TComponent::Free(form);
    }
  }

 protected:
  void Notification(ui::TComponent* component, ui::TOperation operation) override {
    if (operation != ui::TOperation::opRemove) return;
    forms_.erase(std::remove(forms_.begin(), forms_.end(), component), forms_.end());
    if (F_ConsultaEstoqueVendas == component) F_ConsultaEstoqueVendas = nullptr;
  }

 private:
  std::vector<ui::TComponent*> forms_;
};

StockFormKeeper& Keeper() {
  static StockFormKeeper* k = new StockFormKeeper();  // lives as long as the forms it watches
  return *k;
}

// More than three hours apart. Compared in whole milliseconds: date-times built from a clock's
// parts differ in the last bits of the double, and exactly three hours must pass.
bool ClocksTooFarApart(core::TDateTime server, core::TDateTime local) {
  constexpr int64_t kToleranceMs = 3 * 60 * 60 * 1000;
  // Date-times count days, so three hours are 0.125 day, or 10,800,000 ms, which equals the limit
  // and passes; one millisecond more does not.
  int64_t difference = std::llround((server - local) * 86400000.0);
  return difference > kToleranceMs || difference < -kToleranceMs;
}

}  // namespace

void RegisterSharedForm(std::function<void(ui::TComponent*)> create, std::function<void()> destroy) {
  Hooks().forms.push_back({std::move(create), std::move(destroy)});
}

void RegisterErrorTranslator(ui::TExceptionEvent translate) { Hooks().translator = std::move(translate); }

void SetStockQueryFormFactory(StockQueryFormFactory factory) { Hooks().stockQuery = std::move(factory); }

// Drops the hooks without running them, so forms still alive must be freed by LibraryExit first.
void ClearLibraryUnits() { Hooks() = Registry(); }

int ActiveLanguage() { return ui::CurrentLanguage(); }

void LibraryStartup() {
  ui::TApplication& app = ui::Application();
  for (FormHooks& hooks : Hooks().forms)
    if (hooks.create) hooks.create(&app);
  DataModule_Library = ui::CreateForm<TDataModule_Library>(&app);
  core::DefaultFormatSettings().ShortDateFormat = "dd/mm/yyyy";
}

void LibrarySync(void* sessionHandle) {
  if (!DataModule_Library) throw core::Exception("DBSync: a biblioteca foi finalizada (LibExit) ou não foi iniciada.");
  // The form model has no window handles: the view makes windows when forms are shown.
  if (Hooks().translator) ui::Application().OnException = Hooks().translator;
  db::TDatabase& database = DataModule_Library->Database1;
  database.CloseDataSets();
  database.Close();
  auto* session = static_cast<oracle::Session*>(sessionHandle);
  // Attached a first time only so that the parameter rows can be read through the host's session.
  database.SetHandle(session);
  std::string params = LeParametrosSessaoBDE();
  database.SetHandle(nullptr);  // the parameters of an open database cannot change
  database.Params().SetText(params);
  database.SetHandle(session);
  // A missing or non-numeric LANGUAGE falls back to 1.
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(
      core::StrToIntDef(database.Params().Values("LANGUAGE"), 1));
}

void ConsultaEstoqueVendas(int32_t, uint8_t modal) {
  StockQueryFormFactory& factory = Hooks().stockQuery;
  if (!factory) return;
  ui::TCustomForm* form = factory(&ui::Application());
  F_ConsultaEstoqueVendas = form;
  Keeper().Keep(form);
  // Freed unless shown modeless; the keeper forgets it and clears the variable.
  core::ScopeExit freeUnlessKept([form] { ui::TComponent::Free(form); });

  core::TDateTime server = DataHoraServidor();
  core::TDateTime local = core::Now();
  if (modal != 0) {
    if (ClocksTooFarApart(server, local))
      ui::MessageDlg("Data/hora do servidor é muito diferente do computador local.", ui::TMsgDlgType::mtWarning,
                     ui::mbOK);
    else
      form->ShowModal();
  } else {
    form->Show();
    // Released only after Show returns, so a form whose Show raises is still freed; from here the
    // keeper is what tracks it.
    freeUnlessKept.Release();
  }
}

void LibraryExit() {
  // The handler would show errors in a form that is about to go.
  if (Hooks().translator) ui::Application().OnException = nullptr;
  Keeper().FreeAll();
  for (FormHooks& hooks : Hooks().forms)
    if (hooks.destroy) hooks.destroy();
  TDataModule_Library* module = DataModule_Library;
  // Cleared before the module is freed, so code running during its destruction sees null, and a
  // later LibrarySync raises instead of using a dead module.
  DataModule_Library = nullptr;
  ui::TComponent::Free(module);
}

}  // namespace spine

namespace spine {

// Hands a failure to the application's exception handler, or writes it to stderr when there is
// none or the handler itself throws. In the latter case both messages are printed, the original
// first. EAbort is the silent exception and is dropped.
void ReportFailure(const char* entry, const std::exception& failure) noexcept {
  if (dynamic_cast<const core::EAbort*>(&failure)) return;
  std::string notShown;
  try {
    if (ui::TExceptionEvent handler = ui::Application().OnException) {
      handler(nullptr, failure);
      return;
    }
  } catch (const std::exception& e) {
    notShown = e.what();
  } catch (...) {
    notShown = "unknown failure";
  }
  std::fprintf(stderr, "estoquevendas: %s: %s\n", entry, failure.what());
  if (!notShown.empty()) std::fprintf(stderr, "estoquevendas: the error form could not show it: %s\n", notShown.c_str());
}

}  // namespace spine
