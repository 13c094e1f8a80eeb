/*
 * Builds the design of the printed sales order in one of three layouts; it sets out bands and
 * field names and reads no data itself. DesenhoRelatorioPedidos adds the page header, the order's
 * group header, the item titles, the item row, the continuation mark and the order's foot, then
 * the page footer. Small helpers fill these bands, and the element names they give are made from
 * the field names. The order's group header, ppGroupHeaderBand1, ties the parts together: both
 * group footers and the totals refer to it by name. MascaraCnpj stands apart and formats a tax
 * number as text.
 */
#include "stock_query/order_list/relatorio_pedidos.h"

#include <vector>

namespace stock_query {

using namespace report;

namespace {

constexpr double kFonte = 8, kLinha = 4;

// Returns the element it was given, so that a call can wrap Add and the caller can go on setting
// properties on the same element.
Element& Fonte(Element& e, double tamanho = kFonte, bool negrito = false) {
  e.font.size = tamanho;
  e.font.bold = negrito;
  return e;
}

// A caption and the field after it, on one line of the order head.
struct Campo {
  const char* rotulo;
  const char* campo;
  double x, largRotulo, largValor;
};

// The value box starts where its caption box ends: with x 0 and widths 23 and 22 the value runs
// from 23 to 45, so the next x must be at least 45. Element names come from the field, so a field
// should appear only once in a head.
void LinhaCabecalho(Band& banda, double y, std::initializer_list<Campo> campos) {
  for (const Campo& c : campos) {
    Fonte(banda.Add(Label(std::string("ppLabel_") + c.campo, c.rotulo, c.x, y, c.largRotulo, kLinha)), kFonte, true);
    Element& valor = Fonte(banda.Add(DataText(std::string("ppDBText_") + c.campo, c.campo, c.x + c.largRotulo, y,
                                              c.largValor, kLinha)));
    valor.elide = true;  // names and descriptions; numbers and dates are far narrower than their boxes
  }
}

// An item column: its title, its field and, for figures, the pattern and a total in the foot.
struct Coluna {
  const char* titulo;
  const char* campo;
  double x, largura;
  const char* formato;  // nullptr: text, left-aligned
  // A column with a total needs a formato too, since the sum takes it as its own pattern.
  bool total;
};

// One list drives three bands, so a title, its values and its total share the same x and width and
// stay lined up when a column is moved.
void Colunas(Band& titulos, Band& item, Band& rodape, double yTotal, const std::vector<Coluna>& colunas,
             double fonte) {
  for (const Coluna& c : colunas) {
    Element& t = Fonte(titulos.Add(Label(std::string("ppTitulo_") + c.campo, c.titulo, c.x, 1, c.largura, kLinha)),
                       fonte, true);
    Element& v = Fonte(item.Add(DataText(std::string("ppItem_") + c.campo, c.campo, c.x, 0.25, c.largura, 4)), fonte);
    if (c.formato) {
      // The title of a figure column goes right with its figures; text columns stay left and are
      // elided when too long.
      t.align = v.align = HAlign::Right;
      v.displayFormat = c.formato;
    } else {
      v.elide = true;
    }
    if (!c.total) continue;
    // The sum is bound to the order's group, so it covers the items of one order and not the whole
    // report.
    Element& s = Fonte(rodape.Add(SumText(std::string("ppTotal_") + c.campo, c.campo, "ppGroupHeaderBand1", c.x, yTotal,
                                          c.largura, kLinha)),
                       fonte, true);
    s.align = HAlign::Right;
    s.displayFormat = c.formato;
  }
}

void Cabecalho(Report& r) {
  const double w = r.BandWidth();
  Band& b = r.AddBand(BandKind::PageHeader, "ppHeaderBand1", 16);
  b.Add(ImageElement("ppImage1", {}, 0, 0, 30, 12)).stretchPicture = true;
  // Starting at 35 and being w - 70 wide leaves 35 on both sides, which centres the title on the
  // page and keeps it clear of the picture, which ends at 30.
  Element& titulo = Fonte(b.Add(Label("ppLabelTitulo", "Pedidos de Venda", 35, 2, w - 70, 8)), 14, true);
  titulo.align = HAlign::Center;
  b.Add(LineElement("ppLinhaCabecalho", LineDirection::Horizontal, 0, 13, w, 1));
}

void Rodape(Report& r, bool usuario) {
  const double w = r.BandWidth();
  Band& b = r.AddBand(BandKind::PageFooter, "ppFooterBand1", 7);
  b.Add(LineElement("ppLinhaRodape", LineDirection::Horizontal, 0, 0, w, 1));
  Fonte(b.Add(Label("ppLabelVelka", "Velka - Sistemas Corporativos", 0, 2, 55, kLinha)));
  Fonte(b.Add(SystemText("ppSystemData", SystemValue::DateTime, 56, 2, 34, kLinha)));
  if (usuario) Fonte(b.Add(Label("ppLabelUsuario", "Usuário: ", 92, 2, 60, kLinha))).elide = true;
  Element& pagina = Fonte(b.Add(SystemText("ppSystemPagina", SystemValue::PageOfCount, w - 36, 2, 36, kLinha)));
  pagina.text = "Página ";
  pagina.align = HAlign::Right;
}

// The order's notes under its items: the box for the shipping notes, the divergence mark, then
// what the order says, last, as it grows the band to hold all its lines.
double Observacoes(Band& rodape, double y, double w, bool divergencia) {
  Element& exp = Fonte(rodape.Add(Memo("ppMemoObservacaoExpedicao", {kObservacaoExpedicao}, 0, y, w, 8)));
  exp.frame = {true, true, true, true};
  exp.frame.padding = 1;
  y += 9;
  if (divergencia) {
    Element& d = Fonte(rodape.Add(Label("ppLabelDivergencia", kTextoDivergencia, 0, y, w, kLinha)), kFonte, true);
    // Hidden from the start, so it shows only when something sets it visible by the time the order
    // prints. Its line is kept free either way, so the notes below do not shift.
    d.visible = false;
    y += kLinha;
  }
  Fonte(rodape.Add(Label("ppLabelObservacaoPedido", "Observação Pedido", 0, y, 60, kLinha)), kFonte, true);
  Element& obs = Fonte(rodape.Add(Memo("ppMemoObservacaoPedido", {}, 0, y + kLinha, w, kLinha)));
  // The memo has one line of height and grows with its text, which works together with the stretch
  // flag of the foot band.
  obs.wordWrap = obs.autoStretch = true;
  return y + 2 * kLinha + 1;
}

// A second footer of the order's group, set apart from the real foot by the continuation flag, for
// the place where an order breaks across pages.
void Continuacao(Report& r) {
  const double w = r.BandWidth();
  Band& b = r.AddBand(BandKind::GroupFooter, "ppContinua", 6);
  b.footerOf = "ppGroupHeaderBand1";
  b.continuation = true;
  Element& e = Fonte(b.Add(Label("ppLabelContinua", "**Continua**", w - 40, 1, 40, kLinha)), kFonte, true);
  e.align = HAlign::Right;
}

Band& GrupoPedido(Report& r, double altura) {
  Band& b = r.AddBand(BandKind::GroupHeader, "ppGroupHeaderBand1", altura);
  // The group changes with the order number, so the rows of one order must arrive one after
  // another; otherwise its head and totals would be split.
  b.groupField = "NUMERO_PEDIDO";
  // A page an order goes on to (its items, or only its totals and notes) names the order.
  b.reprintOnNewPage = true;
  b.Add(LineElement("ppLinhaPedido", LineDirection::Horizontal, 0, 0, r.BandWidth(), 1)).penWidth = 0.4;
  return b;
}

// Grouped on the same field as the order's head, so both open and reprint together. The titles
// take 1 to 5 of the height and the line lies under them at 5.5.
Band& TitulosItens(Report& r) {
  Band& b = r.AddBand(BandKind::GroupHeader, "ppGroupHeaderItens", 6.5);
  b.groupField = "NUMERO_PEDIDO";
  b.reprintOnNewPage = true;
  b.Add(LineElement("ppLinhaTitulos", LineDirection::Horizontal, 0, 5.5, r.BandWidth(), 1));
  return b;
}

}  // namespace

std::string MascaraCnpj(const std::string& digitos) {
  if (digitos.empty()) return {};
  // A person's CPF (11 digits) through its own mask: the company mask would cut it.
  const std::string mascara = digitos.size() == 11 ? "999.999.999-99" : "99.999.999/9999-99";
  std::string out;
  size_t d = 0;
  for (char m : mascara) {
    if (m != '9') {
      out += m;
      continue;
    }
    // Missing digits show as "_" and surplus ones are dropped: "123" gives "12.3__.___/____-__".
    // The input is expected to hold digits only, as any other character would be copied into a
    // digit's place.
    out += d < digitos.size() ? digitos[d] : '_';
    ++d;
  }
  return out;
}

Report DesenhoRelatorioPedidos(LayoutPedido layout) {
  Report r;
  r.title = "Pedidos de Venda";
  r.page = PageSetup::A4(Orientation::Portrait);
  r.defaultFont.size = kFonte;
  const double w = r.BandWidth();
  Cabecalho(r);

  if (layout == LayoutPedido::Distribuicao) {
    // Three lines from 2 on end at 14, within the height of 17.
    Band& g = GrupoPedido(r, 17);
    LinhaCabecalho(g, 2, {{"Número Pedido:", "NUMERO_PEDIDO", 0, 23, 22}, {"Data Emissão:", "DATA_EMISSAO", 47, 21, 18},
                          {"Data Entrega:", "DATA_ENTREGA", 88, 21, 18}, {"Data Embarque:", "DATA_FATURAMENTO", 129, 23, 38}});
    LinhaCabecalho(g, 2 + kLinha, {{"Cliente:", "NOME_CLIENTE", 0, 23, 167}});
    LinhaCabecalho(g, 2 + 2 * kLinha, {{"Cidade:", "CLIENTE_CIDADE", 0, 23, 70}, {"UF:", "CLIENTE_UF", 95, 7, 10},
                                       {"CEP:", "CLIENTE_CEP", 114, 9, 30}});
  } else {
    // In the head, ModeloB differs from Venda only in a few captions; fields and positions are
    // shared.
    const bool b = layout == LayoutPedido::ModeloB;
    // Eight lines starting at 2, plus 1 of space below, make 35. A further line in the head needs
    // the 8 raised.
    Band& g = GrupoPedido(r, 2 + 8 * kLinha + 1);
    LinhaCabecalho(g, 2, {{"Empresa:", "RAZAO_SOCIAL_EMPRESA", 0, 23, 110}, {"CNPJ:", "CNPJ_EMPRESA", 140, 10, 40}});
    LinhaCabecalho(g, 2 + kLinha, {{"Número Pedido:", "NUMERO_PEDIDO", 0, 23, 30},
                                   {b ? "Emissão:" : "Data Emissão:", "DATA_EMISSAO", 60, 21, 25},
                                   {"Situação:", "SITUACAO_PED", 115, 15, 60}});
    LinhaCabecalho(g, 2 + 2 * kLinha, {{"Cliente:", "NOME_CLIENTE", 0, 23, 110}, {"CNPJ:", "CGC_CLIENTE", 140, 10, 40}});
    LinhaCabecalho(g, 2 + 3 * kLinha, {{"Endereço:", "ENDERECO_NUMERO_CLIENTE", 0, 23, 167}});
    LinhaCabecalho(g, 2 + 4 * kLinha, {{"Cidade:", "CLIENTE_CIDADE", 0, 23, 60}, {"UF:", "CLIENTE_UF", 85, 7, 10},
                                       {"CEP:", "CLIENTE_CEP", 103, 9, 25}, {"Data Entrega:", "DATA_ENTREGA", 140, 21, 29}});
    LinhaCabecalho(g, 2 + 5 * kLinha, {{"Agente:", "RAZAO_SOCIAL_REPRESENTANTE", 0, 23, 92}, {"Romaneio:", "SEQUENCIAL_ROMANEIO", 117, 16, 20},
                                       {b ? "Ordem Entrega:" : "Ordem de Entrega:", "ORDEM_CARREGAMENTO", 155, 27, 8}});
    LinhaCabecalho(g, 2 + 6 * kLinha, {{"Categoria:", "DESCRICAO_CATEGORIA", 0, 23, 70},
                                       {b ? "Tabela de Preço:" : "Tabela Preço:", "DESCRICAO_TABELA_PRECO", 95, 25, 70}});
    LinhaCabecalho(g, 2 + 7 * kLinha, {{"Condição Pgto:", "DESCRICAO_CONDICAO_PAGAMENTO", 0, 23, 70},
                                       {"Espécie Pgto:", "DESCRICAO_ESPECIE_COBRANCA", 95, 25, 70}});
  }

  // titulos and item are still used after more bands are added, so this relies on AddBand leaving
  // earlier bands in place.
  Band& titulos = TitulosItens(r);
  Band& item = r.AddBand(BandKind::Detail, "ppDetailBand4", 4.5);
  Continuacao(r);
  // The height of 10 is provisional; the real one is set from fim once the notes are placed.
  Band& rodape = r.AddBand(BandKind::GroupFooter, "ppGroupFooterBand1", 10);
  rodape.footerOf = "ppGroupHeaderBand1";
  rodape.stretch = true;
  rodape.Add(LineElement("ppLinhaTotais", LineDirection::Horizontal, 0, 0, w, 1));
  Fonte(rodape.Add(Label("ppLabelTotais", "Totais:", 0, 1.5, 30, kLinha)), kFonte, true);

  double fim = 0;
  switch (layout) {
    case LayoutPedido::Venda:
      Colunas(titulos, item, rodape, 1.5,
              {{"Produto", "CODIGO_PRODUTO", 0, 16, nullptr, false},
               {"Descrição", "NOME", 17, 70, nullptr, false},
               {"Quantidade", "QUANTIDADE", 88, 20, kFormatoQuantidade, true},
               {"Un.", "TIPO_UNIDADE_MEDIDA_PRODUTO", 110, 8, nullptr, false},
               {"Val.Unitário", "VALOR_UNITARIO", 119, 21, "#,0.00", false},
               {"Valor Total", "VALOR_TOTAL", 141, 22, kFormatoValor, true},
               {"Peso", "PESO_LIQUIDO", 164, 20, kFormatoQuantidade, true},
               {"Div", "PROBLEMA_CADASTRAL", 185, 5, nullptr, false}},
              kFonte);
      // The totals row takes 1.5 to 5.5, and the notes begin 2 below it, at 7.5.
      fim = Observacoes(rodape, 1.5 + kLinha + 2, w, true);
      break;
    case LayoutPedido::ModeloB:
      Fonte(titulos.Add(Label("ppTitulo_ITEM", "Item", 0, 1, 6, kLinha)), 7, true);
      // The item number is no data field: this label is bound to nothing and is empty until a text
      // is set on it.
      Fonte(item.Add(Label("ppItem_ITEM", "", 0, 0.25, 6, 4)), 7);
      // Eleven columns and the item number share the width that eight take in Venda, hence the
      // size 7. Both sets end at 190, so widening a column means narrowing another. Quantities get
      // no total here, unlike in the other two layouts.
      Colunas(titulos, item, rodape, 1.5,
              {{"Produto", "COD_NOME_PRODUTO", 7, 36, nullptr, false},
               {"Quantidade", "QUANTIDADE", 44, 15, kFormatoQuantidade, false},
               {"IPI (%)", "ALIQ_IPI", 60, 10, "#,0.00", false},
               {"Valor Un.", "VALOR_UNITARIO", 71, 13, "#,0.00", false},
               {"Total Produto", "VALOR_TOTAL", 85, 18, kFormatoValor, true},
               {"ICMS (%)", "ALIQ_ICMS", 104, 11, "#,0.00", false},
               {"Valor IPI", "VALOR_IPI", 116, 13, kFormatoValor, true},
               {"Total Item", "TOTAL_ITEM", 130, 15, kFormatoValor, true},
               {"Div", "PROBLEMA_CADASTRAL", 146, 5, nullptr, false},
               {"Peso Bruto", "PESO_BRUTO", 152, 17, kFormatoQuantidade, true},
               {"Peso Líquido", "PESO_LIQUIDO", 170, 20, kFormatoQuantidade, true}},
              7);
      fim = Observacoes(rodape, 1.5 + kLinha + 2, w, true);
      break;
    case LayoutPedido::Distribuicao:
      // This layout carries no prices or values, only quantities, and its foot leaves out the
      // divergence mark.
      Colunas(titulos, item, rodape, 1.5,
              {{"Produto", "CODIGO_PRODUTO", 0, 18, nullptr, false},
               {"Descrição", "NOME", 20, 110, nullptr, false},
               {"Qtde. Solicitada", "QUANTIDADE", 132, 33, kFormatoQuantidade, true},
               {"Unid.", "TIPO_UNIDADE_MEDIDA_PRODUTO", 168, 22, nullptr, false}},
              kFonte);
      fim = Observacoes(rodape, 1.5 + kLinha + 2, w, false);
      break;
  }
  // Must follow the switch, as each layout's notes decide where the foot ends: 29.5 for Venda and
  // ModeloB, 25.5 for Distribuicao.
  rodape.height = fim;
  Rodape(r, layout == LayoutPedido::ModeloB);
  return r;
}

}  // namespace stock_query
