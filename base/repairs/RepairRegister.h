#pragma once
#include <optional>
// What the job and device-intake registers share: a register screen whose
// rows are found by the code in the list's first column (no IDs kept), a
// list tail that the filter replaces, "Nuovo..." with the next code of the
// series, "Modifica", "Annulla", "Elimina" and "Salva" with the duplicate
// check; the card's boxes map to the table's columns by kind (text,
// amount, per cent, typed date, date picker).
#include "base/shared/RegistryScreen.h"
#include "framework/records/RowSnapshot.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace Datovia {
class DbRecordset;
}

namespace BRT2Base {

struct RepairField {
    enum Kind {
        Text,     // stored as typed
        Amount,   // a number, shown "#,0.00"
        Percent,  // a number, shown as stored
        DateText, // a date typed in a box
        Picker    // a date picker
    };
    QString control;
    QString column; // as the statements write it ("[importo intervento]")
    Kind kind = Text;
    QString caption = {}; // the field's name in a refusal ("Preventivo")
};

struct RepairRegisterConfig {
    QString screenName;  // "FMagazzinoS"
    QString title;       // "Gestione lavori"
    QString table;       // "Lavori"
    QString listSql;     // the list query up to its tail
    QString codeControl; // the card's code box
    QString codePrefix;  // "LA"
    QList<RepairField> fields; // in the order a record is loaded
    QList<FilterField> filterFields;
    // Intake: an empty code is refused and the filter is off during an edit.
    bool intake = false;
};

class RepairRegister : public RegistryScreen {
    Q_OBJECT
public:
    ~RepairRegister() override;

    // The load; fails (throws) when the database or the first page fails.
    void Form_Load();

    void GetList(QVariant& Start, QVariant& Length);
    void GetRecord(const QString& Code);
    virtual void LockText();
    virtual void UnLockText();

    QString listTail() const { return m_tail; }
    bool newRecord() const { return m_newRecord; }
    QString oldCode() const { return m_oldCode; }

protected:
    RepairRegister(const RepairRegisterConfig& config, QWidget* parent);

    // Builds the frame with the button column and the card, and wires the
    // shared handlers.
    void buildRegister(const QList<ColumnButton>& buttons, const QList<ControlSpec>& card);

    // Screen-specific steps.
    virtual void sizeColumns() = 0;
    // One page of the list: unsorted, in the order of the query; a page
    // with rows enables "Modifica" and "Elimina", and none disables them.
    virtual void listPage(QVariant& Start, QVariant& Length);
    // Before a record is looked up.
    virtual void beforeRecord() {}
    // After the card was loaded from a found row.
    virtual void afterRecord(const Datovia::DbRecordset&) {}
    // A new record's values after the code.
    virtual void newDefaults() = 0;
    // Columns a save writes besides the fields, with their literals.
    virtual QList<QPair<QString, QString>> extraValues() { return {}; }
    // Whether the box shows a figure the card works out from others: a
    // save stores what it shows unless the stored figure already reads so.
    virtual bool workedOut(const QString&) const { return false; }
    // While a found row fills the boxes: figures are worked out once all
    // of them are filled and kept.
    bool filling() const { return m_filling; }
    // A figure as a save will store it: the stored value of a box left as
    // loaded, what the box shows otherwise.
    std::optional<double> figure(const QString& control) const;
    // The buttons of the browse or edit state.
    virtual void setEditState(bool edit) = 0;
    void afterResize() override { sizeColumns(); }

    void showCard() override;
    void loadPage(QVariant& Start, QVariant& Length) override { GetList(Start, Length); }
    void loadCard(const QString& code) override { GetRecord(code); }
    QString listStatement() const override;

    // Shows a picker class by name; read runs only when the user confirmed.
    static bool pick(const QString& progId, const std::function<void(QObject*)>& read);
    void setPickerDate(const QString& control, const QDate& date);
    QDate pickerDate(const QString& control) const;

    const RepairRegisterConfig& m_cfg;
    std::unique_ptr<Datovia::DbRecordset> m_work;
    QString m_tail;
    bool m_newRecord = false;
    QString m_oldCode;
    QString m_refusal;

private:
    bool m_filling = false;
    void BtnNuovo_Click();
    void BtnModifica_Click();
    void BtnSalva_Click();
    void BtnAnnulla_Click();
    void BtnElimina_Click();
    void BtnCerca_Click();
    void BtnChiudi_Click();

    // What a save writes into the field's column: what was stored while
    // its box shows what it was loaded with, the box's value otherwise.
    QString literal(const RepairField& field) const;
    QString typedLiteral(const RepairField& field) const;
    bool isKept(const RepairField& field) const;
    // An empty date box of a loaded record whose stored date is empty.
    bool keptEmpty(const RepairField& field) const;
    // A typed date that is no date, or "" when every one reads.
    bool typedValuesRead();
    bool codeTaken(const QString& code);
    bool write();
};

} // namespace BRT2Base
