// What the order editor checks and works out when the item editor saves or deletes an item: the
// price against the table's prices, the item's shipping state, billing unit and per-invoice rules,
// then the writing of the item, the order's weight and the chain-store distribution row.
#include <algorithm>
#include <cmath>
#include <string>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/pedido_detalhe_itens.h"
#include "platform/core/currency.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

namespace {

double Numero(const db::TField* f) { return f && !f->IsNull() ? f->AsFloat() : 0.0; }
double Numero(const core::Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }
double Antigo(const db::TField& f) { return Numero(f.OldValue()); }

// Prices are compared as the decimals they stand for, four places each.
bool Menor(double a, double b) { return core::Currency(a) < core::Currency(b); }

std::string Preco4(double valor) { return core::FormatFloat("0.0000", valor); }

void Avisa(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK); }
void Erro(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK); }

bool Visivel(IEditorItemPedido* editor) { return editor && editor->Form().Visible(); }

// After a message the user goes back to the item editor's product code or quantity.
void FocaDeVolta() {
  if (Visivel(F_DigitacaoPedidoDetalheProduto)) F_DigitacaoPedidoDetalheProduto->FocaEditAposMensagem();
}

[[noreturn]] void Recusa(const std::string& texto) {
  Avisa(texto);
  FocaDeVolta();
  core::Abort();
}

[[noreturn]] void RecusaErro(const std::string& texto, const char* foco = nullptr) {
  Erro(texto);
  if (foco && F_DigitacaoPedidoDetalheProduto) F_DigitacaoPedidoDetalheProduto->Foca(foco);
  core::Abort();
}

// The average the item editor shows, as a number: its caption may carry thousands separators.
double MediaDoEditor() {
  if (!F_DigitacaoPedidoDetalheProduto) return 0;
  const core::FormatSettings& fs = core::DefaultFormatSettings();
  std::string texto;
  for (char c : F_DigitacaoPedidoDetalheProduto->lbMedia())
    if (c != (fs.DecimalSeparator == ',' ? '.' : ',')) texto += c;
  return core::StrToFloatDef(core::Trim(texto), 0);
}

core::Variant Configuracao(const char* coluna) { return spine::RetornaConfiguracao(coluna); }

// The item being posted: its fields by name, and whether one differs from what was read (every
// field of a new item does).
struct Item {
  explicit Item(db::TDataSet& ds) : item(ds), inserindo(ds.State() == db::dsInsert) {}
  db::TField& operator()(const char* nome) const { return item.FieldByName(nome); }
  bool Mudou(const char* nome) const {
    const db::TField& f = item.FieldByName(nome);
    return inserindo || f.OldValue() != f.Value();
  }
  db::TDataSet& item;
  const bool inserindo;
};

}  // namespace

double TF_DigitacaoPedidoDetalhe::ArredondaValor(int decimais, double valor) { return core::RoundHalfEven(valor, decimais); }

double TF_DigitacaoPedidoDetalhe::TruncaValor(int decimais, double valor) { return core::TruncDecimals(valor, decimais); }

bool TF_DigitacaoPedidoDetalhe::PrecoAbaixoDe(double unitario, double preco) {
  // The typed price is cut to four places as the decimal it was typed as, not as its binary
  // neighbour: 12.3456 stays 12.3456 and is not below a price of 12.3456.
  return Menor(ArredondaValor(4, TruncaValor(4, unitario)), ArredondaValor(4, preco));
}

double TF_DigitacaoPedidoDetalhe::Truncar(double Valor) {
  const double inteiro = std::trunc(Valor);
  const double centavos = std::trunc((Valor - inteiro) * 100 + 0.0001);
  const double resto = std::trunc(((Valor - inteiro) * 100 - centavos) * 10 + 0.0001);
  return inteiro + centavos / 100 + (resto >= 5 ? 0.01 : 0);
}

bool TF_DigitacaoPedidoDetalhe::ValidaTabelaPreco() {
  try {
    core::Variant v = Configuracao("UTILIZA_TABELA_PRECO");
    return !v.IsNull() && v.AsInteger() == 1;
  } catch (const std::exception&) {
    return false;
  }
}

void TF_DigitacaoPedidoDetalhe::AbrePrecoTabela(double sequencial_tabela_preco, double sequencial_produto,
                                                double codigo_empresa, double codigo_cliente,
                                                double sequencial_condicao_pagamento, double sequencial_linha_,
                                                double sequencial_regiao_venda, double codigo_representante,
                                                double especie_cobranca, double id_secao_comercial, double peso,
                                                double quantidade_prevista, double sequencial_item_pedido,
                                                double id_campanha_fifo, core::TDateTime data) {
  AbrePrecoTabelaEm(Q_PPL_TABELA_PRECO, sequencial_tabela_preco, sequencial_produto, codigo_empresa, codigo_cliente,
                    sequencial_condicao_pagamento, sequencial_linha_, sequencial_regiao_venda, codigo_representante,
                    especie_cobranca, id_secao_comercial, peso, quantidade_prevista, sequencial_item_pedido,
                    id_campanha_fifo, data);
}

void TF_DigitacaoPedidoDetalhe::AbrePrecoTabelaEm(db::TQuery& consulta, double sequencial_tabela_preco,
                                                  double sequencial_produto, double codigo_empresa,
                                                  double codigo_cliente, double sequencial_condicao_pagamento,
                                                  double sequencial_linha_, double sequencial_regiao_venda,
                                                  double codigo_representante, double especie_cobranca,
                                                  double id_secao_comercial, double peso, double quantidade_prevista,
                                                  double sequencial_item_pedido, double id_campanha_fifo,
                                                  core::TDateTime data) {
  consulta.Close();
  const std::pair<const char*, double> valores[] = {
      {"SEQ_TABELA_PRECO", sequencial_tabela_preco},     {"SEQ_PRODUTO", sequencial_produto},
      {"CODIGO_EMPRESA", codigo_empresa},                {"CODIGO_CLIENTE", codigo_cliente},
      {"SEQ_CONDICAO_PAGAMENTO", sequencial_condicao_pagamento}, {"SEQUENCIAL_LINHA", sequencial_linha_},
      {"SEQUENCIAL_REGIAO_VENDA", sequencial_regiao_venda}, {"CODIGO_REPRESENTANTE", codigo_representante},
      {"SEQ_ESPECIE_COBRANCA", especie_cobranca},        {"ID_SECAO_COMERCIAL", id_secao_comercial},
      {"PESO", peso},                                    {"QUANTIDADE_PREVISTA", quantidade_prevista},
      {"SEQUENCIAL_ITEM_PEDIDO", sequencial_item_pedido}, {"ID_CAMPANHA_FIFO", id_campanha_fifo}};
  for (const auto& [nome, valor] : valores) consulta.ParamByName(nome).SetAsFloat(valor);
  consulta.ParamByName("DATA").SetAsDateTime(data);
  consulta.Open();
}

void TF_DigitacaoPedidoDetalhe::VerificaPrecoMaximo(double unitario, double, double liberado, double maximo) {
  necessitaAprovacao = false;
  {
    Q_Categoria.Close();
    Q_Categoria.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        .SetValue(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
    Q_Categoria.Open();
    necessitaAprovacao = !Q_Categoria.IsEmpty() && Q_Categoria.FieldByName("NECESSITA_APROVACAO").AsString() == "S";
  }
  // A table without a maximum gives 0: no price is too high for it.
  if (unitario == 0 || maximo <= 0 || !Menor(maximo, unitario)) return;
  if (Numero(Q_Item_Pedido.FindField("ID_CAMPANHA_FIFO")) > 0) return;
  const double limite = liberado > 0 ? liberado : maximo;
  if (!Menor(limite, unitario)) return;
  const std::string texto = "O valor máximo permitido é de R$ " + core::FormatFloat("#,##0.0000", limite);
  if (necessitaAprovacao && Configuracao("CALCULO_FATURAMENTO").AsString() == "METODO_O") {
    Avisa(texto + ". O Pedido será enviado para Aprovação!");
    return;
  }
  Avisa(texto);
  core::Abort();
}

// ---- before the item is posted ---------------------------------------------------------------------

// One save of an item: the rows it reads and what its steps work out for the steps after them.
struct TF_DigitacaoPedidoDetalhe::GravacaoItem {
  GravacaoItem(TF_DigitacaoPedidoDetalhe& form, db::TDataSet& ds)
      : f(form), item(ds), cab(*form.MainTable), editor(F_DigitacaoPedidoDetalheProduto), campo(ds),
        inserindo(campo.inserindo) {}

  TF_DigitacaoPedidoDetalhe& f;
  db::TDataSet& item;
  db::TQuery& cab;
  IEditorItemPedido* editor;
  const Item campo;
  const bool inserindo;

  double tabela = 0;        // the price table the item is priced by
  double media = 0;         // the average the item editor showed
  double quantidade = 0;    // as typed
  std::string codigoProduto;
  double caixas = 0, peso = 0;
  double produto = 0;       // the product behind the code
  double quantidadePreco = 0;  // the quantity the table prices
  double campanhaFifo = 0, unitario = 0, precoFifo = 0;
  double minimoTabela = 0;
  double mudanca = 0;       // what the item adds to the order's total
  std::string codigoFaturamento;

  bool mudou(const char* nome) const { return campo.Mudou(nome); }
  double ppl(const char* nome) const { return Numero(f.Q_PPL_TABELA_PRECO.FindField(nome)); }
  static double r4(double v) { return ArredondaValor(4, v); }
  static double t4(double v) { return TruncaValor(4, v); }

  // The item keeps a price table only when it is not the order's.
  void TabelaDoItem() {
    const double tabelaPedido = Numero(cab.FindField("SEQUENCIAL_TABELA_PRECO"));
    tabela = tabelaPedido;
    if (campo("SEQUENCIAL_TABELA_PRECO").IsNull()) return;
    tabela = campo("SEQUENCIAL_TABELA_PRECO").AsFloat();
    if (tabela == tabelaPedido) campo("SEQUENCIAL_TABELA_PRECO").Clear();
    if (editor && !campo("SEQUENCIAL_TABELA_PRECO").IsNull() && !editor->validaTabelaPrecoItem()) core::Abort();
  }

  void MediaDoEditorItem() { media = MediaDoEditor(); }

  // A new or re-valued item has the client's credit figures read again.
  void LimiteCreditoAReler() {
    if (inserindo || mudou("VALOR_TOTAL")) f.vExecutouAtualizacaoLimiteCredCliente = false;
  }

  void LimiteDeItensDoPedido() {
    if (f.limite_itens_pedido > 0 && inserindo && f.QuantidadeItensPedido(f.Sequencial()) >= f.limite_itens_pedido)
      Recusa("Quantidade de itens maior que a quantidade permitida.");
  }

  void ProdutoAnterior() {
    if (f.old_sequencial_produto == 0) f.old_sequencial_produto = Numero(item.FindField("SEQUENCIAL_PRODUTO"));
  }

  // The shipping mode of an item with picked batches stays until they are returned.
  void ModoEmbarqueSemExpedicao() {
    if (inserindo || !mudou("MODO_EMBARQUE")) return;
    spine::SharedQuery lote("SELECT /*PRG#270*/ 1 FROM VELKA_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO");
    lote.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(campo("SEQUENCIAL_ITEM_PEDIDO").Value());
    lote.Open();
    if (!lote.IsEmpty()) {
      FocaDeVolta();
      throw core::Exception("Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a \"Forma de Expedição\"!");
    }
  }

  void QuantidadePositiva() {
    quantidade = Numero(item.FindField("QUANTIDADE"));
    if (quantidade <= 0)
      Recusa("Valor inválido para o campo quantidade.\rValor informado: " + core::FloatToStr(quantidade));
  }

  void LinhaLiberadaParaAgente() {
    codigoProduto = campo("CODIGO_PRODUTO").AsString();
    spine::SharedQuery linha(
        "select /*PRG#270*/ l.* from VELKA_VEN.produto p, VELKA_VEN.linha_representante l "
        "where l.sequencial_linha = p.sequencial_linha and l.codigo_representante = :codigo_representante "
        "and p.codigo_produto = :codigo_produto");
    linha.ParamByName("codigo_representante").SetValue(cab.FieldByName("CODIGO_REPRESENTANTE").Value());
    linha.ParamByName("codigo_produto").SetAsString(codigoProduto);
    linha.Open();
    if (linha.IsEmpty())
      Recusa("Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do cadastro do agente.");
  }

  // Boxes and weight, written last.
  void CaixasEPeso() {
    const bool porUnidade = campo("TIPO_UNIDADE_MEDIDA").AsString() == "U" || campo("TIPO_UNIDADE_MEDIDA").AsString() == "UN";
    caixas = porUnidade ? quantidade : (editor ? editor->MediaQuantidade() : 0);
    peso = porUnidade ? (editor ? editor->MediaPeso() : 0) : quantidade;
  }

  void ProdutoComPesoLiquido() {
    {
      spine::SharedQuery consulta(
          "SELECT /*PRG#270*/ P.sequencial_produto SEQUENCIAL, P.PESO_LIQUIDO , M.TIPO_MATERIAL "
          "FROM VELKA_VEN.Produto p, VELKA_MAT.MATERIAL M WHERE M.codigo_material = p.codigo_material "
          "AND p.Codigo_Produto = :codigo_produto");
      consulta.ParamByName("codigo_produto").SetAsString(codigoProduto);
      consulta.Open();
      campo("SEQUENCIAL_PRODUTO").SetAsFloat(consulta.IsEmpty() ? 0 : consulta.FieldByName("SEQUENCIAL").AsFloat());
      if (Numero(consulta.FindField("PESO_LIQUIDO")) <= 0 && consulta.FieldByName("TIPO_MATERIAL").AsString() != "S")
        Recusa("Produto sem Peso Líquido Cadastrado!");
    }
    produto = campo("SEQUENCIAL_PRODUTO").AsFloat();
  }

  // The order's negotiated quantity, else the table's factor of the quantity (of the average for a
  // weight item), worked out again only when the quantity changed.
  void QuantidadeDoPreco() {
    if (f.Lista().vExibirQtdeNegociadaMixProduto) {
      quantidadePreco = std::max(quantidade, Numero(cab.FindField("QUANTIDADE_PREVISTA")));
    } else if (inserindo || mudou("QUANTIDADE")) {
      const std::string unidade = campo("TIPO_UNIDADE_MEDIDA").AsString();
      const double base = unidade == "P" || unidade == "KG" ? media : quantidade;
      spine::SharedQuery fator(
          "SELECT /*PRG#270*/ VELKA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(:sequencial_tabela_preco, :sequencial_produto, "
          ":quantidade) quantidade_fator FROM dual");
      fator.ParamByName("sequencial_tabela_preco").SetAsFloat(tabela);
      fator.ParamByName("sequencial_produto").SetAsFloat(produto);
      fator.ParamByName("quantidade").SetAsFloat(base);
      fator.Open();
      quantidadePreco = Numero(fator.FieldByName("quantidade_fator").Value());
    } else {
      quantidadePreco = Antigo(campo("QUANTIDADE_ITEM_FATOR"));
    }
  }

  // The price data of the product for this order; the table must sell it.
  void ProdutoLiberadoNaTabela() {
    campanhaFifo = Numero(item.FindField("ID_CAMPANHA_FIFO"));
    f.AbrePrecoTabela(tabela, produto, Numero(f.Lista().Q_Empresa.FindField("CODIGO_EMPRESA")),
                      Numero(cab.FindField("CODIGO_CLIENTE")), Numero(cab.FindField("SEQUENCIAL_CONDICAO_PAGAMENTO")),
                      f.sequencial_linha, Numero(cab.FindField("SEQUENCIAL_REGIAO_VENDA")),
                      Numero(cab.FindField("CODIGO_REPRESENTANTE")), Numero(cab.FindField("ID_ESPECIE_COBRANCA")),
                      Numero(cab.FindField("ID_SECAO_COMERCIAL")), 0, quantidadePreco,
                      Numero(item.FindField("SEQUENCIAL_ITEM_PEDIDO")), campanhaFifo,
                      cab.FieldByName("DATA_EMISSAO").AsDateTime());
    if (f.Q_PPL_TABELA_PRECO.IsEmpty() || ppl("VENDA_LIBERADA") != 1) {
      FocaDeVolta();
      Avisa("Este produto não está liberado na tabela de preço ! ");
      core::Abort();
    }
  }

  // A FIFO campaign's item may not go below the campaign's price.
  void PrecoDaCampanhaFifo() {
    unitario = Numero(item.FindField("VALOR_UNITARIO"));
    precoFifo = core::StrToFloatDef(codigoProduto, 0) > 0 && campanhaFifo > 0 ? ppl("PRECO_FIFO") : 0.0;
    if (precoFifo > 0 && Menor(ArredondaValor(4, unitario), ArredondaValor(4, precoFifo))) {
      Avisa("Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ " + Preco4(precoFifo) + " ) !");
      campo("QUANTIDADE").Clear();
      campo("VALOR_UNITARIO").Clear();
      FocaDeVolta();
      core::Abort();
    }
  }

  // A price below `p` is refused, except for a FIFO campaign's item.
  void RecusaAbaixoDe(double p) {
    if (campanhaFifo != 0) return;
    Avisa("Valor unitário não pode ser menor que " + Preco4(p) + " !");
    if (editor) editor->Foca("DBEdit3");
    core::Abort();
  }

  // The lowest price the order allows: none below the table when the parameters allow it, the
  // agreed or the released price for a condition that adds its discount, else the table's.
  void PrecoNaoAbaixoDoPermitido() {
    const double liberado = ppl("PRECO_LIBERADO");
    if (Numero(f.Lista().Q_Parametros.FindField("ITEM_PEDIDO_ABAIXO_TABELA")) != 0) {
      campo("VALOR_UNITARIO_TABELA").SetAsFloat(ppl("PRECO_MINIMO_TABELA"));
    } else if (Numero(cab.FindField("CONDICAO_DESCONTO_ACRESCER")) == 1) {
      PrecoDoAcordo(liberado);
    } else if (f.ValidaTabelaPreco()) {
      PrecoDaTabela(liberado);
    }
  }

  void PrecoDoAcordo(double liberado) {
    if (liberado <= 0) {
      if (PrecoAbaixoDe(unitario, ppl("PRECO_ACORDO"))) RecusaAbaixoDe(r4(ppl("PRECO_ACORDO")));
    } else {
      campo("PESO_MINIMO_NEGOCIADO").SetAsFloat(ppl("PESO_MINIMO_NEGOCIADO"));
      if (PrecoAbaixoDe(unitario, liberado)) RecusaAbaixoDe(r4(liberado));
    }
  }

  void PrecoDaTabela(double liberado) {
    minimoTabela = ppl("PRECO_MINIMO_TABELA");
    if (ppl("TABELA_PRECO_BASE") != 0) {
      PrecoDaTabelaBase(liberado);
    } else if (Menor(r4(unitario), r4(ppl("PRECO_MINIMO")))) {
      RecusaAbaixoDe(r4(ppl("PRECO_MINIMO")));
    }
    campo("PESO_MINIMO_NEGOCIADO").SetAsFloat(ppl("PESO_MINIMO_NEGOCIADO"));
    campo("VALOR_UNITARIO_TABELA").SetAsFloat(minimoTabela);
    campo("VALOR_UNITARIO_MINIMO").SetAsFloat(ppl("PRECO_MINIMO"));
    f.VerificaPrecoMaximo(r4(unitario), r4(ppl("PRECO_TABELA")), r4(liberado), r4(ppl("PRECO_MAXIMO")));
  }

  void PrecoDaTabelaBase(double liberado) {
    if (f.Q_PPL_TABELA_PRECO.FieldByName("SEQUENCIAL_PRODUTO_BASE").IsNull()) {
      Avisa("O Produto " + codigoProduto + " não está informado na Tabela Base " +
            f.Q_PPL_TABELA_PRECO.FieldByName("NUMERO_TABELA_BASE").AsString() + " .Verifique!");
      if (editor) editor->Foca("Codigo_Produto");
      core::Abort();
    }
    if (!PrecoAbaixoDe(unitario, ppl("PRECO_BASE"))) return;
    if (liberado <= 0) {
      if (ppl("PRECO_PROMOCAO") > 0 && Menor(r4(unitario), r4(ppl("PRECO_PROMOCAO"))))
        RecusaAbaixoDe(r4(ppl("PRECO_PROMOCAO")));
      if (PrecoAbaixoDe(unitario, ppl("PRECO_TABELA"))) RecusaAbaixoDe(r4(ppl("PRECO_TABELA")));
    } else if (PrecoAbaixoDe(unitario, t4(liberado))) {
      RecusaAbaixoDe(r4(t4(liberado)));
    }
  }

  // An agent paid on the table's price keeps the table's unit price on the item.
  void ValorTabelaDaComissao() {
    spine::SharedQuery tipo(
        "SELECT /*PRG#270*/ T.composicao FROM VELKA_FIN.TIPO_COMISSAO T, VELKA_FIN.REPRESENTANTE R "
        "WHERE T.id_tipo_comissao = R.id_tipo_comissao AND R.codigo_representante = :codigo_representante");
    tipo.ParamByName("codigo_representante").SetValue(cab.FieldByName("CODIGO_REPRESENTANTE").Value());
    tipo.Open();
    if (tipo.IsEmpty() || tipo.Fields(0).AsString() != "O") return;
    if (Configuracao("VALOR_UNITARIO_TABELA_PRECO").AsString() != "T") {
      campo("VALOR_UNITARIO_TABELA").SetAsFloat(minimoTabela);
      return;
    }
    spine::SharedQuery valor(
        "SELECT /*PRG#270*/ VELKA_VEN.PKG_TABELA_PRECO.valor_unitario_tabela(:tabela, :produto, :linha, :condicao, "
        ":cliente, :regiao) valor_tabela FROM dual");
    valor.ParamByName("tabela").SetAsFloat(tabela);
    valor.ParamByName("produto").SetAsFloat(produto);
    valor.ParamByName("linha").SetAsFloat(f.sequencial_linha);
    valor.ParamByName("condicao").SetValue(cab.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
    valor.ParamByName("cliente").SetValue(cab.FieldByName("CODIGO_CLIENTE").Value());
    valor.ParamByName("regiao").SetValue(cab.FieldByName("SEQUENCIAL_REGIAO_VENDA").Value());
    valor.Open();
    campo("VALOR_UNITARIO_TABELA").SetValue(valor.Fields(0).Value());
  }

  // The client's limits against what the item adds to the order.
  void LimitesDoCliente() {
    mudanca = ArredondaValor(2, inserindo ? Numero(item.FindField("VALOR_TOTAL"))
                                          : Numero(item.FindField("VALOR_TOTAL")) - Antigo(campo("VALOR_TOTAL")));
    f.VerificaLimitesItem(inserindo, mudanca);
  }

  // The product must be priced by the table.
  void ProdutoNaTabela() {
    spine::SharedQuery preco(
        "select /*PRG#270*/ * from velka_ven.item_preco where sequencial_produto = :sequencial_produto "
        "and sequencial_tabela_preco = :sequencial_tabela_preco");
    preco.ParamByName("sequencial_produto").SetAsFloat(campo("SEQUENCIAL_PRODUTO").AsFloat());
    preco.ParamByName("sequencial_tabela_preco").SetAsFloat(tabela);
    preco.Open();
    if (preco.IsEmpty()) Recusa("Este produto não pertence à esta tabela! ");
  }

  // What was picked stays as stored (returned goods apart).
  void ExpedicaoComoGravada() {
    if (f.Lista().origem == "BO") return;
    spine::SharedQuery estado(
        "SELECT /*PRG#270*/ I.expedido, I.quantidade_expedido, I.quantidade_peso, COUNT(L.SEQUENCIAL_ITEM_PEDIDO) tem_item_lote "
        "FROM VELKA_VEN.ITEM_PEDIDO I JOIN VELKA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
        "LEFT JOIN VELKA_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO "
        "WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO GROUP BY I.expedido, I.quantidade_expedido, I.quantidade_peso");
    estado.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(campo("SEQUENCIAL_ITEM_PEDIDO").Value());
    estado.Open();
    const bool comLote = !estado.IsEmpty() && estado.FieldByName("tem_item_lote").AsInteger() > 0;
    campo("QUANTIDADE_EXPEDIDO").SetValue(comLote ? estado.FieldByName("quantidade_expedido").Value() : core::Variant(0));
    campo("QUANTIDADE_PESO").SetValue(comLote ? estado.FieldByName("quantidade_peso").Value() : core::Variant(0));
    campo("EXPEDIDO_ITEM").SetValue(comLote ? estado.FieldByName("expedido").Value() : core::Variant(0));
  }

  // More than the item editor read is not shipped yet.
  void NaoExpedidoAoAumentar() {
    if (Numero(item.FindField("QUANTIDADE")) > (editor ? editor->Quantidade() : 0)) campo("EXPEDIDO_ITEM").SetAsInteger(0);
  }

  // Without the simplified manual shipping, the shipping mode says whether the item is shipped.
  void ExpedidoPeloModoEmbarque() {
    if (f.Lista().ProcessoSimplificadoExpedicaoManual) return;
    const std::string modo = campo("MODO_EMBARQUE").AsString();
    if (modo == "B") campo("EXPEDIDO_ITEM").SetAsInteger(1);
    else if (modo == "L" && Numero(item.FindField("QUANTIDADE_EXPEDIDO")) == 0 &&
             Numero(item.FindField("QUANTIDADE_PESO")) == 0)
      campo("EXPEDIDO_ITEM").SetAsInteger(0);
  }

  // The unit price as stored: the campaign's, else cut to 4 places by the server.
  void ValorUnitarioGravado() {
    if (precoFifo > 0 && Numero(item.FindField("ID_CAMPANHA_FIFO")) > 0 &&
        Numero(item.FindField("VALOR_UNITARIO")) < precoFifo) {
      campo("VALOR_UNITARIO").SetAsFloat(precoFifo);
      return;
    }
    spine::SharedQuery valor("select /*PRG#270*/ trunc(:valor,4) valor from dual");
    valor.ParamByName("valor").SetAsFloat(Numero(item.FindField("VALOR_UNITARIO")));
    valor.Open();
    campo("VALOR_UNITARIO").SetValue(valor.Fields(0).Value());
  }

  // Below 0 counts as zeroed, as the order list's own scan for zeroed prices counts it.
  void ValorUnitarioNaoZerado() {
    if (Numero(item.FindField("VALOR_UNITARIO")) <= 0) {
      Erro("O item está com o valor unitário zerado. Verifique!");
      if (Visivel(editor)) editor->Foca("DBEdit3");
      core::Abort();
    }
  }

  // A billing code that names no product is refused: the item would be billed under nothing while
  // it shows the code.
  void ProdutoFaturamento() {
    codigoFaturamento = core::Trim(campo("CODIGO_PRODUTO_FATURAMENTO").AsString());
    if (codigoFaturamento.empty()) {
      campo("SEQUENCIAL_PRODUTO_FATURAMENTO").Clear();
      return;
    }
    const core::Variant produto = spine::BuscaValor("VELKA_VEN.produto", "sequencial_produto", "codigo_produto",
                                                    campo("CODIGO_PRODUTO_FATURAMENTO").Value());
    if (produto.IsNull()) RecusaErro("Produto de faturamento não cadastrado!", "DBEdit4");
    campo("SEQUENCIAL_PRODUTO_FATURAMENTO").SetValue(produto);
  }

  // A billing unit must be one of the billed product's unit conversions.
  void UnidadeFaturamentoConvertida() {
    const std::string unidadeFaturamento = core::Trim(campo("UNIDADE_MEDIDA_FATURAMENTO").AsString());
    if (unidadeFaturamento.empty()) return;
    spine::SharedQuery conversao(
        "/*PRG #271 */ SELECT U.DESCRICAO FROM VELKA_MAT.UNIDADE_MEDIDA U, VELKA_MAT.CONVERSAO_UNIDADE C, VELKA_VEN.PRODUTO P "
        "WHERE U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO AND C.UNIDADE_MEDIDA_CONVERSAO = :CODIGO_UNIDADE_FATURAMENTO "
        "AND C.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
    conversao.ParamByName("CODIGO_UNIDADE_FATURAMENTO").SetAsString(unidadeFaturamento);
    conversao.ParamByName("CODIGO_PRODUTO")
        .SetAsString(codigoFaturamento.empty() ? core::Trim(campo("CODIGO_PRODUTO").AsString()) : codigoFaturamento);
    conversao.Open();
    if (conversao.IsEmpty())
      Recusa("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade do "
             "cadastro de produto.");
  }

  void CriterioFaturamentoDiferente() {
    if (editor && editor->vVisualizaCriterioFat() == 1 && campo("UNIDADE_MEDIDA_FATURAMENTO").AsString() == editor->vUnidadeMedida())
      RecusaErro("A unidade de medida do critério de faturamento tem que ser diferente da unidade de medida informada no "
                 "folder geral opção \"Tipo de Medida\".",
                 "DBEdit6");
  }

  // The item editor's own checks: the shipping, and the user's right to the commission.
  void ExpedicaoDoEditorItem() {
    if (editor) editor->VerificaExpedicao();
  }

  void ComissaoPermitida() {
    if (!inserindo && f.Lista().origem != "BO" && editor && !editor->ValidaPermissaoUsuario(Numero(item.FindField("COMISSAO"))))
      core::Abort();
  }

  // Orders already grouped are not changed in what their invoices carry.
  void PedidoNaoAgrupado() {
    const bool criterio = editor && editor->vVisualizaCriterioFat() == 1;
    if (inserindo ||
        !(mudou("SEQUENCIAL_PRODUTO_FATURAMENTO") || mudou("UNIDADE_MEDIDA_FATURAMENTO") || mudou("QUANTIDADE_FATURAMENTO") ||
          mudou("VALOR_UNITARIO_FATURAMENTO") || mudou("SEQUENCIAL_PRODUTO") || mudou("QUANTIDADE") ||
          (mudou("VALOR_UNITARIO") && criterio)) ||
        Configuracao("UTILIZA_PEDIDO_PLATAFORMA").AsString() != "1")
      return;
    if (Numero(cab.FindField("PEDIDO_PLATAFORMA")) == 1) {
      // Any invoice not cancelled counts: an order invoiced twice is as grouped as one invoiced once.
      spine::SharedQuery agrupado(
          "SELECT /*PRG#270*/ NVL(COUNT(*), 0) TEM_DISTRIBUICAO, NVL(SUM(CASE WHEN N.SEQUENCIAL_PEDIDO IS NOT NULL "
          "AND NVL(N.SITUACAO, 'X') <> 'C' THEN 1 ELSE 0 END), 0) TEM_NOTA "
          "FROM VELKA_VEN.DISTRIBUICAO_PEDIDO D JOIN VELKA_VEN.ITEM_DISTRIBUICAO_PEDIDO I "
          "ON I.ID_DISTRIBUICAO_PEDIDO = D.ID_DISTRIBUICAO_PEDIDO "
          "LEFT JOIN VELKA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO "
          "WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
      agrupado.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(f.Sequencial());
      agrupado.Open();
      if (agrupado.FieldByName("TEM_DISTRIBUICAO").AsInteger() != 0 && agrupado.FieldByName("TEM_NOTA").AsInteger() >= 1)
        RecusaErro("Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!");
    } else {
      spine::SharedQuery gerado(
          "SELECT /*PRG #270*/ D.SEQUENCIAL_PEDIDO FROM VELKA_VEN.DISTRIBUICAO_PEDIDO D WHERE D.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
      gerado.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(f.Sequencial());
      gerado.Open();
      if (!gerado.IsEmpty())
        RecusaErro("Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de Pedidos. É necessário Desfazer o "
                   "Agrupamento para efetuar a alteração!");
    }
  }

  void PedidoNaoFaturado() {
    spine::SharedQuery situacao("SELECT P.SITUACAO FROM VELKA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    situacao.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(f.Sequencial());
    situacao.Open();
    if (!situacao.IsEmpty() && situacao.Fields(0).AsString() == "F")
      RecusaErro("Alteração não permitida! O Pedido já foi faturado!");
  }

  // Returned goods invoiced again are counted both in boxes and in weight.
  void QuantidadeRefaturada() {
    if (f.Lista().origem == "BO" && mudou("QUANTIDADE")) f.ConverteQuantidadeRefaturada(item);
  }

  // What one invoice may hold, where the company's country limits it.
  void ItensPorNota() {
    if (!(f.v_codigo_pais_empresa == 5860 && f.v_total_itens_nota > 0)) return;
    spine::SharedQuery itens(
        "select count(1) + 1 quantidade_itens from VELKA_VEN.item_pedido where sequencial_pedido = :sequencial_pedido "
        "and sequencial_item_pedido <> :sequencial_item_pedido");
    itens.ParamByName("sequencial_pedido").SetAsFloat(f.Sequencial());
    itens.ParamByName("sequencial_item_pedido").SetValue(campo("SEQUENCIAL_ITEM_PEDIDO").Value());
    itens.Open();
    if (itens.Fields(0).AsFloat() > f.v_total_itens_nota) {
      Erro("Este pedido excedeu o total de " + core::FloatToStr(f.v_total_itens_nota) +
           " itens! Por favor, gere um novo pedido! ");
      FocaDeVolta();
      core::Abort();
    }
  }

  void Exige(bool falta, const char* texto, const char* foco) {
    if (!falta) return;
    Avisa(texto);
    if (editor) editor->Foca(foco);
    core::Abort();
  }

  // What the client and the category demand of each item.
  void DadosExigidos() {
    if (f.vExigeInfPedidoCompraXML == 1) {
      Exige(Numero(item.FindField("CODIGO_ITEM_PEDIDO_CLIENTE")) <= 0,
            "ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!", "edtItemPedidoCliente");
      Exige(core::Trim(campo("CODIGO_PRODUTO_CLIENTE").AsString()).empty(),
            "ATENÇÃO! É obrigatório informar o Código Produto Cliente. Por favor verifique!", "edtCodigoProdutoCliente");
    }
    if (f.vExigeInfQtdeAuxiliar == 1)
      Exige(campo("MODO_EMBARQUE").AsString() == "B" && Numero(item.FindField("QUANTIDADE_AUXILIAR")) <= 0,
            "ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!", "DBEdit10");
  }

  // The figures the grid shows and the unit letters the table keeps.
  void FigurasDaGrade() {
    const std::string unidade = campo("TIPO_UNIDADE_MEDIDA").AsString();
    if ((unidade == "P" || unidade == "KG") && editor) campo("PESO_MEDIO_ESTOQUE").SetAsFloat(editor->xPeso());
    campo("QUANTIDADE_ITEM").SetAsFloat(caixas);
    campo("PESO_ITEM").SetAsFloat(peso);
    if (unidade == "KG") campo("TIPO_UNIDADE_MEDIDA").SetAsString("P");
    else if (unidade == "UN") campo("TIPO_UNIDADE_MEDIDA").SetAsString("U");
  }

  // Only an item that passed every check adds to the order's working total, so that a refused save
  // leaves it as it was and the next try is judged on the same figures.
  void SomaAoTotalDoPedido() {
    f.PoeEmEdicao();
    cab.FieldByName("VALOR_TOTAL").SetAsFloat(Numero(cab.FindField("VALOR_TOTAL")) + mudanca);
  }
};

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforePost(db::TDataSet& item) {
  using G = GravacaoItem;
  // The save's rules in the order they run; the first refusal aborts the save.
  static constexpr void (G::*kPassos[])() = {
      // What the order and the agent allow.
      &G::TabelaDoItem, &G::MediaDoEditorItem, &G::LimiteCreditoAReler, &G::LimiteDeItensDoPedido,
      &G::ProdutoAnterior, &G::ModoEmbarqueSemExpedicao, &G::QuantidadePositiva, &G::LinhaLiberadaParaAgente,
      &G::CaixasEPeso, &G::ProdutoComPesoLiquido,
      // The price.
      &G::QuantidadeDoPreco, &G::ProdutoLiberadoNaTabela, &G::PrecoDaCampanhaFifo, &G::PrecoNaoAbaixoDoPermitido,
      &G::ValorTabelaDaComissao, &G::LimitesDoCliente,
      // After the price: the item as stored, its billing, and the order's state.
      &G::ProdutoNaTabela, &G::ExpedicaoComoGravada, &G::NaoExpedidoAoAumentar, &G::ExpedidoPeloModoEmbarque,
      &G::ValorUnitarioGravado, &G::ValorUnitarioNaoZerado, &G::ProdutoFaturamento,
      &G::UnidadeFaturamentoConvertida, &G::CriterioFaturamentoDiferente, &G::ExpedicaoDoEditorItem,
      &G::ComissaoPermitida, &G::PedidoNaoAgrupado, &G::PedidoNaoFaturado, &G::QuantidadeRefaturada,
      &G::ItensPorNota, &G::DadosExigidos, &G::FigurasDaGrade, &G::SomaAoTotalDoPedido};
  GravacaoItem gravacao(*this, item);
  for (auto passo : kPassos) (gravacao.*passo)();
}

void TF_DigitacaoPedidoDetalhe::ConverteQuantidadeRefaturada(db::TDataSet& item) {
  auto campo = [&item](const char* nome) -> db::TField& { return item.FieldByName(nome); };
  const double quantidade = Numero(item.FindField("QUANTIDADE"));
  const double pesoBruto = Numero(item.FindField("PESO_BRUTO"));
  // A weight item read from the items shows "KG" until the save's last step writes "P".
  const std::string unidade = campo("TIPO_UNIDADE_MEDIDA").AsString();
  if (unidade != "P" && unidade != "KG") {
    campo("QUANTIDADE_EXPEDIDO").SetAsFloat(quantidade);
    const double embalagem = Numero(item.FindField("QUANTIDADE_EMBALAGEM"));
    campo("QUANTIDADE_PESO").SetAsFloat(campo("CODIGO_UNIDADE_MEDIDA").AsString() != "P" && embalagem != 0
                                            ? quantidade * pesoBruto / embalagem
                                            : quantidade * pesoBruto);
  } else {
    campo("QUANTIDADE_PESO").SetAsFloat(quantidade);
    campo("QUANTIDADE_EXPEDIDO").SetAsFloat(pesoBruto != 0 ? core::RoundHalfEven(quantidade / pesoBruto, 0) : 0);
  }
  spine::SharedQuery bruto(
      "SELECT VELKA_VEN.peso_bruto_produto(:p_sequencial_produto, :p_peso_refaturar, 0, :p_quantidade_refaturar) "
      "qtde_peso_bruto FROM dual");
  bruto.ParamByName("p_sequencial_produto").SetValue(campo("SEQUENCIAL_PRODUTO").Value());
  bruto.ParamByName("p_peso_refaturar").SetAsFloat(quantidade);
  bruto.ParamByName("p_quantidade_refaturar").SetValue(campo("QUANTIDADE_EXPEDIDO").Value());
  bruto.Open();
  if (Numero(bruto.Fields(0).Value()) > 0) campo("QUANTIDADE_PESO_BRUTO").SetValue(bruto.Fields(0).Value());
}

// ---- after the item is posted, and its deletion -------------------------------------------------------

namespace {

std::string ColunasLojas(const char* prefixo) {
  std::string colunas;
  for (int i = 1; i <= 50; ++i) colunas += (i > 1 ? ", " : "") + std::string(prefixo) + "CODIGO_CLIENTE_" + std::to_string(i);
  return colunas;
}

// The item's distribution row: kept when there is one, else a new one with the stores of one of the
// order's rows (none when the order has no row yet).
const std::string& SqlDistribuicaoRedeItem() {
  static const std::string sql =
      "DECLARE\n  V_ID NUMBER;\nBEGIN\n"
      "  UPDATE VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE SET SEQUENCIAL_ITEM_PEDIDO = SEQUENCIAL_ITEM_PEDIDO\n"
      "   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
      "  IF SQL%ROWCOUNT = 0 THEN\n"
      "    SELECT VELKA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL INTO V_ID FROM DUAL;\n"
      "    INSERT INTO VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, " +
      ColunasLojas("") + ")\n"
      "    SELECT V_ID, :SEQUENCIAL_ITEM_PEDIDO, " + ColunasLojas("R.") + "\n"
      "      FROM DUAL LEFT JOIN VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE R ON R.ID_PEDIDO_DISTRIBUICAO_REDE =\n"
      "           (SELECT MIN(D.ID_PEDIDO_DISTRIBUICAO_REDE) FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE D, VELKA_VEN.ITEM_PEDIDO I\n"
      "             WHERE I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO);\n"
      "  END IF;\nEND;";
  return sql;
}

}  // namespace

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterPost(db::TDataSet& item) {
  const double quantidadeAntes = Antigo(item.FieldByName("QUANTIDADE"));
  // Before the item is written: a failing block fails the item's save as a whole, and the item,
  // still pending in the cache, is written by the next save.
  if (Numero(MainTable->FindField("DISTRIBUICAO_REDE")) == 1) {
    spine::SharedQuery bloco(SqlDistribuicaoRedeItem());
    bloco.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
    bloco.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Sequencial());
    bloco.ExecSQL();
  }
  // Written here, inside the item editor's save, which then finds nothing left to write.
  if (Q_Item_Pedido.UpdatesPending()) {
    Q_Item_Pedido.ApplyUpdates();
    Q_Item_Pedido.CommitUpdates();
  }
  AbrePeso();
  vExecutouAtualizacaoLimiteCredCliente = false;
  AtualizaDependentesItens();
  IEditorItemPedido* editor = F_DigitacaoPedidoDetalheProduto;
  if (Numero(Lista().Q_Parametros.FindField("CORTE_AUTOMATICO_PEDIDO")) == 1 &&
      item.FieldByName("MODO_EMBARQUE").AsString() == "L" && editor) {
    db::TQuery& estoque = editor->Q_Estoque_venda();
    double disponivel = 0;
    if (estoque.Active() && !estoque.IsEmpty())
      disponivel = Numero(estoque.FindField(item.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() != "U" ? "DISPONIVEL_PESO"
                                                                                                       : "DISPONIVEL_CAIXA"));
    if (modifica_item) disponivel += quantidadeAntes;
    if (Numero(item.FindField("QUANTIDADE")) > disponivel)
      ui::MessageDlg("Estoque disponível insuficiente, a quantidade remanescente será incluída no corte de pedidos!",
                     ui::TMsgDlgType::mtInformation, ui::mbOK);
  }
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeDelete(db::TDataSet& item) {
  old_sequencial_produto = Numero(item.FindField("SEQUENCIAL_PRODUTO"));
  vValorItemExcluido =
      item.FieldByName("ROTULO").AsString() == "CANCELADO" ? 0.0 : Numero(item.FindField("VALOR_TOTAL"));
  // These go in the delete's transaction, so they stay when the item's own delete fails.
  spine::SharedQuery exportacao(
      "DELETE /*PRG#270*/ FROM VELKA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE sequencial_item_pedido = :sequencial_item_pedido");
  exportacao.ParamByName("sequencial_item_pedido").SetValue(item.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  exportacao.ExecSQL();
  spine::SharedQuery rede(
      "BEGIN\n  DELETE FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\nEND;");
  rede.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  rede.ExecSQL();
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterDelete(db::TDataSet&) {
  if (Q_Item_Pedido.UpdatesPending()) {
    Q_Item_Pedido.ApplyUpdates();
    Q_Item_Pedido.CommitUpdates();
  }
  // The order's working total follows only a delete that reached the database.
  PoeEmEdicao();
  MainTable->FieldByName("VALOR_TOTAL").SetAsFloat(Numero(MainTable->FindField("VALOR_TOTAL")) - vValorItemExcluido);
  vValorItemExcluido = 0;
  vExecutouAtualizacaoLimiteCredCliente = false;
  AtualizaDependentesItens();
}

void TF_DigitacaoPedidoDetalhe::VerificaLimitesItem(bool inserindo, double mudanca, bool atualizaItem) {
  // Lowering an item's value can only bring the client further from its limits.
  if (!inserindo && mudanca <= 0) return;
  Q_Credito_Cliente.Close();
  Q_Cliente.Close();
  Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").Value());
  Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
  Q_Cliente.Open();
  auto recusa = [](const char* texto) {
    ui::MessageBox(texto, ".:: Advertência ::.", ui::MB_ICONWARNING);
    FocaDeVolta();
    core::Abort();
  };
  if (UltrapassouLimiteCredito(atualizaItem, mudanca)) recusa("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
  const db::TField* tipo = Q_Cliente.FindField("TIPO_LIMITE_PEDIDO");
  if (!tipo || tipo->AsString() != "D") {
    if (UltrapassouLimitePedido(mudanca)) recusa("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
  } else if (UltrapassouLimiteDia(mudanca)) {
    recusa("Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
  }
}

// What follows the order's items: the payment condition is free only while there are none.
void TF_DigitacaoPedidoDetalhe::AtualizaDependentesItens() {
  HabilitaCondicaoPagamento();
  AtualizaCreditoCliente();
}

}  // namespace order_editor
