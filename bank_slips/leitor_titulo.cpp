#include "bank_slips/leitor_titulo.h"

#include <algorithm>
#include <functional>
#include <map>

#include "platform/core/strings.h"
#include "platform/core/textforms.h"

namespace cobranca {
namespace {

[[noreturn]] void invalido(std::string_view propriedade, std::string_view valor) {
  throw core::Exception("Valor inválido para a propriedade " + std::string(propriedade) + ": \"" +
                        std::string(valor) + "\"");
}

int inteiro(std::string_view p, std::string_view v) {
  int out = 0;
  if (!core::TryStrToInt(core::Trim(v), out)) invalido(p, v);
  return out;
}

// The integer part without its thousands separators: groups after the first have three digits.
bool SemMilhares(std::string& inteira) {
  std::string out;
  size_t grupo = 0, grupos = 0;
  for (char c : inteira) {
    if (c == '.') {
      const bool semDigitos = out.empty() || out == "-" || out == "+";
      if (semDigitos || (grupos > 0 && grupo != 3) || (grupos == 0 && grupo > (out[0] == '-' || out[0] == '+' ? 4u : 3u)))
        return false;
      grupo = 0;
      ++grupos;
      continue;
    }
    out += c;
    ++grupo;
  }
  if (grupos > 0 && grupo != 3) return false;
  inteira = out;
  return true;
}

// "1234,56", "1234.56" and, with a decimal comma, thousands separated by dots ("1.234,56");
// without a comma a single dot is the decimal point ("1.5") and several dots group thousands.
Currency moeda(std::string_view p, std::string_view v) {
  std::string s = core::Trim(v);
  const size_t virgula = s.find(',');
  std::string inteira = s.substr(0, virgula);
  const std::string decimais = virgula == std::string::npos ? std::string() : s.substr(virgula);
  const auto pontos = std::count(inteira.begin(), inteira.end(), '.');
  if (decimais.find('.') != std::string::npos) invalido(p, v);
  if (virgula != std::string::npos || pontos > 1) {
    if (!SemMilhares(inteira)) invalido(p, v);
  } else {
    std::replace(inteira.begin(), inteira.end(), '.', ',');
  }
  double d = 0;
  if (!core::TryStrToFloat(inteira + decimais, d)) invalido(p, v);
  return Currency(d);
}

TDateTime data(std::string_view p, std::string_view v) {
  std::string s = core::Trim(v);
  if (s.empty() || s == "0") return 0;
  TDateTime d = 0;
  if (!core::TryStrToDateTime(s, d)) invalido(p, v);
  return d;
}

template <class E>
E enumeracao(std::string_view p, std::string_view v, std::initializer_list<const char*> nomes) {
  std::string s = core::Trim(v);
  int i = 0;
  for (const char* n : nomes) {
    if (s == n) return static_cast<E>(i);
    ++i;
  }
  int ordinal = 0;
  if (core::TryStrToInt(s, ordinal) && ordinal >= 0 && ordinal < static_cast<int>(nomes.size()))
    return static_cast<E>(ordinal);
  invalido(p, v);
}

TEspecieDocumento especie(std::string_view p, std::string_view v) {
  return enumeracao<TEspecieDocumento>(
      p, v,
      {"edAluguel", "edApoliceSeguro", "edCheque", "edContrato", "edContribuicaoConfederativa", "edCosseguros",
       "edDividaAtivaEstado", "edDividaAtivaMunicipio", "edDividaAtivaUniao", "edDuplicataMercantil",
       "edDuplicataMercantialIndicacao", "edDuplicataRural", "edDuplicataServico", "edDuplicataServicoIndicacao",
       "edFatura", "edLetraCambio", "edMensalidadeEscolar", "edNotaCreditoComercial", "edNotaCreditoExportacao",
       "edNotaCreditoIndustrial", "edNotaCreditoRural", "edNotaDebito", "edNotaPromissoria",
       "edNotaPromissoriaRural", "edNotaSeguro", "edOutros", "edParcelaConsorcio", "edRecibo",
       "edTriplicataMercantil", "edTriplicataServico", "edWarrant"});
}

TTipoOcorrencia ocorrencia(std::string_view p, std::string_view v) {
  return enumeracao<TTipoOcorrencia>(
      p, v,
      {"toRemessaRegistrar", "toRemessaBaixar", "toRemessaDebitarEmConta", "toRemessaConcederAbatimento",
       "toRemessaCancelarAbatimento", "toRemessaConcederDesconto", "toRemessaCancelarDesconto",
       "toRemessaAlterarVencimento", "toRemessaProtestar", "toRemessaCancelarInstrucaoProtesto",
       "toRemessaDispensarJuros", "toRemessaAlterarNomeEnderecoSacado", "toRemessaAlterarNumeroControle",
       "toRemessaOutrasOcorrencias", "toRetornoRegistroConfirmado", "toRetornoRegistroRecusado",
       "toRetornoComandoRecusado", "toRetornoLiquidado", "toRetornoLiquidadoEmCartorio",
       "toRetornoLiquidadoParcialmente", "toRetornoLiquidadoSaldoRestante", "toRetornoLiquidadoSemRegistro",
       "toRetornoLiquidadoPorConta", "toRetornoBaixaSolicitada", "toRetornoBaixado", "toRetornoBaixadoPorDevolucao",
       "toRetornoBaixadoFrancoPagamento", "toRetornoBaixaPorProtesto", "toRetornoRecebimentoInstrucaoBaixar",
       "toRetornoBaixaOuLiquidacaoEstornada", "toRetornoTituloEmSer",
       "toRetornoRecebimentoInstrucaoConcederAbatimento", "toRetornoAbatimentoConcedido",
       "toRetornoRecebimentoInstrucaoCancelarAbatimento", "toRetornoAbatimentoCancelado",
       "toRetornoRecebimentoInstrucaoConcederDesconto", "toRetornoDescontoConcedido",
       "toRetornoRecebimentoInstrucaoCancelarDesconto", "toRetornoDescontoCancelado",
       "toRetornoRecebimentoInstrucaoAlterarDados", "toRetornoDadosAlterados",
       "toRetornoRecebimentoInstrucaoAlterarVencimento", "toRetornoVencimentoAlterado",
       "toRetornoAlteracaoDadosNovaEntrada", "toRetornoAlteracaoDadosBaixa",
       "toRetornoRecebimentoInstrucaoProtestar", "toRetornoProtestado",
       "toRetornoRecebimentoInstrucaoSustarProtesto", "toRetornoProtestoSustado",
       "toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente", "toRetornoDebitoEmConta",
       "toRetornoRecebimentoInstrucaoAlterarNomeSacado", "toRetornoNomeSacadoAlterado",
       "toRetornoRecebimentoInstrucaoAlterarEnderecoSacado", "toRetornoEnderecoSacadoAlterado",
       "toRetornoEncaminhadoACartorio", "toRetornoRetiradoDeCartorio", "toRetornoRecebimentoInstrucaoDispensarJuros",
       "toRetornoJurosDispensados", "toRetornoManutencaoTituloVencido",
       "toRetornoRecebimentoInstrucaoAlterarTipoCobranca", "toRetornoTipoCobrancaAlterado",
       "toRetornoDespesasProtesto", "toRetornoDespesasSustacaoProtesto", "toRetornoDebitoCustasAntecipadas",
       "toRetornoCustasCartorioDistribuidor", "toRetornoCustasEdital", "toRetornoProtestoOuSustacaoEstornado",
       "toRetornoDebitoTarifas", "toRetornoAcertoDepositaria", "toRetornoOutrasOcorrencias"});
}

using Setter = std::function<void(std::string_view nome, std::string_view valor)>;
using Tabela = std::map<std::string, Setter, std::less<>>;

void texto(Tabela& t, const std::string& nome, std::string& campo) {
  t[nome] = [&campo](std::string_view, std::string_view v) { campo = std::string(v); };
}
void numero(Tabela& t, const std::string& nome, int& campo) {
  t[nome] = [&campo](std::string_view p, std::string_view v) { campo = inteiro(p, v); };
}
void valor(Tabela& t, const std::string& nome, Currency& campo) {
  t[nome] = [&campo](std::string_view p, std::string_view v) { campo = moeda(p, v); };
}
void dataHora(Tabela& t, const std::string& nome, TDateTime& campo) {
  t[nome] = [&campo](std::string_view p, std::string_view v) { campo = data(p, v); };
}

void endereco(Tabela& t, const std::string& pre, TEndereco& e) {
  texto(t, pre + "Rua", e.Rua);
  texto(t, pre + "Numero", e.Numero);
  texto(t, pre + "Complemento", e.Complemento);
  texto(t, pre + "Bairro", e.Bairro);
  texto(t, pre + "Cidade", e.Cidade);
  t[pre + "Estado"] = [&e](std::string_view, std::string_view v) { e.Estado = v; };
  t[pre + "CEP"] = [&e](std::string_view, std::string_view v) { e.CEP = v; };
  texto(t, pre + "EMail", e.EMail);
}

void conta(Tabela& t, const std::string& pre, TContaBancaria& c) {
  TBanco& b = *c.Banco;
  t[pre + "Banco.Codigo"] = [&b](std::string_view, std::string_view v) { b.SetCodigo(v); };
  texto(t, pre + "CodigoAgencia", c.CodigoAgencia);
  texto(t, pre + "DigitoAgencia", c.DigitoAgencia);
  texto(t, pre + "PostoAgencia", c.PostoAgencia);
  texto(t, pre + "NumeroConta", c.NumeroConta);
  texto(t, pre + "DigitoConta", c.DigitoConta);
  texto(t, pre + "BancoCorrespondente", c.BancoCorrespondente);
  texto(t, pre + "CodigoAgenciaCorrespondente", c.CodigoAgenciaCorrespondente);
  texto(t, pre + "DigitoAgenciaCorrespondente", c.DigitoAgenciaCorrespondente);
  texto(t, pre + "NumeroContaCorrespondente", c.NumeroContaCorrespondente);
  texto(t, pre + "DigitoContaCorrespondente", c.DigitoContaCorrespondente);
  texto(t, pre + "CIP", c.CIP);
  texto(t, pre + "NomeCliente", c.NomeCliente);
  texto(t, pre + "TipoConta", c.TipoConta);
  texto(t, pre + "UsoBanco", c.UsoBanco);
  texto(t, pre + "TipoContrato", c.TipoContrato);
  texto(t, pre + "NumeroContrato", c.NumeroContrato);
  texto(t, pre + "DigitoContrato", c.DigitoContrato);
  numero(t, pre + "ImprimirDigitoBoleto", c.ImprimirDigitoBoleto);
  numero(t, pre + "NossoNumeroRegraPadrao", c.NossoNumeroRegraPadrao);
  texto(t, pre + "BoletoResponsabilidade", c.BoletoResponsabilidade);
}

void pessoa(Tabela& t, const std::string& pre, TPessoa& p) {
  t[pre + "TipoInscricao"] = [&p](std::string_view n, std::string_view v) {
    p.TipoInscricao = enumeracao<TTipoInscricao>(n, v, {"tiPessoaFisica", "tiPessoaJuridica", "tiOutro"});
  };
  texto(t, pre + "NumeroCPFCGC", p.NumeroCPFCGC);
  texto(t, pre + "Nome", p.Nome);
  texto(t, pre + "EnderecoCedente", p.EnderecoCedente);
  texto(t, pre + "RazaoSocial", p.RazaoSocial);
  endereco(t, pre + "Endereco.", *p.Endereco);
  conta(t, pre + "ContaBancaria.", *p.ContaBancaria);
}

Tabela tabela(TTitulo& ti) {
  Tabela t;
  t["TipoOcorrencia"] = [&ti](std::string_view n, std::string_view v) { ti.TipoOcorrencia = ocorrencia(n, v); };
  texto(t, "OcorrenciaOriginal", ti.OcorrenciaOriginal);
  texto(t, "MotivoRejeicaoComando", ti.MotivoRejeicaoComando);
  texto(t, "LocalPagamento", ti.LocalPagamento);
  TCedente& c = *ti.Cedente;
  pessoa(t, "Cedente.", c);
  texto(t, "Cedente.CodigoConvenio", c.CodigoConvenio);
  texto(t, "Cedente.IdentificacaoEmpresa", c.IdentificacaoEmpresa);
  texto(t, "Cedente.CodigoEmpresaBanco", c.CodigoEmpresaBanco);
  texto(t, "Cedente.CodigoCedente", c.CodigoCedente);
  texto(t, "Cedente.DigitoCodigoCedente", c.DigitoCodigoCedente);
  texto(t, "Cedente.LinhaDigitavelRecibPagador", c.LinhaDigitavelRecibPagador);
  t["Cedente.Cedente7posicoes"] = [&c](std::string_view n, std::string_view v) {
    std::string s = core::Trim(v);
    if (core::SameText(s, "true") || s == "1")
      c.Cedente7posicoes = true;
    else if (core::SameText(s, "false") || s == "0")
      c.Cedente7posicoes = false;
    else
      invalido(n, v);
  };
  pessoa(t, "Sacado.", *ti.Sacado);
  pessoa(t, "SacadoAvalista.", *ti.SacadoAvalista);
  texto(t, "SeuNumero", ti.SeuNumero);
  texto(t, "NossoNumero", ti.NossoNumero);
  texto(t, "NumeroDocumento", ti.NumeroDocumento);
  texto(t, "Carteira", ti.Carteira);
  t["AceiteDocumento"] = [&ti](std::string_view n, std::string_view v) {
    ti.AceiteDocumento = enumeracao<TAceiteDocumento>(n, v, {"adSim", "adNao"});
  };
  t["ImprimeComprovanteEntrega"] = [&ti](std::string_view n, std::string_view v) {
    ti.ImprimeComprovanteEntrega = enumeracao<TImprimeComprovanteEntrega>(n, v, {"aSim", "aNao"});
  };
  t["ImprimeFichaRegistro"] = [&ti](std::string_view n, std::string_view v) {
    ti.ImprimeFichaRegistro = enumeracao<TImprimeFichaRegistro>(n, v, {"tSim", "tNao"});
  };
  t["EspecieDocumento"] = [&ti](std::string_view n, std::string_view v) { ti.EspecieDocumento = especie(n, v); };
  dataHora(t, "DataProcessamento", ti.DataProcessamento);
  dataHora(t, "DataDocumento", ti.DataDocumento);
  dataHora(t, "DataVencimento", ti.DataVencimento);
  dataHora(t, "DataOcorrencia", ti.DataOcorrencia);
  dataHora(t, "DataCredito", ti.DataCredito);
  dataHora(t, "DataAbatimento", ti.DataAbatimento);
  dataHora(t, "DataDesconto", ti.DataDesconto);
  dataHora(t, "DataMoraJuros", ti.DataMoraJuros);
  dataHora(t, "DataProtesto", ti.DataProtesto);
  dataHora(t, "DataBaixa", ti.DataBaixa);
  valor(t, "ValorDocumento", ti.ValorDocumento);
  valor(t, "ValorDespesaCobranca", ti.ValorDespesaCobranca);
  valor(t, "ValorAbatimento", ti.ValorAbatimento);
  valor(t, "ValorDesconto", ti.ValorDesconto);
  valor(t, "ValorMoraJuros", ti.ValorMoraJuros);
  valor(t, "ValorIOF", ti.ValorIOF);
  valor(t, "ValorOutrasDespesas", ti.ValorOutrasDespesas);
  valor(t, "ValorOutrosCreditos", ti.ValorOutrosCreditos);
  t["Instrucoes"] = [&ti](std::string_view, std::string_view v) { ti.Instrucoes.emplace_back(v); };
  t["EmissaoBoleto"] = [&ti](std::string_view n, std::string_view v) {
    ti.EmissaoBoleto = enumeracao<TEmissaoBoleto>(
        n, v, {"ebBancoEmite", "ebClienteEmite", "ebBancoReemite", "ebBancoNaoReemite"});
  };
  valor(t, "DescontoAbatimento", ti.DescontoAbatimento);
  valor(t, "ValorCobrado", ti.ValorCobrado);
  texto(t, "Parcela", ti.Parcela);
  numero(t, "TipoIdentificadorBoleto", ti.TipoIdentificadorBoleto);
  numero(t, "CobrancaRegistrada", ti.CobrancaRegistrada);
  texto(t, "DataJuliana", ti.DataJuliana);
  texto(t, "ChaveASBACE", ti.ChaveASBACE);
  numero(t, "GeraObsevacaoPadraoVariaveis", ti.GeraObsevacaoPadraoVariaveis);
  return t;
}

}  // namespace

void AtribuirPropriedade(TTitulo& titulo, std::string_view propriedade, std::string_view valor) {
  Tabela t = tabela(titulo);
  std::string nome = core::Trim(propriedade);
  auto it = t.find(nome);
  if (it == t.end()) throw core::Exception("Propriedade desconhecida: " + nome);
  it->second(nome, valor);
}

void AplicarLinhaPropriedade(TTitulo& titulo, std::string_view linha) {
  std::string l(linha);
  if (!l.empty() && l.back() == '\r') l.pop_back();
  std::string t = core::Trim(l);
  if (t.empty() || t[0] == '#') return;
  size_t eq = l.find('=');
  if (eq == std::string::npos) throw core::Exception("Linha sem \"=\": " + t);
  AtribuirPropriedade(titulo, l.substr(0, eq), l.substr(eq + 1));
}

void LerTitulo(std::istream& entrada, TTitulo& titulo) {
  std::string linha;
  while (std::getline(entrada, linha)) AplicarLinhaPropriedade(titulo, linha);
}

}  // namespace cobranca
