/*
 * Lays out the stock report in the constructor and fills its changing parts at print time. The
 * page header, the family and line groups, the detail rows and the totals take their figure
 * columns from one table, kGrupos, so headings, figures and sums stay aligned. ppRelatorio feeds
 * the rows from the dataset given, which should arrive with each family's and line's rows
 * together. Two callbacks then put the logo and the filter texts into elements they find by name,
 * so those names tie the constructor to the callbacks.
 */
#include "stock_query/relatorio_estoque_vendas.h"

#include <array>

#include "spine/global_routines.h"

namespace stock_query {

using namespace report;

namespace {

// The five figure groups, each with its boxes and its weight.
struct Grupo {
  // Becomes part of element names such as "ppDBTextEstoquePeso", so it has to differ from group to
  // group; titulo is the text that gets printed.
  const char* nome;
  const char* titulo;
  // This and peso are field names of the dataset, read by the detail and summed by the footers;
  // the query's column names must match them.
  const char* volumes;
  const char* peso;
};
constexpr std::array<Grupo, 5> kGrupos = {{
    {"Estoque", "Estoque", "ESTOQUE_CAIXA", "ESTOQUE_PESO"},
    {"Pedido", "Pedido", "PEDIDO_CAIXA", "PEDIDO_PESO"},
    {"Producao", "Produção Dia", "PRODUCAO_DIA_CAIXA", "PRODUCAO_DIA_PESO"},
    {"Disponivel", "Disponível", "DISPONIVEL_CAIXA", "DISPONIVEL_PESO"},
    {"Bloqueado", "Bloqueado", "QUANTIDADE_BLOQUEADA", "PESO_BLOQUEADO"},
}};

// Millimetres across the printable width (284.3 mm): code, product, then the groups.
constexpr double kCodigo = 0, kLarguraCodigo = 15, kProduto = 16, kLarguraProduto = 75, kGrupo0 = 92,
                 kLarguraGrupo = 38, kLarguraVolumes = 14, kLarguraPeso = 23;
constexpr double kFonte = 8;

// Left edges in millimetres. Group 4 starts at 92 + 4 * 38 = 244 and its weight at 258, ending at
// 281 within the 284.3 available. The two columns take 14 + 23 = 37, which leaves 1 between
// groups.
double Volumes(size_t g) { return kGrupo0 + static_cast<double>(g) * kLarguraGrupo; }
double Peso(size_t g) { return Volumes(g) + kLarguraVolumes; }

// Changes the element in place and returns the same reference, so it can wrap an Add call.
Element& Numero(Element& e, const char* formato, bool negrito) {
  e.align = HAlign::Right;
  e.displayFormat = formato;
  e.font.size = kFonte;
  e.font.bold = negrito;
  return e;
}

Element& Texto(Element& e, double tamanho = kFonte, bool negrito = false) {
  e.font.size = tamanho;
  e.font.bold = negrito;
  return e;
}

// A group footer: its caption and the sums of the ten figures over the group's rows.
void Totais(Report& r, const std::string& banda, const std::string& grupo, const std::string& caption) {
  // footerOf and the sums both name the group header band, so grupo must be the exact name that
  // band was added under. The sums use the detail's column positions and so stand right below the
  // figures they add up.
  auto& b = r.AddBand(BandKind::GroupFooter, banda, 6);
  b.footerOf = grupo;
  Texto(b.Add(Label(banda + "Titulo", caption, kProduto, 0.5, kLarguraProduto, 4.5)), kFonte, true);
  for (size_t g = 0; g < kGrupos.size(); ++g) {
    const Grupo& x = kGrupos[g];
    Numero(b.Add(SumText(banda + x.nome + "Volumes", x.volumes, grupo, Volumes(g), 0.5, kLarguraVolumes, 4.5)),
           TRelatorioEstoqueVendas::kFormatoVolumes, true);
    Numero(b.Add(SumText(banda + x.nome + "Peso", x.peso, grupo, Peso(g), 0.5, kLarguraPeso, 4.5)),
           TRelatorioEstoqueVendas::kFormatoPeso, true);
  }
  b.Add(LineElement(banda + "Linha", LineDirection::Horizontal, kProduto, 5, r.BandWidth() - kProduto, 1));
}

}  // namespace

TRelatorioEstoqueVendas::TRelatorioEstoqueVendas(const db::TDataSet& Q_ConsultaRel) : ppRelatorio(Q_ConsultaRel) {
  Report& r = ppLayout.Design;
  r.title = "Relatório de Estoque de Vendas";
  r.page = PageSetup::A4(Orientation::Landscape);
  // A4 landscape is 297 mm wide; less 2 * 6.35 that leaves 284.3, the width the column constants
  // are measured against. Page and margins are set before BandWidth is read for w.
  r.page.marginLeft = r.page.marginTop = r.page.marginRight = r.page.marginBottom = 6.35;
  const double w = r.BandWidth();

  auto& cabecalho = r.AddBand(BandKind::PageHeader, "ppHeaderBand2", 34);
  // Added without a picture: ppLayoutBeforePrint supplies the bytes, stretched to this 40 by 16
  // box.
  Element& logo = cabecalho.Add(ImageElement("ppImageLogo", {}, 0, 0, 40, 16));
  logo.stretchPicture = true;
  // Starting at 45 with a width of w - 90 leaves 45 free on either side, so the title is centred
  // on the page and clear of the logo.
  Element& titulo = Texto(cabecalho.Add(Label("ppLabelTitulo", "Relatório de Estoque de Vendas", 45, 1, w - 90, 8)), 14, true);
  titulo.align = HAlign::Center;
  // The tick box is a rectangle with a separate "X" over it; only the "X" is shown or hidden, by
  // ppHeaderBand2BeforePrint.
  cabecalho.Add(ShapeElement("ppCheckBoxProducao", ShapeKind::Rectangle, 45, 13.25, 3.5, 3.5));
  Texto(cabecalho.Add(Label("ppMarcaProducao", "X", 45.6, 12.75, 3, 4.5)), kFonte, true);
  Texto(cabecalho.Add(Label("ppLabelProducao", "Descontar Produção Dia do Disponível", 50, 12.5, 70, 4.5)));
  Texto(cabecalho.Add(Label("ppLabelAlmoxarifado", "Almoxarifado:", 125, 12.5, 21, 4.5)), kFonte, true);
  // Left empty here, like ppEntrega below: the filter texts are not known until printing.
  Texto(cabecalho.Add(Label("ppAlmoxarifados", "", 146, 12.5, 80, 4.5)));
  Texto(cabecalho.Add(Label("ppLabelEntrega", "Entrega Programada até:", 228, 12.5, 36, 4.5)), kFonte, true);
  Texto(cabecalho.Add(Label("ppEntrega", "", 264, 12.5, w - 264, 4.5)));
  cabecalho.Add(LineElement("ppLinhaCabecalho", LineDirection::Horizontal, 0, 18, w, 1));
  Texto(cabecalho.Add(Label("ppLabelCodigo", "Código", kCodigo, 26, kLarguraCodigo, 4.5)), kFonte, true);
  Texto(cabecalho.Add(Label("ppLabelProduto", "Produto", kProduto, 26, kLarguraProduto, 4.5)), kFonte, true);
  for (size_t g = 0; g < kGrupos.size(); ++g) {
    const Grupo& x = kGrupos[g];
    // The group's title spans both of its columns and is centred over them.
    Element& grupo = Texto(cabecalho.Add(Label(std::string("ppLabelGrupo") + x.nome, x.titulo, Volumes(g), 20.5,
                                               kLarguraVolumes + kLarguraPeso, 4.5)),
                           kFonte, true);
    grupo.align = HAlign::Center;
    Texto(cabecalho.Add(Label(std::string("ppLabelVolumes") + x.nome, "Volumes", Volumes(g), 26, kLarguraVolumes, 4.5)),
          kFonte, true)
        .align = HAlign::Right;
    Texto(cabecalho.Add(Label(std::string("ppLabelPeso") + x.nome, "Peso", Peso(g), 26, kLarguraPeso, 4.5)), kFonte,
          true)
        .align = HAlign::Right;
  }
  cabecalho.Add(LineElement("ppLinhaColunas", LineDirection::Horizontal, 0, 31, w, 1));
  cabecalho.beforePrint = [this](Band&, const PrintContext&, bool&) { ppHeaderBand2BeforePrint(); };

  // The family is the outer group and is added before the line. The two footers go the other way
  // round, line totals before family totals.
  auto& familia = r.AddBand(BandKind::GroupHeader, "ppGroupHeaderFamilia", 6);
  familia.groupField = "DESCRICAO_FAMILIA";
  Texto(familia.Add(Label("ppLabelFamilia", "Família :", kCodigo, 1, 16, 4.5)), kFonte, true);
  Texto(familia.Add(DataText("ppDBTextFamilia", "DESCRICAO_FAMILIA", kProduto, 1, w - kProduto, 4.5)), kFonte, true);
  auto& linha = r.AddBand(BandKind::GroupHeader, "ppGroupHeaderLinha", 5.5);
  linha.groupField = "DESCRICAO_LINHA";
  Texto(linha.Add(Label("ppLabelLinha", "Linha :", 4, 0.5, 12, 4.5)), kFonte, true);
  Texto(linha.Add(DataText("ppDBTextLinha", "DESCRICAO_LINHA", kProduto, 0.5, w - kProduto, 4.5)), kFonte, true);

  auto& detalhe = r.AddBand(BandKind::Detail, "ppDetailBand1", 4.5);
  Texto(detalhe.Add(DataText("ppDBTextCodigo", "CODIGO_PRODUTO", kCodigo, 0, kLarguraCodigo, 4.5))).align = HAlign::Right;
  // A description too long for its 75 mm is shortened, so it does not run into the first figure
  // column.
  Texto(detalhe.Add(DataText("ppDBTextProduto", "DESCRICAO_PRODUTO", kProduto, 0, kLarguraProduto, 4.5))).elide = true;
  for (size_t g = 0; g < kGrupos.size(); ++g) {
    const Grupo& x = kGrupos[g];
    Numero(detalhe.Add(DataText(std::string("ppDBText") + x.nome + "Volumes", x.volumes, Volumes(g), 0, kLarguraVolumes, 4.5)),
           kFormatoVolumes, false);
    Numero(detalhe.Add(DataText(std::string("ppDBText") + x.nome + "Peso", x.peso, Peso(g), 0, kLarguraPeso, 4.5)),
           kFormatoPeso, false);
  }

  Totais(r, "ppGroupFooterLinha", "ppGroupHeaderLinha", "Total Linha");
  Totais(r, "ppGroupFooterFamilia", "ppGroupHeaderFamilia", "Total Família");

  auto& rodape = r.AddBand(BandKind::PageFooter, "ppFooterBand1", 8);
  rodape.Add(LineElement("ppLinhaRodape", LineDirection::Horizontal, 0, 0, w, 1));
  Texto(rodape.Add(Label("ppLabelVelka", "Velka - Sistemas Corporativos", 0, 2, 80, 4.5)));
  Texto(rodape.Add(Label("ppLabelEmissao", "Emissão:", w - 110, 2, 14, 4.5)));
  Texto(rodape.Add(SystemText("ppSystemEmissao", SystemValue::DateTime, w - 96, 2, 34, 4.5)));
  Texto(rodape.Add(Label("ppLabelPagina", "Pag.:", w - 30, 2, 9, 4.5)));
  // Starts 21 from the right edge and is 21 wide, so the page number's box ends with the band.
  Texto(rodape.Add(SystemText("ppSystemPagina", SystemValue::PageNumber, w - 21, 2, 21, 4.5)));

  // The layout holds a pointer to ppRelatorio, and its callbacks hold this, so the report object
  // must stay at the same address while the layout is in use.
  ppLayout.DataPipeline = &ppRelatorio;
  ppLayout.PreviewSetup.defaultSaveType = "PDF";
  ppLayout.PrinterSetup.jobName = r.title;
  ppLayout.BeforePrint = [this](TPageReport&) { ppLayoutBeforePrint(); };
}

void TRelatorioEstoqueVendas::ppLayoutBeforePrint() {
  Element* logo = ppLayout.Design.FindElement("ppImageLogo");
  // tag marks whether the logo was already asked for. It is set before the read, so a logo that
  // cannot be had is not tried again at each printing; a hidden logo leaves it at 0 and is read
  // once it is shown.
  if (!logo || !logo->visible || logo->tag != 0) return;
  logo->tag = 1;
  if (std::unique_ptr<spine::TBitmap> imagem = spine::RetornaLogotipoEmpresa()) logo->picture.bytes = imagem->bytes;
}

void TRelatorioEstoqueVendas::ppHeaderBand2BeforePrint() {
  // The elements are used straight from FindElement, so the names here must be changed together
  // with those in the constructor.
  ppLayout.Design.FindElement("ppMarcaProducao")->visible = DescontaProducaoDia;
  ppLayout.Design.FindElement("ppAlmoxarifados")->text = Almoxarifados;
  ppLayout.Design.FindElement("ppEntrega")->text = EntregaAte;
}

}  // namespace stock_query
