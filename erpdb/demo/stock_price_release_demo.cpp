// Demo data of the price releases, on the clients, agents and tables of the order screens' demo:
// the sales user may cut a price by up to 5 % or by 10 to 15 % (not in between, and not beyond
// without the right to release outside his bands); the second typist by up to 2.00 in money.
// Releases of the first client in force and expired, and the worksheet's default products.
#include <string>

#include "erpdb/erpdb.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

namespace {

const char* const kFaixas[] = {
    "INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, DESCRICAO, PERCENTUAL_MINIMO, "
    "PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (9001, 'Até 5%', 0, 5, 'P')",
    "INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, DESCRICAO, PERCENTUAL_MINIMO, "
    "PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (9002, 'De 10% a 15%', 10, 15, 'P')",
    "INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, DESCRICAO, PERCENTUAL_MINIMO, "
    "PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (9003, 'Até R$ 2,00', 0, 2, 'V')",
    "INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) VALUES (9003, 'VENDEDOR2')",
};

// The first client's releases with its agent, on the first table of its company: one in force
// from a week ago to a week ahead, one that ended yesterday, one for today only.
const char* const kLiberacoes = R"SQL(INSERT INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE,
       CODIGO_REPRESENTANTE, CODIGO_EMPRESA, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR,
       PRECO_LIBERADO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, VENDA_LIBERADA, PESO_MINIMO_LIBERACAO, REDE,
       LIBERADO_PRECO_FORA_ALCADA, USUARIO)
SELECT 49000000 + ROWNUM, X.CODIGO_CLIENTE, X.CODIGO_REPRESENTANTE, X.CODIGO_EMPRESA, X.SEQUENCIAL_TABELA_PRECO,
       X.SEQUENCIAL_PRODUTO, X.PRECO, ROUND(X.PRECO * 0.97, 2), TRUNC(SYSDATE) + X.INICIO, TRUNC(SYSDATE) + X.FIM, 1, 0,
       0, 0, :1
  FROM (SELECT CR.CODIGO_CLIENTE, CR.CODIGO_REPRESENTANTE, T.CODIGO_EMPRESA, T.SEQUENCIAL_TABELA_PRECO,
               I.SEQUENCIAL_PRODUTO, I.PRECO, D.INICIO, D.FIM
          FROM VELKA_FIN.CLIENTE_REPRESENTANTE CR, VELKA_VEN.TABELA_PRECO T, VELKA_VEN.ITEM_PRECO I,
               (SELECT -7 INICIO, 7 FIM, 1 P FROM DUAL UNION ALL SELECT -30, -1, 2 FROM DUAL
                UNION ALL SELECT 0, 0, 3 FROM DUAL) D
         WHERE CR.CODIGO_CLIENTE = (SELECT MIN(CODIGO_CLIENTE) FROM VELKA_FIN.CLIENTE_REPRESENTANTE)
           AND CR.CODIGO_REPRESENTANTE = (SELECT MIN(R.CODIGO_REPRESENTANTE) FROM VELKA_FIN.CLIENTE_REPRESENTANTE R
                                           WHERE R.CODIGO_CLIENTE = CR.CODIGO_CLIENTE)
           AND T.SEQUENCIAL_TABELA_PRECO = (SELECT MIN(SEQUENCIAL_TABELA_PRECO) FROM VELKA_VEN.TABELA_PRECO)
           AND I.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
           AND I.SEQUENCIAL_PRODUTO IN (SELECT MIN(SEQUENCIAL_PRODUTO) + D.P FROM VELKA_VEN.PRODUTO)) X)SQL";

// Three products the worksheet always offers: the first ones of the catalogue.
const char* const kPadrao = R"SQL(INSERT INTO VELKA_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO, SEQUENCIAL_PRODUTO)
SELECT 900 + ROWNUM, SEQUENCIAL_PRODUTO
  FROM (SELECT SEQUENCIAL_PRODUTO FROM VELKA_VEN.PRODUTO ORDER BY SEQUENCIAL_PRODUTO) WHERE ROWNUM <= 3)SQL";

}  // namespace

void Demo_stock_price_release_demo(oracle::StandInSession& s, const erpdb::DemoOptions& options) {
  db::Transaction transaction(s);
  const std::string usuario = options.settings.user.empty() ? s.UserName() : options.settings.user;
  for (const char* sql : kFaixas) s.Exec(sql);
  for (int faixa : {9001, 9002})
    s.Exec("INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) VALUES (:1, :2)",
           {faixa, usuario});
  s.Exec("UPDATE VELKA_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = 0 WHERE USERNAME = :1", {usuario});
  s.Exec(kLiberacoes, {usuario});
  s.Exec(kPadrao);
  transaction.Commit();
}
