#pragma once
// What every registry screen does with its own controls: reach them by
// name, switch them, read and write their text, drive the tab strip
// `TabStrip1` and the list `ListView1`, and the steps of the filter
// button and of "Elimina" that all registries share.
#include "base/registries/PersonRegistryConfig.h"
#include "base/shared/RegistryList.h"

#include <QVariant>
#include <QWidget>

class QCloseEvent;

namespace Datovia {
class DataAccess;
class DbRecordset;
} // namespace Datovia
namespace plat {
class ListView;
}

namespace BRT2Base {

class RegistryScreen : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Text of a card control ("Nome", "CABarre"...), as the label
    // previews read it.
    QString fieldText(const QString& control) const { return text(control); }

    // A page of the list: Start (from 1) and Length rows.
    virtual void GetList(QVariant& Start, QVariant& Length) = 0;

protected:
    QWidget* ctl(const QString& name) const;
    plat::ListView* listView(const QString& name = QStringLiteral("ListView1")) const;
    void setEnabled(const QString& name, bool on);
    bool isOn(const QString& name) const;
    void setText(const QString& name, const QString& text);
    QString text(const QString& name) const;

    // Selecting from code runs the tab handling even when already selected.
    void selectTab(int index);
    int selectedTab() const;
    // The text of the list's selected row ("" when none).
    QString selectedCode() const;

    // The filter button after its click: the list's new tail (the filter
    // dialog's while pressed, " order by codice" otherwise), and then its
    // caption.
    QString filterButtonTail(const QList<FilterField>& fields);
    void showFilterState();

    // "Elimina": asks "Si desidera eliminare il record selezionato?" and,
    // on Yes, deletes the code shown (the list's selected row on "Elenco",
    // the card's code elsewhere). False when the user said No.
    bool deleteShownCode(Datovia::DataAccess& db, const QString& table);

    // Adds to a group combo the groups of a kind ('Clienti', 'Fornitori',
    // 'Articoli') of `Categorie soci`, in the table's order, through rows.
    void fillGroups(Datovia::DataAccess& db, Datovia::DbRecordset& rows, const QString& combo, const QString& kind);

    // The paging buttons: the next or previous page of the list, the
    // other button enabled.
    void turnPage(bool forward);

    // A double click on a filled list shows the card of its row; a click
    // on a header sorts the list by that column from then on.
    void listDoubleClicked();
    void sortListBy(int column);

    // The close request: refused while an edit is open ("Salva" enabled)
    // with "I dati non sono stati salvati."; otherwise the window unloads
    // and db disconnects. False when refused.
    bool unload(QCloseEvent* event, Datovia::DataAccess* db);

    ListPaging m_paging;
};

} // namespace BRT2Base
