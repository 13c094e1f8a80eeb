#pragma once
// What the order editor hands the price-release forms: the request of one item's release and the
// release list it drives. The release forms are installed by their own unit; until then the list
// says that the release is not available here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/datetime.h"

namespace db {
class TDataSet;
}

namespace order_editor {

class TF_DigitacaoPedidoDetalhe;

// One release on behalf of an order, fields in the release form's order.
struct TLiberacaoTelaPedido {
  double CODIGO_CLIENTE = 0;
  double CODIGO_EMPRESA = 0;
  double CODIGO_REPRESENTANTE = 0;
  double SEQUENCIAL_TABELA_PRECO = 0;
  // Codes travel as the text they are written in.
  std::string NUMERO_TABELA;
  std::string CODIGO_PRODUTO;
  double PRECO_ANTERIOR = 0;
  double PRECO_LIBERADO = 0;
  core::TDateTime DATA = 0;
  double COMISSAO = 0;
  double ALTERA_COMISSAO = 0;
  double PRECO_CUSTO_ANTERIOR = 0;
  double PRECO_CUSTO_LIBERADO = 0;
  double ALTERA_PRECO_CUSTO = 0;
  double VENDA_LIBERADA = 0;
  double LIBERADO_PRECO_FORA_ALCADA = 0;
  double PESO_MINIMO_LIBERACAO = 0;
  double SEQUENCIAL_CONDICAO_PAGAMENTO = 0;
  std::string CODIGO_CONDICAO_PAGAMENTO;
  double SEQUENCIAL_ITEM_PEDIDO = 0;
};

// The release list form (F_LiberacaoPreco) and its detail, as the order editor uses them.
class ILiberacaoPreco {
 public:
  virtual ~ILiberacaoPreco() = default;
  // DBLookupComboBox1's key value.
  virtual void SelecionaEmpresa(double codigoEmpresa) = 0;
  virtual void B_LocalizaClick() = 0;
  // The listed releases, with ID_LIBERACAO_PRECO.
  virtual db::TDataSet& MainTable() = 0;
  // B_NovoClick with B_Altera (the current release) or with B_Novo (a new one); shown modally.
  virtual void AlteraLiberacao() = 0;
  virtual void NovaLiberacao() = 0;
  // The detail form's vLiberacaoTelaPedido: one element while it works for an order.
  virtual std::vector<TLiberacaoTelaPedido>& vLiberacaoTelaPedido() = 0;
};

using FabricaLiberacaoPreco = std::function<std::unique_ptr<ILiberacaoPreco>(TF_DigitacaoPedidoDetalhe&)>;
// Installs the release forms; an empty factory puts back the one that says they are not available.
void InstalaLiberacaoPreco(FabricaLiberacaoPreco fabrica);

}  // namespace order_editor
