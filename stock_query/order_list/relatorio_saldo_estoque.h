#pragma once
// The printed stock balance of the order list's balance dialog: the day's quota of a sales region
// or a sales team per product, what was sold and what is left, rows shaded one in two. A4
// portrait, shown in the preview, printed or saved as PDF from there.
#include <string>

#include "platform/db/dataset.h"
#include "platform/report/dataset_rows.h"
#include "platform/report/page_report.h"

namespace stock_query {

class TRelatorioSaldoEstoque {
 public:
  // `rotuloGrupo` heads the line of the region or team, whose text is the field `campoGrupo`;
  // `detalhe` names the detail band.
  TRelatorioSaldoEstoque(const db::TDataSet& consulta, const std::string& rotuloGrupo, const std::string& campoGrupo,
                         const std::string& detalhe);

  report::TPageReport ppLayout;
  report::DataSetRows ppPipeline;

  // The company logo into the page header the first time only; a logo that cannot be read keeps
  // the image empty.
  void CarregaLogotipo();
  // The shading of the detail row: the colour for odd rows, white for even ones.
  void SombreiaLinha(report::Band& banda, int linha);
  // The user the footer names.
  void SetUsuario(const std::string& usuario);

  static constexpr int kCorSombra = 14408667;
  static constexpr const char* kFormatoQuantidade = ",0.###";
};

}  // namespace stock_query
