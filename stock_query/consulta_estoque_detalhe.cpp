// The stock screen's road to an order (members of TF_ConsultaEstoqueVendas): the order behind the
// focused order-detail row opened in the order editor through an order list that is never shown,
// and the figures read again when the order changed.
#include <array>
#include <map>
#include <memory>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/consulta_estoque_vendas.h"
#include "stock_query/order_list/digitacao_pedido.h"
#include "stock_query/stock_action_statements.h"

namespace stock_query {

namespace {

void Atencao(const std::string& texto) { ui::MessageBox(texto, "Atenção", ui::MB_ICONWARNING | ui::MB_OK); }

struct DireitosPedido {
  bool alterar = false;
  bool visualizar = false;
};

DireitosPedido LeDireitosPedido() {
  spine::SharedQuery q(kSqlDireitosPedido);
  q.ParamByName("usuario").SetValue(core::Trim(spine::RetornaUsuario()));
  q.Open();
  if (q.IsEmpty()) return {};
  return {q.FieldByName("ALTERAR_PEDIDOS").AsInteger() == 1, q.FieldByName("VISUALIZAR_PEDIDOS").AsInteger() == 1};
}

bool PedidoExiste(const core::Variant& sequencial) {
  spine::SharedQuery q(kSqlPedidoExiste);
  q.ParamByName("sequencial_pedido").SetValue(sequencial);
  q.Open();
  return !q.IsEmpty();
}

// The sums over all the detail's rows: they tell nothing about one order's items.
const std::array<const char*, 2> kTotaisDaConsulta = {"QUANTIDADE_PEDIDO_CAIXA_TOTAL", "QUANTIDADE_PEDIDO_PESO_TOTAL"};

bool TotalDaConsulta(const std::string& campo) {
  for (const char* t : kTotaisDaConsulta)
    if (core::SameText(t, campo)) return true;
  return false;
}

bool Iguais(const core::Variant& a, const core::Variant& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (a.IsNumeric() && b.IsNumeric()) return a.AsFloat() == b.AsFloat();
  return a.AsString() == b.AsString();
}

}  // namespace

void TF_ConsultaEstoqueVendas::DBTVConsultaDetalheCellDblClick(ui::TcxGridTableView*, ui::TcxCustomGridRow* ARecord,
                                                               ui::TcxGridColumn*, bool& AHandled) {
  if (!ARecord || !ARecord->IsData()) return;
  AHandled = true;
  B_DetalhePedidoClick(B_DetalhePedido);
}

void TF_ConsultaEstoqueVendas::B_DetalhePedidoClick(ui::TObject*) {
  TAcao acao(*this);
  if (spine::RetornaRamoAtividade(spine::RetornaEmpresa().AsFloat()) != "FRIG") return;
  if (!Q_ConsultaDetalhe.Active() || Q_ConsultaDetalhe.IsEmpty()) return;
  const DireitosPedido direitos = LeDireitosPedido();
  if (!direitos.alterar) {
    Atencao("Este pedido não pode ser exibido. O Funcionário não tem permissão para Alterar Pedidos enviados para "
            "Expedição. Verifique as permissões no cadastro de Entidade - Funcionário");
    throw core::EAbort();
  }
  const db::TQuery& detalhe = Q_ConsultaDetalhe;
  const core::Variant empresa = detalhe.FieldByName("CODIGO_EMPRESA").Value();
  const core::Variant sequencial = detalhe.FieldByName("SEQUENCIAL_PEDIDO").Value();
  const core::Variant equipe = detalhe.FieldByName("ID_EQUIPE_VENDA").Value();
  const core::TDateTime emissao = core::DateOf(detalhe.FieldByName("DATA_EMISSAO").AsDateTime());
  {
    // The order list made for one drill-down, released however the drill-down ends.
    DigitacaoPedido& l = *CriaListaPedidos(this);
    core::ScopeExit libera([&l] { ui::TComponent::Free(&l); });
    l.origem = "CA";
    db::TQuery& m = l.MainTable;
    m.Close();
    // The issue date is compared by its day: an order typed at some hour is still that day's.
    spine::SubstituiSQL(m, "/*FILTRO_DATA*/", " AND TRUNC(PEDIDO.DATA_EMISSAO) = :DATA ");
    spine::SubstituiSQL(m, "/*FILTRO_PEDIDO*/", " AND PEDIDO.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ");
    for (const char* p : {"SOMENTE_AGUARDANDO_LIBERACAO", "REGIAO_VENDA", "CODIGO_EQUIPE_VENDA", "CONSULTA"})
      m.ParamByName(p).SetValue(0);
    m.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
    m.ParamByName("SEQUENCIAL_PEDIDO").SetValue(sequencial);
    m.ParamByName("DATA").SetAsDate(emissao);
    m.ParamByName("DATA_FINAL").SetAsDate(emissao);
    m.Open();

    if (m.IsEmpty()) {
      if (!PedidoExiste(sequencial)) {
        Atencao("Este pedido não pode ser exibido. O pedido foi excluído por outro usuário.");
        B_Localiza->Click();
        throw core::EAbort();
      }
      if (!equipe.IsNull()) {
        spine::SharedQuery q(kSqlEquipeVenda);
        q.ParamByName("id_equipe_venda").SetValue(equipe);
        q.Open();
        Atencao("Este pedido não pode ser exibido. O Funcionário não pertence a Equipe de vendas ou não tem permissão "
                "para visualizar os pedidos da equipe.\rVerifique no cadastro da Equipe de Vendas " +
                q.FieldByName("CODIGO_EQUIPE_VENDA").AsString() + " - " + q.FieldByName("DESCRICAO").AsString() +
                " na aba Usuários");
        throw core::EAbort();
      }
      if (!direitos.visualizar) {
        Atencao("Este pedido não pode ser exibido. O Funcionário não tem permissão para visualizar pedidos. Verifique "
                "as permissões no cadastro de Entidade - Funcionário");
        throw core::EAbort();
      }
      // The list's own rules hide the order (an export order, one typed by another user): the
      // change action must not run on an empty list.
      Atencao("Este pedido não pode ser exibido. O pedido não está entre os pedidos que o Funcionário pode "
              "visualizar na Digitação de Pedidos.");
      throw core::EAbort();
    }

    l.Q_Parametros.Close();
    l.Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
    l.Q_Parametros.Open();
    l.B_Altera->Click();
  }
  if (PedidoAlterado(Q_ConsultaDetalhe)) AtualizaAposPedido();
}

void TF_ConsultaEstoqueVendas::AtualizaAposPedido() {
  LayoutConsulta = std::make_unique<framework::TcxGridStatus>(DBTVConsulta);
  LayoutDetalhe = std::make_unique<framework::TcxGridStatus>(DBTVConsultaDetalhe);
  const core::Variant online = spine::RetornaConfiguracao("ESTOQUE_ON_LINE");
  if (!online.IsNull() && online.AsFloat() == 0) AtualizaEstoque();
  Q_ConsultaDetalhe.Close();
  Q_ConsultaDetalhe.Open();
  AtualizaTotaisProduto();
  LayoutConsulta->Restore(DBTVConsulta);
  LayoutDetalhe->Restore(DBTVConsultaDetalhe);
}

// The selected order's rows as the database has them now against those shown, both ways and by
// the rows' own key: an item gone or added, or any column of an item that reads otherwise, is a
// change. Two items of one product are told apart by the key, and the window sums, which cover
// every order of the product, are left out.
bool TF_ConsultaEstoqueVendas::PedidoAlterado(db::TQuery& Detalhe) {
  if (!Detalhe.Active() || Detalhe.IsEmpty()) return false;
  const core::Variant pedido = Detalhe.FieldByName("SEQUENCIAL_PEDIDO").Value();
  db::TQuery novo;
  novo.SetDatabaseName(Detalhe.DatabaseName());
  novo.SQL().SetText(Detalhe.SQL().Text());
  for (int i = 0; i < Detalhe.ParamCount(); ++i) {
    const db::TParam& p = Detalhe.Params()[i];
    db::TParam& q = novo.ParamByName(p.Name());
    q.SetDataType(p.DataType());
    q.SetValue(core::SameText(p.Name(), "sequencial_pedido") ? pedido : p.Value());
  }
  novo.Open();

  const db::TField& chaveMostrada = Detalhe.FieldByName("CHAVE");
  const db::TField& pedidoMostrado = Detalhe.FieldByName("SEQUENCIAL_PEDIDO");
  std::map<std::string, int> mostradas;
  for (int r = 0; r < Detalhe.RowCount(); ++r)
    if (Iguais(Detalhe.RowValue(r, pedidoMostrado), pedido)) mostradas[Detalhe.RowValue(r, chaveMostrada).AsString()] = r;
  if (static_cast<int>(mostradas.size()) != novo.RowCount()) return true;

  const db::TField& chaveNova = novo.FieldByName("CHAVE");
  for (int r = 0; r < novo.RowCount(); ++r) {
    auto it = mostradas.find(novo.RowValue(r, chaveNova).AsString());
    if (it == mostradas.end()) return true;
    for (int f = 0; f < novo.FieldCount(); ++f) {
      const db::TField& campo = novo.Fields(f);
      if (TotalDaConsulta(campo.FieldName())) continue;
      const db::TField* mostrado = Detalhe.FindField(campo.FieldName());
      if (!mostrado || !Iguais(novo.RowValue(r, campo), Detalhe.RowValue(it->second, *mostrado))) return true;
    }
  }
  return false;
}

}  // namespace stock_query
