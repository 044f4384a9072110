#pragma once
// "Bilancio" (FBilancio): over a period, the income movements carrying a
// budget item on the left and the expense ones on the right, each side by
// item, with their totals; printed as fixed-width text or saved as a text
// file. It only reads. One screen per process.
#include "base/shared/Appearance.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <memory>

namespace Datovia {
class DataAccess;
}

namespace plat {
class LongWork;
}

namespace BRT2Funzioni {

// The statement's text: lines end in CR LF but the last; the heading,
// movement and totals lines are 100 characters wide.
QString budgetStatementText(const QString& from, const QString& to, const QList<QStringList>& income,
                            const QList<QStringList>& expense, const QString& totalIn, const QString& totalOut);

class BudgetStatement : public QWidget {
    Q_OBJECT
public:
    explicit BudgetStatement(QWidget* parent = nullptr);
    ~BudgetStatement() override;

    void Form_Load();
    // The two sides and their totals for the period on screen.
    // Both sides of the period; unread, told and blank, or during the
    // opening its failure.
    void Libro(bool opening = false);
    // The statement as the print and the save take it, its movements read
    // and written a slice at a time, each slice a step of work when given;
    // empty once work is stopped, or when a side cannot be read (told).
    QString statementText(plat::LongWork* work = nullptr) const;
    // The statement as text while the window shows the reading's
    // progress; none when the user stopped it.
    std::optional<QString> readWholeStatement();

signals:
    void unloaded();

private:
    void FCommand1_Click();
    void FCommand2_Click();
    // Lists one side (a page at a time as the user scrolls) and returns
    // its total, computed by the database over every row of the side.
    double fillSide(const char* list, const QString& operation);
    void sizeColumns();
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    std::unique_ptr<Datovia::DataAccess> m_db;
    QString m_sideSql[2]; // the queries of the period computed last
    // Background in Image1, toolbar picture in Image2.
    BRT2Base::Appearance m_look;
};

BudgetStatement* FBilancio(bool load = true);
// Tests only: destroys the loaded statement.
void resetBudgetStatement();

} // namespace BRT2Funzioni
