/*
 * Answers what a document type implies by comparing its exact name; a name that matches nothing
 * gets the neutral answer: no caption, no stock change, not from suppliers. It also builds the key
 * that ties lines to their document from the number and the year, which storedYear takes from the
 * stored date.
 */
#include "base/documents/DocumentTypes.h"

#include "platform/text/Italian.h"

namespace BRT2Base {

const QStringList& documentTypes()
{
    static const QStringList types{QStringLiteral("Fattura"),          QStringLiteral("DDT"),
                                   QStringLiteral("Preventivo"),       QStringLiteral("Fattura proforma"),
                                   QStringLiteral("Ricevuta fiscale"), QStringLiteral("Ordine a fornitore")};
    return types;
}

bool isDocumentType(const QString& type)
{
    // Exact: the type is also a column and a table name.
    return documentTypes().contains(type, Qt::CaseSensitive);
}

QString conversionCaption(const QString& type)
{
    if (type == QLatin1String("Fattura"))
        return QStringLiteral("Compila DDT");
    // Two types share this caption, so conversionTarget gives the type to make, not the one
    // converted.
    if (type == QLatin1String("DDT") || type == QLatin1String("Preventivo"))
        return QStringLiteral("Compila Fattura");
    return {};
}

QString conversionTarget(const QString& caption)
{
    if (caption == QLatin1String("Compila DDT"))
        return QStringLiteral("DDT");
    if (caption == QLatin1String("Compila Fattura"))
        return QStringLiteral("Fattura");
    return {};
}

bool updatesStock(const QString& type)
{
    return stockDirection(type) != 0;
}

int stockDirection(const QString& type)
{
    if (type == QLatin1String("Ordine a fornitore"))
        return 1;
    if (type == QLatin1String("Fattura") || type == QLatin1String("Ricevuta fiscale")
        || type == QLatin1String("Fattura proforma"))
        return -1;
    // DDT and Preventivo end here, so updatesStock is false for them.
    return 0;
}

bool pickFromSuppliers(const QString& type)
{
    return type == QLatin1String("Ordine a fornitore");
}

QString lineKey(const QString& number, int year)
{
    // Padding keeps the year at four characters: number 12 gives "122024" for 2024 and "120000"
    // for year 0, storedYear's answer for no date.
    return number + QString::number(year).rightJustified(4, QLatin1Char('0'));
}

int storedYear(const QString& stored)
{
    const auto date = plat::parseDate(plat::displayDate(stored));
    return date ? date->date().year() : 0;
}

} // namespace BRT2Base
