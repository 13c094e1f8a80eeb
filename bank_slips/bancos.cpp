/*
 * Publishes four operations for each bank of one table on its class, TBanco plus the bank's code:
 * the name, the title-number digit, the barcode free field and the slip texts. RegistrarBancos
 * pairs a table row with the bank's numbering rule and slip rule and wraps them in closures that
 * build regras::Campos anew from the title on each call. The list of supported codes comes from
 * the same table, so a new row also needs an entry in both rule tables.
 */
#include "bank_slips/registro_bancos.h"

#include "bank_slips/bancos_regras.h"

namespace cobranca {
namespace {

struct Banco {
  const char* codigo;
  const char* nome;
};

constexpr Banco kBancos[] = {
    {"707", "DAYCOVAL"},
    {"237", "BRADESCO S.A."},
    {"001", "Banco do Brasil SA"},
    {"004", "BANCO DO NORDESTE"},
    {"275", "Banco Real S.A."},
    {"356", "Banco Real ABN AMRO"},
    {"033", "Santander"},
    {"341", "Banco Itaú S.A."},
    {"453", "BANCO RURAL"},
    {"422", "Banco Safra"},
    {"399", "HSBC"},
    {"479", "Bank Boston"},
    {"409", "UNIBANCO"},
    {"347", "SUDAMERIS"},
    {"653", "Banco Indusval S. A. - Voiter"},
    {"745", "CITIBANK"},
    {"748", "SICREDI"},
    {"756", "SICOOB"},
    {"104", "Caixa Econ. Federal"},
    {"246", "ABC do Brasil"},
    {"212", " Banco Original S/A"},
    {"643", "Banco Pine S/A"},
    {"224", "BANCO FIBRA"},
    {"021", "BANESTES"},
    {"604", "BANCO INDUSTRIAL DO BRASIL"},
    {"329", "QI SCD"},
    {"457", "UY3"},
};

}  // namespace

const std::vector<std::string>& CodigosBancosSuportados() {
  static const std::vector<std::string> codigos = [] {
    std::vector<std::string> v;
    for (const auto& b : kBancos) v.push_back(b.codigo);
    return v;
  }();
  return codigos;
}

void RegistrarBancos() {
  for (const auto& b : kBancos) {
    TClasseBanco& c = RegistrarClasseBanco(std::string("TBanco") + b.codigo);
    // The published name doubles as the mark that a class is done, so a repeated call skips it.
    if (c.Publica(opGetNomeBanco)) continue;  // already registered
    std::string nome = b.nome;
    // Both lookups throw for a bank without a rule, and they run before the first Publicar, so
    // such a class does not get the name that marks it as done. The references point into static
    // tables and outlive the closures that capture them.
    const regras::RegraNumeracao& numeracao = regras::RegraNumeracaoBanco(b.codigo);
    const regras::RegraBoleto& boleto = regras::RegraBoletoBanco(b.codigo);
    c.Publicar<TGetNomeBanco>(opGetNomeBanco, [nome] { return nome; });
    c.Publicar<TCalcularDigitoNossoNumero>(opCalcularDigitoNossoNumero, [&numeracao](const TTitulo& t) {
      return numeracao.digito(regras::Campos(t));
    });
    c.Publicar<TGetCampoLivreCodigoBarra>(opGetCampoLivreCodigoBarra, [&numeracao](const TTitulo& t) {
      return numeracao.campoLivre(regras::Campos(t));
    });
    c.Publicar<TFormatarBoleto>(opFormatarBoleto, [&boleto](const TTitulo& t, std::string& agenciaCodigoCedente,
                                                            std::string& nossoNumero, std::string& carteira,
                                                            std::string& especieDocumento, std::string& usoBanco) {
      regras::Textos x{agenciaCodigoCedente, nossoNumero, carteira, especieDocumento, usoBanco};
      boleto.formatar(regras::Campos(t), x);
    });
  }
  // This stands outside the loop's skip, so it is published again on each call.
  RegistrarClasseBanco("TBanco399").Publicar<TDataJuliano>(opDataJuliano, regras::DataJuliano399);
}

}  // namespace cobranca
