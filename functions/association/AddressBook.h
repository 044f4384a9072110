#pragma once
// "Rubrica indirizzi" (FBuste): the members, customers or suppliers (one
// source at a time) with code, names and street address, narrowed by the
// beginning of the first name and of the surname, 500 a page; "Stampa..."
// previews the envelope of the person selected. A customer or supplier
// kept by company name alone goes by that name. It only reads. One screen
// per process.
#include "functions/association/PagedScreen.h"

class QTimer;

namespace plat {
class DataReport;
}

namespace BRT2Funzioni {

// The envelope: the three address lines placed 10 cm from the left margin.
std::unique_ptr<plat::DataReport> envelopeReport(const QString& name, const QString& address, const QString& town);

class AddressBook : public PagedScreen {
    Q_OBJECT
public:
    explicit AddressBook(QWidget* parent = nullptr);
    ~AddressBook() override;

    void Form_Load();
    void GetList(QVariant& Start, QVariant& Length) override;

    // The table read: one of the three fixed sources, never typed text.
    QString table() const;
    QString filterTail() const { return m_tail; }

private:
    // The names typed are read once typing pauses: a read at each key
    // would wait for a held database at each one, and drop the keys
    // typed meanwhile.
    void filterChanged();
    void FCommand3_Click();
    void sizeColumns() override;

    QString m_tail;
    QTimer* m_typed = nullptr; // restarted at each key: its end reads
};

} // namespace BRT2Funzioni
