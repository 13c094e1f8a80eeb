// The order list's rights, read once for every screen that asks: each value the permission row
// may hold, and no row at all.
#include <gtest/gtest.h>

#include "platform/core/variant.h"
#include "platform/db/clientdataset.h"
#include "stock_query/order_list/permissoes_pedido.h"

namespace stock_query {
namespace {

TEST(PermissoesPedido, EachRightIsGrantedByItsOwnValuesOnly) {
  struct Caso {
    core::Variant valor;
    bool todasRegioes, cancela;
  } casos[] = {{core::Variant(0), false, false},
               {core::Variant(1), true, true},
               // Any other value than 0 lets the user see every region; only 1 lets him cancel.
               {core::Variant(2), true, false},
               {core::Variant(), false, false}};
  for (const Caso& c : casos) {
    db::TClientDataSet permissao;
    permissao.FieldDefs().Add("VISUALIZAR_PEDIDOS", db::ftInteger);
    permissao.FieldDefs().Add("CANCELAR_PEDIDO", db::ftInteger);
    permissao.CreateDataSet();
    permissao.Append();
    permissao.FieldByName("VISUALIZAR_PEDIDOS").SetValue(c.valor);
    permissao.FieldByName("CANCELAR_PEDIDO").SetValue(c.valor);
    permissao.Post();
    EXPECT_EQ(VeTodasAsRegioes(permissao), c.todasRegioes) << c.valor.AsString();
    EXPECT_EQ(PodeCancelarPedidos(permissao), c.cancela) << c.valor.AsString();
  }
}

TEST(PermissoesPedido, NoPermissionRowGrantsNothing) {
  db::TClientDataSet permissao;
  permissao.FieldDefs().Add("VISUALIZAR_PEDIDOS", db::ftInteger);
  permissao.FieldDefs().Add("CANCELAR_PEDIDO", db::ftInteger);
  EXPECT_FALSE(VeTodasAsRegioes(permissao)) << "closed";
  EXPECT_FALSE(PodeCancelarPedidos(permissao)) << "closed";
  permissao.CreateDataSet();
  EXPECT_FALSE(VeTodasAsRegioes(permissao)) << "empty";
  EXPECT_FALSE(PodeCancelarPedidos(permissao)) << "empty";
}

}  // namespace
}  // namespace stock_query
