// Output files on a full disk: an error that names the file, and the old file left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/report/render.h"
#include "platform/report/workbook.h"
#include "tests/platform/report/test_files.h"

namespace {

// Built by hand, without pagination: lines are 6 apart, so the last sits at 10 + 39 * 6 = 244.
// They are numbered from 0, which makes "Linha 39 da página 5" the last text of a five-page
// document.
report::Document TextPages(int pages) {
  report::Document doc;
  for (int p = 1; p <= pages; ++p) {
    report::PageRecord page;
    page.number = p;
    for (int line = 0; line < 40; ++line) {
      report::PageItem item;
      item.box = {10, 10 + line * 6.0, 190, 5};
      item.text = "Linha " + std::to_string(line) + " da página " + std::to_string(p) + " com texto bastante";
      page.items.push_back(item);
    }
    doc.pages.push_back(page);
  }
  return doc;
}

// Multiplying by 7919 gives each row its own text (row 2 gets 15838), so 3000 rows cannot collapse
// into a few shared strings.
report::Workbook Rows(int rows) {
  report::Workbook book;
  auto& sheet = book.AddSheet("Plan1");
  for (int r = 0; r < rows; ++r) {
    sheet.Set(r, 0, report::Cell::Integer(r));
    sheet.Set(r, 1, report::Cell::Text("Produto de número " + std::to_string(r * 7919)));
    sheet.Set(r, 2, report::Cell::Number(r * 1.25, "#,##0.00"));
  }
  return book;
}

// One output path under test. The name labels failures and also names the writer's folder, and
// write gets the full path of the target.
struct Writer {
  const char* name;
  const char* file;
  std::function<void(const std::string&)> write;
};

std::vector<Writer> Writers() {
  return {
      {"pdf", "out.pdf", [](const std::string& path) { report::WritePdf(TextPages(5), path); }},
      {"print to file", "print.pdf",
       [](const std::string& path) {
         report::PrintOptions options;
         options.outputFile = path;
         report::PrintDocument(TextPages(5), options);
       }},
      {"png", "page.png", [](const std::string& path) { report::WritePagePng(TextPages(1), 0, path, 150); }},
      {"xlsx", "rows.xlsx", [](const std::string& path) { report::WriteXlsx(Rows(3000), path); }},
      {"xls", "rows.xls", [](const std::string& path) { report::WriteXls(Rows(3000), path); }},
  };
}

// Counts directory entries of whatever name, so a leftover temporary shows up without knowing what
// it is called.
size_t FilesIn(const std::filesystem::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

// The writer's target in a folder of its own, holding an earlier version "OLD".
std::filesystem::path OldFileIn(const std::filesystem::path& dir, const Writer& w) {
  std::filesystem::create_directories(dir);
  const auto target = dir / w.file;
  report_test::WriteFile(target, "OLD");
  return target;
}

}  // namespace

TEST(FullDisk, FailureNamesTheFileAndLeavesTheOldOneAsItWas) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const auto dir = report_test::TempDir() / w.name;
    const auto target = OldFileIn(dir, w);
    // Stays empty if the writer does not throw, and then the search for the path below fails the
    // test.
    std::string error;
    {
      // The limit lasts to the end of this block, so the checks after it run without it. The other
      // test shows that each output is larger than 2048 bytes, so the limit falls inside the
      // writing.
      report_test::DiskFullAt full(2048);
      try {
        w.write(target.string());
      } catch (const std::exception& e) {
        error = e.what();
      }
    }
    EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    EXPECT_EQ(report_test::ReadFile(target), "OLD");
    EXPECT_EQ(FilesIn(dir), 1u);  // no temporary file left behind
  }
}

TEST(FullDisk, WithRoomTheFileIsReplacedWhole) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const auto dir = report_test::TempDir() / w.name;
    const auto target = OldFileIn(dir, w);
    w.write(target.string());
    const std::string bytes = report_test::ReadFile(target);
    // Same number as the limit above: an output that fitted in 2048 bytes would never meet the
    // full disk there.
    EXPECT_GT(bytes.size(), 2048u);
    EXPECT_NE(bytes, "OLD");
    EXPECT_EQ(FilesIn(dir), 1u);
    // A temporary created for its owner alone keeps that mode when renamed over the target, and
    // other users could then no longer read the output.
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::others_read);
  }
  // Last line of the last page: the PDF is complete, not just larger than the limit.
  EXPECT_NE(report_test::PdfText(report_test::TempDir() / "pdf" / "out.pdf").find("Linha 39 da página 5"),
            std::string::npos);
}
