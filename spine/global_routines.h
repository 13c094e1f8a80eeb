#pragma once
// The library's global routines: short look-ups on "Data_Base", the IN-list work table, user
// preferences, record and control helpers, and small text, number and date helpers. They keep no
// state between calls; each database routine runs one short-lived query of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"
#include "platform/db/params.h"

namespace db {
class TDataSet;
class TQuery;
}  // namespace db
namespace ui {
class TWinControl;
}  // namespace ui

namespace spine {

// ---- Company, user and configuration
// "<Todas>" for a code <= 0 (no query); the company's name in upper case; "" when unknown.
std::string RetornaNomeEmpresa(double Codigo);
// A picture as it is stored (PNG, JPEG or BMP bytes).
struct TBitmap {
  std::string bytes;
};
// The logo of the session's company; nullptr when there is none or it cannot be read (never raises).
std::unique_ptr<TBitmap> RetornaLogotipoEmpresa();
std::string RetornaUsuario();
int64_t RetornaCodigoUsuario();
// The company chosen in the session (VELKA.PKG_VELKA.GET_EMPRESA), Null when none.
core::Variant RetornaEmpresa();
// One column of the one-row configuration table; Null when the table is empty.
core::Variant RetornaConfiguracao(const std::string& Coluna);
// Whether the installation bills by the method C (CALCULO_FATURAMENTO): the billing of an order's
// items then follows their billing criteria, and the screens offer what goes with it.
bool CalculoFaturamentoMetodoC();
std::string RetornaRamoAtividade(double Codigo);
// True at once for 0; otherwise tells the user why a category is unknown or inactive.
bool CategoriaPedidoAtiva(double Categoria);
// ATIVA of the entity; 0 when unknown or null.
int64_t EntidadeAtiva(double Id);
core::TDateTime DataHoraServidor();

// ---- Generic look-ups
// SELECT Campo FROM Tabela WHERE Chave = :1 [AND (Condicao)], with Valor bound as its text form.
// Tabela, Campo and Chave must be plain identifiers (Campo may list several); Condicao is spliced
// as it is and must come from the program, never from what a user typed.
core::Variant BuscaValor(const std::string& Tabela, const std::string& Campo, const std::string& Chave,
                         const core::Variant& Valor, const std::string& Condicao = {});
// The same statement with Valor bound with its own type: one in-out parameter per column, named and
// typed after it, holding its value as text ("" for null); nullptr when there is no row.
std::unique_ptr<db::TParams> BuscaValores(const std::string& Tabela, const std::string& Campo,
                                          const std::string& Chave, const core::Variant& Valor,
                                          const std::string& Condicao = {});
// The sequence's next value; any failure raises "Sequence <Nome> não existe!".
double ProximoSequencial(const std::string& Nome);

// ---- IN-list work table VELKA.CLAUSULA_IN
void LimpaClausulaIn(int Chave);
// Numbers go to NUMERO, dates to DATA, texts to CARACTER; any other value raises
// "Tipo de dado inválido!" before anything is written.
void InsereClausulaIn(int Chave, const core::Variant& Valor);
// The values in order, a few hundred a statement (a list of thousands of keys is a few statements,
// not one each); any value of another kind raises as above before anything is written.
void InsereClausulaIn(int Chave, const std::vector<core::Variant>& Valores);

// ---- Records and controls
// Whether the current record has changed fields; False for nil, a closed or an empty query.
bool RegistroAlterado(db::TDataSet* Query);
// Locks (Habilita false) or unlocks every edit control of the container, at any depth: plain and
// data-aware edits become read-only; other edits, buttons, check boxes, radio groups, date edits,
// lookup combos and grids are disabled.
void HabilitaControles(ui::TWinControl* Container, bool Habilita);

// ---- Preferences of the session user, per form: the states of the group box's check boxes
void GravaPreferenciaUsuario(const std::string& Form, ui::TWinControl* Grupo);
// A missing preference or a value that is not a Boolean leaves a check box as it is.
void CarregaPreferenciaUsuario(const std::string& Form, ui::TWinControl* Grupo);

// ---- Session parameters
// The host's "*BDE*" rows of VELKA.VELKA_SESSION as NAME=VALUE lines in n_value order; the rows
// are deleted, so they are read once.
std::string LeParametrosSessaoBDE();

// ---- Statement text and SQL helpers
// Every occurrence of Antigo, left to right, case-sensitive; the inserted text is not scanned again.
std::string SubstituiTexto(const std::string& Texto, const std::string& Antigo, const std::string& Novo);
// SubstituiTexto on each line of the query's SQL text (a text split over two lines is not found).
void SubstituiSQL(db::TQuery& Query, const std::string& Antigo, const std::string& Novo);
core::Variant Iif(const core::Variant& Condicao, const core::Variant& SeVerdadeiro, const core::Variant& SeFalso);

// ---- Numbers and dates
// The whole part (toward zero) plus 1 when the cut fraction is at least 0.5; Valor is taken as a
// currency value of four decimals. Negative values are truncated: -2.5 gives -2.
int64_t ArredondaMoeda(double Valor);
// Halves go to the even neighbour: 0.125 to 2 places is 0.12, 0.375 is 0.38.
double ArredondaDecimais(uint8_t Casas, double Valor);
core::TDateTime PrimeiroDiaMes(core::TDateTime Data);
std::string SomenteNumeros(const std::string& Texto);

// ---- Files
// The user's private temporary folder, with a trailing "/".
std::string RetornaDiretorioTemporario();

}  // namespace spine

// The export of a grid to a spreadsheet file (SelecionaArquivoExportacao, ExportaGridExcel).
#include "spine/export_routines.h"
