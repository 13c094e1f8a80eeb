// Runs after stock_demo.cpp (the demo files run in file-name order) and completes its orders.
#include "erpdb/demo/stock_orders_demo.h"

#include <cmath>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "platform/core/datetime.h"
#include "platform/core/variant.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

namespace erpdb {
namespace {

using core::Variant;

// The orders of each company issued today, one for each way the list shows an order.
enum class Caso { Pendente, Incompleto, Aprovado, EmExpedicao, Expedido, Faturado, Cancelado, Reprovado, Contrato,
                  AprovadoComAprovacao };
struct PedidoDoDia {
  Caso caso;
  const char* situacao;
  int fechado;
  int categoria;
};
const std::vector<PedidoDoDia> kPedidosDoDia = {
    {Caso::Pendente, "E", 1, 1},   {Caso::Incompleto, "E", 0, 1}, {Caso::Aprovado, "A", 1, 1},
    {Caso::EmExpedicao, "A", 1, 1}, {Caso::Expedido, "A", 1, 1},  {Caso::Faturado, "F", 1, 1},
    {Caso::Cancelado, "C", 1, 1},  {Caso::Reprovado, "R", 1, 1},  {Caso::Contrato, "A", 1, 1},
    {Caso::AprovadoComAprovacao, "A", 1, 2},
};

class OrderBuilder {
 public:
  OrderBuilder(oracle::StandInSession& s, std::string user)
      : s_(s), user_(user.empty() ? s.UserName() : std::move(user)), hoje_(core::DateOf(s.Database().Now())) {}

  void Run() {
    Reference();
    People();
    CompleteOrders();
    const int empresas = static_cast<int>(s_.QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PARAMETROS").AsInteger());
    for (int c = 1; c <= empresas; ++c) OrdersOfToday(c);
    // The server's card pre-authorisation of every order, so that one paid by card asks its link
    // for its items' value and a tenth more for the weighing (recomputed before the link is asked).
    Exec("INSERT INTO VELKA_VEN.PRE_AUTORIZACAO_PEDIDO (SEQUENCIAL_PEDIDO, PERCENTUAL) "
         "SELECT SEQUENCIAL_PEDIDO, 10 FROM VELKA_VEN.PEDIDO");
  }

 private:
  void Exec(const std::string& sql, const std::vector<Variant>& v = {}) { s_.Exec(sql, v); }

  void Reference() {
    Exec("INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, NECESSITA_APROVACAO, "
         "CODIGO_MODELO_NF) VALUES (2, :1, 1, 'S', '55')",
         {"Venda com Aprovação"});
    Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET NECESSITA_APROVACAO = 'N', CODIGO_MODELO_NF = '55' "
         "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
    const char* condicoes[][3] = {{"1", "001", "À Vista"}, {"2", "028", "28 Dias"}, {"3", "2835", "28/35 Dias"}};
    for (auto& c : condicoes)
      Exec("INSERT INTO VELKA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, "
           "DESCRICAO) VALUES (:1, :2, :3)",
           {std::stoi(c[0]), c[1], c[2]});
    Exec("INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, VALIDA_MINIMO_PARCELAS, "
         "VALOR_MINIMO_PARCELA) VALUES (1, :1, 'CO', 1, 150)",
         {"Boleto Bancário"});
    Exec("INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (2, 'Carteira', 'CA')");
    Exec("INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (3, :1, 'CT')",
         {"Cartão de Crédito"});
    Exec("INSERT INTO VELKA_VEN.SECAO_COMERCIAL (ID_SECAO_COMERCIAL, DESCRICAO) VALUES (1, 'Varejo')");
    // Every company: its own price table; the first works by region, the second by sales team.
    Exec("INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO) "
         "SELECT CODIGO_EMPRESA, CODIGO_EMPRESA * 10 + 1, CODIGO_EMPRESA, :1 || CODIGO_EMPRESA "
         "FROM VELKA_VEN.PARAMETROS",
         {"Tabela Padrão Empresa "});
    Exec("UPDATE VELKA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = DECODE(CODIGO_EMPRESA, 2, 'E', 'R'), "
         "TIPO_NOME_CLIENTE = DECODE(CODIGO_EMPRESA, 2, 'R', 'F'), FRETE_PADRAO = '0', UTILIZA_ORDEM_CARREGAMENTO = 0, "
         "VALIDAR_TIPO_FRETE_ROMANEIO = 1, TIPO_DIAS_MAXIMO_ENTREGA = 'C', DIAS_MAXIMO_ENTREGA = 30, "
         "ID_ESPECIE_COBRANCA_PADRAO = 1, EXPEDICAO_MANUAL_SIMPLIFICADA = 0");
    Exec("UPDATE VELKA.CONFIG_VELKA SET GERAR_ROMANEIO_PEDIDO = 1, CODIGO_PAIS_EMPRESA = 1058");
    Exec("INSERT INTO VELKA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO, CODIGO_EMPRESA) "
         "VALUES (1, '10', 'Equipe Capital', 2)");
    Exec("INSERT INTO VELKA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO, CODIGO_EMPRESA) "
         "VALUES (2, '12', 'Equipe Interior', 2)");
  }

  // The sales user: every right of the list but changing approved orders; the teams and regions he
  // works in. The second typist sees only what he typed.
  void People() {
    Exec("UPDATE VELKA_RH.FUNCIONARIO SET CANCELAR_PEDIDO = 1, ALTERAR_PEDIDOS = 1, ALTERA_PEDIDO_APROVADO = 0, "
         "VISUALIZAR_PEDIDOS = 1, VISUALIZA_PEDIDOS_USUARIO = 0, VISUALIZAR_REGIOES = 1, "
         "PERMITE_LIBERAR_PRECO_VENDA = 1, PERMITE_GERAR_ROM_TELA_PEDIDO = 1, CODIGO_ENTIDADE = 5001 "
         "WHERE USERNAME = :1",
         {user_});
    Exec("UPDATE VELKA_RH.FUNCIONARIO SET CANCELAR_PEDIDO = 0, ALTERAR_PEDIDOS = 0, VISUALIZAR_PEDIDOS = 0, "
         "VISUALIZA_PEDIDOS_USUARIO = 1 WHERE USERNAME = 'VENDEDOR2'");
    Exec("INSERT INTO VELKA_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME, VISUALIZA_PEDIDO_EQUIPE) "
         "VALUES (1, :1, 1)",
         {user_});
    Exec("INSERT INTO VELKA_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME, VISUALIZA_PEDIDO_EQUIPE) "
         "VALUES (2, :1, 0)",
         {user_});
    Exec("INSERT INTO VELKA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) "
         "SELECT SEQUENCIAL_REGIAO_VENDA, :1 FROM VELKA_FIN.REGIAO_VENDA WHERE SEQUENCIAL_REGIAO_VENDA <= 4",
         {user_});
    Exec("INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, PEDIDO_MINIMO) "
         "SELECT CODIGO_REPRESENTANTE, 1, 50 FROM VELKA_FIN.REPRESENTANTE");
    Exec("INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) "
         "SELECT CODIGO_CLIENTE, 1 FROM VELKA_FIN.CLIENTE");
  }

  // The stock demo's orders keep their situation; the rest follows from the key, so the same demo
  // shows the same list every time. The charge kind is the one every client and agent may use, or
  // the save would refuse every other order on its charge kind.
  void CompleteOrders() {
    Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = CODIGO_EMPRESA, "
         "SEQUENCIAL_CONDICAO_PAGAMENTO = MOD(SEQUENCIAL_PEDIDO, 3) + 1, ID_ESPECIE_COBRANCA = 1, "
         "SEQUENCIAL_REGIAO_VENDA = (SELECT C.SEQUENCIAL_REGIAO_VENDA FROM VELKA_FIN.CLIENTE C "
         "WHERE C.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE), "
         "ID_SECAO_COMERCIAL = 1, DATA_CRIACAO = DATA_EMISSAO, SITUACAO_SINTEGRA = 'H', MERCADO = 'I', "
         "PEDIDO_CLIENTE = 'S/N', CODIGO_MODALIDADE_FRETE = '0', VALOR_FRETE = 0, "
         "DESCONTO_CONCEDIDO = DECODE(MOD(SEQUENCIAL_PEDIDO, 4), 0, 5, 0), "
         "ID_EQUIPE_VENDA = DECODE(CODIGO_EMPRESA, 2, MOD(SEQUENCIAL_PEDIDO, 2) + 1, NULL)");
    // Waiting orders: one in six is not closed yet.
    Exec("UPDATE VELKA_VEN.PEDIDO SET FECHADO = DECODE(MOD(SEQUENCIAL_PEDIDO, 6), 0, 0, 1) WHERE SITUACAO = 'E'");
    Exec("UPDATE VELKA_VEN.PEDIDO SET FECHADO = 1 WHERE SITUACAO <> 'E'");
    Exec("UPDATE VELKA_VEN.PEDIDO SET DATA_CANCELAMENTO = DATA_EMISSAO + 1 WHERE SITUACAO = 'C'");
    // Approved orders: one in five shipped whole, one in five on its way.
    Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET EXPEDIDO = 1, QUANTIDADE_EXPEDIDO = QUANTIDADE, "
         "QUANTIDADE_PESO = QUANTIDADE * NVL(PESO_MEDIO_ESTOQUE, 1) WHERE SEQUENCIAL_PEDIDO IN "
         "(SELECT SEQUENCIAL_PEDIDO FROM VELKA_VEN.PEDIDO WHERE SITUACAO = 'A' AND MOD(SEQUENCIAL_PEDIDO, 5) = 0)");
    Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO IN "
         "(SELECT MIN(I.SEQUENCIAL_ITEM_PEDIDO) FROM VELKA_VEN.ITEM_PEDIDO I, VELKA_VEN.PEDIDO P "
         "WHERE P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND P.SITUACAO = 'A' AND MOD(P.SEQUENCIAL_PEDIDO, 5) = 1 "
         "GROUP BY I.SEQUENCIAL_PEDIDO)");
    // Loading lists: the invoiced orders' (the stock demo numbers them after the order) shipped, the
    // shipped and shipping orders' of this demo by the order's key as well.
    Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = SEQUENCIAL_PEDIDO "
         "WHERE SITUACAO = 'A' AND MOD(SEQUENCIAL_PEDIDO, 5) IN (0, 1)");
    // A list is made the day its order is issued.
    Exec("INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, EXPEDIDO, USUARIO_VISTO) "
         "SELECT SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_EMISSAO, DECODE(SITUACAO, 'F', 1, "
         "DECODE(MOD(SEQUENCIAL_PEDIDO, 5), 0, 1, 0)), USUARIO_DIGITACAO FROM VELKA_VEN.PEDIDO "
         "WHERE SEQUENCIAL_ROMANEIO IS NOT NULL");
    Exec("UPDATE VELKA_VEN.PEDIDO SET DATA_FATURAMENTO = TRUNC(DATA_EMISSAO) + 1 WHERE SITUACAO = 'F'");
    Exec("INSERT INTO VELKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, NUMERO_NOTA, "
         "ESPECIE, SERIE, MODELO_NF, DATA_EMISSAO, SITUACAO, SITUACAO_NFE) "
         "SELECT SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, 30000 + SEQUENCIAL_PEDIDO, 'NFE', '1', '55', "
         "DATA_FATURAMENTO, 'N', 'I' FROM VELKA_VEN.PEDIDO WHERE SITUACAO = 'F'");
    Exec("UPDATE VELKA_VEN.PEDIDO SET ID_CONTRATO = SEQUENCIAL_PEDIDO WHERE SITUACAO = 'A' AND MOD(SEQUENCIAL_PEDIDO, 11) = 3");
  }

  void OrdersOfToday(int empresa) {
    const int64_t base = 800000 + empresa * 100;
    const Variant cliente = s_.QueryValue("SELECT MIN(CODIGO_CLIENTE) + :1 FROM VELKA_FIN.CLIENTE", {empresa});
    int k = 0;
    for (const PedidoDoDia& p : kPedidosDoDia) {
      const int64_t seq = base + ++k;
      Variant romaneio = p.caso == Caso::EmExpedicao || p.caso == Caso::Expedido || p.caso == Caso::Faturado
                             ? Variant(seq)
                             : Variant::Null();
      Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_CRIACAO, "
           "DATA_ENTREGA, SITUACAO, EXPEDIDO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, "
           "SEQUENCIAL_ROMANEIO, USUARIO_DIGITACAO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, "
           "ID_ESPECIE_COBRANCA, SEQUENCIAL_REGIAO_VENDA, ID_SECAO_COMERCIAL, SITUACAO_SINTEGRA, MERCADO, PEDIDO_CLIENTE, "
           "CODIGO_MODALIDADE_FRETE, VALOR_FRETE, ID_EQUIPE_VENDA, ID_CONTRATO, DATA_FATURAMENTO, DATA_CANCELAMENTO) "
           "VALUES (:1, :2, :3, :4, :4, :5, :6, :7, :8, :9, 1, :10, :11, :12, :3, 1, 1, "
           "(SELECT SEQUENCIAL_REGIAO_VENDA FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :9), 1, 'H', 'I', 'S/N', '0', 0, "
           ":13, :14, :15, :16)",
           {seq, 700000 + seq - 800000, empresa, Variant::DateTime(hoje_ + (8 + k / 2) / 24.0),
            Variant::DateTime(hoje_ + 3), p.situacao, p.caso == Caso::Faturado ? 1 : 0, p.fechado, cliente,
            p.categoria, romaneio, user_, empresa == 2 ? Variant(1) : Variant::Null(),
            p.caso == Caso::Contrato ? Variant(seq) : Variant::Null(),
            p.caso == Caso::Faturado ? Variant::DateTime(hoje_) : Variant::Null(),
            p.caso == Caso::Cancelado ? Variant::DateTime(hoje_) : Variant::Null()});
      Items(seq, p.caso);
      if (!romaneio.IsNull())
        Exec("INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, EXPEDIDO, "
             "USUARIO_VISTO) VALUES (:1, :2, :3, :4, :5, :6)",
             {seq, empresa, Variant::DateTime(hoje_ + 7.0 / 24), Variant::DateTime(hoje_),
              p.caso == Caso::EmExpedicao ? 0 : 1, user_});
      if (p.caso == Caso::Faturado)
        Exec("INSERT INTO VELKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, NUMERO_NOTA, "
             "ESPECIE, SERIE, MODELO_NF, DATA_EMISSAO, SITUACAO, SITUACAO_NFE) VALUES (:1, :2, :1, :3, 'NFE', '1', '55', "
             ":4, 'N', 'I')",
             {seq, empresa, 40000 + seq - 800000, Variant::DateTime(hoje_)});
    }
  }

  // Two items: 10 boxes of product 1 and 25.5 kg of product 2; shipped as the case wants. The boxes
  // weigh about what their product's box weighs; the kilos are the net weight, and their gross
  // weight is what the product's packing adds to it.
  void Items(int64_t pedido, Caso caso) {
    const bool inteiro = caso == Caso::Expedido || caso == Caso::Faturado;
    for (int i = 1; i <= 2; ++i) {
      const bool caixas = i == 1;
      const double quantidade = caixas ? 10 : 25.5;
      const bool expedido = inteiro || (caso == Caso::EmExpedicao && caixas);
      const double expedida = inteiro ? quantidade : expedido ? 4 : 0;
      const double pesoMedio = PesoMedioCaixa(i);
      Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
           "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, QUANTIDADE_PESO, QUANTIDADE_EXPEDIDO, "
           "PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE, "
           "QUANTIDADE_PESO_BRUTO) "
           "VALUES (:1, :2, :3, :4, :5, :5, 0, :6, :7, :8, :9, :9, :10, 'B', 1, :11)",
           {pedido * 10 + i, pedido, i, caixas ? "U" : "P", quantidade,
            expedido ? Variant(caixas ? std::round(expedida * pesoMedio * 1000) / 1000 : expedida) : Variant::Null(),
            expedido ? Variant(expedida) : Variant::Null(), caixas ? Variant(pesoMedio) : Variant::Null(),
            caixas ? 25.0 : 32.9, inteiro ? 1 : 0, caixas ? Variant::Null() : Variant(PesoBruto(i, quantidade))});
    }
  }

  // A box of the product as the scale weighs it: 2 % over the product's net weight.
  double PesoMedioCaixa(int64_t produto) {
    const double liquido =
        s_.QueryValue("SELECT PESO_LIQUIDO FROM VELKA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :1", {produto}).AsFloat();
    return std::round(liquido * 1.02 * 1000) / 1000;
  }
  double PesoBruto(int64_t produto, double liquido) {
    return s_.QueryValue("SELECT ROUND(:2 * PESO_BRUTO / PESO_LIQUIDO, 3) FROM VELKA_VEN.PRODUTO "
                         "WHERE SEQUENCIAL_PRODUTO = :1",
                         {produto, liquido})
        .AsFloat();
  }

  oracle::StandInSession& s_;
  std::string user_;
  core::TDateTime hoje_;
};

}  // namespace

void CompletaPesoBruto(oracle::StandInSession& session, int64_t first, int64_t last) {
  session.Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE_PESO_BRUTO = (SELECT ROUND(ITEM_PEDIDO.QUANTIDADE * "
               "P.PESO_BRUTO / P.PESO_LIQUIDO, 3) FROM VELKA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = "
               "ITEM_PEDIDO.SEQUENCIAL_PRODUTO) WHERE TIPO_UNIDADE_MEDIDA = 'P' AND QUANTIDADE_PESO_BRUTO IS NULL "
               "AND SEQUENCIAL_PEDIDO BETWEEN :1 AND :2",
               {first, last});
}

void FillOrderDemo(oracle::StandInSession& session, const std::string& user) {
  db::Transaction transaction(session);
  OrderBuilder(session, user).Run();
  transaction.Commit();
}

}  // namespace erpdb

void Demo_stock_orders_demo(oracle::StandInSession& session, const erpdb::DemoOptions& options) {
  erpdb::FillOrderDemo(session, options.settings.user);
}
