/*
 * Finds the address of a postal code through the SOAP client and records it in the city and
 * postal-code tables. Pesquisa shows the form, where B_LocalizaClick fills the in-memory
 * CDS_Resultado; on OK the current row's code goes to Consulta, which asks the service again,
 * fills Dados and calls SincronizaTabelas. That last step works from Dados alone, so Dados has to
 * be filled first. Consulta turns exceptions into a return code, while the search button lets them
 * through.
 */
#include "stock_query/registry/pesquisa_cep.h"

#include "platform/core/exceptions.h"
#include "platform/ui/application.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace stock_query {

namespace {

// The whole text has to be a number. std::stod stops at the first character it cannot use, so
// "12a" reads 2 of 3 characters and is refused; its own exceptions for an empty or out-of-range
// text end in the same EConvertError.
double Numero(const std::string& texto, const char* campo) {
  try {
    size_t lido = 0;
    double v = std::stod(texto, &lido);
    if (lido == texto.size()) return v;
  } catch (const std::exception&) {
  }
  throw core::EConvertError("'" + texto + "' is not a valid number (" + campo + ")");
}

// A criterion's caption over its edit.
ui::TEdit* Criterio(TF_CEP* f, const char* nome, const char* rotulo, int left, int top, int width) {
  // The edit starts 16 below the caption's top: a criterion placed at top 10 has its edit at 26,
  // level with seLimite.
  auto* l = ui::Make<ui::TLabel>(f, std::string("lb") + nome, f);
  l->SetBounds(left, top, width, 14);
  l->SetCaption(rotulo);
  auto* e = ui::Make<ui::TEdit>(f, std::string("ed") + nome, f);
  e->SetBounds(left, top + 16, width, 21);
  e->SetCharCase(ui::TEditCharCase::ecUpperCase);
  return e;
}

ui::TButton* Botao(TF_CEP* f, const char* nome, const char* texto, int left, int top) {
  auto* b = ui::Make<ui::TButton>(f, nome, f);
  b->SetBounds(left, top, 100, 25);
  b->SetCaption(texto);
  return b;
}

}  // namespace

// Five characters or fewer come back unchanged, so an empty code stays empty. The input must have
// no dash yet, as none is looked for.
std::string CepComTraco(const std::string& cep) { return cep.size() > 5 ? cep.substr(0, 5) + "-" + cep.substr(5) : cep; }

TF_CEP::TF_CEP(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("F_CEP");
  SetCaption("Pesquisa CEP");
  SetKeyPreview(true);
  SetBounds(0, 0, 640, 420);
  edMunicipio = Criterio(this, "Municipio", "Município", 12, 10, 260);
  edUF = Criterio(this, "UF", "UF", 284, 10, 44);
  edEndereco = Criterio(this, "Endereco", "Endereço", 12, 54, 316);
  edBairro = Criterio(this, "Bairro", "Bairro", 340, 54, 168);
  auto* limite = ui::Make<ui::TLabel>(this, "lbLimite", this);
  limite->SetBounds(340, 10, 168, 14);
  limite->SetCaption("Limitar ao máximo");
  seLimite = ui::Make<ui::TSpinEdit>(this, "seLimite", this);
  seLimite->SetBounds(340, 26, 80, 21);
  seLimite->SetValue(30);
  limite->SetFocusControl(seLimite);
  auto* resultados = ui::Make<ui::TLabel>(this, "lbResultados", this);
  resultados->SetBounds(12, 100, 200, 14);
  resultados->SetCaption("Resultados");
  B_Localiza = Botao(this, "B_Localiza", "&Localizar", 528, 24);
  B_Localiza->OnClick = [this](ui::TObject* s) { B_LocalizaClick(s); };
  B_OK = Botao(this, "B_OK", "&OK", 424, 383);
  B_OK->OnClick = [this](ui::TObject*) { SetModalResult(ui::mrOk); };
  B_Cancela = Botao(this, "B_Cancela", "&Cancela", 528, 383);
  B_Cancela->OnClick = [this](ui::TObject*) { SetModalResult(ui::mrCancel); };

  // These definitions must exist before B_LocalizaClick calls CreateDataSet, and their names are
  // the ones used there, in the grid columns and in Pesquisa. The first entry spells out std::pair
  // so that the braced ones after it take its type.
  for (auto [nome, tamanho] : {std::pair{"Cep", 20}, {"Endereco", 100}, {"Bairro", 100}, {"Municipio", 100}, {"Uf", 20}})
    CDS_Resultado.FieldDefs().Add(nome, db::ftString, tamanho);
  DS_Resultado.SetDataSet(&CDS_Resultado);
  grdResultado = ui::Make<ui::TDBGrid>(this, "grdResultado", this);
  grdResultado->SetBounds(12, 116, 616, 257);
  grdResultado->SetDataSource(&DS_Resultado);
  grdResultado->SetReadOnly(true);
  for (auto [campo, titulo] : {std::pair{"Cep", "CEP"}, {"Endereco", "Endereco"}, {"Bairro", "Bairro"},
                               {"Municipio", "Municipio"}, {"Uf", "UF"}})
    grdResultado->AddColumn(campo, titulo);
  // A double click closes the form as OK does; Pesquisa then reads the row the dataset stands on.
  grdResultado->OnDblClick = [this](ui::TObject*) { SetModalResult(ui::mrOk); };

  PopupMenu1 = ui::Make<ui::TPopupMenu>(this, "PopupMenu1");
  Localizar1 = PopupMenu1->AddItem(this, "Localizar1", "&Localizar", ui::TextToShortCut("F3"));
  Localizar1->OnClick = [this](ui::TObject*) { B_Localiza->Click(); };
  OK1 = PopupMenu1->AddItem(this, "OK1", "&OK", ui::TextToShortCut("Enter"));
  OK1->OnClick = [this](ui::TObject*) { SetModalResult(ui::mrOk); };
  Cancela1 = PopupMenu1->AddItem(this, "Cancela1", "&Cancela", ui::TextToShortCut("Esc"));
  Cancela1->OnClick = [this](ui::TObject*) { SetModalResult(ui::mrCancel); };
  grdResultado->SetPopupMenu(PopupMenu1);
  SetPopupMenu(PopupMenu1);
}

void TF_CEP::Inicializa() { Dados = {}; }

std::shared_ptr<ISDMCep> TF_CEP::Cliente() {
  // A fresh client each call, through the given remote-interface object when there is one.
  return CriaClienteISDMCep(false, {}, RIO ? std::make_shared<THTTPRIO>(*RIO) : nullptr);
}

int TF_CEP::Consulta(const std::string& pCEP) {
  // Only the length and the dash are checked, not the digits. A text refused here returns before
  // Inicializa, so Dados keeps what an earlier call left in it.
  if (pCEP.size() != 9 || pCEP[5] != '-') return kNaoEncontrado;
  Inicializa();
  try {
    const ConfiguracaoCep cfg = LeConfiguracaoCep();
    // The service gets the code without its dash: "01310-100" is sent as "01310100".
    const CepStructArray lista = Cliente()->ConsultaCep(cfg.hashAut, pCEP.substr(0, 5) + pCEP.substr(6), cfg.info);
    if (lista.empty()) return kNaoEncontrado;
    // Only the first address counts when the service returns several.
    const CepStruct& c = lista.front();
    Dados.CodigoMunicipio = c.cod_munic;
    Dados.CEP = CepComTraco(c.cep);
    Dados.Endereco = c.endereco;
    Dados.UF = c.uf;
    Dados.Municipio = c.nome_munic;
    Dados.Bairro = c.bairro;
    // An exception from the tables also ends in kFalhaServico, with the address already in Dados.
    SincronizaTabelas();
    return kEncontrado;
  } catch (const std::exception&) {
    return kFalhaServico;
  }
}

void TF_CEP::SincronizaTabelas() {
  // The city is matched by state and name exactly as the service spells them; the municipality
  // code takes no part in the match.
  spine::SharedQuery cidade("SELECT ID_CIDADE FROM VELKA_FIN.CIDADE WHERE UF = :UF AND DESCRICAO = :DESCRICAO");
  cidade.ParamByName("UF").SetAsString(Dados.UF);
  cidade.ParamByName("DESCRICAO").SetAsString(Dados.Municipio);
  cidade.Open();
  if (!cidade.IsEmpty()) {
    Dados.IDCidade = cidade.FieldByName("ID_CIDADE").AsFloat();
  } else {
    // A sequence number is drawn only for a city not yet in the table, and serves as both
    // ID_CIDADE and CODIGO.
    Dados.IDCidade = spine::ProximoSequencial("VELKA_FIN.SQ_CIDADE");
    spine::SharedQuery nova(
        "INSERT INTO VELKA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)\n"
        "VALUES (:ID_CIDADE, :ID_CIDADE, :DESCRICAO, :UF, :CODIGO_MUNICIPIO_IBGE)");
    nova.ParamByName("ID_CIDADE").SetAsFloat(Dados.IDCidade);
    nova.ParamByName("DESCRICAO").SetAsString(Dados.Municipio);
    nova.ParamByName("UF").SetAsString(Dados.UF);
    // The municipality code has to be numeric only when a city is added; otherwise EConvertError
    // stops both inserts.
    nova.ParamByName("CODIGO_MUNICIPIO_IBGE").SetAsFloat(Numero(Dados.CodigoMunicipio, "cod_munic"));
    nova.ExecSQL();
  }
  spine::SharedQuery cep("SELECT CEP FROM VELKA_FIN.CEP WHERE CEP = :CEP");
  cep.ParamByName("CEP").SetAsString(Dados.CEP);
  cep.Open();
  // A postal code already recorded is left as it is, even if the service now gives another street
  // or district.
  if (!cep.IsEmpty()) return;
  spine::SharedQuery novo(
      "INSERT INTO VELKA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) VALUES (:CEP, :LOGRADOURO, :CODIGO_CIDADE, :BAIRRO)");
  novo.ParamByName("CEP").SetAsString(Dados.CEP);
  novo.ParamByName("LOGRADOURO").SetAsString(Dados.Endereco);
  novo.ParamByName("CODIGO_CIDADE").SetAsFloat(Dados.IDCidade);
  novo.ParamByName("BAIRRO").SetAsString(Dados.Bairro);
  novo.ExecSQL();
}

void TF_CEP::B_LocalizaClick(ui::TObject*) {
  const ConfiguracaoCep cfg = LeConfiguracaoCep();
  // The service is asked before the dataset is closed, so a failed search leaves the earlier rows
  // in the grid.
  const CepStructArray lista = Cliente()->ConsultaEndereco(cfg.hashAut, edEndereco->Text(), edBairro->Text(),
                                                           edMunicipio->Text(), edUF->Text(), seLimite->Value(), cfg.info);
  CDS_Resultado.Close();
  CDS_Resultado.CreateDataSet();
  for (const CepStruct& c : lista) {
    CDS_Resultado.Append();
    CDS_Resultado.FieldByName("Cep").SetAsString(CepComTraco(c.cep));
    CDS_Resultado.FieldByName("Endereco").SetAsString(c.endereco);
    CDS_Resultado.FieldByName("Bairro").SetAsString(c.bairro);
    CDS_Resultado.FieldByName("Municipio").SetAsString(c.nome_munic);
    CDS_Resultado.FieldByName("Uf").SetAsString(c.uf);
    CDS_Resultado.Post();
  }
  // Appending leaves the dataset on the last row; going back to the first makes that the one OK
  // takes if the user does not move.
  CDS_Resultado.First();
  if (grdResultado->CanFocus()) SetActiveControl(grdResultado);
}

int TF_CEP::Pesquisa() {
  if (ShowModal() != ui::mrOk) return kCancelado;
  // The dataset is not active until a search has run, so that is tested before IsEmpty. Without a
  // row the empty text fails Consulta's format check, and the result is kNaoEncontrado rather than
  // kCancelado.
  const std::string cep = CDS_Resultado.Active() && !CDS_Resultado.IsEmpty() ? CDS_Resultado.FieldByName("Cep").AsString()
                                                                              : std::string();
  return Consulta(cep);
}

}  // namespace stock_query
