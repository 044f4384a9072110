/*
 * Main makes a parentless window once and hands out its handle; Probe deletes it, or nothing if it
 * is already gone, since the QPointer is then null.
 */
#include "Probe.h"

#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/core/RuntimeError.h"

Probe::~Probe() { delete screen; }

QVariant Probe::Main(QVariant& FormHandle)
{
    if (!screen) {
        screen = new QWidget;
        // A TipoDoc set later doesn't rename a living window.
        screen->setObjectName(QStringLiteral("Screen") + m_tipo);
    }
    FormHandle = plat::handleFor(screen);
    return {};
}

void Probe::Fail() { plat::raise(plat::ErrSubscript); }

void Probe::FailAfterWriting(QVariant& handle, int& n)
{
    handle = qint64(7);
    n = 3;
    plat::raise(plat::ErrSubscript);
}

BRONTESA_EXPORT_CLASSES(plat::exportClass<Probe>("Probe"))
BRONTESA_EXPORT_MODULES({"Probe", "Prove/Sonda"}, {"Probe", "Prove/Sonda DDT", "DDT"})
