#pragma once
// The library's single screen instances, loaded on first use (running
// their load) and forgotten when they unload; the next use loads afresh.
#include "base/registries/PersonRegistryConfig.h"

namespace BRT2Base {

class PersonRegistry;
class CompanyScreen;

// The registry screen of a configuration; load: create and load it when
// it is not loaded (a failing load throws and leaves none).
PersonRegistry* personScreen(const PersonRegistryConfig& config, bool load = true);
CompanyScreen* companyScreen(bool load = true);

// The customers registry, as the label preview reaches it.
PersonRegistry* Form2();

// Tests only: destroys every loaded screen without asking.
void resetScreens();

} // namespace BRT2Base
