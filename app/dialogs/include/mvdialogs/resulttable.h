// The text grid of the measurement result window, made from the measurement
// records: row 0 is the header, column 0 the coordinate or the level. The
// same text goes to the screen and to the CSV file.
#pragma once
#include <string>
#include <vector>

#include "mv/export.h"
#include "mvparams/prmrecords.h"

struct MV_CLASS_EXPORT TResultTable {
  std::vector<std::string> header;  // row 0
  std::vector<int> widths;          // column widths in pixels
  int rows = 0;                     // data rows (grid rows 1 .. rows)
  std::vector<std::string> cells;   // data rows one after another

  int Columns() const { return static_cast<int>(header.size()); }
  // Grid cell: row 0 the header, rows 1 .. rows the data.
  const std::string& Cell(int column, int row) const;
  // Every row as shown: the header quoted ("a","b"), data rows plain
  // (1,,3), each line ending in "\n".
  std::string Csv() const;
};

// Projections: a row per coordinate 0 .. max(Width, Height) - 1, a column per
// selected array; zero counts and coordinates past an array's end are empty.
MV_CLASS_EXPORT TResultTable LocationTable(const tag_ANALYLOCPRM& record);
// Features: a row per level shown (256, or 2 for levels 0 and 255), the
// columns of the selected features; a level without pixels shows empty cells.
MV_CLASS_EXPORT TResultTable ColorTable(const tag_ANALYCOLPRM& record);
