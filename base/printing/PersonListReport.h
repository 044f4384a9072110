#pragma once
// The person list (DataReport1): one framed block per person of Tmp with
// code, names, address and contacts. Every person registry prints it
// under its own title.
#include <memory>

namespace plat {
class DataReport;
}

namespace BRT2Base {

// The report as drawn, before the caller sets width, date and title.
std::unique_ptr<plat::DataReport> personListReport();

} // namespace BRT2Base
