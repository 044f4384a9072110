#pragma once
// The six document types and what depends on each: the counter column,
// the report tables and models, the conversion button, the stock update.
// A type that reaches an identifier (a column, a table, a command line)
// must be one of these.
#include <QString>
#include <QStringList>

namespace BRT2Base {

const QStringList& documentTypes();
bool isDocumentType(const QString& type);

// Caption of the conversion button for a type; "" when it has none.
QString conversionCaption(const QString& type);
// The type a conversion button's caption makes.
QString conversionTarget(const QString& caption);
// Whether "Aggiorna magazzino" is offered for a type.
bool updatesStock(const QString& type);
// +1 loads the stock, -1 unloads it, 0 leaves it alone.
int stockDirection(const QString& type);
// Whether recipients come from the suppliers (else the customers).
bool pickFromSuppliers(const QString& type);

// The key of a document's lines: the number followed by the year.
QString lineKey(const QString& number, int year);
// The year of a stored document date, as the card reads it; 0 when the
// value is no date.
int storedYear(const QString& stored);

} // namespace BRT2Base
