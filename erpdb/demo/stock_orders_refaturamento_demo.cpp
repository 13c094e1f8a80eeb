// Demo data of the re-invoicing of returned goods: the first client returned goods of its
// invoiced order 700509 (bulletin 950501: three products, the third weighed nothing), and the
// open order 700510 opened to invoice them again already holds the first product and names the
// first client's return note; the bulletin 950502 is of the second client. Two open return notes
// (entry invoices of returned goods), one of each client. Both orders' deliveries lie outside the stock query's dates, so the stock figures
// stay those of the other orders. The order list opens for a bulletin when the settings name it
// (see the README).
#include "erpdb/demo/stock_orders_demo.h"
#include "erpdb/erpdb.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

namespace {

// Issued two days before its delivery, or today for one delivered later: no demo order is issued
// after the clock's day.
void Pedido(oracle::StandInSession& s, int64_t sequencial, int64_t numero, int64_t cliente, const char* situacao,
            int dias) {
  s.Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_CRIACAO, "
         "DATA_ENTREGA, SITUACAO, EXPEDIDO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, "
         "USUARIO_DIGITACAO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, "
         "SEQUENCIAL_REGIAO_VENDA, ID_SECAO_COMERCIAL, SITUACAO_SINTEGRA, MERCADO, PEDIDO_CLIENTE, CODIGO_MODALIDADE_FRETE, "
         "VALOR_FRETE) "
         "SELECT :1, :2, 1, TRUNC(SYSDATE) + LEAST(:3 - 2, 0) + 9/24, TRUNC(SYSDATE) + LEAST(:3 - 2, 0) + 9/24, "
         "TRUNC(SYSDATE) + :3, :4, "
         "CASE WHEN :4 = 'F' THEN 1 ELSE 0 END, CASE WHEN :4 = 'F' THEN 1 ELSE 0 END, :5, 1, 1, "
         "USER, 1, 1, 1, C.SEQUENCIAL_REGIAO_VENDA, 1, 'H', 'I', 'S/N', '0', 0 FROM VELKA_FIN.CLIENTE C "
         "WHERE C.CODIGO_CLIENTE = :5",
         {sequencial, numero, int64_t{dias}, situacao, cliente});
}

void Item(oracle::StandInSession& s, int64_t sequencial, int64_t pedido, int64_t produto, const char* unidade,
          double quantidade, double valor) {
  s.Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, "
         "EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE) VALUES (:1, :2, :3, :4, :5, :5, 0, :6, :6, 0, 'B', 1)",
         {sequencial, pedido, produto, unidade, quantidade, valor});
}

}  // namespace

void Demo_stock_orders_refaturamento_demo(oracle::StandInSession& s, const erpdb::DemoOptions&) {
  db::Transaction transaction(s);
  auto c = s.Query("SELECT CODIGO_CLIENTE FROM VELKA_FIN.CLIENTE ORDER BY CODIGO_CLIENTE");
  if (!c->Next()) return;
  const int64_t cliente = c->Value(0).AsInteger();
  if (!c->Next()) return;
  const int64_t outro = c->Value(0).AsInteger();
  auto p = s.Query("SELECT SEQUENCIAL_PRODUTO FROM VELKA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO NOT BETWEEN 90000 AND 99999 "
                   "ORDER BY SEQUENCIAL_PRODUTO");
  int64_t produtos[3];
  for (int64_t& produto : produtos) {
    if (!p->Next()) return;
    produto = p->Value(0).AsInteger();
  }
  const int64_t devolvido = 800509, refaturamento = 800510;
  Pedido(s, devolvido, 700509, cliente, "F", -30);
  Item(s, devolvido * 10 + 1, devolvido, produtos[0], "P", 24.5, 39.9);
  Item(s, devolvido * 10 + 2, devolvido, produtos[1], "U", 3, 52.5);
  Item(s, devolvido * 10 + 3, devolvido, produtos[2], "P", 10, 28.75);
  Pedido(s, refaturamento, 700510, cliente, "E", 60);
  Item(s, refaturamento * 10 + 1, refaturamento, produtos[0], "P", 24.5, 39.9);

  s.Exec("INSERT INTO VELKA_VEN.MOTIVO_DEVOLUCAO_VENDA (ID_MOTIVO_DEVOLUCAO_VENDA, CODIGO_MOTIVO, DESCRICAO) "
         "VALUES (95001, 'AV', 'Avaria no transporte')");
  s.Exec("INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, OPERACAO, "
         "ID_MOTIVO_DEVOLUCAO_VENDA, OBSERVACAO, USUARIO, DATA, PENDENTE_REFATURAMENTO, CODIGO_EMPRESA, REFATURAMENTO, "
         "UF_PLACA, PLACA_VEICULO, PLACA_CARRETA, NUMERO_LACRE) "
         "VALUES (950501, :1, 'D', 95001, 'Caixas avariadas no descarregamento', USER, TRUNC(SYSDATE) - 20, 1, 1, 1, "
         "'SP', 'ABC1234', 'DEF-5678', 'L-950501')",
         {devolvido});
  s.Exec("INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, OPERACAO, ID_MOTIVO_DEVOLUCAO_VENDA, "
         "OBSERVACAO, USUARIO, DATA, PENDENTE_REFATURAMENTO, CODIGO_EMPRESA, REFATURAMENTO) "
         "VALUES (950502, 'D', 95001, 'Devolução de outro cliente', USER, TRUNC(SYSDATE) - 10, 1, 1, 1)");
  const char* const item =
      "INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, "
      "SEQUENCIAL_PRODUTO, SEQUENCIAL_ITEM_PEDIDO, ID_MOTIVO_DEVOLUCAO_VENDA, OPERACAO, PESO, QUANTIDADE, VALOR_UNITARIO, "
      "CODIGO_UNIDADE_MEDIDA, CLIENTE_DESTINO_REFATURAMENTO) VALUES (:1, :2, :3, :4, 95001, 'D', :5, :6, :7, :8, :9)";
  s.Exec(item, {int64_t{9505011}, int64_t{950501}, produtos[0], devolvido * 10 + 1, 24.5, 2.0, 39.9, "KG", cliente});
  s.Exec(item, {int64_t{9505012}, int64_t{950501}, produtos[1], devolvido * 10 + 2, 31.2, 3.0, 52.5, "CX", cliente});
  s.Exec(item, {int64_t{9505013}, int64_t{950501}, produtos[2], devolvido * 10 + 3, 0.0, 1.0, 28.75, "KG", cliente});
  s.Exec(item, {int64_t{9505021}, int64_t{950502}, produtos[1], core::Variant(), 12.0, 1.0, 52.5, "CX", outro});

  s.Exec("INSERT INTO VELKA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_NOTA_ENTRADA, DESCRICAO, "
         "SOLICITAR_BOLETIM_OCORRENCIA) VALUES (9501, 'Devolução de Venda', 1)");
  const char* const nota =
      "INSERT INTO VELKA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NUMERO_NOTA, SERIE, SITUACAO, ESPECIE, DATA_EMISSAO, "
      "DATA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_NOTA_ENTRADA) "
      "VALUES (:1, :2, '1', 'A', 'NFE', TRUNC(SYSDATE) - 21, TRUNC(SYSDATE) - 20, 1, :3, 9501)";
  s.Exec(nota, {int64_t{950601}, int64_t{45120}, cliente});
  s.Exec(nota, {int64_t{950602}, int64_t{45121}, outro});
  s.Exec("UPDATE VELKA_VEN.PEDIDO SET NOTA_DEVOLUCAO = 950601 WHERE SEQUENCIAL_PEDIDO = :1", {refaturamento});
  erpdb::CompletaPesoBruto(s, devolvido, refaturamento);
  transaction.Commit();
}
