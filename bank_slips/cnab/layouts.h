#pragma once
// The file operations of the banks that exchange files, and the shared pieces of their layouts.
#include <string>
#include <string_view>

#include "bank_slips/cnab/fields.h"
#include "bank_slips/cnab/tcobranca.h"

namespace cobranca::cnab {

// CNAB 400 of 341 and 653: one implementation, the bank's code and the name its messages cite.
bool GerarRemessa400Itau(TCobranca& cobranca, TStringList& remessa, std::string_view codigo, std::string_view nome);
bool LerRetorno400Itau(TCobranca& cobranca, const TStringList& retorno, std::string_view codigo, std::string_view nome);

// Bank 104: the published operations choose the layout.
bool GerarRemessa104(TCobranca& cobranca, TStringList& remessa);
bool LerRetorno104(TCobranca& cobranca, const TStringList& retorno);
bool GerarRemessa104Cnab240(TCobranca& cobranca, TStringList& remessa);
bool GerarRemessa104Cnab400(TCobranca& cobranca, TStringList& remessa);
bool LerRetorno104Cnab240(TCobranca& cobranca, const TStringList& retorno);
bool LerRetorno104Cnab400(TCobranca& cobranca, const TStringList& retorno);

inline constexpr int kCnab400 = 400;
inline constexpr int kCnab240 = 240;
inline constexpr std::string_view kCabecalhoRetorno400 = "02RETORNO01COBRANCA";

// "Nosso número: %s / Seu número: %s" of a title, as the refusals name it.
std::string IdentificarTitulo(const TTitulo& titulo);
// Raises the refusal of a value that cannot be written: the title, the property and why.
[[noreturn]] void RecusarCampo(const TTitulo& titulo, const char* campo, const std::string& motivo);
// The bank code of the title's beneficiary account as a three-digit "9" field.
std::string CodigoBancoTitulo(const TTitulo& titulo);
// Rua + " " + Numero + " " + Complemento.
std::string EnderecoLinha(const TEndereco& endereco);
// The instruction lines joined by a line break each ("\r\n" between lines, as a text would read).
std::string TextoInstrucoes(const TStringList& instrucoes);
// A return file whose last line is not its trailer (type 9) has lost records: raises.
void ExigirTrailer400(const TStringList& retorno);
// The report's text of an occurrence.
const char* TextoOcorrencia(TTipoOcorrencia ocorrencia);
// "%s" replaced in order by the values.
std::string Formatar(std::string_view mensagem, std::initializer_list<std::string_view> valores);

}  // namespace cobranca::cnab
