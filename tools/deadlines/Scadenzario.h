#pragma once
// The deadline schedule: amounts to collect ("Da ricevere", kind Ric)
// and to pay ("Da versare", kind Ver), listed per kind within a date
// window and a document-type prefix, with their total and a card to
// create, change and delete entries. BRT2Strumenti.Scadenzario opens it.
#include "base/shared/ResizeCount.h"
#include "framework/records/RowSnapshot.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QStringList>
#include <QWidget>
#include <memory>

class DTPicker;
class TabStrip;
class FCommand;
class FText;

namespace plat {
class ListView;
}
namespace Datovia {
class DataAccess;
class DbRecordset;
class FormStretch;
} // namespace Datovia

namespace BRT2Strumenti {

class FScadenzario : public QWidget {
    Q_OBJECT
public:
    enum Tab { Ricevere = 1, Versare = 2 };

    explicit FScadenzario(QWidget* parent = nullptr);
    ~FScadenzario() override;

    void Form_Load();

    void GetListRicevere();
    void GetListVersare();
    void GetRecordRicevere(const QString& id);
    void GetRecordVersare(const QString& id);
    void ClearText();
    void LockText(bool mode);

    // Whether the card is being edited (Salva enabled).
    bool editing() const;

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Side; // the controls of one tab
    void build();
    Side& side(int tab);
    Side& visible();
    int selectedTab() const;
    // The visible tab's list and card again. asked: the user asked for
    // the list (its tab, Enter in a window box, a day picked), and a
    // window date that does not read is refused; otherwise (a refill
    // after a save, "Annulla", a delete) the window listed last is kept.
    void selectTab(bool asked = true);
    void fillList(int tab);
    void loadRecord(int tab, const QString& id);
    void filterChanged(int tab);
    // A date typed into a window box: the list follows once it is left.
    void windowTyped(int tab);
    // After a save: the window of tab stretched to the entry's due date
    // and a filter that excludes it emptied; true when anything changed.
    bool widenToHold(int tab, const QString& id);
    QString condition(int tab) const;
    QString selectedId(int tab) const;
    void setEditing(bool isNew);
    // The visible tab's list and card again, the entry id selected and on
    // the card while the list holds it (its first row otherwise).
    void showEntry(const QString& id);
    void browse();
    static void setColumnWidths(plat::ListView* list);
    void setFiltersEnabled(bool on);

    void nuovo();
    void modifica();
    void salva();
    void annulla();
    void elimina();
    void seleziona(int tab);

    std::unique_ptr<Side> m_ric, m_ver;
    TabStrip* m_tabs = nullptr;
    FCommand *m_nuovo = nullptr, *m_modifica = nullptr, *m_salva = nullptr, *m_annulla = nullptr,
             *m_elimina = nullptr, *m_chiudi = nullptr;
    std::unique_ptr<Datovia::DataAccess> m_db;
    QStringList m_ids; // the listed rows' IDs, row i at i - 1
    std::unique_ptr<Datovia::FormStretch> m_stretch;
    QWidget *m_background = nullptr, *m_toolbarPicture = nullptr, *m_bar = nullptr;
    bool m_tile = false;
    BRT2Base::ResizeCount m_resizes;
    bool m_connected = false;
    bool m_new = false;
    // The deadline the card shows, as stored when it was loaded.
    Datovia::RowSnapshot m_loaded;
    Datovia::ListedRows m_listed;
    bool m_quiet = false; // texts set from code: no requery
    bool m_opening = false; // a read that fails ends the opening
};

// The screen, loaded once per process (load: create and load when none).
FScadenzario* screen(bool load = true);

// BRT2Strumenti.Scadenzario
class Scadenzario : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Strumenti
