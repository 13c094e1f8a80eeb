/*
 * Answers the questions behind a price release with short queries that are run again at each call,
 * so no result is kept between calls. The authority check goes from LiberadoPrecoForaAlcada to
 * AlcadaLiberacao, which measures the cut, tries the user's bands and asks PermiteForaDaFaixa only
 * when no band holds it. CondicaoValida and SqlCondicoesValidas are built on the same FROM and
 * WHERE text, so the list a user picks from and the check of the pick agree. The price lookup and
 * the date check stand on their own.
 */
#include "order_items/price_release/regras_liberacao.h"

#include <cmath>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace order_items {

namespace {

// The band amount is the first band whose upper quantity holds U (or after which no band
// follows); past the fifth, the sixth's.
const char* const kSqlPrecoTabela = R"SQL(SELECT X.PRECO + DECODE(NVL(X.ACRESCIMO, 0), 0, 0, ROUND(X.PRECO * X.ACRESCIMO / 100, NVL(X.PRECISAO, 0)))
              - DECODE(NVL(X.LIMITE_DESCONTO, 0), 0, 0, ROUND(X.PRECO * X.LIMITE_DESCONTO / 100, NVL(X.PRECISAO, 0))) PRECO,
       X.PRECO_CUSTO, X.VENDA_LIBERADA
  FROM (SELECT CASE WHEN NVL(V.VARIACAO_UNIDADE_VENDIDA, 0) = 1 THEN
                 DECODE(NVL(V.PERMITE_DESCONTO, 0), 1, V.PRECO - V.PRECO * NVL(V.DESCONTO, 0) / 100, V.PRECO) +
                 CASE WHEN :U <= V.FAIXA1 OR V.FAIXA2 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA, 0)
                      WHEN :U <= V.FAIXA2 OR V.FAIXA3 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA2, 0)
                      WHEN :U <= V.FAIXA3 OR V.FAIXA4 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA3, 0)
                      WHEN :U <= V.FAIXA4 OR V.FAIXA5 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA4, 0)
                      WHEN :U <= V.FAIXA5 OR V.FAIXA6 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA5, 0)
                      ELSE NVL(V.VLR_DESCONTO_FAIXA6, 0) END
               ELSE NVL(V.PRECO, 0) END PRECO,
               NVL(V.PRECO_CUSTO, 0) PRECO_CUSTO, V.VENDA_LIBERADA, C.ACRESCIMO, C.LIMITE_DESCONTO, C.PRECISAO
          FROM VELKA_VEN.V_TABELA_PRECO_VARIACAO V
          LEFT JOIN VELKA_VEN.TABELA_PRECO_CONDICAO C ON C.SEQUENCIAL_TABELA_PRECO = V.SEQUENCIAL_TABELA_PRECO
                                                    AND C.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO
         WHERE V.SEQUENCIAL_TABELA_PRECO = :TABELA
           AND V.SEQUENCIAL_PRODUTO = :PRODUTO) X)SQL";

// The two limits are percentages or amounts of money depending on TIPO_FAIXA, although both
// columns are named as percentages. The order also decides which type AlcadaLiberacao sees last.
const char* const kSqlFaixas = R"SQL(SELECT F.PERCENTUAL_MINIMO, F.PERCENTUAL_MAXIMO, F.TIPO_FAIXA
  FROM VELKA_VEN.FAIXA_LIBERACAO_PRECO F, VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER U
 WHERE F.ID_FAIXA_LIBERACAO_PRECO = U.ID_FAIXA_LIBERACAO_PRECO
   AND TRIM(U.USUARIO) = TRIM(USER)
 ORDER BY F.PERCENTUAL_MINIMO)SQL";

const char* const kSqlPermissao =
    "SELECT PERMITE_PREC_FORA_FX_LIBERACAO FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)";

// Starts with a space to follow a select list and ends inside the WHERE, with the OR group in
// parentheses, so callers can append further AND conditions. Type UN takes each condition of the
// client's situation, CA needs a row in TABELA_PRECO_CONDICAO and CO one in ITEM_PRECO; another
// type matches nothing.
const char* const kCondicoesDoCliente = R"SQL( FROM VELKA_FIN.CLIENTE CL, VELKA_FIN.CONDICAO_SITUACAO S,
       VELKA_VEN.CONDICAO_PAGAMENTO CP, VELKA_VEN.TABELA_PRECO T
 WHERE CL.CODIGO_CLIENTE = :CLIENTE
   AND S.SEQUENCIAL_SITUACAO_CLIENTE = CL.SEQUENCIAL_SITUACAO_CLIENTE
   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = S.SEQUENCIAL_CONDICAO_PAGAMENTO
   AND T.SEQUENCIAL_TABELA_PRECO = :TABELA
   AND (T.TIPO_PRECO = 'UN'
        OR (T.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM VELKA_VEN.TABELA_PRECO_CONDICAO TC
                                             WHERE TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
                                               AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO))
        OR (T.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM VELKA_VEN.ITEM_PRECO IP
                                             WHERE IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
                                               AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO))))SQL";

double Numero(const core::Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }

// A V band's text carries the released price, the other types the cut in percent: 200 released at
// 185 reads 7.5 there.
std::string Recusa(const std::string& tipo, double percentual, double liberado) {
  const std::string prefixo = "Usuário não tem permissão de liberação de preço de ";
  if (tipo == "V") return prefixo + core::FormatFloat("R$ ##,###,##0.0000", liberado);
  return prefixo + core::FloatToStr(percentual) + "%";
}

}  // namespace

// Quantity matters only when VARIACAO_UNIDADE_VENDIDA is 1: with FAIXA1 10 and FAIXA2 20, a
// quantity of 15 adds the second band's amount. The condition's surcharge and discount are both
// taken from that price, not one on top of the other: 200 with 5 % and 2 % gives 200 + 10 - 4 =
// 206. A null condition joins no row, so neither applies.
std::optional<TPrecoTabelaLiberacao> PrecoTabelaLiberacao(const core::Variant& tabela, const core::Variant& produto,
                                                          const core::Variant& condicao, double quantidade) {
  spine::SharedQuery q(kSqlPrecoTabela);
  q.ParamByName("U").SetAsFloat(quantidade);
  q.ParamByName("CONDICAO").SetValue(condicao);
  q.ParamByName("TABELA").SetValue(tabela);
  q.ParamByName("PRODUTO").SetValue(produto);
  q.Open();
  // Only a missing row gives nothing; a row with a null price still returns, with Preco 0.
  if (q.IsEmpty()) return std::nullopt;
  return TPrecoTabelaLiberacao{Numero(q.FieldByName("PRECO").Value()), Numero(q.FieldByName("PRECO_CUSTO").Value()),
                               q.FieldByName("VENDA_LIBERADA").Value()};
}

bool PermiteForaDaFaixa() {
  spine::SharedQuery q(kSqlPermissao);
  q.Open();
  // A null flag reads as 0 through Numero and so counts as no.
  return !q.IsEmpty() && Numero(q.Fields(0).Value()) != 0;
}

TAlcada AlcadaLiberacao(double anterior, double liberado) {
  // An equal or higher price is not a cut and returns NaoEhCorte without a query.
  if (anterior <= liberado) return {};
  // A table price of 0 has no percentage to cut: the whole cut counts as 100 %.
  const double percentual =
      anterior > 0 ? spine::ArredondaDecimais(2, (anterior - liberado) / anterior * 100) : 100.0;
  // The same cut in money, for the V bands: 200 released at 185 is 7.5 in percentual and 15 here.
  const double valor = spine::ArredondaDecimais(2, anterior - liberado);
  spine::SharedQuery faixas(kSqlFaixas);
  faixas.Open();
  // After the loop this holds the type of the band with the highest minimum, which picks the
  // wording of the refusal.
  std::string ultimoTipo;
  bool temFaixa = false;
  for (faixas.First(); !faixas.Eof(); faixas.Next()) {
    temFaixa = true;
    ultimoTipo = faixas.FieldByName("TIPO_FAIXA").AsString();
    // The measure is chosen row by row, so a user may hold bands of both kinds. For 200 released
    // at 185, a V band from 0 to 10 does not hold 15, while a percentage band with the same limits
    // holds 7.5. Both limits are inclusive.
    const double m = ultimoTipo == "V" ? valor : percentual;
    if (Numero(faixas.FieldByName("PERCENTUAL_MINIMO").Value()) <= m &&
        m <= Numero(faixas.FieldByName("PERCENTUAL_MAXIMO").Value()))
      return {TResultadoAlcada::DentroDaFaixa, {}};
  }
  // Asked only once no band has held the cut, so this permission also covers a user without bands.
  if (PermiteForaDaFaixa()) return {TResultadoAlcada::ForaDeAlcada, {}};
  if (!temFaixa) return {TResultadoAlcada::Recusado, "Usuário não tem permissão para liberação de preço."};
  return {TResultadoAlcada::Recusado, Recusa(ultimoTipo, percentual, liberado)};
}

void ConfereDataLiberacao(double data, const std::string& campo) {
  static const double primeira = core::EncodeDate(1900, 1, 1), ultima = core::EncodeDate(2099, 12, 31);
  // The floor drops the time of day, so a moment during the last day still passes.
  if (data >= primeira && std::floor(data) <= ultima) return;
  throw core::EConvertError("A data " + core::DateToStr(data) + " não é aceita no campo " + campo + ": de " +
                            core::DateToStr(primeira) + " a " + core::DateToStr(ultima) + ".");
}

// A rise and a cut inside a band both give 0. Call it before the release is written, since a
// refusal leaves through Abort and returns no value.
double LiberadoPrecoForaAlcada(double anterior, double liberado) {
  const TAlcada alcada = AlcadaLiberacao(anterior, liberado);
  if (alcada.Resultado == TResultadoAlcada::Recusado) {
    ui::MessageDlg(alcada.Mensagem, ui::TMsgDlgType::mtWarning, ui::mbOK);
    core::Abort();
  }
  return alcada.Resultado == TResultadoAlcada::ForaDeAlcada ? 1 : 0;
}

// DISTINCT is needed because several rows of CONDICAO_SITUACAO can lead to the same condition.
std::string SqlCondicoesValidas(bool principal) {
  return std::string("SELECT DISTINCT CP.CODIGO_CONDICAO_PAGAMENTO \"Código\", CP.DESCRICAO \"Descrição\", "
                     "CP.SEQUENCIAL_CONDICAO_PAGAMENTO") +
         kCondicoesDoCliente + (principal ? "\n   AND S.PRINCIPAL = 1" : "");
}

bool CondicaoValida(const core::Variant& cliente, const core::Variant& tabela, const core::Variant& condicao) {
  if (condicao.IsNull()) return false;
  spine::SharedQuery q(std::string("SELECT COUNT(*)") + kCondicoesDoCliente +
                       "\n   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO");
  q.ParamByName("CLIENTE").SetValue(cliente);
  q.ParamByName("TABELA").SetValue(tabela);
  q.ParamByName("CONDICAO").SetValue(condicao);
  q.Open();
  // COUNT returns a row even when nothing matches, so the field can be read without an IsEmpty
  // test.
  return q.Fields(0).AsInteger() > 0;
}

}  // namespace order_items
