// The save of an order through the order editor: each check of the order list refusing with its
// message, a save that passes and the rows it leaves, and a fault at each write leaving nothing.
// Order 502 (client 1, agent 1, category 1, condition 001, kind 1, region 1, table 10, one item worth
// 5,000.00) on the small company of order_list_fixture.h, completed by grava_fixture.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/testing/loopback_server.h"
#include "platform/net/testing/registry_doubles.h"
#include "platform/ui/forms.h"
#include "tests/order_editor/pedido_detalhe_fixture.h"
#include "tests/stock_query/order_list/sessao_com_falha.h"

namespace {

using editortest::PedidoDetalheTest;
using order_editor::TF_DigitacaoPedidoDetalhe;

// Drives a save through the editor's own buttons and reads back two things: the dialogs it raised
// and the rows it left. Tests pass in a function that changes the open editor, and an empty list
// of dialogs from Grava stands for a save that met no objection. The members are public because
// the case tables use them from plain lambdas, through a reference to the test.
class GravaPedidoTest : public PedidoDetalheTest {
 public:
  stock_query::TF_DigitacaoPedido& Lista() { return *lista; }
  // The editor works on the order list's own dataset, so a value put here while the editor is open
  // is part of what "Grava" saves.
  db::TQuery& M() { return lista->MainTable; }
  // Stands for typing into a field. The record has to be under edit, so the tests call it from
  // inside the function given to the editor.
  void Poe(const char* campo, const core::Variant& v) { M().FieldByName(campo).SetValue(v); }
  int64_t Conta(const std::string& sql) { return session->QueryValue(sql).AsInteger(); }
  // Saves order 502 after `altera` ran in the editor; the dialogs shown on the way, the question
  // "Fechar o pedido?" answered No.
  std::vector<std::string> Grava(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& altera) {
    // Drops the dialogs of earlier saves, so the list returned at the end belongs to this save
    // alone.
    ui.ClearDialogs();
    // 502 is the number the order is opened by. Its key in the tables is SEQUENCIAL_PEDIDO = 2,
    // which is what the queries of these tests use.
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // Some refusal cases change nothing in the editor and pass nullptr. Calling an empty
      // std::function would throw std::bad_function_call, hence the test.
      if (altera) altera(f);
      // The answer is queued before the click because the question comes up while the click is
      // still running.
      ui.Answer(ui::mrNo);
      // A refused check may leave the click through EAbort, which is an expected way out here.
      // Every other exception passes on and fails the test.
      try {
        f.B_Grava->Click();
      } catch (const core::EAbort&) {
      }
      // The exchange empties the hook before running it, so a hook set by one case runs once and
      // cannot reach the next save. It runs after the click on "Grava" and before the click on
      // "Sair", while the form is still open.
      if (antes_de_sair) std::exchange(antes_de_sair, nullptr)();
      // mrNone means the save did not close the editor, so it is left with "Sair" and its question
      // about the changed data is answered No. After a completed save the result is already set
      // and this step is skipped.
      if (f.ModalResult() == ui::mrNone) {
        ui.Answer(ui::mrNo);
        f.B_Sair->Click();
      }
    });
    std::vector<std::string> d = ui.DialogTexts();
    // The two routine questions are taken out, so what remains is the messages of the checks. A
    // passing save gives an empty list, a refused one gives its message. The full list can still
    // be read from ui.DialogTexts().
    std::erase(d, std::string("Fechar o pedido?"));
    std::erase(d, std::string("Dados alterados. Deseja gravar o registro?"));
    return d;
  }
  // Work to do between the refused save and leaving the editor. A hook may hold a reference to the
  // form, so it must not outlive the editor it was set in; Grava sees to that by running it
  // inside.
  std::function<void()> antes_de_sair;
};

// One refusal: the state that provokes it and the exact words expected.
struct Recusa {
  // Used for the failure trace alone. The number repeats when one step has several messages, and
  // the cases run in table order whatever it says.
  const char* passo;
  // An empty string means nothing to prepare. It must not be null, since the loop reads its first
  // character.
  const char* preparo;  // run before the editor opens, undone with the refused save
  // Changes made in the open editor, or nullptr when the prepared rows are enough to provoke the
  // refusal.
  std::function<void(GravaPedidoTest&, TF_DigitacaoPedidoDetalhe&)> altera;
  // A std::string and not a literal pointer, as some expected texts are built with the user name
  // of the test configuration.
  std::string mensagem;
};

// Each case starts from the same order, spoils one thing, tries to save and is rolled back. A case
// must therefore satisfy all steps before its own, or an earlier message would be the one shown.
TEST_F(GravaPedidoTest, EachCheckRefusesWithItsMessageInOrder) {
  // Runs before the transactions of the cases, so these rows outlast their rollbacks. Only
  // category 1 gets a rate for destination 3, which is what makes category 2 fail at step 3. The
  // product description is longer than the 20 characters the message shows: "Picanha Bovina
  // Resfriada Cx 20 kg" appears there as "Picanha Bovina Resfr".
  session->ExecuteScript(R"SQL(
INSERT INTO VELKA_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES ('SP', 'São Paulo', 3);
INSERT INTO VELKA_VEN.GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, CODIGO_GRUPO_ICMS, DESCRICAO) VALUES (1, 'G1', 'Carnes');
UPDATE VELKA_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 1, DESCRICAO = 'Picanha Bovina Resfriada Cx 20 kg';
INSERT INTO VELKA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_GRUPO_ICMS, DESTINO, ALIQUOTA) VALUES (1, 1, 3, 18)
)SQL");
  using T = GravaPedidoTest;
  using F = TF_DigitacaoPedidoDetalhe;
  // Shared by two cases. With category 2 switched off, step 1 refuses it; with it left active, the
  // save gets as far as step 3 and stops at the missing tax rate.
  auto categoria2 = [](T& t, F&) { t.Poe("SEQUENCIAL_CATEGORIA_PEDIDO", 2); };
  // The table follows the order of the steps. Control characters and spacing belong to the
  // expected texts, which are compared whole: most line breaks are a lone \r, one is \r\n, and
  // some messages end in a space.
  const Recusa casos[] = {
      {"1", "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET ATIVA = 0 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 2", categoria2,
       "Atenção! Esta categoria está desativada!"},
      {"3", "", categoria2,
       "Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria 2 e destino 3\r"
       "Grupo ICMS: G1\rProdutos: \r1001 Picanha Bovina Resfr\r"},
      {"4", "UPDATE VELKA_VEN.ENTIDADE SET CEP = NULL WHERE CODIGO_ENTIDADE = 1", nullptr,
       "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"},
      {"4", "UPDATE VELKA_VEN.ENTIDADE SET CEP = '99999-999' WHERE CODIGO_ENTIDADE = 1", nullptr,
       "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: 99999-999"},
      {"4", "UPDATE VELKA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = NULL", nullptr,
       "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: 10 - São Paulo"},
      {"5", "UPDATE VELKA_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 1", nullptr,
       "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!"},
      {"5", "UPDATE VELKA_FIN.CLIENTE SET CEP = '99999-999' WHERE CODIGO_CLIENTE = 1", nullptr,
       "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: 99999-999"},
      {"6", "UPDATE VELKA_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL WHERE CODIGO_CLIENTE = 1",
       [](T& t, F&) { t.Poe("SEQUENCIAL_REGIAO_VENDA", 0); },
       " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma região \r"
       " na tela de seleção de pedidos."},
      {"7", "",
       [](T& t, F& f) {
         f.pnlNumeroReservado->SetVisible(true);
         // The number is given and the series is left alone, which is the combination the message
         // complains of.
         t.Poe("NUMERO_RESERVADO_NOTA", 10);
       },
       "O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor Verifique!"},
      {"7", "INSERT INTO VELKA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL, MOTIVO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) VALUES (90, '1', 5, 20, 'Numeração Reservada para o Pedido 1', 1, 1)",
       [](T& t, F& f) {
         f.pnlNumeroReservado->SetVisible(true);
         // 10 lies inside the range 5 to 20 of series 1 that the prepared row reserves for order
         // 1, while the order being saved has key 2. The refusal quotes the reason stored in that
         // row.
         t.Poe("NUMERO_RESERVADO_NOTA", 10);
         t.Poe("SERIE_RESERVADO_NOTA", "1");
       },
       "Numeração de Nota Fiscal Reservada não permitida! Numeração Reservada para o Pedido 1! Verifique!"},
      {"8", "UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = 0 WHERE USERNAME = USER;\n"
            "INSERT INTO VELKA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) SELECT 1, USER FROM DUAL WHERE NOT EXISTS "
            "(SELECT 1 FROM VELKA_FIN.REGIAO_USUARIO WHERE SEQUENCIAL_REGIAO_VENDA = 1 AND USUARIO = USER);\n"
            "INSERT INTO VELKA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (2, 'Interior')",
       [](T& t, F&) { t.Poe("SEQUENCIAL_REGIAO_VENDA", 2); }, "Região de Venda não permitida para o usuário! "},
      {"9", "", [](T& t, F&) { t.Lista().setFiltroDigitacaoPedido("E"); },
       "Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique."},
      {"9", "",
       [](T& t, F&) {
         // The filter lives in the list object and not in the database, so the rollback does not
         // undo it; the loop sets it back to "R" after each case.
         t.Lista().setFiltroDigitacaoPedido("E");
         t.Poe("CODIGO_EQUIPE_VENDA", "99");
       },
       "O usuário \"" + cfg.user + "\" não possui permissão de cadastro de pedidos\rna Equipe de Venda "
       "informada ou a equipe de venda não existe.\r\rInforme uma Equipe de Venda válida!"},
      {"9", "",
       [](T& t, F&) {
         t.Lista().setFiltroDigitacaoPedido("E");
         // Team 10 gets past the user's permission, where team 99 of the case before stopped, and
         // the save then fails on the link between the team and the agent.
         t.Poe("CODIGO_EQUIPE_VENDA", "10");
       },
       "Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !"},
      {"11", "INSERT INTO VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) VALUES (1, 1, SYSDATE - 2, 'L');\n"
             "INSERT INTO VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) VALUES (2, 1, SYSDATE - 1, 'B')",
       nullptr, "Não é possível realizar esta operação com um Cliente Bloqueado!"},
      {"12", "DELETE FROM VELKA_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = 1", nullptr,
       "Esse Cliente não é deste Representante!"},
      {"14", "INSERT INTO VELKA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, DATA, SITUACAO) VALUES (1, 10, SYSDATE, 'B')",
       nullptr, "Não é possível realizar esta operação com uma Tabela Bloqueada!"},
      // The table may be chosen (its button on) only while the order has no items.
      {"15", "DELETE FROM VELKA_VEN.TABELA_PRECO_REPRESENTANTE;\nDELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2", nullptr, "Essa Tabela de Preço não pertence a este Representante!"},
      {"17", "DELETE FROM VELKA_FIN.CONDICAO_SITUACAO", nullptr, "Esta Condição de Pagamento não é autorizada para este Cliente!"},
      {"19", "UPDATE VELKA_VEN.TABELA_PRECO SET TIPO_PRECO = 'CA'", nullptr,
       "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"},
      {"20", "INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (2, 'Carteira', 'CA')",
       [](T& t, F&) { t.Poe("ID_ESPECIE_COBRANCA", 2); },
       "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!"},
      // The kind's own exit refuses a kind the client lacks, so the state is undone before leaving.
      {"20", "",
       [](T& t, F& f) {
         f.especie_pagamento_cliente = 1;
         // Without this, leaving the editor would raise a second dialog and break the check that
         // exactly one was shown. The lambda holds the form by reference, which is valid because
         // Grava runs it before the form closes.
         t.antes_de_sair = [&f] { f.especie_pagamento_cliente = 0; };
       },
       "Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de Pagamento!"},
      {"21", "INSERT INTO VELKA_FIN.REGIAO_ESPECIE_COBRANCA (SEQUENCIAL_REGIAO_VENDA, ID_ESPECIE_COBRANCA) VALUES (1, 3)", nullptr,
       "Espécie de Cobrança não permitida para esta Região de Venda! "},
      {"21", "DELETE FROM VELKA_FIN.REGIAO_REPRESENTANTE", nullptr, "Este agente não é permitido para a região do cliente!"},
      {"21", "UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZAR_REGIOES = 0 WHERE USERNAME = USER;\nDELETE FROM VELKA_FIN.REGIAO_USUARIO", nullptr,
       "Região de Venda não permitida para o usuário!\rUsuário sem permissão de visualizar todas as regiões de venda"},
      {"21", "UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = 0 WHERE USERNAME = USER;\nDELETE FROM VELKA_FIN.REGIAO_REPRESENTANTE;\n"
             "INSERT INTO VELKA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) SELECT 1, USER FROM DUAL WHERE NOT EXISTS "
             "(SELECT 1 FROM VELKA_FIN.REGIAO_USUARIO WHERE SEQUENCIAL_REGIAO_VENDA = 1 AND USUARIO = USER)",
       nullptr, "Este não é um agente válido ou \rRegião de Venda não permitida para o usuário! "},
      {"22", "DELETE FROM VELKA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE", nullptr,
       "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!"},
      {"22", "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 1", nullptr,
       "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!"},
      {"22", "UPDATE VELKA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 1", nullptr,
       "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!"},
      {"22", "UPDATE VELKA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 3;\nDELETE FROM VELKA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE",
       nullptr, "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!"},
      {"23", "", [](T& t, F&) { t.Poe("CODIGO_ENTIDADE_CLIENTE", 77); }, "Este Cliente não pertence ao Agente informado! "},
      {"23", "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET RETORNO_BENEF_TERCEIRO = 1", nullptr,
       "Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro 1 - Mercado Central Ltda"},
      {"24", "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET GERA_CONSISTENCIA_ENTRADA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 2;\n"
             "INSERT INTO VELKA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_GRUPO_ICMS, DESTINO, ALIQUOTA) VALUES (2, 1, 3, 18)",
       [](T& t, F&) {
         t.Poe("SITUACAO_PED", "Em Expedição");
         // The preparation also gives category 2 a tax rate for destination 3; otherwise step 3
         // would refuse first. The categories then differ in GERA_CONSISTENCIA_ENTRADA, which the
         // preparation sets for category 2 alone.
         t.Poe("SEQUENCIAL_CATEGORIA_PEDIDO", 2);
       },
       "Não é permitido alterar a Categoria Pedido 1 para categoria 2, pois divergem no parâmetro Gera Consistência Entrada.\r"
       "Informe uma categoria com o parâmetro Gera Consistência Entrada, parametrizado conforme a categoria anterior, ou caso \r"
       "seja necessário gere um novo pedido com a categoria desejada, e transfira as caixas expedidas pelo programa de "
       "\"Exportação Produtos Expedidos\"."},
      // A change of condition alone asks the credit limit again.
      {"25", "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1;\nUPDATE VELKA_FIN.CLIENTE SET BLOQUEIO_LIMITE = 1, LIMITE_CREDITO = 0",
       [](T& t, F&) { t.Poe("CODIGO_CONDICAO_PAGAMENTO", "028"); }, "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"},
      {"26", "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = 4999.99 WHERE CODIGO_CLIENTE = 1", nullptr,
       "Valor do Pedido Ultrapassou o limite por pedido do Cliente !"},
      {"27", "",
       [](T& t, F& f) {
         f.promocional_ate = 5;
         // 5.5 against a maximum of 5 is refused; the next case uses exactly 5 to show that the
         // maximum itself is accepted.
         t.Poe("DESCONTO_PROMOCIONAL", 5.5);
       },
       "O desconto promocional informado é maior que o desconto promocional máximo permitido."},
      {"27", "",
       [](T& t, F& f) {
         f.promocional_ate = 5;
         // Equal to its maximum, so the promotional discount passes and the special one, 3 against
         // 2, is what gets refused.
         t.Poe("DESCONTO_PROMOCIONAL", 5);
         f.especial_ate = 2;
         t.Poe("DESCONTO_ESPECIAL", 3);
       },
       "O desconto especial informado é maior que o desconto especial máximo permitido."},
      {"27", "",
       [](T& t, F& f) {
         f.financeiro_ate = 1;
         // One hundredth above the maximum of 1, to show that the comparison is not made on
         // rounded values.
         t.Poe("DESCONTO_DUPLICATA", 1.01);
       },
       "O desconto financeiro informado é maior que o desconto financeiro máximo permitido."},
      {"29", "INSERT INTO VELKA_VEN.SECAO_COMERCIAL_CLIENTE (CODIGO_CLIENTE, ID_SECAO_COMERCIAL) VALUES (1, 5)",
       [](T& t, F&) { t.Poe("ID_SECAO_COMERCIAL", 7); }, "Seção inválida para o cliente informado !"},
      {"30", "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1;\n"
             "UPDATE VELKA_FIN.CLIENTE SET SUFRAMA = '200100', DATA_VALIDADE_SUFRAMA = TRUNC(SYSDATE) - 1 + 15/24",
       nullptr,
       "A data de validade SUFRAMA deste cliente venceu dia 09/03/2026!\r\nAtualize o cadastro do Cliente ou escolha outra "
       "Categoria de Pedido que não valide clientes suframa."},
      // Two invoiced groupings lock the order as one does.
      {"31", "UPDATE VELKA.CONFIG_VELKA SET UTILIZA_PEDIDO_PLATAFORMA = '1';\nUPDATE VELKA_VEN.PEDIDO SET PEDIDO_PLATAFORMA = 1 WHERE SEQUENCIAL_PEDIDO = 2;\n"
             "INSERT INTO VELKA_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 8);\n"
             "INSERT INTO VELKA_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (2, 9);\n"
             "INSERT INTO VELKA_VEN.ITEM_DISTRIBUICAO_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE, ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (20, 1, 1, 2);\n"
             "INSERT INTO VELKA_VEN.ITEM_DISTRIBUICAO_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE, ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (20, 2, 2, 2);\n"
             "INSERT INTO VELKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (81, 8, 'N');\n"
             "INSERT INTO VELKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (91, 9, 'N')",
       nullptr, "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!"},
      {"32", "UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 2;\n"
             "INSERT INTO VELKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (21, 2, 'N');\n"
             "INSERT INTO VELKA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, TIPO_DOCUMENTO, SITUACAO) VALUES (21, 1, 'A')",
       [](T& t, F&) { t.Poe("SITUACAO", "E"); }, "Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!"},
      {"33", "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET VENDA_EXPORTACAO_INDIRETA = 1",
       [](T& t, F& f) {
         f.Tab_Exp->SetTabVisible(true);
         // The test prepares no row for port 9, so the field is filled but does not hold a valid
         // port.
         t.Poe("SEQUENCIAL_PORTO", 9);
       },
       "ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor válido! Por favor verifique."},
      {"38", "", [](T&, F& f) { f.pnlNotaDevolucao->SetVisible(true); },
       "Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!"},
      {"41", "UPDATE VELKA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 5", nullptr, "É necessário informar a data de entrega!"},
      {"42", "UPDATE VELKA_VEN.ENTIDADE SET ATIVA = 0 WHERE CODIGO_ENTIDADE = 1", nullptr,
       "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
      // A client without an entity row is refused the same way, not by a failed conversion.
      {"42", "DELETE FROM VELKA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = 1", nullptr,
       "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
      {"43", "INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (50, 50, 'Rep Inativo', 0);\n"
             "UPDATE VELKA_FIN.REPRESENTANTE SET CODIGO_ENTIDADE = 50",
       nullptr, "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
      {"44", "",
       [](T& t, F&) {
         t.Poe("CODIGO_MODALIDADE_FRETE", 1);
         // Freight is charged to the client under mode 1, while the message allows that for modes
         // 0 and 3 only.
         t.Poe("COBRAR_FRETE_VENDA", 1);
       },
       "Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! "},
      // The earlier step speaks first: a client without a postal code and a freight it may not pay.
      {"5 before 44", "UPDATE VELKA_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 1",
       [](T& t, F&) {
         t.Poe("CODIGO_MODALIDADE_FRETE", 1);
         // Two faults in one order. The postal code of step 5 has to speak and the freight of step
         // 44 has to stay silent, since exactly one dialog is accepted.
         t.Poe("COBRAR_FRETE_VENDA", 1);
       },
       "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!"},
  };
  // A fingerprint of the stored order, taken once before all cases: condition, promotional
  // discount and registry situation in one string. NVL turns a null into a visible mark, so a
  // column going from null to a value changes the string.
  const std::string antes = session->QueryValue("SELECT TO_CHAR(SEQUENCIAL_CONDICAO_PAGAMENTO) || '/' || NVL(DESCONTO_PROMOCIONAL, 0) || '/' || "
                                                "NVL(SITUACAO_SINTEGRA, '-') FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsString();
  for (const Recusa& c : casos) {
    // The step number alone is not unique, so the expected message goes into the trace as well.
    SCOPED_TRACE(std::string("step ") + c.passo + ": " + c.mensagem);
    // The refused save rolls back what was prepared with it.
    session->StartTransaction();
    if (*c.preparo) session->ExecuteScript(c.preparo);
    // The list keeps the parameters in an open query. Some cases change VELKA_VEN.PARAMETROS, and
    // the save would go on seeing the old values unless the query is read again inside the
    // transaction.
    lista->Q_Parametros.Close();
    lista->Q_Parametros.Open();
    const std::vector<std::string> dialogos = Grava([&](F& f) {
      if (c.altera) c.altera(*this, f);
    });
    // The refused save may have ended the transaction already, so the rollback is made only when
    // one is still open. It also covers a case that ends in some other way, keeping its rows away
    // from the next one.
    if (session->InTransaction()) session->Rollback();
    lista->setFiltroDigitacaoPedido("R");
    // ASSERT and not EXPECT, because front() on an empty vector is undefined. An empty list here
    // means the order was saved when it should have been refused.
    ASSERT_FALSE(dialogos.empty()) << "saved";
    EXPECT_EQ(dialogos.front(), c.mensagem);
    // One message and no more: the first refusal has to end the save, not let later steps add
    // theirs.
    EXPECT_EQ(dialogos.size(), 1u) << ::testing::PrintToString(dialogos);
    // The same expression as the fingerprint taken before the loop; the two must stay alike for
    // the comparison to mean anything.
    EXPECT_EQ(session->QueryValue("SELECT TO_CHAR(SEQUENCIAL_CONDICAO_PAGAMENTO) || '/' || NVL(DESCONTO_PROMOCIONAL, 0) || '/' || "
                                  "NVL(SITUACAO_SINTEGRA, '-') FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsString(),
              antes);
  }
  // The last case leaves the query holding parameters read inside a transaction that was rolled
  // back, so it is read once more from the stored rows.
  lista->Q_Parametros.Close();
  lista->Q_Parametros.Open();
}

// The place saved is the one the combo shows: the order's own when untouched (not the first of
// the client's places, which the places' list stands on), another picked, none once the client's
// main address is checked.
TEST_F(GravaPedidoTest, TheDeliveryPlaceSavedIsTheOneTheComboShows) {
  // The order points at 41 while 40 comes first among the client's places. A save that took the
  // row the list stands on would store 40, so the untouched case can tell the two apart.
  session->ExecuteScript(
      "INSERT INTO VELKA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, NUMERO_MATRICULA, ENDERECO, NUMERO, "
      "BAIRRO, CIDADE, CEP, UF) VALUES (40, 1, 'M-1', 'Rua do Porto', '10', 'Cais', 'Santos', '11010-000', 'SP');\n"
      "INSERT INTO VELKA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, NUMERO_MATRICULA, ENDERECO, NUMERO, "
      "BAIRRO, CIDADE, CEP, UF) VALUES (41, 1, 'M-2', 'Rua da Serra', '20', 'Centro', 'Campinas', '13010-000', 'SP');\n"
      "UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = 41 WHERE SEQUENCIAL_PEDIDO = 2");
  using F = TF_DigitacaoPedidoDetalhe;
  // Picks a place by its key, as a user would from the open combo. It looks for the row first
  // because the combo is selected by row index. A missing key is reported as a failure and nothing
  // is picked.
  auto escolhe = [](F& f, int local) {
    const db::TField& campo = f.Q_LocalEntrega.FieldByName("SEQUENCIAL_LOCAL_ENTREGA");
    for (int linha = 0; linha < f.Q_LocalEntrega.RowCount(); ++linha)
      if (f.Q_LocalEntrega.RowValue(linha, campo).AsInteger() == local) return f.DBLookupComboBox2->UserSelect(linha);
    ADD_FAILURE() << "no place " << local;
  };
  // The expected value is text, with "-" standing for a null place.
  const struct {
    const char* caso;
    std::function<void(F&)> altera;
    const char* salvo;
  } casos[] = {
      {"untouched", [](F&) {}, "41"},
      {"another picked", [&](F& f) { escolhe(f, 40); }, "40"},
      {"main address", [](F& f) { f.check_enderecoprincipal->SetChecked(true); }, "-"},
  };
  // The cases build on each other, with no reset between them: the order keeps 41, then moves to
  // 40, and checking the main address then has to clear that 40. Changing their order changes what
  // each one proves.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_TRUE(Grava([&](F& f) {
                  // The case name makes the value differ from the one saved before, so each pass
                  // has a real change to post.
                  Poe("PEDIDO_CLIENTE", std::string("PC-") + c.caso);  // something to save
                  c.altera(f);
                }).empty())
        << ::testing::PrintToString(ui.DialogTexts());
    // TO_CHAR comes before NVL because the column is numeric: given a number first, Oracle would
    // try to convert "-" to a number and fail.
    EXPECT_EQ(session->QueryValue("SELECT NVL(TO_CHAR(SEQUENCIAL_LOCAL_ENTREGA), '-') FROM VELKA_VEN.PEDIDO "
                                  "WHERE SEQUENCIAL_PEDIDO = 2").AsString(),
              c.salvo);
  }
}

}  // namespace

namespace {

// The registry double answers client 1 as enabled; the company's manager settings point at it.
class GravaComCadastroTest : public GravaPedidoTest {
 protected:
  // The base set-up comes first, since it provides the session used below.
  void SetUp() override {
    GravaPedidoTest::SetUp();
    net::testing::RegistryEntry mercado;
    // The number client 1 has in the table, which is how the query finds this entry. The situation
    // is left at the double's default, which the tests read as enabled.
    mercado.cnpj = "11222333000144";
    mercado.uf = "SP";
    mercado.ie = "110042490114";
    mercado.xNome = "Mercado Central Ltda";
    edoc.Add(mercado);
    // The settings carry the port the double is really listening on, so queries stay on the local
    // machine. Both categories get a tax rate, so that neither is stopped at step 3. Region 1 is
    // tied to sector 7, which gives the sector column of a save something to be derived from.
    session->ExecuteScript(
        "UPDATE VELKA_FIS.EMPRESA SET CGC = '99888777000166' WHERE CODIGO_EMPRESA = 1;\n"
        "INSERT INTO VELKA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA) "
        "VALUES (1, '127.0.0.1', '" + std::to_string(edoc.Port()) + "', 'G1', 'edoc', 'segredo');\n"
        "INSERT INTO VELKA_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES ('SP', 'São Paulo', 3);\n"
        "INSERT INTO VELKA_VEN.GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, CODIGO_GRUPO_ICMS, DESCRICAO) VALUES (1, 'G1', 'Carnes');\n"
        "UPDATE VELKA_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 1;\n"
        "INSERT INTO VELKA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_GRUPO_ICMS, DESTINO, ALIQUOTA) VALUES (1, 1, 3, 18);\n"
        "INSERT INTO VELKA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_GRUPO_ICMS, DESTINO, ALIQUOTA) VALUES (2, 1, 3, 18);\n"
        "INSERT INTO VELKA_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, NOME) VALUES (7, 'Capital Norte');\n"
        "UPDATE VELKA_FIN.REGIAO_VENDA SET SEQUENCIAL_SETOR_VENDA = 7 WHERE SEQUENCIAL_REGIAO_VENDA = 1");
  }
  // The changes of the passing save: category 2 (so the registry is asked), region 0 (so the
  // client's is taken), freight mode 2, the reserved invoice 10 of series 1, a promotional
  // discount equal to its maximum, and a section the client does not have.
  static void Muda(GravaPedidoTest& t, TF_DigitacaoPedidoDetalhe& f) {
    t.Poe("SEQUENCIAL_CATEGORIA_PEDIDO", 2);
    // Zero asks the save to take the client's own region. The stored row then shows region 1 and,
    // through it, sector 7.
    t.Poe("SEQUENCIAL_REGIAO_VENDA", 0);
    t.Poe("CODIGO_MODALIDADE_FRETE", 2);
    f.pnlNumeroReservado->SetVisible(true);
    t.Poe("NUMERO_RESERVADO_NOTA", 10);
    t.Poe("SERIE_RESERVADO_NOTA", "1");
    f.promocional_ate = 5;
    // Exactly the maximum set on the line before, so it is accepted.
    t.Poe("DESCONTO_PROMOCIONAL", 5);
    // This client has no sections at all, and the save stores null without a message. In the
    // refusal table the client does have one, 5, and the same 7 is refused.
    t.Poe("ID_SECAO_COMERCIAL", 7);
  }
  // Joins the columns of the first row with "|", or gives an empty string when there is no row.
  // Further rows are ignored, so a test that cares about duplicates counts them with Conta as
  // well.
  std::string Linha(const std::string& sql) {
    auto c = session->Query(sql);
    std::string linha;
    if (c->Next())
      for (size_t i = 0; i < c->Columns().size(); ++i) linha += (i ? "|" : "") + c->Value(i).AsString();
    return linha;
  }
  // What the editor shows of the registry once the save's checks have passed, the order saved in
  // category 2 (so the registry is asked; No to closing it); `grava` clicks "Grava".
  struct Situacao {
    // Stays empty if the save never posts, which makes the comparison fail instead of passing by
    // accident.
    std::string texto;
    bool botao = false;
  };
  // The caption and the button are read at the moment the record is posted, by a handler placed
  // around the table's own AfterPost. Reading them after Altera returns would be too late, as the
  // form may be used only while the editor is open.
  Situacao GravaNaCategoria2(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& grava) {
    Situacao s;
    // Kept for two uses: the new handler calls it, and it is put back at the end.
    db::TDataSetNotifyEvent aposGravar = M().AfterPost;
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // The handler refers to the form and to locals of this method, so it must not remain on the
      // table after the return.
      M().AfterPost = [&](db::TDataSet& d) {
        s.texto = f.txtSituacaoConsultaSefaz->Caption();
        s.botao = f.btnHabilitaPedido->Enabled();
        // Passes the event on, so the save still does whatever the table normally does after a
        // post.
        aposGravar(d);
      };
      Poe("SEQUENCIAL_CATEGORIA_PEDIDO", 2);
      ui.Answer(ui::mrNo);
      grava(f);
    });
    // The table belongs to the list and outlives this editor, so a later post would otherwise
    // reach references that are no longer valid.
    M().AfterPost = aposGravar;
    return s;
  }
  // A member, so it answers for the whole of a test; its port is already known when SetUp writes
  // the settings.
  net::testing::EdocManagerDouble edoc;
};

TEST_F(GravaComCadastroTest, APassingSaveWritesTheDerivedColumnsTheReservationAndTheRegistryOccurrence) {
  EXPECT_TRUE(Grava([&](TF_DigitacaoPedidoDetalhe& f) { Muda(*this, f); }).empty()) << ::testing::PrintToString(ui.DialogTexts());
  // Read in column order: category 2, region 1 and sector 7 derived from region 0, freight type F
  // from mode 2, reserved number 10 of series 1, discount 5, no section, situation H, then table
  // 10 and condition 1 unchanged.
  EXPECT_EQ(Linha("SELECT SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_SETOR_VENDA, TIPO_FRETE, "
                  "NUMERO_RESERVADO_NOTA, SERIE_RESERVADO_NOTA, DESCONTO_PROMOCIONAL, NVL(TO_CHAR(ID_SECAO_COMERCIAL), '-'), "
                  "SITUACAO_SINTEGRA, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO "
                  "FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2"),
            "2|1|7|F|10|1|5|-|H|10|1");
  // The reserved range begins and ends at 10, and its reason names the order by its key. The
  // expected day is a literal, so the session has to run on a fixed date.
  EXPECT_EQ(Linha("SELECT SERIE, NUMERO_INICIAL, NUMERO_FINAL, MOTIVO, USUARIO_CRIACAO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
                  "TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY') FROM VELKA_MAT.INUTILIZACAO_NFE"),
            "1|10|10|Numeração Reservada para o Pedido 2|" + cfg.user + "|1|2|10/03/2026");
  // The file name is the client's number followed directly by day, month and year.
  EXPECT_EQ(Linha("SELECT CODIGO_CLIENTE, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, USUARIO, NOME_ARQUIVO, "
                  "TO_CHAR(DATA, 'DD/MM/YYYY') FROM VELKA_FIN.OCORRENCIA_CLIENTE"),
            "1|Z|0|Consulta Automática Sefaz|" + cfg.user + "|1122233300014410032026.xml|10/03/2026");
  // The answer itself is stored with the occurrence; 111 is the status the double gives for a
  // registration it found.
  const std::string arquivo = session->QueryValue("SELECT ARQUIVO FROM VELKA_FIN.OCORRENCIA_CLIENTE").AsString();
  EXPECT_NE(arquivo.find("<cStat>111</cStat>"), std::string::npos) << arquivo;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE"), 0);
  // One save makes one query, however many of its steps use the answer.
  EXPECT_EQ(edoc.Queries(), 1u);

  // Saved again the same day with the category back: the registry is not asked again (its cache),
  // and the order's reservation is replaced, not doubled.
  EXPECT_TRUE(Grava([&](TF_DigitacaoPedidoDetalhe& f) {
                f.pnlNumeroReservado->SetVisible(true);
                // Going back to category 1 is a change of category again, so the save needs the
                // registry situation a second time.
                Poe("SEQUENCIAL_CATEGORIA_PEDIDO", 1);
              }).empty());
  EXPECT_EQ(edoc.Queries(), 1u);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = 2"), 1);
  // The cached answer spares the query but not the record: each of the two saves writes its own
  // occurrence.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_FIN.OCORRENCIA_CLIENTE"), 2);
}

TEST_F(GravaComCadastroTest, TheRegistryAnswerDecidesTheSituationAndItsRows) {
  // Each case gives the letter stored in the order and the number of occurrence and block rows
  // that have to go with it.
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    const char* situacao;
    int ocorrencias, bloqueios;
  };
  // These run outside a transaction and change stored rows, so whatever a case touches has to be
  // restored by the script at the end of the loop.
  const Caso casos[] = {
      {"enabled", [] {}, "H", 1, 0},
      {"not enabled: occurrence and block", [&] { session->Exec("UPDATE VELKA_FIN.CLIENTE SET CGC = '55666777000188' WHERE CODIGO_CLIENTE = 1"); },
       "B", 1, 1},
      // No usable answer is no check: the release by hand stays open, the client is not enabled.
      {"manager unreachable", [&] { session->Exec("UPDATE VELKA_NFE.PARAMETROS SET EDOC_PORTA = '1'"); }, "N", 0, 0},
      {"no settings", [&] { session->Exec("DELETE FROM VELKA_NFE.PARAMETROS"); }, "N", 0, 0},
      {"a natural person is not asked", [&] { session->Exec("UPDATE VELKA_FIN.CLIENTE SET TIPO_PESSOA = 'F' WHERE CODIGO_CLIENTE = 1"); },
       "H", 0, 0},
  };
  net::testing::RegistryEntry inativo;
  inativo.cnpj = "55666777000188";
  inativo.uf = "SP";
  // This value is what sets the entry apart from the enabled client of the set-up.
  inativo.cSit = "0";
  edoc.Add(inativo);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.prepara();
    // An answer kept from an earlier case could otherwise be used in place of asking, and the case
    // would not test the manager at all.
    session->Exec("DELETE FROM VELKA.CACHE_CADASTRO");
    // The click stands without a try, so a save that stops with an exception fails the test here.
    const auto [texto, botao] = GravaNaCategoria2([](TF_DigitacaoPedidoDetalhe& f) { f.B_Grava->Click(); });
    EXPECT_EQ(Linha("SELECT SITUACAO_SINTEGRA FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2"), c.situacao);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_FIN.OCORRENCIA_CLIENTE"), c.ocorrencias);
    // The type, the reason code and the text are part of the count, so a block written for another
    // reason does not satisfy the case.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE TIPO = 'B' AND TIPO_MOTIVO = 7 "
                    "AND MOTIVO = 'NEGATIVADO - INATIVO NA SEFAZ'"),
              c.bloqueios);
    // The caption follows the stored letter: H is enabled, B is blocked and N is not checked. The
    // natural person also ends in H, though nothing was asked and no occurrence was written.
    EXPECT_EQ(texto, std::string(c.situacao) == "H"   ? "HABILITADO"
                     : std::string(c.situacao) == "B" ? "NÃO HABILITADO - VENDA BLOQUEADA!"
                                                      : "Não foi possível consultar...");
    // The release by hand is offered only when no answer was obtained. A client the registry
    // reported as not enabled cannot be released with this button.
    EXPECT_EQ(botao, std::string(c.situacao) == "N");
    // Puts back what any case may have changed. The settings are deleted and inserted anew because
    // one case alters them and another removes them. The category returns to 1, so that choosing 2
    // in the next case is a change and asks the registry again.
    session->ExecuteScript(
        "DELETE FROM VELKA_FIN.OCORRENCIA_CLIENTE;\nDELETE FROM VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE;\n"
        "UPDATE VELKA_FIN.CLIENTE SET CGC = '11222333000144', TIPO_PESSOA = 'J' WHERE CODIGO_CLIENTE = 1;\n"
        "UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 1, SITUACAO_SINTEGRA = NULL WHERE SEQUENCIAL_PEDIDO = 2;\n"
        "DELETE FROM VELKA_NFE.PARAMETROS;\n"
        "INSERT INTO VELKA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA) "
        "VALUES (1, '127.0.0.1', '" + std::to_string(edoc.Port()) + "', 'G1', 'edoc', 'segredo')");
  }
}

// The manager misbehaving in each way seen in the field: only a whole answer about the
// registration decides and is kept a day; every failure saves the order as not checked ('N', the
// release by hand open) with the same words on the screen, and blocks nobody.
TEST_F(GravaComCadastroTest, EveryFailureOfTheManagerEndsAsAnUnreachableOneAndOnlyWholeAnswersAreKept) {
  // A time-out set from outside is respected. Otherwise a short one of 600 ms is used, so that the
  // slow case does not hold up the run.
  const bool curto = !std::getenv("ESTOQUEVENDAS_EDOC_TIMEOUT_MS");
  if (curto) setenv("ESTOQUEVENDAS_EDOC_TIMEOUT_MS", "600", 1);
  // The variable is set by now in either case, so getenv does not return null.
  const int limite = std::atoi(std::getenv("ESTOQUEVENDAS_EDOC_TIMEOUT_MS"));
  // A complete answer, used for the slow case: the only thing wrong with it is that it arrives too
  // late.
  const std::string inteira = net::testing::RegistryAnswer("111", "Consulta cadastro com uma ocorrência", "SP",
                                                           "11222333000144", {});
  auto xml = [](std::string body) { return net::testing::ScriptedAnswer{200, std::move(body), "text/xml", {}, {}}; };
  struct Caso {
    const char* nome;
    std::function<net::testing::ScriptedAnswer()> resposta;  // none: the double answers
    // The manager's port has no listener, so the connection itself fails.
    bool recusada;
    const char* situacao;
    // Rows expected in the answer cache afterwards: one for a whole answer, none for a failure, so
    // that the next save asks again.
    int guardadas;
  } casos[] = {
      {"normal", nullptr, false, "H", 1},
      {"cut XML",
       [&] { return xml(R"(<retConsCad versao="2.00"><infCons><cStat>111</cStat><xMotivo>Consulta)"); }, false, "N", 0},
      {"rejection 999",
       [&] {
         // Well formed XML with a status that says nothing about the registration, which shows
         // that being readable is not enough to be kept.
         return xml(R"(<retConsCad versao="2.00"><infCons><cStat>999</cStat><xMotivo>Rejeição: Erro não catalogado)"
                    R"(</xMotivo></infCons></retConsCad>)");
       },
       false, "N", 0},
      {"slow beyond the time-out",
       [&] {
         net::testing::ScriptedAnswer a = xml(inteira);
         // Measured from the time-out in force: with 600 ms the answer comes after 1400 ms.
         a.delay = std::chrono::milliseconds(limite + 800);
         return a;
       },
       false, "N", 0},
      {"500", [] { return net::testing::ScriptedAnswer{500, "Internal Server Error", "text/plain", {}, {}}; }, false, "N",
       0},
      {"HTML page",
       [] { return net::testing::ScriptedAnswer{200, "<!DOCTYPE html><html><body>502</body></html>", "text/html", {}, {}}; },
       false, "N", 0},
      {"refused", nullptr, true, "N", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    session->Exec("DELETE FROM VELKA.CACHE_CADASTRO");
    // Queued for the next query. The normal and the refused case queue nothing: one is answered by
    // the double itself, the other never reaches it.
    if (c.resposta) edoc.Server().Queue(c.resposta());
    int porta = edoc.Port();
    if (c.recusada) {
      // The server is created only to obtain a free port and is closed at the end of this block,
      // which leaves a port where connections are refused.
      net::testing::LoopbackServer fechado;
      porta = fechado.Port();
    }
    // Written in every case, so the port of a refused case is never carried over to another.
    session->Exec("UPDATE VELKA_NFE.PARAMETROS SET EDOC_PORTA = '" + std::to_string(porta) + "'");
    const auto inicio = std::chrono::steady_clock::now();
    int64_t esperou = 0;
    const auto [texto, botao] = GravaNaCategoria2([&](TF_DigitacaoPedidoDetalhe& f) {
      // Opening the editor may change the cursor too, so the history is emptied to leave just the
      // changes made by the save.
      ui::Screen().ClearCursorHistory();
      f.B_Grava->Click();
      // Counted from before the editor opens, so it includes the opening. It goes into the printed
      // table and no check depends on it.
      esperou = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
      const std::vector<ui::TCursor>& cursores = ui::Screen().CursorHistory();
      EXPECT_NE(std::find(cursores.begin(), cursores.end(), ui::crHourGlass), cursores.end());
    });
    EXPECT_EQ(Linha("SELECT SITUACAO_SINTEGRA FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2"), c.situacao);
    EXPECT_EQ(texto, std::string(c.situacao) == "H" ? "HABILITADO" : "Não foi possível consultar...");
    EXPECT_EQ(botao, std::string(c.situacao) == "N");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA.CACHE_CADASTRO"), c.guardadas);
    // A failure to get an answer must never count against the client.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE"), 0);
    // One table row per case, for whoever reads the test's output.
    std::cout << "| " << c.nome << " | " << c.situacao << " | " << texto << " | " << esperou << " ms | "
              << Conta("SELECT COUNT(*) FROM VELKA.CACHE_CADASTRO") << " |\n";
    // The client is left out because no case alters it. The category goes back to 1 so that the
    // next case changes it again.
    session->ExecuteScript(
        "DELETE FROM VELKA_FIN.OCORRENCIA_CLIENTE;\n"
        "UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 1, SITUACAO_SINTEGRA = NULL WHERE SEQUENCIAL_PEDIDO = 2");
  }
  // Removed only if it was set here, so other tests in the same process find the environment as it
  // was.
  if (curto) unsetenv("ESTOQUEVENDAS_EDOC_TIMEOUT_MS");
}

// A fault at any write of the save (or at its commit) leaves no row of it: no reserved number,
// no registry occurrence, no order change; and the same order then saves.
TEST_F(GravaComCadastroTest, AFaultAtAnyWriteLeavesNoRowAndTheOrderSavesAgain) {
  // Wraps the real session and fails the statement whose text is named in alvo; with alvo empty,
  // statements go through. The editor works through the wrapper, while the checks below use the
  // session directly and cannot set off the fault.
  ordertest::SessaoComFalha falha(*session);
  module->Database1.SetHandle(&falha);
  // The save's writes and then its commit, so each later fault leaves more work to be undone. The
  // failure at COMMIT is the strictest case, as every row has been written by then.
  for (const char* alvo : {"INTO VELKA_MAT.INUTILIZACAO_NFE", "INTO VELKA_FIN.OCORRENCIA_CLIENTE",
                           "UPDATE /*PRG# 0263*/ VELKA_VEN.PEDIDO", "COMMIT"}) {
    SCOPED_TRACE(alvo);
    session->Exec("DELETE FROM VELKA.CACHE_CADASTRO");
    std::string erro;
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // The changes come before the fault is armed, so it can only strike during the save.
      Muda(*this, f);
      falha.alvo = alvo;
      ui.Answer(ui::mrNo);
      try {
        f.B_Grava->Click();
      } catch (const std::exception& e) {
        erro = e.what();
      }
      // The editor stays open with the user's changes, which is what allows the second attempt
      // below.
      EXPECT_EQ(f.ModalResult(), ui::mrNone);
      // Checked before the retry and on the same session, which would also see uncommitted rows.
      // Zero therefore means the writes were undone, not merely left uncommitted.
      EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_MAT.INUTILIZACAO_NFE"), 0);
      EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_FIN.OCORRENCIA_CLIENTE"), 0);
      // "1/-" is the state before the save: category 1 and no registry situation.
      EXPECT_EQ(Linha("SELECT SEQUENCIAL_CATEGORIA_PEDIDO || '/' || NVL(SITUACAO_SINTEGRA, '-') FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2"),
                "1/-");
      // Disarmed for a second click in the same editor, with nothing typed again. That click has
      // no try around it, so an exception there fails the test.
      falha.alvo.clear();
      ui.Answer(ui::mrNo);
      f.B_Grava->Click();
    });
    // Without this, a target matching no statement would let the first save pass unnoticed and the
    // case would prove nothing.
    EXPECT_FALSE(erro.empty());
    EXPECT_EQ(Linha("SELECT SEQUENCIAL_CATEGORIA_PEDIDO || '/' || SITUACAO_SINTEGRA || '/' || NUMERO_RESERVADO_NOTA FROM VELKA_VEN.PEDIDO "
                    "WHERE SEQUENCIAL_PEDIDO = 2"),
              "2/H/10");
    // Exactly one, so the failed attempt and the repeated one did not both leave a reservation.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_MAT.INUTILIZACAO_NFE"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_FIN.OCORRENCIA_CLIENTE"), 1);
    // Returns the order to category 1 with no situation and no reserved number, which the "1/-"
    // check of the next target relies on.
    session->ExecuteScript("DELETE FROM VELKA_MAT.INUTILIZACAO_NFE;\nDELETE FROM VELKA_FIN.OCORRENCIA_CLIENTE;\n"
                           "UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 1, SITUACAO_SINTEGRA = NULL, "
                           "NUMERO_RESERVADO_NOTA = NULL, SERIE_RESERVADO_NOTA = NULL WHERE SEQUENCIAL_PEDIDO = 2");
  }
  // The wrapper is a local of this test, so the module has to point at the real session again
  // before it is destroyed.
  module->Database1.SetHandle(session.get());
}

}  // namespace
