/*
 * Supplies label printing with a barcode and a customer address through replaceable callbacks. The
 * setters put a callback in a static slot shared by the whole program; the getters call whatever
 * the slot holds at that moment, so nothing is cached here. Without a callback the barcode is
 * empty and the address is read from the customers screen.
 */
#include "base/printing/LabelSources.h"

#include "base/registries/PersonRegistry.h"
#include "base/registries/Screens.h"

namespace BRT2Base::LabelSources {

namespace {

std::function<QString()>& barcodeSource()
{
    // Local to the function, so it is constructed on first use, even by another file's static
    // initializer.
    static std::function<QString()> source;
    return source;
}

std::function<CustomerAddress()>& addressSource()
{
    static std::function<CustomerAddress()> source;
    return source;
}

CustomerAddress fromCustomersScreen()
{
    const PersonRegistry* screen = Form2();
    CustomerAddress a;
    a.Nome = screen->fieldText(QStringLiteral("Nome"));
    a.Cognome = screen->fieldText(QStringLiteral("Cognome"));
    a.Indirizzo = screen->fieldText(QStringLiteral("Indirizzo"));
    a.CAP = screen->fieldText(QStringLiteral("CAP"));
    a.Localita = screen->fieldText(QStringLiteral("Localita"));
    a.NumeroCivico = screen->fieldText(QStringLiteral("NumeroCivico"));
    return a;
}

} // namespace

void setArticleBarcode(std::function<QString()> source) { barcodeSource() = std::move(source); }

QString articleBarcode()
{
    // Calling an empty std::function throws std::bad_function_call, hence the test first.
    return barcodeSource() ? barcodeSource()() : QString();
}

void setCustomerAddress(std::function<CustomerAddress()> source) { addressSource() = std::move(source); }

CustomerAddress customerAddress()
{
    return addressSource() ? addressSource()() : fromCustomersScreen();
}

} // namespace BRT2Base::LabelSources
