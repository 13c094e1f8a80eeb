#pragma once
// The stock screen opened on the hand-computed company of the stock tests, with what the order
// list and the order editor need of it, driven through the test driver.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/lookups.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "platform/core/textforms.h"
#include "platform/ui/driver/driver.h"
#include "stock_query/consulta_estoque_vendas.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "tests/stock_query/order_list/grava_fixture.h"
#include "tests/stock_query/stock_screen_fixture.h"

namespace stocktest {

using core::Variant;
// The order editor through its public face, its other controls by name.
using Editor = order_editor::DigitacaoPedidoDetalhe;
using stock_query::TF_ConsultaEstoqueVendas;

// What the order list and the editor need of the stock company: the branch of activity, the
// list's switches, the user's rights, the order's category, region, condition and charge kind,
// and entity codes equal to the client and agent codes.
inline const char* const kPedidos = R"SQL(
UPDATE VELKA.CONFIG_VELKA SET ESTOQUE_AUTOMATICO = 1, ESTOQUE_ON_LINE = 0;
UPDATE VELKA_FIS.EMPRESA SET RAMO_ATIVIDADE = 'FRIG';
UPDATE VELKA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'R', TIPO_NOME_CLIENTE = 'F';
UPDATE VELKA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 1, VISUALIZAR_PEDIDOS = 1, ALTERA_PEDIDO_APROVADO = 1, PERMITE_REABRIR_PEDIDO = 1, VERIFICA_ESTOQUE = 1 WHERE USERNAME = USER;
INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, NECESSITA_APROVACAO) VALUES (1, 'Venda', 1, 'N');
UPDATE VELKA_FIN.CLIENTE SET TIPO_PESSOA = 'J', SEQUENCIAL_REGIAO_VENDA = 1, CODIGO_ENTIDADE = CODIGO_CLIENTE, CONTATO = 'Ana Lima', E_MAIL = 'compras@central.com.br', FONE = '(11) 3333-4444', ENDERECO = 'Rua das Flores', NUMERO = '120', BAIRRO = 'Centro', CEP = '01010-000';
UPDATE VELKA_FIN.REPRESENTANTE SET CODIGO_ENTIDADE = CODIGO_REPRESENTANTE, NOME_FANTASIA = 'Rep Um';
INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (1, 1);
INSERT INTO VELKA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (1, '001', 'À Vista');
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Boleto Bancário', 'CO');
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, PEDIDO_MINIMO) VALUES (1, 1, 0);
INSERT INTO VELKA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (4, '40', 'Equipe Litoral');
UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_REGIAO_VENDA = 1, FECHADO = 0, SEQUENCIAL_CONDICAO_PAGAMENTO = 1, ID_ESPECIE_COBRANCA = 1
)SQL";

class ConsultaTest : public ::testing::Test, protected stocktest::StockCompany {
 protected:
  void SetUp() override {
    Open();
    session->ExecuteScript(kPedidos);
    session->ExecuteScript(ordertest::kCadastroGravacao);
    framework::F_PesquisaGlobal5 = ui::CreateForm<framework::TF_PesquisaGlobal5>(nullptr);
    framework::F_PesquisaGlobal5Report = ui::CreateForm<framework::TF_PesquisaGlobal5Report>(nullptr);
    stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
    order_editor::InstalaEditorPedido();
    form = ui::CreateForm<TF_ConsultaEstoqueVendas>(nullptr);
    form->Show();
  }
  void TearDown() override {
    ui::TComponent::Free(form);
    ui::FreeAndNil(framework::F_PesquisaGlobal5Report);
    ui::FreeAndNil(framework::F_PesquisaGlobal5);
    stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
    Close();
  }

  int Registro(int64_t codigo, int64_t empresa) {
    db::TQuery& q = form->Q_Consulta;
    for (int r = 0; r < q.RowCount(); ++r)
      if (q.RowValue(r, q.FieldByName("CODIGO_PRODUTO")).AsInteger() == codigo &&
          q.RowValue(r, q.FieldByName("CODIGO_EMPRESA")).AsInteger() == empresa)
        return r;
    return -1;
  }
  // The product row focused as a click does, then the detail row of the key, as a click does.
  void Foca(int64_t codigo, int64_t empresa, const std::string& chave) {
    ui::TcxGridDataRow* produto = form->DBTVConsulta->ViewData().RowOfRecord(Registro(codigo, empresa));
    ASSERT_NE(produto, nullptr);
    produto->SetFocused(true);
    db::TQuery& d = form->Q_ConsultaDetalhe;
    for (int r = 0; r < d.RowCount(); ++r)
      if (d.RowValue(r, d.FieldByName("CHAVE")).AsString() == chave) {
        ui::TcxGridDataRow* item = form->DBTVConsultaDetalhe->ViewData().RowOfRecord(r);
        ASSERT_NE(item, nullptr);
        item->SetFocused(true);
        ASSERT_TRUE(form->B_DetalhePedido->Enabled());
        return;
      }
    FAIL() << "no detail row " << chave;
  }
  double Figura(int64_t codigo, int64_t empresa, const char* campo) {
    db::TQuery& q = form->Q_Consulta;
    return q.RowValue(Registro(codigo, empresa), q.FieldByName(campo)).AsFloat();
  }
  std::vector<double> ClausulaIn(int chave) {
    std::vector<double> v;
    auto cur = session->Query("SELECT NUMERO FROM VELKA.CLAUSULA_IN WHERE CHAVE = :1 ORDER BY NUMERO", {chave});
    while (cur->Next()) v.push_back(cur->Value(0).AsFloat());
    return v;
  }
  core::TDateTime UltimaExecucao() {
    return session->QueryValue("SELECT LAST_DATE FROM DBA_JOBS WHERE JOB = 5").AsDateTime();
  }
  // The drill-down with `editor` run in the order editor while it is shown.
  void Detalhe(std::function<void(Editor&)> editor) {
    if (editor)
      ui.ExpectModal("TF_DigitacaoPedidoDetalhe", [editor](ui::TCustomForm& f) { editor(dynamic_cast<Editor&>(f)); });
    ui.Click(*form->B_DetalhePedido);
  }
  // In the editor: a new delivery date, saved without closing the order, and the editor closed.
  std::function<void(Editor&)> Entrega(const std::string& data) {
    return [this, data](Editor& f) {
      auto* entrega = f.Find<ui::TCheckBox>("CheckBox1");
      auto* dataEntrega = f.Find<ui::TCustomEdit>("AdrockDBDateTimeEdit1");
      auto* especie = f.Find<ui::TWinControl>("DBEdit11");
      ASSERT_TRUE(entrega && dataEntrega && especie);
      entrega->SetChecked(true);
      entrega->Click();
      ASSERT_TRUE(ui.Focus(*dataEntrega));
      dataEntrega->SelectAll();
      ui.Type(data);
      ui.Focus(*especie);
      ui.Answer(ui::mrNo);  // "Fechar o pedido?"
      f.B_Grava->Click();
      f.B_Sair->Click();
    };
  }
  std::vector<std::string> Avisos() {
    std::vector<std::string> v;
    for (const auto& d : ui.Dialogs()) v.push_back(d.request.text);
    return v;
  }

  TF_ConsultaEstoqueVendas* form = nullptr;
  ui::testing::TestDriver ui;
};

}  // namespace stocktest
