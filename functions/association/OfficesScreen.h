#pragma once
// "Cariche" (FCariche): the offices of the association's members. Lists
// the office holders by importance or every member by surname (FCommand1
// switches), 500 rows a page, with the office and importance of the
// selected member on a small card below; saves both to the member's row,
// filters, prints the page as 95-column text. Members are never added or
// removed here. One screen per process.
#include "framework/records/RowSnapshot.h"
#include "functions/association/PagedScreen.h"

namespace Datovia {
class DataAccess;
}

namespace BRT2Funzioni {

// Makes sure a member's importance is never text, which would count as
// above 0: on a database made before that rule, texts become their number
// or NULL, and writes of text are refused from then on.
void checkMembersImportance(Datovia::DataAccess& db);

// The printed page: heading, an empty line and one 95-column line a row
// (code, office, importance when listed, name).
QStringList officesPrintLines(const QList<QStringList>& rows, bool withImportance);

class OfficesScreen : public PagedScreen {
    Q_OBJECT
public:
    explicit OfficesScreen(QWidget* parent = nullptr);
    ~OfficesScreen() override;

    void Form_Load();
    void GetList(QVariant& Start, QVariant& Length) override;
    void GetRecord(qint64 ID);

    bool editing() const override;
    bool membersList() const;
    QString listTail() const { return m_tail; }
    // The member on the card (0: none).
    qint64 cardId() const { return m_cardId; }

private:
    void loadSelected();
    QString listSql() const;
    void BtnModifica_Click();
    void BtnSalva_Click();
    void BtnAnnulla_Click();
    void BtnCerca_Click();
    void FCommand1_Click();
    void FCommand2_Click();
    void setEditState(bool edit);
    void sizeColumns() override;
    void unread() override;
    void rowChosenAgain() override { loadSelected(); }

    QString m_tail;
    qint64 m_cardId = 0;
    // The member the card shows, as stored when it was loaded.
    Datovia::RowSnapshot m_loaded;
};

} // namespace BRT2Funzioni
