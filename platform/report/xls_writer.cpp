// The binary Excel 97 workbook (BIFF8 records in a compound document), written by hand: the
// few records a reader needs for typed cells, shared strings, number formats and column widths.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/report/excel_common.h"
#include "platform/report/output_file.h"
#include "platform/report/workbook.h"

namespace report {

namespace {

using Bytes = std::vector<uint8_t>;

void Put8(Bytes& b, uint8_t v) { b.push_back(v); }
// The low byte goes first, here and in the wider helpers, as the format stores its numbers.
// Shifting keeps the result the same whatever the byte order of the machine.
void Put16(Bytes& b, uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
void PutDouble(Bytes& b, double v) {
  uint64_t bits;
  // Copying the bits is the defined way to see a double as an integer; a pointer cast would break
  // the aliasing rules.
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) b.push_back((bits >> (8 * i)) & 0xFF);
}
void PutUtf16(Bytes& b, const std::u16string& s) {
  for (char16_t c : s) Put16(b, c);
}

// The limit is for a record's data alone, without the four bytes of type and length before it.
constexpr size_t kMaxRecordData = 8224;

// The length field has 16 bits and nothing is split here, so data that may grow past
// kMaxRecordData must be divided by the caller, as SharedStrings does.
void Record(Bytes& out, uint16_t type, const Bytes& data) {
  Put16(out, type);
  Put16(out, static_cast<uint16_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

// Record types.
constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kCodepage = 0x0042, kWindow1 = 0x003D, kFont = 0x0031,
                   kFormat = 0x041E, kXf = 0x00E0, kStyle = 0x0293, kBoundSheet = 0x0085, kSst = 0x00FC,
                   kContinue = 0x003C, kDimensions = 0x0200, kColInfo = 0x007D, kNumber = 0x0203,
                   kRk = 0x027E, kLabelSst = 0x00FD, kBoolErr = 0x0205, kWindow2 = 0x023E;

// The kind tells which part of the stream begins: WorkbookStream passes 0x0005 for the workbook's
// own records, SheetStream 0x0010 for a sheet.
Bytes Bof(uint16_t kind) {
  Bytes d;
  Put16(d, 0x0600);
  Put16(d, kind);
  Put16(d, 0x0DBB);
  Put16(d, 0x07CC);
  Put32(d, 0);
  Put32(d, 0x06);
  return d;
}

// The shared-string table, split over CONTINUE records as the format wants: a string's header is
// never split, and a string whose characters go on in the next record repeats its flags byte there.
class SharedStrings {
 public:
  // Gives equal texts one entry but counts each use. Cells "A", "B", "A" get 0, 1, 0, leaving a
  // total of 3 and 2 distinct strings, the two counts that open the table.
  uint32_t Index(const std::string& text) {
    ++total_;
    auto [it, added] = index_.emplace(text, static_cast<uint32_t>(strings_.size()));
    if (added) strings_.push_back(Utf16(text));
    return it->second;
  }

  // Must run after the last Index call, as the counts go out first. The records are laid out in
  // memory and written at the end, when each one's length is known.
  void Write(Bytes& out) const {
    std::vector<Bytes> records(1);
    Put32(records[0], total_);
    Put32(records[0], static_cast<uint32_t>(strings_.size()));
    for (const auto& s : strings_) {
      // A string's header is three bytes, two of length and one of flags; if they do not fit, the
      // whole header moves to a new record.
      if (records.back().size() + 3 > kMaxRecordData) records.emplace_back();
      Put16(records.back(), static_cast<uint16_t>(s.size()));
      Put8(records.back(), 0x01);  // uncompressed UTF-16
      size_t done = 0;
      while (done < s.size()) {
        // Room is counted in whole characters, so an odd last byte stays unused. In a first record
        // holding 8 bytes of counts and a 3-byte header, (8224 - 11) / 2 leaves room for 4106
        // characters.
        size_t room = (kMaxRecordData - records.back().size()) / 2;
        if (room == 0) {
          records.emplace_back();
          Put8(records.back(), 0x01);
          continue;
        }
        const size_t n = std::min(room, s.size() - done);
        PutUtf16(records.back(), s.substr(done, n));
        done += n;
      }
    }
    Record(out, kSst, records[0]);
    for (size_t i = 1; i < records.size(); ++i) Record(out, kContinue, records[i]);
  }

 private:
  std::map<std::string, uint32_t> index_;
  std::vector<std::u16string> strings_;
  uint32_t total_ = 0;
};

// Cell formats: the 16 style records every workbook starts with (the last is the default cell
// format), then one cell format per number format in use.
class Formats {
 public:
  static constexpr uint16_t kDefaultXf = 15;

  // Returns the cell format index for a number format code, adding both on first use. The first
  // code gets format number 164 and cell format 16, the next 165 and 17; a repeated code gets its
  // earlier index.
  uint16_t XfFor(const std::string& code) {
    if (code.empty()) return kDefaultXf;
    auto it = xf_.find(code);
    if (it != xf_.end()) return it->second;
    const auto ifmt = static_cast<uint16_t>(164 + codes_.size());
    codes_.push_back(code);
    const auto xf = static_cast<uint16_t>(16 + cellFormats_.size());
    cellFormats_.push_back(ifmt);
    xf_[code] = xf;
    return xf;
  }

  void Write(Bytes& out) const {
    for (size_t i = 0; i < codes_.size(); ++i) {
      Bytes d;
      Put16(d, static_cast<uint16_t>(164 + i));
      const auto s = Utf16(codes_[i]);
      Put16(d, static_cast<uint16_t>(s.size()));
      Put8(d, 0x01);
      PutUtf16(d, s);
      Record(out, kFormat, d);
    }
    // Cell formats are known only by their position, so the order is fixed: fifteen style records
    // at 0 to 14, the default at kDefaultXf, then those that XfFor numbered from 16.
    for (int i = 0; i < 15; ++i) Record(out, kXf, Xf(0, 0xFFF5, 0x00));
    Record(out, kXf, Xf(0, 0x0001, 0x00));
    for (uint16_t ifmt : cellFormats_) Record(out, kXf, Xf(ifmt, 0x0001, 0x04));
  }

 private:
  static Bytes Xf(uint16_t ifmt, uint16_t flags, uint8_t used) {
    Bytes d;
    Put16(d, 0);  // font 0
    Put16(d, ifmt);
    Put16(d, flags);
    Put8(d, 0x20);  // bottom-aligned
    Put8(d, 0);
    Put8(d, 0);
    Put8(d, used);
    Put32(d, 0);
    Put32(d, 0);
    Put16(d, 0x20C0);  // automatic pattern colours
    return d;
  }

  // Position i holds the code of format number 164 + i, so entries may be appended but not
  // reordered.
  std::vector<std::string> codes_;
  std::vector<uint16_t> cellFormats_;
  std::map<std::string, uint16_t> xf_;
};

// Builds one sheet's records as a separate block, adding its texts and format codes to the shared
// tables on the way. The cells store indexes into those tables, so the same two objects must serve
// all the sheets of a workbook.
Bytes SheetStream(const Sheet& sheet, bool selected, SharedStrings& sst, Formats& formats) {
  Bytes s;
  Record(s, kBof, Bof(0x0010));
  for (const auto& [col, width] : sheet.ColumnWidths()) {
    Bytes d;
    Put16(d, static_cast<uint16_t>(col));
    // First and last column of the range are the same, as each width gets its own record.
    Put16(d, static_cast<uint16_t>(col));
    // Widths are stored in 1/256 of a character: 12.5 becomes 3200. The clamp keeps widths of 256
    // or more from wrapping round in 16 bits.
    Put16(d, static_cast<uint16_t>(std::clamp(width * 256.0, 0.0, 65535.0)));
    Put16(d, Formats::kDefaultXf);
    Put16(d, 0);
    Put16(d, 0);
    Record(s, kColInfo, d);
  }
  Bytes dim;
  Put32(dim, 0);
  // The range starts at 0 and its end is exclusive, so the counts fit as they are. Rows take 32
  // bits because a full sheet's 65536 would wrap to 0 in 16.
  Put32(dim, static_cast<uint32_t>(sheet.RowCount()));
  Put16(dim, 0);
  Put16(dim, static_cast<uint16_t>(sheet.ColumnCount()));
  Put16(dim, 0);
  Record(s, kDimensions, dim);
  for (int r = 0; r < sheet.RowCount(); ++r) {
    const auto& row = sheet.Row(r);
    for (size_t c = 0; c < row.size(); ++c) {
      const Cell& cell = row[c];
      if (cell.type == CellType::Empty) continue;
      Bytes d;
      Put16(d, static_cast<uint16_t>(r));
      Put16(d, static_cast<uint16_t>(c));
      switch (cell.type) {
        case CellType::Empty: break;
        case CellType::Integer:
          // Small whole numbers go as RK integers, which readers report as integers.
          if (cell.number >= -(1 << 29) && cell.number < (1 << 29) && cell.format.empty()) {
            Put16(d, Formats::kDefaultXf);
            // The value sits above two flag bits, 0x02 marking an integer: 5 becomes 22. The range
            // test leaves the top two bits free to be shifted out without losing the sign, and the
            // unsigned cast keeps the shift of a negative number well defined.
            Put32(d, (static_cast<uint32_t>(static_cast<int32_t>(cell.number)) << 2) | 0x02);
            Record(s, kRk, d);
            break;
          }
          // Integers that are too large or have their own format are stored as doubles.
          [[fallthrough]];
        case CellType::Number:
          Put16(d, formats.XfFor(cell.format));
          PutDouble(d, cell.number);
          Record(s, kNumber, d);
          break;
        case CellType::Date:
        case CellType::DateTime:
          // To the reader a date is just a number; only its format makes it look like one. The
          // cell factories therefore fill in a default code.
          Put16(d, formats.XfFor(cell.format));
          PutDouble(d, ExcelSerial(cell.number));
          Record(s, kNumber, d);
          break;
        case CellType::Text:
          Put16(d, Formats::kDefaultXf);
          // The limited text is what gets indexed, so the table holds exactly what the cells show.
          Put32(d, sst.Index(LimitCellText(cell.text)));
          Record(s, kLabelSst, d);
          break;
        case CellType::Boolean:
          Put16(d, Formats::kDefaultXf);
          Put8(d, cell.number != 0 ? 1 : 0);
          // The record serves Booleans and error values alike; 0 here says it is a Boolean.
          Put8(d, 0);
          Record(s, kBoolErr, d);
          break;
      }
    }
  }
  Bytes w2;
  Put16(w2, selected ? 0x06B6 : 0x00B6);
  Put16(w2, 0);
  Put16(w2, 0);
  Put16(w2, 64);
  Put16(w2, 0);
  Put16(w2, 0);
  Put16(w2, 0);
  Put32(w2, 0);
  Record(s, kWindow2, w2);
  Record(s, kEof, {});
  return s;
}

// Builds the sheets first, because the formats and shared strings written ahead of them are
// complete only then. The sheet positions are not known until everything before them is laid out,
// so they are filled in last.
Bytes WorkbookStream(const Workbook& book) {
  SharedStrings sst;
  Formats formats;
  std::vector<Bytes> sheets;
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    const Sheet& sh = book.sheets[i];
    // Checked before the sheet is built, since rows and columns are cut to 16 bits there and a
    // larger index would wrap onto other cells.
    if (sh.RowCount() > kXlsMaxRows || sh.ColumnCount() > kXlsMaxColumns)
      throw EWorkbookError("A planilha " + sh.Name() + " excede o tamanho do formato .xls (65536 linhas, 256 colunas)");
    sheets.push_back(SheetStream(sh, i == 0, sst, formats));
  }

  Bytes g;
  Record(g, kBof, Bof(0x0005));
  Bytes cp;
  Put16(cp, 1200);
  Record(g, kCodepage, cp);
  Bytes w1;
  for (uint16_t v : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258}) Put16(w1, v);
  Record(g, kWindow1, w1);
  // The four fonts are identical; the cell formats all refer to font 0.
  for (int i = 0; i < 4; ++i) {
    Bytes f;
    Put16(f, 200);  // 10 points
    Put16(f, 0);
    Put16(f, 0x7FFF);
    Put16(f, 400);
    Put16(f, 0);
    Put8(f, 0);
    Put8(f, 0);
    Put8(f, 0);
    Put8(f, 0);
    const std::u16string name = u"Arial";
    Put8(f, static_cast<uint8_t>(name.size()));
    Put8(f, 0x01);
    PutUtf16(f, name);
    Record(g, kFont, f);
  }
  formats.Write(g);
  Bytes style;
  Put16(style, 0x8000);
  Put8(style, 0);
  Put8(style, 0xFF);
  Record(g, kStyle, style);
  std::vector<size_t> offsets;
  for (const Sheet& sh : book.sheets) {
    Bytes d;
    // The position field is the first data of the record about to be added, past its four header
    // bytes: with 1000 bytes written so far it lies at 1004.
    offsets.push_back(g.size() + 4);
    Put32(d, 0);  // patched below
    Put8(d, 0);
    Put8(d, 0);
    const auto name = Utf16(SheetNameFor(sh.Name()));
    Put8(d, static_cast<uint8_t>(name.size()));
    Put8(d, 0x01);
    PutUtf16(d, name);
    Record(g, kBoundSheet, d);
  }
  sst.Write(g);
  Record(g, kEof, {});

  // The first sheet starts where these records end and each next one where the last stops: after
  // 2000 bytes, sheets of 500 and 300 bytes start at 2000 and 2500. Positions count from the start
  // of the stream, so the compound file around it does not change them.
  size_t pos = g.size();
  for (size_t i = 0; i < sheets.size(); ++i) {
    for (int k = 0; k < 4; ++k) g[offsets[i] + k] = (pos >> (8 * k)) & 0xFF;
    pos += sheets[i].size();
  }
  for (const auto& s : sheets) g.insert(g.end(), s.begin(), s.end());
  return g;
}

// The compound document around the one "Workbook" stream. The stream is padded to the 4096
// bytes below which it would belong in the mini stream, so only regular sectors are needed.
constexpr uint32_t kFreeSect = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                   kDifSect = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;
// Other numbers depend on this size: the 9 in the header is its power of two, and a FAT sector
// holds 512 / 4 = 128 entries.
constexpr size_t kSector = 512;

// Each entry comes to 128 bytes, four to a sector. The name field has 32 units including the
// closing zero, and its length counts that zero in bytes: "Workbook" gives 18.
Bytes DirEntry(const std::u16string& name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
  Bytes e;
  for (size_t i = 0; i < 32; ++i) Put16(e, i < name.size() ? name[i] : 0);
  Put16(e, static_cast<uint16_t>(name.empty() ? 0 : (name.size() + 1) * 2));
  Put8(e, type);
  Put8(e, 1);  // black
  Put32(e, kNoStream);
  Put32(e, kNoStream);
  Put32(e, child);
  e.resize(e.size() + 16 + 4 + 16, 0);  // class id, state bits, times
  Put32(e, start);
  Put32(e, size);
  Put32(e, 0);
  return e;
}

// Lays the file out as header, stream, one directory sector, FAT, then DIFAT. Sectors are numbered
// from 0 after the header, so sector n starts at byte (n + 1) * 512; the order of the appends
// below must match the numbers computed here.
Bytes CompoundFile(Bytes stream) {
  if (stream.size() < 4096) stream.resize(4096, 0);
  const size_t streamSectors = (stream.size() + kSector - 1) / kSector;
  stream.resize(streamSectors * kSector, 0);
  size_t fat = 1, difat = 0;
  // The FAT also has to cover its own sectors, so its size is repeated until it settles. With 127
  // stream sectors, one FAT sector makes a total of 129, which needs two; two make 130, which
  // still fits.
  for (;;) {
    const size_t total = streamSectors + 1 + fat + difat;
    const size_t needFat = (total + 127) / 128;
    // The header lists the first 109 FAT sectors; each DIFAT sector lists 127 more and keeps its
    // last entry for a link. So 110 to 236 FAT sectors need one, and 237 need two.
    const size_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
    if (needFat == fat && needDifat == difat) break;
    fat = needFat;
    difat = needDifat;
  }
  const uint32_t dirSector = static_cast<uint32_t>(streamSectors);
  const uint32_t firstFat = dirSector + 1;
  const uint32_t firstDifat = firstFat + static_cast<uint32_t>(fat);

  std::vector<uint32_t> table(fat * 128, kFreeSect);
  for (size_t i = 0; i < streamSectors; ++i)
    table[i] = i + 1 < streamSectors ? static_cast<uint32_t>(i + 1) : kEndOfChain;
  table[dirSector] = kEndOfChain;
  for (size_t i = 0; i < fat; ++i) table[firstFat + i] = kFatSect;
  for (size_t i = 0; i < difat; ++i) table[firstDifat + i] = kDifSect;

  Bytes out;
  for (uint8_t b : {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}) Put8(out, b);
  out.resize(out.size() + 16, 0);
  Put16(out, 0x003E);
  Put16(out, 0x0003);
  Put16(out, 0xFFFE);
  Put16(out, 9);
  Put16(out, 6);
  out.resize(out.size() + 6, 0);
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(fat));
  Put32(out, dirSector);
  Put32(out, 0);
  // The same bound as the padding above: a shorter stream would be looked for in the mini stream,
  // which this file does not have.
  Put32(out, 4096);
  Put32(out, kEndOfChain);
  Put32(out, 0);
  Put32(out, difat ? firstDifat : kEndOfChain);
  Put32(out, static_cast<uint32_t>(difat));
  // These 436 bytes follow 76 bytes of fields and bring the header to exactly one sector.
  for (size_t i = 0; i < 109; ++i) Put32(out, i < fat ? static_cast<uint32_t>(firstFat + i) : kFreeSect);

  out.insert(out.end(), stream.begin(), stream.end());
  // The 1 is the position of the child in the directory, so the "Workbook" entry must come right
  // after the root.
  Bytes dir = DirEntry(u"Root Entry", 5, 1, kEndOfChain, 0);
  // The size includes the zero padding, which readers find after the last sheet's end record.
  Bytes wb = DirEntry(u"Workbook", 2, kNoStream, 0, static_cast<uint32_t>(stream.size()));
  dir.insert(dir.end(), wb.begin(), wb.end());
  // Two unused entries fill the directory sector up to 512 bytes.
  for (int i = 0; i < 2; ++i) {
    Bytes empty = DirEntry(u"", 0, kNoStream, 0, 0);
    dir.insert(dir.end(), empty.begin(), empty.end());
  }
  out.insert(out.end(), dir.begin(), dir.end());
  for (uint32_t v : table) Put32(out, v);
  for (size_t d = 0; d < difat; ++d) {
    for (size_t k = 0; k < 127; ++k) {
      const size_t idx = 109 + d * 127 + k;
      Put32(out, idx < fat ? static_cast<uint32_t>(firstFat + idx) : kFreeSect);
    }
    // The last entry links to the next DIFAT sector or ends the chain.
    Put32(out, d + 1 < difat ? firstDifat + static_cast<uint32_t>(d + 1) : kEndOfChain);
  }
  return out;
}

}  // namespace

void WriteXls(const Workbook& book, const std::string& path) {
  if (book.sheets.empty()) throw EWorkbookError("A pasta de trabalho não tem planilhas");
  // The whole file is built in memory before the output is touched, so a sheet that is too large
  // raises its error with nothing written.
  const Bytes file = CompoundFile(WorkbookStream(book));
  OutputFile output(path);
  if (output.Path().empty()) throw EWorkbookError(output.Error());
  {
    std::ofstream out(output.Path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // Closing here flushes the buffer while the stream's state can still be tested; the destructor
    // would hide a full disk.
    out.close();
    if (!out) output.Fail("erro de gravação");
  }
  if (!output.Commit()) throw EWorkbookError(output.Error());
}

}  // namespace report
