// Demo data of an item's shipping and billing criteria: the first company shows the billing
// criteria and its user the shipping criteria; the open order 700440 of the first client holds
// 10 boxes of 10001 (shipping criteria of 4 boxes by production date and 3 by production date
// stored, sales order 950440 of the product, invoiced under 19441 "Carne Bovina Faturamento" in
// kilos) and 100 kg of 19440 "Costela Casada CCO", a product whose market of destination is asked
// (destination 440, "Mercado Interno"). 19441 has the units CX and KG as conversions, 10001 has CX.
// The destinations 441 (active) and 442 (inactive) and the sales order 950441 of 19440 are there
// to choose. Its delivery lies past the stock query's dates, so the stock figures stay those of the
// other orders.
#include <string>

#include "erpdb/demo/stock_orders_demo.h"
#include "erpdb/erpdb.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

namespace {

const int64_t kPedido = 800440, kNumero = 700440;
// Item keys are the order key times ten plus the item's position: 8004401 and 8004402.
const int64_t kCaixas = kPedido * 10 + 1, kCco = kPedido * 10 + 2;
const int64_t kProdutoCco = 90440, kProdutoFaturamento = 90441;

// A product made after the demo's first one, under its own material, code, name and classification.
void NovoProduto(oracle::StandInSession& s, int64_t sequencial, const char* nome, const char* classificacao,
                 const char* unidade) {
  // The new material takes the product's own key as its code. Callers rely on this when they pass
  // a product key as CODIGO_MATERIAL.
  s.Exec("INSERT INTO VELKA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, TIPO_MATERIAL, SITUACAO, "
         "CODIGO_ALMOXARIFADO) SELECT :1, :2, CODIGO_FAMILIA, TIPO_MATERIAL, SITUACAO, CODIGO_ALMOXARIFADO "
         "FROM VELKA_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = (SELECT CODIGO_MATERIAL FROM VELKA_VEN.PRODUTO "
         "WHERE SEQUENCIAL_PRODUTO = 1)",
         {sequencial, std::string(nome)});
  // The visible code is the key minus 71000, so 90440 becomes 19440 and 90441 becomes 19441. The
  // product is its own principal, and the DECODE ships a KG product by 'P' and one of another unit
  // by 'U'.
  s.Exec("INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, NOME, PRINCIPAL, "
         "SEQUENCIAL_PRODUTO_PRINCIPAL, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, PESO_BRUTO, CODIGO_UNIDADE_PESO, "
         "CODIGO_UNIDADE_MEDIDA, SEQUENCIAL_GRUPO_ICMS, TIPO_CLASSIFICACAO, QUANTIDADE_EMBALAGEM, TIPO_UNIDADE_EXPEDICAO, "
         "FORMA_EXPEDICAO_PADRAO) SELECT :1, :1 - 71000, :2, :2, 1, :1, :1, CODIGO_LINHA, 20, 20.8, 'KG', :4, "
         "SEQUENCIAL_GRUPO_ICMS, :3, 1, DECODE(:4, 'KG', 'P', 'U'), 'B' FROM VELKA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1",
         {sequencial, std::string(nome), std::string(classificacao), std::string(unidade)});
  // One price row is written per price table. The key is the table's key times a million plus the
  // product's, so table 1 and product 90440 give 1090440; keys stay distinct while product keys
  // are below a million.
  s.Exec("INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, "
         "PRECO_MAXIMO, VENDA_LIBERADA, COMISSAO) SELECT SEQUENCIAL_TABELA_PRECO * 1000000 + :1, SEQUENCIAL_TABELA_PRECO, "
         ":1, 21.5, 30, 1, 2 FROM VELKA_VEN.TABELA_PRECO",
         {sequencial});
}

}  // namespace

// Lookup rows go in first, then the order, its items and the shipping criteria of the first item,
// since each step uses keys set by the one before.
void Demo_stock_orders_pedido_criterios_demo(oracle::StandInSession& s, const erpdb::DemoOptions& options) {
  db::Transaction transaction(s);
  // This exit stands before the first write, so a database without a priced product 1 is left
  // unchanged.
  if (s.QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PRECO WHERE SEQUENCIAL_PRODUTO = 1").AsInteger() == 0) return;
  const std::string usuario = options.settings.user.empty() ? s.UserName() : options.settings.user;
  s.Exec("UPDATE VELKA_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = 1 WHERE CODIGO_EMPRESA = 1");
  // An update that matches no USERNAME raises no error, it just leaves the flags as they were.
  s.Exec("UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 1, PERMITE_DESATIVAR_VALIDACAO = 1 "
         "WHERE USERNAME = :1",
         {usuario});

  NovoProduto(s, kProdutoCco, "Costela Casada CCO", "CCO", "KG");
  NovoProduto(s, kProdutoFaturamento, "Carne Bovina Faturamento", "", "CX");
  s.Exec("INSERT INTO VELKA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR) VALUES (:1, 'CX', 1)",
         {kProdutoFaturamento});
  // Twenty kilos to a box agrees with the net weight NovoProduto gives and with the 200 kilos
  // billed below for 10 boxes.
  s.Exec("INSERT INTO VELKA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR) VALUES (:1, 'KG', 20)",
         {kProdutoFaturamento});
  // Product 1 comes from the base demo and may already have a CX conversion, so the row is added
  // only when absent.
  s.Exec("INSERT INTO VELKA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR) "
         "SELECT CODIGO_MATERIAL, 'CX', 1 FROM VELKA_VEN.PRODUTO P WHERE SEQUENCIAL_PRODUTO = 1 AND NOT EXISTS "
         "(SELECT 1 FROM VELKA_MAT.CONVERSAO_UNIDADE C WHERE C.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND "
         "C.UNIDADE_MEDIDA_CONVERSAO = 'CX')");

  for (const char* destino : {"INSERT INTO VELKA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, ATIVO) "
                              "VALUES (440, 'Mercado Interno', 'MI', 1)",
                              "INSERT INTO VELKA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, ATIVO) "
                              "VALUES (441, 'Exportação China', 'CN', 1)",
                              "INSERT INTO VELKA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, ATIVO) "
                              "VALUES (442, 'Exportação Rússia', 'RU', 0)"})
    s.Exec(destino);
  s.Exec("INSERT INTO VELKA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (950440, 'Contrato Rede Sul 2026')");
  s.Exec("INSERT INTO VELKA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (950441, 'Contrato Costela Exportação')");
  s.Exec("INSERT INTO VELKA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO) "
         "VALUES (950440, 950440, 1)");
  s.Exec("INSERT INTO VELKA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO) "
         "VALUES (950441, 950441, :1)",
         {kProdutoCco});

  const int64_t cliente = s.QueryValue("SELECT MIN(CODIGO_CLIENTE) FROM VELKA_FIN.CLIENTE").AsInteger();
  // Binds go by number, not by position: :3 is the order number although it appears second. The
  // sales region is copied from the client's own row.
  s.Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_CRIACAO, "
         "DATA_ENTREGA, SITUACAO, EXPEDIDO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, "
         "USUARIO_DIGITACAO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, "
         "SEQUENCIAL_REGIAO_VENDA, ID_SECAO_COMERCIAL, SITUACAO_SINTEGRA, MERCADO, PEDIDO_CLIENTE, CODIGO_MODALIDADE_FRETE, "
         "VALOR_FRETE) "
         "SELECT :1, :3, 1, TRUNC(SYSDATE) + 9/24, TRUNC(SYSDATE) + 9/24, TRUNC(SYSDATE) + 60, 'E', 0, 0, :2, 1, 1, "
         "USER, 1, 1, 1, C.SEQUENCIAL_REGIAO_VENDA, 1, 'H', 'I', 'S/N', '0', 0 FROM VELKA_FIN.CLIENTE C "
         "WHERE C.CODIGO_CLIENTE = :2",
         {kPedido, cliente, kNumero});
  // Price comes from table 1, the same table the order names. Being an INSERT with SELECT, it adds
  // no item, and raises no error, when the product has no price there. :5 fills both quantities,
  // as nothing is cut.
  const char* const item =
      "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
      "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, "
      "EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE, ID_ORDEM_VENDA, ID_DESTINO_ABATE, SEQUENCIAL_PRODUTO_FATURAMENTO, "
      "UNIDADE_MEDIDA_FATURAMENTO, QUANTIDADE_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO, OBSERVACAO) "
      "SELECT :1, :2, :3, :4, :5, :5, 0, I.PRECO, I.PRECO, 0, 'B', 1, :6, :7, :8, :9, :10, :11, :12 "
      "FROM VELKA_VEN.ITEM_PRECO I WHERE I.SEQUENCIAL_TABELA_PRECO = 1 AND I.SEQUENCIAL_PRODUTO = :3";
  // Ten boxes are billed as 200 KG at 8.5, which makes 1700. The destination stays empty here.
  s.Exec(item, {kCaixas, kPedido, int64_t{1}, std::string("U"), 10.0, int64_t{950440}, core::Variant(), kProdutoFaturamento,
                std::string("KG"), 200.0, 8.5, std::string("Entregar pela doca 2; caixas paletizadas.")});
  // The reverse case: only the destination is set, and the sales order and billing fields stay
  // empty. The unit 'P' matches what NovoProduto chose for a KG product.
  s.Exec(item, {kCco, kPedido, kProdutoCco, std::string("P"), 100.0, core::Variant(), int64_t{440}, core::Variant(),
                core::Variant(), core::Variant(), core::Variant(), core::Variant()});
  s.Exec("INSERT INTO VELKA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL, "
         "DATA_FINAL, QUANTIDADE, USUARIO_CRIACAO, AUTOMATICO, CRITERIO) VALUES (950441, :1, TRUNC(SYSDATE) - 10, "
         "TRUNC(SYSDATE) - 3, 4, USER, 0, 'P')",
         {kCaixas});
  // This period starts the day after the previous one ends, so the two do not overlap. Together
  // they cover 4 + 3 = 7 of the item's 10 boxes, leaving 3 without a criterion.
  s.Exec("INSERT INTO VELKA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL, "
         "DATA_FINAL, QUANTIDADE, USUARIO_CRIACAO, AUTOMATICO, CRITERIO) VALUES (950442, :1, TRUNC(SYSDATE) - 2, "
         "TRUNC(SYSDATE), 3, USER, 0, 'P')",
         {kCaixas});
  // Takes a first and a last order key, here the same one, and runs once the items are in place
  // but before the commit.
  erpdb::CompletaPesoBruto(s, kPedido, kPedido);
  transaction.Commit();
}
