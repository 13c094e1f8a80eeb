#pragma once
// The printed orders of the order print dialog: "Venda" (Report1), "Distribuição" (Report2) and
// model B (RepModeloB). A4 portrait, one group per order with its head, its items (the item titles
// again on each page an order goes on to, "**Continua**" at the foot of the page it goes on from),
// its totals and notes; title "Pedidos de Venda", footer with the print time and the page count.
#include <string>

#include "platform/report/model.h"

namespace stock_query {

enum class LayoutPedido { Venda, Distribuicao, ModeloB };

// The design of one layout. Band names: "ppHeaderBand1" (page header), "ppGroupHeaderBand1"
// (order head, group on NUMERO_PEDIDO), "ppGroupHeaderItens" (item titles), "ppDetailBand4" (item),
// "ppContinua" (continuation mark), "ppGroupFooterBand1" (totals and notes), "ppFooterBand1".
report::Report DesenhoRelatorioPedidos(LayoutPedido layout);

// "99.999.999/9999-99;0;_": the digits into the mask, a missing digit shown as "_"; empty stays
// empty. An 11-digit CPF goes through "999.999.999-99".
std::string MascaraCnpj(const std::string& digitos);

inline constexpr const char* kTextoDivergencia =
    "* Divergência: Favor Verificar ! Produto com problemas cadastrais (Ex: Grupo de ICMS)";
inline constexpr const char* kObservacaoExpedicao = "Observação Expedição";
inline constexpr const char* kFormatoQuantidade = "#,0.000;(#,0.000)";
inline constexpr const char* kFormatoValor = "#,0.00;(#,0.00)";

}  // namespace stock_query
