#pragma once
// The rows of a query read a slice at a time, forward only: a long
// report's rows are never all held, nor all turned into text, before the
// work can stop. A slice is read, used, and the next one replaces it.
// Texts follow the rules of DataAccess::GetData.
#include <QString>
#include <QStringList>
#include <memory>
#include <string_view>

namespace Datovia {

class DataAccess;

class RowStream {
public:
    // Prepares SQL on db's connection (the engine's error is raised); no
    // row is read yet.
    RowStream(DataAccess& db, const QString& SQL);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // Reads up to rows further rows in place of the slice held; false
    // once none is left, or the work under way was stopped (the engine
    // ended the statement: the caller asks the work). Other engine errors
    // are raised.
    bool read(qint64 rows);
    // The engine ended the statement because the work was stopped.
    bool interrupted() const;
    // Rows in the slice held, and how many the stream has read in all.
    qint64 count() const;
    qint64 readSoFar() const;
    int columns() const;
    // The result's column names, once a slice has been read.
    QStringList columnNames() const;

    // A value of the slice's row (from 0) as a text, and as the number
    // that text reads as (0 when it is none or Null).
    QString text(qint64 row, int column) const;
    double number(qint64 row, int column) const;
    bool isNull(qint64 row, int column) const;
    QStringList rowTexts(qint64 row) const;
    // A value as the engine gave it, for work done on the rows themselves
    // (sums, grouping): its kind and the integer, the double or the text's
    // bytes (UTF-8, blobs as they are; valid while the slice is held).
    struct Value {
        enum Type { Null, Integer, Real, Text } type;
        qint64 integer;
        double real;
        std::string_view bytes;
    };
    Value value(qint64 row, int column) const;

    // The rows a long print reads, and turns into lines, at a time: a
    // slice is one step of its long work. Tests make it small; returns
    // the previous size.
    static qint64 sliceRows();
    static qint64 setSliceRows(qint64 rows);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// A double as the text of a value shows it: fifteen significant digits.
double shownNumber(double value);

} // namespace Datovia
