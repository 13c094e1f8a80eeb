#pragma once
// The order editor's own item tests: the items' fixture with the whole form at hand.
#include "tests/order_editor/itens_base_fixture.h"
#include "tests/order_editor/pedido_detalhe_fixture.h"

namespace itenstest {

using order_editor::TF_DigitacaoPedidoDetalhe;
using ItensTest = ItensSobre<editortest::PedidoDetalheTest>;

}  // namespace itenstest
