// Demo data of the loading lists, on the order screens' demo: company 1 builds its lists on the
// plain form and delivers them in the reverse of their loading order; company 2 uses the form with
// loading order. Orders free for a list (issued today), a marchant's, one of a category with a
// cost object, one of a client with an overdue title, clients the registry check treats each way
// (a company, a private person, one blocked in its history), freight modes that mix, open and
// dispatched lists of both companies and a list the routing system already has. Keys from 9600 on.
#include <algorithm>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "platform/core/variant.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

namespace {

using core::Variant;

// The digits of a CNPJ or CPF with its two check digits (modulo 11, weights 2 to 9 for a CNPJ,
// rising for a CPF) after `base`.
std::string ComDigitos(std::string base, bool cnpj) {
  for (int k = 0; k < 2; ++k) {
    int soma = 0, peso = 2;
    for (auto it = base.rbegin(); it != base.rend(); ++it) {
      soma += (*it - '0') * peso;
      peso = cnpj && peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    base += static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
  }
  return base;
}

// A client of the lists (its entity has the client's code, as the order editor's demo has it): a
// company's CNPJ 96.96<code>/0001, a person's CPF 9<code>0001.
void Cliente(oracle::StandInSession& s, int codigo, const char* pessoa, const char* fantasia, const char* razao) {
  const bool empresa = *pessoa == 'J';
  const std::string documento = ComDigitos((empresa ? "9696" : "9") + std::to_string(codigo) + "0001", empresa);
  s.Exec("INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, TIPO_PESSOA, CGC, RAZAO_SOCIAL, NOME_FANTAZIA, "
         "ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_SITUACAO_CLIENTE, ATIVO) "
         "VALUES (:1, :1, :2, :3, :4, :5, 'Avenida do Frigorífico', '1200', 'Distrito Industrial', 'São Paulo', "
         "(SELECT MIN(CEP) FROM VELKA_FIN.CEP), 'SP', 1, 1, 1)",
         {codigo, pessoa, documento, razao, fantasia});
  s.Exec("INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA, CEP, FANTASIA, RAZAO_SOCIAL, BAIRRO) "
         "SELECT CODIGO_CLIENTE, CODIGO_CLIENTE, RAZAO_SOCIAL, 1, CEP, NOME_FANTAZIA, RAZAO_SOCIAL, BAIRRO "
         "FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :1",
         {codigo});
}

struct Pedido {
  int seq;
  int empresa;
  int cliente;
  int representante;  // 0: the demo's first
  int categoria;
  const char* frete;
  Variant romaneio;
  int ordem;
};

void InserePedido(oracle::StandInSession& s, const Pedido& p, const std::string& usuario) {
  s.Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_CRIACAO, "
         "DATA_ENTREGA, SITUACAO, EXPEDIDO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, "
         "SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, USUARIO_DIGITACAO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, "
         "ID_ESPECIE_COBRANCA, SEQUENCIAL_REGIAO_VENDA, ID_SECAO_COMERCIAL, SITUACAO_SINTEGRA, MERCADO, PEDIDO_CLIENTE, "
         "CODIGO_MODALIDADE_FRETE, VALOR_FRETE, ID_EQUIPE_VENDA, TIPO_FRETE) "
         "VALUES (:1, :1, :2, TRUNC(SYSDATE) + 9/24, TRUNC(SYSDATE) + 9/24, TRUNC(SYSDATE) + 2, 'A', 0, 1, :3, "
         "NVL(:4, (SELECT MIN(CODIGO_REPRESENTANTE) FROM VELKA_FIN.REPRESENTANTE)), :5, :6, :7, :8, :2, 1, 1, 1, 1, 'H', 'I', "
         "'S/N', :9, 0, :10, 'C')",
         {p.seq, p.empresa, p.cliente, p.representante ? Variant(p.representante) : Variant::Null(), p.categoria, p.romaneio,
          p.ordem ? Variant(p.ordem) : Variant::Null(), usuario, p.frete, p.empresa == 2 ? Variant(1) : Variant::Null()});
  s.Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, "
         "VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE) "
         // A box weighs about what its product's box weighs.
         "SELECT :1 * 10 + 1, :1, P.SEQUENCIAL_PRODUTO, 'U', 10, 10, 0, ROUND(P.PESO_LIQUIDO * 1.02, 3), 25, 25, 0, 'B', 1 "
         "FROM VELKA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = (SELECT MIN(SEQUENCIAL_PRODUTO) FROM VELKA_VEN.PRODUTO "
         // None of the products whose stock figures the other demo scripts follow.
         "WHERE CODIGO_UNIDADE_PESO = 'KG' AND CODIGO_PRODUTO < 19000 AND CODIGO_PRODUTO NOT IN (10001, 10002, 10006, 10801))",
         {p.seq});
}

}  // namespace

void Demo_stock_orders_romaneio_demo(oracle::StandInSession& s, const erpdb::DemoOptions& options) {
  db::Transaction transaction(s);
  const std::string usuario = options.settings.user.empty() ? s.UserName() : options.settings.user;
  s.Exec("UPDATE VELKA_VEN.PARAMETROS SET UTILIZA_ORDEM_ENTREGA = 1, VALIDA_CLIENTE_DEV_ROMANEIO = 1, "
         "LAYOUT_EXPORTACAO_DADOS = 1 WHERE CODIGO_EMPRESA = 1");
  s.Exec("UPDATE VELKA_VEN.PARAMETROS SET UTILIZA_ORDEM_CARREGAMENTO = 1 WHERE CODIGO_EMPRESA = 2");
  s.Exec("UPDATE VELKA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 1, PERMITE_CLIENTE_DEV_ROMANEIO = 1, "
         "PERMITE_ALTERAR_ROM_INTEGRADO = 0 WHERE USERNAME = :1",
         {usuario});
  s.Exec("INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, NECESSITA_APROVACAO, "
         "CODIGO_MODELO_NF, CODIGO_OBJETO_CUSTO) VALUES (96, :1, 1, 'N', '55', 7)",
         {"Bonificação"});
  s.Exec("INSERT INTO VELKA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (96, 'Repasse', 'R')");
  Cliente(s, 9601, "J", "Supermercado Registrado", "Supermercado Registrado Ltda");
  Cliente(s, 9602, "F", "Açougue do João", "João da Silva");
  Cliente(s, 9603, "J", "Mercado Bloqueado", "Mercado Bloqueado Ltda");
  Cliente(s, 9604, "J", "Casa de Carnes Devedora", "Casa de Carnes Devedora Ltda");
  Cliente(s, 9605, "J", "Marchant do Boi", "Marchant do Boi Ltda");
  // The marchant: an agent who is his own client's entity and passes the commission on.
  s.Exec("INSERT INTO VELKA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, CODIGO_ENTIDADE, RAZAO_SOCIAL, NOME_FANTASIA, ATIVO, "
         "ID_TIPO_COMISSAO) VALUES (9601, 9605, 'Marchant do Boi Ltda', 'Marchant', 1, 96)");
  s.Exec("INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) "
         "SELECT CODIGO_CLIENTE, 1 FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE BETWEEN 9601 AND 9605");
  s.Exec("INSERT INTO VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, MOTIVO, TIPO, "
         "USUARIO, TIPO_MOTIVO) VALUES (9601, 9603, SYSDATE - 5, 'NEGATIVADO - INATIVO NA SEFAZ', 'B', :1, 7)",
         {usuario});
  s.Exec("INSERT INTO VELKA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, NUMERO_TITULO, CODIGO_CLIENTE, "
         "CODIGO_EMPRESA_LOCAL, ID_ESPECIE_COBRANCA, DATA_VENCIMENTO) VALUES (9601, 850, 'DV-9601', 9604, 1, 1, "
         "TRUNC(SYSDATE) - 12)");

  // The lists: open and dispatched of both companies, and one the routing system has. They are
  // 9601 to 9605, or follow the lists of a larger demo, which numbers its lists after its orders
  // (those of the day's orders lie from 800000 on, apart).
  const int64_t base = std::max<int64_t>(
      9600, s.QueryValue("SELECT NVL(MAX(SEQUENCIAL_ROMANEIO), 0) FROM VELKA_VEN.ROMANEIO "
                         "WHERE SEQUENCIAL_ROMANEIO < 800000").AsInteger());
  auto lista = [base](int n) { return Variant(base + n); };
  const int listas[][3] = {{1, 1, 0}, {2, 1, 1}, {3, 2, 0}, {4, 2, 1}, {5, 1, 0}};
  for (const auto& l : listas)
    s.Exec("INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, SEQUENCIAL_REGIAO_VENDA, "
           "USUARIO_VISTO, CODIGO_MODALIDADE_FRETE, EXPEDIDO) VALUES (:1, :2, SYSDATE - 1, TRUNC(SYSDATE), 1, :3, '0', :4)",
           {lista(l[0]), l[1], usuario, l[2]});
  // The lists the screens make come from the sequence: past every list the demo holds.
  const int64_t ultima = base + 5;
  if (ultima >= 90000)
    s.Exec("CREATE SEQUENCE VELKA_VEN.SQ_ROMANEIO START WITH " + std::to_string(ultima + 1));
  const std::vector<Pedido> pedidos = {
      // Free orders of company 1.
      {960001, 1, 9601, 0, 1, "0", Variant::Null(), 0},
      {960002, 1, 9602, 0, 1, "0", Variant::Null(), 0},
      {960003, 1, 9603, 0, 1, "0", Variant::Null(), 0},
      {960004, 1, 9601, 0, 1, "1", Variant::Null(), 0},
      {960005, 1, 9605, 9601, 1, "0", Variant::Null(), 0},
      {960006, 1, 9601, 0, 96, "0", Variant::Null(), 0},
      {960007, 1, 9604, 0, 1, "0", Variant::Null(), 0},
      // On the lists.
      {960011, 1, 9601, 0, 1, "0", lista(1), 1},
      {960012, 1, 9602, 0, 1, "0", lista(1), 2},
      {960013, 1, 9601, 0, 1, "0", lista(2), 1},
      {960014, 1, 9601, 0, 1, "0", lista(5), 1},
      // Company 2.
      {960101, 2, 9601, 0, 1, "0", Variant::Null(), 0},
      {960102, 2, 9602, 0, 1, "0", Variant::Null(), 0},
      {960103, 2, 9601, 0, 1, "0", Variant::Null(), 0},
      {960111, 2, 9601, 0, 1, "0", lista(3), 1},
      {960112, 2, 9601, 0, 1, "0", lista(4), 1},
  };
  for (const Pedido& p : pedidos) InserePedido(s, p, usuario);
  s.Exec("UPDATE VELKA_VEN.ROMANEIO SET OBSERVACOES = 'Entregue pela manhã' WHERE SEQUENCIAL_ROMANEIO IN (:1, :2)",
         {lista(2), lista(4)});
  s.Exec("INSERT INTO VELKA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SISTEMA, SITUACAO_INTEGRACAO) "
         "VALUES (9601, 960014, 'ROTEIRIZADOR', 'R')");
  transaction.Commit();
}
