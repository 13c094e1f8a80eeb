// The order editor's side of its items: the item editor created for each add, change or delete,
// the new item's defaults, the candidate-price query and the price tables an item may use.
#include "order_editor/pedido_detalhe_itens.h"

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/pedido_detalhe_sql.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/db/database.h"
#include "platform/ui/afterwards.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

// Runs the adding, changing and deleting of order items. A button click builds an item editor
// through the installed factory, publishes it in this pointer for the item query's handlers, and
// hands it Q_Item_Pedido; the editor is gone when the action ends. Pending changes of the order
// itself are settled before the editor opens, and BeforeInsert can refuse a row before AfterInsert
// fills its defaults. CriaItens has to run first, as it sets the query texts, parameter types and
// handlers. The price-table methods work apart from this: one picks an SQL text, the other fills
// its binds.
IEditorItemPedido* F_DigitacaoPedidoDetalheProduto = nullptr;

namespace {

// A function-local static is built on first use, so another unit can install its factory during
// static initialisation whatever the order. Until then the function is empty, which ComEditorItem
// tests for.
FabricaEditorItem& Fabrica() {
  static FabricaEditorItem fabrica;
  return fabrica;
}

const char* const kSqlPplTabelaPreco = R"SQL(SELECT /*PRG#270*/ PPL.*
  FROM TABLE(VELKA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :SEQ_PRODUTO, :CODIGO_EMPRESA, :CODIGO_CLIENTE,
             :SEQ_CONDICAO_PAGAMENTO, :DATA, :SEQUENCIAL_LINHA, :SEQUENCIAL_REGIAO_VENDA, :CODIGO_REPRESENTANTE,
             :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL, :PESO, :QUANTIDADE_PREVISTA, :SEQUENCIAL_ITEM_PEDIDO,
             :ID_CAMPANHA_FIFO)) PPL)SQL";

// The numeric binds of the candidate-price query. DATA is left out because CriaItens types it as a
// date. A bind added to the SQL belongs here and in AbrePrecoTabelaEm, which fills them by name.
const char* const kParametrosPpl[] = {"SEQ_TABELA_PRECO",      "SEQ_PRODUTO",          "CODIGO_EMPRESA",
                                      "CODIGO_CLIENTE",        "SEQ_CONDICAO_PAGAMENTO", "SEQUENCIAL_LINHA",
                                      "SEQUENCIAL_REGIAO_VENDA", "CODIGO_REPRESENTANTE", "SEQ_ESPECIE_COBRANCA",
                                      "ID_SECAO_COMERCIAL",    "PESO",                 "QUANTIDADE_PREVISTA",
                                      "SEQUENCIAL_ITEM_PEDIDO", "ID_CAMPANHA_FIFO"};

// The order's weight: weight items by their quantity, the others by the product's unit weight.
const char* const kSqlPeso = R"SQL(SELECT /*PRG#270*/ NVL(SUM(CASE
         WHEN I.ROTULO = 'CANCELADO' THEN 0
         WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE
         WHEN NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN P.PESO_LIQUIDO * I.QUANTIDADE
         ELSE P.PESO_LIQUIDO / NULLIF(P.QUANTIDADE_EMBALAGEM, 0) * I.QUANTIDADE END), 0) PESO_BRUTO
  FROM VELKA_VEN.ITEM_PEDIDO I
  JOIN VELKA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  JOIN VELKA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO
 WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL";

// Description and number come twice: under display titles for a list, and under their field names
// for code that reads them. One text can so serve both uses of alimentaSqlTabelaPreco.
const char* const kSqlTabelaPrecoCliente = R"SQL(SELECT /*PRG#270*/ T.DESCRICAO "Descrição",
       T.NUMERO_TABELA "Número",
       T.DESCRICAO,
       T.SEQUENCIAL_TABELA_PRECO,
       T.NUMERO_TABELA,
       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA,
       NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA
  FROM VELKA_VEN.TABELA_PRECO T
  JOIN VELKA_FIN.CLIENTE_TABELA_PRECO C ON C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY T.NUMERO_TABELA)SQL";

// The run of one item action with the button's handler detached, so a second click does nothing.
class BotaoOcupado {
 public:
  // The event is cleared explicitly because a moved-from handler need not be empty.
  explicit BotaoOcupado(ui::TSpeedButton* botao) : botao_(botao), handler_(std::move(botao->OnClick)) {
    botao_->OnClick = nullptr;
  }
  // Runs on exceptions too, so an action ended by core::Abort gives the button its handler back.
  ~BotaoOcupado() { botao_->OnClick = std::move(handler_); }
  // A copy would restore the handler a second time, from an object already moved from.
  BotaoOcupado(const BotaoOcupado&) = delete;
  BotaoOcupado& operator=(const BotaoOcupado&) = delete;

 private:
  ui::TSpeedButton* botao_;
  ui::TNotifyEvent handler_;
};

// Takes the item editor's place while no factory is installed. The three record entries show a
// message; the other members give neutral answers (0, empty, true), so a caller's check is not
// refused by them.
class EditorIndisponivel : public IEditorItemPedido {
 public:
  explicit EditorIndisponivel(TF_DigitacaoPedidoDetalhe& editor) : editor_(editor) {}
  void NovoRegistro(db::TQuery&) override { Avisa(); }
  void AlteraRegistro(db::TQuery&) override { Avisa(); }
  void ExcluiRegistro(db::TQuery&, bool) override { Avisa(); }
  ui::TForm& Form() override { return editor_; }
  double xPeso() const override { return 0; }
  double MediaPeso() const override { return 0; }
  int MediaQuantidade() const override { return 0; }
  double Quantidade() const override { return 0; }
  int vVisualizaCriterioFat() const override { return 0; }
  std::string vUnidadeMedida() const override { return {}; }
  std::string lbMedia() const override { return "0"; }
  // This query is not opened here, so Q_Item_PedidoAfterPost, which tests Active first, would
  // count the available stock as 0.
  db::TQuery& Q_Estoque_venda() override { return vazia_; }
  bool validaTabelaPrecoItem() override { return true; }
  void VerificaExpedicao() override {}
  bool ValidaPermissaoUsuario(double) override { return true; }
  void FocaEditAposMensagem() override {}
  void Valor_Total() override {}

 private:
  static void Avisa() {
    ui::MessageDlg("O detalhe de itens do pedido não está disponível nesta versão.", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
  }
  TF_DigitacaoPedidoDetalhe& editor_;
  db::TQuery vazia_{"Q_Estoque_venda"};
};

}  // namespace

// An unknown name is ignored silently: renaming a control in the item editor loses the focus
// without any error.
void IEditorItemPedido::Foca(const std::string& nome) {
  auto* controle = Form().Find<ui::TWinControl>(nome);
  if (controle && controle->CanFocus()) Form().SetActiveControl(controle);
}

// Replaces the factory for the next action. Installing an empty function brings back
// EditorIndisponivel.
void InstalaEditorItem(FabricaEditorItem fabrica) { Fabrica() = std::move(fabrica); }

DigitacaoPedidoDetalhe& Publico(TF_DigitacaoPedidoDetalhe& editor) { return editor; }

// The three buttons and cxGridItensDBTV must exist by now, as they are used unchecked; the menu
// items are looked up by name and may be absent.
void TF_DigitacaoPedidoDetalhe::CriaItens() {
  for (db::TQuery* q : {&Q_PPL_TABELA_PRECO, &Q_Peso, &Q_VerificaTabelaPrecoCliente})
    q->SetDatabaseName(spine::kDatabaseName);
  // The text goes in before ParamByName, since the parameters come from the SQL.
  Q_PPL_TABELA_PRECO.SQL().SetText(kSqlPplTabelaPreco);
  for (const char* nome : kParametrosPpl) Q_PPL_TABELA_PRECO.ParamByName(nome).SetDataType(db::TFieldType::ftFloat);
  Q_PPL_TABELA_PRECO.ParamByName("DATA").SetDataType(db::TFieldType::ftDateTime);
  // For a product not measured in KG, with net weight 12 and 6 per package, 10 units weigh 12 / 6
  // * 10 = 20; in KG they weigh 12 * 10 = 120. A package quantity of 0 gives NULL, which the sum
  // skips.
  Q_Peso.SQL().SetText(kSqlPeso);
  DSQ_Peso.SetDataSet(&Q_Peso);
  Q_VerificaTabelaPrecoCliente.SQL().SetText(kSqlTabelaPrecoCliente);
  UpdQ_Item_Pedido.InsertSQL().SetText(kSqlInsereItemPedido);

  // Just the two insert events are wired here; CriaItensPedido sets the query's other events.
  Q_Item_Pedido.BeforeInsert = [this](db::TDataSet& d) { Q_Item_PedidoBeforeInsert(d); };
  Q_Item_Pedido.AfterInsert = [this](db::TDataSet& d) { Q_Item_PedidoAfterInsert(d); };
  B_Adiciona->SetHint("Inclui Itens Pedido");
  B_Altera->SetHint("Altera Itens Pedido");
  B_Exclui->SetHint("Exclui Itens Pedido");
  B_Adiciona->OnClick = [this](ui::TObject* s) { B_AdicionaClick(s); };
  B_Altera->OnClick = [this](ui::TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](ui::TObject* s) { B_ExcluiClick(s); };
  // Going through Click() uses the button's current handler, so the menu entry is idle too while
  // BotaoOcupado holds it.
  if (auto* m = Find<ui::TMenuItem>("Adiciona2")) m->OnClick = [this](ui::TObject*) { B_Adiciona->Click(); };
  if (auto* m = Find<ui::TMenuItem>("Exclui2")) m->OnClick = [this](ui::TObject*) { B_Exclui->Click(); };
  // The grid's double click and "&Modifica" change the item as the change button does.
  if (auto* m = Find<ui::TMenuItem>("Modifica2")) m->OnClick = [this](ui::TObject* s) { cxGridItensDBTVDblClick(s); };
  cxGridItensDBTV->OnDblClick = [this](ui::TObject* s) { cxGridItensDBTVDblClick(s); };
}

// Does not pass through the button, so the Enabled test inside B_AlteraClick is what keeps a
// disabled change from opening the editor.
void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVDblClick(ui::TObject* Sender) { B_AlteraClick(Sender); }

void TF_DigitacaoPedidoDetalhe::AbrePeso() {
  // Set before WouldReadSame, so that the comparison is made for the current order.
  Q_Peso.ParamByName("SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  // An item's save reads the weight and the editor's action reads it again after it: nothing
  // written in between, the weight shown stands.
  if (Q_Peso.WouldReadSame()) return;
  Q_Peso.Close();
  Q_Peso.Open();
}

// The order's own flag can turn the quota check on but not off: with 0 on the order and 1 on its
// category the result is true. A category that is not found gives false.
void TF_DigitacaoPedidoDetalhe::AtualizaCotaEstoqueComercial() {
  if (const db::TField* f = MainTable->FindField("UTILIZA_COTA_ESTOQUE"); f && f->AsInteger() == 1) {
    vValidarCotaEstoqueComercial = true;
    return;
  }
  spine::SharedQuery q(
      "SELECT /*PRG#270*/ NVL(UTILIZA_COTA_ESTOQUE, 0) FROM VELKA_VEN.CATEGORIA_PEDIDO "
      "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO");
  q.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
  q.Open();
  vValidarCotaEstoqueComercial = !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

void TF_DigitacaoPedidoDetalhe::ComEditorItem(ui::TSpeedButton* botao, const std::function<void()>& acao) {
  BotaoOcupado ocupado(botao);
  AtualizaCotaEstoqueComercial();
  // Declared before libera so that it is destroyed after it: the global pointer is cleared first,
  // then the editor dies, and last the button gets its handler back. Swapping the two lines would
  // leave the pointer dangling during the editor's destructor.
  std::unique_ptr<IEditorItemPedido> editor;
  core::ScopeExit libera([this] { F_DigitacaoPedidoDetalheProduto = nullptr; });
  editor = Fabrica() ? Fabrica()(*this) : std::make_unique<EditorIndisponivel>(*this);
  F_DigitacaoPedidoDetalheProduto = editor.get();
  acao();
}

void TF_DigitacaoPedidoDetalhe::B_AdicionaClick(ui::TObject*) {
  if (Lista().vExibirQtdeNegociadaMixProduto) {
    const db::TField* prevista = MainTable->FindField("QUANTIDADE_PREVISTA");
    const std::string texto = prevista ? core::Trim(prevista->AsString()) : std::string();
    // A test on text, so it stops a blank, a missing field or "0"; a negative quantity is left to
    // the numeric test in Q_Item_PedidoBeforeInsert.
    if (texto.empty() || texto == "0") {
      ui::MessageDlg("Por favor Informe a Quantidade Prevista, não pode ser 0", ui::TMsgDlgType::mtInformation, ui::mbOK);
      core::Abort();
    }
  }
  {
    ui::Afterwards reabre([this] { ReabreItens(); }, this);
    ComEditorItem(B_Adiciona, [this] {
      if (B_Adiciona->Enabled()) {
        if (Editando()) {
          // Read by Q_Item_PedidoAfterPost: for a changed item the earlier quantity is added back
          // to the available stock, for a new one it is not.
          modifica_item = false;
          Grava();
          PoeEmEdicao();
        }
        // Drops item changes still pending in the cache; otherwise the new item's ApplyUpdates
        // would write them as well.
        Q_Item_Pedido.CancelUpdates();
        F_DigitacaoPedidoDetalheProduto->NovoRegistro(Q_Item_Pedido);
      }
      AbrePeso();
    });
  }
  // Read after the inner block, once the editor is gone. Item prices were asked for with the
  // order's client and representative, so those buttons are locked as soon as one item exists.
  const bool temItens = !Q_Item_Pedido.IsEmpty();
  for (ui::TWinControl* c : {static_cast<ui::TWinControl*>(DBEdit4), static_cast<ui::TWinControl*>(DBEdit1)}) {
    c->SetEnabled(!temItens);
    CorCampo(c, !temItens);
  }
  B_Cliente->SetEnabled(!temItens);
  // False only when the filter is "E", a representative is typing, and its type is neither "S" nor
  // "G"; the button then stays disabled even on an order without items.
  const bool agenteLivre = vFiltro_digitacao_pedido != "E" || !vRepresentanteDigitando || vTipoRepresentante == "S" ||
                           vTipoRepresentante == "G";
  b_representante->SetEnabled(!temItens && agenteLivre);
}

void TF_DigitacaoPedidoDetalhe::B_AlteraClick(ui::TObject*) {
  if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty()) return;
  ComEditorItem(B_Altera, [this] {
    if (B_Altera->Enabled()) {
      if (Editando()) {
        modifica_item = true;
        // When alterarPedido returns false the order's pending edits are discarded, and the item
        // is still opened for change.
        if (alterarPedido()) Grava();
        else MainTable->Cancel();
        PoeEmEdicao();
      }
      F_DigitacaoPedidoDetalheProduto->AlteraRegistro(Q_Item_Pedido);
      ReabreItens();
    }
    AbrePeso();
  });
}

void TF_DigitacaoPedidoDetalhe::B_ExcluiClick(ui::TObject*) {
  if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty()) return;
  ComEditorItem(B_Exclui, [this] {
    if (B_Exclui->Enabled()) {
      if (Editando()) {
        Grava();
        PoeEmEdicao();
      }
      // True makes the editor ask first. The order's total is lowered in Q_Item_PedidoAfterDelete,
      // not here.
      F_DigitacaoPedidoDetalheProduto->ExcluiRegistro(Q_Item_Pedido, true);
      AbreItens();
    }
    AbrePeso();
  });
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeInsert(db::TDataSet&) {
  auto recusa = [](const char* texto) {
    ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK);
    // Aborting in BeforeInsert stops the insert itself, so no sequence number is drawn for a
    // refused item.
    core::Abort();
  };
  if (Texto("SITUACAO_SINTEGRA") == "B")
    recusa("Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz");
  if (Lista().vExibirQtdeNegociadaMixProduto && MainTable->FieldByName("QUANTIDADE_PREVISTA").AsFloat() <= 0)
    recusa("Operação não permitida, foi utilizado Tabela de Preço que possui Quantidade Negociada por Pedido (Mix de "
           "Produtos) e não foi informado a Quantidade Prevista!");
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterInsert(db::TDataSet& item) {
  // Drawn at insert, not at save: the price query and the distribution row need the key before the
  // item is written. A cancelled insert leaves a gap in the sequence.
  item.FieldByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(spine::ProximoSequencial("VELKA_VEN.SQ_ITEM_PEDIDO"));
  item.FieldByName("SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  item.FieldByName("TIPO_UNIDADE_MEDIDA").SetValue("U");
  item.FieldByName("DESCONTO").SetValue(0);
  // The mode matters at the save: unless the simplified manual shipping is on, "B" marks the item
  // as shipped, while "L" with nothing picked sets it to not shipped.
  const bool manual = Lista().ProcessoSimplificadoExpedicaoManual || pnlNotaDevolucao->Visible();
  item.FieldByName("MODO_EMBARQUE").SetValue(manual ? "B" : "L");
  item.FieldByName("PRECO_CUSTO").SetValue(0);
  item.FieldByName("DESATIVAR_CONTRATO").SetValue(0);
  item.FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA")
      .SetValue(spine::RetornaConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_J" ? 1 : 0);
  // Read again only if already open; a closed credit query is left closed.
  if (Q_Credito_Cliente.Active()) {
    Q_Credito_Cliente.Close();
    Q_Credito_Cliente.Open();
  }
}

// Returns SQL text with its binds unfilled. The client's own tables win when there are any,
// whatever `tipo` says; otherwise the representative's tables that are not cancelled are offered.
std::string TF_DigitacaoPedidoDetalhe::alimentaSqlTabelaPreco(const std::string& tipo) {
  Q_VerificaTabelaPrecoCliente.Close();
  Q_VerificaTabelaPrecoCliente.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  Q_VerificaTabelaPrecoCliente.Open();
  // The codes stay binds: the text is neither filled with them nor case-folded.
  if (!Q_VerificaTabelaPrecoCliente.IsEmpty()) return Q_VerificaTabelaPrecoCliente.SQL().Text();
  std::string sql = tipo == "L" ? "SELECT /*PRG#270*/ T.DESCRICAO \"Descrição\", T.NUMERO_TABELA \"Número\""
                                : "SELECT /*PRG#270*/ T.DESCRICAO, T.NUMERO_TABELA, T.SEQUENCIAL_TABELA_PRECO, "
                                  "NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA, "
                                  "NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA";
  // This text ends in a WHERE condition and the client's in ORDER BY, so a caller cannot append a
  // condition to both alike.
  sql += " FROM VELKA_VEN.TABELA_PRECO T JOIN VELKA_VEN.TABELA_PRECO_REPRESENTANTE TR "
         "ON TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO "
         "WHERE TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE AND NVL(T.CANCELADO, 0) <> 1";
  const db::TField* descentralizada = Lista().Q_Parametros.Active()
                                          ? Lista().Q_Parametros.FindField("TABELA_PRECO_DESCENTRALIZADA")
                                          : nullptr;
  // A closed parameter query or a missing column means no company filter.
  if (descentralizada && descentralizada->AsInteger() == 1) sql += " AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA";
  return sql;
}

void TF_DigitacaoPedidoDetalhe::BindTabelaPreco(db::TQuery& query) {
  // Walks the binds the text really has, because they differ by the branch taken in
  // alimentaSqlTabelaPreco. Names not known here are left untouched.
  for (int i = 0; i < query.Params().Count(); ++i) {
    db::TParam& p = query.Params()[i];
    if (core::SameText(p.Name(), "CODIGO_CLIENTE")) p.SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
    else if (core::SameText(p.Name(), "CODIGO_REPRESENTANTE"))
      p.SetValue(MainTable->FieldByName("CODIGO_REPRESENTANTE").Value());
    else if (core::SameText(p.Name(), "CODIGO_EMPRESA"))
      p.SetValue(Lista().Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
  }
}

}  // namespace order_editor
