#pragma once
// The registry check of a loading list's clients before the list goes to shipping: each company
// client of the list's orders is asked of the taxpayer registry, the answer is recorded on the
// order and the client, and a plain-text table shows the outcome. The supervisor's login releases a
// list whose clients could not all be checked.
#include <functional>
#include <string>

#include "framework/base_forms.h"
#include "framework/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace stock_query {

class TF_SEFAZ;

class TF_ExpedicaoNovoConsultaClienteSefaz : public framework::TF_Single_Form5 {
 public:
  explicit TF_ExpedicaoNovoConsultaClienteSefaz(ui::TComponent* owner);
  ~TF_ExpedicaoNovoConsultaClienteSefaz() override;

  bool bloqueado = false;
  double qtdeNaoConsultado = 0;
  std::string sMsg;
  double romaneioConsulta = 0;

  ui::TPanel* pnTopo;
  ui::TLabel* lblConsultandoRomaneio;
  ui::TProgressBar* barraProgressoConsulta;
  ui::TRichEdit* redtResultado;
  // The registry query the check asks (its own, freed with the dialog).
  TF_SEFAZ* F_SEFAZ = nullptr;
  // Who answers for the registry when set (a stand-in for answers the registry query never
  // gives); otherwise F_SEFAZ's ConsultaCNPJ.
  std::function<int(const std::string& cnpj, const std::string& uf, double empresa)> ConsultaRegistro;

  // The dispatch's entry: the dialog shown (and the check run) when the list needs it.
  void gerenciaConsultaClienteSefaz(double romaneio);
  void executaConsultaSefaz();
  // The supervisor's release: his right, then his login. Aborts silently without the right.
  bool validarPedidosSemConsulta();

  void FormShow(ui::TObject* Sender);
  void FormActivate(ui::TObject* Sender);
  void LimpaResultado();
  bool RomaneioExigeConsulta(double romaneio);
  void ConsultaClientesRomaneio(double romaneio);
  std::string UltimoBloqueioCliente(double cliente);

 private:
  void Linha(const std::string& texto, ui::TColor cor);
  // The row's end for a registry answer, with what it records.
  void RegistraResultado(int resultado, double pedido, double cliente, const std::string& cnpj, std::string& fim,
                         ui::TColor& cor);
  void RegistraOcorrenciaExpedicao(double cliente, const std::string& cnpj, const std::string& historico);
  void RegistraBloqueioExpedicao(double cliente);
  void AtualizaSituacaoSefazPedido(double pedido, const std::string& situacao);
  bool consultou_ = false;
};

// The supervisor's login for a list released without a complete check: the password is proved by
// a connection of its own.
class TF_ExpedicaoLogin : public framework::TF_Login_Confirmacao {
 public:
  explicit TF_ExpedicaoLogin(ui::TComponent* owner);
  bool Conectou() const { return conectou; }
  void FormShow(ui::TObject* Sender);
  void SenhaExit(ui::TObject* Sender);
};

extern TF_ExpedicaoNovoConsultaClienteSefaz* F_ExpedicaoNovoConsultaClienteSefaz;
extern TF_ExpedicaoLogin* F_ExpedicaoLogin;

// The result table's border line and title line.
inline constexpr const char* kBordaSefaz = "+--------+-------------------------------+-----------------+------------+";
inline constexpr const char* kTituloSefaz = "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |";

}  // namespace stock_query
