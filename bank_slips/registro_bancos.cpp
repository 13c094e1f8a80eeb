/*
 * Keeps the bank classes in one process-wide list, created empty on first use, and offers the
 * lookup by name that publishing and dispatching an operation both go through. The text helpers
 * beside it supply the codes and messages for that dispatch.
 */
#include "bank_slips/registro_bancos.h"

#include "bank_slips/rotinas.h"

namespace cobranca {
namespace {

// Built on first use, so registration from any start-up code finds it ready.
std::vector<std::unique_ptr<TClasseBanco>>& registro() {
  static std::vector<std::unique_ptr<TClasseBanco>> classes;
  return classes;
}

}  // namespace

TClasseBanco& RegistrarClasseBanco(const std::string& nomeClasse) {
  // A linear search finds an existing class first, so a name never gets a second entry. References
  // handed out stay valid when the list grows, because it moves the pointers and not the classes.
  for (auto& c : registro())
    if (c->ClassName() == nomeClasse) return *c;
  registro().push_back(std::make_unique<TClasseBanco>(nomeClasse));
  return *registro().back();
}

const TClasseBanco* ProcurarClasseBanco(std::string_view nomeClasse) {
  for (auto& c : registro())
    if (c->ClassName() == nomeClasse) return c.get();
  return nullptr;
}

std::vector<std::string> ClassesBancoRegistradas() {
  std::vector<std::string> nomes;
  for (auto& c : registro()) nomes.push_back(c->ClassName());
  return nomes;
}

std::string CodigoBanco3(std::string_view codigo) { return FormatarTexto(codigo, 3, false, '0'); }

std::string CodigoBancoMensagem(std::string_view codigo3) {
  return codigo3 == "229" ? std::string("237") : std::string(codigo3);
}

std::string FormatarMensagem(std::string_view mensagem, std::string_view valor) {
  std::string out(mensagem);
  size_t p = out.find("%s");
  if (p != std::string::npos) out.replace(p, 2, valor);
  return out;
}

}  // namespace cobranca
