#pragma once
// The order list shown over the small company of order_list_fixture.h, every dialog of the list
// out of reach but the one under test; over a fresh company, or a copy of one prepared once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/lookups.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/pesquisa_pedidos.h"
#include "tests/stock_query/order_list/copia_fixture.h"
#include "tests/stock_query/order_list/order_list_fixture.h"
#include "tests/stock_query/stock_screen_fixture.h"

namespace ordertest {

class ListaComDialogo : public ::testing::Test, protected stocktest::StockCompany {
 protected:
  // `script` run over the small company; `instala` puts the dialog under test in place.
  void AbreLista(const std::string& script, void (*instala)()) {
    Open(kFixture);
    session->ExecuteScript(script);
    MostraLista(instala);
  }
  // As AbreLista, over a copy of the company and `script` prepared once a process, the screens on
  // a session that hands the translations of what they ran to the next case.
  void AbreListaPreparada(const std::string& script, void (*instala)()) {
    OpenOn(CopiaPreparada(kFixture, script), nullptr);
    EntregaTraducoes(*database);
    anotada = std::make_unique<SessaoAnotada>(*session);
    module->Database1.SetHandle(anotada.get());
    MostraLista(instala);
  }
  void MostraLista(void (*instala)()) {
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
    if (anotada) GuardaTraducoes(*database, anotada->Textos());
    Close();
  }

  stock_query::TF_DigitacaoPedido* lista = nullptr;
  std::unique_ptr<SessaoAnotada> anotada;
};

}  // namespace ordertest
