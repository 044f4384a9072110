#include "base/repairs/RepairRegister.h"

#include "base/registries/CodeProposal.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/IdList.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/records/Figures.h"
#include "framework/access/DbRecordset.h"
#include "platform/work/Guard.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/text/CheckedNumbers.h"
#include "platform/text/Numbers.h"
#include "platform/text/Italian.h"
#include "platform/text/StoredNumbers.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/FieldChecks.h"
#include "platform/core/RuntimeError.h"

#include <QScopeGuard>

#include <memory>

namespace BRT2Base {

using plat::ignoreErrors;

RepairRegister::RepairRegister(const RepairRegisterConfig& config, QWidget* parent)
    : RegistryScreen(config.screenName, config.title, parent), m_cfg(config)
{
    m_codeBox = config.codeControl;
}

RepairRegister::~RepairRegister() = default;

void RepairRegister::buildRegister(const QList<ColumnButton>& buttons, const QList<ControlSpec>& card)
{
    QList<ControlSpec> layout = registryFrame(m_cfg.title, buttons);
    layout << card;
    buildFrame(layout);
    keepListedRows(m_cfg.table, QStringLiteral("Codice"));
    for (const RepairField& f : m_cfg.fields)
        if (f.kind == RepairField::Amount || f.kind == RepairField::Percent)
            if (auto* box = findChild<plat::TextBoxBase*>(f.control))
                box->setNumberInput(f.caption.isEmpty() ? f.control : f.caption);
    const std::pair<const char*, void (RepairRegister::*)()> handlers[] = {
        {"BtnNuovo", &RepairRegister::BtnNuovo_Click},       {"BtnModifica", &RepairRegister::BtnModifica_Click},
        {"BtnSalva", &RepairRegister::BtnSalva_Click},       {"BtnAnnulla", &RepairRegister::BtnAnnulla_Click},
        {"BtnElimina", &RepairRegister::BtnElimina_Click},   {"BtnCerca", &RepairRegister::BtnCerca_Click},
        {"BtnChiudi", &RepairRegister::BtnChiudi_Click},
    };
    for (const auto& [name, handler] : handlers)
        onClick(this, name, [this, h = handler] { (this->*h)(); });
    onClick(this, "Command1", [this] { previousPage(); });
    onClick(this, "Command2", [this] { nextPage(); });
}

void RepairRegister::Form_Load()
{
    // Steps before the first page fail the load.
    ignoreErrors([&] { Datovia::Application().FlatListView(listView()); });
    setPageOffset(0);
    m_tail = QStringLiteral(" order by codice");
    m_db = std::make_unique<Datovia::DataAccess>();
    m_work = std::make_unique<Datovia::DbRecordset>();
    m_db->Connect();
    QVariant start = 1, length = kPage;
    listPage(start, length);

    ignoreErrors([&] { LockText(); });
    ignoreErrors([&] { selectTab(2); });
    startAppearance();
    if (m_cfg.intake)
        ignoreErrors([&] { Datovia::Application().SetHelp(helpAddress(QStringLiteral("AClienti"))); });
}

void RepairRegister::GetList(QVariant& Start, QVariant& Length)
{
    readPage([&] { listPage(Start, Length); });
}

QString RepairRegister::listStatement() const
{
    return m_cfg.listSql + orderedById(m_tail);
}

void RepairRegister::listPage(QVariant& Start, QVariant& Length)
{
    plat::ListView* list = listView();
    // Refused at any of its statements, the page shown stays.
    plat::ListView::Kept shown(list);
    list->setSorted(false);
    m_db->Execute(listStatement(), true);
    list->beginRefill();
    m_db->RetriveData(list, Start, Length);
    sizeColumns();
    list->endRefill();
    const qint64 rows = m_db->RowsUpTo(Datovia::DataAccess::rowCount(Start.toDouble() + Length.toDouble()));
    shown.done();
    updatePaging(rows);
    // A fill never disables them.
    if (rows > 0) {
        setEnabled(QStringLiteral("BtnModifica"), true);
        setEnabled(QStringLiteral("BtnElimina"), true);
    }
    if (list->itemCount() > 0)
        list->selectIndex(1);
}

void RepairRegister::showCard()
{
    if (listView()->selectedIndex() > 0)
        GetRecord(selectedCode());
    else
        ClearForm(this);
}

void RepairRegister::setPickerDate(const QString& control, const QDate& date)
{
    if (auto* picker = findChild<DTPicker*>(control))
        picker->setDate(date);
}

QDate RepairRegister::pickerDate(const QString& control) const
{
    // A picker loaded from an empty date and left alone holds no date:
    // printed and saved empty.
    const auto* picker = findChild<DTPicker*>(control);
    return picker && !picker->isEmpty() ? picker->date() : QDate();
}

void RepairRegister::GetRecord(const QString& Code)
{
    beforeRecord();
    QString code = Code;
    m_db->ToSql(code);
    m_db->Execute(QStringLiteral("select * from %1 where %2='%3';").arg(m_cfg.table, QStringLiteral("Codice"), code),
                  true);
    Datovia::DbRecordset row;
    QVariant from = 1, length = kPage;
    m_db->GetData(row, from, length);
    ClearForm(this);
    m_stored.clear();
    if (row.RecordsCount() == 0)
        return;
    m_stored.take(*m_db, m_cfg.table, QStringLiteral("Codice"), Code);
    const auto fill = [&](const RepairField& f, const QString& column) {
        const QString value = row.GetFieldValue(0, column);
        switch (f.kind) {
        case RepairField::Picker:
            // The stored date, or none: never the record's shown before.
            if (auto* picker = findChild<DTPicker*>(f.control))
                picker->showStored(m_stored.value(column));
            break;
        case RepairField::Amount: {
            setText(f.control, plat::amountText(value));
            break;
        }
        case RepairField::Percent: {
            // As stored, written out in full: never an exponent.
            const auto n = plat::parseNumber(value);
            setText(f.control, n ? plat::shownFigure(*n) : value);
            break;
        }
        default:
            setText(f.control, value);
        }
    };
    {
        m_filling = true;
        const auto filled = qScopeGuard([this] { m_filling = false; });
        for (const RepairField& f : m_cfg.fields)
            fill(f, QString(f.column).remove(u'[').remove(u']'));
    }
    // An unchanged save writes back what was stored, not what is shown:
    // kept once every box is filled, so a total worked out from the
    // figures filled after it is written again only when the user changes
    // one of them.
    for (const RepairField& f : m_cfg.fields)
        m_stored.keepIn(ctl(f.control), QString(f.column).remove(u'[').remove(u']'));
    afterRecord(row);
    setEnabled(QStringLiteral("BtnModifica"), true);
    setEnabled(QStringLiteral("BtnElimina"), true);
}

void RepairRegister::LockText()
{
    setCardLocked(this, true);
}

void RepairRegister::UnLockText()
{
    setCardLocked(this, false);
}

void RepairRegister::BtnCerca_Click()
{
    toggleFilter(m_tail, m_cfg.filterFields);
}

void RepairRegister::BtnChiudi_Click()
{
    close();
}

void RepairRegister::BtnNuovo_Click()
{
    m_newRecord = true;
    m_stored.clear();
    if (selectedTab() != 2)
        ignoreErrors([&] { selectTab(2); });
    setEditState(true);
    ClearForm(this);
    UnLockText();
    // A code that cannot be read (another workstation holding the
    // database) is told, and none is proposed: one proposed from codes not
    // read could be taken already.
    offerCode(m_cfg.codeControl,
              [this](bool* stored) { return proposeCode(*m_db, m_cfg.table, m_cfg.codePrefix, true, stored); });
    ignoreErrors([&] { newDefaults(); });
}

void RepairRegister::BtnModifica_Click()
{
    // The job screen reloads its card even when it shows already.
    if (!m_cfg.intake || selectedTab() != 2)
        ignoreErrors([&] { selectTab(2); });
    else // the edit starts from the selected row as stored now
        ignoreErrors([&] { showCardOrClear(); });
    m_oldCode = text(m_cfg.codeControl);
    m_newRecord = false;
    ignoreErrors([&] { setEditState(true); });
    ignoreErrors([&] { UnLockText(); });
}

void RepairRegister::BtnAnnulla_Click()
{
    ignoreErrors([&] { setEditState(false); });
    ignoreErrors([&] {
        if (listView()->selectedIndex() > 0) {
            GetRecord(selectedCode());
        } else {
            // No record to show: no date typed into the edit stays either.
            ClearForm(this);
            plat::emptyDateBoxes(this);
        }
    });
    ignoreErrors([&] { LockText(); });
}

void RepairRegister::BtnElimina_Click()
{
    // With no row selected there is nothing to delete: an empty card's
    // code would otherwise delete every row without a code.
    if (listView()->selectedIndex() > 0) {
        deleteShown(m_cfg.table);
    } else if (confirmDelete({})) {
        reloadAfterDelete();
    }
}

bool RepairRegister::isKept(const RepairField& f) const
{
    QString column = f.column;
    column.remove(u'[').remove(u']');
    return !m_newRecord && m_stored.kept(ctl(f.control), column);
}

bool RepairRegister::keptEmpty(const RepairField& f) const
{
    QString column = f.column;
    column.remove(u'[').remove(u']');
    return !m_newRecord && m_stored.keptEmpty(column, text(f.control));
}

std::optional<double> RepairRegister::figure(const QString& control) const
{
    for (const RepairField& f : m_cfg.fields)
        if (f.control == control && isKept(f))
            if (const auto n = Datovia::storedNumber(
                    m_stored.value(QString(f.column).remove(u'[').remove(u']'))))
                return n;
    return plat::parseNumber(text(control));
}

QString RepairRegister::literal(const RepairField& f) const
{
    QString column = f.column;
    column.remove(u'[').remove(u']');
    if (!m_newRecord && workedOut(f.control))
        return Datovia::figureLiteral(m_stored, column, text(f.control));
    // A box left as loaded is not read: what it cannot show is no refusal.
    return isKept(f) ? m_stored.literal(ctl(f.control), column, {}) : typedLiteral(f);
}

QString RepairRegister::typedLiteral(const RepairField& f) const
{
    switch (f.kind) {
    case RepairField::Amount:
    case RepairField::Percent: {
        // A figure stored empty and shown as its placeholder stays empty.
        QString column = f.column;
        column.remove(u'[').remove(u']');
        return m_newRecord ? Datovia::DataAccess::numberLiteral(text(f.control))
                           : m_stored.numberLiteral(column, text(f.control));
    }
    case RepairField::DateText: {
        const auto stored = plat::storedDate(text(f.control));
        if (stored && stored->isNull())
            return QStringLiteral("NULL");
        // A text that is no date goes as typed, for the column to refuse.
        const QString value = stored ? stored->toString() : text(f.control);
        return QLatin1Char('\'') + Datovia::DataAccess::quote(value) + QLatin1Char('\'');
    }
    case RepairField::Picker: {
        const QDate date = findChild<DTPicker*>(f.control)->dateToStore();
        if (date.isValid())
            return QLatin1Char('\'') + date.toString(Qt::ISODate) + QLatin1Char('\'');
        return QStringLiteral("NULL");
    }
    case RepairField::Text:
        break;
    }
    return QLatin1Char('\'') + Datovia::DataAccess::quote(text(f.control)) + QLatin1Char('\'');
}

// The typed dates and numbers, read before anything is written: a date
// empty or impossible, or a number in another form or beyond 15 digits,
// is refused naming the field; false then. A date the record was stored
// without may stay empty: it is written back empty.
bool RepairRegister::typedValuesRead()
{
    for (const RepairField& f : m_cfg.fields) {
        const QString field = f.caption.isEmpty() ? f.control : f.caption;
        // A box left as loaded writes back what was stored: nothing to read.
        if (isKept(f))
            continue;
        if (f.kind == RepairField::DateText && !keptEmpty(f)
            && !plat::checkDateText(text(f.control), ctl(f.control), field))
            return false;
        if ((f.kind == RepairField::Amount || f.kind == RepairField::Percent) && !plat::checkNumber(ctl(f.control), field))
            return false;
        // A picker showing a day its month lacks, or empty when its
        // record needs it, refuses to be read.
        if (f.kind == RepairField::Picker)
            findChild<DTPicker*>(f.control)->dateToStore();
    }
    return true;
}

bool RepairRegister::codeTaken(const QString& code)
{
    m_db->Execute(QStringLiteral("select codice from %1 where codice = '%2';")
                      .arg(m_cfg.table, Datovia::DataAccess::quote(code)),
                  true);
    return m_db->ResultRows() > 0;
}

bool RepairRegister::write()
{
    QStringList columns, values, sets;
    for (const RepairField& f : m_cfg.fields) {
        columns << f.column;
        values << literal(f);
    }
    for (const auto& [column, value] : extraValues()) {
        columns << column;
        values << value;
    }
    for (int i = 0; i < columns.size(); ++i)
        sets << QStringLiteral("%1=%2").arg(columns.at(i), values.at(i));
    if (m_newRecord)
        return m_db->Execute(
            QStringLiteral("INSERT into %1 (%2) VALUES (%3);").arg(m_cfg.table, columns.join(u','), values.join(u',')),
            false);
    m_refusal = m_stored.conflict(*m_db);
    if (!m_refusal.isEmpty())
        return false;
    return m_db->ExecuteRecord(QStringLiteral("UPDATE %1 SET %2 WHERE codice='%3';")
                                   .arg(m_cfg.table, sets.join(QStringLiteral(", ")),
                                        Datovia::DataAccess::quote(m_oldCode)),
                               kMsgTitle);
}

void RepairRegister::BtnSalva_Click()
{
    // Blanks around a code typed would make a second record that looks the same.
    const QString code = codeToSave(m_cfg.codeControl, m_newRecord ? nullptr : &m_stored);
    // A date or number that does not read would not be stored: the edit stays.
    if (!typedValuesRead())
        return;
    // A refused save has been reported; the edit stays open with what was typed.
    m_refusal.clear();
    if (!saveChecked(code, m_newRecord || code != m_oldCode, [&] { return codeTaken(code); }, [&] { return write(); },
                     m_cfg.intake)) {
        if (!m_refusal.isEmpty())
            plat::MsgBox(m_refusal, plat::vbCritical | plat::vbOKOnly, kMsgTitle);
        return;
    }
    setEditState(false);
    setEnabled(QStringLiteral("BtnModifica"), true);
    setEnabled(QStringLiteral("BtnElimina"), true);
    LockText();
    ignoreErrors([&] { selectTab(1); });
    // The record just saved stays in view, its card read again as stored.
    showRecord(code);
}

bool RepairRegister::pick(const QString& progId, const std::function<void(QObject*)>& read)
{
    bool confirmed = false;
    ignoreErrors([&] {
        std::unique_ptr<QObject> picker(plat::createObject(progId));
        confirmed = plat::callByName(picker.get(), "ShowSelectDialog").toBool();
        if (confirmed)
            read(picker.get());
    });
    return confirmed;
}

} // namespace BRT2Base
