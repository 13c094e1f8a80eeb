#pragma once
// The statements of the order editor: its items, the situation of the order, the client and
// category behind the header fields, and the server blocks that close and reopen an order.
#include <string>

namespace order_editor {

// The order's items with their product, price table, values (each rounded to 2 places), weights
// and volumes, and the order's totals over the items not cancelled.
const std::string& SqlItemPedido();
extern const char* const kSqlModificaItemPedido;
extern const char* const kSqlModificaItemPedidoComissao;
extern const char* const kSqlInsereItemPedido;
extern const char* const kSqlExcluiItemPedido;
// The situation texts of :SEQUENCIAL_PEDIDO as the editor shows them.
const std::string& SqlBuscaSituacao();
extern const char* const kSqlCliente;
extern const char* const kSqlCategoria;
extern const char* const kSqlEspecieCobranca;
extern const char* const kSqlEntidade;
extern const char* const kSqlLocalEntrega;
extern const char* const kSqlModalidadePadrao;
extern const char* const kSqlExcluirItensPedido;
// The order of a returned-goods bulletin with its re-invoicing rows and items, in one block.
extern const char* const kSqlExcluiPedidoBoletim;

extern const char* const kSqlFechaPedido;
extern const char* const kSqlValidaPedido;
extern const char* const kSqlReabrePedido;
extern const char* const kSqlReabrePedidoDistribuicao;

}  // namespace order_editor

namespace order_editor {

// The category candidates by the company switch: the agent's (:REPRESENTANTE), the client's
// (:CLIENTE), or both in the order the switch gives, each row with CODIGO, DESCRICAO, PADRAO,
// PRINCIPAL, TIPO, FATURAMENTO_PRODUTO_FALTA and CATEGORIA_PEDIDO (the number of distinct
// categories); `condicao` narrows every part. A switch outside 0 to 3 offers none (empty text).
std::string SqlCategorias(int filtro, const std::string& condicao = {});

// The payment conditions the client's credit situation allows (:CLIENTE) for the price table
// numbered :NUMERO_TABELA: by the table's conditions, by its items' conditions, or any for a table
// of one price; `condicao` narrows them.
std::string SqlCondicoesCliente(const std::string& condicao = {});

}  // namespace order_editor
