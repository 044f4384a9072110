#pragma once
// The scratch table Tmp rebuilt from a query's rows as a report reads
// them (DataAccess::ReportTableFrom): a long book's print shows its first
// page from the first rows read, not after copying them all.
#include "platform/printing/DataReport.h"

#include <functional>
#include <memory>

namespace Datovia {

class DataAccess;

class ReportTableFeed : public plat::ReportRowFeed {
public:
    ~ReportTableFeed() override;
    bool read(QList<QStringList>& rows, int count) override;
    qint64 thousandths() const override;
    // The query's column names: Tmp's fields.
    QStringList fields() const;

private:
    friend class DataAccess;
    ReportTableFeed(DataAccess& source, const QString& SQL, std::function<void(QStringList&)> shape, qint64 rows);
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Datovia
