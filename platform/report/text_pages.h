#pragma once
// Printing on a character printer (a dot-matrix one): pages of a fixed number of lines of a fixed
// number of columns, written at row and column, sent to the printer's queue as its own bytes, kept
// as a plain text file, or shown as pages of a report.
#include <string>
#include <vector>

#include "platform/report/document.h"

namespace report {

// The control codes of a character printer's family and the code page it prints in.
struct TextPrinterProfile {
  std::string name;
  std::string reset;                      // before the first page
  std::string (*pageLength)(int lines);   // sets the form's length in lines
  std::string lineEnd = "\r\n";
  std::string formFeed = "\f";
  std::string codePage = "CP850";         // what the printer's characters are, for iconv
};
// ESC @, ESC C n, CR LF, FF; the multilingual code page.
const TextPrinterProfile& EpsonProfile();

class TextPages {
 public:
  TextPages(int columns, int linesPerPage);

  int Columns() const { return columns_; }
  int LinesPerPage() const { return lines_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }

  // Writes `text` from column `column` of row `row` of the current page (both from 1); what runs
  // past the last column is cut, as the printer would not print it. Rows outside the page raise
  // EReportError: a layout that does not fit its form is a fault, not something to drop silently.
  // A control character of the text (below 32) takes its column as a blank.
  void Print(int row, int column, const std::string& text);
  // The same with the text's last character at column `lastColumn`.
  void PrintRight(int row, int lastColumn, const std::string& text);
  void NewPage();

  // Every page's lines, each page exactly LinesPerPage lines, without trailing blanks.
  std::vector<std::string> Lines() const;
  // The lines, each ended by '\n' (UTF-8).
  std::string PlainText() const;
  // What the printer receives: the profile's reset and form length, each page's lines and a form
  // feed after it, in the profile's code page (a character it lacks prints as '?').
  std::string PrinterBytes(const TextPrinterProfile& profile) const;
  // The pages as a report's pages, in a fixed-pitch face, for the preview.
  Document AsDocument(const std::string& title) const;

 private:
  std::vector<std::string>& Row(int row);

  int columns_, lines_;
  // Per page, per row, the characters (UTF-8 sequences) of each column.
  std::vector<std::vector<std::vector<std::string>>> pages_;
};

// A printer queue that takes a job's bytes unchanged.
class IRawPrinter {
 public:
  virtual ~IRawPrinter() = default;
  // Raises EReportError when the queue does not take the job.
  virtual void Send(const std::string& queue, const std::string& bytes, const std::string& jobName) = 0;
};
// Installing returns the previous one (nullptr restores the default, the system's `lp` in raw
// mode, run without a shell).
IRawPrinter* SetRawPrinter(IRawPrinter* printer);
void SendRaw(const std::string& queue, const std::string& bytes, const std::string& jobName);

}  // namespace report
