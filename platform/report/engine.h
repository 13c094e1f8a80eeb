#pragma once
// Pagination: a report and its rows become page records.
#include <functional>

#include "platform/core/datetime.h"
#include "platform/report/document.h"
#include "platform/report/model.h"
#include "platform/report/rowsource.h"

namespace report {

// Height in millimetres that a text needs at a width (0: one unbroken line per text line).
using TextMeasure = std::function<double(const Font&, const std::string& text, double width, bool wordWrap)>;

struct PaginateOptions {
  TextMeasure measure;         // empty: MeasureTextHeight
  core::TDateTime printedAt = 0;  // 0: the current clock
};

// The text a data element prints for a value: numbers and dates through the display pattern when
// there is one, everything else in its pt-BR text form; Null prints nothing.
std::string FormatValue(const core::Variant& value, const std::string& displayFormat);

// Lays the report out page by page. Without rows the detail bands print once (a form report such
// as a slip); with an empty row source they do not print at all. The report's and the bands'
// before-print handlers run during the call and may change the report.
Document Paginate(Report& report, RowSource* rows, const PaginateOptions& options = {});

// The measure used when none is given: the installed renderer's, so that what is laid out is what
// it draws; without one, the Liberation faces' own line spacing (TextHeight).
double MeasureTextHeight(const Font& font, const std::string& text, double width, bool wordWrap);

}  // namespace report
