#pragma once
// Text boxes bounded by the column they write: a box never takes more
// characters than its TEXT(n) column declares, so what the user typed is
// what the database keeps.
#include <QString>
#include <initializer_list>

class QWidget;

namespace Datovia {

// The declared length of a TEXT(n) column of the main database's table;
// 0 when the column is of another type or unknown.
int textColumnSize(const QString& table, const QString& column);

// A box (by its control name) and the column it writes.
struct BoxColumn {
    const char* box;
    const char* column;
};

// Bounds each named box of root by its column of table: a box without a
// limit, or with a longer one, gets the column's. Boxes root lacks are
// passed over.
void boundByColumns(QWidget* root, const QString& table, std::initializer_list<BoxColumn> boxes);

// The same for one box.
void boundByColumn(QWidget* box, const QString& table, const QString& column);

} // namespace Datovia
