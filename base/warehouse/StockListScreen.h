#pragma once
// What the two read-only article lists of the warehouse share: a button
// column under a title, the list, the frame "Dettagli scorte" with the
// clicked article's stock figures and the gauge beside it. Row i of the
// list is the article of ID i - 1, both taken from one query.
#include "base/registries/PersonRegistryConfig.h"
#include "base/shared/Appearance.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace Datovia {
class DataAccess;
}

namespace plat {
class ListView;
}

namespace BRT2Base {

class StockGauge;

class StockListScreen : public QWidget {
    Q_OBJECT
public:
    ~StockListScreen() override;

    void GetRecord();
    void LockText();
    qint64 currentId() const { return m_current; }

signals:
    void unloaded();

protected:
    // extra: the screen's own controls (twips); the details and the
    // gauge frame stand at detailsTop inside Cont2.
    StockListScreen(const QString& name, const QString& title, QList<ControlSpec> extra, int detailsTop);

    plat::ListView* list() const;
    // Lists the rows of sql, whose last column is the article's ID (kept
    // apart), a page at a time as the user scrolls; shape completes each
    // row's texts (the ID's cell emptied) before it is added.
    void fillList(const QString& sql, const std::function<void(QStringList&)>& shape = {});
    // Every row of sql as a print's lines (columnLines), not bound by the
    // list: read and written a slice at a time, each slice a step of a
    // long work on this window showing text; shape completes each row's
    // texts first. None when the user stopped the work; the engine's
    // errors are raised.
    std::optional<QStringList> printLines(const QString& sql, const QString& text, int width,
                                          const QList<int>& columns,
                                          const std::function<void(QStringList&)>& shape = {});
    // The first row made current and shown, or the details cleared.
    void showFirstRow();
    // The statement that reads the current article (ID appended).
    virtual QString recordSql() const = 0;

    // The pictures (background in Image2, toolbar in Image1), the mode
    // and the scaling: the last step of a load.
    void startAppearance();
    // After the scaling of a resize: the screen's own column widths.
    virtual void afterResize() {}

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    std::unique_ptr<Datovia::DataAccess> m_db;
    qint64 m_current = 0;
    Appearance m_look;

private:
    void ListView1_ItemClick();

    StockGauge* m_gauge = nullptr;
    QList<qint64> m_ids; // list row i at i - 1
};

} // namespace BRT2Base
