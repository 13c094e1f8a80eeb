// The shared forms the library builds at start-up and frees at its exit, and the error handler.
#include "framework/error_form.h"
#include "spine/library.h"
#include "spine/unit_init.h"

SPINE_UNIT_INITIALIZATION(framework_shared_forms) {
  using namespace framework;
  spine::RegisterSharedForm(
      spine::SharedForm::Erro, [](ui::TComponent* owner) { F_Erro = ui::CreateForm<TF_Erro>(owner); },
      [] { ui::FreeAndNil(F_Erro); });
  spine::RegisterErrorTranslator([](ui::TObject* sender, const std::exception& e) {
    if (F_Erro) F_Erro->Translate(sender, e);
  });
}
