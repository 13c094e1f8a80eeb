// The text report of a collection: what a return file brought, or what a remittance will carry.
#include "bank_slips/cnab/layouts.h"
#include "bank_slips/cnab/tcobranca.h"
#include "bank_slips/rotinas.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"

namespace cobranca {

// Renders a collection as Portuguese text, reading the component without changing it.
// GerarRelatorio creates the line list, writes the file header and hands the same list by
// reference to Titulo for each title; Titulo in turn passes it to Pessoa, once for the cedente and
// once for the sacado. Since everything is appended, the order of the calls is the order of the
// report. Occurrence codes become labels through a lookup that returns string literals, which
// callers may keep but must not free. Blank texts and unset dates mostly drop their line instead
// of printing an empty label.
const char* cnab::TextoOcorrencia(TTipoOcorrencia o) {
  switch (o) {
    case toRemessaRegistrar: return "Registrar o título no banco";
    case toRemessaBaixar: return "Baixar o título no banco";
    case toRemessaDebitarEmConta: return "Debitar em conta";
    case toRemessaConcederAbatimento: return "Conceder abatimento";
    case toRemessaCancelarAbatimento: return "Cancelar abatimento";
    case toRemessaConcederDesconto: return "Conceder desconto";
    case toRemessaCancelarDesconto: return "Cancelar desconto";
    case toRemessaAlterarVencimento: return "Alterar vencimento";
    case toRemessaProtestar: return "Protestar o título";
    case toRemessaCancelarInstrucaoProtesto: return "Cancelar instrução de protesto";
    case toRemessaDispensarJuros: return "Dispensar juros";
    case toRemessaAlterarNomeEnderecoSacado: return "Alterar nome e endereço do sacado";
    case toRemessaOutrasOcorrencias: return "Outras ocorrências de remessa";
    case toRetornoRegistroConfirmado: return "Registro do título foi confirmado";
    case toRetornoRegistroRecusado: return "Registro do título foi recusado";
    case toRetornoComandoRecusado: return "Comando recusado";
    case toRetornoLiquidado: return "O título foi liquidado";
    case toRetornoBaixado: return "O título foi baixado";
    case toRetornoRecebimentoInstrucaoBaixar: return "Recebimento de instrução para baixar título";
    case toRetornoBaixaOuLiquidacaoEstornada: return "Baixa / liquidação estornada";
    case toRetornoTituloEmSer: return "Título em ser";
    case toRetornoRecebimentoInstrucaoConcederAbatimento: return "Recebimento de instrução para conceder abatimento";
    case toRetornoAbatimentoConcedido: return "Abatimento concedido";
    case toRetornoRecebimentoInstrucaoCancelarAbatimento: return "Recebimento de instrução para cancelar abatimento";
    case toRetornoAbatimentoCancelado: return "Abatimento cancelado";
    case toRetornoRecebimentoInstrucaoConcederDesconto: return "Recebimento de instrução para conceder desconto";
    case toRetornoDescontoConcedido: return "Desconto concedido";
    case toRetornoRecebimentoInstrucaoCancelarDesconto: return "Recebimento de instrução para cancelar desconto";
    case toRetornoDescontoCancelado: return "Desconto cancelado";
    case toRetornoRecebimentoInstrucaoAlterarDados: return "Recebimento de instrução para alterar dados";
    case toRetornoDadosAlterados: return "Dados alterados";
    case toRetornoRecebimentoInstrucaoAlterarVencimento: return "Recebimento de instrução para alterar vencimento";
    case toRetornoVencimentoAlterado: return "Vencimento alterado";
    case toRetornoRecebimentoInstrucaoProtestar: return "Recebimento de instrução para protestar título";
    case toRetornoProtestado: return "Título protestado";
    case toRetornoRecebimentoInstrucaoSustarProtesto: return "Recebimento de instrução para sustar protesto";
    case toRetornoProtestoSustado: return "Protesto sustado";
    case toRetornoDebitoEmConta: return "Debitado em conta";
    case toRetornoRecebimentoInstrucaoAlterarNomeSacado: return "Recebimento de instrução para alterar nome do sacado";
    case toRetornoNomeSacadoAlterado: return "Nome do sacado alterado";
    case toRetornoRecebimentoInstrucaoAlterarEnderecoSacado: return "Recebimento instrução para alterar endereço do sacado";
    case toRetornoEnderecoSacadoAlterado: return "Endereço do sacado alterado";
    case toRetornoEncaminhadoACartorio: return "Título encaminhado para cartório";
    case toRetornoRetiradoDeCartorio: return "Título retirado do cartório";
    case toRetornoRecebimentoInstrucaoDispensarJuros: return "Recebimento de instrucão para dispensar juros";
    case toRetornoJurosDispensados: return "Juros dispensados";
    case toRetornoManutencaoTituloVencido: return "Manutenção de título vencido";
    case toRetornoRecebimentoInstrucaoAlterarTipoCobranca: return "Recebimento de instrução para alterar tipo de cobrança";
    case toRetornoTipoCobrancaAlterado: return "Tipo de cobrança alterado";
    case toRetornoDespesasProtesto: return "Despesas com protesto";
    case toRetornoDespesasSustacaoProtesto: return "Despesas com sustação de protesto";
    case toRetornoProtestoOuSustacaoEstornado: return "Protesto ou sustação estornado";
    case toRetornoDebitoTarifas: return "Débito de tarifas";
    case toRetornoOutrasOcorrencias: return "Outra ocorrência de retorno";
    // Catches values without a label, which differ from the two "outras ocorrências" codes handled
    // above. Because of this default, a compiler's missing-case warning normally stays silent, so
    // an enumerator added later shows this text until it gets its own case.
    default: return "Outra ocorrência não identificada";
  }
}

namespace {

// The pattern groups thousands and keeps two decimals, so a zero amount still prints digits. The
// conversion to double serves the display only; sums are done in Currency before they get here.
std::string Valor(Currency v) { return core::FormatFloat("#,##0.00", v.AsDouble()); }
std::string Data(TDateTime d) { return core::DateToStr(d); }
// A text made only of spaces counts as empty, so a blank-padded field does not produce a line.
bool Vazio(const std::string& s) { return core::Trim(s).empty(); }


// Appends the block of one party. `cedente` is null for a sacado and otherwise points to the same
// object as `p`, giving access to the code that only a cedente has. Endereco, ContaBancaria and
// its Banco are dereferenced without a test, so they must be set even when their contents are
// blank.
void Pessoa(TStringList& r, const TPessoa& p, const TCedente* cedente) {
  switch (p.TipoInscricao) {
    case tiPessoaFisica:
      r.push_back(" Nome / CPF      : " + p.Nome + " / " + AplicarMascara("!###\\.###\\.###\\.###\\-##;0; ", p.NumeroCPFCGC));
      break;
    case tiPessoaJuridica:
      r.push_back(" Nome / CNPJ     : " + p.Nome + " / " + AplicarMascara("!##\\.###\\.###\\/####\\-##;0; ", p.NumeroCPFCGC));
      break;
    // With any other registration type the number is printed as stored, because no mask can be
    // chosen for it.
    default:
      r.push_back(" Nome / Inscrição: " + p.Nome + " / " + p.NumeroCPFCGC);
      break;
  }
  const TEndereco& e = *p.Endereco;
  // Joining the parts tests them all at once: one filled part is enough to print the line. The
  // separators are fixed, so with only Cidade filled the dashes around the missing parts still
  // appear.
  if (!Vazio(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado.str() + e.CEP.str()))
    r.push_back(" Endereço        : " + e.Rua + " " + e.Numero + " " + e.Complemento + " - " + e.Bairro + " - " + e.Cidade +
                " - " + e.Estado.str() + " - " + AplicarMascara("#####\\-##;0; ", e.CEP.str()));
  const TContaBancaria& conta = *p.ContaBancaria;
  const std::string codigo = core::Trim(conta.Banco->Codigo());
  // The bank code alone decides this line. An agency or account number held without a bank code is
  // not reported.
  if (!codigo.empty())
    r.push_back(" Banco/Ag./Conta : " + codigo + "-" + conta.Banco->Digito() + " - " + conta.Banco->Nome() + " / " +
                core::Trim(conta.CodigoAgencia) + " / " + core::Trim(conta.NumeroConta) + "-" +
                core::Trim(conta.DigitoConta));
  // Either the code or its digit is enough. The hyphen is fixed, so code 123 with a blank digit
  // prints as "123-".
  if (cedente && !Vazio(cedente->CodigoCedente + cedente->DigitoCodigoCedente))
    r.push_back(" Código cedente  : " + core::Trim(cedente->CodigoCedente) + "-" +
                core::Trim(cedente->DigitoCodigoCedente));
}

// Appends one title, from a blank line to a closing rule of dashes. Labels are padded to 17
// characters before the colon so that the values line up, and a new label should keep that width.
// Cedente, its ContaBancaria and Sacado must be set.
void Titulo(TStringList& r, const TTitulo& t) {
  const Currency zero;
  r.push_back("");
  r.push_back(std::string("Tipo ocorrência  : ") + cnab::TextoOcorrencia(t.TipoOcorrencia));
  if (!Vazio(t.MotivoRejeicaoComando)) r.push_back("Motivo rejeição  : " + t.MotivoRejeicaoComando);
  if (!Vazio(t.SeuNumero)) r.push_back("Seu número       : " + t.SeuNumero);
  if (!Vazio(t.NossoNumero)) {
    // The check digit is computed by the title at this point, and only when the cedente's account
    // has the flag at exactly 1; any other value prints the number alone.
    if (t.Cedente->ContaBancaria->ImprimirDigitoBoleto == 1)
      r.push_back("Nosso número     : " + t.NossoNumero + "-" + t.CalcularDigitoNossoNumero());
    else
      r.push_back("Nosso número     : " + t.NossoNumero);
  }
  if (!Vazio(t.Carteira)) r.push_back("Carteira         : " + t.Carteira);
  if (!Vazio(t.NumeroDocumento)) r.push_back("Número documento : " + t.NumeroDocumento);
  // A date of 0 means not set, here and in the date tests below.
  if (t.DataDocumento != 0) r.push_back("Data documento   : " + Data(t.DataDocumento));
  if (t.DataVencimento != 0) r.push_back("Data vencimento  : " + Data(t.DataVencimento));
  if (t.DataOcorrencia != 0) r.push_back("Data ocorrência  : " + Data(t.DataOcorrencia));
  if (t.DataCredito != 0) r.push_back("Data crédito     : " + Data(t.DataCredito));
  // Printed even when zero, unlike the amounts below, which need to be above zero to get a line.
  r.push_back("Valor documento  : " + Valor(t.ValorDocumento));
  if (t.ValorDespesaCobranca > zero) r.push_back("Despesa cobrança : " + Valor(t.ValorDespesaCobranca));
  if (t.DataAbatimento != 0) r.push_back("Abatimento até   : " + Data(t.DataAbatimento));
  if (t.ValorAbatimento > zero) r.push_back("Valor abatimento : " + Valor(t.ValorAbatimento));
  // The amount printed is the same in both branches; a discount date only adds its own line and
  // changes the label to a daily value. The interest block below follows the same pattern.
  if (t.ValorDesconto > zero) {
    if (t.DataDesconto != 0) {
      r.push_back("Desconto até     : " + Data(t.DataDesconto));
      r.push_back("Vr. desconto/dia : " + Valor(t.ValorDesconto));
    } else {
      r.push_back("Valor desconto   : " + Valor(t.ValorDesconto));
    }
  }
  if (t.ValorMoraJuros > zero) {
    if (t.DataMoraJuros != 0) {
      r.push_back("Juros a partir de: " + Data(t.DataMoraJuros));
      r.push_back("Valor juros/dia  : " + Valor(t.ValorMoraJuros));
    } else {
      r.push_back("Valor mora/juros : " + Valor(t.ValorMoraJuros));
    }
  }
  if (t.ValorOutrosCreditos > zero) r.push_back("Outros acréscimos: " + Valor(t.ValorOutrosCreditos));
  if (t.ValorIOF > zero) r.push_back("Valor IOF        : " + Valor(t.ValorIOF));
  // The net credit is worked out here, not read from a field, and appears only once a credit date
  // is known. For example, a document of 100.00 with a 2.50 charge, a 5.00 discount and 1.20
  // interest gives 93.70. ValorOutrasDespesas is subtracted too, although it has no line of its
  // own.
  if (t.DataCredito != 0)
    r.push_back("Valor do crédito : " + Valor(t.ValorDocumento - t.ValorDespesaCobranca - t.ValorAbatimento -
                                               t.ValorDesconto + t.ValorMoraJuros + t.ValorOutrosCreditos -
                                               t.ValorOutrasDespesas));
  if (t.DataProtesto != 0) r.push_back("Protestar em     : " + Data(t.DataProtesto));
  if (t.DataBaixa != 0) r.push_back("Baixar em        : " + Data(t.DataBaixa));

  r.push_back("CEDENTE");
  // The cedente goes in twice, as the person to print and as the pointer that enables the "Código
  // cedente" line. The sacado call passes null to leave that line out.
  Pessoa(r, *t.Cedente, t.Cedente.get());
  r.push_back("SACADO");
  Pessoa(r, *t.Sacado, nullptr);

  std::string instrucoes;
  // The instructions are joined into a single list entry with embedded line breaks, so code that
  // walks the report cannot assume that one entry is one printed line. Without instructions the
  // text stays empty and the heading is skipped too.
  for (const std::string& linha : t.Instrucoes) instrucoes += linha + "\n";
  if (!Vazio(instrucoes)) {
    r.push_back("<INSTRUÇÕES>     :");
    r.push_back(instrucoes);
  }
  r.push_back("");
  r.push_back(std::string(80, '-'));
}

}  // namespace

// Reports the fields as they stand at the call. A new component therefore shows its defaults,
// CNAB400 and Retorno, until a caller, GerarRemessa or LerRetorno changes them.
TStringList TCobranca::GerarRelatorio() const {
  TStringList r;
  r.push_back(std::string(80, '='));
  r.push_back("");
  r.push_back("Nome do arquivo  : " + NomeArquivo);
  r.push_back("Número do arquivo: " + std::to_string(NumeroArquivo));
  // Printed without a test for 0, unlike the dates of a title.
  r.push_back("Data do arquivo  : " + core::DateTimeToStr(DataArquivo));
  switch (LayoutArquivo) {
    case laCNAB240: r.push_back("Layout do arquivo: CNAB240"); break;
    case laCNAB400: r.push_back("Layout do arquivo: CNAB400"); break;
    default: r.push_back("Layout do arquivo: Outro"); break;
  }
  switch (TipoMovimento) {
    case tmRemessa: r.push_back("Tipo de movimento: Remessa"); break;
    case tmRetorno: r.push_back("Tipo de movimento: Retorno"); break;
    case tmRemessaTeste: r.push_back("Tipo de movimento: Remessa - Teste"); break;
    case tmRetornoTeste: r.push_back("Tipo de movimento: Retorno - Teste"); break;
    default: r.push_back("Tipo de movimento: Outro"); break;
  }
  r.push_back("");
  r.push_back(std::string(80, '='));
  // Titles come out in list order; an empty list leaves just the header.
  for (int i = 0; i < titulos_->Count(); ++i) Titulo(r, (*titulos_)[i]);
  return r;
}

}  // namespace cobranca
