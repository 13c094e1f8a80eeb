#pragma once
// The postal-code lookup: the address of a postal code from the ERP maker's service, recorded in
// the ERP's own city and postal-code tables, as a function (Consulta) or a search dialog (Pesquisa).
#include <memory>
#include <string>

#include "platform/db/clientdataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "stock_query/registry/isdm_cep.h"

namespace stock_query {

// A postal code of digits written with its dash before the sixth character ("01310100" is "01310-100").
std::string CepComTraco(const std::string& cep);

struct TDadosCEP {
  double IDCidade = 0;
  std::string CodigoMunicipio, CEP, Endereco, UF, Municipio, Bairro;
};

class TF_CEP : public ui::TForm {
 public:
  static constexpr int kEncontrado = 0;
  static constexpr int kNaoEncontrado = -1;
  static constexpr int kCancelado = -2;
  static constexpr int kFalhaServico = 9;

  explicit TF_CEP(ui::TComponent* owner);

  // 0 found (Dados filled, tables written), -1 not found or not written "00000-000", 9 the
  // service could not be reached or failed (or recording the address failed).
  int Consulta(const std::string& pCEP);
  // The dialog: -2 unless closed with OK, else Consulta of the chosen row's postal code.
  int Pesquisa();
  void Inicializa();
  void SincronizaTabelas();

  TDadosCEP Dados;
  // The remote-interface object of each call (tests give one with their HTTP client).
  std::shared_ptr<THTTPRIO> RIO;

  // ---- the dialog -----------------------------------------------------------------------------
  ui::TEdit *edMunicipio, *edUF, *edEndereco, *edBairro;
  ui::TSpinEdit* seLimite;
  ui::TButton* B_Localiza;  // "&Localizar"
  ui::TButton* B_OK;        // "&OK"
  ui::TButton* B_Cancela;   // "&Cancela"
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem *Localizar1, *OK1, *Cancela1;
  db::TClientDataSet CDS_Resultado{"CDS_Resultado"};
  db::TDataSource DS_Resultado{"DS_Resultado"};
  ui::TDBGrid* grdResultado;

  void B_LocalizaClick(ui::TObject* Sender);

 private:
  std::shared_ptr<ISDMCep> Cliente();
};

}  // namespace stock_query
