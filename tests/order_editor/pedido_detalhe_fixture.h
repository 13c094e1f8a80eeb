#pragma once
// The order editor's own tests: the editor fixture with the whole form at hand.
#include <functional>
#include <utility>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "tests/order_editor/editor_fixture.h"

namespace editortest {

using order_editor::TF_DigitacaoPedidoDetalhe;

class PedidoDetalheTest : public EditorTest {
 protected:
  using Form = TF_DigitacaoPedidoDetalhe;

  // The list's change action on the order, with `script` run in the editor while it is shown.
  void Altera(int64_t numero, std::function<void(TF_DigitacaoPedidoDetalhe&)> script) {
    EditorTest::Altera(numero, [script = std::move(script)](Editor& e) {
      script(dynamic_cast<TF_DigitacaoPedidoDetalhe&>(e));
    });
  }
};

}  // namespace editortest
