#pragma once
// The order list shown over the small company of order_list_fixture.h, every dialog of the list
// out of reach but the one under test.
#include <gtest/gtest.h>

#include <string>

#include "framework/lookups.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/pesquisa_pedidos.h"
#include "tests/stock_query/order_list/order_list_fixture.h"
#include "tests/stock_query/stock_screen_fixture.h"

namespace ordertest {

class ListaComDialogo : public ::testing::Test, protected stocktest::StockCompany {
 protected:
  // `script` run over the small company; `instala` puts the dialog under test in place.
  void AbreLista(const std::string& script, void (*instala)()) {
    Open(kFixture);
    session->ExecuteScript(script);
    framework::F_PesquisaGlobal5 = ui::CreateForm<framework::TF_PesquisaGlobal5>(nullptr);
    stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
    instala();
    lista = ui::CreateForm<stock_query::TF_DigitacaoPedido>(nullptr);
    lista->Show();
  }
  // The list searched for the order numbered `numero`.
  void BuscaPedido(const std::string& numero) {
    lista->ComboCampo->SetItemIndex(stock_query::cpNumeroPedido);
    lista->ComboOperador->SetItemIndex(stock_query::opIgual);
    lista->Word_Search->SetText(numero);
    lista->B_Localiza->Click();
  }
  void TearDown() override {
    ui::TComponent::Free(lista);
    ui::FreeAndNil(framework::F_PesquisaGlobal5);
    stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
    Close();
  }

  stock_query::TF_DigitacaoPedido* lista = nullptr;
};

}  // namespace ordertest
