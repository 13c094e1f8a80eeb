#pragma once
// The library's life cycle: the start-up block, the hand-over of the host's session (DBSync), the
// stock query entry, and the tear-down (LibExit). The exported C functions (spine/estoquevendas.h)
// call these; tests call them directly.
//
// What the library is made of (the shared forms, the error translator, the stock query form) is
// registered here by library/library.cpp, the one place where the library is put together; a test
// registers its own stand-ins and clears them with ClearLibraryUnits.
#include <cstdint>
#include <functional>

#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "spine/data_module.h"

namespace spine {

// A shared form: the start-up creates the shared forms in the order they were registered, before
// the data module; LibExit frees them in the same order, then the data module. `create` builds the
// form owned by `owner` (the application object) into its global variable; `destroy` sets the
// variable to nullptr, then frees the form.
void RegisterSharedForm(std::function<void(ui::TComponent* owner)> create, std::function<void()> destroy);
// The usual case: the form of class TForm kept in the global variable `form`.
template <class TForm>
void RegisterSharedForm(TForm*& form) {
  RegisterSharedForm([&form](ui::TComponent* owner) { form = ui::CreateForm<TForm>(owner); },
                     [&form] { ui::FreeAndNil(form); });
}
// The error form's translator, installed by DBSync as the application's exception handler.
void RegisterErrorTranslator(ui::TExceptionEvent translate);
// Builds the stock query form owned by `owner`. Without one, the stock query entry opens nothing.
using StockQueryFormFactory = std::function<ui::TCustomForm*(ui::TComponent* owner)>;
void SetStockQueryFormFactory(StockQueryFormFactory factory);
// The usual case: the stock query is a form of class TForm.
template <class TForm>
void RegisterStockQueryForm() {
  SetStockQueryFormFactory([](ui::TComponent* owner) -> ui::TCustomForm* { return ui::CreateForm<TForm>(owner); });
}
// Forgets every registration (for tests).
void ClearLibraryUnits();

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

// What an entry point does with a failure instead of passing it to the host: the application's
// exception handler shows it (the error form, once DBSync installed it); without a handler, or when
// the handler cannot show it either (no window layer), it goes to standard error. The silent abort
// shows nothing.
void ReportFailure(const char* entry, const std::exception& failure) noexcept;

// The active language of the forms (1 Portuguese, 2 Spanish, 3 English).
int ActiveLanguage();

}  // namespace spine
