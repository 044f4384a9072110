/*
 * Counts live ProgramClosing objects, so nested ones keep programClosing true until the last goes.
 */
#include "platform/work/ProgramClose.h"

namespace plat {

namespace {
int g_closing = 0;
}

ProgramClosing::ProgramClosing() { ++g_closing; }
ProgramClosing::~ProgramClosing() { --g_closing; }

bool programClosing()
{
    return g_closing > 0;
}

} // namespace plat
