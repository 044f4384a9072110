#pragma once
// Where every field of a template prints for the loaded data: a value
// that does not fit prints smaller, down to the least print size, wrapped
// inside its box; when even that does not fit, its box grows downward and
// the fields below it in the same part of the page (above the lines, or
// below them) move down, the lines giving up the room. Only the lines
// give that room: a template without them, or whose lines cannot give it
// with every field left on the page and a row's room in every line box,
// keeps every field in its place, and the value loses whole lines from
// its end. A detail column prints smaller only while one of its words is
// wider than the column; its rows wrap and grow as before. Measured once
// per data load.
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
