// The Qt renderer: toolkit start-up, fonts, painting, text heights and the output devices.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "platform/report/output_file.h"
#include "platform/report/qt_paint.h"
#include "platform/report/qt_renderer.h"
#include "platform/report/render.h"

namespace report {

namespace {

const char* kFontDir = "/usr/share/fonts/truetype/liberation";

// A missing folder yields an empty list, so nothing is registered and no error is raised. The
// substitutions matter only where the named family is not installed. It needs the GUI application
// to exist, which is why EnsureReportToolkit calls it last.
void RegisterFonts() {
  QDir dir(kFontDir);
  for (const QString& file : dir.entryList({"*.ttf"}, QDir::Files)) QFontDatabase::addApplicationFont(dir.filePath(file));
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
  QFont::insertSubstitution("Tahoma", "Liberation Sans");
  QFont::insertSubstitution("Verdana", "Liberation Sans");
  QFont::insertSubstitution("Arial Narrow", "Liberation Sans Narrow");
  QFont::insertSubstitution("Times New Roman", "Liberation Serif");
  QFont::insertSubstitution("Courier New", "Liberation Mono");
}

QColor ToQColor(Color c) { return QColor::fromRgba(c); }

int AlignFlags(HAlign h, VAlign v) {
  int f = h == HAlign::Left ? Qt::AlignLeft : h == HAlign::Center ? Qt::AlignHCenter : Qt::AlignRight;
  f |= v == VAlign::Top ? Qt::AlignTop : v == VAlign::Center ? Qt::AlignVCenter : Qt::AlignBottom;
  return f;
}

// Turns a width in millimetres into device pixels: 0.1 mm at 96 dpi is 0.38 and becomes 1, while
// at 1200 dpi it stays about 4.7.
QPen MakePen(double widthMm, Color color, double pxPerMm) {
  QPen pen(ToQColor(color));
  // A hairline still shows on a coarse device.
  pen.setWidthF(std::max(widthMm * pxPerMm, 1.0));
  // Flat ends stop a line exactly at its coordinates; Qt's default square cap would lengthen it by
  // half the pen width at each end.
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

QPageLayout LayoutFor(const PageRecord& page) {
  // QPageSize is given upright and the orientation turns it: a 297 x 210 page becomes a 210 x 297
  // sheet in Landscape. Passing the wide size together with Landscape would turn it back to
  // upright.
  const double shortSide = std::min(page.width, page.height), longSide = std::max(page.width, page.height);
  QPageSize size(QSizeF(shortSide, longSide), QPageSize::Millimeter);
  return QPageLayout(size, page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void DrawFrame(QPainter& p, const QRectF& r, const Frame& f, double pxPerMm) {
  if (!f.Any()) return;
  p.setPen(MakePen(f.width, f.color, pxPerMm));
  if (f.top) p.drawLine(r.topLeft(), r.topRight());
  if (f.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
  if (f.left) p.drawLine(r.topLeft(), r.bottomLeft());
  if (f.right) p.drawLine(r.topRight(), r.bottomRight());
}

void DrawPicture(QPainter& p, const QRectF& r, const PageItem& item, double pxPerMm, PictureCache& pictures) {
  const QImage& img = pictures.Image(*item.picture);
  if (img.isNull()) return;
  // Stretching fills the whole box, whatever the picture's proportions.
  if (item.stretchPicture) {
    p.drawImage(r, img);
    return;
  }
  // At its own size: pixels at the picture's resolution (96 per inch when it states none).
  double dpmX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() : 96 / 0.0254;
  double dpmY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() : 96 / 0.0254;
  // Pixels over pixels per metre give metres, then millimetres, then device pixels: 192 pixels at
  // 96 per inch are 50.8 mm.
  QSizeF size(img.width() / dpmX * 1000 * pxPerMm, img.height() / dpmY * 1000 * pxPerMm);
  QPointF at = r.topLeft();
  // The offset is negative when the picture is larger than its box, so the clip below cuts both
  // sides equally.
  if (item.centerPicture) at += QPointF((r.width() - size.width()) / 2, (r.height() - size.height()) / 2);
  p.save();
  // Intersecting keeps a clip the caller may have set; restore then drops this one before the next
  // item is drawn.
  p.setClipRect(r, Qt::IntersectClip);
  p.drawImage(QRectF(at, size), img);
  p.restore();
}

void DrawBars(QPainter& p, const QRectF& r, const PageItem& item) {
  int total = 0;
  for (int m : item.bars) total += m;
  // An empty pattern has no width to share out and would divide by zero below.
  if (total <= 0) return;
  // The entries are relative widths, alternately bar and space, starting with a bar. For 2, 1, 1
  // in a box 40 pixels wide the module is 10: a bar from 0 to 20, a space to 30 and a bar to 40.
  const double module = r.width() / total;
  // Pen and brush set once for the pattern, not once a bar. Each bar stays a fill of its own:
  // viewers snap a lone rectangle to their pixels, which keeps the bars sharp on screen.
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(ToQColor(item.penColor));
  double x = r.left();
  for (size_t i = 0; i < item.bars.size(); ++i) {
    const double w = item.bars[i] * module;
    if (i % 2 == 0) p.drawRect(QRectF(x, r.top(), w, r.height()));
    x += w;
  }
  p.restore();
}

QImage ToQImage(const RasterImage& image) {
  // This image only wraps the caller's pixels, packed with no padding between rows. The copy below
  // owns its data, so the result can outlive the RasterImage.
  QImage q(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
           image.width * 4, QImage::Format_ARGB32);
  QImage copy = q.copy();
  // Qt keeps the resolution in whole dots per metre: 96 dpi becomes 3779.5, rounded to 3780.
  const int dpm = static_cast<int>(std::lround(image.dpi / 0.0254));
  copy.setDotsPerMeterX(dpm);
  copy.setDotsPerMeterY(dpm);
  return copy;
}

// Both indexes count from 0 and are inclusive. The caller must have set the layout of the first
// page and begun the painter.
void PaintPages(QPagedPaintDevice& device, QPainter& painter, const Document& doc, int from, int to,
                double pxPerMm) {
  PictureCache pictures;
  for (int i = from; i <= to; ++i) {
    if (i > from) {
      // A layout applies to the page that newPage starts, so it has to be set first; the other
      // order would give each page the paper of the one before.
      device.setPageLayout(LayoutFor(doc.pages[i]));
      device.newPage();
    }
    PaintPage(painter, doc.pages[i], pxPerMm, {}, pictures);
  }
}

// Qt's PDF engine (behind the PDF writer and the printers) takes and frees buffers of several
// megabytes for every page it finishes. From glibc's starting thresholds the heap is handed back
// to the system and faulted in again each time, which doubled the time of a long PDF; these are
// the values glibc's own adjustment moves to at most, set before the first page instead.
void KeepPageBuffersInTheHeap() {
#ifdef __GLIBC__
  static std::once_flag once;
  std::call_once(once, [] {
    // These settings hold for the whole process, not just for this output, and setting them turns
    // off glibc's own adjustment of the thresholds.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  });
#endif
}

}  // namespace

// The renderer's methods call this before they touch Qt; a direct caller of PaintPage must have
// the toolkit running already. A second thread arriving during the first call waits until the
// fonts are registered.
void EnsureReportToolkit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!QCoreApplication::instance()) {
      // QGuiApplication ends the process when it cannot load a platform, so the offscreen one is
      // chosen when neither a platform nor a display is named. A setting made by the host is left
      // as it is.
      if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
      // QGuiApplication keeps references to argc and argv, so they must live as long as it does.
      static int argc = 1;
      static char name[] = "report";
      static char* argv[] = {name, nullptr};
      // Lives as long as the process: the toolkit must not go away under a later report.
      static QGuiApplication* app = new QGuiApplication(argc, argv);
      (void)app;
    }
    RegisterFonts();
  });
}

QFont MakeQFont(const Font& font, double pxPerMm, double logicalDpi) {
  QFont f(QString::fromStdString(font.family));
  // Qt converts points by the device's logical resolution, so the size is scaled by the ratio of
  // the two: drawing at 144 dpi on a device that reports 96 turns 10 points into 15.
  f.setPointSizeF(font.size * pxPerMm * 25.4 / logicalDpi);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  // The same glyph advances at every resolution, so what was measured is what is drawn.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

const QImage& PictureCache::Image(const Picture& picture) {
  // The key is the picture's encoded bytes, so equal pictures held by different items share one
  // entry.
  auto it = images_.find(picture.bytes);
  if (it != images_.end()) return it->second;
  QImage img = QImage::fromData(reinterpret_cast<const uchar*>(picture.bytes.data()),
                                static_cast<int>(picture.bytes.size()));
  // Pictures that differ on every page would otherwise all stay decoded until the output ends.
  if (held_ + img.sizeInBytes() > kMaxBytes) {
    // Clearing invalidates the references returned earlier, so a caller must finish drawing one
    // picture before asking for the next, as DrawPicture does.
    images_.clear();
    held_ = 0;
  }
  // A picture above the limit on its own is still stored, and the next new one clears it out.
  // Bytes that fail to decode are stored as a null image of 0 bytes, so they are not decoded again
  // while the entry stays.
  held_ += img.sizeInBytes();
  return images_.emplace(picture.bytes, std::move(img)).first->second;
}

void PaintPage(QPainter& p, const PageRecord& page, double s, QPointF origin) {
  PictureCache pictures;
  PaintPage(p, page, s, origin, pictures);
}

void PaintPage(QPainter& p, const PageRecord& page, double s, QPointF origin, PictureCache& pictures) {
  const double dpi = p.device()->logicalDpiY();
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const auto& item : page.items) {
    QRectF r(origin.x() + item.box.left * s, origin.y() + item.box.top * s, item.box.width * s, item.box.height * s);
    switch (item.kind) {
      case ItemKind::Text: {
        // The top byte is the alpha; at 0 the background is fully transparent and there is nothing
        // to fill.
        if ((item.background >> 24) != 0) p.fillRect(r, ToQColor(item.background));
        p.setFont(MakeQFont(item.font, s, dpi));
        p.setPen(ToQColor(item.font.color));
        int flags = AlignFlags(item.align, item.valign);
        if (item.wordWrap) flags |= Qt::TextWordWrap;
        // Only the sides are inset for the frame, while background and frame use the full box. Qt
        // clips the text to this rectangle, so a box that is too low loses part of it.
        p.drawText(r.adjusted(item.frame.InsetLeft() * s, 0, -item.frame.InsetRight() * s, 0), flags,
                   QString::fromStdString(item.text));
        // Drawn last so that neither the background nor the text covers the frame's lines.
        DrawFrame(p, r, item.frame, s);
        break;
      }
      case ItemKind::Line:
        p.setPen(MakePen(item.penWidth, item.penColor, s));
        // The line joins the box's top-left and bottom-right corners, so zero height makes it
        // horizontal and zero width vertical.
        p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left() + r.width(), r.top() + r.height()));
        break;
      case ItemKind::Rectangle:
      case ItemKind::RoundRect:
      case ItemKind::Ellipse:
        p.setPen(MakePen(item.penWidth, item.penColor, s));
        p.setBrush((item.brush >> 24) != 0 ? QBrush(ToQColor(item.brush)) : QBrush(Qt::NoBrush));
        if (item.kind == ItemKind::Rectangle)
          p.drawRect(r);
        else if (item.kind == ItemKind::RoundRect)
          p.drawRoundedRect(r, 2 * s, 2 * s);
        else
          p.drawEllipse(r);
        p.setBrush(Qt::NoBrush);
        break;
      case ItemKind::Image:
        if (item.picture) DrawPicture(p, r, item, s, pictures);
        break;
      case ItemKind::Bars: DrawBars(p, r, item); break;
    }
  }
  p.restore();
}

namespace {

double MeasureAt(double dpi, const Font& font, const QString& text, double width, bool wordWrap) {
  const double pxPerMm = dpi / 25.4;
  // One pixel is enough: the image only lends its resolution to the font metrics, and nothing is
  // drawn on it.
  QImage device(1, 1, QImage::Format_RGB32);
  device.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
  device.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
  QFontMetricsF fm(MakeQFont(font, pxPerMm, device.logicalDpiY()), &device);
  int flags = Qt::AlignLeft | Qt::AlignTop;
  if (wordWrap) flags |= Qt::TextWordWrap;
  // The rectangle is far taller than a text needs, so only the width limits it; the division turns
  // pixels back into millimetres.
  return fm.boundingRect(QRectF(0, 0, width * pxPerMm, 1e7), flags, text).height() / pxPerMm;
}

double MeasureHeight(const Font& font, const std::string& text, double width, bool wordWrap) {
  EnsureReportToolkit();
  // Screens round font sizes and line spacing to whole pixels, so a text is taller there than on
  // paper; the tallest of paper, screen and a coarse preview keeps every line inside its box.
  const QString q = QString::fromStdString(text);
  double h = 0;
  for (double dpi : {720.0, 96.0, 72.0}) h = std::max(h, MeasureAt(dpi, font, q, width, wordWrap));
  return h;
}

// A PDF that the painter finished ends with its trailer; one cut short by a full disk does not.
bool HasPdfTrailer(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  // A file shorter than 64 bytes is read whole, which keeps the seek below from going before the
  // start. An empty file gives an empty string and so false.
  const std::streamoff tail = std::min<std::streamoff>(size, 64);
  std::string end(static_cast<size_t>(tail), '\0');
  in.seekg(size - tail);
  in.read(end.data(), tail);
  return in && end.find("%%EOF") != std::string::npos;
}

// Paints into a PDF file through `device`, which writes to the temporary file it is given, and
// moves the file into place only when it is whole.
template <class Device, class Setup>
void ToPdfFile(const Document& doc, const std::string& path, int from, int to, Setup setup) {
  OutputFile file(path);
  if (file.Path().empty()) throw EReportError(file.Error());
  {
    // The inner scope destroys the painter and then the device before the trailer is checked and
    // the file is committed, because the file on the disk is complete only once the device has
    // closed it.
    Device device(QString::fromStdString(file.Path()));
    // Resolution, title and first page layout must be set before the painter begins, so setup runs
    // here; it returns the device pixels per millimetre that the painting needs.
    const double pxPerMm = setup(device);
    QPainter painter;
    if (!painter.begin(&device)) throw EReportError("Não foi possível criar o arquivo " + path);
    // A document without pages arrives with to at -1, and no page is painted.
    if (from <= to) PaintPages(device, painter, doc, from, to, pxPerMm);
    // Recorded rather than thrown, so the device is closed first and Commit's refusal raises the
    // error below. Fail keeps the first cause, so a missing trailer does not replace this message.
    if (!painter.end()) file.Fail("o PDF não pôde ser concluído");
  }
  if (!HasPdfTrailer(file.Path())) file.Fail("gravação incompleta");
  if (!file.Commit()) throw EReportError(file.Error());
}

// QPrinter takes its file name after construction.
struct PdfPrinter : QPrinter {
  explicit PdfPrinter(const QString& file) : QPrinter(QPrinter::HighResolution) {
    // The format is set outright, so it does not depend on the suffix of the temporary file's
    // name.
    setOutputFormat(QPrinter::PdfFormat);
    setOutputFileName(file);
  }
};

// Both functions turn page numbers from 1 into indexes from 0 and cut them to the document: in 5
// pages, 2 to 9 becomes 1 to 4, and a start of 8 becomes 4, the last page. Zero leaves that end
// open. They need a document with at least one page.
int FirstPage(const Document& doc, const PrintOptions& options) {
  return options.fromPage > 0 ? std::min(options.fromPage, doc.PageCount()) - 1 : 0;
}
int LastPage(const Document& doc, const PrintOptions& options) {
  return options.toPage > 0 ? std::min(options.toPage, doc.PageCount()) - 1 : doc.PageCount() - 1;
}

void SetUpJob(QPrinter& printer, const Document& doc, const PrintOptions& options, int from) {
  // Puts the origin at the paper's corner, from which item boxes are measured, instead of at the
  // corner of the printable area.
  printer.setFullPage(true);
  printer.setCopyCount(std::max(options.copies, 1));
  printer.setDocName(QString::fromStdString(options.jobName.empty() ? doc.title : options.jobName));
  printer.setPageLayout(LayoutFor(doc.pages[from]));
}

// Pages through Qt's painter: PDF writer, images and printers.
class QtRenderer : public IRenderer {
 public:
  std::string ResolveFontFamily(const std::string& family) override {
    EnsureReportToolkit();
    // QFontInfo tells which family was really matched, after substitution; QFont itself would
    // return the name it was asked for.
    return QFontInfo(QFont(QString::fromStdString(family))).family().toStdString();
  }

  double MeasureTextHeight(const Font& font, const std::string& text, double width, bool wordWrap) override {
    return MeasureHeight(font, text, width, wordWrap);
  }

  void WritePdf(const Document& doc, const std::string& path, const PdfOptions& options) override {
    EnsureReportToolkit();
    KeepPageBuffersInTheHeap();
    ToPdfFile<QPdfWriter>(doc, path, 0, doc.PageCount() - 1, [&](QPdfWriter& pdf) {
      pdf.setResolution(options.resolution);
      pdf.setCreator(QString::fromStdString(options.creator));
      pdf.setTitle(QString::fromStdString(doc.title));
      if (!doc.pages.empty()) pdf.setPageLayout(LayoutFor(doc.pages.front()));
      // Must be the resolution set above, or the drawing would not fit the page: at 1200 this is
      // about 47.2 units per millimetre, so 210 mm spans about 9921 units.
      return options.resolution / 25.4;
    });
  }

  RasterImage RenderPage(const Document& doc, int pageIndex, double dpi, bool monochrome) override {
    EnsureReportToolkit();
    if (pageIndex < 0 || pageIndex >= doc.PageCount()) throw EReportError("Página inexistente");
    const PageRecord& page = doc.pages[pageIndex];
    const double pxPerMm = dpi / 25.4;
    // Rounded to whole pixels: 210 mm at 96 dpi is 793.7 and becomes 794.
    const int w = static_cast<int>(std::lround(page.width * pxPerMm));
    const int h = static_cast<int>(std::lround(page.height * pxPerMm));
    // This format holds each pixel as one 32-bit ARGB value, as RasterImage does, so the rows can
    // be copied below without conversion.
    QImage img(w, h, QImage::Format_ARGB32);
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage has undefined contents, so the paper has to be painted before the page.
    img.fill(Qt::white);
    {
      // The painter must be finished before the image is converted and replaced, hence the inner
      // scope.
      QPainter painter(&img);
      PaintPage(painter, page, pxPerMm);
    }
    // A threshold sends each pixel to black or white by its own brightness, with no dither pattern
    // around the letters. The second conversion restores 32 bits for the copy below.
    if (monochrome)
      img = img.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither)
                .convertToFormat(QImage::Format_ARGB32);
    RasterImage out;
    out.width = w;
    out.height = h;
    out.dpi = dpi;
    out.pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      const auto* line = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
      std::copy(line, line + w, out.pixels.begin() + static_cast<size_t>(y) * w);
    }
    return out;
  }

  std::string EncodePng(const RasterImage& image) override {
    EnsureReportToolkit();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ToQImage(image).save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
  }

  void SavePng(const RasterImage& image, const std::string& path) override {
    EnsureReportToolkit();
    OutputFile file(path);
    if (file.Path().empty()) throw EReportError(file.Error());
    // The format is named because the temporary file's suffix need not tell it. A failed save is
    // only recorded here; Commit then refuses and the exception follows.
    if (!ToQImage(image).save(QString::fromStdString(file.Path()), "PNG")) file.Fail("erro ao gravar a imagem");
    if (!file.Commit()) throw EReportError(file.Error());
  }

  std::vector<std::string> InstalledPrinters() override {
    EnsureReportToolkit();
    std::vector<std::string> out;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) out.push_back(name.toStdString());
    return out;
  }

  void PrintDocument(const Document& doc, const PrintOptions& options) override {
    EnsureReportToolkit();
    KeepPageBuffersInTheHeap();
    // The page helpers and SetUpJob index into the pages, so an empty document must leave first.
    if (doc.pages.empty()) return;
    const int from = FirstPage(doc, options), to = LastPage(doc, options);
    // A reversed range, such as 4 to 2, prints nothing and raises no error.
    if (from > to) return;
    // A file name takes precedence: printerName is not read, so this path needs no installed
    // printer.
    if (!options.outputFile.empty()) {
      ToPdfFile<PdfPrinter>(doc, options.outputFile, from, to, [&](PdfPrinter& printer) {
        SetUpJob(printer, doc, options, from);
        return printer.resolution() / 25.4;
      });
      return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!options.printerName.empty()) printer.setPrinterName(QString::fromStdString(options.printerName));
    // Without a given name QPrinter takes the system's default, and a name still empty then means
    // there is none.
    if (!printer.isValid() || printer.printerName().isEmpty())
      throw EReportError(options.printerName.empty() ? "Nenhuma impressora instalada"
                                                     : "Impressora não encontrada: " + options.printerName);
    SetUpJob(printer, doc, options, from);
    QPainter painter;
    if (!painter.begin(&printer)) throw EReportError("Não foi possível iniciar a impressão");
    PaintPages(printer, painter, doc, from, to, printer.resolution() / 25.4);
    if (!painter.end()) throw EReportError("A impressão não pôde ser concluída");
  }
};

}  // namespace

void InstallQtRenderer() {
  // Static because SetRenderer stores just the pointer, so the object must last for later outputs.
  // Calling this again installs the same object.
  static QtRenderer renderer;
  SetRenderer(&renderer);
}

}  // namespace report
