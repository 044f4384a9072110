#pragma once
// A table of numbers to page through, and a recordset's column read back.
#include "framework/access/DbRecordset.h"
#include "platform/testing/TestFolder.h"

#include <QStringList>

// A table n(x) holding 1..count.
inline void numbers(plat::testing::TestFolder& folder, int count)
{
    folder.sql(QStringLiteral("CREATE TABLE n (x LONG);"
                              "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                              "INSERT INTO n SELECT i FROM c;")
                   .arg(count));
}

inline QStringList column(const Datovia::DbRecordset& rs, int col)
{
    QStringList out;
    for (int r = 0; r < rs.RecordsCount(); ++r)
        out << rs.GetFieldValue(r, col);
    return out;
}
