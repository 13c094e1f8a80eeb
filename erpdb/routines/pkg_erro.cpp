// VELKA.PKG_ERRO: the message a user sees for a raw server error.
#include <regex>

#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

void Register_pkg_erro(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA.PKG_ERRO.MENSAGEM_ERRO", [](oracle::RoutineCall& c) -> core::Variant {
    if (c.Arg(0).IsNull()) return {};
    std::string raw = c.Arg(0).AsString();
    static const std::regex code(R"(ORA-(\d{5}): ?)");
    std::smatch m;
    if (!std::regex_search(raw, m, code)) return raw;
    int number = std::stoi(m[1].str());
    std::string rest = m.suffix().str();
    if (number >= 20000 && number <= 20999) {
      // An application error is already the user's message: its text up to the next error line.
      auto end = rest.find("\nORA-");
      return end == std::string::npos ? rest : rest.substr(0, end);
    }
    core::Variant text = c.Session().QueryValue(
        "SELECT MENSAGEM FROM VELKA.MENSAGEM_ERRO WHERE CODIGO_ERRO = :1", {"ORA-" + m[1].str()});
    return text.IsNull() ? core::Variant(raw) : text;
  });
}
