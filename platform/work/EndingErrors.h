#pragma once
// Steps of an object's end (a destructor, and what it calls): beside
// ignoreErrors, for where no error may leave.
#include <functional>

namespace plat {

// Runs step as ignoreErrors does, but nothing ever leaves it, a held
// database included, and no box is shown while the object goes (the
// action that ended it tells its own error). What failed is kept as the
// last error (lastErrorNumber). Returns false when the step failed.
bool endingErrors(const std::function<void()>& step) noexcept;

} // namespace plat
