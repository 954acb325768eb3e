// The grid's record and cell storage: finding a grid, reading and storing
// cell values, the texts cells show, the grid's information items, and the
// repainting that every cell change asks for.
#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>

#include "VOZUVar/NumericHelpers.h"
#include "platform/ctl/Controls.h"
#include "platform/gdi/Gdi.h"
#include "platform/paint/WindowDc.h"
#include "platform/win/Window.h"
#include "toolkit/dialogs/ControlClasses.h"
#include "toolkit/dialogs/DialogTable.h"
#include "toolkit/dialogs/FieldNumberText.h"
#include "toolkit/dialogs/GridControl.h"
#include "toolkit/dialogs/GridEditorWindow.h"
#include "toolkit/dialogs/GridInternal.h"

namespace {

// Process-wide grid state shared by every grid. Cell writes read its ImmediateRepaint flag to
// decide whether to paint at once; ResetGridGlobals returns it to its defaults.
GridGlobalsRecord gGlobals;
std::array<GridPrintOptions, 2> gPrintOptions;

// Strings of different lengths never match. Each byte goes through unsigned char before toupper,
// because passing a negative char value to toupper is undefined.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The number a cell's text gives, for number cells given no value.
bool ParseChecked(std::string_view text, double& value) {
  // The checked parser reports through ok; a nonzero ok counts as a number read from the text.
  int32_t ok = 0;
  YYParseDoubleChecked(value, ok, std::span<const char>(text.data(), text.size()));
  return ok != 0;
}

}  // namespace

GridGlobalsRecord& GridGlobals() { return gGlobals; }
void ResetGridGlobals() {
  // The brush is deleted before the record is overwritten; otherwise the new default record would
  // drop the only handle to it.
  if (gGlobals.ColourBrush) plat::deleteObject(gGlobals.ColourBrush);
  gGlobals = GridGlobalsRecord{};
  gPrintOptions = {};
}
std::array<GridPrintOptions, 2>& GridPrintOptionSets() { return gPrintOptions; }

int32_t YYGridCellTypeOfKind(int32_t kind) {
  // The kind is an index into this table, giving the cell type numbers of the grid interface; for
  // example, kind 2 gives 6. A kind outside 0..5 gives 0.
  static constexpr int32_t kTypes[6] = {4, 5, 6, 7, 9, 11};
  return kind >= 0 && kind < 6 ? kTypes[kind] : 0;
}

GridRecord* YYGridRecordOf(plat::Hwnd grid) {
  // Only a live window of the grid class has its record in extra slot 0. Any other window,
  // including a destroyed one, gives null.
  if (!plat::isWindow(grid) || YYFieldClassOf(grid) != FieldClass::Grid) return nullptr;
  return reinterpret_cast<GridRecord*>(plat::getWindowExtra(grid, 0));
}

plat::Hwnd YYGridFind(int32_t& field) {
  // Field 0 takes the grid of the current window. On failure the field is overwritten with -1 as
  // the status, so callers test the returned handle before trusting the field.
  const plat::Hwnd w = field == 0 ? YYCurrentWindowGrid() : YYFieldWindow(field);
  if (!w || YYGridRecordOf(w) == nullptr) {
    field = -1;
    return {};
  }
  return w;
}

plat::Hwnd YYGridOfClient(plat::Hwnd client) {
  // Walks up the parent chain from the given window to the first grid, so a cell editor inside the
  // grid's client finds its grid. Returns an empty handle when no ancestor is a grid.
  for (plat::Hwnd w = client; w; w = plat::getParent(w))
    if (YYGridRecordOf(w) != nullptr) return w;
  return {};
}


// ---------------------------------------------------------------- shared helpers (GridInternal.h)

GridRecord* GridCell(int32_t& field, int32_t column, int32_t row, bool capacity) {
  const plat::Hwnd w = YYGridFind(field);
  if (!w) return nullptr;
  GridRecord* g = YYGridRecordOf(w);
  // Columns and rows here are 0-based. With capacity set, any row up to the row capacity passes;
  // otherwise only rows in use pass. For example, with Rows 3 and RowCapacity 10, row 5 passes
  // only with capacity. Out of range sets the status to -2.
  const int32_t rows = capacity ? g->RowCapacity : g->Rows;
  if (column < 0 || column >= g->Columns || row < 0 || row >= rows) {
    field = -2;
    return nullptr;
  }
  return g;
}

GridRecord* GridColumnOf(int32_t& field, int32_t column) {
  const plat::Hwnd w = YYGridFind(field);
  if (!w) return nullptr;
  GridRecord* g = YYGridRecordOf(w);
  // This is the column-only form of GridCell, with the same -2 status for a bad column.
  if (column < 0 || column >= g->Columns) {
    field = -2;
    return nullptr;
  }
  return g;
}

bool EditorOn(const GridRecord& g, int32_t column, int32_t row) {
  // The one editor window belongs to this cell only while the cell is current. While it does, the
  // editor's text or state, not the column arrays, is the live value.
  return g.Editor && plat::isWindow(g.Editor) && g.CurrentColumn == column && g.CurrentRow == row;
}

std::string ColumnFormat(const GridColumn& c) {
  const FieldRecord* f = YYFieldRecordOf(c.Template);
  // A template with no format falls back to kRealFieldFormat.
  return f != nullptr && !f->Format.empty() ? f->Format : std::string(kRealFieldFormat);
}

std::string IntegerText(int32_t v) {
  // A 12-character buffer holds the longest 32-bit integer text, "-2147483648" at 11 characters.
  // The buffer is blank-filled so that YYFieldTextContent can cut off the content.
  std::array<char, 12> buf{};
  buf.fill(' ');
  yyint2st(v, buf);
  return std::string(YYFieldTextContent(buf));
}

std::string RealText(double v, bool single, std::string_view format) {
  // The 51-character buffer is the room for a real or double cell's text; the editor-side read
  // clips to 50 to match.
  std::array<char, 51> buf{};
  buf.fill(' ');
  // A real cell shows its value so that it reads back, as a real field does.
  if (single) YYReadableRealText(ToFloat(v), buf, format);
  else yydbl2st(v, buf, format);
  return std::string(YYFieldTextContent(buf));
}

float ToFloat(double v) {
  // NaN is passed through as it is. Finite values beyond float's range are clamped to ±FLT_MAX, so
  // 1e39 becomes FLT_MAX rather than going through an out-of-range conversion.
  if (std::isnan(v)) return static_cast<float>(v);
  return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

double StoredNumber(const GridColumn& c, int32_t row) {
  switch (c.Kind) {
    case kGridReal: return c.Reals[static_cast<size_t>(row)];
    case kGridDouble: return c.Doubles[static_cast<size_t>(row)];
    // Integer, check-box and option columns all keep their numbers in Integers.
    default: return c.Integers[static_cast<size_t>(row)];
  }
}

void StoreNumber(GridColumn& c, int32_t row, double v) {
  const auto r = static_cast<size_t>(row);
  switch (c.Kind) {
    // An integer cell truncates with saturation. Check-box and option kinds are left untouched by
    // this path.
    case kGridInteger: c.Integers[r] = TruncSaturated(v); break;
    case kGridReal: c.Reals[r] = ToFloat(v); break;
    case kGridDouble: c.Doubles[r] = v; break;
    default: break;
  }
}

std::vector<std::string> TemplateOptions(const GridColumn& c) {
  std::vector<std::string> out;
  // Option texts live in the column's template combo box. Any other kind, or a destroyed template,
  // gives an empty list.
  if (c.Kind != kGridOption || !plat::isWindow(c.Template)) return out;
  const int n = static_cast<int>(plat::sendMessage(c.Template, plat::cb::GetCount));
  for (int i = 0; i < n; ++i) out.push_back(ComboItem(c.Template, i));
  return out;
}

std::string ComboItem(plat::Hwnd combo, int index) {
  const plat::LResult len = plat::sendMessage(combo, plat::cb::GetLBTextLen, static_cast<plat::WParam>(index));
  // A negative length is the combo box's error return and gives an empty text. The buffer gets one
  // extra byte for the terminator, which is then cut off.
  if (len < 0) return {};
  std::string t(static_cast<size_t>(len) + 1, '\0');
  plat::sendMessage(combo, plat::cb::GetLBText, static_cast<plat::WParam>(index), reinterpret_cast<plat::LParam>(t.data()));
  t.resize(static_cast<size_t>(len));
  return t;
}

void MarkChanged(GridRecord& g) {
  // Both flags are set together. Info item 6 reports 1 - Unsaved, and item 7 reports Changed.
  g.Changed = 1;
  g.Unsaved = 1;
}

// Gives the x offset of a column's left edge, counted from the first visible column. Each step
// adds Width - 1 because neighbouring columns share a border line. For example, with FirstColumn 2
// and columns 2 and 3 of widths 50 and 40, column 4 starts at 49 + 39 = 88. Columns left of
// FirstColumn give negative offsets.
int32_t ColumnLeft(const GridRecord& g, int32_t column) {
  int32_t x = 0;
  if (column >= g.FirstColumn) {
    for (int32_t k = g.FirstColumn; k < column && k < g.Columns; ++k) x += g.Cols[static_cast<size_t>(k)].Width - 1;
  } else {
    for (int32_t k = column; k < g.FirstColumn; ++k) x -= g.Cols[static_cast<size_t>(k)].Width - 1;
  }
  return x;
}

void RedrawColumn(const GridRecord& g, int32_t column) {
  // Columns left of FirstColumn or past LastColumn + 1 are not painted at all.
  if (!g.Client || column < g.FirstColumn || column > g.LastColumn + 1) return;
  plat::Rect c;
  plat::getClientRect(g.Client, c);
  const int32_t left = ColumnLeft(g, column);
  const plat::Rect r{left, 0, left + g.Cols[static_cast<size_t>(column)].Width, c.bottom};
  plat::invalidateRect(g.Client, &r, false);
  plat::updateWindow(g.Client);
}

// ---------------------------------------------------------------- values

void YYGridGetText(int32_t& field, int32_t column, int32_t row, std::string& text, int32_t length) {
  // The row must be in use, and the column must be text or a number kind; other kinds set status
  // -2. A number cell with no value gives an empty text. A positive length keeps at most length -
  // 1 characters, so a length of 5 keeps 4.
  GridRecord* g = GridCell(field, column, row, false);
  if (g == nullptr) return;
  const GridColumn& c = g->Cols[static_cast<size_t>(column)];
  if (c.Kind > kGridDouble) {
    field = -2;
    return;
  }
  std::string t;
  if (EditorOn(*g, column, row)) {
    t = plat::getWindowText(g->Editor);
  } else if (c.Kind == kGridText) {
    t = c.Texts[static_cast<size_t>(row)];
  } else if (c.Flags[static_cast<size_t>(row)] & kCellHoldsValue) {
    t = c.Kind == kGridInteger ? IntegerText(c.Integers[static_cast<size_t>(row)])
                               : RealText(StoredNumber(c, row), c.Kind == kGridReal, ColumnFormat(c));
  }
  if (length > 0 && t.size() > static_cast<size_t>(length - 1)) t.resize(static_cast<size_t>(length - 1));
  text = t;
}

void YYGridGetNumber(int32_t& field, int32_t column, int32_t row, double& value) {
  GridRecord* g = GridCell(field, column, row, false);
  if (g == nullptr) return;
  const GridColumn& c = g->Cols[static_cast<size_t>(column)];
  if (c.Kind > kGridDouble) {
    field = -2;
    return;
  }
  const bool editor = EditorOn(*g, column, row);
  // For number kinds an open editor wins. Empty editor text sets status -3. Edited text is parsed;
  // otherwise the field record's stored value is used.
  if (c.Kind != kGridText) {
    if (editor) {
      std::string t = plat::getWindowText(g->Editor);
      if (t.size() > 255) t.resize(255);
      if (t.empty()) {
        field = -3;
        return;
      }
      if (plat::sendMessage(g->Editor, plat::em::GetModify) != 0) {
        YYParseDouble(value, std::span<const char>(t.data(), t.size()));
      } else {
        // An unedited cell keeps its full precision.
        const FieldRecord* f = YYFieldRecordOf(g->Editor);
        value = f != nullptr ? f->Value : 0.0;
      }
      return;
    }
    // A number cell whose value flag is clear sets status -3 and leaves the output as it was.
    if (!(c.Flags[static_cast<size_t>(row)] & kCellHoldsValue)) {
      field = -3;
      return;
    }
    value = StoredNumber(c, row);
    return;
  }
  // A text column gives the number its text parses to; empty text sets status -3.
  const std::string t = editor ? plat::getWindowText(g->Editor) : c.Texts[static_cast<size_t>(row)];
  if (t.empty()) {
    field = -3;
    return;
  }
  YYParseDouble(value, std::span<const char>(t.data(), t.size()));
}

void YYGridGetCheckBox(int32_t& field, int32_t column, int32_t row, int32_t& state) {
  GridRecord* g = GridCell(field, column, row, false);
  if (g == nullptr) return;
  const GridColumn& c = g->Cols[static_cast<size_t>(column)];
  // A column of any other kind leaves both the state and the field as they were.
  if (c.Kind != kGridCheckBox) return;
  if (EditorOn(*g, column, row)) state = plat::sendMessage(g->Editor, plat::bm::GetCheck) == plat::kBstChecked ? 1 : 0;
  else state = c.Integers[static_cast<size_t>(row)];
}

void YYGridGetOption(int32_t& field, int32_t column, int32_t row, int32_t& option) {
  GridRecord* g = GridCell(field, column, row, false);
  if (g == nullptr) return;
  const GridColumn& c = g->Cols[static_cast<size_t>(column)];
  if (c.Kind != kGridOption) return;
  // Options are stored 0-based and reported 1-based, so an editor with no selection (index -1)
  // reports 0.
  if (EditorOn(*g, column, row)) option = static_cast<int32_t>(plat::sendMessage(g->Editor, plat::cb::GetCurSel)) + 1;
  else option = c.Integers[static_cast<size_t>(row)] + 1;
}

void YYGridPutValue(int32_t& field, int32_t column, int32_t row, double value, std::string_view text,
                    std::string_view format) {
  GridRecord* g = GridCell(field, column, row, false);
  if (g == nullptr) return;
  GridColumn& c = g->Cols[static_cast<size_t>(column)];
  if (c.Kind > kGridDouble) {
    field = -2;
    return;
  }
  // A text cell holds at most its column's length, and so does its open
  // editor: what the editor shows is what the cell keeps.
  if (c.Kind == kGridText) text = text.substr(0, std::min<size_t>(text.size(), static_cast<size_t>(std::max(c.TextLimit, 0))));
  // A non-empty text marks the cell as holding a value; an empty text clears that mark, whatever
  // the value is.
  const bool entered = !text.empty();
  YYGridUnselect(g->Window);
  double number = value;
  bool converted = false;
  // A zero value lets the text give the number. For example, value 0 with text "2.5" stores 2.5,
  // while a nonzero value is stored as given.
  if (c.Kind != kGridText && value == 0.0) {
    double parsed = 0.0;
    if (ParseChecked(text, parsed)) {
      number = parsed;
      converted = true;
    }
  }
  // The open editor shows the new text and gets the same value. It is then marked unmodified, so
  // YYGridGetNumber reads the record's value instead of reparsing the text.
  if (EditorOn(*g, column, row)) {
    plat::setWindowText(g->Editor, text);
    if (FieldRecord* f = YYFieldRecordOf(g->Editor)) {
      f->Value = value == 0.0 && converted ? number : value;
      f->HoldsValue = entered ? 1 : 0;
    }
    plat::sendMessage(g->Editor, plat::em::SetModify, 0);
  }
  FieldRecord* t = YYFieldRecordOf(c.Template);
  // A changed format goes to the template and to the current column's editor. Real and double
  // columns are repainted whole, because every cell's text depends on that format.
  if (t != nullptr && (t->Format.empty() || !SameIgnoringCase(t->Format, format))) {
    t->Format = std::string(format);
    if (g->Editor && g->CurrentColumn == column)
      if (FieldRecord* e = YYFieldRecordOf(g->Editor)) e->Format = t->Format;
    if (c.Kind == kGridReal || c.Kind == kGridDouble) RedrawColumn(*g, column);
  }
  const auto r = static_cast<size_t>(row);
  if (c.Kind == kGridText) {
    c.Texts[r] = std::string(text);
  } else {
    StoreNumber(c, row, converted || value != 0.0 ? number : 0.0);
  }
  // Both cell flags are set or cleared together; any other flag bits are kept.
  c.Flags[r] = static_cast<uint8_t>((c.Flags[r] & ~(kCellHoldsValue | kCellEntered)) |
                                    (entered ? (kCellHoldsValue | kCellEntered) : 0));
  MarkChanged(*g);
  // While a bulk update runs, ImmediateRepaint is 0, so cells are only invalidated and are painted
  // once at YYGridBulkEnd.
  YYGridRedrawCell(*g, column, row, GridGlobals().ImmediateRepaint != 0);
}

void YYGridPutCheckBox(int32_t& field, int32_t column, int32_t row, int32_t state) {
  GridRecord* g = GridCell(field, column, row, false);
  if (g == nullptr) return;
  GridColumn& c = g->Cols[static_cast<size_t>(column)];
  if (c.Kind != kGridCheckBox) {
    field = -2;
    return;
  }
  YYGridUnselect(g->Window);
  // The state is stored as given, but the editor shows a check only for state 1.
  c.Integers[static_cast<size_t>(row)] = state;
  if (EditorOn(*g, column, row)) plat::sendMessage(g->Editor, plat::bm::SetCheck, state == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  else YYGridRedrawCell(*g, column, row, GridGlobals().ImmediateRepaint != 0);
  MarkChanged(*g);
}

void YYGridPutOption(int32_t& field, int32_t column, int32_t row, int32_t option) {
  GridRecord* g = GridCell(field, column, row, false);
  if (g == nullptr) return;
  GridColumn& c = g->Cols[static_cast<size_t>(column)];
  if (c.Kind != kGridOption) {
    field = -2;
    return;
  }
  YYGridUnselect(g->Window);
  // Options are stored 0-based: option 1 becomes index 0.
  c.Integers[static_cast<size_t>(row)] = option - 1;
  if (EditorOn(*g, column, row)) plat::sendMessage(g->Editor, plat::cb::SetCurSel, static_cast<plat::WParam>(option - 1));
  else YYGridRedrawCell(*g, column, row, GridGlobals().ImmediateRepaint != 0);
  MarkChanged(*g);
}

void YYGridPutOptionText(int32_t& field, int32_t column, int32_t row, int32_t& notFound, std::string_view text) {
  GridRecord* g = GridCell(field, column, row, false);
  if (g == nullptr) return;
  GridColumn& c = g->Cols[static_cast<size_t>(column)];
  if (c.Kind != kGridOption) {
    field = -2;
    return;
  }
  const std::vector<std::string> options = TemplateOptions(c);
  // The match is exact and case-sensitive. An unknown text selects index 0 and sets notFound to 1.
  const auto it = std::find(options.begin(), options.end(), text);
  const int32_t index = it == options.end() ? 0 : static_cast<int32_t>(it - options.begin());
  notFound = it == options.end() ? 1 : 0;
  c.Integers[static_cast<size_t>(row)] = index;
  if (EditorOn(*g, column, row)) plat::sendMessage(g->Editor, plat::cb::SetCurSel, static_cast<plat::WParam>(index));
  else YYGridRedrawCell(*g, column, row, GridGlobals().ImmediateRepaint != 0);
}

// The open editor of a cell emptied (option lists select their first
// option, or lose their options with `dropOptions`).
void EmptyEditor(GridRecord& g, bool dropOptions) {
  if (!g.Editor) return;
  // The current column's kind decides how the editor is emptied.
  const int32_t kind = g.Cols[static_cast<size_t>(g.CurrentColumn)].Kind;
  if (kind == kGridCheckBox) {
    plat::sendMessage(g.Editor, plat::bm::SetCheck, plat::kBstUnchecked);
  } else if (kind == kGridOption) {
    if (dropOptions) plat::sendMessage(g.Editor, plat::cb::ResetContent);
    else plat::sendMessage(g.Editor, plat::cb::SetCurSel, 0);
  } else {
    plat::setWindowText(g.Editor, "");
    // Clearing the modify flag together with the record makes the empty editor read as holding no
    // value.
    plat::sendMessage(g.Editor, plat::em::SetModify, 0);
    if (FieldRecord* f = YYFieldRecordOf(g.Editor)) {
      f->Value = 0.0;
      f->HoldsValue = 0;
    }
  }
}

void YYGridClearCell(int32_t& field, int32_t column, int32_t row, int32_t mode) {
  // A nonzero mode lets rows beyond those in use, up to the capacity, be cleared. Option columns
  // are cleared only with mode 2; otherwise they set status -2.
  GridRecord* g = GridCell(field, column, row, mode != 0);
  if (g == nullptr) return;
  GridColumn& c = g->Cols[static_cast<size_t>(column)];
  if (c.Kind == kGridOption && mode != 2) {
    field = -2;
    return;
  }
  YYGridUnselect(g->Window);
  if (EditorOn(*g, column, row)) EmptyEditor(*g, false);
  const auto r = static_cast<size_t>(row);
  switch (c.Kind) {
    case kGridText: c.Texts[r].clear(); break;
    case kGridReal: c.Reals[r] = 0.0f; break;
    case kGridDouble: c.Doubles[r] = 0.0; break;
    default: c.Integers[r] = 0; break;
  }
  // Option cells keep their flags; every other kind loses both value flags.
  if (c.Kind != kGridOption) c.Flags[r] &= static_cast<uint8_t>(~(kCellHoldsValue | kCellEntered));
  YYGridRedrawCell(*g, column, row, GridGlobals().ImmediateRepaint != 0);
}

void YYGridClearAll(plat::Hwnd grid, bool alsoOptions) {
  GridRecord* g = YYGridRecordOf(grid);
  if (g == nullptr) return;
  YYGridUnselect(grid);
  // The editor is emptied first so that it cannot show text the column no longer holds.
  EmptyEditor(*g, alsoOptions);
  for (GridColumn& c : g->Cols) {
    // With alsoOptions set, option lists lose their texts too, so every option index afterwards
    // shows nothing.
    if (alsoOptions && c.Kind == kGridOption && plat::isWindow(c.Template)) plat::sendMessage(c.Template, plat::cb::ResetContent);
    for (std::string& t : c.Texts) t.clear();
    // Check boxes and options go back to their first state; numbers
    // lose their values.
    if (c.Kind == kGridCheckBox || c.Kind == kGridOption) std::fill(c.Integers.begin(), c.Integers.end(), 0);
    // Numbers stay in their arrays, but with the value flags cleared they read as empty cells.
    for (uint8_t& f : c.Flags) f &= static_cast<uint8_t>(~(kCellHoldsValue | kCellEntered));
  }
  if (g->Client) {
    // The whole client is invalidated and painted once, rather than cell by cell.
    plat::invalidateRect(g->Client, nullptr, false);
    plat::updateWindow(g->Client);
  }
}

void YYGridColumnRangeCheck(int32_t& status, plat::Hwnd grid, int32_t column, double value) {
  const GridRecord* g = YYGridRecordOf(grid);
  // A missing grid or a bad column sets status -2.
  if (g == nullptr || column < 0 || column >= g->Columns) {
    status = -2;
    return;
  }
  const FieldRecord* f = YYFieldRecordOf(g->Cols[static_cast<size_t>(column)].Template);
  // A range applies only when its minimum does not exceed its maximum. The test is written so that
  // NaN fails it. For example, with a range of 0..10, the value 11 sets status -3; an accepted
  // value leaves the status as it was.
  if (f != nullptr && f->RangeMinimum <= f->RangeMaximum && !(value >= f->RangeMinimum && value <= f->RangeMaximum))
    status = -3;
}

void YYGridRangeCheck(int32_t& field, int32_t column, double value) {
  const plat::Hwnd w = YYGridFind(field);
  if (!w) return;
  // The field doubles as the status, so a failed lookup keeps its -1.
  YYGridColumnRangeCheck(field, w, column, value);
}

void YYGridCellType(int32_t& field, int32_t column, int32_t& type) {
  GridRecord* g = GridColumnOf(field, column);
  // A failed lookup leaves type as it was.
  if (g != nullptr) type = YYGridCellTypeOfKind(g->Cols[static_cast<size_t>(column)].Kind);
}

void YYGridTextLimit(int32_t& field, int32_t column, int32_t& limit) {
  GridRecord* g = GridColumnOf(field, column);
  if (g == nullptr) return;
  const GridColumn& c = g->Cols[static_cast<size_t>(column)];
  if (c.Kind != kGridText) {
    field = -2;
    return;
  }
  // Reported one above the stored limit, so a TextLimit of 20 reads 21.
  limit = c.TextLimit + 1;
}

void YYGridColumnFormat(int32_t& field, int32_t column, std::string& text, int32_t length) {
  std::string f(kRealFieldFormat);
  // Probing a copy keeps the caller's field unchanged. A bad field or column quietly gives the
  // default format.
  int32_t probe = field;
  if (GridRecord* g = GridColumnOf(probe, column)) {
    const GridColumn& c = g->Cols[static_cast<size_t>(column)];
    if (c.Kind == kGridReal || c.Kind == kGridDouble) {
      const FieldRecord* r = YYFieldRecordOf(c.Template);
      if (r != nullptr && !r->Format.empty()) f = r->Format;
    }
  }
  if (length >= 0 && f.size() > static_cast<size_t>(length)) f.resize(static_cast<size_t>(length));
  text = f;
}

void YYGridInfo(int32_t& field, int32_t item, int32_t& value) {
  // Field -2 reads the grid editor that closed last; only items 6 and 7 are answered for it.
  if (field == -2) {
    // The grid editor that closed last.
    if (item == 6) value = 1 - LastClosedEditor().Unsaved;
    if (item == 7) value = LastClosedEditor().Changed;
    return;
  }
  const plat::Hwnd w = YYGridFind(field);
  if (!w) return;
  const GridRecord& g = *YYGridRecordOf(w);
  switch (item) {
    case 1: value = g.Columns; break;
    case 2: value = g.RowCapacity; break;
    case 3: value = g.Rows; break;
    // Stored 0-based positions are reported 1-based, so a stored -1 reads as 0. Unknown items
    // leave value unchanged.
    case 4: value = g.CurrentColumn + 1; break;
    case 5: value = g.CurrentRow + 1; break;
    case 6: value = 1 - g.Unsaved; break;
    case 7: value = g.Changed; break;
    case 8: value = g.FirstColumn + 1; break;
    case 9: value = g.FirstRow + 1; break;
    case 10: value = g.SelFirstColumn + 1; break;
    case 11: value = g.SelFirstRow + 1; break;
    case 12: value = g.SelLastColumn + 1; break;
    case 13: value = g.SelLastRow + 1; break;
    case 101: value = g.LabelsInUse; break;
    case 102: value = g.GridsColumns; break;
    default: break;
  }
}

std::string YYGridCellText(const GridRecord& g, int32_t column, int32_t row, int32_t mode) {
  // Cells are bounded by the row capacity, not by the rows in use. Cells out of bounds show an
  // empty text.
  if (column < 0 || column >= g.Columns || row < 0 || row >= g.RowCapacity) return {};
  const GridColumn& c = g.Cols[static_cast<size_t>(column)];
  const auto r = static_cast<size_t>(row);
  auto checkText = [mode](bool checked) {
    // Mode 1 shows a check box as a single-character mark; any other mode shows "Yes" or "No".
    if (mode == 1) return std::string(1, static_cast<char>(checked ? 252 : 251));
    return std::string(checked ? "Yes" : "No");
  };
  if (EditorOn(g, column, row)) {
    std::string t;
    switch (c.Kind) {
      case kGridText: t = plat::getWindowText(g.Editor); break;
      // Editor text is clipped to 11 characters for integers and 50 for reals, matching the
      // buffers IntegerText and RealText use.
      case kGridInteger: t = plat::getWindowText(g.Editor).substr(0, 11); break;
      case kGridReal:
      case kGridDouble: t = plat::getWindowText(g.Editor).substr(0, 50); break;
      case kGridCheckBox: return checkText(plat::sendMessage(g.Editor, plat::bm::GetCheck) == plat::kBstChecked);
      default: {
        const int sel = static_cast<int>(plat::sendMessage(g.Editor, plat::cb::GetCurSel));
        const int n = static_cast<int>(plat::sendMessage(g.Editor, plat::cb::GetCount));
        // An editor with no valid selection shows nothing.
        return sel >= 0 && sel < n ? ComboItem(g.Editor, sel) : std::string();
      }
    }
    if (c.Kind == kGridText && t.size() > static_cast<size_t>(c.TextLimit)) t.resize(static_cast<size_t>(c.TextLimit));
    return t;
  }
  switch (c.Kind) {
    case kGridText: return c.Texts[r];
    // A number cell with no value shows an empty text.
    case kGridInteger: return (c.Flags[r] & kCellHoldsValue) ? IntegerText(c.Integers[r]) : std::string();
    case kGridCheckBox: return checkText(c.Integers[r] == 1);
    case kGridOption: {
      // An index past the end of the list (the list was shortened, or an
      // option put beyond it) shows nothing.
      const std::vector<std::string> options = TemplateOptions(c);
      const int32_t i = c.Integers[r];
      return i >= 0 && i < static_cast<int32_t>(options.size()) ? options[static_cast<size_t>(i)] : std::string();
    }
    default:
      return (c.Flags[r] & kCellHoldsValue) ? RealText(StoredNumber(c, row), c.Kind == kGridReal, ColumnFormat(c))
                                            : std::string();
  }
}

// ---------------------------------------------------------------- repainting

int32_t YYGridVisibleRows(const GridRecord& g) {
  // When rows run past the page, the count is LabelsInUse if positive, else RowsPerPage + 1;
  // otherwise it is whichever is fewer of RowsPerPage and Rows. For example, RowsPerPage 10 with 6
  // rows gives 6.
  return g.FirstRow + g.RowsPerPage < g.Rows ? g.LabelsInUse > 0 ? g.LabelsInUse : g.RowsPerPage + 1
                                             : std::min(g.RowsPerPage, g.Rows);
}

void YYGridRedrawCell(const GridRecord& g, int32_t column, int32_t row, bool now) {
  if (!g.Client) return;
  // Rows are counted at least RowsPerPage + 1 deep, so a row partly below the last full one still
  // repaints.
  const int32_t shown = std::max(YYGridVisibleRows(g), g.RowsPerPage + 1);
  if (row < g.FirstRow || row >= g.FirstRow + shown) return;
  if (column < g.FirstColumn || column > g.LastColumn + 1 || column >= g.Columns) return;
  plat::Rect c;
  plat::getClientRect(g.Client, c);
  // RowHeight - 1 per row, since neighbouring rows share a border. For example, with RowHeight 21,
  // FirstRow 3 and row 5, the rectangle runs from y 40 to y 60, clipped to the client's bottom.
  const int32_t step = g.RowHeight - 1;
  const int32_t left = ColumnLeft(g, column);
  const plat::Rect r{left, std::max(0, (row - g.FirstRow) * step), left + g.Cols[static_cast<size_t>(column)].Width - 1,
                     std::min(c.bottom, (row - g.FirstRow + 1) * step)};
  plat::invalidateRect(g.Client, &r, false);
  if (now) plat::updateWindow(g.Client);
}

// Must be followed by YYGridBulkEnd. Until then, cell writes only invalidate.
void YYGridBulkBegin() { GridGlobals().ImmediateRepaint = 0; }

void YYGridBulkEnd(int32_t field) {
  // Immediate repainting comes back even when the field finds no grid; only the final paint is
  // skipped then.
  GridGlobals().ImmediateRepaint = 1;
  const plat::Hwnd w = YYGridFind(field);
  if (!w) return;
  if (const GridRecord* g = YYGridRecordOf(w); g->Client) plat::updateWindow(g->Client);
}

void YYDialogUnitsToPixels(plat::Hwnd w, plat::Rect& r) {
  const plat::Hdc dc = plat::getDC(w);
  if (!dc) return;
  const auto font = static_cast<plat::HFont>(plat::sendMessage(w, plat::wm::GetFont));
  // The control's own font is selected so the metrics match its text, and the old font is put back
  // before the DC is released.
  const plat::GdiObj old = font ? plat::selectObject(dc, font) : 0;
  plat::TextMetrics tm;
  plat::getTextMetrics(dc, tm);
  if (old) plat::selectObject(dc, old);
  plat::releaseDC(w, dc);
  // A horizontal dialog unit is a quarter of the average character width, and a vertical one an
  // eighth of the height. For example, with aveCharWidth 8, 100 units give 200 pixels. Without a
  // DC the rectangle stays as it was.
  r.left = r.left * tm.aveCharWidth / 4;
  r.right = r.right * tm.aveCharWidth / 4;
  r.top = r.top * tm.height / 8;
  r.bottom = r.bottom * tm.height / 8;
}

void YYBitmapOnHighlight(plat::HBitmap source, plat::HBitmap target, plat::HBitmap work) {
  plat::Surface* s = plat::bitmapSurface(source);
  plat::Surface* t = plat::bitmapSurface(target);
  plat::Surface* k = plat::bitmapSurface(work);
  if (s == nullptr || t == nullptr) return;
  // The picture's button-face pixels take the selection colour: the mask
  // of the face colour keeps the highlight there and the picture elsewhere.
  const uint32_t face = plat::pixelFromColor(plat::sysColor(plat::SysColor::kBtnFace)) & 0xFFFFFF;
  const uint32_t highlight = plat::pixelFromColor(plat::sysColor(plat::SysColor::kHighlight));
  // The work bitmap receives a copy of the source only when its size matches the source's.
  if (k != nullptr && k->width == s->width && k->height == s->height) k->pixels = s->pixels;
  // Only the area shared by the source and target is written.
  for (int y = 0; y < std::min(s->height, t->height); ++y)
    for (int x = 0; x < std::min(s->width, t->width); ++x) {
      const uint32_t p = s->at(x, y);
      t->at(x, y) = (p & 0xFFFFFF) == face ? highlight : p;
    }
}
