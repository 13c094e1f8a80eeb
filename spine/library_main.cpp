// The library's main block: what runs when the host loads libestoquevendas.so, and the exports.
#include <exception>

#include "spine/estoquevendas.h"
#include "spine/library.h"

namespace {

std::exception_ptr startupError;

// Runs after the units' initializations have registered their forms (spine/unit_init.h).
[[gnu::constructor]] void LibraryLoaded() {
  try {
    spine::LibraryStartup();
  } catch (...) {
    // Nothing may escape into the host's loader; the first call reports it.
    startupError = std::current_exception();
  }
}

void CheckStarted() {
  if (startupError) std::rethrow_exception(startupError);
}

}  // namespace

extern "C" {

ESTOQUEVENDAS_API void DBSync(int32_t, void* SessionHandle, int32_t) {
  CheckStarted();
  spine::LibrarySync(SessionHandle);
}

ESTOQUEVENDAS_API void Ex_F_ConsultaEstoqueVendas(int32_t Reserved, uint8_t Modal) {
  CheckStarted();
  spine::ConsultaEstoqueVendas(Reserved, Modal);
}

// Tears down whatever the start-up built, even after a failed start-up.
ESTOQUEVENDAS_API void LibExit(void) { spine::LibraryExit(); }

}  // extern "C"
