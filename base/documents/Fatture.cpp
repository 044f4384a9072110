/*
 * Each entry point returns the shared document screen's handle through FormHandle and shows one
 * document type, DDT and Ricevute through a temporary Fatture.
 */
#include "base/documents/Fatture.h"

#include "base/documents/FFatture.h"
#include "platform/objects/Handles.h"

namespace BRT2Base {

QVariant Fatture::Main(QVariant& FormHandle)
{
    // The handle first: the load never depends on the new type.
    FFatture* screen = documentScreen();
    FormHandle = plat::handleFor(screen);
    screen->showType(TipoDoc);
    // The result is an invalid QVariant; the caller's answer is in FormHandle.
    return {};
}

namespace {

QVariant openType(const QString& type, QVariant& FormHandle)
{
    // Needed only for this call, since the screen does not belong to it.
    Fatture documents;
    documents.TipoDoc = type;
    return documents.Main(FormHandle);
}

} // namespace

QVariant DDT::Main(QVariant& FormHandle)
{
    return openType(QStringLiteral("DDT"), FormHandle);
}

QVariant Ricevute::Main(QVariant& FormHandle)
{
    return openType(QStringLiteral("Ricevuta fiscale"), FormHandle);
}

} // namespace BRT2Base
