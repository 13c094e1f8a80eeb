#pragma once
// The four printed slip forms: one A4 page of four bands (delivery receipt, payer's receipt,
// registration slip, compensation slip) whose controls the fill writes by name. A form lives for
// one output call; nothing here needs the toolkit.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/model.h"

namespace cobranca {

enum class TTipoFormulario { Boleto, BoletoSemRegistro, Boleto104, Boleto021 };

// The band names, the same on every form.
inline constexpr const char* kBandaEntrega = "QRBandComprovanteEntrega";
inline constexpr const char* kBandaRecibo = "QRSubDetail1";
inline constexpr const char* kBandaRegistro = "QRFichaRegistro";
inline constexpr const char* kBandaCompensacao = "bandDetalhe";

// A band of the slip and the suffix of its control names.
struct TBandaBoleto {
  const char* banda;
  const char* sufixo;
  friend bool operator==(const TBandaBoleto& a, const TBandaBoleto& b) {
    return std::string_view(a.banda) == b.banda;
  }
};
inline constexpr TBandaBoleto kEntrega{kBandaEntrega, "Entrega"};
inline constexpr TBandaBoleto kRecibo{kBandaRecibo, ""};
inline constexpr TBandaBoleto kRegistro{kBandaRegistro, "2"};
inline constexpr TBandaBoleto kCompensacao{kBandaCompensacao, "3"};

// The beneficiary's cell of the payer's receipt, the registration slip and the compensation slip,
// in the form's units (96 to the inch): the tops of the name, the address line and the caption
// with an address line, and of the name and the caption without one, when the name takes the
// address line's place.
struct TCelulaBeneficiario {
  double nome, endereco, legenda, nomeSemEndereco, legendaSemEndereco;
};
const TCelulaBeneficiario& CelulaBeneficiario(const TBandaBoleto& banda);
inline constexpr double kMmPorUnidade = 25.4 / 96;

class TFormularioBoleto {
 public:
  virtual ~TFormularioBoleto() = default;
  TFormularioBoleto(const TFormularioBoleto&) = delete;
  TFormularioBoleto& operator=(const TFormularioBoleto&) = delete;

  TTipoFormulario Tipo() const { return tipo_; }
  report::Report Relatorio;

  // The printer of the form's stored settings (empty: the default printer) and the one the pages
  // are prepared for; the latter changes nothing of what is printed.
  std::string Impressora;
  std::string ImpressoraPreparacao;

  // The 44 barcode digits the compensation band draws: as vector bars, or as the 1-and-3-pixel
  // picture when the slip becomes a picture.
  std::string CodigoBarras;
  bool BarrasComoImagem = false;
  // The instruction lines the fill wrote into the memos, as it built them (unclipped).
  std::vector<std::string> Instrucoes;

  // The control of that name in any band; a name the form does not hold is a programming error.
  report::Element& Controle(const std::string& nome);
  report::Element* Procurar(const std::string& nome);
  report::Band& Banda(const std::string& nome);
  // Drawing order within the control's band: in front of every other control, or behind them.
  void TrazerParaFrente(const std::string& nome);
  void EnviarParaTras(const std::string& nome);
  // The brand logos of one band (the default logo first), by control name.
  const std::vector<std::string>& Logotipos(const std::string& banda) const;

 protected:
  explicit TFormularioBoleto(TTipoFormulario tipo);
  void RegistrarLogotipo(const std::string& banda, const std::string& nome) { logos_[banda].push_back(nome); }

 private:
  TTipoFormulario tipo_;
  std::map<std::string, std::vector<std::string>> logos_;
};

// The general form, for every bank without a form of its own.
class TBoleto : public TFormularioBoleto {
 public:
  TBoleto();
};

// Bank "399" when the title is not registered: the older wording.
class TBoletoSemRegistro : public TFormularioBoleto {
 public:
  TBoletoSemRegistro();
};

class TBoleto104 : public TFormularioBoleto {
 public:
  TBoleto104();
};

class TBoleto021 : public TFormularioBoleto {
 public:
  TBoleto021();
};

// The brands with a logo on the general form, in the order the form holds them.
const std::vector<std::string>& MarcasLogotipo();
// The neutral picture that stands for a bank's logo: a framed box with the bank code.
report::Picture LogotipoNeutro(const std::string& codigoBanco);

}  // namespace cobranca
