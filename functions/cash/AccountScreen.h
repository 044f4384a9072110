#pragma once
// What the cash book and the deposit receipt share: the button column,
// the movements list of one account over a period, the kind ("Banca",
// "Cassa") and account pickers below it, and the book's query a print
// copies into Tmp. Each screen adds its filter, its boxes and its print.
#include <QDate>
#include <QWidget>
#include <memory>
#include <utility>

#include "base/registries/PersonRegistryConfig.h"
#include "base/shared/Appearance.h"

namespace Datovia {
class DataAccess;
class DbRecordset;
} // namespace Datovia

namespace plat {
class DataReport;
class ListView;
} // namespace plat

namespace BRT2Funzioni {

class AccountScreen : public QWidget {
    Q_OBJECT
public:
    ~AccountScreen() override;

    // Connects, fills the banks and shows the book of today; a failed
    // connection throws.
    void Form_Load();
    // Rebuilds the list from the kind, the account and the two dates,
    // showing its progress; stopped by the user, or unread (the error is
    // raised), the list and the totals are left empty.
    void Libro();
    // The book's query as the last rebuild ran it (what a print copies).
    QString bookSql() const { return m_bookSql; }
    // The list's query: the book's with each movement's ID last, kept with
    // its row and not shown.
    QString listSql() const { return m_listSql; }

signals:
    void unloaded();

protected:
    // The pickers' places: where "Dal", "Al" stand (twips) and inside what.
    struct PeriodPlace {
        QString parent;
        int top, fromLeft, fromWidth, toLeft, toWidth;
    };
    AccountScreen(const QString& name, const QList<BRT2Base::ControlSpec>& layout, const PeriodPlace& place,
                  QWidget* parent);

    // The WHERE clause of the movements (account and dates given quoted).
    virtual QString movementFilter(const QString& from, const QString& to, const QString& account,
                                   const QString& kind) const = 0;
    // After each rebuild: totals, button states.
    virtual void afterBook() = 0;
    virtual void BtnStampa_Click() = 0;

    plat::ListView* list() const;
    // No book shown: the list and the totals empty.
    void clearBook();
    QString comboText(const char* name) const;
    QWidget* ctl(const char* name) const;
    // Tmp rebuilt from every row of the book as the report reads them
    // (only the movement of that ID when one is given: a document of one
    // movement), and the report's heading from the company; false when
    // the user stopped it (nothing to print). A failure to write Tmp while
    // the report is shown is raised by its show().
    bool prepareReport(plat::DataReport& report, qint64 movement = -1);
    // The columns the book lists and prints ("Select [Data], ...").
    static QString bookColumns();

    std::unique_ptr<Datovia::DataAccess> m_db;
    QString m_bookSql;    // the book's query
    QString m_listSql;    // the same with the ID
    QString m_bookFilter; // its WHERE clause
    std::pair<QDate, QDate> m_bookPeriod; // the dates it was read for

private:
    void book();
    void Conto_Click();
    void sizeColumns();
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QString m_help;
    bool m_filling = false;
    // Background in Image1, toolbar picture in Image2.
    BRT2Base::Appearance m_look;
};

// The column of a screen titled title with "Stampa..." and "Chiudi" at
// the given tops (twips).
QList<BRT2Base::ControlSpec> accountToolbar(const QString& title, int titleHeight, int printTop, int closeTop);

} // namespace BRT2Funzioni
