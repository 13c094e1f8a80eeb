// The library's main block and its three entry points: what the host calls in
// libestoquevendas.so.
#include <exception>
#include <stdexcept>

#include "spine/estoquevendas.h"
#include "library/library.h"
#include "spine/life_cycle.h"

namespace {

enum class Stage { Loaded, Started, Exited };
Stage stage = Stage::Loaded;
std::exception_ptr startupFailure;

// The main block runs on the first call rather than inside the dynamic loader: building forms and
// the view under the loader's lock is asking for trouble, and a failure can be reported here. A
// start-up that failed fails every call after it the same way.
void Start() {
  if (stage == Stage::Loaded) {
    stage = Stage::Started;
    try {
      spine::AssembleLibrary();
      spine::LibraryStartup();
    } catch (...) {
      startupFailure = std::current_exception();
    }
  }
  if (startupFailure) std::rethrow_exception(startupFailure);
}

// No exception may reach the host, which could be left holding one whose code is unloaded with the
// library: a failure is shown and the call returns.
template <class Work>
void Entry(const char* name, Work&& work) noexcept {
  try {
    work();
  } catch (const std::exception& e) {
    spine::ReportFailure(name, e);
  } catch (...) {
    spine::ReportFailure(name, std::runtime_error("unknown failure"));
  }
}

}  // namespace

extern "C" {

ESTOQUEVENDAS_API void DBSync(int32_t, void* SessionHandle, int32_t) {
  Entry("DBSync", [&] {
    Start();
    spine::LibrarySync(SessionHandle);
  });
}

ESTOQUEVENDAS_API void Ex_F_ConsultaEstoqueVendas(int32_t Reserved, uint8_t Modal) {
  Entry("Ex_F_ConsultaEstoqueVendas", [&] {
    Start();
    spine::ConsultaEstoqueVendas(Reserved, Modal);
  });
}

// Tears down whatever the start-up built, also after a failed start-up.
ESTOQUEVENDAS_API void LibExit(void) {
  Entry("LibExit", [] {
    if (stage == Stage::Started) spine::LibraryExit();
    stage = Stage::Exited;
  });
}

}  // extern "C"
