// The column mapping lists of the slip-registration API.
#include <gtest/gtest.h>

#include "bank_slips/mapeamento_json.h"

using namespace cobranca;

namespace {

// Checks the mapping lists that tie an API field name to a data-set column and a JSON type. The
// lists are shared state: CriarMapeamentosJSON fills them, LiberarMapeamentosJSON empties them,
// and accessors such as CamposTitulo read them. SetUp loads them before each test, so a test may
// empty them without affecting the next.
class Mapeamento : public ::testing::Test {
 protected:
  void SetUp() override { CriarMapeamentosJSON(); }
};

TEST_F(Mapeamento, ListsHoldTheirEntriesInInsertionOrder) {
  CriarMapeamentosJSON();  // a second start-up adds nothing
  EXPECT_EQ(CamposTitulo().Count(), 58);
  EXPECT_EQ(CamposImpressao().Count(), 1);
  EXPECT_EQ(CamposCedente().Count(), 11);
  EXPECT_EQ(CamposConta().Count(), 10);
  EXPECT_EQ(CamposConvenio().Count(), 15);

  const TListaMapeamento& t = CamposTitulo();
  EXPECT_EQ(t.Chave(0), "LOCAL_PAGAMENTO");
  EXPECT_EQ(t.Mapeamento(0).NomeColunaAPI(), "TituloLocalPagamento");
  EXPECT_EQ(t.Chave(57), "");
  EXPECT_EQ(t.Mapeamento(57).NomeColunaAPI(), "TituloTipoCobranca");
  int vazias = 0, dinheiro = 0;
  for (int i = 0; i < t.Count(); ++i) {
    vazias += t.Chave(i).empty();
    // One title entry is money and the rest are text, so an entry of another type must change this
    // loop too.
    if (t.Mapeamento(i).TipoDoCampoJSON() == tpMoney) {
      ++dinheiro;
      EXPECT_EQ(t.Chave(i), "VALOR");
    } else {
      EXPECT_EQ(t.Mapeamento(i).TipoDoCampoJSON(), tpString) << t.Chave(i);
    }
    EXPECT_EQ(t.Mapeamento(i).NomeColunaDataSet(), t.Chave(i)) << i;
  }
  // Of the 58 entries, 26 have an empty key, so keys are not unique and the index is the sure way
  // to reach those entries.
  EXPECT_EQ(vazias, 26);
  EXPECT_EQ(dinheiro, 1);
  ASSERT_NE(t.Procurar("VALOR"), nullptr);
  EXPECT_EQ(t.Procurar("VALOR")->NomeColunaAPI(), "TituloValor");
  // The empty key finds the first entry without a column.
  ASSERT_NE(t.Procurar(""), nullptr);
  EXPECT_EQ(t.Procurar("")->NomeColunaAPI(), "TituloCodDesconto");
  // An unknown key gives a null pointer and no exception, so callers must test the result.
  EXPECT_EQ(t.Procurar("NAO_EXISTE"), nullptr);

  EXPECT_EQ(CamposImpressao().Mapeamento(0).NomeColunaAPI(), "TipoImpressao");
  EXPECT_EQ(CamposImpressao().Mapeamento(0).TipoDoCampoJSON(), tpInteger);
}

TEST_F(Mapeamento, TypesOfTheAccountAndAgreementFields) {
  EXPECT_EQ(CamposConta().Procurar("ContaValidacaoAtiva")->TipoDoCampoJSON(), tpBoolean);
  EXPECT_EQ(CamposConta().Procurar("ContaImpressaoAtualizada")->TipoDoCampoJSON(), tpBoolean);
  EXPECT_EQ(CamposConta().Procurar("ContaNumero")->TipoDoCampoJSON(), tpString);
  EXPECT_EQ(CamposConvenio().Procurar("Conta")->TipoDoCampoJSON(), tpInteger);
  EXPECT_EQ(CamposConvenio().Procurar("ConvenioDensidaDeRemessa")->TipoDoCampoJSON(), tpInteger);
  EXPECT_EQ(CamposConvenio().Procurar("ConvenioNossoNumeroBanco")->TipoDoCampoJSON(), tpBoolean);
  // These lists name the API field by their key only.
  EXPECT_EQ(CamposCedente().Procurar("CedenteEmail")->NomeColunaAPI(), "");
}

TEST_F(Mapeamento, UnloadEmptiesTheLists) {
  LiberarMapeamentosJSON();
  EXPECT_EQ(CamposTitulo().Count(), 0);
  EXPECT_EQ(CamposConvenio().Count(), 0);
  // Loading has to work again after an unload, not only once per process.
  CriarMapeamentosJSON();
  EXPECT_EQ(CamposTitulo().Count(), 58);
}

}  // namespace
