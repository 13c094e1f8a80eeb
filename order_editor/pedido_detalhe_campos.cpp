// The header fields of the order editor: set-up on show, the client, the agent, the payment
// condition and the charge kind as they are left, and the minimum order value of the charge kind.
#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_editor/pedido_detalhe_sql.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

namespace {

[[noreturn]] void Recusa(const std::string& texto, ui::TMsgDlgType tipo = ui::TMsgDlgType::mtWarning) {
  ui::MessageDlg(texto, tipo, ui::mbOK);
  core::Abort();
}


}  // namespace

core::Variant TF_DigitacaoPedidoDetalhe::Parametro(const char* coluna) {
  const db::TQuery& par = Lista().Q_Parametros;
  if (par.Active() && !par.IsEmpty())
    if (const db::TField* f = par.FindField(coluna)) return f->Value();
  return spine::BuscaValor("VELKA_VEN.PARAMETROS", coluna, "CODIGO_EMPRESA", MainTable->FieldByName("CODIGO_EMPRESA").Value());
}

// ---- set-up on show -----------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::FormShow(ui::TObject* Sender) {
  framework::TF_DetailGrid5::FormShow(Sender);
  OnCommit = [this](bool excluindo) { GravaObservacoesPedido(excluindo); };
  stock_query::TF_DigitacaoPedido& lista = Lista();
  const bool editando = MainTable->State() == db::dsEdit;
  const bool inserindo = MainTable->State() == db::dsInsert;

  db::TQuery& obs = lista.Q_Observacoes;
  obs.Close();
  obs.ParamByName("SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  obs.Open();
  if (obs.State() != db::dsEdit) obs.Edit();

  vExigeInfPedidoCompraXML = 0;
  vExigeInfQtdeAuxiliar = 0;
  GravandoPedido = false;
  permiteFechar = true;
  exibeMensagem = true;
  const std::string tipoQtde = Texto("TIPO_QTDE_NEGOCIADA");
  const bool variacao = Texto("VARIACAO_UNIDADE_VENDIDA") == "1";
  lista.vExibirQtdeNegociadaMixProduto = tipoQtde == "P" && variacao;
  lista.vQtdeNegociadaPorItem = tipoQtde == "I" && variacao;

  if (!inserindo) {
    const core::Variant uf =
        spine::BuscaValor("VELKA_FIN.CLIENTE", "UF", "CODIGO_CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE").Value());
    vUf_Cliente = uf.IsNull() ? std::string() : uf.AsString();
    Tab_Exp->SetTabVisible(vUf_Cliente == "EX");
  }
  vUpdateItemPedido = UpdQ_Item_Pedido.ModifySQL().Text();
  UpdQ_Item_Pedido.ModifySQL().SetText(Inteiro(Parametro("ALTERA_COMISSAO_ITEM_PEDIDO")) != 0
                                           ? Q_UpdateItemPedido.SQL().Text()
                                           : vUpdateItemPedido);
  const int corpo = Inteiro(Parametro("PED_EXIBIR_OBS_CORPO"));
  const int faturamento = Inteiro(Parametro("PED_EXIBIR_OBS_FATURAMENTO"));
  gbObservacaoCorpoNota->SetVisible(corpo == 1);
  gbObservacaoFaturamento->SetVisible(faturamento == 1);

  vFiltroCategoriaVenda = Inteiro(Parametro("FILTRO_CATEGORIA_PEDIDO"));
  const core::Variant filtro = Parametro("FILTRO_DIGITACAO_PEDIDO");
  vFiltro_digitacao_pedido = filtro.IsNull() ? std::string() : filtro.AsString();
  Panel_EquipeVenda->SetVisible(vFiltro_digitacao_pedido == "E");
  vUtilizaLimiteCreditoRpl = Parametro("UTILIZA_LIMITE_CREDITO_RPL");
  vcodClienteAntigo = MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").AsFloat();
  pnlOrdem->SetVisible(lista.vGerarRomaneioPedido == 0);

  modifica_item = Agente_OK = Cliente_OK = Categoria_OK = TabelaPreco_OK = CondicaoPagamento_OK =
      EspeciePagamento_OK = Secao_OK = false;
  NotaDevolucao_Ok = QuantidadePrevista_OK = true;
  DataEntrega_OK = Inteiro(Parametro("LAYOUT_EXPORTACAO_DADOS")) != 3;
  const bool categoriaLivre = Texto("SITUACAO") != "F" && !PedidoDerivado();
  DBEdit3->SetEnabled(categoriaLivre);
  b_categoria->SetEnabled(categoriaLivre);
  CorCampo(DBEdit3, categoriaLivre);
  Panel_Secao->SetVisible(false);

  if (editando) {
    vExigeInfQtdeAuxiliar = Inteiro(MainTable->FieldByName("INFORMAR_QTDE_AUX_MOV_ESTOQUE").Value());
    Q_Cliente.Close();
    Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").Value());
    Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
    Q_Cliente.Open();
  } else {
    TabSheet1->SetTabVisible(false);
    tabRemessaContaOrdem->SetTabVisible(false);
  }
  vExecutouAtualizacaoLimiteCredCliente = false;
  AbreItens();
  sair = false;
  if (editando) {
    spine::SharedQuery q(
        "SELECT /*PRG#270*/ COUNT(*) FROM VELKA_FIN.ESPECIE_COBRANCA_CLIENTE ECC WHERE ECC.CODIGO_CLIENTE = :CODIGO_CLIENTE "
        "AND VELKA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(ECC.ID_ESPECIE_COBRANCA, :CONDICAO) = 1");
    q.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
    q.ParamByName("CONDICAO").SetValue(MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
    q.Open();
    especie_pagamento_cliente = q.Fields(0).AsInteger() > 0 ? 1 : 0;
  }
  CheckBox1->SetChecked(!MainTable->FieldByName("DATA_ENTREGA").IsNull());
  AtualizaDataEntrega();
  btnHabilitaPedido->SetEnabled(Texto("SITUACAO_SINTEGRA") == "N");
  txtSituacaoConsultaSefaz->SetCaption(Texto("DESCRICAO_SITUACAO_SINTEGRA"));
  const core::Variant vejoFrete = spine::BuscaValor("VELKA_RH.FUNCIONARIO", "VISUALIZA_FRETE_PEDIDO", "USERNAME",
                                                    core::Variant(spine::RetornaUsuario()));
  const bool frete = Inteiro(Parametro("UTILIZA_FRETE_PEDIDO")) == 1 && Inteiro(vejoFrete) == 1;
  for (ui::TControl* c : {static_cast<ui::TControl*>(chkCobrarFrete), static_cast<ui::TControl*>(lblValorFrete),
                          static_cast<ui::TControl*>(edtValorFrete)})
    c->SetVisible(frete);

  if (editando) {
    // Locked the way the editor's enabling unlocks them (read-only fields, disabled buttons).
    for (ui::TDBEdit* c : {DBEdit1, DBEdit4}) {
      CorCampo(c, false);
      c->SetReadOnly(true);
    }
    b_representante->SetEnabled(false);
    B_Cliente->SetEnabled(false);
  }
  AgenteDoUsuario();
  B_Altera->SetEnabled(true);
  gbAdicionaItensBO->SetVisible(lista.origem == "BO");

  const core::Variant permite = spine::BuscaValor("VELKA_RH.FUNCIONARIO", "PERMITE_LIBERAR_PRECO_VENDA", "USERNAME",
                                                  core::Variant(spine::RetornaUsuario()));
  vPERMITE_LIBERAR_PRECO_VENDA = Inteiro(permite) == 1;
  ckbDistribuicaoRede->SetChecked(MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1);
  tabDistribuicaoRede->SetTabVisible(MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1);

  HabilitaEdicaoPedido();
  atualizaCorSituacaoPedido();
  btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption() == "&Fechar" && !PedidoDerivado());
  btnLiberarPrecoVenda->SetVisible(vPERMITE_LIBERAR_PRECO_VENDA);
  if (Inteiro(Parametro("BUSCA_ESPECIE_COBRANCA_VENDA")) == 1) {
    DBEdit11->SetEnabled(false);
    b_especie_cobranca->SetEnabled(false);
    CorCampo(DBEdit11, false);
  }
  if (PermiteAlterarPedidoCliente()) {
    DBEdit12->SetReadOnly(false);
    DBEdit12->SetEnabled(true);
  }
  PageControl1->SetActivePage(Tab_Produto);
  ExibeSituacaoPagamento();
  vValidarCotaEstoqueComercial = Texto("UTILIZA_COTA_ESTOQUE") == "1";

  // View only: nothing can be saved or added, from the menus or the tool bar alike.
  if (stock_query::vVisualizaPedido || lista.origem == "CO") {
    B_Sair->SetEnabled(true);
    for (const char* nome : {"Novo1", "Grava1", "Adiciona2", "Exclui2"})
      if (auto* m = dynamic_cast<ui::TMenuItem*>(FindComponent(nome))) m->SetEnabled(false);
    for (ui::TSpeedButton* b : {B_Grava, B_Novo, B_Adiciona, B_Exclui}) b->SetEnabled(false);
  }
  VerificaOrdemTransferencia(Sequencial());
  BloqueiaPedidoOrdemTransferencia();
  pedidoExistente_ = editando;
}

// ---- client --------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::DBEdit4Exit(ui::TObject*) {
  db::TField& entidade = MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE");
  if (core::Trim(DBEdit4->Text()).empty() || entidade.IsNull()) {
    if (Editando()) {
      MainTable->FieldByName("CODIGO_CLIENTE").Clear();
      MainTable->FieldByName("NOME_CLIENTE").Clear();
      vUf_Cliente.clear();
    }
    return;
  }
  if (!spine::RegistroAlterado(MainTable)) return;
  vcodClienteNovo = entidade.AsFloat();
  const db::TField& representante = MainTable->FieldByName("CODIGO_REPRESENTANTE");
  if (!representante.IsNull()) {
    std::string sql =
        "SELECT /*PRG#270*/ COUNT(*) FROM VELKA_FIN.CLIENTE_REPRESENTANTE CR, VELKA_FIN.CLIENTE C "
        "WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND C.CODIGO_ENTIDADE = :ENTIDADE_CLIENTE "
        "AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL";
    const bool porRegiao = vFiltro_digitacao_pedido == "R";
    const db::TField& regiao = MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA");
    const bool mesmaRegiao = porRegiao && regiao.AsFloat() != 0 && vcodClienteAntigo == vcodClienteNovo;
    if (mesmaRegiao) {
      sql += " AND C.SEQUENCIAL_REGIAO_VENDA = :REGIAO";
    } else if (porRegiao) {
      spine::LimpaClausulaIn(2);
      spine::SharedQuery regioes(
          "SELECT DISTINCT C.SEQUENCIAL_REGIAO_VENDA FROM VELKA_FIN.CLIENTE_REPRESENTANTE CR, VELKA_FIN.CLIENTE C "
          "WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE "
          "AND CR.DATA_EXCLUSAO IS NULL AND C.SEQUENCIAL_REGIAO_VENDA IS NOT NULL");
      regioes.ParamByName("REPRESENTANTE").SetValue(representante.Value());
      regioes.Open();
      if (regioes.IsEmpty()) spine::InsereClausulaIn(2, core::Variant(0));
      for (regioes.First(); !regioes.Eof(); regioes.Next()) spine::InsereClausulaIn(2, regioes.Fields(0).Value());
      sql += " AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM VELKA.CLAUSULA_IN WHERE CHAVE = 2)";
    }
    spine::SharedQuery q(sql);
    q.ParamByName("ENTIDADE_CLIENTE").SetValue(entidade.Value());
    q.ParamByName("REPRESENTANTE").SetValue(representante.Value());
    if (mesmaRegiao) q.ParamByName("REGIAO").SetValue(regiao.Value());
    q.Open();
    if (q.Fields(0).AsInteger() == 0) {
      if (!porRegiao) {
        ui::MessageDlg("Este Cliente não é deste Representante!", ui::TMsgDlgType::mtWarning, ui::mbOK);
      } else {
        ui::MessageDlg("Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!",
                       ui::TMsgDlgType::mtWarning, ui::mbOK);
        entidade.Clear();
      }
      if (DBEdit4->CanFocus()) SetActiveControl(DBEdit4);
      core::Abort();
    }
  }
  if (sair) return;
  MainTable->FieldByName("ID_ESPECIE_COBRANCA").Clear();
  MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").Clear();
  MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA").Clear();
  Q_Cliente.Close();
  Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(entidade.Value());
  Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
  Q_Cliente.Open();
  MainTable->FieldByName("CODIGO_CLIENTE").SetValue(Q_Cliente.IsEmpty() ? core::Variant(0)
                                                                        : Q_Cliente.FieldByName("CODIGO_CLIENTE").Value());
  MainTable->FieldByName("NOME_CLIENTE").SetValue(Q_Cliente.IsEmpty() ? core::Variant()
                                                                      : Q_Cliente.FieldByName("NOME").Value());
  vUf_Cliente = Q_Cliente.IsEmpty() ? std::string() : Q_Cliente.FieldByName("UF").AsString();
  Tab_Exp->SetTabVisible(vUf_Cliente == "EX");
  if (Q_Cliente.IsEmpty()) Recusa("Cliente não cadastrado!");
  Cliente_OK = true;
  const core::Variant regiao = Q_Cliente.FieldByName("SEQUENCIAL_REGIAO_VENDA").Value();
  if (regiao.IsNull())
    Recusa(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe "
           "uma região \r na tela de seleção de pedidos.",
           ui::TMsgDlgType::mtInformation);
  MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA").SetValue(regiao);
  MainTable->FieldByName("REGIAO_VENDA").SetValue(
      spine::BuscaValor("VELKA_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", regiao));
  CategoriaDoCliente();
  if (Q_Cliente.FieldByName("TEM_SECAO").AsInteger() == 0) TabelaDoCliente();
  EspecieDoCliente();
  if (vcodClienteAntigo != vcodClienteNovo) vExecutouAtualizacaoLimiteCredCliente = false;
  if (Q_Cliente.FieldByName("ATIVO").AsInteger() != 1)
    Recusa("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
           ui::TMsgDlgType::mtError);
}

void TF_DigitacaoPedidoDetalhe::AgenteDoUsuario() {
  spine::SharedQuery q(
      "SELECT /*PRG#270*/ R.CODIGO_ENTIDADE, R.CODIGO_REPRESENTANTE, R.TIPO_AGENTE, R.NOME_FANTASIA FANTASIA, R.VENDA_PADRAO "
      "FROM VELKA_FIN.REPRESENTANTE R, VELKA_VEN.ENTIDADE E, VELKA_RH.FUNCIONARIO F "
      "WHERE E.CODIGO_ENTIDADE = R.CODIGO_ENTIDADE AND F.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE AND F.USERNAME = USER");
  q.Open();
  vRepresentanteDigitando = !q.IsEmpty();
  vTipoRepresentante = vRepresentanteDigitando ? q.FieldByName("TIPO_AGENTE").AsString() : std::string();
  if (MainTable->State() != db::dsInsert) return;
  const char* campos[][2] = {{"CODIGO_ENTIDADE_REPRESENTANTE", "CODIGO_ENTIDADE"},
                             {"CODIGO_REPRESENTANTE", "CODIGO_REPRESENTANTE"},
                             {"NOME_FANTASIA_REPRESENTANTE", "FANTASIA"},
                             {"FORMA_PEDIDO", "VENDA_PADRAO"}};
  for (const auto& c : campos) {
    db::TField& f = MainTable->FieldByName(c[0]);
    if (vRepresentanteDigitando) f.SetValue(q.FieldByName(c[1]).Value());
    else f.Clear();
  }
  Agente_OK = vRepresentanteDigitando;
}

// ---- agent ---------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::DBEdit1Exit(ui::TObject*) {
  db::TField& entidade = MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE");
  if (entidade.IsNull()) {
    if (Editando())
      for (const char* f : {"CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "FORMA_PEDIDO"})
        MainTable->FieldByName(f).Clear();
    return;
  }
  if (!spine::RegistroAlterado(MainTable)) return;
  Q_Entidade.Close();
  Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetValue(entidade.Value());
  Q_Entidade.Open();
  // An entity without an agent row is refused here, not left to a failed conversion later.
  if (Q_Entidade.IsEmpty()) {
    if (DBEdit1->CanFocus()) SetActiveControl(DBEdit1);
    Recusa("Representante não cadastrado!");
  }
  MainTable->FieldByName("CODIGO_REPRESENTANTE").SetValue(Q_Entidade.FieldByName("CODIGO_REPRESENTANTE").Value());
  MainTable->FieldByName("NOME_FANTASIA_REPRESENTANTE").SetValue(Q_Entidade.FieldByName("NOME_FANTASIA").Value());
  MainTable->FieldByName("FORMA_PEDIDO").SetValue(Q_Entidade.FieldByName("VENDA_PADRAO").Value());
  if (Q_Entidade.FieldByName("ATIVO").AsInteger() != 1)
    Recusa("Atenção! Esse Representante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
           ui::TMsgDlgType::mtError);
  Agente_OK = true;
}

// ---- payment condition and charge kind -----------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::DBEdit6Exit(ui::TObject*) {
  if (!spine::RegistroAlterado(MainTable)) return;
  const std::string codigo = core::Trim(Texto("CODIGO_CONDICAO_PAGAMENTO"));
  if (codigo.empty()) return;
  spine::SharedQuery q(
      "SELECT /*PRG#270*/ SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO FROM VELKA_VEN.CONDICAO_PAGAMENTO "
      "WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO");
  q.ParamByName("CODIGO").SetAsString(codigo);
  q.Open();
  if (q.IsEmpty()) {
    if (codigo == "0") core::Abort();
    CondicaoPagamento_OK = false;
    Recusa("Esta Condição de Pagamento não é autorizada para este Cliente!");
  }
  MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(q.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
  MainTable->FieldByName("DESCRICAO_CONDICAO_PAGAMENTO").SetValue(q.FieldByName("DESCRICAO").Value());
  CondicaoPagamento_OK = true;
}

void TF_DigitacaoPedidoDetalhe::DBEdit11Exit(ui::TObject*) {
  if (!spine::RegistroAlterado(MainTable)) return;
  const db::TField& especie = MainTable->FieldByName("ID_ESPECIE_COBRANCA");
  if (especie.IsNull()) return;
  Q_EspecieCobranca.Close();
  Q_EspecieCobranca.ParamByName("ID_ESPECIE_COBRANCA").SetValue(especie.Value());
  Q_EspecieCobranca.Open();
  if (Q_EspecieCobranca.IsEmpty()) {
    EspeciePagamento_OK = false;
    Recusa("Essa Espécie Cobrança não é autorizada para este Cliente!", ui::TMsgDlgType::mtError);
  }
  // The type comes with the kind, so a stale card type never outlives a change of kind.
  MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").SetValue(Q_EspecieCobranca.FieldByName("TIPO").Value());
  MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA").SetValue(Q_EspecieCobranca.FieldByName("DESCRICAO").Value());
  EspeciePagamento_OK = true;
}

void TF_DigitacaoPedidoDetalhe::ValidaPedidoMinimo() {
  qtd_item_expedido = 0;
  exibeMensagem = true;
  if (especie_pagamento_cliente != 0) return;
  spine::SharedQuery expedidos(
      "SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
      "AND EXPEDIDO = 1 AND NVL(QUANTIDADE_EXPEDIDO, 0) = 0");
  expedidos.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Sequencial());
  expedidos.Open();
  qtd_item_expedido = expedidos.Fields(0).AsInteger();
  spine::SharedQuery minimo(
      "SELECT /*PRG# 0263*/ PEDIDO_MINIMO FROM VELKA_FIN.ESPECIE_COBRANCA_REPRES "
      "WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE");
  minimo.ParamByName("ID_ESPECIE_COBRANCA").SetValue(MainTable->FieldByName("ID_ESPECIE_COBRANCA").Value());
  minimo.ParamByName("CODIGO_REPRESENTANTE").SetValue(MainTable->FieldByName("CODIGO_REPRESENTANTE").Value());
  minimo.Open();
  const bool semItens = !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty();
  if ((minimo.IsEmpty() || semItens) && qtd_item_expedido == 0) return;
  const double pedidoMinimo = minimo.IsEmpty() ? 0 : minimo.Fields(0).AsFloat();
  const double total = semItens ? 0 : Q_Item_Pedido.FieldByName("VALOR_TOTAL_GERAL_PEDIDO").AsFloat();
  if (pedidoMinimo > total && qtd_item_expedido == 0 && (GravandoPedido || FechandoPedido)) {
    const std::string texto = "O Valor do pedido está abaixo do valor mínimo ( " +
                              core::FormatFloat("##,###,##0.00", pedidoMinimo) + " ) para a Espécie Pagamento ( " +
                              Texto("ID_ESPECIE_COBRANCA") + " )!";
    if (!sair) {
      ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK);
      GravandoPedido = permiteFechar = FechandoPedido = false;
      core::Abort();
    }
    // Leaving below the minimum: the user keeps typing, or leaves without saving. The items of an
    // order that was there before this editor opened it are never deleted; a new order's go in one
    // transaction of their own.
    if (ui::MessageDlg(texto + "\rDeseja continuar digitando o pedido?",
                       ui::TMsgDlgType::mtError, ui::mbOKCancel) == ui::mrOk) {
      GravandoPedido = sair = permiteFechar = FechandoPedido = false;
      core::Abort();
    }
    if (!pedidoExistente_) {
      db::RunInTransaction(BaseDeDados(), [this] {
        Q_ExcluirPedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Sequencial());
        Q_ExcluirPedido.ExecSQL();
      });
    }
    Cancela();
    permiteFechar = true;
    FechandoPedido = false;
  } else if (Editando() && !sair) {
    Grava();
    PoeEmEdicao();
    permiteFechar = true;
  }
  exibeMensagem = false;
}

}  // namespace order_editor
