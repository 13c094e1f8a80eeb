// The query of TF_SEFAZ: settings, cache, the manager's answer and what is read from it.
#include "stock_query/registry/consulta_cadastro.h"

#include "platform/core/strings.h"
#include "platform/net/url.h"
#include "platform/net/xml.h"
#include "platform/ui/forms.h"
#include "spine/global_routines.h"
#include "spine/settings.h"
#include "spine/shared_query.h"
#include "stock_query/registry/pesquisa_cep.h"

namespace stock_query {

namespace {

// Answers longer than this are never cached (the cache column's width, in characters).
constexpr size_t kMaxCacheChars = 4000;

struct ParametrosEdoc {
  std::string host, porta, grupo, usuario, senha, cnpjEmpresa;
};

// The settings row of the session's company; false when it has none.
bool LeParametros(ParametrosEdoc& p) {
  spine::SharedQuery q(
      "SELECT P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA, E.CGC\n"
      "  FROM VELKA_NFE.PARAMETROS P, VELKA_FIS.EMPRESA E\n"
      " WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
      "   AND P.CODIGO_EMPRESA = VELKA.PKG_VELKA.GET_EMPRESA");
  q.Open();
  if (q.IsEmpty()) return false;
  p = {q.FieldByName("EDOC_HOST").AsString(),    q.FieldByName("EDOC_PORTA").AsString(),
       q.FieldByName("EDOC_GRUPO").AsString(),   q.FieldByName("EDOC_USUARIO").AsString(),
       q.FieldByName("EDOC_SENHA").AsString(),   q.FieldByName("CGC").AsString()};
  return true;
}

std::string EnderecoBase(const ParametrosEdoc& p) {
  const std::string host = core::Trim(p.host);
  const bool comEsquema = core::LowerCase(host).rfind("http", 0) == 0;
  return (comEsquema ? host : "http://" + host) + ":" + p.porta;
}

// Every failure to get a usable answer reads the same to the user, whatever its kind.
std::string FalhaConexao(const std::string& motivo) { return "Conexão com eDoc falhou: " + motivo; }

class ESemResposta : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Why the answer cannot be read (cut, not XML, no status); empty when it is a whole answer.
std::string DefeitoDaResposta(const std::string& resposta) {
  try {
    net::XmlDocument::Parse(resposta, "a resposta do eDoc");
  } catch (const std::exception&) {
    return "resposta incompleta ou ilegível (" + net::ReplyExcerpt(resposta, 80) + ")";
  }
  if (GetValueTag("cStat", resposta).empty()) return "resposta sem situação (" + net::ReplyExcerpt(resposta, 80) + ")";
  return {};
}

// Only an answer about the registration is kept a day: a rejection (999 and the like), a
// stopped service or an unreadable answer is asked again next time.
bool GuardaNoCache(const std::string& resposta) {
  const std::string status = GetValueTag("cStat", resposta);
  return (status == "111" || status == "112") && DefeitoDaResposta(resposta).empty();
}

// A cached answer of the last day that holds a status; empty when none.
std::string LeCache(const std::string& cnpj, const std::string& uf) {
  spine::SharedQuery q(
      "SELECT XML FROM VELKA.CACHE_CADASTRO\n"
      " WHERE CNPJ = :CNPJ AND UF = :UF AND DATA >= SYSDATE - 1");
  q.ParamByName("CNPJ").SetAsString(cnpj);
  q.ParamByName("UF").SetAsString(uf);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    std::string xml = q.FieldByName("XML").AsString();
    if (GuardaNoCache(xml)) return xml;
  }
  return {};
}

void GravaCache(const std::string& cnpj, const std::string& uf, const std::string& xml) {
  spine::SharedQuery q(
      "BEGIN\n"
      "  DELETE FROM VELKA.CACHE_CADASTRO WHERE DATA <= TRUNC(SYSDATE - 2);\n"
      "  DELETE FROM VELKA.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = :UF;\n"
      "  INSERT INTO VELKA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:CNPJ, :UF, :XML);\n"
      "END;");
  q.ParamByName("CNPJ").SetAsString(cnpj);
  q.ParamByName("UF").SetAsString(uf);
  q.ParamByName("XML").SetAsString(xml);
  q.ExecSQL();
}

std::string Pergunta(net::HttpClient& http, const ParametrosEdoc& p, const std::string& cnpj, const std::string& uf,
                     int tempoLimite, int tempoConexao) {
  net::HttpRequest r;
  r.url = EnderecoBase(p) + "/ManagerAPIWeb/nfe/conscad?grupo=" + net::UrlEncode(p.grupo) +
          "&cnpj=" + net::UrlEncode(p.cnpjEmpresa) + "&CNPJConsCad=" + net::UrlEncode(cnpj) + "&UF=" + net::UrlEncode(uf);
  r.headers = {{"encode", "true"},
               {"cnpj", p.cnpjEmpresa},
               {"grupo", p.grupo},
               {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
               {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
  r.auth = {net::AuthKind::Basic, p.usuario, p.senha, ""};
  r.timeoutMs = tempoLimite;
  r.connectTimeoutMs = tempoConexao;
  // The password goes with every request: over plain http only to the local machine, unless the
  // installation says its network is trusted.
  r.allowPlainHttp = spine::LoadSetting("EDoc", "AllowPlainHttp", "ESTOQUEVENDAS_EDOC_ALLOW_PLAIN_HTTP") == "1";
  net::HttpResponse answer;
  try {
    ui::TCursorGuard ocupado;
    answer = http.Send(r);
  } catch (const net::HttpError& e) {
    throw ESemResposta(e.Message());
  }
  if (answer.status < 200 || answer.status > 299) {
    const std::string corpo = net::ReplyExcerpt(answer.body, 200);
    throw ESemResposta("GET " + net::UrlForMessage(r.url) + ": HTTP " + std::to_string(answer.status) +
                       (corpo.empty() ? "" : " - " + corpo));
  }
  return answer.body;
}

// Every "EspdManNFeException", "EXCEPTION", "|" and ";" taken out, in any letter case.
std::string MotivoExcecao(std::string texto) {
  for (const char* tira : {"EspdManNFeException", "EXCEPTION", "|", ";"}) {
    const std::string alvo = core::UpperCase(tira);
    for (size_t at; (at = core::UpperCase(texto).find(alvo)) != std::string::npos;) texto.erase(at, alvo.size());
  }
  return texto;
}

// The city of an IBGE code in a state (bound: both come from the answer).
std::string CidadeDoMunicipio(const std::string& cMun, const std::string& uf) {
  spine::SharedQuery q("SELECT DESCRICAO FROM VELKA_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE = :CMUN AND UF = :UF");
  q.ParamByName("CMUN").SetAsString(cMun);
  q.ParamByName("UF").SetAsString(uf);
  q.Open();
  return q.IsEmpty() ? std::string() : q.FieldByName("DESCRICAO").AsString();
}

// The client's state registration, digits only, for the CNPJ (compared as digits).
std::string InscricaoEstadualCliente(const std::string& cnpj) {
  spine::SharedQuery q(
      "SELECT VELKA.SO_NUMERO(INSCRICAO_ESTADUAL) IE FROM VELKA_FIN.CLIENTE\n"
      " WHERE VELKA.SO_NUMERO(CGC) = VELKA.SO_NUMERO(:CNPJ)");
  q.ParamByName("CNPJ").SetAsString(cnpj);
  q.Open();
  return q.IsEmpty() ? std::string() : q.FieldByName("IE").AsString();
}

}  // namespace

TF_SEFAZ::~TF_SEFAZ() = default;

// A settings file that cannot be used leaves the defaults: the form is made inside the order's save.
int TF_SEFAZ::TempoLimitePadrao() {
  try {
    return spine::LoadMillisecondsSetting("EDoc", "TimeoutMs", "ESTOQUEVENDAS_EDOC_TIMEOUT_MS", 12000);
  } catch (const std::exception&) {
    return 12000;
  }
}

int TF_SEFAZ::TempoConexaoPadrao() {
  try {
    return spine::LoadMillisecondsSetting("EDoc", "ConnectTimeoutMs", "ESTOQUEVENDAS_EDOC_CONNECT_TIMEOUT_MS", 5000);
  } catch (const std::exception&) {
    return 5000;
  }
}

void TF_SEFAZ::Inicializa(double) {
  XMLCadastro = {};
  _Resultado = -1;
}

std::string TF_SEFAZ::NomeDocumento() const {
  switch (_TipoDocumento) {
    case TTipoDocumentoConsulta::tdCNPJ: return "CNPJ";
    case TTipoDocumentoConsulta::tdIE: return "IE";
    case TTipoDocumentoConsulta::tdCPF: return "CPF";
  }
  return "CNPJ";
}

void TF_SEFAZ::Progresso(const std::string& texto) {
  // Only the caption changes: posted work must not run here, inside the caller's save.
  LProgresso->SetCaption(texto);
}

void TF_SEFAZ::LeInfCad(const std::string& infCad, TXMLCadastro& d, bool comEndereco) {
  d.SituacaoCadastro = GetValueTag("cSit", infCad);
  d.Nome = DecodificaEntidadesHtml(GetValueTag("xNome", infCad));
  d.Fantasia = DecodificaEntidadesHtml(GetValueTag("xFant", infCad));
  d.CNPJ = GetValueTag("CNPJ", infCad);
  d.IE = GetValueTag("IE", infCad);
  d.UF = GetValueTag("UF", infCad);
  d.RegimeApuracao = GetValueTag("xRegApur", infCad);
  d.CNAE = GetValueTag("CNAE", infCad);
  if (!comEndereco) return;
  d.Endereco = GetValueTag("xLgr", infCad);
  if (std::string cpl = GetValueTag("xCpl", infCad); !cpl.empty()) d.Endereco += ", " + cpl;
  d.Endereco = DecodificaEntidadesHtml(d.Endereco);
  d.Numero = GetValueTag("nro", infCad);
  d.Bairro = DecodificaEntidadesHtml(GetValueTag("xBairro", infCad));
  if (FindString("<xMun>", infCad)) d.Cidade = DecodificaEntidadesHtml(GetValueTag("xMun", infCad));
  d.CEP = spine::SomenteNumeros(GetValueTag("CEP", infCad));
  if ((d.Cidade.empty() || d.Cidade == "-") && FindString("<cMun>", infCad))
    d.Cidade = CidadeDoMunicipio(GetValueTag("cMun", infCad), d.UF);
}

void TF_SEFAZ::ExecutaConsultaCadastro(const std::string& Documento, const std::string& UF, TXMLCadastro& c) {
  ParametrosEdoc p;
  if (!LeParametros(p)) {
    c.SituacaoCadastro.clear();
    c.SituacaoRetorno.clear();
    c.MotivoRetorno = "Parametros NFE não configurado para a empresa";
    return;
  }
  std::string resposta = LeCache(Documento, UF);
  try {
    if (resposta.empty()) {
      static net::HttpClient padrao;
      resposta = Pergunta(Http ? *Http : padrao, p, Documento, UF, TempoLimiteLeitura, TempoLimiteConexao);
      c.XML = resposta;
      if (core::Utf8Length(resposta) <= kMaxCacheChars && GuardaNoCache(resposta)) GravaCache(Documento, UF, resposta);
    }
    c.XML = resposta;
    if (FindString("EXCEPTION", resposta) || FindString("EspdManNFeException", resposta)) {
      c.SituacaoCadastro.clear();
      c.SituacaoRetorno.clear();
      c.MotivoRetorno = MotivoExcecao(resposta);
      return;
    }
    // A cut or unreadable answer was not checked, as if the manager had not been reached: a
    // status read from half an answer would block or pass the client on a guess.
    if (const std::string defeito = DefeitoDaResposta(resposta); !defeito.empty()) throw ESemResposta(defeito);
    c.SituacaoRetorno = GetValueTag("cStat", resposta);
    c.MotivoRetorno = GetValueTag("xMotivo", resposta);
    LeInfCad(GetValueTag("infCad", resposta), c, true);
  } catch (const ESemResposta& e) {
    c.SituacaoCadastro.clear();
    c.SituacaoRetorno.clear();
    c.MotivoRetorno = FalhaConexao(e.what());
  } catch (const std::exception& e) {
    c.SituacaoCadastro.clear();
    c.SituacaoRetorno.clear();
    c.MotivoRetorno = e.what();
  }
}

void TF_SEFAZ::MostraEndereco(const TXMLCadastro& c) {
  lbNome->SetCaption(c.Nome);
  rbEnderecoSefaz->SetCaption(c.Endereco + " " + c.Numero + " " + c.Bairro + " " + c.Cidade + "-" + c.UF);
  lbCEP->SetCaption(c.CEP);
}

int TF_SEFAZ::ConsultaCNPJ(const std::string& CNPJ, const std::string& UF, double CodigoEmpresa) {
  Progresso("Incializando variáveis de ambiente");
  Inicializa(CodigoEmpresa);
  _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
  _Documento = CNPJ;
  Progresso("Manager eDoc Consultando Sefaz");
  TXMLCadastro lido;
  try {
    ExecutaConsultaCadastro(CNPJ, UF, lido);
    XMLCadastro.XML = lido.XML;
    XMLCadastro.SituacaoRetorno = lido.SituacaoRetorno;
    XMLCadastro.MotivoRetorno = lido.MotivoRetorno;
    Progresso("Analisando retorno");
    Progresso("Retorno: " + lido.SituacaoRetorno + " - " + lido.MotivoRetorno);
  } catch (const std::exception&) {
    XMLCadastro.SituacaoRetorno.clear();
    Progresso("Conexão com eDoc falhou");
  }
  if (XMLCadastro.SituacaoRetorno == "111") {
    TXMLCadastro resposta = lido;
    resposta.XML = XMLCadastro.XML;
    if (!resposta.CEP.empty()) resposta.CEP = CepComTraco(resposta.CEP);
    XMLCadastro = resposta;
    MostraEndereco(XMLCadastro);
    return XMLCadastro.SituacaoCadastro == "1" ? kHabilitado : kNaoHabilitado;
  }
  if (XMLCadastro.SituacaoRetorno == "112") {
    const std::string ieCliente = InscricaoEstadualCliente(CNPJ);
    int resultado = kNaoHabilitado;
    const std::string& texto = XMLCadastro.XML;
    for (size_t de = texto.find("<infCad>"); de != std::string::npos; de = texto.find("<infCad>", de + 1)) {
      const size_t fim = texto.find("</infCad>", de);
      if (fim == std::string::npos) break;
      const std::string bloco = texto.substr(de + 8, fim - de - 8);
      const bool comEndereco = FindString("<ender>", bloco);
      LeInfCad(bloco, XMLCadastro, comEndereco);
      if (comEndereco) {
        if (!XMLCadastro.CEP.empty()) XMLCadastro.CEP = CepComTraco(XMLCadastro.CEP);
        MostraEndereco(XMLCadastro);
      }
      resultado = XMLCadastro.SituacaoCadastro == "1" ? kHabilitado : kNaoHabilitado;
      if (resultado == kHabilitado || (!ieCliente.empty() && spine::SomenteNumeros(XMLCadastro.IE) == ieCliente)) break;
    }
    return resultado;
  }
  return kSemResposta;
}

}  // namespace stock_query
