#pragma once
// The standard printed page of the library's listings: the company logo, the title, the date and
// time of printing and the page number, on A4 portrait in millimetres.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/db/dataset.h"
#include "platform/report/document.h"
#include "platform/report/engine.h"
#include "platform/report/model.h"
#include "platform/ui/component.h"

namespace framework {

class TF_Relatorio_Default5 : public ui::TComponent {
 public:
  explicit TF_Relatorio_Default5(ui::TComponent* owner);

  report::Report QuickRep;
  report::Band* QRBand2;  // page header
  report::Band* QRBand4;  // page footer
  // Elements by their design names: QRLabel1 (title), QRImage1 (logo), QRShape2, QRLabel4,
  // QRLabel2 ("Emissão:"), QRSysData1, QRLabel3 ("Página:"), QRSysData2, ShapeRodape.
  report::Element& Item(const std::string& name);

  db::TDataSet* DataSet = nullptr;  // the rows; none prints the bands once
  report::PaginateOptions Options;

  void SetTitulo(const std::string& title);
  std::string Titulo() const;

  // Both load the company logo, at most once per report.
  void QuickRepBeforePrint();
  void QRBand2BeforePrint();

  // The pages of the report (the logo is read on the first run).
  std::shared_ptr<const report::Document> Prepare();
  // The report's own preview window ("Visualização", maximised, whole page, PDF as save type).
  void Preview();
  // Straight to the default printer.
  void Print();

  // Where the logo comes from: the session company's picture, or nothing. Tests replace it.
  using LogoSource = std::function<std::optional<std::string>()>;
  static LogoSource& Logotipo();
  // The picture of the design, kept when the company has no logo.
  static const std::string& DesignPicture();

 private:
  void CarregaLogotipo();
};

}  // namespace framework
