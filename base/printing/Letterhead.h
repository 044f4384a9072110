#pragma once
// The letterhead report (DataReport6): the company logo and ten company
// texts, each placed by the rows of a stored layout (table stampa) in per
// cent of the report width and of the page.
#include <QString>
#include <memory>

namespace Datovia {
class DbRecordset;
}

namespace plat {
class DataReport;
}

namespace BRT2Base {

// The report width the letterhead prints on, twips.
constexpr double kLetterheadWidth = 11897;
// The height 100 per cent of top and height stand for: 29.7 cm of 561 twips.
constexpr double kLetterheadPageHeight = 29.7 * 561;

// The report as designed: every element at its designed place with its
// designed caption.
std::unique_ptr<plat::DataReport> letterheadReport();

// Places the elements named by the layout rows (Campo, left, top, width,
// height), in their order, a later row overriding an earlier one; a label
// takes its company column from the first company row, the logo its
// height. A Campo that is no element name, in any other case too, is passed
// over; a value that is no number leaves only that property as it was.
void applyLetterheadLayout(plat::DataReport& report, Datovia::DbRecordset& company, Datovia::DbRecordset& layout);

} // namespace BRT2Base
