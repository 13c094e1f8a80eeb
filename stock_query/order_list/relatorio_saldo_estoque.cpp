/*
 * Builds the stock balance report in code: a page header, a detail row with three figures and a
 * page footer. The constructor lays out the bands and ties them to the caller's query, which must
 * supply DATA, DESCRICAO_PRODUTO, ESTOQUE, VENDIDOS, DISPONIVEL and the field named in campoGrupo.
 * The other methods find elements of that design by name and change them in place, so a name
 * altered in one spot must be altered in the other. Each has to run before the part it fills is
 * drawn.
 */
#include "stock_query/order_list/relatorio_saldo_estoque.h"

#include "spine/global_routines.h"

namespace stock_query {

using namespace report;

namespace {

// Millimetres across the printable width (190 mm): the product, then the three figures.
constexpr double kProduto = 0, kLarguraProduto = 112, kLarguraFigura = 24, kAlocado = 114, kVendido = 140,
                 kSaldo = 166;
constexpr double kFonte = 8;

// Returns the element it was given, so a call can wrap Add and still be followed by .align or
// .elide.
Element& Texto(Element& e, double tamanho = kFonte, bool negrito = false) {
  e.font.size = tamanho;
  e.font.bold = negrito;
  return e;
}

Element& Figura(Element& e) {
  e.align = HAlign::Right;
  e.displayFormat = TRelatorioSaldoEstoque::kFormatoQuantidade;
  return Texto(e);
}

// A colour of the form model (blue, green, red from the high byte down) as the page draws it.
Color CorDaPagina(int bgr) {
  // Red goes from the low byte up to bits 16 to 23, green stays, blue comes down, and the top byte
  // is set to full opacity. Pure red, 0x0000FF, becomes 0xFFFF0000; kCorSombra, 0xDBDBDB, has
  // equal channels and becomes 0xFFDBDBDB.
  return 0xFF000000u | (static_cast<Color>(bgr & 0xFF) << 16) | (static_cast<Color>(bgr & 0xFF00)) |
         (static_cast<Color>(bgr >> 16) & 0xFF);
}

}  // namespace

TRelatorioSaldoEstoque::TRelatorioSaldoEstoque(const db::TDataSet& consulta, const std::string& rotuloGrupo,
                                               const std::string& campoGrupo, const std::string& detalhe)
    : ppPipeline(consulta) {
  Report& r = ppLayout.Design;
  r.title = "Saldo Estoque";
  r.page = PageSetup::A4(Orientation::Portrait);
  const double w = r.BandWidth();

  auto& cabecalho = r.AddBand(BandKind::PageHeader, "ppHeaderBand1", 33);
  cabecalho.Add(ImageElement("ppImageLogo", {}, 0, 0, 40, 16)).stretchPicture = true;
  Element& titulo = Texto(cabecalho.Add(Label("ppLabelTitulo", "Saldo Estoque", 45, 2, w - 90, 8)), 14, true);
  titulo.align = HAlign::Center;
  Texto(cabecalho.Add(Label("ppLabelGrupo", rotuloGrupo, 0, 19, 26, 4.5)), kFonte, true);
  Texto(cabecalho.Add(DataText("ppDBTextGrupo", campoGrupo, 27, 19, 110, 4.5))).elide = true;
  Texto(cabecalho.Add(Label("ppLabelData", "Data:", w - 42, 19, 10, 4.5)), kFonte, true);
  Texto(cabecalho.Add(DataText("ppDBTextData", "DATA", w - 31, 19, 31, 4.5)));
  cabecalho.Add(LineElement("ppLinhaCabecalho", LineDirection::Horizontal, 0, 24, w, 1));
  Texto(cabecalho.Add(Label("ppLabelProduto", "Produto", kProduto, 26, kLarguraProduto, 4.5)), kFonte, true);
  // The first entry spells out std::tuple and so fixes the type of the other two. The heads share
  // left edge, width and right alignment with the figures below: 114 + 24 ends at 138, 2 mm before
  // the next column.
  for (auto [nome, titulo, esquerda] : {std::tuple{"ppLabelAlocado", "Alocado", kAlocado},
                                        {"ppLabelVendido", "Vendido", kVendido},
                                        {"ppLabelSaldo", "Saldo para Venda", kSaldo}})
    Texto(cabecalho.Add(Label(nome, titulo, esquerda, 26, kLarguraFigura, 4.5)), kFonte, true).align = HAlign::Right;
  cabecalho.Add(LineElement("ppLinhaColunas", LineDirection::Horizontal, 0, 31, w, 1));

  auto& linha = r.AddBand(BandKind::Detail, detalhe, 4.5);
  Element& sombra = linha.Add(ShapeElement("ppShapeLinha", ShapeKind::Rectangle, 0, 0, w, 4.5));
  sombra.penColor = kNone;
  Texto(linha.Add(DataText("ppDBTextProduto", "DESCRICAO_PRODUTO", kProduto, 0.25, kLarguraProduto, 4))).elide = true;
  Figura(linha.Add(DataText("ppDBTextAlocado", "ESTOQUE", kAlocado, 0.25, kLarguraFigura, 4)));
  Figura(linha.Add(DataText("ppDBTextVendido", "VENDIDOS", kVendido, 0.25, kLarguraFigura, 4)));
  Figura(linha.Add(DataText("ppDBTextSaldo", "DISPONIVEL", kSaldo, 0.25, kLarguraFigura, 4)));

  auto& rodape = r.AddBand(BandKind::PageFooter, "ppFooterBand1", 8);
  rodape.Add(LineElement("ppLinhaRodape", LineDirection::Horizontal, 0, 0, w, 1));
  Texto(rodape.Add(Label("ppLabelVelka", "Velka - Sistemas Corporativos - RB", 0, 2, 56, 4.5)));
  Texto(rodape.Add(Label("ppLabelUsuario", "Usuário:", 58, 2, 13, 4.5)));
  Texto(rodape.Add(Label("ppUsuario", "", 71, 2, 40, 4.5)));
  Texto(rodape.Add(Label("ppLabelEmissao", "Emissão:", w - 76, 2, 14, 4.5)));
  Texto(rodape.Add(SystemText("ppSystemEmissao", SystemValue::DateTime, w - 62, 2, 34, 4.5)));
  Texto(rodape.Add(Label("ppLabelPagina", "Pag.:", w - 26, 2, 9, 4.5)));
  Texto(rodape.Add(SystemText("ppSystemPagina", SystemValue::PageNumber, w - 17, 2, 17, 4.5)));

  // The layout points at a member of this same object, so the object must stay in place while the
  // layout is in use.
  ppLayout.DataPipeline = &ppPipeline;
  ppLayout.PreviewSetup.defaultSaveType = "PDF";
  ppLayout.PrinterSetup.jobName = r.title;
}

void TRelatorioSaldoEstoque::CarregaLogotipo() {
  Element* logo = ppLayout.Design.FindElement("ppImageLogo");
  if (!logo || !logo->visible || logo->tag != 0) return;
  // Marked before the read, so a missing logo is not asked for again; a hidden image stays
  // unmarked and can still load once shown.
  logo->tag = 1;
  if (std::unique_ptr<spine::TBitmap> imagem = spine::RetornaLogotipoEmpresa()) logo->picture.bytes = imagem->bytes;
}

// One shape serves every row and keeps its last brush, so even rows must be set back to white: 1
// and 3 get the colour, 0 and 2 do not.
void TRelatorioSaldoEstoque::SombreiaLinha(Band& banda, int linha) {
  if (Element* sombra = banda.Find("ppShapeLinha")) sombra->brush = linha % 2 == 1 ? CorDaPagina(kCorSombra) : kWhite;
}

void TRelatorioSaldoEstoque::SetUsuario(const std::string& usuario) {
  ppLayout.Design.FindElement("ppUsuario")->text = usuario;
}

}  // namespace stock_query
