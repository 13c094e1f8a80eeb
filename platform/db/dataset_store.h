#pragma once
// Internal to platform/db (dataset.cpp only): how a dataset holds its rows.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/variant.h"
#include "platform/db/dataset.h"
#include "platform/oracle/session.h"

namespace db {

// Rows are kept encoded one after another in large blocks: per cell a type byte, then 8 bytes for
// a number or a date, 1 for a boolean, a length and the bytes for a text or a blob, nothing for
// Null. A row takes about the size of its values; a cell is decoded when it is read.
// Each row has `stride` cells: the data columns, then the calculated fields.
struct TDataSet::Store {
  struct Meta {
    TBookmark id = 0;
    const char* data = nullptr;  // the encoded cells; nullptr for the row still being loaded
    uint32_t seq = 0;            // order of the cached change, for ApplyUpdates
    TUpdateStatus status : 8;
    bool calcDone : 1;
  };
  static Meta NewMeta(TBookmark id, bool calcDone) {
    Meta m;
    m.id = id;
    m.status = usUnmodified;
    m.calcDone = calcDone;
    return m;
  }
  struct Deleted {
    TBookmark id;
    std::vector<core::Variant> cells;  // as the row was when deleted
    std::vector<core::Variant> orig;   // as it was read
    uint32_t seq;
    int position;
  };

  int stride = 0;
  int dataCols = 0;
  std::vector<Meta> meta;
  std::unordered_map<TBookmark, std::vector<core::Variant>> orig;
  std::vector<Deleted> deleted;
  std::vector<core::Variant> edit;
  core::Variant* calcTarget = nullptr;
  int insertRow = -1;
  TBookmark nextId = 1;
  uint32_t nextSeq = 1;
  bool hasCalc = false;
  // One more for every row written, added or removed; lastWritten is the row of the last write
  // when it was a rewrite, else -1.
  uint64_t version = 0;
  int lastWritten = -1;

  int Rows() const { return static_cast<int>(meta.size()); }

  // One cell of a row, decoded from the row's encoding.
  core::Variant Cell(int r, int slot) const {
    if (loading && r == Rows() - 1) return pending[static_cast<size_t>(slot)];
    core::Variant v;
    DecodeOne(CellAt(r, slot), v);
    return v;
  }
  // A number or date cell read straight from the encoding; false for any other kind.
  bool CellNumber(int r, int slot, double& out) const {
    if (loading && r == Rows() - 1) return false;
    const char* p = CellAt(r, slot);
    switch (static_cast<unsigned char>(*p)) {
      case kFloat:
      case kDateTime: std::memcpy(&out, p + 1, 8); return true;
      case kCurrency: {
        int64_t units;
        std::memcpy(&units, p + 1, 8);
        out = core::Currency::FromUnits(units).AsDouble();
        return true;
      }
      case kInteger: {
        int64_t n;
        std::memcpy(&n, p + 1, 8);
        out = static_cast<double>(n);
        return true;
      }
      default: return false;
    }
  }
  std::vector<core::Variant> CopyRow(int r) const {
    if (loading && r == Rows() - 1) return pending;
    std::vector<core::Variant> out(static_cast<size_t>(stride));
    const char* p = meta[static_cast<size_t>(r)].data;
    for (int i = 0; i < stride; ++i) p = DecodeOne(p, out[static_cast<size_t>(i)]);
    return out;
  }
  void SetRow(int r, const core::Variant* values) {
    Settle();
    meta[static_cast<size_t>(r)].data = Encode(values);
    ++version;
    lastWritten = r;
  }
  // The row's calculated cells kept: what the row reads as does not change.
  void SetCalculated(int r, const core::Variant* values) {
    Settle();
    meta[static_cast<size_t>(r)].data = Encode(values);
  }
  void InsertRow(int r, const core::Variant* values, Meta m) {
    Settle();
    Moved();
    if (values) {
      m.data = Encode(values);
    } else {
      std::vector<core::Variant> nulls(static_cast<size_t>(stride));
      m.data = Encode(nulls.data());
    }
    meta.insert(meta.begin() + r, m);
  }
  void EraseRow(int r) {
    Settle();
    Moved();
    meta.erase(meta.begin() + r);
  }
  // A row of the cursor's, encoded as its cells are read (the calculated cells Null).
  void AddRowFrom(const oracle::Cursor& cursor) {
    Settle();
    Moved();
    RowWriter w(scratch);
    cursor.ReadRow(w);
    if (w.cells > dataCols) throw std::logic_error("the cursor gave more cells than the dataset has columns");
    while (w.cells < stride) w.Null();
    Store::Meta m = NewMeta(nextId++, false);
    m.data = Keep();
    meta.push_back(m);
  }
  // A row for the loader to fill; it is encoded when the next one is asked for or the load ends.
  core::Variant* AddRow() {
    Settle();
    Moved();
    pending.assign(static_cast<size_t>(stride), core::Variant());
    meta.push_back(NewMeta(nextId++, false));
    loading = true;
    return pending.data();
  }
  void Settle() {
    if (!loading) return;
    loading = false;
    meta.back().data = Encode(pending.data());
  }
  void EndLoad() {
    Settle();
    pending.clear();  // its room stays for the next load
    if (meta.capacity() > meta.size() + meta.size() / 4) meta.shrink_to_fit();
  }
  int IndexOf(TBookmark id) const {
    for (int i = 0; i < Rows(); ++i)
      if (meta[i].id == id) return i;
    return -1;
  }
  void Clear() {
    Moved();
    meta.clear();
    orig.clear();
    deleted.clear();
    edit.clear();
    insertRow = -1;
    loading = false;
    pending.clear();
    // The blocks stay for the next load, up to a bound: a query opened again needs about the room
    // it had, and room handed back is returned to the system and taken again page by page.
    size_t kept = 0, keep = 0;
    while (keep < blocks.size() && kept + blocks[keep].size <= kKeptRoom) kept += blocks[keep++].size;
    blocks.resize(keep);
    current = 0;
    blockUsed = 0;
    offsetsOf = nullptr;
  }

 private:
  enum : unsigned char { kNull, kInteger, kFloat, kCurrency, kDateTime, kFalse, kTrue, kString, kBlob };
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size;
  };
  static constexpr size_t kKeptRoom = 16 << 20;
  std::vector<Block> blocks;
  size_t current = 0, blockUsed = 0;  // the block being filled, and how far
  std::vector<core::Variant> pending;
  bool loading = false;
  mutable std::vector<uint32_t> offsets;
  mutable const char* offsetsOf = nullptr;
  mutable int offsetsKnown = 0;  // the cells of that row whose start is known

  void Moved() {
    ++version;
    lastWritten = -1;
  }

  const char* CellAt(int r, int slot) const {
    const char* d = meta[static_cast<size_t>(r)].data;
    if (d != offsetsOf) {
      offsets.resize(static_cast<size_t>(stride));
      offsets[0] = 0;
      offsetsKnown = 1;
      offsetsOf = d;
    }
    // Where each cell starts, found once per row read and only as far as the cells read: a grid
    // that reads a row's keys passes over the figures after them once, or not at all.
    for (; offsetsKnown <= slot; ++offsetsKnown) {
      const uint32_t before = offsets[static_cast<size_t>(offsetsKnown - 1)];
      offsets[static_cast<size_t>(offsetsKnown)] = static_cast<uint32_t>(Skip(d + before) - d);
    }
    return d + offsets[static_cast<size_t>(slot)];
  }
  // Blocks grow from a small first one, so that a dataset of a row or two holds little.
  char* Allocate(size_t n) {
    if (blocks.empty() || blockUsed + n > blocks[current].size) NextBlock(n);
    char* p = blocks[current].bytes.get() + blockUsed;
    blockUsed += n;
    return p;
  }
  // The next kept block when n fits in it, else a new one put in its place.
  void NextBlock(size_t n) {
    const size_t next = blocks.empty() ? 0 : current + 1;
    if (next >= blocks.size() || blocks[next].size < n) {
      const size_t size =
          std::max(n, blocks.empty() ? size_t{1024} : std::min<size_t>(blocks[current].size * 2, 64 * 1024));
      blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(next),
                    Block{std::unique_ptr<char[]>(new char[size]), size});
    }
    current = next;
    blockUsed = 0;
  }
  // The row being encoded: its room stays for the next.
  struct Scratch {
    std::string bytes;  // its size is the room, `used` the row so far
    size_t used = 0;
  };
  // One row's cells encoded one after another into the store's scratch buffer; a row has tens of
  // cells and a load thousands of rows, so a cell costs a check of the room and a copy.
  class RowWriter final : public oracle::CellSink {
   public:
    explicit RowWriter(Scratch& out) : out_(out) { out_.used = 0; }
    int cells = 0;
    void Null() override { Tag(kNull); }
    void Number(double d) override { Put8(kFloat, &d); }
    void Date(double d) override { Put8(kDateTime, &d); }
    void Text(std::string_view b) override { PutBytes(kString, b); }
    void Blob(std::string_view b) override { PutBytes(kBlob, b); }
    void Value(const core::Variant& x) override {
      switch (x.Type()) {
        case core::VarType::Null: return Null();
        case core::VarType::Integer: {
          const int64_t n = x.AsInteger();
          return Put8(kInteger, &n);
        }
        case core::VarType::Currency: {
          const int64_t units = x.AsCurrency().Units();
          return Put8(kCurrency, &units);
        }
        case core::VarType::Float: return Number(x.AsFloat());
        case core::VarType::DateTime: return Date(x.AsFloat());
        case core::VarType::Boolean: return Tag(x.AsBoolean() ? kTrue : kFalse);
        case core::VarType::String: return Text(x.Bytes());
        case core::VarType::Blob: return Blob(x.Bytes());
      }
    }

   private:
    char* Room(size_t n) {
      if (out_.used + n > out_.bytes.size()) [[unlikely]]
        Grow(n);
      char* p = out_.bytes.data() + out_.used;
      out_.used += n;
      return p;
    }
    [[gnu::noinline]] void Grow(size_t n) { out_.bytes.resize(std::max(out_.bytes.size() * 2, out_.used + n + 256)); }
    void Tag(unsigned char t) {
      *Room(1) = static_cast<char>(t);
      ++cells;
    }
    void Put8(unsigned char t, const void* x) {
      char* p = Room(9);
      *p = static_cast<char>(t);
      std::memcpy(p + 1, x, 8);
      ++cells;
    }
    void PutBytes(unsigned char t, std::string_view b) {
      char* p = Room(1 + 10 + b.size());  // the tag, the length in at most ten bytes, the bytes
      *p++ = static_cast<char>(t);
      size_t n = b.size();
      while (n >= 0x80) {
        *p++ = static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
      }
      *p++ = static_cast<char>(n);
      if (!b.empty()) std::memcpy(p, b.data(), b.size());
      out_.used = static_cast<size_t>(p + b.size() - out_.bytes.data());  // less the length's unused bytes
      ++cells;
    }
    Scratch& out_;
  };
  Scratch scratch;

  // The scratch row moved into the blocks.
  const char* Keep() {
    char* out = Allocate(scratch.used);
    std::memcpy(out, scratch.bytes.data(), scratch.used);
    return out;
  }
  const char* Encode(const core::Variant* v) {
    RowWriter w(scratch);
    for (int i = 0; i < stride; ++i) w.Value(v[i]);
    return Keep();
  }
  static const char* ReadLength(const char* p, size_t& n) {
    n = 0;
    int shift = 0;
    for (;;) {
      unsigned char b = static_cast<unsigned char>(*p++);
      n |= static_cast<size_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return p;
      shift += 7;
    }
  }
  // Past the cell at p.
  static const char* Skip(const char* p) {
    unsigned char tag = static_cast<unsigned char>(*p++);
    switch (tag) {
      case kInteger:
      case kFloat:
      case kCurrency:
      case kDateTime: return p + 8;
      case kString:
      case kBlob: {
        size_t n;
        p = ReadLength(p, n);
        return p + n;
      }
      default: return p;
    }
  }
  // Decodes the cell at p into out; returns the position past it.
  static const char* DecodeOne(const char* p, core::Variant& out) {
    unsigned char tag = static_cast<unsigned char>(*p++);
    switch (tag) {
      case kNull: out = core::Variant(); return p;
      case kInteger: {
        int64_t n;
        std::memcpy(&n, p, 8);
        out = core::Variant(n);
        return p + 8;
      }
      case kCurrency: {
        int64_t units;
        std::memcpy(&units, p, 8);
        out = core::Variant(core::Currency::FromUnits(units));
        return p + 8;
      }
      case kFloat:
      case kDateTime: {
        double d;
        std::memcpy(&d, p, 8);
        out = tag == kFloat ? core::Variant(d) : core::Variant::DateTime(d);
        return p + 8;
      }
      case kFalse: out = core::Variant(false); return p;
      case kTrue: out = core::Variant(true); return p;
      default: {
        size_t n;
        p = ReadLength(p, n);
        std::string bytes(p, n);
        out = tag == kString ? core::Variant(std::move(bytes)) : core::Variant::Blob(std::move(bytes));
        return p + n;
      }
    }
  }
};

}  // namespace db
