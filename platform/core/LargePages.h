#pragma once
// The memory of a large buffer long work fills (a report's text, its
// points) taken in large pages where the system offers them: a run
// touching hundreds of megabytes otherwise spent a good part of its time
// taking them 4 KB at a time.
#include <QtGlobal>

namespace plat {

void preferLargePages(const void* data, qsizetype bytes);

} // namespace plat
