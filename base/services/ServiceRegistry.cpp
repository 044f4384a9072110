#include "base/services/ServiceRegistry.h"

#include "base/services/ServicePricing.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/IdList.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/controls/Controls.h"
#include "platform/controls/FilterBuilder.h"
#include "platform/text/Italian.h"
#include "platform/text/StoredNumbers.h"
#include "platform/controls/ListView.h"
#include "platform/text/Numbers.h"
#include "platform/core/RuntimeError.h"
#include "platform/controls/StoredValues.h"

namespace BRT2Base {

const Datovia::CardColumns& serviceColumns()
{
    static const Datovia::CardColumns columns{
        {"Codice", "Codice"}, {"Descrizione", "Descrizione"}, {"Prezzo", "Prezzo"}, {"Note", "note"}, {"CmbIva", "Iva"}};
    return columns;
}

using plat::ignoreErrors;

namespace {

const QString kNoTariff = QStringLiteral("Prezzo medio: ...");


} // namespace

ServiceRegistry::ServiceRegistry(QWidget* parent)
    : RegistryScreen(QStringLiteral("APrestazioni"), QStringLiteral("Anagrafica prestazioni"), parent)
{
    build();
}

ServiceRegistry::~ServiceRegistry() = default;

void ServiceRegistry::Form_Load()
{
    // Steps before the first page fail the load.
    ignoreErrors([&] { Datovia::Application().FlatListView(listView(QStringLiteral("ListView2"))); });
    setPageOffset(0);
    m_db = std::make_unique<Datovia::DataAccess>();
    m_work = std::make_unique<Datovia::DbRecordset>();
    m_db->Connect();
    upgradeTable();
    QVariant start = 1, length = kPage;
    listPage(start, length);
    setEnabled(QStringLiteral("BtnModifica"), false);
    if (listView()->itemCount() > 0) {
        listView()->selectIndex(1);
        setEnabled(QStringLiteral("BtnModifica"), true);
    }

    ignoreErrors([&] { LockText(); });
    startAppearance();
    ignoreErrors([&] { Datovia::Application().SetHelp(helpAddress(QStringLiteral("AFornitori"))); });
    ignoreErrors([&] { loadRates(); });
    ignoreErrors([&] {
        setCaption(ctl(QStringLiteral("Label30")), kNoTariff);
        setCaption(ctl(QStringLiteral("Label10")), kNoTariff);
    });
    ignoreErrors([&] { selectTab(2); });
    ignoreErrors([&] { afterResize(); });
}

// Tables made before the description was widened lack the marker column
// Upg. The widening runs once, in one transaction: a step that fails rolls
// every step back, so no description is ever lost half-way.
void ServiceRegistry::upgradeTable()
{
    // A schema that could not be read fails the load: no upgrade on a guess.
    if (m_db->HasColumn(QStringLiteral("Prestazioni"), QStringLiteral("Upg")))
        return;
    static const QStringList steps = {
        QStringLiteral("ALTER TABLE Prestazioni Add column DescrizioneTmp Text (255) COLLATE NOCASE"),
        QStringLiteral("update Prestazioni set descrizionetmp=descrizione"),
        QStringLiteral("ALTER TABLE Prestazioni drop column Descrizione"),
        QStringLiteral("ALTER TABLE Prestazioni Add column Descrizione Text (255) COLLATE NOCASE"),
        QStringLiteral("update Prestazioni set descrizione=descrizionetmp"),
        QStringLiteral("ALTER TABLE Prestazioni drop column DescrizioneTmp"),
        QStringLiteral("ALTER TABLE Prestazioni Add column Upg Text (50) COLLATE NOCASE"),
    };
    ignoreErrors([&] { m_db->UpgradeTable(QStringLiteral("prestazioni"), steps); });
}

void ServiceRegistry::GetList(QVariant& Start, QVariant& Length)
{
    readPage([&] { listPage(Start, Length); });
}

QString ServiceRegistry::listStatement() const
{
    return QStringLiteral("select Codice,Descrizione from prestazioni") + orderedById(m_tail);
}

void ServiceRegistry::listPage(QVariant& Start, QVariant& Length)
{
    showSortedPage(listStatement(), Start, Length);
}

// The VAT combo and, entry for entry, the hidden list of the rates.
void ServiceRegistry::loadRates()
{
    QWidget* combo = ctl(QStringLiteral("CmbIva"));
    clearItems(combo);
    m_list1.clear();
    m_db->Execute(QStringLiteral("select * from [aliquoteiva];"), true);
    m_db->GetData(*m_work, QVariant(1), QVariant(double(m_db->ResultRows())));
    for (int r = 0; r < m_work->RecordsCount(); ++r) {
        addItem(combo, m_work->GetFieldValue(r, QStringLiteral("Descrizione")));
        m_list1 << m_work->GetFieldValue(r, QStringLiteral("Iva"));
    }
}

void ServiceRegistry::GetRecord(const QVariant& IDCodice)
{
    Datovia::DbRecordset row;
    m_db->Execute(QStringLiteral("select * from prestazioni where Codice='%1';")
                      .arg(Datovia::DataAccess::quote(IDCodice.toString())),
                  true);
    m_db->GetData(row, QVariant(1), QVariant(kPage));
    if (row.RecordsCount() == 0) {
        m_stored.clear();
        ClearForm(this);
        return;
    }
    m_stored.take(*m_db, QStringLiteral("prestazioni"), QStringLiteral("Codice"), IDCodice.toString());
    setText(QStringLiteral("Codice"), row.GetFieldValue(0, QStringLiteral("Codice")));
    setText(QStringLiteral("Descrizione"), row.GetFieldValue(0, QStringLiteral("Descrizione")));
    // The stored number as the field writes amounts, unless that would
    // round it: a save with nothing changed keeps what was stored.
    setText(QStringLiteral("Prezzo"), plat::storedNumberText(row.GetFieldValue(0, QStringLiteral("Prezzo"))));
    setText(QStringLiteral("Note"), row.GetFieldValue(0, QStringLiteral("note")));
    if (!editing()) {
        setEnabled(QStringLiteral("BtnModifica"), true);
        setEnabled(QStringLiteral("BtnElimina"), true);
    }
    // A stored rate that no entry shows selects none (not the rate of the
    // service shown before), and a save keeps it.
    m_storedIva = row.GetFieldValue(0, QStringLiteral("Iva"));
    const int rate = int(m_list1.indexOf(m_storedIva));
    if (auto* combo = qobject_cast<plat::ComboBase*>(ctl(QStringLiteral("CmbIva")))) {
        if (rate >= 0)
            combo->setListIndex(rate);
        else
            plat::showUnlisted(combo, m_storedIva);
    }
    // An unchanged save writes back what was stored.
    serviceColumns().keepIn(m_stored, this);
    ignoreErrors([&] { AggiornaListini(); });
}

// What the service on the card costs under each tariff that holds it.
void ServiceRegistry::AggiornaListini()
{
    plat::ListView* list = listView(QStringLiteral("ListView2"));
    list->clearItems();
    QList<TariffTerms> terms;
    ignoreErrors([&] {
        Datovia::DbRecordset rows;
        m_db->Execute(QStringLiteral("SELECT Descrizione,ricarico,sconto FROM Tariffe INNER JOIN TariffePrestazioni "
                                     "ON Tariffe.Codice = TariffePrestazioni.Codice where codicearticolo='%1' "
                                     "order by Tariffe.Codice, Tariffe.ID;")
                          .arg(Datovia::DataAccess::quote(text(QStringLiteral("Codice")))),
                      true);
        m_db->GetData(rows, QVariant(1), QVariant(double(m_db->ResultRows())));
        for (int r = 0; r < rows.RecordsCount(); ++r)
            terms.append({rows.GetFieldValue(r, 0), rows.GetFieldValue(r, 1), rows.GetFieldValue(r, 2)});
    });
    const TariffPanel panel = tariffPanel(text(QStringLiteral("Prezzo")), rateText(), terms);
    for (const TariffPanel::Row& row : panel.rows)
        list->addRows({{row.description, row.net, row.gross}});
    setCaption(ctl(QStringLiteral("Label30")), QStringLiteral("Prezzo medio (iva esclusa): ") + panel.averageNet);
    setCaption(ctl(QStringLiteral("Label10")), QStringLiteral("Prezzo media (iva inclusa): ") + panel.averageGross);
    if (panel.rows.isEmpty())
        list->addItem(QStringLiteral("Prestazione non ancora associata..."));
    // A list of tariffs can be scrolled again after a service without any.
    list->setEnabled(!panel.rows.isEmpty());
}

void ServiceRegistry::clearTariffPanel()
{
    plat::ListView* list = listView(QStringLiteral("ListView2"));
    list->clearItems();
    list->addItem(QStringLiteral("Prestazione non ancora associata..."));
    setCaption(ctl(QStringLiteral("Label30")), kNoTariff);
    setCaption(ctl(QStringLiteral("Label10")), kNoTariff);
}

// The rate of the VAT entry chosen; "" with none.
QString ServiceRegistry::rateText() const
{
    const auto* combo = qobject_cast<const plat::ComboBase*>(ctl(QStringLiteral("CmbIva")));
    const int index = combo ? combo->listIndex() : -1;
    return index >= 0 && index < m_list1.size() ? m_list1.at(index) : m_storedIva;
}

void ServiceRegistry::LockText()
{
    setCardLocked(this, true);
}

void ServiceRegistry::UnLockText()
{
    setCardLocked(this, false);
}

void ServiceRegistry::showCard()
{
    if (listView()->selectedIndex() > 0) {
        GetRecord(selectedCode());
    } else {
        m_stored.clear();
        ClearForm(this);
    }
}

void ServiceRegistry::BtnCerca_Click()
{
    toggleFilter(m_tail, {{QStringLiteral("Codice"), QStringLiteral("Codice")},
                          {QStringLiteral("Descrizione:"), QStringLiteral("Descrizione")},
                          {QStringLiteral("Costo orario:"), QStringLiteral("Prezzo"), {}, plat::FilterBuilder::Number},
                          {QStringLiteral("Note:"), QStringLiteral("Note")}});
}

void ServiceRegistry::BtnChiudi_Click()
{
    close();
}

// Whatever the screen sets, the hourly cost stays a number; what the user
// types stays as typed until the box is left.
void ServiceRegistry::Prezzo_Change()
{
    auto* box = qobject_cast<plat::TextBoxBase*>(ctl(QStringLiteral("Prezzo")));
    if (box && box->changeIsTyped())
        return;
    if (!plat::IsNumeric(text(QStringLiteral("Prezzo"))))
        setText(QStringLiteral("Prezzo"), plat::formatNumber(0, QStringLiteral("0.00")));
}

// Left with no number it reads 0,00; a number in another form ("12.50")
// stays for "Salva" to refuse.
void ServiceRegistry::Prezzo_Validate()
{
    setText(QStringLiteral("Prezzo"), plat::numberOnLeaving(text(QStringLiteral("Prezzo"))));
}

} // namespace BRT2Base
