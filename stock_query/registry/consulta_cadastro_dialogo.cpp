// The dialog of TF_SEFAZ: the state to ask for, the answer's address or the postal-code service's.
#include "platform/ui/services.h"
#include "stock_query/registry/consulta_cadastro.h"
#include "stock_query/registry/pesquisa_cep.h"

namespace stock_query {

namespace {

// cmbUF is filled from this list and cxButton1Click turns the chosen index back into a code with
// it, so the combo must keep this order.
const std::vector<std::string> kEstados = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                           "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// The dialog's own result after the postal-code check: the address is found (0), the answer stands
// without the service's address (1 or 3), or the user is asked to try again.
constexpr int kCepNaoEncontrado = 3;

}  // namespace

TF_SEFAZ::TF_SEFAZ(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("F_SEFAZ");
  SetCaption("Consulta Cadastro");
  SetBounds(0, 0, 560, 292);
  lbTipoDocumento = ui::Make<ui::TLabel>(this, "lbTipoDocumento", this);
  lbTipoDocumento->SetBounds(12, 15, 40, 14);
  edDocumento = ui::Make<ui::TEdit>(this, "edDocumento", this);
  edDocumento->SetBounds(56, 12, 150, 21);
  edDocumento->SetReadOnly(true);
  cmbUF = ui::Make<ui::TComboBox>(this, "cmbUF", this);
  cmbUF->SetBounds(216, 12, 64, 21);
  cmbUF->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cmbUF->SetItems(kEstados);
  // The handler zeroes the key, so typing a letter does not change the state.
  cmbUF->OnKeyPress = [this](ui::TObject* s, ui::TKeyChar& k) { cmbUFKeyPress(s, k); };
  cxButton1 = ui::Make<ui::TButton>(this, "cxButton1", this);
  cxButton1->SetBounds(292, 10, 100, 25);
  cxButton1->SetCaption("&Prosseguir");
  cxButton1->OnClick = [this](ui::TObject* s) { cxButton1Click(s); };
  // The longest steps' texts take two lines.
  LProgresso = ui::Make<ui::TLabel>(this, "LProgresso", this);
  LProgresso->SetBounds(12, 44, 536, 32);
  LProgresso->SetAutoSize(false);
  LProgresso->SetWordWrap(true);
  pnEndereco = ui::Make<ui::TPanel>(this, "pnEndereco", this);
  pnEndereco->SetBounds(0, 82, 560, 164);
  pnEndereco->SetBevelOuter(ui::TBevelCut::bvNone);
  lbNome = ui::Make<ui::TLabel>(this, "lbNome", pnEndereco);
  lbNome->SetBounds(12, 4, 536, 16);
  lbNome->SetAutoSize(false);
  lbEnderecoTitulo = ui::Make<ui::TLabel>(this, "lbEnderecoTitulo", pnEndereco);
  lbEnderecoTitulo->SetBounds(12, 28, 200, 14);
  lbEnderecoTitulo->SetCaption("Endereço:");
  rbEnderecoSefaz = ui::Make<ui::TRadioButton>(this, "rbEnderecoSefaz", pnEndereco);
  rbEnderecoSefaz->SetBounds(24, 46, 524, 20);
  // Confirming without touching the choice keeps the registry's address.
  rbEnderecoSefaz->SetChecked(true);
  lbCEP = ui::Make<ui::TLabel>(this, "lbCEP", pnEndereco);
  lbCEP->SetBounds(44, 68, 200, 14);
  lbEnderecoCepTitulo = ui::Make<ui::TLabel>(this, "lbEnderecoCepTitulo", pnEndereco);
  lbEnderecoCepTitulo->SetBounds(12, 94, 250, 14);
  lbEnderecoCepTitulo->SetCaption("Endereço referente ao CEP:");
  rbEnderecoCep = ui::Make<ui::TRadioButton>(this, "rbEnderecoCep", pnEndereco);
  rbEnderecoCep->SetBounds(24, 112, 524, 20);
  // The progress (it ends with the registry's reason), the name and the postal code are the
  // answer's: an "&" in them is a letter ("Boi & Cia").
  for (ui::TLabel* dado : {LProgresso, lbNome, lbCEP}) dado->SetShowAccelChar(false);
  btnConfirmar = ui::Make<ui::TButton>(this, "btnConfirmar", this);
  btnConfirmar->SetBounds(448, 0, 100, 25);
  btnConfirmar->SetCaption("C&onfirmar");
  btnConfirmar->SetEnabled(false);
  btnConfirmar->OnClick = [this](ui::TObject* s) { btnConfirmarClick(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  // Taken at full size, before MostraPainelEndereco first shrinks the form; both heights are
  // worked out from it.
  v_Height = Height();
  _F_CEP = ui::Make<TF_CEP>(this, "F_CEP");
}

// The arguments are stored first because FormShow and cxButton1Click read them while ShowModal
// runs. What comes back is the outcome of the last query, or -1 if a new form is closed without
// one, not which button closed it.
int TF_SEFAZ::ConsultaNovoCNPJ(const std::string& CNPJ, double CodigoEmpresa) {
  _CodigoEmpresa = CodigoEmpresa;
  _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
  _Documento = CNPJ;
  ShowModal();
  return _Resultado;
}

void TF_SEFAZ::FormShow(ui::TObject*) {
  lbTipoDocumento->SetCaption(NomeDocumento());
  edDocumento->SetText(_Documento);
  MostraPainelEndereco(false);
  LProgresso->SetCaption("Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\".");
}

// Runs the registry query and then, when it gave a postal code, the address look-up, whose outcome
// replaces the registry's. A registration that is not enabled (1) thus ends as 0 when its postal
// code is found and as 3 when it is not; SituacaoCadastro still tells whether it is enabled.
// Without a postal code, 0 or 1 stands.
void TF_SEFAZ::cxButton1Click(ui::TObject*) {
  const int uf = cmbUF->ItemIndex();
  _Resultado = ConsultaCNPJ(_Documento, uf >= 0 ? kEstados[uf] : std::string(), _CodigoEmpresa);
  // -1 passes the first test, but ConsultaCNPJ clears XMLCadastro at its start and leaves CEP
  // empty without a usable answer, so no look-up follows.
  if (_Resultado < 2 && !XMLCadastro.CEP.empty()) {
    Progresso("Validando CEP...");
    switch (_F_CEP->Consulta(XMLCadastro.CEP)) {
      case TF_CEP::kNaoEncontrado:
        Progresso("CEP não encontrado!");
        rbEnderecoCep->SetCaption("CEP não encontrado!");
        rbEnderecoCep->SetEnabled(false);
        _Resultado = kCepNaoEncontrado;
        break;
      case TF_CEP::kEncontrado: {
        const TDadosCEP& d = _F_CEP->Dados;
        Progresso("Escolha o endereço e clique em \"Confirmar\".");
        rbEnderecoCep->SetCaption(d.Endereco + " " + d.Bairro + " " + d.Municipio + "-" + d.UF);
        // An earlier query in the same dialog may have disabled this choice.
        rbEnderecoCep->SetEnabled(true);
        _Resultado = 0;
        break;
      }
      default:
        Progresso("Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e tente consultar "
                  "novamente.");
        _Resultado = TF_CEP::kFalhaServico;
    }
  }
  if (_Resultado == 0 || _Resultado == 1 || _Resultado == kCepNaoEncontrado) {
    MostraPainelEndereco(true);
    btnConfirmar->SetEnabled(true);
    return;
  }
  // Yes leaves the form open for another query; No closes it, and ConsultaNovoCNPJ returns the
  // failed result.
  if (ui::MessageDlg("Deseja efetuar nova consulta?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
    if (cmbUF->CanFocus()) SetActiveControl(cmbUF);
  } else {
    SetModalResult(ui::mrCancel);
  }
}

// The form grows by the address panel; the confirm button stays at its foot either way.
void TF_SEFAZ::MostraPainelEndereco(bool visivel) {
  // Worked from v_Height and not from the current height, so repeated calls do not add up. With
  // 292 and a panel of 164 the form is 128 high when the panel is hidden, and the button, placed
  // after the resize, sits at 128 - 25 - 12 = 91, or at 255 when it is shown.
  SetHeight(visivel ? v_Height : v_Height - pnEndereco->Height());
  pnEndereco->SetVisible(visivel);
  btnConfirmar->SetTop(Height() - btnConfirmar->Height() - 12);
}

// The confirmed address ends up in XMLCadastro: the registry's is already there, the service's is
// copied over it. CEP stays, since the look-up was made with it.
void TF_SEFAZ::btnConfirmarClick(ui::TObject*) {
  if (rbEnderecoCep->Checked()) {
    const TDadosCEP& d = _F_CEP->Dados;
    XMLCadastro.Endereco = d.Endereco;
    XMLCadastro.Bairro = d.Bairro;
    XMLCadastro.Cidade = d.Municipio;
    XMLCadastro.UF = d.UF;
    // The house number came with the registry's street and must not be joined to the service's.
    XMLCadastro.Numero.clear();
  }
  SetModalResult(ui::mrOk);
}

}  // namespace stock_query
