#include "base/shared/RegistryScreen.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "framework/DataAccess.h"
#include "framework/DbRecordset.h"
#include "platform/CommonControls.h"
#include "platform/ListView.h"
#include "platform/MsgBox.h"
#include "platform/RuntimeError.h"

#include <QCloseEvent>

namespace BRT2Base {

QWidget* RegistryScreen::ctl(const QString& name) const
{
    return findChild<QWidget*>(name);
}

plat::ListView* RegistryScreen::listView(const QString& name) const
{
    return findChild<plat::ListView*>(name);
}

void RegistryScreen::setEnabled(const QString& name, bool on)
{
    if (QWidget* w = ctl(name))
        w->setEnabled(on);
}

bool RegistryScreen::isOn(const QString& name) const
{
    const QWidget* w = ctl(name);
    return w && w->isEnabled();
}

void RegistryScreen::setText(const QString& name, const QString& value)
{
    setControlText(ctl(name), value);
}

QString RegistryScreen::text(const QString& name) const
{
    return controlText(ctl(name));
}

void RegistryScreen::selectTab(int index)
{
    findChild<TabStrip*>(QStringLiteral("TabStrip1"))->selectTab(index);
}

int RegistryScreen::selectedTab() const
{
    return findChild<TabStrip*>(QStringLiteral("TabStrip1"))->selectedIndex();
}

QString RegistryScreen::selectedCode() const
{
    const plat::ListView* list = listView();
    const int i = list->selectedIndex();
    return i > 0 ? list->itemText(i) : QString();
}

QString RegistryScreen::filterButtonTail(const QList<FilterField>& fields)
{
    if (isPressed(ctl(QStringLiteral("BtnCerca"))))
        return runFilter(this, fields);
    return QStringLiteral(" order by codice");
}

void RegistryScreen::showFilterState()
{
    setCaption(ctl(QStringLiteral("BtnCerca")), isPressed(ctl(QStringLiteral("BtnCerca")))
                                                    ? QStringLiteral("Filtro attivo")
                                                    : QStringLiteral("Filtro non attivo"));
}

bool RegistryScreen::deleteShownCode(Datovia::DataAccess& db, const QString& table)
{
    if (plat::MsgBox(QStringLiteral("Si desidera eliminare il record selezionato?"),
                     plat::vbQuestion | plat::vbYesNo, kMsgTitle)
        != plat::vbYes)
        return false;
    const QString code = selectedTab() == 1 ? selectedCode() : text(QStringLiteral("Codice"));
    plat::ignoreErrors([&] {
        db.Execute(QStringLiteral("DELETE from %1 where Codice='%2';").arg(table, Datovia::DataAccess::quote(code)),
                   false);
    });
    return true;
}

void RegistryScreen::fillGroups(Datovia::DataAccess& db, Datovia::DbRecordset& rows, const QString& combo,
                                const QString& kind)
{
    QWidget* groups = ctl(combo);
    db.Execute(QStringLiteral("select * from [categorie soci] where ClienteFornitore='%1';")
                   .arg(Datovia::DataAccess::quote(kind)),
               true);
    QVariant from = 1, count = db.RecordsCount();
    db.GetData(rows, from, count);
    for (int r = 0; r < rows.RecordsCount(); ++r)
        addItem(groups, rows.GetFieldValue(r, QStringLiteral("Descrizione")));
}

void RegistryScreen::turnPage(bool forward)
{
    setEnabled(forward ? QStringLiteral("Command1") : QStringLiteral("Command2"), true);
    QVariant start = forward ? m_paging.next() : m_paging.previous(), length = kPageRows;
    GetList(start, length);
}

void RegistryScreen::listDoubleClicked()
{
    if (listView()->itemCount() > 0)
        plat::ignoreErrors([&] { selectTab(2); });
}

void RegistryScreen::sortListBy(int column)
{
    plat::ListView* list = listView();
    list->setSortKey(column);
    list->setSortOrder(Qt::AscendingOrder);
    list->setSorted(true);
}

bool RegistryScreen::unload(QCloseEvent* event, Datovia::DataAccess* db)
{
    const QWidget* save = ctl(QStringLiteral("BtnSalva"));
    if (save && save->isEnabled()) {
        plat::MsgBox(QStringLiteral("I dati non sono stati salvati."), plat::vbCritical | plat::vbOKOnly, kMsgTitle);
        event->ignore();
        return false;
    }
    event->accept();
    plat::ignoreErrors([&] {
        if (db)
            db->Disconnect();
    });
    return true;
}

} // namespace BRT2Base
