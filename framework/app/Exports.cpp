#include "framework/access/Texts.h"

#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/stretch/FormStretch.h"
#include "framework/app/Nat.h"

#include "platform/objects/Factory.h"

// The framework's public classes, created by programmatic name
// ("Datovia.FormStretch").
BRONTESA_EXPORT_CLASSES(plat::exportClass<Datovia::DataAccess>("DataAccess"),
                        plat::exportClass<Datovia::DbRecordset>("DbRecordset"),
                        plat::exportClass<Datovia::Application>("Application"),
                        plat::exportClass<Datovia::FormStretch>("FormStretch"),
                        plat::exportClass<Datovia::Nat>("Nat"))
