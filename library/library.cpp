#include "library/library.h"

#include "bank_slips/cnab/tcobranca.h"
#include "bank_slips/mapeamento_json.h"
#include "bank_slips/registro_bancos.h"
#include "framework/error_form.h"
#include "framework/lookups.h"
#include "framework/report_hooks.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "order_items/price_release/liberacao_preco.h"
#include "spine/life_cycle.h"
#include "stock_query/consulta_estoque_vendas.h"
#include "stock_query/loading_list/adiciona_pedido_romaneio.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido.h"
#include "stock_query/order_list/digitacao_pedido_cancelamento.h"
#include "stock_query/order_list/digitacao_pedido_consulta_saldo.h"
#include "stock_query/order_list/digitacao_pedido_mover.h"
#include "stock_query/order_list/digitacao_pedido_parametro_relatorio.h"
#if ERP_WITH_QT_VIEW
#include "platform/report/qt_renderer.h"
#include "platform/ui_qt/view.h"
#endif

namespace spine {

void AssembleLibrary() {
  // The shared forms, in the order the start-up creates them and LibExit frees them.
  RegisterSharedForm(framework::F_PesquisaGlobal);
  RegisterSharedForm(framework::F_PesquisaGlobal2);
  RegisterSharedForm(framework::F_PesquisaGlobal5);
  RegisterSharedForm(framework::F_PesquisaGlobal5Report);
  RegisterSharedForm(framework::F_Erro);
  RegisterErrorTranslator(framework::TranslateException);

  RegisterStockQueryForm<stock_query::TF_ConsultaEstoqueVendas>();
  // The order list, also for a host that opens it by name; the screens it opens come with their units.
  ui::RegisterFormClass("TF_DigitacaoPedido", stock_query::CriaListaPedidos);
  stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
  order_editor::InstalaEditorPedido();
  order_items::InstalaEditorItemPedido();
  order_items::InstalaLiberacaoPrecoPedido();
  ui::RegisterFormClass<order_items::TF_LiberacaoPreco>("TF_LiberacaoPreco");
  stock_query::InstalaCancelamentoPedido();
  stock_query::InstalaConsultaSaldoPedido();
  stock_query::InstalaMoverPedido();
  stock_query::InstalaImpressaoPedidos();
  stock_query::InstalaRomaneio();

  // The bank classes with all their operations and the slip-API mapping lists.
  cobranca::RegistrarBancos();
  cobranca::RegistrarArquivosBancos();
  cobranca::CriarMapeamentosJSON();

  framework::InstallReportHooks();

  // The one choice made when the library is built: with or without its Qt window layer. Installed,
  // the view comes up where the host asked for it or a person can see the windows, and the host's
  // script of user actions with it; reports draw through Qt with it, and without it only paginate.
#if ERP_WITH_QT_VIEW
  report::InstallQtRenderer();
  ui_qt::InstallFromEnvironment();
  ui_qt::InstallScriptFromEnvironment();
#endif
}

}  // namespace spine
