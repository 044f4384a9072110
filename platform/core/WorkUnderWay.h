#pragma once
// Whether long work is under way, and whether it goes on
// (false once the user stopped it). For the layers below long work that
// behave otherwise during it (a file finished on a thread of its own);
// long work itself answers.
namespace plat {

bool workUnderWay();
bool workGoesOn();

} // namespace plat
