#pragma once
// The statements of the stock screen's actions: the drill-down to an order, the stock update, the
// printed report and the client details. Oracle SQL with named parameters, as the screen sends them.

namespace stock_query {

// The session user's order rights, 0 when not set (usuario).
extern const char* const kSqlDireitosPedido;
// A sales team's code and description (id_equipe_venda).
extern const char* const kSqlEquipeVenda;
// One row while the order is there (sequencial_pedido).
extern const char* const kSqlPedidoExiste;
// Runs the stock-update job (Q_AtualizaEstoque); raises when the job is missing or fails.
extern const char* const kSqlAtualizaEstoque;
// The physical figures of the products listed under key 99 (Q_ConsultaRel): data_entrega,
// desconsidera_producao_dia.
extern const char* const kSqlConsultaRel;
// The client's contact and address (Q_Cliente): codigo_cliente.
extern const char* const kSqlCliente;

// Key of VELKA.CLAUSULA_IN that holds the products of the report.
inline constexpr int kChaveRelatorio = 99;

}  // namespace stock_query
