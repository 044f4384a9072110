#pragma once
// Where every field of a template prints for the loaded data, so that no
// value is cut at its box: a value that does not fit prints smaller, down
// to the least print size, wrapped inside its box; when even that does
// not fit, its box grows downward and the fields below it in the same
// part of the page (above the lines, or below them) move down. The lines
// give up the room the parts above and below them take. A detail column
// prints smaller only while one of its words is wider than the column;
// its rows wrap and grow as before. Measured once per data load.
#include "previewer/ReportData.h"

namespace stampiro {

struct FieldPlace {
    qint16 Y = 0;
    qint16 H = 0;
    quint8 Size = 0;  // the value's size in points
};

// One place per template record (element 0 unused), in template order.
QList<FieldPlace> FitFields(const report::Template& tpl, const ReportData& data);

// The template with every box moved and sized as placed.
report::Template PlacedTemplate(const report::Template& tpl, const QList<FieldPlace>& places);

} // namespace stampiro
