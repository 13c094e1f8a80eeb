#pragma once
// The user's rights over the order list, read from his row of Q_VerificaPermissao in one place
// each, for every screen that asks: a closed or empty row grants nothing.
namespace db {
class TDataSet;
}

namespace stock_query {

// VISUALIZAR_PEDIDOS: the orders, agents and regions of every sales region, not only his own.
bool VeTodasAsRegioes(const db::TDataSet& permissao);
// CANCELAR_PEDIDO: he may cancel orders.
bool PodeCancelarPedidos(const db::TDataSet& permissao);

}  // namespace stock_query
