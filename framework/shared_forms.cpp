// The shared forms the library builds at start-up and frees at its exit, and the error handler.
#include "framework/error_form.h"
#include "spine/library.h"
#include "spine/unit_init.h"
#include "framework/lookups.h"

// Only registers callbacks; no form is built at this point. Each pair creates a form into its
// global pointer and later frees it, setting the pointer back to null so that code can test
// whether the form exists.
SPINE_UNIT_INITIALIZATION(framework_shared_forms) {
  using namespace framework;
  using spine::SharedForm;
  spine::RegisterSharedForm(
      SharedForm::PesquisaGlobal,
      [](ui::TComponent* owner) { F_PesquisaGlobal = ui::CreateForm<TF_PesquisaGlobal>(owner); },
      [] { ui::FreeAndNil(F_PesquisaGlobal); });
  spine::RegisterSharedForm(
      SharedForm::PesquisaGlobal2,
      [](ui::TComponent* owner) { F_PesquisaGlobal2 = ui::CreateForm<TF_PesquisaGlobal2>(owner); },
      [] { ui::FreeAndNil(F_PesquisaGlobal2); });
  spine::RegisterSharedForm(
      SharedForm::PesquisaGlobal5,
      [](ui::TComponent* owner) { F_PesquisaGlobal5 = ui::CreateForm<TF_PesquisaGlobal5>(owner); },
      [] { ui::FreeAndNil(F_PesquisaGlobal5); });
  spine::RegisterSharedForm(
      SharedForm::PesquisaGlobal5Report,
      [](ui::TComponent* owner) { F_PesquisaGlobal5Report = ui::CreateForm<TF_PesquisaGlobal5Report>(owner); },
      [] { ui::FreeAndNil(F_PesquisaGlobal5Report); });
  spine::RegisterSharedForm(
      SharedForm::Erro, [](ui::TComponent* owner) { F_Erro = ui::CreateForm<TF_Erro>(owner); },
      [] { ui::FreeAndNil(F_Erro); });
  // F_Erro is read when an exception arrives, not at registration. Errors can come before the form
  // is built or after it is freed, and the null test then skips the translation.
  spine::RegisterErrorTranslator([](ui::TObject* sender, const std::exception& e) {
    if (F_Erro) F_Erro->Translate(sender, e);
  });
}
