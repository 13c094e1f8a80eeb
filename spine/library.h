#pragma once
// The library's life cycle: the start-up block run when the library is loaded, the hand-over of
// the host's session (DBSync), the stock query entry, and the tear-down (LibExit). The exported C
// functions (spine/estoquevendas.h) call these; tests call them directly.
//
// The shared forms live in other units, which register how to build and free them with a unit
// initialization (spine/unit_init.h):
//   SPINE_UNIT_INITIALIZATION(lookups) {
//     spine::RegisterSharedForm(spine::SharedForm::PesquisaGlobal5, F_PesquisaGlobal5);
//   }
#include <cstdint>
#include <functional>

#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "spine/data_module.h"

namespace spine {

// In the order the start-up creates them and LibExit frees them.
enum class SharedForm { PesquisaGlobal, PesquisaGlobal2, PesquisaGlobal5, PesquisaGlobal5Report, Erro };
inline constexpr int kSharedFormCount = 5;

// `create` builds the form owned by `owner` (the application object) into its global variable;
// `destroy` sets the variable to nullptr, then frees the form.
void RegisterSharedForm(SharedForm form, std::function<void(ui::TComponent* owner)> create,
                        std::function<void()> destroy);
// The usual case: the form of class TForm kept in the global variable `form`.
template <class TForm>
void RegisterSharedForm(SharedForm which, TForm*& form) {
  RegisterSharedForm(
      which, [&form](ui::TComponent* owner) { form = ui::CreateForm<TForm>(owner); },
      [&form] { ui::FreeAndNil(form); });
}
// The error form's translator, installed by DBSync as the application's exception handler.
void RegisterErrorTranslator(ui::TExceptionEvent translate);
// Builds the stock query form owned by `owner`. Without one, the stock query entry opens nothing.
using StockQueryFormFactory = std::function<ui::TCustomForm*(ui::TComponent* owner)>;
void SetStockQueryFormFactory(StockQueryFormFactory factory);

extern TDataModule_Library* DataModule_Library;
// The stock query form made by the last entry call, while it exists.
extern ui::TCustomForm* F_ConsultaEstoqueVendas;

// Start-up: the shared forms and the data module in their order, the short date format.
void LibraryStartup();
// DBSync: the library takes over the host's open session (an oracle::Session*).
void LibrarySync(void* sessionHandle);
// The stock query entry; a modal call refuses the screen when the server's clock and the local one
// are more than three hours apart.
void ConsultaEstoqueVendas(int32_t reserved, uint8_t modal);
// LibExit: frees the stock query forms still alive, then the shared forms, then the data module.
void LibraryExit();

// The active language of the forms (1 Portuguese, 2 Spanish, 3 English).
int ActiveLanguage();

}  // namespace spine
