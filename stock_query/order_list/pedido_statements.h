#pragma once
// The statements of the sales-order list: its main query with the search markers, the items of the
// listed orders, the company, parameter and rights datasets, and the update statements of the
// orders and their observations.
#include <string>

namespace stock_query {

// The list: every order of :CODIGO_EMPRESA the user may see, with its item totals and situation.
// Markers: /*FILTRO_DATA*/, /*FILTRO_PEDIDO*/ and /*FILTRO_ROMANEIO*/ in each branch, /*FILTRO*/
// and /*FILTRO_SITUACAO*/ at the outer level.
const std::string& SqlPedidos();
// The items of the order :SEQUENCIAL_PEDIDO, then the marker /*FILTRO*/.
const std::string& SqlItensPedido();
// The value of one item as the list adds it up: in the region branch rounded to 2 decimals with the
// item's average stock weight, in the team branch as it is with the product's net weight.
std::string ValorItem(bool arredondado);

extern const char* const kSqlEmpresa;
extern const char* const kSqlParametros;
extern const char* const kSqlVerificaPermissao;
extern const char* const kSqlEspecieCobranca;
extern const char* const kSqlAcordoComercial;
extern const char* const kSqlObservacoes;
extern const char* const kSqlNotaSaida;
extern const char* const kSqlVerificaBoletimOcorrencia;
extern const char* const kSqlFuncionarioPedido;
extern const char* const kSqlConfiguracaoPedido;
// The client's overdue debts in a company, oldest first: titles of charge kinds CO and CA past due
// and returned post-dated cheques whatever their due date; none when the company does not check.
extern const char* const kSqlClienteInadimplente;

extern const char* const kSqlModificaPedido;
extern const char* const kSqlInserePedido;
extern const char* const kSqlExcluiPedido;
extern const char* const kSqlModificaObservacoes;

// The search's conditions, as the markers receive them.
extern const char* const kFiltroDataPedido;
extern const char* const kFiltroItensListados;

}  // namespace stock_query
