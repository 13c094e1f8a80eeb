/*
 * Copies constant tables of field names into five searchable lists that live in one static object.
 * CriarMapeamentosJSON fills them and sets a flag, the Campos functions hand out references to
 * them, and LiberarMapeamentosJSON empties them and clears the flag. Title and print entries are
 * keyed by dataset column, the other three lists by API field name. Nothing here locks, so filling
 * and emptying must not overlap with reading.
 */
#include "bank_slips/mapeamento_json.h"

namespace cobranca {
namespace {

// The flag sits beside the lists because the two change together: it tells whether the tables have
// already been copied in.
struct Listas {
  TListaMapeamento titulo, impressao, cedente, conta, convenio;
  bool criadas = false;
};

// Being a local static, the object is created on first use, so the accessors work even before
// CriarMapeamentosJSON and then return empty lists.
Listas& listas() {
  static Listas l;
  return l;
}

// Plain character pointers allow the table to be constexpr; std::string copies are made only when
// CriarMapeamentosJSON adds the rows.
struct Entrada {
  const char* coluna;
  const char* api;
  TJSONTipoCampo tipo;
};

// Keyed by the dataset column (empty when no column supplies the field).
constexpr Entrada kTitulo[] = {
      {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
      {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
      {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
      {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
      {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
      {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
      {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
      {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
      {"BAIRRO", "SacadoEnderecoBairro", tpString},
      {"CEP", "SacadoEnderecoCep", tpString},
      {"CIDADE", "SacadoEnderecoCidade", tpString},
      {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
      {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
      {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
      {"UF", "SacadoEnderecoUf", tpString},
      {"NOME_CLIENTE", "SacadoNome", tpString},
      {"SacadoTelefone", "SacadoTelefone", tpString},
      {"SacadoCelular", "SacadoCelular", tpString},
      {"DATA_EMISSAO", "TituloDataEmissao", tpString},
      {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
      {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
      {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
      {"VALOR", "TituloValor", tpMoney},
      {"ACEITE_COBRANCA", "TituloAceite", tpString},
      {"TituloDocEspecie", "TituloDocEspecie", tpString},
      {"", "TituloCodDesconto", tpString},
      {"DATA_DESCONTO", "TituloDataDesconto", tpString},
      {"DESCONTO", "TituloValorDescontoTaxa", tpString},
      {"", "TituloCodDesconto2", tpString},
      {"", "TituloDataDesconto2", tpString},
      {"", "TituloValorDescontoTaxa2", tpString},
      {"", "TituloCodigoJuros", tpString},
      {"", "TituloDataJuros", tpString},
      {"", "TituloValorJuros", tpString},
      {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
      {"TituloDataMulta", "TituloDataMulta", tpString},
      {"MULTA", "TituloValorMultaTaxa", tpString},
      {"TituloCodProtesto", "TituloCodProtesto", tpString},
      {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
      {"", "TituloCodBaixaDevolucao", tpString},
      {"", "TituloPrazoBaixa", tpString},
      {"", "TituloSacadorAvalista", tpString},
      {"", "TituloSacadorAvalistaEndereco", tpString},
      {"", "TituloSacadorAvalistaCidade", tpString},
      {"", "TituloSacadorAvalistaCEP", tpString},
      {"", "TituloSacadorAvalistaUF", tpString},
      {"", "TituloInscricaoSacadorAvalista", tpString},
      {"", "TituloEmissaoBoleto", tpString},
      {"", "TituloCategoria", tpString},
      {"", "TituloPostagemBoleto", tpString},
      {"", "TituloCodEmissaoBloqueto", tpString},
      {"", "TituloOutrosAcrescimos", tpString},
      {"", "TituloInformacoesAdicionais", tpString},
      {"", "TituloInstrucoes", tpString},
      {"", "TituloParcela", tpString},
      {"", "TituloVariacaoCarteira", tpString},
      {"", "TituloCodigoReferencia", tpString},
      {"", "TituloTipoCobranca", tpString},
};

// Row for the lists that have no dataset column: just the API field and its JSON type.
struct CampoAPI {
  const char* api;
  TJSONTipoCampo tipo;
};

// Row order becomes entry order, so in CamposCedente() "CedenteRazaoSocial" has index 0 and
// "CedenteCPFCNPJ" index 2. A row inserted in the middle shifts the indexes after it.
constexpr CampoAPI kCedente[] = {
    {"CedenteRazaoSocial", tpString},
    {"CedenteNomeFantasia", tpString},
    {"CedenteCPFCNPJ", tpString},
    {"CedenteEnderecoLogradouro", tpString},
    {"CedenteEnderecoNumero", tpString},
    {"CedenteEnderecoComplemento", tpString},
    {"CedenteEnderecoBairro", tpString},
    {"CedenteEnderecoCEP", tpString},
    {"CedenteEnderecoCidadeIBGE", tpString},
    {"CedenteTelefone", tpString},
    {"CedenteEmail", tpString},
};

constexpr CampoAPI kConta[] = {
    {"ContaCodigoBanco", tpString},
    {"ContaAgencia", tpString},
    {"ContaAgenciaDV", tpString},
    {"ContaNumero", tpString},
    {"ContaNumeroDV", tpString},
    {"ContaTipo", tpString},
    {"ContaCodigoBeneficiario", tpString},
    {"ContaCodigoEmpresa", tpString},
    {"ContaValidacaoAtiva", tpBoolean},
    {"ContaImpressaoAtualizada", tpBoolean},
};

// The API's credentials are field names only; no value is kept here.
constexpr CampoAPI kConvenio[] = {
    {"ConvenioNumero", tpString},
    {"ConvenioDescricao", tpString},
    {"ConvenioCarteira", tpString},
    {"ConvenioEspecie", tpString},
    {"ConvenioPadraoCNAB", tpString},
    {"ConvenioReiniciarDiariamente", tpBoolean},
    {"ConvenioNumeroRemessa", tpString},
    {"ConvenioUtilizaVan", tpBoolean},
    {"Conta", tpInteger},
    {"ConvenioDensidaDeRemessa", tpInteger},
    {"ConvenioApiId", tpString},
    {"ConvenioApiKey", tpString},
    {"ConvenioApiSecret", tpString},
    {"ConvenioEstacao", tpString},
    {"ConvenioNossoNumeroBanco", tpBoolean},
};

// Taking the array by reference lets the compiler deduce N, so a table can grow without a separate
// count to maintain.
template <size_t N>
void preencherPorCampoAPI(TListaMapeamento& lista, const CampoAPI (&campos)[N]) {
  // The API field name becomes the key, so Procurar("CedenteEmail") finds its entry in the cedente
  // list, and Chave(i) gives the name back.
  for (const auto& c : campos) lista.Add(c.api, TDeDadosParaJSON("", "", c.tipo));
}

}  // namespace

// Scans from the front and compares exactly, case included. Test the result before using it: -1
// passed to Chave or Mapeamento makes vector::at throw std::out_of_range.
int TListaMapeamento::IndexOf(const std::string& chave) const {
  for (size_t i = 0; i < itens_.size(); ++i)
    if (itens_[i].first == chave) return static_cast<int>(i);
  return -1;
}

// The pointer leads into the list's own storage. A later Add may move that storage and Clear
// destroys it, so do not keep the pointer across either.
const TDeDadosParaJSON* TListaMapeamento::Procurar(const std::string& chave) const {
  int i = IndexOf(chave);
  return i < 0 ? nullptr : &itens_[i].second;
}

// These accessors do not fill anything. The references stay valid for the life of the static
// object, even after LiberarMapeamentosJSON, when they show an empty list.
const TListaMapeamento& CamposTitulo() { return listas().titulo; }
const TListaMapeamento& CamposImpressao() { return listas().impressao; }
const TListaMapeamento& CamposCedente() { return listas().cedente; }
const TListaMapeamento& CamposConta() { return listas().conta; }
const TListaMapeamento& CamposConvenio() { return listas().convenio; }

void CriarMapeamentosJSON() {
  Listas& l = listas();
  // Add does not look for existing keys, so without this test a second call would append a second
  // copy of the tables and double Count().
  if (l.criadas) return;
  // The column serves both as key and as part of the mapping: Procurar("VALOR") leads to
  // "TituloValor" with type tpMoney, while a search for "TituloValor" in this list finds nothing.
  for (const auto& e : kTitulo) l.titulo.Add(e.coluna, TDeDadosParaJSON(e.coluna, e.api, e.tipo));
  l.impressao.Add("TIPO_IMPRESSAO_PLUGBOLETO",
                  TDeDadosParaJSON("TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger));
  preencherPorCampoAPI(l.cedente, kCedente);
  preencherPorCampoAPI(l.conta, kConta);
  preencherPorCampoAPI(l.convenio, kConvenio);
  l.criadas = true;
}

// Entries are destroyed here, so pointers from Procurar and references from Chave or Mapeamento
// must no longer be in use.
void LiberarMapeamentosJSON() {
  Listas& l = listas();
  l.titulo.Clear();
  l.impressao.Clear();
  l.cedente.Clear();
  l.conta.Clear();
  l.convenio.Clear();
  // Without this reset a later CriarMapeamentosJSON would return at once and leave the lists
  // empty.
  l.criadas = false;
}

}  // namespace cobranca
