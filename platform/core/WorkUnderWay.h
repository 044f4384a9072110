#pragma once
// Whether long work is under way, and whether it goes on (false once the
// user stopped it), for the layers below long work that behave otherwise
// during it (a file finished on a thread of its own). Long work answers
// once it is loaded; until then no work is under way.
namespace plat {

bool workUnderWay();
bool workGoesOn();

// Long work gives its answers.
void answerWorkUnderWay(bool (*underWay)(), bool (*goesOn)());

} // namespace plat
