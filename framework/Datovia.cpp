#include "framework/Datovia.h"

#include "framework/Application.h"
#include "framework/DataAccess.h"
#include "framework/DbRecordset.h"
#include "framework/FormStretch.h"
#include "framework/Nat.h"

#include "platform/Factory.h"

// The framework's public classes, created by programmatic name
// ("Datovia.FormStretch").
BRONTESA_EXPORT_CLASSES(plat::exportClass<Datovia::DataAccess>("DataAccess"),
                        plat::exportClass<Datovia::DbRecordset>("DbRecordset"),
                        plat::exportClass<Datovia::Application>("Application"),
                        plat::exportClass<Datovia::FormStretch>("FormStretch"),
                        plat::exportClass<Datovia::Nat>("Nat"))
