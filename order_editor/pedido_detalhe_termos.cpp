// The commercial terms a client load fills in: the category, the price table, the payment
// condition and the charge kind taken from what the client and the agent registered when the registry leaves no choice or marks
// a default, and which of those fields the user may still change.
#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/pedido_detalhe_comum.h"
#include "order_editor/pedido_detalhe_sql.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

namespace {

// Only a kind whose check is 1 shows an amount, with two decimals; otherwise the text is "Não há",
// whatever `valor` holds.
std::string TextoMinimoParcela(const db::TField& valida, const db::TField& valor) {
  return valida.AsInteger() == 1 ? core::FormatFloat(",0.00", valor.AsFloat()) : std::string("Não há");
}

}  // namespace

// Does nothing while `sair` is set or when an unaltered row already has a category, and
// Categoria_OK then keeps its former value. Otherwise the first row of the query may supply the
// category, and the flag is worked out from what the order ends up holding.
void TF_DigitacaoPedidoDetalhe::CategoriaDoCliente() {
  db::TField& categoria = MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO");
  if (sair || !(categoria.IsNull() || spine::RegistroAlterado(MainTable))) return;
  const std::string sql = SqlCategorias(vFiltroCategoriaVenda);
  if (!sql.empty()) {
    spine::SharedQuery q(sql);
    detalhe::Abre(q, {{"REPRESENTANTE", MainTable->FieldByName("CODIGO_REPRESENTANTE").Value()},
                      {"CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE").Value()}});
    // An altered row gets past the guard above with its category still filled; unless the order is
    // new, that category is kept.
    const bool livre = MainTable->State() == db::dsInsert || categoria.IsNull();
    // Only the first row is looked at, and one of the two columns must mark it: with both at 0 the
    // order keeps what it had.
    if (!q.IsEmpty() && livre &&
        (q.FieldByName("CATEGORIA_PEDIDO").AsInteger() == 1 || q.FieldByName("PADRAO").AsInteger() == 1)) {
      categoria.SetValue(q.FieldByName("CODIGO").Value());
      MainTable->FieldByName("DESCRICAO_CATEGORIA_PEDIDO").SetValue(q.FieldByName("DESCRICAO").Value());
      DBEdit3Exit(nullptr);
    }
  }
  Categoria_OK = categoria.AsFloat() != 0;
}

// Tries the client's price tables first, and the agent's only if the order still has no table
// number. Secao_OK is set ahead of the guard, so it becomes true even when nothing else is done
// here.
void TF_DigitacaoPedidoDetalhe::TabelaDoCliente() {
  Secao_OK = true;
  if (sair || !(MainTable->FieldByName("NUMERO_TABELA").IsNull() || spine::RegistroAlterado(MainTable))) return;
  const bool descentralizada = Inteiro(Parametro("TABELA_PRECO_DESCENTRALIZADA")) == 1;
  // Both variants name :CODIGO_EMPRESA because `abre` binds it in either case. With the parameter
  // at 1 the table must belong to the order's company; otherwise the company only has to be
  // filled.
  const std::string empresa = descentralizada ? " AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA" : " AND :CODIGO_EMPRESA IS NOT NULL";
  auto abre = [&](spine::SharedQuery& q, const char* chave, const char* campo) {
    q.ParamByName(chave).SetValue(MainTable->FieldByName(campo).Value());
    q.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
    q.Open();
  };
  // Copies the table and marks it as good. The two list flags exclude each other and need
  // VARIACAO_UNIDADE_VENDIDA at 1: 'P' with 1 sets only the mix flag, 'I' with 1 only the item
  // flag, and 'P' with 0 clears both.
  auto toma = [&](db::TQuery& q) {
    for (const char* f : {"SEQUENCIAL_TABELA_PRECO", "NUMERO_TABELA", "TIPO_QTDE_NEGOCIADA", "VARIACAO_UNIDADE_VENDIDA"})
      MainTable->FieldByName(f).SetValue(q.FieldByName(f).Value());
    MainTable->FieldByName("DESCRICAO_TABELA_PRECO").SetValue(q.FieldByName("DESCRICAO").Value());
    TabelaPreco_OK = true;
    const bool variacao = q.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsInteger() == 1;
    const std::string tipo = q.FieldByName("TIPO_QTDE_NEGOCIADA").AsString();
    Lista().vExibirQtdeNegociadaMixProduto = tipo == "P" && variacao;
    Lista().vQtdeNegociadaPorItem = tipo == "I" && variacao;
  };
  // Despite the name, `true` leaves the field and its button open and `false` closes them.
  auto trava = [&](bool livre) {
    DBEdit5->SetEnabled(livre);
    b_tabela_preco->SetEnabled(livre);
    CorCampo(DBEdit5, livre);
  };
  const std::string colunas =
      "SELECT /*PRG#270*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO, T.TIPO_QTDE_NEGOCIADA, "
      "T.VARIACAO_UNIDADE_VENDIDA ";
  // NVL makes an unmarked link sort as 0; Oracle puts nulls first in a descending order, so
  // without it such a row would come before the default that `toma` reads as the current row.
  spine::SharedQuery cliente(colunas +
                             "FROM VELKA_FIN.CLIENTE_TABELA_PRECO L, VELKA_VEN.TABELA_PRECO T "
                             "WHERE T.SEQUENCIAL_TABELA_PRECO = L.SEQUENCIAL_TABELA_PRECO AND L.CODIGO_CLIENTE = :CLIENTE "
                             "AND NVL(T.CANCELADO, 0) <> 1" + empresa + " ORDER BY NVL(L.PADRAO, 0) DESC");
  abre(cliente, "CLIENTE", "CODIGO_CLIENTE");
  if (!cliente.IsEmpty()) {
    toma(cliente);
    // A single table leaves nothing to choose and is closed; from two on, the first row is
    // proposed and the user may change it.
    trava(cliente.RecordCount() >= 2);
  } else {
    trava(true);
  }
  if (!MainTable->FieldByName("NUMERO_TABELA").IsNull()) return;
  spine::SharedQuery rep(colunas +
                         "FROM VELKA_VEN.TABELA_PRECO_REPRESENTANTE L, VELKA_VEN.TABELA_PRECO T "
                         "WHERE T.SEQUENCIAL_TABELA_PRECO = L.SEQUENCIAL_TABELA_PRECO AND L.CODIGO_REPRESENTANTE = :REPRESENTANTE "
                         "AND NVL(T.CANCELADO, 0) <> 1" + empresa);
  abre(rep, "REPRESENTANTE", "CODIGO_REPRESENTANTE");
  // The agent's table is taken only when it is the sole one. With several, neither branch runs and
  // the field stays as the client step left it.
  if (rep.RecordCount() == 1) {
    toma(rep);
    trava(false);
  } else if (rep.IsEmpty()) {
    trava(true);
  }
}

// Reads the client and the table number from the order as they stand now, so the price table has
// to be settled before this runs.
void TF_DigitacaoPedidoDetalhe::CondicaoDoCliente() {
  if (sair || !(MainTable->FieldByName("CODIGO_CONDICAO_PAGAMENTO").IsNull() || spine::RegistroAlterado(MainTable))) return;
  const detalhe::Parametros p{{"CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE").Value()},
                              {"NUMERO_TABELA", core::Variant(Texto("NUMERO_TABELA"))}};
  auto trava = [&](bool livre) {
    DBEdit6->SetEnabled(livre);
    b_condicao_pagamento->SetEnabled(livre);
    CorCampo(DBEdit6, livre);
  };
  auto toma = [&](db::TQuery& q) {
    MainTable->FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetValue(q.FieldByName("CODIGO_CONDICAO_PAGAMENTO").Value());
    MainTable->FieldByName("DESCRICAO_CONDICAO_PAGAMENTO").SetValue(q.FieldByName("DESCRICAO").Value());
    // EspecieDoCliente filters the charge kinds by this sequential, so it must change together
    // with the code.
    MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")
        .SetValue(spine::BuscaValor("VELKA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                    "CODIGO_CONDICAO_PAGAMENTO", q.FieldByName("CODIGO_CONDICAO_PAGAMENTO").Value()));
  };
  spine::SharedQuery todas(SqlCondicoesCliente());
  detalhe::Abre(todas, p);
  if (todas.RecordCount() == 1) {
    toma(todas);
    trava(false);
    CondicaoPagamento_OK = true;
    return;
  }
  // The situation's usual condition is offered; the user confirms it by leaving the field.
  spine::SharedQuery principal(SqlCondicoesCliente(" AND CS.PRINCIPAL = 1"));
  detalhe::Abre(principal, p);
  if (!principal.IsEmpty()) toma(principal);
  trava(true);
}

// Settles the kind for the numbers typed on the screen, in this order: the client's sole kind, the
// calculated one if the parameter asks for it, then the agent's sole kind. Several kinds for the
// client end the search at once.
void TF_DigitacaoPedidoDetalhe::EspecieDaEntidade() {
  if (!Editando()) return;
  // The kinds registered for the number typed in the client (or agent) field, as kept.
  auto aplica = [&](db::TQuery& q) {
    MainTable->FieldByName("ID_ESPECIE_COBRANCA").SetValue(q.Fields(0).Value());
    DBEdit11Exit(this);
    DBEdit11->SetReadOnly(true);
    b_especie_cobranca->SetEnabled(false);
  };
  spine::SharedQuery cliente(
      "SELECT ID_ESPECIE_COBRANCA FROM VELKA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :DONO");
  cliente.ParamByName("DONO").SetValue(detalhe::Numero(DBEdit4->Text()));
  cliente.Open();
  if (cliente.RecordCount() == 1) {
    aplica(cliente);
    return;
  }
  if (cliente.RecordCount() > 1) return;
  if (Inteiro(Parametro("BUSCA_ESPECIE_COBRANCA_VENDA")) != 0) {
    EspecieCalculada();
    return;
  }
  spine::SharedQuery rep(
      "SELECT ID_ESPECIE_COBRANCA FROM VELKA_FIN.ESPECIE_COBRANCA_REPRES WHERE CODIGO_REPRESENTANTE = :DONO");
  rep.ParamByName("DONO").SetValue(detalhe::Numero(DBEdit1->Text()));
  rep.Open();
  if (rep.RecordCount() == 1) aplica(rep);
}

// Lets EspecieDaEntidade go first; a kind it filled ends the work at the guard unless the row
// counts as altered. The kinds read next are those allowed for the order's payment condition, so
// the condition must be set before this runs.
void TF_DigitacaoPedidoDetalhe::EspecieDoCliente() {
  EspecieDaEntidade();
  if (sair || !(MainTable->FieldByName("ID_ESPECIE_COBRANCA").IsNull() || spine::RegistroAlterado(MainTable))) return;
  especie_pagamento_cliente_padrao = 0;
  spine::SharedQuery q(
      "SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, NVL(L.PADRAO, 0) PADRAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, "
      "E.VALOR_MINIMO_PARCELA FROM VELKA_FIN.ESPECIE_COBRANCA_CLIENTE L, VELKA_FIN.ESPECIE_COBRANCA E "
      "WHERE E.ID_ESPECIE_COBRANCA = L.ID_ESPECIE_COBRANCA AND L.CODIGO_CLIENTE = :CLIENTE "
      "AND VELKA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, :CONDICAO) = 1 "
      "ORDER BY NVL(L.PADRAO, 0) DESC");
  q.ParamByName("CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  q.ParamByName("CONDICAO").SetValue(MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
  q.Open();
  int padrao = 0;
  // Adds up the default marks to count them: rows of 1, 0, 0 give 1, and rows of 1, 1, 0 give 2.
  for (q.First(); !q.Eof(); q.Next()) padrao += q.FieldByName("PADRAO").AsInteger();
  especie_pagamento_cliente = q.RecordCount();
  especie_pagamento_cliente_padrao = padrao;
  q.First();
  // The type comes with the kind, so that a card type never outlives a change of kind.
  auto toma = [&](db::TQuery& k) {
    MainTable->FieldByName("ID_ESPECIE_COBRANCA").SetValue(k.FieldByName("ID_ESPECIE_COBRANCA").Value());
    MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA").SetValue(k.FieldByName("DESCRICAO").Value());
    MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").SetValue(k.FieldByName("TIPO").Value());
    MainTable->FieldByName("DESCR_VALOR_MIN_PARCELA")
        .SetValue(TextoMinimoParcela(k.FieldByName("VALIDA_MINIMO_PARCELAS"), k.FieldByName("VALOR_MINIMO_PARCELA")));
  };
  const bool busca = Inteiro(Parametro("BUSCA_ESPECIE_COBRANCA_VENDA")) != 0;
  if (especie_pagamento_cliente == 1) {
    toma(q);
    DBEdit11->SetEnabled(false);
    b_especie_cobranca->SetEnabled(false);
    CorCampo(DBEdit11, false);
    EspeciePagamento_OK = true;
    return;
  }
  // With exactly one default, the ORDER BY has put it in the first row. Two or more are ambiguous,
  // so none is taken, and the test on `padrao` below also keeps the agent's kind out.
  if (padrao == 1) toma(q);
  DBEdit11->SetEnabled(!busca);
  b_especie_cobranca->SetEnabled(!busca);
  CorCampo(DBEdit11, !busca);
  // Past this point the client has at least two kinds and no default, the one case where the
  // agent's sole kind decides.
  if (especie_pagamento_cliente == 0 || padrao != 0) return;
  spine::SharedQuery rep(
      "SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, E.VALOR_MINIMO_PARCELA "
      "FROM VELKA_FIN.ESPECIE_COBRANCA_REPRES L, VELKA_FIN.ESPECIE_COBRANCA E "
      "WHERE E.ID_ESPECIE_COBRANCA = L.ID_ESPECIE_COBRANCA AND L.CODIGO_REPRESENTANTE = :REPRESENTANTE");
  rep.ParamByName("REPRESENTANTE").SetValue(MainTable->FieldByName("CODIGO_REPRESENTANTE").Value());
  rep.Open();
  if (rep.RecordCount() == 1) toma(rep);
}

}  // namespace order_editor
