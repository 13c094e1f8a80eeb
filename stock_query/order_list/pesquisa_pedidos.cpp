/*
 * Turns the choices of the search boxes into dates, SQL conditions and bound values.
 * ValidaPesquisa is the early check and runs the same CondicaoDaPesquisa that later builds the
 * condition, so both accept the same texts. Two tables, indexed by the enums of the header, supply
 * the columns, markers and operators.
 */
#include "stock_query/order_list/pesquisa_pedidos.h"

#include <cctype>

#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"

namespace stock_query {

Periodo PeriodoDaPesquisa(int periodo, core::TDateTime agora, core::TDateTime data, core::TDateTime dataFinal) {
  const core::TDateTime hoje = core::DateOf(agora);
  // Days since Monday: DayOfWeek gives 1 for Sunday.
  const int desdeSegunda = (core::DayOfWeek(hoje) + 5) % 7;
  // Sunday gives (1 + 5) % 7 = 6 and Monday (2 + 5) % 7 = 0, so a Sunday closes the week begun six
  // days before.
  const core::TDateTime segunda = hoje - desdeSegunda;
  const core::DateParts d = core::DecodeDate(hoje);
  const core::TDateTime primeiroDoMes = core::EncodeDate(d.year, d.month, 1);
  switch (periodo) {
    case ppHoje: return {hoje, hoje};
    case ppOntem: return {hoje - 1, hoje - 1};
    case ppEstaSemana: return {segunda, hoje};
    case ppSemanaPassada: return {segunda - 7, segunda - 1};
    case ppEsteMes: return {primeiroDoMes, hoje};
    // Counting from the first of the month avoids months of unequal length: on 15 March this is 1
    // February to the last day of February.
    case ppMesPassado: return {core::IncMonth(primeiroDoMes, -1), primeiroDoMes - 1};
    // Any number outside the list also lands here and uses the typed dates.
    default: return {core::DateOf(data), core::DateOf(dataFinal)};
  }
}

namespace {

struct Campo {
  const char* coluna;
  const char* marcador;
  bool texto;  // compared as text by the comparison operators
  const char* nome;  // as the search's field list names it
};
// Indexed by CampoPesquisa, so the rows must keep the order of that enum.
const Campo kCampos[] = {
    {"PEDIDO.NUMERO_PEDIDO", "/*FILTRO_PEDIDO*/", true, "Número Pedido"},
    {"SEQUENCIAL_CATEGORIA_PEDIDO", "/*FILTRO*/", false, "Categoria"},
    {"ROMANEIO.SEQUENCIAL_ROMANEIO", "/*FILTRO_ROMANEIO*/", false, "Romaneio"},
    {"CODIGO_CLIENTE", "/*FILTRO*/", false, "Cliente"},
    {"CGC_CLIENTE", "/*FILTRO*/", true, "CNPJ/CPF Cliente"},
    {"CODIGO_EQUIPE_VENDA", "/*FILTRO*/", false, "Equipe de Venda"},
    {"SEQUENCIAL_REGIAO_VENDA", "/*FILTRO*/", false, "Região de Venda"},
};
// An unknown field number falls back to the order number.
const Campo& CampoDe(int campo) { return kCampos[campo >= 0 && campo <= cpRegiaoVenda ? campo : 0]; }
// Indexed by OperadorPesquisa. The three LIKE entries differ only in where CondicaoDaPesquisa puts
// the "%" in the value.
const char* const kOperadores[] = {"LIKE", "LIKE", "LIKE", "=", "<", "<=", ">", ">=", "<>"};

}  // namespace

// For the sales team "12 - Sul" becomes "12"; other fields keep the text as typed.
std::string ValorDaPesquisa(int campo, const std::string& texto) {
  if (campo != cpEquipeVenda) return texto;
  std::string digitos;
  for (char c : texto)
    if (std::isdigit(static_cast<unsigned char>(c))) digitos += c;
  return digitos;
}

// The condition is built only for the exception it may raise, and its result is dropped. An empty
// text passes, as there is nothing to search for.
void ValidaPesquisa(int campo, int operador, const std::string& texto) {
  if (texto.empty()) return;
  if (ValorDaPesquisa(campo, texto).empty())
    throw core::Exception("Equipe de Venda: '" + texto + "' não tem o código da equipe. Informe o código (números).");
  (void)CondicaoDaPesquisa(campo, operador, texto);
}

bool PesquisaSemPeriodo(int campo, const std::string& texto) {
  return (campo == cpNumeroPedido || campo == cpRomaneio) && !texto.empty();
}

CondicaoPesquisa CondicaoDaPesquisa(int campo, int operador, const std::string& texto) {
  const Campo& c = CampoDe(campo);
  const int op = operador >= 0 && operador <= opDiferente ? operador : opIgual;
  const std::string valor = ValorDaPesquisa(campo, texto);
  CondicaoPesquisa r;
  r.marcador = c.marcador;
  r.condicao = std::string(" AND ") + c.coluna + " " + kOperadores[op] + " :" + kParametroPesquisa;
  // The LIKE operators bind text even for numeric fields: client "12" with opContendo gives " AND
  // CODIGO_CLIENTE LIKE :VALOR_PESQUISA" bound to "%12%", with no number check.
  if (op == opContendo) {
    r.valor = "%" + valor + "%";
  } else if (op == opIniciado) {
    r.valor = valor + "%";
  } else if (op == opFinalizado) {
    r.valor = "%" + valor;
  } else if (c.texto) {
    r.valor = valor;
  } else {
    double numero = 0;
    if (!core::TryStrToFloat(valor, numero))
      throw core::Exception(std::string(c.nome) + ": '" + valor + "' não é um número. Informe só o código (números).");
    r.valor = numero;
  }
  return r;
}

std::string FiltroSituacoes(const std::array<bool, 8>& marcadas) {
  // The texts must stay in the order of the tick boxes, as the index i links the two.
  static const char* const kTextos[] = {" 'Incompleto' ", " 'Pendente' ",  " 'Expedido' ",  " 'Em Expedição' ",
                                        " 'Aprovado' ",   " 'Cancelado' ", " 'Faturado' ", " 'Reprovado' "};
  std::string lista;
  int n = 0;
  for (size_t i = 0; i < marcadas.size(); ++i) {
    if (!marcadas[i]) continue;
    if (n++ > 0) lista += ",";
    lista += kTextos[i];
  }
  // The 8 is the size of the array. With Pendente and Aprovado ticked, n is 2 and the IN list
  // holds those two texts.
  if (n == 0 || n == 8) return {};
  return " AND (SITUACAO_PED IN ( " + lista + " ) ) ";
}

}  // namespace stock_query
