// The global routines that run a statement on "Data_Base".
#include <string>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/identifiers.h"
#include "spine/shared_query.h"

namespace spine {

namespace {

// The first column of the first row, Null when there is no row.
core::Variant FirstValue(db::TQuery& q) {
  q.Open();
  // Null stands both for no row and for a null column. A caller that must tell them apart opens
  // the query itself, as CategoriaPedidoAtiva does.
  if (q.IsEmpty() || q.FieldCount() == 0) return core::Variant();
  return q.Fields(0).Value();
}

}  // namespace

std::string RetornaNomeEmpresa(double Codigo) {
  // Zero and negative codes stand for all companies and are answered without a query.
  if (Codigo <= 0) return "<Todas>";
  SharedQuery q("SELECT RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(Codigo);
  return core::AnsiUpperCase(FirstValue(q).AsString());
}

namespace {

bool LooksLikePicture(const std::string& b) {
  // The comparison takes at most as many bytes as the signature has. A blob shorter than that,
  // even an empty one, compares unequal instead of raising.
  auto starts = [&](std::string_view sig) { return b.compare(0, sig.size(), sig) == 0; };
  return starts("\x89PNG\r\n\x1a\n") || starts("\xff\xd8\xff") || starts("BM");
}

}  // namespace

std::unique_ptr<TBitmap> RetornaLogotipoEmpresa() {
  try {
    SharedQuery q("SELECT LOGOTIPO FROM VELKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = VELKA.PKG_VELKA.GET_EMPRESA");
    core::Variant logo = FirstValue(q);
    if (logo.IsNull() || !LooksLikePicture(logo.Bytes())) return nullptr;  // nothing a bitmap could load
    return std::make_unique<TBitmap>(TBitmap{logo.Bytes()});
  } catch (...) {
    // A failed query ends in the same nullptr as a missing or unrecognised logo, so callers have
    // one case to handle and cannot learn the cause.
    return nullptr;
  }
}

std::string RetornaUsuario() {
  SharedQuery q("SELECT USER FROM DUAL");
  return FirstValue(q).AsString();
}

int64_t RetornaCodigoUsuario() {
  SharedQuery q("SELECT UID FROM DUAL");
  return FirstValue(q).AsInteger();
}

core::Variant RetornaEmpresa() {
  SharedQuery q("select VELKA.PKG_VELKA.Get_Empresa EMPRESA from dual");
  core::Variant v = FirstValue(q);
  // Null is passed on before the integer conversion, so that having no company stays distinct from
  // company 0.
  return v.IsNull() ? v : core::Variant(v.AsInteger());
}

core::Variant RetornaConfiguracao(const std::string& Coluna) {
  // A column name cannot be a bind parameter, so it becomes part of the statement text and has to
  // go through CheckedIdentifier first.
  SharedQuery q("SELECT " + CheckedIdentifier(Coluna) + " FROM VELKA.CONFIG_VELKA");
  return FirstValue(q);
}

bool CalculoFaturamentoMetodoC() { return RetornaConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_C"; }

std::string RetornaRamoAtividade(double Codigo) {
  SharedQuery q("SELECT RAMO_ATIVIDADE FROM VELKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(Codigo);
  return FirstValue(q).AsString();
}

bool CategoriaPedidoAtiva(double Categoria) {
  // Zero means that no category was given, which counts as active. For other codes a false result
  // has already been explained to the user in a message box, so callers need not add their own.
  if (Categoria == 0) return true;
  SharedQuery q(
      "SELECT ATIVA FROM VELKA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO");
  q.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(Categoria);
  q.Open();
  if (q.IsEmpty()) {
    ui::MessageBox("Categoria não cadastrada!", "Atenção", ui::MB_OK | ui::MB_ICONWARNING);
    return false;
  }
  const db::TField& ativa = q.Fields(0);
  if (ativa.AsInteger() == 0) {  // a null flag reads as 0, as the field's integer value does
    ui::MessageBox("Atenção! Esta categoria está desativada!", "Atenção", ui::MB_OK | ui::MB_ICONERROR);
    return false;
  }
  return true;
}

int64_t EntidadeAtiva(double Id) {
  SharedQuery q("SELECT ATIVA FROM VELKA_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID_ENTIDADE");
  q.ParamByName("ID_ENTIDADE").SetAsFloat(Id);
  // An id without a row gives 0 as well, because FirstValue answers Null for it.
  return FirstValue(q).AsInteger();  // Null reads as 0
}

core::TDateTime DataHoraServidor() {
  SharedQuery q("SELECT SYSDATE FROM DUAL");
  return FirstValue(q).AsDateTime();
}

namespace {

std::string LookupStatement(const std::string& Tabela, const std::string& Campo, const std::string& Chave,
                            const std::string& Condicao) {
  std::string sql = "SELECT " + CheckedIdentifierList(Campo) + " FROM " + CheckedIdentifier(Tabela) +
                    " WHERE " + CheckedIdentifier(Chave) + " = :1";
  // The condition is SQL that goes in as written. With key K and condition "A = 1 OR B = 2" the
  // statement ends in "WHERE K = :1", then "AND (A = 1 OR B = 2)"; without the parentheses the OR
  // would let in rows of other keys.
  if (!Condicao.empty()) sql += "\nAND (" + Condicao + ")";
  return sql;
}

}  // namespace

core::Variant BuscaValor(const std::string& Tabela, const std::string& Campo, const std::string& Chave,
                         const core::Variant& Valor, const std::string& Condicao) {
  SharedQuery q(LookupStatement(Tabela, Campo, Chave, Condicao));
  // The key is bound as text here and the server converts it to the column's type, whereas
  // BuscaValores binds the value with its own type.
  q.ParamByName("1").SetAsString(Valor.AsString());
  return FirstValue(q);
}

std::unique_ptr<db::TParams> BuscaValores(const std::string& Tabela, const std::string& Campo,
                                          const std::string& Chave, const core::Variant& Valor,
                                          const std::string& Condicao) {
  SharedQuery q(LookupStatement(Tabela, Campo, Chave, Condicao));
  q.ParamByName("1").SetValue(Valor);
  q.Open();
  // No row gives nullptr, so a returned list always describes a row that exists. Only the first
  // row is read.
  if (q.IsEmpty()) return nullptr;
  auto list = std::make_unique<db::TParams>();
  for (int i = 0; i < q.FieldCount(); ++i) {
    const db::TField& f = q.Fields(i);
    db::TParam& p = list->Add(f.FieldName());
    p.SetParamType(db::ptInputOutput);
    p.SetDataType(f.DataType());
    // The value is stored as text even though the parameter records the field's own type, and a
    // null field turns into an empty string.
    p.SetValue(core::Variant(f.IsNull() ? std::string() : f.AsString()));
  }
  return list;
}

// Each successful call advances the sequence, so a number that is fetched and then not used leaves
// a gap.
double ProximoSequencial(const std::string& Nome) {
  std::string nome = core::Trim(Nome);
  try {
    SharedQuery q("SELECT " + CheckedIdentifier(nome) + ".NEXTVAL SEQUENCIAL FROM DUAL");
    core::Variant v = FirstValue(q);
    if (v.IsNull()) throw core::Exception("no value");
    return v.AsFloat();
  } catch (const core::EDatabaseError& e) {
    // Another user's save held the file past the wait: the sequence is there.
    if (e.NativeCode() == core::EDatabaseError::kResourceBusy) throw;
    // Reached by database errors other than the busy one, which was rethrown unchanged so that the
    // caller still sees its native code.
    throw core::Exception("Sequence " + nome + " não existe!");
  } catch (const std::exception&) {
    throw core::Exception("Sequence " + nome + " não existe!");
  }
}

// Removes the values stored under one key. InsereClausulaIn only adds, so a key that is used again
// must be cleared first or its old values stay in the set.
void LimpaClausulaIn(int Chave) {
  SharedQuery q("DELETE VELKA.CLAUSULA_IN WHERE CHAVE = :Chave");
  q.ParamByName("Chave").SetAsInteger(Chave);
  q.ExecSQL();
}

namespace {

const char* ColunaClausulaIn(const core::Variant& Valor) {
  switch (Valor.Type()) {
    case core::VarType::Integer:
    case core::VarType::Float:
    // The numeric types share one return on purpose of identity: InsereClausulaIn compares the
    // returned pointers, not the texts, and two separate literals need not have the same address.
    case core::VarType::Currency: return "NUMERO";
    case core::VarType::DateTime: return "DATA";
    case core::VarType::String: return "CARACTER";
    default: throw core::Exception("Tipo de dado inválido!");
  }
}

}  // namespace

void InsereClausulaIn(int Chave, const core::Variant& Valor) { InsereClausulaIn(Chave, std::vector<core::Variant>{Valor}); }

void InsereClausulaIn(int Chave, const std::vector<core::Variant>& Valores) {
  constexpr size_t kPorComando = 250;
  std::vector<const char*> colunas;
  colunas.reserve(Valores.size());
  // Every column is determined before the first insert, so a value of an unsupported type raises
  // before anything is written.
  for (const core::Variant& v : Valores) colunas.push_back(ColunaClausulaIn(v));
  // Each run of values of one column, up to kPorComando, is one statement; a single value keeps
  // the plain statement.
  for (size_t inicio = 0; inicio < Valores.size();) {
    // Starting one past inicio guarantees progress. 600 integers go out as runs of 250, 250 and
    // 100; the values 1, 2, "A", 3 make three statements, because only neighbours of the same
    // column are joined. An empty list sends nothing.
    size_t fim = inicio + 1;
    while (fim < Valores.size() && fim - inicio < kPorComando && colunas[fim] == colunas[inicio]) ++fim;
    const size_t n = fim - inicio;
    auto nome = [n](size_t i) { return n == 1 ? std::string("VALOR") : "V" + std::to_string(i); };
    std::string sql = std::string("INSERT INTO VELKA.CLAUSULA_IN (CHAVE, ") + colunas[inicio] + ") ";
    if (n == 1) {
      sql += "VALUES (:CHAVE, :VALOR)";
    } else {
      // Two numbers give "SELECT :CHAVE, :V0 FROM DUAL UNION ALL SELECT :CHAVE, :V1 FROM DUAL".
      // UNION ALL keeps repeated values, which a plain UNION would merge.
      for (size_t i = 0; i < n; ++i) sql += (i ? " UNION ALL SELECT :CHAVE, :" : "SELECT :CHAVE, :") + nome(i) + " FROM DUAL";
    }
    SharedQuery q(sql);
    q.ParamByName("CHAVE").SetAsInteger(Chave);
    // Bound with its own type, so that the server need not read regional number and date texts.
    for (size_t i = 0; i < n; ++i) q.ParamByName(nome(i)).SetValue(Valores[inicio + i]);
    q.ExecSQL();
    inicio = fim;
  }
}

void SubstituiSQL(db::TQuery& Query, const std::string& Antigo, const std::string& Novo) {
  db::TStringList& sql = Query.SQL();
  std::vector<std::string> lines = sql.Lines();
  for (std::string& line : lines) line = SubstituiTexto(line, Antigo, Novo);
  // The SQL is assigned only when a line really changed, so a replacement that finds nothing
  // leaves the query alone. Lines are handled one at a time, so Antigo cannot match across a line
  // break.
  if (lines != sql.Lines()) sql.Assign(lines);
}

// A blob counts when written since the row was read; another field, while editing, when the text
// of its new value differs from its old one, and while inserting, when it holds a value. A row
// being inserted into an empty query is still a record to look at.
bool RegistroAlterado(db::TDataSet* Query) {
  if (Query == nullptr || !Query->Active()) return false;
  db::TDataSetState state = Query->State();
  if (Query->IsEmpty() && state != db::dsInsert) return false;
  // The first changed field ends the scan. In states other than edit and insert, only a blob can
  // make the result true.
  for (int i = 0; i < Query->FieldCount(); ++i) {
    const db::TField& f = Query->Fields(i);
    if (f.IsBlob()) {
      if (f.Modified()) return true;
    } else if (state == db::dsEdit) {
      if (f.NewValue().AsString() != f.OldValue().AsString()) return true;
    } else if (state == db::dsInsert) {
      if (!f.IsNull()) return true;
    }
  }
  return false;
}

std::string LeParametrosSessaoBDE() {
  // The rows are read in full, and the first query's block ends, before they are deleted. A row
  // "*BDE*SERVER NAME" with the value X becomes the line "SERVER NAME=X". Once the rows are gone,
  // a second call returns an empty text unless new ones were written.
  std::string lines;
  {
    SharedQuery q("select * from VELKA.VELKA_SESSION where name like '*BDE*%' order by n_value");
    q.Open();
    if (q.IsEmpty()) return lines;
    db::TField& name = q.FieldByName("NAME");
    db::TField& value = q.FieldByName("C_VALUE");
    for (q.First(); !q.Eof(); q.Next()) {
      if (!lines.empty()) lines += "\n";
      lines += core::StringReplace(name.AsString(), "*BDE*", "", core::rfReplaceAll) + "=" + value.AsString();
    }
  }
  SharedQuery del("delete VELKA.VELKA_SESSION where name like '*BDE*%'");
  del.ExecSQL();
  return lines;
}

}  // namespace spine
