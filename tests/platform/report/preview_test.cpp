/*
 * Drives the preview model without a window, through its page, scroll and zoom calls, and checks
 * the resulting position. The fixture sets the viewport and the callbacks before the document, so
 * the callbacks also hear of the first page. Page changes pile up in a list while the status keeps
 * its latest text, which lets a test tell a real move from a call that changed nothing.
 */
#include <gtest/gtest.h>

#include "platform/report/preview.h"

using namespace report;

namespace {

// The pages have numbers but no items, since the model is asked about position and size, not
// content. Zero gives an empty document.
std::shared_ptr<Document> Pages(int n) {
  auto doc = std::make_shared<Document>();
  for (int i = 1; i <= n; ++i) {
    PageRecord p;
    p.number = i;
    doc->pages.push_back(p);
  }
  return doc;
}

// A viewer 820 pixels wide and 600 high: at page width an A4 page is 800 pixels wide and about
// 1131 high, so a page scrolls over about 551 pixels in steps of 60.
struct PreviewFixture : ::testing::Test {
  PreviewFixture() {
    model.SetViewport(820, 600);
    model.onPageChange = [this](int p) { changes.push_back(p); };
    model.onStatusChange = [this](const std::string& s) { status = s; };
    model.SetDocument(Pages(5));
  }
  PreviewModel model;
  std::vector<int> changes;
  std::string status;
};

}  // namespace

TEST_F(PreviewFixture, PagingStaysWithinTheDocumentAndReportsEachChange) {
  EXPECT_EQ(model.CurrentPage(), 1);
  EXPECT_EQ(status, "Página 1 de 5");
  model.GotoPage(3);
  EXPECT_EQ(model.CurrentPage(), 3);
  model.LastPage();
  model.NextPage();
  EXPECT_EQ(model.CurrentPage(), 5);
  // Clamped to page 5, which is already current, so nothing is reported. The same holds for the
  // two calls after FirstPage, and the list ends as 1, 3, 5, 1.
  model.GotoPage(99);
  model.FirstPage();
  model.PriorPage();
  model.GotoPage(-2);
  EXPECT_EQ(model.CurrentPage(), 1);
  EXPECT_EQ(changes, (std::vector<int>{1, 3, 5, 1}));
  EXPECT_EQ(status, "Página 1 de 5");
}

TEST_F(PreviewFixture, PageDownScrollsThenCrossesToTheNextPageTop) {
  ASSERT_EQ(model.StepY(), 60);
  ASSERT_EQ(model.MaxScrollY(), 552);
  model.PageDown();
  EXPECT_EQ(model.ScrollY(), 552);  // ten steps would pass the bottom: stops there
  EXPECT_EQ(model.CurrentPage(), 1);
  model.PageDown();
  EXPECT_EQ(model.CurrentPage(), 2);
  EXPECT_EQ(model.ScrollY(), 0);
  model.PageUp();
  EXPECT_EQ(model.CurrentPage(), 1);
  EXPECT_EQ(model.ScrollY(), 552);  // the previous page, from its bottom
  // Ten steps of 60 are 600, more than the 552 above, so one call reaches the top. The next has no
  // earlier page to go to and stays.
  model.PageUp();
  EXPECT_EQ(model.ScrollY(), 0);
  model.PageUp();
  EXPECT_EQ(model.CurrentPage(), 1);
  model.LastPage();
  model.ScrollToBottom();
  model.PageDown();
  EXPECT_EQ(model.CurrentPage(), 5);
  EXPECT_EQ(model.ScrollY(), 552);
  model.ScrollToTop();
  // ScrollBy counts steps, not pixels: 1 moves by 60.
  model.ScrollBy(0, 1);
  EXPECT_EQ(model.ScrollY(), 60);
  model.ScrollBy(-1, 0);
  EXPECT_EQ(model.ScrollX(), 0);
}

TEST_F(PreviewFixture, ZoomModesScaleThePage) {
  struct Case {
    ZoomMode mode;
    int percent;
    // The zoom expected back, rounded. A4 at 96 dpi is about 793.7 by 1122.5 pixels, so 800 /
    // 793.7 gives 101 and 580 / 1122.5 gives 52. The fit modes are passed 0 as percent.
    int effective;
  } cases[] = {
      {ZoomMode::PageWidth, 0, 101},   // 800 px for 210 mm at 96 dpi
      {ZoomMode::WholePage, 0, 52},    // 580 px for 297 mm
      {ZoomMode::Percent, 100, 100}, {ZoomMode::Percent, 10, 10},  {ZoomMode::Percent, 25, 25},
      {ZoomMode::Percent, 50, 50},   {ZoomMode::Percent, 75, 75},  {ZoomMode::Percent, 150, 150},
  };
  for (const auto& c : cases) {
    model.SetZoom(c.mode, c.percent);
    EXPECT_EQ(model.ZoomPercent(), c.effective);
  }
  model.SetZoom(ZoomMode::WholePage);
  EXPECT_EQ(model.MaxScrollY(), 0);
  // At 150 % the page is about 1190 pixels wide, more than the 820 of the view, so there is room
  // to scroll sideways.
  model.SetZoom(ZoomMode::Percent, 150);
  EXPECT_GT(model.MaxScrollX(), 0);
  model.ScrollBy(100, 100);
  EXPECT_EQ(model.ScrollX(), model.MaxScrollX());
  model.SetZoom(ZoomMode::PageWidth);
  EXPECT_EQ(model.ScrollX(), 0);  // clamped to the narrower page
}

TEST(Preview, WithoutPagesNothingMoves) {
  PreviewModel model;
  EXPECT_EQ(model.CurrentPage(), 0);
  model.NextPage();
  model.PageDown();
  EXPECT_EQ(model.CurrentPage(), 0);
  EXPECT_EQ(model.Page(), nullptr);
  // An empty document behaves like none: page 0 and no status text, as page numbers start at 1.
  model.SetDocument(Pages(0));
  EXPECT_EQ(model.StatusText(), "");
}
