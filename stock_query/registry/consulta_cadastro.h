#pragma once
// The taxpayer-registry query: whether a company (CNPJ and state) is enabled in the state's
// registry, asked of the e-document manager the company runs, with its answers kept a day in the
// database. Used as a service object (ConsultaCNPJ) by the order save checks, and as a dialog
// (ConsultaNovoCNPJ) that also offers the postal-code service's address. Only whole answers about a
// registration are kept; every failure (no connection, time-out, HTTP error, cut or unreadable
// answer) ends as an unreachable manager does. The manager is reached
// over https, or over plain http on the local machine; plain http to another machine only when
// the installation allows it ([EDoc] AllowPlainHttp=1 in the library's settings file, or
// ESTOQUEVENDAS_EDOC_ALLOW_PLAIN_HTTP=1), since its password goes with every request.
#include <memory>
#include <string>

#include "platform/net/http.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace stock_query {

class TF_CEP;

// The registry's answer (XML the whole answer text; the rest read from it).
struct TXMLCadastro {
  std::string XML;
  std::string SituacaoRetorno;   // cStat
  std::string MotivoRetorno;     // xMotivo, or why there is no answer
  std::string SituacaoCadastro;  // cSit: "1" enabled
  std::string Nome, Fantasia, CNPJ, IE, Endereco, Numero, Bairro, Cidade, CEP, UF, RegimeApuracao, CNAE;
};

enum class TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

class TF_SEFAZ : public ui::TForm {
 public:
  // The answers of ConsultaCNPJ.
  static constexpr int kHabilitado = 0;
  static constexpr int kNaoHabilitado = 1;
  static constexpr int kSemResposta = -1;
  // A state whose registry has no web service: its callers take it as enabled. This registry
  // never answers it; the code is kept for a registry that does.
  static constexpr int kUFSemWebservice = 2;

  explicit TF_SEFAZ(ui::TComponent* owner);
  ~TF_SEFAZ() override;

  // 0 when one registration of the CNPJ in the state is enabled, 1 when the one found is not,
  // -1 when there is no usable answer (no settings, the manager unreachable or answering with an
  // error, no registration, any other status); MotivoRetorno says why. Never raises, except from
  // the client look-ups of an answer with several registrations. The company argument is taken
  // but the settings of the session's company are used.
  int ConsultaCNPJ(const std::string& CNPJ, const std::string& UF, double CodigoEmpresa);
  // The dialog: the user picks the state, queries and confirms an address. Its result.
  int ConsultaNovoCNPJ(const std::string& CNPJ, double CodigoEmpresa);
  void Inicializa(double CodigoEmpresa);
  std::string NomeDocumento() const;
  // The query itself, into Cadastro.
  void ExecutaConsultaCadastro(const std::string& Documento, const std::string& UF, TXMLCadastro& Cadastro);

  TXMLCadastro XMLCadastro;
  // The manager's time-outs (milliseconds): the whole request's and the connection's, from the
  // installation's settings ([EDoc] TimeoutMs and ConnectTimeoutMs, or ESTOQUEVENDAS_EDOC_TIMEOUT_MS
  // and ESTOQUEVENDAS_EDOC_CONNECT_TIMEOUT_MS), 12 s and 5 s without them.
  int TempoLimiteLeitura = TempoLimitePadrao();
  int TempoLimiteConexao = TempoConexaoPadrao();
  static int TempoLimitePadrao();
  static int TempoConexaoPadrao();
  // The HTTP client the query uses (the program's own unless a test gives another).
  net::HttpClient* Http = nullptr;

  // ---- the dialog -----------------------------------------------------------------------------
  ui::TLabel* LProgresso;
  ui::TLabel* lbTipoDocumento;
  ui::TEdit* edDocumento;
  ui::TComboBox* cmbUF;
  ui::TButton* cxButton1;  // "&Prosseguir"
  ui::TPanel* pnEndereco;
  ui::TLabel* lbNome;
  ui::TLabel* lbEnderecoTitulo;
  ui::TRadioButton* rbEnderecoSefaz;
  ui::TRadioButton* rbEnderecoCep;
  ui::TLabel* lbEnderecoCepTitulo;
  ui::TLabel* lbCEP;
  ui::TButton* btnConfirmar;  // "C&onfirmar"

  void FormShow(ui::TObject* Sender);
  void cmbUFKeyPress(ui::TObject* Sender, ui::TKeyChar& Key) { Key = 0; }
  void cxButton1Click(ui::TObject* Sender);
  void btnConfirmarClick(ui::TObject* Sender);

  TF_CEP& CEP() { return *_F_CEP; }

 private:
  void Progresso(const std::string& texto);
  void MostraPainelEndereco(bool visivel);
  void MostraEndereco(const TXMLCadastro& cadastro);
  void LeInfCad(const std::string& infCad, TXMLCadastro& destino, bool comEndereco);

  double _CodigoEmpresa = 0;
  TTipoDocumentoConsulta _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
  std::string _Documento;
  int _Resultado = -1;
  TF_CEP* _F_CEP = nullptr;
  int v_Height = 0;
};

// The text between the first "<Tag>" and the first "</Tag>" when both occur; empty otherwise.
// Plain text search: a tag with attributes or a namespace prefix is not found.
std::string GetValueTag(const std::string& Tag, const std::string& Texto);
bool FindString(const std::string& Procura, const std::string& Texto);
// HTML character references ("&amp;", "&#231;", "&ccedil;") as the characters they stand for.
std::string DecodificaEntidadesHtml(const std::string& Texto);

}  // namespace stock_query
