/*
 * Places orders on text pages by row and column. Each call to ImprimePedidoMatricial first picks
 * the order's start row from vQtdePedidos and pedidoImpresso_, which carry over from the call
 * before, so the calls must come in print order on one object. Cabecalho then prints the head at
 * that row and the items follow, moving to a new page when their rows run out. The pages gather in
 * paginas_ for the caller to read through Paginas().
 */
#include "stock_query/order_list/pedido_matricial.h"

#include "platform/core/strings.h"
#include "platform/core/textforms.h"

namespace stock_query {

namespace {

std::string Texto(const report::RowSource& r, const char* campo) {
  const core::Variant v = r.Value(campo);
  return v.IsNull() ? std::string() : v.AsString();
}

// At most `n` characters of a text.
std::string Corta(const std::string& s, size_t n) {
  // Counts decoded characters, not bytes, so an accented letter takes one column and is not cut in
  // half. The step by one byte keeps the loop moving when decoding leaves i in place.
  std::string out;
  size_t count = 0;
  for (size_t i = 0; i < s.size() && count < n; ++count) {
    const size_t start = i;
    core::DecodeUtf8(s, i);
    if (i == start) ++i;
    out += s.substr(start, i - start);
  }
  return out;
}

std::string Numero(const report::RowSource& r, const char* campo, const char* formato) {
  const core::Variant v = r.Value(campo);
  return v.IsNull() ? std::string() : core::FormatFloat(formato, v.AsFloat());
}

std::string Data(const report::RowSource& r, const char* campo) {
  const core::Variant v = r.Value(campo);
  return v.IsNull() ? std::string() : core::DateToStr(v.AsDateTime());
}

const std::string kRegua(TImpressaoMatricial::kColunas, '-');

}  // namespace

// The lowest row used is r + 29: row 30 of 33 for a single order, row 64 of 66 for the second
// order of a page. Continuo takes the same path as DoisPorPagina.
TImpressaoMatricial::TImpressaoMatricial(FormatoPagina formato)
    : formato_(formato), paginas_(kColunas, formato == FormatoPagina::UmPorPagina ? 33 : 66) {}

void TImpressaoMatricial::Cabecalho(const report::RowSource& p, int r) {
  report::TextPages& pg = paginas_;
  pg.Print(r + 1, 2, "PEDIDO " + Texto(p, "NUMERO_PEDIDO"));
  pg.PrintRight(r + 1, 80, "DATA " + Data(p, "DATA_EMISSAO"));
  pg.Print(r + 2, 1, kRegua);
  pg.Print(r + 3, 2, "CLIENTE    " + Texto(p, "CODIGO_CLIENTE") + " - " + Corta(Texto(p, "NOME_CLIENTE"), 49));
  pg.Print(r + 3, 50, "VENDEDOR " + Corta(Texto(p, "NOME_FANTASIA_REPRESENTANTE"), 40));
  pg.Print(r + 4, 2, "ENDERECO   " + Texto(p, "ENDERECO_NUMERO_CLIENTE"));
  pg.Print(r + 4, 50, "BAIRRO   " + Texto(p, "CLIENTE_BAIRRO"));
  pg.Print(r + 5, 2, "CIDADE     " + Texto(p, "CLIENTE_CIDADE") + "-" + Texto(p, "CLIENTE_UF"));
  pg.Print(r + 5, 50, "FONE     " + Texto(p, "FONE_CLIENTE"));
  pg.Print(r + 6, 2, "COND PAGTO " + Texto(p, "DESCRICAO_CONDICAO_PAGAMENTO") + " - " +
                         Texto(p, "DESCRICAO_ESPECIE_COBRANCA"));
  pg.Print(r + 7, 1, kRegua);
  pg.Print(r + 8, 2, "PRODUTO");
  pg.Print(r + 8, 10, "DESCRIÇÃO");
  pg.Print(r + 8, 52, "UNID.");
  pg.Print(r + 8, 60, "QTDE");
  pg.PrintRight(r + 8, 80, "UNITÁRIO");
  pg.Print(r + 9, 1, kRegua);
}

void TImpressaoMatricial::ImprimePedidoMatricial(const report::RowSource& pedido, report::RowSource& itens,
                                                 int qtdeDecimal) {
  // The next order's place: a new page unless it is the second of a two-order page.
  if (pedidoImpresso_) {
    // Three short orders on 66-line pages start at row 1, at row 35, and at row 1 of a new page.
    if (formato_ == FormatoPagina::UmPorPagina || vQtdePedidos == 2) {
      paginas_.NewPage();
      vQtdePedidos = 1;
    } else {
      vQtdePedidos = 2;
    }
  }
  pedidoImpresso_ = true;
  // Rows are counted from the order's start row r, whose own line stays blank.
  int r = vQtdePedidos == 1 ? 1 : kSegundoPedido;
  Cabecalho(pedido, r);
  // From three decimals on, prices show four or five; below that, two or three.
  const char* formatoPreco = qtdeDecimal >= 3 ? ",0.0000#" : ",0.00#";
  int linha = r + kPrimeiroItem;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    // Checked before an item is printed, so exactly 16 items leave no mark. With r = 1 they fill
    // rows 12 to 27, and the 17th finds 28 > 27.
    if (linha > r + kUltimoItem) {
      paginas_.PrintRight(r + kContinua, 80, "**Continua**");
      paginas_.NewPage();
      // The order goes on at the top of the new page, which it then holds as its first order.
      vQtdePedidos = 1;
      r = 1;
      linha = r + kPrimeiroItem;
    }
    paginas_.Print(linha, 2, Texto(itens, "CODIGO_PRODUTO"));
    // 40 characters from column 10 end at column 49, clear of the unit at 52.
    paginas_.Print(linha, 10, Corta(Texto(itens, "NOME"), 40));
    paginas_.Print(linha, 52, Texto(itens, "TIPO_UNIDADE_MEDIDA_PRODUTO"));
    paginas_.Print(linha, 60, Numero(itens, "QUANTIDADE", ",0.00#"));
    paginas_.PrintRight(linha, 80, Numero(itens, "VALOR_UNITARIO", formatoPreco));
    ++linha;
  }
  // r is the start row on the order's last page, so the closing texts appear once, even for an
  // order without items.
  paginas_.Print(r + kFecho, 3, "FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA");
  paginas_.Print(r + kFecho + 1, 3, "NAO ACEITAREMOS RECLAMACOES POSTERIORES");
}

}  // namespace stock_query
