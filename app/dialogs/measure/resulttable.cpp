// The result window's grid text.
#include "mvdialogs/resulttable.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdint>

namespace {

// Widths given to new columns: kFirstWidth for the leading index column, kDefaultWidth for the
// location table's value columns.
constexpr int kDefaultWidth = 64;
constexpr int kFirstWidth = 40;

// A zero count shows as an empty cell.
std::string Unsigned(uint32_t v) { return v == 0 ? std::string() : std::to_string(v); }

// "%.3f" in the C locale; empty for 0.0 and for the marker of a level
// without pixels (the largest double).
std::string Fixed3(double v) {
  if (v == 0.0 || v == DBL_MAX) return {};
  // 400 chars hold the 309 integer digits of the largest finite double, plus the sign, the point
  // and three decimals.
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
  return std::string(buffer, r.ptr);
}

// Fills column by column: each column gets its header, width and `rows`
// texts.
class Builder {
 public:
  explicit Builder(int rows) { table_.rows = rows; }
  template <typename Text>
  void Column(const char* header, int width, Text text) {
    table_.header.emplace_back(header);
    table_.widths.push_back(width);
    columns_.emplace_back();
    columns_.back().reserve(static_cast<size_t>(table_.rows));
    // Each text(r) is called here, before Column returns. So a lambda that reads a caller's loop
    // counter by reference sees that counter's value for this column.
    for (int r = 0; r < table_.rows; ++r) columns_.back().push_back(text(r));
  }
  TResultTable Done() {
    const size_t n = columns_.size();
    // Turns the column lists into one row-major vector, where row r and column c sit at r * n + c.
    // With 3 columns, row 2, column 1 is cell 7.
    table_.cells.resize(static_cast<size_t>(table_.rows) * n);
    for (size_t c = 0; c < n; ++c)
      for (int r = 0; r < table_.rows; ++r) table_.cells[static_cast<size_t>(r) * n + c] = std::move(columns_[c][r]);
    return std::move(table_);
  }

 private:
  TResultTable table_;
  std::vector<std::vector<std::string>> columns_;
};

template <typename T>
const T* Array(void* const* slots, int slot) {
  // A null slot comes back null, and every caller turns that into empty cells.
  return static_cast<const T*>(slots[slot]);
}

}  // namespace

const std::string& TResultTable::Cell(int column, int row) const {
  static const std::string empty;
  // Row 0 is the header and rows 1 to rows are the values. Anything out of range gets a static
  // empty string, so the returned reference stays valid.
  if (column < 0 || column >= Columns() || row < 0 || row > rows) return empty;
  if (row == 0) return header[static_cast<size_t>(column)];
  return cells[static_cast<size_t>(row - 1) * header.size() + static_cast<size_t>(column)];
}

std::string TResultTable::Csv() const {
  std::string out;
  const int n = Columns();
  if (n == 0) return out;
  // Headers are quoted and values are written bare; each row ends with a newline.
  for (int c = 0; c < n; ++c) out += "\"" + header[static_cast<size_t>(c)] + (c + 1 < n ? "\"," : "\"\n");
  for (int r = 1; r <= rows; ++r)
    for (int c = 0; c < n; ++c) {
      out += Cell(c, r);
      out += c + 1 < n ? ',' : '\n';
    }
  return out;
}

TResultTable LocationTable(const tag_ANALYLOCPRM& record) {
  // Negative sizes count as 0. The table has as many rows as the longer side: 640 by 480 gives 640
  // rows, and the Y columns are empty from row 480 on.
  const int width = std::max(record.Width, 0), height = std::max(record.Height, 0);
  Builder b(std::max(width, height));
  b.Column("座標", kFirstWidth, [](int r) { return std::to_string(r); });
  struct Projection {
    int bit, slot;
    const char* header;
    int length;
  };
  // Column counts, column sums, row counts, row sums.
  for (const Projection& p : {Projection{0, 0, "画素数(X)", width}, Projection{2, 1, "画素値(X)", width},
                              Projection{1, 2, "画素数(Y)", height}, Projection{3, 3, "画素値(Y)", height}}) {
    // Select bits and result slots come in different orders: bit 1 (counts along Y) reads slot 2,
    // and bit 2 (sums along X) reads slot 1.
    if (!(record.Select & (1u << p.bit))) continue;
    const uint32_t* values = Array<uint32_t>(record.Result, p.slot);
    b.Column(p.header, kDefaultWidth,
             [&](int r) { return values && r < p.length ? Unsigned(values[r]) : std::string(); });
  }
  return b.Done();
}

TResultTable ColorTable(const tag_ANALYCOLPRM& record) {
  // A two-valued image has two rows, for levels 0 and 255. The arrays are indexed by level, so row
  // 1 reads entry 255, as in a 256-level table.
  const int count = record.Values == 2 ? 2 : 256;
  const auto level = [count](int r) { return count == 2 ? r * 255 : r; };
  const uint32_t select = record.Select;
  void* const* slots = record.Result;
  Builder b(count);
  b.Column("画素値", kFirstWidth, [](int r) { return std::to_string(r); });

  auto counts = [&](int bit, int slot, const char* header) {
    if (!(select & (1u << bit))) return;
    const uint32_t* a = Array<uint32_t>(slots, slot);
    b.Column(header, 80, [&](int r) { return a ? Unsigned(a[level(r)]) : std::string(); });
  };
  // There are perLevel values per level, and the i-th header reads offset i. With 2 per level,
  // level 3's second value is entry 7.
  auto doubles = [&](int bit, int slot, int perLevel, std::initializer_list<const char*> headers, int width) {
    if (!(select & (1u << bit))) return;
    const double* a = Array<double>(slots, slot);
    int i = 0;
    for (const char* h : headers) {
      b.Column(h, width, [&](int r) { return a ? Fixed3(a[level(r) * perLevel + i]) : std::string(); });
      ++i;
    }
  };
  // Bounding boxes: x0, y0, x1, y1 per level; x empty when x1 < 0, y when y1 < 0.
  const int32_t* box = Array<int32_t>(slots, 1);
  auto boxValue = [&](int r, int i) -> std::string {
    if (!box) return {};
    const int32_t* e = box + level(r) * 4;
    // i % 2 + 2 picks x1 for the left and right columns and y1 for the top and bottom ones, so a
    // missing extent empties both of its cells.
    return e[i % 2 + 2] < 0 ? std::string() : std::to_string(e[i]);
  };
  auto feret = [&](int r, int axis) -> std::string {
    if (!box) return {};
    const int32_t* e = box + level(r) * 4;
    // The span is computed in 64 bits so that a wide box can't overflow it. For example, x0 10 and
    // x1 19 give 10.
    return e[axis + 2] < 0 ? std::string() : std::to_string(int64_t{e[axis + 2]} - e[axis] + 1);
  };

  counts(0, 0, "面積");
  if (select & 0x2) {
    int i = 0;
    for (const char* h : {"左端", "上端", "右端", "下端"}) {
      b.Column(h, 80, [&](int r) { return boxValue(r, i); });
      ++i;
    }
  }
  if (select & 0x4) {
    b.Column("フェレ径(X)", 80, [&](int r) { return feret(r, 0); });
    b.Column("フェレ径(Y)", 80, [&](int r) { return feret(r, 1); });
  }
  if (select & 0x8) {
    const int32_t* a = Array<int32_t>(slots, 2);
    int i = 0;
    for (const char* h : {"重心int(X)", "重心int(Y)"}) {
      b.Column(h, 80, [&](int r) {
        // A negative integer centroid shows as an empty cell.
        return a && a[level(r) * 2 + i] >= 0 ? std::to_string(a[level(r) * 2 + i]) : std::string();
      });
      ++i;
    }
  }
  // Columns appear in call order, which is not slot order: bit 10 reads slot 8 and bit 9 reads
  // slot 9.
  doubles(4, 5, 2, {"重心(X)", "重心(Y)"}, 120);
  counts(5, 3, "4連結境界数");
  counts(6, 4, "8連結境界数");
  doubles(7, 6, 2, {"1次ﾓｰﾒﾝﾄ(X,原点基準)", "1次ﾓｰﾒﾝﾄ(Y,原点基準)"}, 120);
  doubles(8, 7, 2, {"2次ﾓｰﾒﾝﾄ(X,原点基準)", "2次ﾓｰﾒﾝﾄ(Y,原点基準)"}, 120);
  doubles(9, 9, 1, {"傾き(原点)"}, 80);
  doubles(10, 8, 2, {"2次ﾓｰﾒﾝﾄ(X,重心基準)", "2次ﾓｰﾒﾝﾄ(Y,重心基準)"}, 120);
  doubles(11, 10, 1, {"傾き(重心)"}, 80);
  return b.Done();
}
