// Demo data of the order print: the products' fiscal classifications (one product left without,
// so that its items show the registration problem), IPI borne by the first company, the second
// company printing its orders in model B, and orders of today made to be printed: in the first
// company three (one paying freight, one of 20 items that goes on to a second page), in the
// second two. Keys 880101.., numbers 780101..; runs after the order demo (file-name order).
#include <string>
#include <vector>

#include "erpdb/demo/stock_orders_demo.h"
#include "erpdb/erpdb.h"
#include "platform/core/datetime.h"
#include "platform/core/variant.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

namespace {

using core::Variant;

struct PedidoImpressao {
  int64_t sequencial;
  int empresa;
  int itens;
  const char* tipoFrete;
  double frete;
  const char* observacao;
};

// The products the printed orders hold: weighed in kilos, no kit, none whose stock figures the
// other demo scripts and their checks follow.
const char* const kProdutosImpressao =
    "CODIGO_UNIDADE_PESO = 'KG' AND CODIGO_PRODUTO < 19000 AND CODIGO_PRODUTO NOT IN (10001, 10002, 10006, 10801)";

const std::vector<PedidoImpressao> kPedidos = {
    {880101, 1, 3, "C", 120, "Entregar pela manhã.\nConferir as caixas na descarga."},
    {880102, 1, 20, "F", 0, "Pedido grande: duas viagens se preciso."},
    {880103, 1, 2, "F", 0, ""},
    {880201, 2, 4, "C", 80, "Cliente novo."},
    {880202, 2, 2, "F", 0, ""},
};

}  // namespace

void Demo_stock_orders_print_demo(oracle::StandInSession& s, const erpdb::DemoOptions& options) {
  db::Transaction transaction(s);
  auto exec = [&s](const std::string& sql, const std::vector<Variant>& v = {}) { s.Exec(sql, v); };
  exec("INSERT INTO VELKA_FIS.CLASSIFICACAO_FISCAL (CODIGO_CLASSIFICACAO_FISCAL, NCM, DESCRICAO, ALIQUOTA_IPI) "
       "VALUES (1, '0201.30.00', :1, 0)",
       {"Carnes de bovino desossadas, frescas ou refrigeradas"});
  exec("INSERT INTO VELKA_FIS.CLASSIFICACAO_FISCAL (CODIGO_CLASSIFICACAO_FISCAL, NCM, DESCRICAO, ALIQUOTA_IPI) "
       "VALUES (2, '1602.50.00', :1, 5)",
       {"Preparações de carne de bovino"});
  exec(std::string("UPDATE VELKA_VEN.PRODUTO SET CODIGO_CLASSIFICACAO_FISCAL = DECODE(MOD(SEQUENCIAL_PRODUTO, 4), 3, 2, 1) "
                   "WHERE SEQUENCIAL_PRODUTO <> (SELECT MAX(SEQUENCIAL_PRODUTO) FROM VELKA_VEN.PRODUTO WHERE ") +
       kProdutosImpressao + ")");
  exec("UPDATE VELKA.CONFIG_VELKA SET RECUPERA_IPI = 1");
  exec("UPDATE VELKA_FIS.EMPRESA SET INCIDE_IPI = 1 WHERE CODIGO_EMPRESA = 1");
  exec("UPDATE VELKA_VEN.PARAMETROS SET MODELO_IMPRESSAO_PEDIDO = 'B' WHERE CODIGO_EMPRESA = 2");

  const core::TDateTime hoje = core::DateOf(s.Database().Now());
  const std::string usuario = options.settings.user.empty() ? s.UserName() : options.settings.user;
  const Variant primeiroCliente = s.QueryValue("SELECT MIN(CODIGO_CLIENTE) FROM VELKA_FIN.CLIENTE");
  // Products weighed in kilos, sold by the box ("CX") or by weight, as their unit says.
  std::vector<std::pair<int64_t, bool>> produtos;
  auto lidos = s.Query(std::string("SELECT SEQUENCIAL_PRODUTO, DECODE(CODIGO_UNIDADE_MEDIDA, 'CX', 1, 0) CAIXAS "
                                   "FROM VELKA_VEN.PRODUTO WHERE ") + kProdutosImpressao + " ORDER BY 1");
  while (lidos->Next()) produtos.push_back({lidos->Value(0).AsInteger(), lidos->Value(1).AsInteger() == 1});
  // The last of them: the product left without a classification.
  const auto [semClassificacao, semClassificacaoCaixas] = produtos.back();
  produtos.pop_back();
  int k = 0;
  for (const PedidoImpressao& p : kPedidos) {
    ++k;
    const Variant cliente(primeiroCliente.AsInteger() + k);
    exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_CRIACAO, "
         "DATA_ENTREGA, SITUACAO, EXPEDIDO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, "
         "USUARIO_DIGITACAO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, "
         "SEQUENCIAL_REGIAO_VENDA, ID_SECAO_COMERCIAL, SITUACAO_SINTEGRA, MERCADO, PEDIDO_CLIENTE, "
         "CODIGO_MODALIDADE_FRETE, TIPO_FRETE, VALOR_FRETE, ID_EQUIPE_VENDA, OBSERVACAO_PEDIDO, IMPRESSO) "
         "VALUES (:1, :2, :3, :4, :4, :5, 'E', 0, 1, :6, 1, 1, :7, :3, 2, 1, "
         "(SELECT SEQUENCIAL_REGIAO_VENDA FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :6), 1, 'H', 'I', 'S/N', "
         "'0', :8, :9, :10, :11, 0)",
         {p.sequencial, p.sequencial - 100000, p.empresa, Variant::DateTime(hoje + 9.0 / 24), Variant::DateTime(hoje + 2),
          cliente, usuario, p.tipoFrete, p.frete, p.empresa == 2 ? Variant(1) : Variant::Null(),
          p.observacao[0] ? Variant(p.observacao) : Variant::Null()});
    // The first company's last order has the product without a classification.
    for (int i = 1; i <= p.itens; ++i) {
      const auto [produto, caixas] = p.sequencial == 880103 && i == 2
                                         ? std::pair<int64_t, bool>{semClassificacao, semClassificacaoCaixas}
                                         : produtos[(k * 3 + i) % produtos.size()];
      exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
           "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, "
           "VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE) "
           "VALUES (:1, :2, :3, :4, :5, :5, 0, NULL, :6, :6, 0, 'B', 1)",
           {p.sequencial * 100 + i, p.sequencial, produto, caixas ? "U" : "P", caixas ? 2.0 + i : 10.5 * i,
            20.0 + i * 1.25 + (i == 4 ? 0.125 : 0)});
    }
  }
  erpdb::CompletaPesoBruto(s, kPedidos.front().sequencial, kPedidos.back().sequencial);
  transaction.Commit();
}
