/*
 * Runs the page on which one model of the suite is typed into a grid, and reads the grid back into
 * the record's model. Column 1 holds row numbers and column 2 the first per-layer value. The
 * further per-layer values come next, then a thickness column and a depth column, one row per
 * layer. SUITEMODELEDIT loads the page, fills it with PutModel and handles events until a button
 * or a close ends it, while ReadModel checks the grid and rebuilds the model's arrays from it.
 * DEPTHADJUSTSUITE keeps the thickness and depth columns in step, relying on the ThicknessColumn
 * that SUITEMODELEDIT sets, and every column read goes through the one buffer that EditorState
 * holds.
 */
#include "engine/SuiteModelEditor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VOZUVar/MessageBoxes.h"
#include "VOZUVar/PlovLib.h"
#include "VOZUVar/Strings.h"
#include "app/SuiteServices.h"
#include "engine/SuiteSettings.h"
#include "toolkit/core/Events.h"
#include "toolkit/core/WindowApi.h"
#include "toolkit/dialogs/DialogFields.h"
#include "toolkit/dialogs/DialogShow.h"
#include "toolkit/dialogs/DialogTable.h"
#include "toolkit/dialogs/GridInterface.h"

namespace {

// Identifiers of the page, its grid, fields and buttons; kRows is the grid's row count and bounds
// every column read or written here.
constexpr int32_t kEditor = 207;
constexpr int32_t kGrid = 1364;
constexpr int32_t kRows = 1000;
constexpr int32_t kUnitsField = 1255;
constexpr int32_t kLayerField = 1368;
constexpr int32_t kLayerLabel = 1372;
constexpr int32_t kCancel = 2;
constexpr int32_t kAddTo = 1019;
constexpr int32_t kMultiplyBy = 1020;
constexpr int32_t kInsertCell = 1037;
constexpr int32_t kDeleteCell = 1038;
constexpr int32_t kInsertRow = 1039;
constexpr int32_t kDeleteRow = 1040;
constexpr int32_t kNext = 1355;
constexpr int32_t kBack = 1357;
// The kind of a grid's field-change event for cells pasted or deleted.
constexpr int32_t kCellsPasted = 1;

// The page's state: the thickness column (values per layer + 2; the depth
// column follows it) and the work columns.
struct EditorState {
  // Set by SUITEMODELEDIT from the record's values per layer before any boundary adjustment;
  // DEPTHADJUSTSUITE acts only on this column and the one after it.
  int32_t ThicknessColumn = 3;
  std::array<int32_t, kRows> RowNumbers{};
  // The one buffer ReadColumn fills and returns: each read overwrites the one before, so a caller
  // that needs several columns at once copies them, as ReadModel does.
  std::vector<float> Column = std::vector<float>(kRows);
  std::vector<float> Thickness = std::vector<float>(kRows);
  std::vector<float> Depth = std::vector<float>(kRows);
};
// One instance for the life of the program, so the work columns keep their size between visits to
// the page.
EditorState& Editor() {
  static EditorState e;
  return e;
}

// A cell counts as filled when WInfoGridCell gives more than 0 for it.
bool Filled(int32_t column, int32_t row) { return WInfoGridCell(kGrid, column, row, 1) > 0; }

// The last row of the column that holds a value; 0 when none does.
int32_t LastFilled(int32_t column) {
  // Scans up from the bottom row, so a gap above the last value does not shorten the count: values
  // in rows 1 and 3 give 3.
  for (int32_t row = kRows; row >= 1; --row)
    if (Filled(column, row)) return row;
  return 0;
}

// Rows 1..n of a column; an empty cell reads as missing.
std::vector<float>& ReadColumn(int32_t column, int32_t n) {
  // Every row is reset to missing first, so rows beyond n never carry values from an earlier read.
  std::vector<float>& c = Editor().Column;
  std::fill(c.begin(), c.end(), kSuiteMissing);
  QJGRIDGETREAL(kGrid, column, c, n);
  return c;
}

// Rows 1..n of a column, the rows below n emptied up to `clearTo`.
void PutColumn(int32_t column, const std::vector<float>& values, int32_t n, int32_t clearTo) {
  // Rows n+1 through clearTo are emptied so that a shorter column leaves no old values below it;
  // an n below 0 counts as 0.
  QJGRIDPUTREALG(kGrid, column, values, n);
  for (int32_t row = std::max(n, 0) + 1; row <= clearTo; ++row) WGridClearCell(kGrid, column, row);
}

// Column arithmetic from the current row down to the column's last value.
void Arithmetic(int32_t column, int32_t row, float number, bool add) {
  // An empty column is worked over all kRows rows.
  int32_t last = LastFilled(column);
  if (last == 0) last = kRows;
  std::vector<float>& c = ReadColumn(column, last);
  for (int32_t i = row; i <= last; ++i) {
    float& v = c[static_cast<size_t>(i - 1)];
    // Values of 1e10 or more are left as they are; adding 5 to 10, 20 from row 2 gives 10, 25.
    if (v < 1.0e10f) v = add ? v + number : v * number;
  }
  PutColumn(column, c, last, last);
  // Recomputes the other boundary column when this one is thickness or depth, and does nothing for
  // a value column.
  DEPTHADJUSTSUITE(column);
}

// The current row repeated: the cells from it down move one row lower.
void InsertCell(int32_t column, int32_t row) {
  const int32_t last = LastFilled(column);
  // There is nothing below the last value to move, so a row past it leaves the column alone.
  if (row > last) return;
  std::vector<float>& c = ReadColumn(column, last);
  // The column grows by one row but stops at kRows, where the last value falls off; 4, 7, 9 with
  // row 2 current gives 4, 7, 7, 9.
  const int32_t n = std::min(last + 1, kRows);
  for (int32_t i = n; i > row; --i) c[static_cast<size_t>(i - 1)] = c[static_cast<size_t>(i - 2)];
  PutColumn(column, c, n, n);
}

// The current cell taken out: the cells below it move one row up.
void DeleteCell(int32_t column, int32_t row) {
  const int32_t last = LastFilled(column);
  if (row > last) return;
  std::vector<float>& c = ReadColumn(column, last);
  // Shifts values up from the current row; 4, 7, 9 with row 2 current gives 4, 9 with row 3
  // emptied.
  for (int32_t i = row; i < last; ++i) c[static_cast<size_t>(i - 1)] = c[static_cast<size_t>(i)];
  WGridClearCell(kGrid, column, last);
  PutColumn(column, c, last - 1, last);
}

// Both names have trailing blanks dropped before comparing, so a padded system name matches its
// bare form.
bool RecordNamed(const SoundingRecord& record, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (TrimTrailingBlanks(record.Data.SystemName) == TrimTrailingBlanks(n)) return true;
  return false;
}

// Sets the value column captions and the page title from the record's data name and values per
// layer; mode 1 is the base model, mode 2 the fade-in model, and any other mode the model for the
// response difference.
void TitleAndLabels(const SoundingRecord& record, int32_t mode) {
  const int32_t vpl = record.Model.ValuesPerLayer;
  const char* base = "Base Resistivity Model";
  const char* fade = "Fade-in Resistivity Model";
  // Conductivity data is tested first, so it takes precedence over every values-per-layer case.
  if (RecordNamed(record, {"EM Conductivity Data"})) {
    WGridLabelColumn(kGrid, 2, "Sigma");
    base = "Base Conductivity Model";
    fade = "Fade-in Conductivity Model";
  } else if (vpl == 2 && record.Model.ModelCountA > 0) {
    WGridLabelColumn(kGrid, 2, "Rho-H");
    WGridLabelColumn(kGrid, 3, "Rho-V");
    base = "Base Anisotropic Resistivity Model";
    fade = "Fade-in Anisotropic Resistivity Model";
  } else if (vpl >= 4) {
    base = "Base Resistivity/IP Model";
    fade = "Fade-in Resistivity/IP Model";
  } else if (vpl == 2 || vpl == 3) {
    WGridLabelColumn(kGrid, 2, "Rho");
    WGridLabelColumn(kGrid, 3, "IP");
    base = "Base Resistivity/IP Model";
    fade = "Fade-in Resistivity/IP Model";
  } else {
    WGridLabelColumn(kGrid, 2, "Rho");
  }
  WDialogTitle(mode == 1 ? base : (mode == 2 ? fade : "Model for response difference"));
}

// The per-layer values and both boundary forms of the record's model.
void PutModel(const SoundingRecord& record, bool fixedFormat) {
  const Model1D& m = record.Model;
  const int32_t nl = m.NLayers, vpl = std::max(m.ValuesPerLayer, 1);
  // The array must hold vpl values per layer plus one boundary per layer except the last; 3 layers
  // with 2 values need 8, and a shorter array leaves the grid unfilled.
  if (nl < 1 || m.Value.Size() < vpl * nl + nl - 1) return;
  const auto put = [fixedFormat](int32_t column, std::span<const float> values, int32_t n) {
    if (fixedFormat) WGridPutReal(kGrid, column, values, n, "(G9.2)");
    else QJGRIDPUTREALG(kGrid, column, values, n);
  };
  const std::span<const float> v(m.Value.Data);
  put(2, v.subspan(0, static_cast<size_t>(nl)), nl);
  // Per-layer value block b starts at index b*nl and fills column 2+b, up to column 5 at most.
  for (int32_t b = 1; b < std::min(vpl, 4); ++b)
    put(2 + b, v.subspan(static_cast<size_t>(b) * static_cast<size_t>(nl), static_cast<size_t>(nl)), nl);
  if (nl < 2) return;
  std::vector<float> thickness(static_cast<size_t>(nl - 1)), depth(static_cast<size_t>(nl - 1));
  for (int32_t j = 1; j <= nl - 1; ++j) {
    // Boundaries follow all the per-layer blocks; Value is indexed from 1 here, so boundary j sits
    // at vpl*nl+j.
    const float x = m.Value(vpl * nl + j);
    const size_t at = static_cast<size_t>(j - 1);
    // Stored depths give thicknesses as steps between them, and stored thicknesses give depths as
    // running sums; depths 10, 30 and thicknesses 10, 20 are the two forms of one model.
    if (m.DepthFlag) {
      depth[at] = x;
      thickness[at] = j == 1 ? x : x - depth[at - 1];
    } else {
      thickness[at] = x;
      depth[at] = j == 1 ? x : depth[at - 1] + x;
    }
  }
  // Thickness goes in column vpl+2 and depth right after it, matching ThicknessColumn.
  put(vpl + 2, thickness, nl - 1);
  put(vpl + 3, depth, nl - 1);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// "Next >": the layer count that the varied layer needs. A layer the model
// does not have is refused in the layer field, quoting it as typed, with
// the layers the model offers.
bool LayersFit(const SoundingRecord& record) {
  const SuiteSettingsRecord& s = SuiteSettings();
  const int32_t nl = record.Model.NLayers, layer = s.ILayer;
  // Every layer has a resistivity; the half-space no thickness and no
  // bottom.
  const int32_t most = s.ISuiteType == 1 ? nl : nl - 1;
  // With 3 layers, a resistivity suite may vary layers 1 to 3, and a thickness or depth suite
  // layers 1 to 2.
  if (layer >= 1 && layer <= most) return true;
  const char* varied = s.ISuiteType == 1 ? "resistivity" : s.ISuiteType == 2 ? "thickness" : "depth to bottom";
  // A boundary of layer k needs a layer below it; varying the depth of layer 3 needs 4 layers, so
  // a 3-layer model is refused with "allowed: from 1 to 2".
  const int32_t needed = s.ISuiteType == 1 ? layer : layer + 1;
  std::string why = Quoted(WDialogFieldTyped(kLayerField)) + " is out of range: the " + varied + " of layer " +
                    std::to_string(layer) + " is varied, which needs at least " + std::to_string(needed) +
                    " layers, and the model has " + std::to_string(nl);
  why += most > 1    ? " (allowed: from 1 to " + std::to_string(most) + ")"
         : most == 1 ? std::string(" (allowed: 1)")
                     : std::string(" (allowed: none until the model has a second layer)");
  WDialogRefuseField(kLayerField, why);
  return false;
}

// The values each column of the model takes, for the messages that refuse
// a cell.
void TellColumnsAllowed(int32_t vpl) {
  // Only the first value column and the two boundary columns are given an allowed range here.
  WGridColumnAllowed(kGrid, 2, "greater than 0");
  WGridColumnAllowed(kGrid, vpl + 2, "0 or more");
  WGridColumnAllowed(kGrid, vpl + 3, "0 or more, and not less than the depth of the layer above");
}

// Quiet reads pass false, so nothing is shown.
void Say(bool tell, const std::string& text) {
  if (tell) WINMSG(text);
}

// Declared ahead because SUITEMODELEDIT calls it before its definition.
void ReadModel(SoundingRecord& record, bool& failed, bool tell);

}  // namespace

// The event loop keeps the page open until Cancel, "Next >", "< Back" or a close ends it. exit is
// set to the id of each button of the page that is pressed, and a close leaves exit as it was. The
// record changes only through a successful read of the grid.
void SUITEMODELEDIT(SoundingRecord& record, bool& cancelled, int32_t& exit, int32_t mode) {
  EditorState& e = Editor();
  const SuiteSettingsRecord& settings = SuiteSettings();
  const int32_t vpl = std::max(record.Model.ValuesPerLayer, 1);
  e.ThicknessColumn = vpl + 2;
  cancelled = true;
  WDialogLoad(kEditor);
  WDialogSelect(kEditor);
  WDialogPutString(kUnitsField, record.Data.UnitsText);
  WGridRows(kGrid, kRows);
  for (int32_t i = 0; i < kRows; ++i) e.RowNumbers[static_cast<size_t>(i)] = i + 1;
  WGridPutInteger(kGrid, 1, e.RowNumbers, kRows);
  // The layer field is shown and read only for the base model of a resistivity, thickness or depth
  // suite.
  const bool layerShown = settings.ISuiteType >= 1 && settings.ISuiteType <= 3 && mode == 1;
  WDialogFieldState(kLayerField, layerShown ? 1 : 3);
  WDialogFieldState(kLayerLabel, layerShown ? 1 : 3);
  if (layerShown) WDialogPutInteger(kLayerField, settings.ILayer);
  TitleAndLabels(record, mode);
  TellColumnsAllowed(vpl);
  PutModel(record, false);

  WDialogShow(DisplaySettings().DialogX, DisplaySettings().DialogY, 0, 3);
  int32_t column = WGridInfoItem(kGrid, 4);
  const int32_t row = WGridInfoItem(kGrid, 5);
  // A current cell outside the value and boundary columns is moved to column 2, so the row-number
  // column is never the starting cell.
  if (column < 2 || column > vpl + 3) column = 2;
  WGridSetCell(kGrid, column, std::max(row, 1));
  WEventOptionSet(EventFieldChange, 1);
  WEventOptionSet(EventButton, 1);

  const int32_t white = YYRgbPack(255, 255, 255), blue = YYRgbPack(0, 0, 255);
  bool done = false;
  while (!done) {
    WDialogSelect(kEditor);
    const int32_t col = WGridInfoItem(kGrid, 4), r = WGridInfoItem(kGrid, 5);
    const bool inGrid = col >= 1 && r >= 1;
    // The current cell is shown white on blue while the loop waits for the event, then set back
    // with -1 colours before the event is handled.
    if (inGrid) WGridColourCell(kGrid, col, r, white, blue);
    int32_t type = 0;
    EventRecord ev{};
    WEventNext(type, ev);
    WDialogSelect(kEditor);
    if (inGrid) WGridColourCell(kGrid, col, r, -1, -1);

    // Closing the window keeps the edits: the grid is read with messages, and the page stays open
    // when it cannot be read.
    if (type == EventCloseAsked) {
      cancelled = false;
      bool failed = true;
      ISUITEGETMODEL(record, failed);
      done = !failed;
      continue;
    }
    if (type == EventFieldChange && ev[0] == kEditor && ev[2] == kGrid) {
      int32_t changedColumn = 0, changedRow = 0;
      YYSplitPacked(ev[5], changedColumn, changedRow);
      // A paste or delete that spans the thickness column recomputes depths from it; otherwise one
      // that spans the depth column recomputes thicknesses.
      if (ev[3] == kCellsPasted) {
        // Cells pasted or deleted, columns ev[5] to ev[6]: thicknesses among
        // them decide the depths, else depths the thicknesses.
        int32_t lastColumn = 0, lastRow = 0;
        YYSplitPacked(ev[6], lastColumn, lastRow);
        const int32_t t = e.ThicknessColumn, d = t + 1;
        if (changedColumn <= t && t <= lastColumn) DEPTHADJUSTSUITE(t);
        else if (changedColumn <= d && d <= lastColumn) DEPTHADJUSTSUITE(d);
        continue;
      }
      // The cell just left (the previous change) decides which boundary
      // form the user typed into.
      if (changedColumn == e.ThicknessColumn || changedColumn == e.ThicknessColumn + 1) DEPTHADJUSTSUITE(changedColumn);
      continue;
    }
    // Only button presses on this page act; any other event just restarts the wait.
    if (type != EventButton || ev[0] != kEditor) continue;
    exit = ev[1];
    switch (exit) {
      case kCancel:
        cancelled = true;
        done = true;
        break;
      case kAddTo:
      case kMultiplyBy: {
        // col and r are the cell that was current before the event, so the arithmetic starts at
        // the highlighted cell.
        if (col < 2 || r < 1) {
          WINMSG("Must be inside data grid to add or multiply");
          break;
        }
        const bool add = exit == kAddTo;
        float number = add ? 0.0f : 1.0f;
        // A cancelled prompt leaves the column unchanged; the button that later ends the page sets
        // cancelled again.
        NUMINDLG(add ? "Please enter number to add:" : "Please enter number to multiply:", number, cancelled);
        WDialogSelect(kEditor);
        if (!cancelled) Arithmetic(col, r, number, add);
        break;
      }
      case kInsertCell:
        // The last row cannot be shifted, so insert and delete are ignored there.
        if (r < 1 || r > kRows - 1) break;
        if (col < 2) {
          WINMSG("Must be inside data grid to insert cell");
          break;
        }
        InsertCell(col, r);
        DEPTHADJUSTSUITE(col);
        break;
      case kDeleteCell:
        if (r < 1 || r > kRows - 1 || col < 2) break;
        DeleteCell(col, r);
        DEPTHADJUSTSUITE(col);
        break;
      case kInsertRow:
      case kDeleteRow:
        if (r < 1 || r > kRows - 1) break;
        // Every value and boundary column is shifted at the same row, which keeps the layers
        // aligned; the depths are then rebuilt from the thicknesses.
        for (int32_t c = 2; c <= vpl + 3; ++c) {
          if (exit == kInsertRow) InsertCell(c, r);
          else DeleteCell(c, r);
        }
        DEPTHADJUSTSUITE(e.ThicknessColumn);
        break;
      case kNext: {
        // The model is read before the layer is checked, since LayersFit compares the layer with
        // the layer count just read.
        cancelled = false;
        bool failed = true;
        ISUITEGETMODEL(record, failed);
        if (failed) break;
        if (layerShown) {
          WDialogGetInteger(kLayerField, SuiteSettings().ILayer);
          if (!LayersFit(record)) break;
        }
        done = true;
        break;
      }
      case kBack: {
        // Like Cancel, "< Back" leaves unchecked: a grid that cannot be
        // read leaves the model as it was.
        cancelled = false;
        bool failed = true;
        ReadModel(record, failed, false);
        if (layerShown) WDialogGetInteger(kLayerField, SuiteSettings().ILayer);
        done = true;
        break;
      }
      default: break;
    }
  }
  WDialogSelect(kEditor);
  // The page's position is kept so the next page opens where this one was left.
  DisplaySettings().DialogX = WDialogInfoItem(6);
  DisplaySettings().DialogY = WDialogInfoItem(7);
  WDialogHide();
  WDialogUnload();
}

namespace {

// The grid read into the record; with `tell` false (the page left by
// "< Back") nothing is said and the record is left as it was when the grid
// cannot be read.
void ReadModel(SoundingRecord& record, bool& failed, bool tell) {
  // Any early return leaves failed true and the record untouched.
  failed = true;
  const int32_t vpl = std::max(record.Model.ValuesPerLayer, 1);
  const int32_t tcol = vpl + 2;
  int32_t h = 0;
  // The layer count is the deepest filled row over the value and thickness columns; the depth
  // column does not count.
  for (int32_t c = 2; c <= tcol; ++c) h = std::max(h, LastFilled(c));
  for (int32_t i = 1; i <= h; ++i)
    for (int32_t c = 2; c <= tcol; ++c) {
      const bool filled = Filled(c, i);
      // Every cell of rows 1..h must be filled except the thickness of the last layer, the
      // half-space; 3 layers need 3 resistivities and 2 thicknesses.
      if (c == tcol && i == h) {
        // The half-space has no thickness: one typed there is not used.
        if (filled) Say(tell, "Not all cells contain valid values");
      } else if (!filled) {
        Say(tell, "Not all cells contain valid values");
        if (tell) WGridSetCell(kGrid, c, i);
        return;
      }
    }
  if (h < 1) {
    // An empty grid is no model: said, with the first cell to type into.
    Say(tell, "The model has no layers: enter the resistivity of layer 1 at least");
    if (tell) WGridSetCell(kGrid, 2, 1);
    return;
  }
  const std::vector<float> rho = ReadColumn(2, h);
  std::vector<std::vector<float>> blocks;
  // The further value columns read are 3 for 4 or more values per layer, 1 for 2 or 3 values, and
  // none for 1.
  const int32_t further = vpl >= 4 ? 3 : (vpl >= 2 ? 1 : 0);
  for (int32_t b = 1; b <= further; ++b) blocks.push_back(ReadColumn(2 + b, h));
  // Boundaries are read in the form the model stores, depths when DepthFlag is set and thicknesses
  // otherwise, h-1 of them.
  const int32_t boundaryColumn = record.Model.DepthFlag ? tcol + 1 : tcol;
  const std::vector<float> bounds = ReadColumn(boundaryColumn, std::max(h - 1, 0));

  // Values the computation cannot take are refused here, on the page,
  // quoting the cell as typed.
  std::string message;
  int32_t badColumn = 0, badRow = 0;
  const auto typed = [](int32_t column, int32_t row) { return Quoted(WGridCellTyped(kGrid, column, row)); };
  // Checks stop at the first bad cell, resistivities before boundaries, so one message is shown
  // and that cell is made current.
  for (int32_t i = 1; i <= h && badRow == 0; ++i) {
    const float v = rho[static_cast<size_t>(i - 1)];
    if (!(v > 0.0f) || !std::isfinite(v)) {
      message = "Resistivity of layer " + std::to_string(i) + ": " + typed(2, i) +
                " is out of range (allowed: greater than 0 ohm-m)";
      badColumn = 2, badRow = i;
    }
  }
  // In depth form the first depth is its own thickness and later ones are the step from the depth
  // above, so depths 10, 8 refuse layer 2 as less than 10.
  for (int32_t j = 1; j <= h - 1 && badRow == 0; ++j) {
    const float x = bounds[static_cast<size_t>(j - 1)];
    const bool depths = record.Model.DepthFlag && j > 1;
    const float thickness = depths ? x - bounds[static_cast<size_t>(j - 2)] : x;
    if (!(thickness >= 0.0f) || !std::isfinite(x)) {
      // In depth form the thickness is the step from the depth above.
      if (record.Model.DepthFlag)
        message = "Depth to bottom of layer " + std::to_string(j) + ": " + typed(boundaryColumn, j) +
                  " is out of range (allowed: " +
                  (depths ? ShortestText(bounds[static_cast<size_t>(j - 2)]) + " m or more, the depth of the layer above"
                          : std::string("0 m or more")) +
                  ")";
      else
        message = "Thickness of layer " + std::to_string(j) + ": " + typed(boundaryColumn, j) +
                  " is out of range (allowed: 0 m or more)";
      badColumn = boundaryColumn, badRow = j;
    }
  }
  if (badRow != 0) {
    Say(tell, message);
    if (tell) WGridSetCell(kGrid, badColumn, badRow);
    return;
  }

  Model1D& m = record.Model;
  // NParams counts vpl values per layer plus h-1 boundaries: 3 layers with 1 value give 5.
  m.NLayers = h;
  m.NParams = h * (vpl + 1) - 1;
  // The three value arrays and the two flag arrays are all remade at the new size, dropping what
  // they held.
  for (RealArray* a : {&m.Value, &m.AuxA, &m.AuxB}) {
    a->Release();
    a->Create(m.NParams);
  }
  for (LogicalArray* a : {&m.FlagA, &m.FlagB}) {
    a->Release();
    a->Create(m.NParams);
  }
  for (int32_t i = 1; i <= h; ++i) m.Value(i) = rho[static_cast<size_t>(i - 1)];
  // Block b+1 goes at (b+1)*h+i, the layout PutModel reads back.
  for (size_t b = 0; b < blocks.size(); ++b)
    for (int32_t i = 1; i <= h; ++i)
      m.Value(static_cast<int32_t>(b + 1) * h + i) = blocks[b][static_cast<size_t>(i - 1)];
  // Named marine TEM and FEM records set ModelCountA to the layer count and keep ModelCountB;
  // other 2- or 3-value records set ModelCountA to 0 and ModelCountB to h; 1-value models keep
  // both counts.
  if (vpl == 2 || vpl == 3) {
    const bool marineTem = RecordNamed(record, {"Marine TEM XLine H  ", "Marine TEM Inline E ", "Marine TEM B-Side E "});
    const bool marineFem = RecordNamed(record, {"Marine FEM Inline E ", "Marine FEM B-Side E "});
    m.ModelCountA = marineTem || marineFem ? h : 0;
    m.ModelCountB = marineTem || marineFem ? m.ModelCountB : h;
  } else if (vpl >= 4) {
    m.ModelCountA = 0;
    m.ModelCountB = h;
  }
  // Boundaries are stored as read, in the model's own form, after all the per-layer blocks.
  for (int32_t j = 1; j <= h - 1; ++j) m.Value(vpl * h + j) = bounds[static_cast<size_t>(j - 1)];
  failed = false;
}

}  // namespace

// Reads the grid with messages, making the refused cell current.
void ISUITEGETMODEL(SoundingRecord& record, bool& failed) { ReadModel(record, failed, true); }

// Rebuilds one boundary column from the other, using the thickness column set by the last
// SUITEMODELEDIT.
void DEPTHADJUSTSUITE(int32_t column) {
  EditorState& e = Editor();
  const int32_t t = e.ThicknessColumn, d = t + 1;
  if (column != t && column != d) return;
  const int32_t n = LastFilled(column);
  if (n == 0) return;
  // The other column's values below the last are left over from before.
  const int32_t other = column == t ? d : t;
  // Rows of the other column below n are cleared: if it reached row 5 and this one reaches row 3,
  // rows 4 and 5 are emptied.
  const int32_t stale = LastFilled(other);
  const std::vector<float>& c = ReadColumn(column, n);
  // Thicknesses 10, 20 give depths 10, 30, and depths 10, 30 give thicknesses 10, 20.
  if (column == t) {
    for (int32_t j = 1; j <= n; ++j) {
      const float x = c[static_cast<size_t>(j - 1)];
      e.Depth[static_cast<size_t>(j - 1)] = j == 1 ? x : e.Depth[static_cast<size_t>(j - 2)] + x;
    }
    PutColumn(d, e.Depth, n, stale);
  } else {
    for (int32_t j = 1; j <= n; ++j) {
      const float x = c[static_cast<size_t>(j - 1)];
      e.Thickness[static_cast<size_t>(j - 1)] = j == 1 ? x : x - c[static_cast<size_t>(j - 2)];
    }
    PutColumn(t, e.Thickness, n, stale);
  }
}

// Fills the open grid in the fixed (G9.2) format, rather than the general format the page's first
// fill uses.
void ISUITEPUTMODEL(const SoundingRecord& record) { PutModel(record, true); }
