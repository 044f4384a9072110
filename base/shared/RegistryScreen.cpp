// Longer than our rule: one class every register screen of the library
// is made from (list, paging, card states, close, appearance); its parts
// reach each other's private state at every step, so one file keeps
// them readable together.
#include "base/shared/RegistryScreen.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/IdList.h"
#include "base/shared/SaveLoaded.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/shared/UntouchedCard.h"
#include "framework/access/DataAccess.h"
#include "framework/records/DeleteQuestion.h"
#include "framework/access/Texts.h"
#include "framework/stretch/FormStretch.h"
#include "framework/access/RowPosition.h"
#include "platform/controls/CommonControls.h"
#include "platform/work/BusyWait.h"
#include "platform/work/Guard.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace BRT2Base {

using plat::ignoreErrors;

namespace {
// Pixels between the list's foot and the paging buttons' top, as designed.
constexpr int kPagingGap = 3;
} // namespace

QList<ControlSpec> registryFrame(const QString& title, const QList<ColumnButton>& buttons, int columnHeight)
{
    using K = ControlSpec;
    QList<ControlSpec> l;
    l << K{K::Column, "Picture1", "", 0, 0, 2175, columnHeight, {}}
      << K{K::Band, "Picture2", "Picture1", 0, 0, 2175, 615, {}}
      << K{K::Title, "Label1", "Picture2", 120, 0, 1935, 600, title};
    for (const ColumnButton& b : buttons)
        l << K{b.toggle ? K::Toggle : K::Button, b.name, "Picture1", 240, b.top, 1695, 495, b.caption};
    l << K{K::Tabs, "TabStrip1", "", 2160, 15, 9690, 7845, {}}
      << K{K::Container, "Cont2", "", 2205, 360, 9585, 7440, {}}
      << K{K::Container, "Cont1", "", 2205, 360, 9585, 7440, {}}
      << K{K::List, "ListView1", "Cont2", -30, -30, 9645, 7095, {}}
      << K{K::Button, "Command1", "Cont2", 120, 7080, 1935, 255, "< Precedenti 500 record"}
      << K{K::Button, "Command2", "Cont2", 2160, 7080, 1935, 255, "Successivi 500 record >"};
    return l;
}

RegistryScreen::RegistryScreen(const QString& name, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowFlags(Qt::FramelessWindowHint);
    // After a stored write whose reads were refused, and once the database
    // is free after a list was refused: what the user chose, read again and
    // never another page or record. A record still to be shown (one just
    // saved) with its page; else the page of the list shown, its row chosen
    // again; else the card on the record of its code. An open edit keeps
    // what was typed.
    plat::offerRefresh(this, [this] {
        plat::guard([&] {
            if (editing())
                return;
            const QString code = text(m_codeBox);
            if (showPending())
                return;
            if (selectedTab() == 1)
                showPageAgain();
            else if (!code.isEmpty() && !listStatement().isEmpty())
                showRecord(code);
            else
                selectTab(selectedTab());
        });
    });
}

RegistryScreen::~RegistryScreen()
{
    // The list's rows go with the children, after what keepListedRows keeps.
    if (plat::ListView* list = listView())
        list->model()->disconnect(this);
}

void RegistryScreen::buildFrame(QList<ControlSpec> layout)
{
    layout << ControlSpec{ControlSpec::Holder, "Image1", "", 0, 0, 0, 0, {}}
           << ControlSpec{ControlSpec::Holder, "Image2", "", 0, 0, 0, 0, {}};
    buildScreen(this, layout, 11850, 7860);
    ctl(QStringLiteral("Cont1"))->raise();
    ctl(QStringLiteral("Cont2"))->raise();
    ctl(QStringLiteral("Cont1"))->setVisible(false);
    for (const char* off : {"BtnSalva", "BtnAnnulla", "Command1"})
        setEnabled(QLatin1String(off), false);
    new UntouchedCard(this, ctl(QStringLiteral("Cont1")), findChild<QAbstractButton*>(QStringLiteral("BtnNuovo")),
                      findChild<QAbstractButton*>(QStringLiteral("BtnSalva")), [this] { return beyondBoxes(); });
    auto* tabs = findChild<TabStrip*>(QStringLiteral("TabStrip1"));
    plat::on(tabs, &TabStrip::Click, this, [this] { TabStrip1_Click(); });
    // A double click anywhere on the list, below its rows too.
    listView()->viewport()->installEventFilter(this);
    ctl(QStringLiteral("Cont1"))->installEventFilter(this);
    ctl(QStringLiteral("Cont2"))->installEventFilter(this);
    // The code "Nuovo..." offered is its edit's only.
    ctl(QStringLiteral("BtnSalva"))->installEventFilter(this);
}

QWidget* RegistryScreen::ctl(const QString& name) const
{
    return m_controls.find(name);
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

bool RegistryScreen::editing() const
{
    return isOn(QStringLiteral("BtnSalva"));
}

void RegistryScreen::selectTab(int index)
{
    findChild<TabStrip*>(QStringLiteral("TabStrip1"))->selectTab(index);
}

void RegistryScreen::keepListInFront()
{
    {
        const QSignalBlocker quiet(findChild<TabStrip*>(QStringLiteral("TabStrip1")));
        selectTab(1);
    }
    ctl(QStringLiteral("Cont1"))->setVisible(false);
    // A screen with a third page (a picture) hides it too.
    if (auto* third = findChild<QWidget*>(QStringLiteral("Cont3")))
        third->setVisible(false);
    ctl(QStringLiteral("Cont2"))->setVisible(true);
}

void RegistryScreen::clearUnreadCard()
{
    m_stored.clear();
    ClearForm(this);
    setEnabled(QStringLiteral("BtnModifica"), false);
    setEnabled(QStringLiteral("BtnElimina"), false);
    m_rowActionsUnread = true;
}

void RegistryScreen::showCardOrClear()
{
    try {
        showCard();
        rowActionsBackOn();
    } catch (...) {
        clearUnreadCard();
        keepListInFront();
        throw;
    }
}

int RegistryScreen::selectedTab() const
{
    return findChild<TabStrip*>(QStringLiteral("TabStrip1"))->selectedIndex();
}

void RegistryScreen::TabStrip1_Click()
{
    ignoreErrors([&] {
        ctl(QStringLiteral("Cont1"))->setVisible(false);
        ctl(QStringLiteral("Cont2"))->setVisible(false);
    });
    const bool list = selectedTab() == 1;
    forgetPending();
    ignoreErrors([&] {
        ctl(QLatin1String(list ? "Cont2" : "Cont1"))->setVisible(true);
        if (list) {
            setPageOffset(0);
            showFirstPage();
        } else {
            showCardOrClear();
        }
    });
}

void RegistryScreen::showFirstPage()
{
    QVariant start = 1, length = kPage;
    readPage([&] { loadPage(start, length); });
}

void RegistryScreen::showPageAgain()
{
    // The row chosen, by its ID where the list keeps one, else by its code.
    const qint64 chosenId = selectedId();
    const QString chosen = selectedCode();
    // Refused with the page left as it was shown, it stays (a look that
    // reads it once the database is free tries again).
    if (!readOverShown(
            [&] {
                QVariant start = pageOffset() + 1, length = kPage;
                loadPage(start, length);
            },
            {}))
        return;
    plat::ListView* list = listView();
    for (int i = 1; i <= list->itemCount(); ++i)
        if (chosenId >= 0 ? listRowId(i) == chosenId : !chosen.isEmpty() && list->itemText(i) == chosen) {
            list->selectIndex(i);
            ignoreErrors([&] { list->scrollToItemIndex(i); });
            break;
        }
}

void RegistryScreen::ListView1_DblClick()
{
    if (listView()->itemCount() > 0)
        ignoreErrors([&] { selectTab(2); });
}

void RegistryScreen::loadPage(QVariant&, QVariant&) {}

void RegistryScreen::loadCard(const QString&) {}

void RegistryScreen::previousPage()
{
    turnPage(false, [this](QVariant& start, QVariant& length) { loadPage(start, length); });
}

void RegistryScreen::nextPage()
{
    turnPage(true, [this](QVariant& start, QVariant& length) { loadPage(start, length); });
}

void RegistryScreen::turnPage(bool forward, const std::function<void(QVariant&, QVariant&)>& load, int rows)
{
    const int offset = m_pageOffset;
    const bool back = isOn(QStringLiteral("Command1"));
    const bool next = isOn(QStringLiteral("Command2"));
    // The page the user turns to is his choice from here, whatever was
    // still to be shown.
    forgetPending();
    QVariant start = forward ? nextPageStart() : previousPageStart(), length = rows;
    // Refused before the list was touched: the page shown stays, with the
    // buttons that turn it again, so the same click can be retried.
    readOverShown([&] { load(start, length); }, [&] {
        m_pageOffset = offset;
        setEnabled(QStringLiteral("Command1"), back);
        setEnabled(QStringLiteral("Command2"), next);
    });
}

bool RegistryScreen::readOverShown(const std::function<void()>& read, const std::function<void()>& keptAsShown)
{
    plat::ListView* list = listView();
    const int count = list->itemCount();
    const QString first = count > 0 ? list->itemText(1) : QString();
    // A read of the page that tells its own refusal (readPage) leaves the
    // list to this one.
    const bool outer = std::exchange(m_turning, true);
    m_turnRefused = false;
    const bool done = plat::readListOrTell(windowTitle(), read);
    m_turning = outer;
    if (done && !std::exchange(m_turnRefused, false)) {
        rowActionsBackOn();
        return true;
    }
    if (list->itemCount() == count && (count == 0 || list->itemText(1) == first)) {
        if (keptAsShown)
            keptAsShown();
    } else {
        unreadList();
    }
    return false;
}

QString RegistryScreen::selectedCode() const
{
    const plat::ListView* list = listView();
    const int i = list->selectedIndex();
    return i > 0 ? list->itemText(i) : QString();
}

void RegistryScreen::ListView1_ColumnClick(int column)
{
    plat::ListView* list = listView();
    list->setSortKey(column);
    list->setSortOrder(Qt::AscendingOrder);
    list->setSorted(true);
}

void RegistryScreen::toggleFilter(QString& tail, const QList<FilterField>& fields)
{
    filterButtonClicked(fields, [&tail](const QString& t) { tail = t; });
}

void RegistryScreen::reloadAfterDelete()
{
    reloadAfterDelete([this](QVariant& start, QVariant& length) { loadPage(start, length); },
                      [this](const QString& code) { loadCard(code); });
}

void RegistryScreen::reloadAfterDelete(const std::function<void(QVariant&, QVariant&)>& getList,
                                       const std::function<void(const QString&)>& getRecord)
{
    plat::ListView* list = listView();
    list->clearItems();
    readPage([&] {
        QVariant start = pageOffset() + 1, length = kPage;
        getList(start, length);
    });
    ignoreErrors([&] {
        if (list->itemCount() > 0) {
            list->selectIndex(1);
            getRecord(list->itemText(1));
        }
    });
}

bool RegistryScreen::confirmDelete(const QStringList& record)
{
    return Datovia::confirmDelete(record, m_msgTitle);
}

void RegistryScreen::showSortedPage(const QString& sql, QVariant& Start, QVariant& Length, const QStringList& headers)
{
    fillPage(sql, Start, Length, [&] {
        plat::ListView* list = listView();
        for (int c = 0; c < headers.size() && c < list->columnHeaderCount(); ++c)
            if (!headers.at(c).isEmpty())
                list->setColumnHeaderText(c, headers.at(c));
        ignoreErrors([&] { afterResize(); });
    });
}

void RegistryScreen::fitCodeColumns(plat::ListView* list)
{
    const int n = list->columnHeaderCount();
    if (n == 0)
        return;
    list->setColumnHeaderWidth(0, 100);
    for (int c = 1; c < n; ++c)
        list->setColumnHeaderWidth(c, int((list->width() - 100) / 3.1));
}

QVariant RegistryScreen::nextPageStart()
{
    setEnabled(QStringLiteral("Command1"), true);
    m_pageOffset += kPage;
    return m_pageOffset + 1;
}

QVariant RegistryScreen::previousPageStart()
{
    setEnabled(QStringLiteral("Command2"), true);
    m_pageOffset = std::max(0, m_pageOffset - kPage);
    return m_pageOffset + 1;
}

void RegistryScreen::updatePaging(qint64 rows)
{
    if (m_pageOffset < kPage)
        setEnabled(QStringLiteral("Command1"), false);
    setEnabled(QStringLiteral("Command2"), rows - m_pageOffset > kPage);
}

void RegistryScreen::fillPage(const QString& sql, QVariant& Start, QVariant& Length,
                              const std::function<void()>& sizeColumns)
{
    plat::ListView* list = listView();
    // The same page of unchanged data is already there (back from the
    // card): shown as a fresh fill would show it, first row selected.
    const QString page = m_db->PageName(sql, Datovia::DataAccess::rowCount(Start.toDouble()), Datovia::DataAccess::rowCount(Length.toDouble()));
    qint64 rows = list->shownPageRows();
    if (!page.isEmpty() && list->shownPage() == page) {
        plat::listRead(list);
        if (list->itemCount() > 0)
            list->selectIndex(1);
    } else {
        // Refused at any of its statements, the page shown stays.
        plat::ListView::Kept shown(list);
        list->setSorted(false);
        m_db->Execute(sql, true);
        list->beginRefill();
        m_db->RetriveData(list, Start, Length);
        rows = m_db->RowsUpTo(Datovia::DataAccess::rowCount(Start.toDouble() + Length.toDouble()));
        shown.done();
        if (sizeColumns)
            sizeColumns();
        list->endRefill();
        list->setSorted(true);
        // As the list control does, a filled list has its first row selected.
        if (list->itemCount() > 0 && list->selectedIndex() == 0)
            list->selectIndex(1);
        list->setShownPage(page, rows);
    }
    updatePaging(rows);
    // "Modifica" and "Elimina" need a row on the page shown.
    if (list->itemCount() == 0) {
        setEnabled(QStringLiteral("BtnModifica"), false);
        setEnabled(QStringLiteral("BtnElimina"), false);
        ClearForm(this);
    }
}

void RegistryScreen::rowActionsBackOn()
{
    if (!m_rowActionsUnread || editing() || listView()->itemCount() == 0)
        return;
    m_rowActionsUnread = false;
    setEnabled(QStringLiteral("BtnModifica"), true);
    setEnabled(QStringLiteral("BtnElimina"), true);
}

bool RegistryScreen::readPage(const std::function<void()>& page)
{
    // A screen's page reads through readPage itself (GetList): refused in
    // there, it is not read here either, though nothing reached this one.
    m_pageRefused = false;
    if (plat::readListOrTell(windowTitle(), page) && !std::exchange(m_pageRefused, false)) {
        rowActionsBackOn();
        return true;
    }
    if (m_turning)
        m_turnRefused = true;
    else
        unreadList();
    m_pageRefused = true;
    return false;
}

void RegistryScreen::unreadList()
{
    plat::ListView* list = listView();
    list->clearItems();
    plat::readAgainOnceFree(list);
    setEnabled(QStringLiteral("Command1"), false);
    setEnabled(QStringLiteral("Command2"), false);
    // The card keeps its own record; the list's actions have no row.
    if (selectedTab() == 1 && !editing()) {
        setEnabled(QStringLiteral("BtnModifica"), false);
        setEnabled(QStringLiteral("BtnElimina"), false);
        m_rowActionsUnread = true;
    }
}

qint64 RegistryScreen::showIdPage(const QString& sql, QVariant& Start, QVariant& Length)
{
    plat::ListView* list = listView();
    list->beginRefill();
    const qint64 rows = fillPageWithIds(*m_db, list, sql, Start.toInt(), Length.toInt());
    setPageOffset(std::max(0, Start.toInt() - 1));
    ignoreErrors([&] { afterResize(); });
    list->endRefill();
    updatePaging(rows);
    setEnabled(QStringLiteral("Command1"), Start.toInt() > 1);
    if (list->itemCount() > 0)
        list->selectIndex(1);
    return rows;
}

qint64 RegistryScreen::selectedId() const
{
    return listRowId(listView()->selectedIndex());
}

qint64 RegistryScreen::listRowId(int row) const
{
    return rowId(listView(), row);
}

bool RegistryScreen::showPageHolding(const QString& sql, qint64 id)
{
    // Till its page is read, the refresh shows it.
    m_pendingSql = sql;
    m_pendingId = id;
    const qint64 n = rowNumberOf(*m_db, sql, id);
    const int offset = n > 0 ? int((n - 1) / kPage) * kPage : 0;
    setPageOffset(offset);
    QVariant start = offset + 1, length = kPage;
    if (!readPage([&] { loadPage(start, length); }))
        return false;
    m_pendingSql.clear();
    m_pendingId = -1;
    setEnabled(QStringLiteral("Command1"), offset > 0);
    plat::ListView* list = listView();
    for (int i = 1; n > 0 && i <= list->itemCount(); ++i)
        if (listRowId(i) == id) {
            list->selectIndex(i);
            list->scrollToItemIndex(i);
            return true;
        }
    return false;
}

void RegistryScreen::filterButtonClicked(const QList<FilterField>& fields,
                                         const std::function<void(const QString&)>& setTail)
{
    const bool pressed = isPressed(ctl(QStringLiteral("BtnCerca")));
    setTail(pressed ? runFilter(this, fields) : QStringLiteral(" order by codice"));
    ignoreErrors([&] { selectTab(1); });
    setCaption(ctl(QStringLiteral("BtnCerca")),
               pressed ? QStringLiteral("Filtro attivo") : QStringLiteral("Filtro non attivo"));
}

void RegistryScreen::deleteShown(const QString& table)
{
    deleteShown(
        table, [this](QVariant& start, QVariant& length) { loadPage(start, length); },
        [this](const QString& code) { loadCard(code); });
}

void RegistryScreen::deleteShown(const QString& table, const std::function<void(QVariant&, QVariant&)>& getList,
                                 const std::function<void(const QString&)>& getRecord)
{
    const QString code = selectedTab() == 1 ? selectedCode() : text(m_codeBox);
    // A row chosen on "Elenco" that the card does not hold is checked as
    // stored when the user is asked.
    const bool cardsRow = m_stored.isTaken() && m_stored.value(QStringLiteral("Codice")).toString() == code;
    Datovia::RowSnapshot listed;
    if (!code.isEmpty() && !cardsRow)
        ignoreErrors([&] { listed.take(*m_db, table, QStringLiteral("Codice"), code); });
    if (!confirmDelete({code}))
        return;
    if (code.isEmpty())
        return; // no row shown
    const Datovia::RowSnapshot& shown = cardsRow ? m_stored : listed;
    const qint64 id = shown.value(QStringLiteral("ID")).toLongLong();
    bool stale = false;
    QString listRefusal; // the row changed since its page was listed
    const bool deleted = writeLoaded(
        shown,
        [&](qint64 key) {
            if (!cardsRow && !(listRefusal = listedConflict(code)).isEmpty())
                return false;
            return m_db->ExecuteRecord(QStringLiteral("DELETE from %1 where ID=%2;").arg(table).arg(key), m_msgTitle);
        },
        &stale);
    if (!listRefusal.isEmpty()) {
        plat::MsgBox(listRefusal, plat::vbCritical | plat::vbOKOnly, m_msgTitle);
        stale = true;
    }
    if (stale)
        showStoredRow(table, id);
    else if (deleted)
        reloadAfterDelete(getList, getRecord);
}

bool RegistryScreen::writeLoaded(const Datovia::RowSnapshot& loaded, const std::function<bool(qint64 id)>& write,
                                 bool* stale)
{
    bool refused = !loaded.isTaken();
    bool written = false;
    if (refused) // nothing stored behind what the screen shows
        plat::MsgBox(QString::fromUtf8(Datovia::kRecordGone), plat::vbCritical | plat::vbOKOnly, m_msgTitle);
    else
        written = saveLoaded(
            *m_db, loaded, [&] { return write(loaded.value(QStringLiteral("ID")).toLongLong()); }, m_msgTitle,
            &refused);
    if (stale)
        *stale = refused;
    return written;
}

void RegistryScreen::keepListedRows(const QString& table, const QString& keyColumn,
                                    const QList<Datovia::ListedChildren>& children)
{
    m_listedTable = table;
    m_listedKey = keyColumn;
    m_listedChildren = children;
    // Taken once the fill is done, when the rows carry their keys; a
    // write in the same turn takes it first.
    const auto refilled = [this] {
        if (m_listedPending)
            return;
        m_listedPending = true;
        QTimer::singleShot(0, this, [this] { listedConflict({}); });
    };
    QAbstractItemModel* rows = listView()->model();
    connect(rows, &QAbstractItemModel::modelReset, this, refilled);
    connect(rows, &QAbstractItemModel::rowsInserted, this, refilled);
}

QString RegistryScreen::listedConflict(const QVariant& key)
{
    if (m_listedPending && m_db) {
        m_listedPending = false;
        QVariantList keys;
        plat::ListView* list = listView();
        for (int i = 1; i <= list->itemCount(); ++i)
            keys << (m_listedKey == QLatin1String("ID") ? QVariant(listRowId(i)) : QVariant(list->cellText(i, 0)));
        m_listed.clear();
        ignoreErrors([&] { m_listed.take(*m_db, m_listedTable, m_listedKey, keys, m_listedChildren); });
    }
    if (!key.isValid() || m_listedTable.isEmpty() || !m_listed.holds(key))
        return {};
    return m_listed.conflict(*m_db, key);
}

void RegistryScreen::showRecord(const QString code)
{
    // The card first: its snapshot gives the row's ID, which finds its page.
    // A card not read leaves the snapshot of the one before.
    const bool loaded = ignoreErrors([&] { loadCard(code); }) && m_stored.isTaken() &&
                        m_stored.value(QStringLiteral("Codice")).toString() == code;
    qint64 before = -1;
    if (loaded && !listStatement().isEmpty())
        ignoreErrors([&] {
            before = Datovia::RowPosition(*m_db, listStatement(), m_stored.value(QStringLiteral("ID")).toLongLong());
        });
    if (before >= 0)
        setPageOffset(int(before / kPage * kPage));
    plat::ListView* list = listView();
    const bool read = readPage([&] {
        QVariant start = pageOffset() + 1, length = kPage;
        loadPage(start, length);
    });
    // Not read whole: the refresh shows it once it can.
    m_toShow = loaded && before >= 0 && read ? QString() : code;
    setEnabled(QStringLiteral("Command1"), pageOffset() > 0);
    for (int i = 1; i <= list->itemCount(); ++i)
        if (list->itemText(i) == code) {
            list->selectIndex(i);
            ignoreErrors([&] { list->scrollToItemIndex(i); });
            break;
        }
}

bool RegistryScreen::showPending()
{
    // Taken as copies: what is still to show changes as it is shown.
    if (m_pendingId >= 0) {
        const QString sql = m_pendingSql;
        showPageHolding(sql, m_pendingId);
        return true;
    }
    if (m_toShow.isEmpty() || listStatement().isEmpty())
        return false;
    showRecord(m_toShow);
    return true;
}

void RegistryScreen::forgetPending()
{
    m_toShow.clear();
    m_pendingSql.clear();
    m_pendingId = -1;
}

bool RegistryScreen::cardAsStored(const QString& table)
{
    if (editing() || !m_stored.isTaken())
        return true;
    QString refusal;
    if (!plat::reported([&] { refusal = m_stored.conflict(*m_db); }))
        return false;
    if (refusal.isEmpty())
        return true;
    plat::MsgBox(refusal, plat::vbCritical | plat::vbOKOnly, m_msgTitle);
    showStoredRow(table, m_stored.value(QStringLiteral("ID")).toLongLong());
    return false;
}

void RegistryScreen::showStoredRow(const QString& table, qint64 id)
{
    QString code;
    ignoreErrors([&] {
        if (id > 0)
            code = m_db->ReadValue(QStringLiteral("select Codice from %1 where ID=%2;").arg(table).arg(id)).toString();
    });
    if (code.isEmpty())
        reloadAfterDelete();
    else
        showRecord(code);
}

bool RegistryScreen::saveChecked(const QString& code, bool checkCode, const std::function<bool()>& taken,
                                 const std::function<bool()>& write, bool requireCode,
                                 const Datovia::RowSnapshot* loaded)
{
    if (requireCode && code.isEmpty()) {
        plat::MsgBox(QStringLiteral("Inserire un codice."), plat::vbCritical | plat::vbOKOnly, m_msgTitle);
        return false;
    }
    enum { Failed, Taken, Saved } outcome = Failed;
    QString error;
    const Datovia::Unsaved unsaved(Datovia::Unsaved::record(code));
    try {
        Datovia::Transaction tx(*m_db);
        if (loaded && !tx.failed())
            error = loaded->conflict(*m_db);
        if (!error.isEmpty() || tx.failed())
            outcome = Failed;
        else if (checkCode && taken())
            outcome = Taken;
        else if (write() && tx.commit())
            outcome = Saved;
    } catch (const plat::RuntimeError& e) {
        // A typed value refused is said as refusals are, once.
        if (e.number() == plat::ErrRefused) {
            plat::showError(e);
            return false;
        }
        error = e.description(); // a check that cannot run stops the save
    }
    if (!error.isEmpty())
        plat::MsgBox(error, plat::vbCritical | plat::vbOKOnly, m_msgTitle);
    if (outcome == Taken)
        plat::MsgBox(codeTaken(loaded ? QString() : code), plat::vbInformation | plat::vbOKOnly, m_msgTitle);
    if (outcome == Saved)
        m_offered.forget();
    return outcome == Saved;
}

void RegistryScreen::offerCode(const QString& box, const OfferedCode::Next& next)
{
    m_offered.forget();
    plat::readOrTell([&] { m_offered.offer(ctl(box), next); });
}

QString RegistryScreen::codeTaken(const QString& code)
{
    return m_offered.taken(code);
}

QString RegistryScreen::codeToSave(const QString& box, const Datovia::RowSnapshot* loaded, const QString& column)
{
    if (loaded && loaded->kept(ctl(box), column))
        return text(box);
    const QString code = text(box).trimmed();
    if (code != text(box))
        setText(box, code);
    return code;
}

void RegistryScreen::showStored(const QString& sql, qint64 id)
{
    ignoreErrors([&] { showPageHolding(sql, id); });
    if (selectedTab() == 2)
        ignoreErrors([&] { showCardOrClear(); });
}

bool RegistryScreen::deleteChecked(const QString& table, qint64 id, const Datovia::RowSnapshot* card,
                                   const QString& listSql, const std::function<bool()>& remove,
                                   const std::function<void(QStringList&)>& shape, bool* stale)
{
    const QStringList shown = listView()->rowTexts(listView()->selectedIndex());
    QString refusal;
    bool deleted = false;
    const Datovia::Unsaved unsaved(QStringLiteral("Il record \"%1\" non è stato eliminato.")
                                       .arg(shown.isEmpty() ? QString::number(id) : shown.join(QStringLiteral(" - "))));
    plat::reported([&] {
        Datovia::Transaction tx(*m_db);
        if (tx.failed())
            return; // told already: nothing more of this click
        if (card) {
            refusal = card->conflict(*m_db);
        } else {
            QStringList now = listedRow(*m_db, listSql, id);
            if (!now.isEmpty()) {
                if (shape)
                    shape(now);
                else
                    now.removeLast();
                maskAsShown(listView(), now);
            }
            if (now != shown || shown.isEmpty())
                refusal = m_db->ReadValues(QStringLiteral("SELECT 1 FROM [%1] WHERE ID = %2").arg(table).arg(id)).isEmpty()
                              ? QString::fromUtf8(Datovia::kRecordGone)
                              : QString::fromUtf8(Datovia::kRecordChanged);
            else
                refusal = listedConflict(id); // what the list does not show
        }
        if (refusal.isEmpty())
            deleted = remove() && tx.commit();
    });
    if (!refusal.isEmpty())
        plat::MsgBox(refusal, plat::vbCritical | plat::vbOKOnly, m_msgTitle);
    if (stale)
        *stale = !refusal.isEmpty();
    return deleted;
}

void RegistryScreen::readPictures()
{
    m_look.readSettings(ctl(QStringLiteral("Image2")), ctl(QStringLiteral("Image1")));
    m_tile = m_look.tile();
}

void RegistryScreen::startAppearance()
{
    readPictures();
    m_look.startScaling(this);
}

void RegistryScreen::unload()
{
    ignoreErrors([&] {
        if (m_db)
            m_db->Disconnect();
    });
}

void RegistryScreen::closeEvent(QCloseEvent* event)
{
    if (editing() && !untouchedNewCard(this)) {
        plat::MsgBox(QString::fromUtf8(Datovia::kNotSaved), plat::vbCritical | plat::vbOKOnly,
                     m_msgTitle);
        event->ignore();
        return;
    }
    event->accept();
    unload();
    emit unloaded();
}

void RegistryScreen::Cont2_Resize()
{
    ignoreErrors([&] {
        QWidget* page = ctl(QStringLiteral("Cont2"));
        QWidget* list = ctl(QStringLiteral("ListView1"));
        // The list hides its border beyond the container's top left edges
        // and ends on its right edge, its scroll bar whole. Below it the
        // paging buttons, and any caption the screen shows beside them, on
        // the container's bottom edge: 20 pixels as designed, more where
        // they have grown with the screen, so none lies over its rows.
        int below = 20;
        for (QWidget* foot : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (foot == list || !(qobject_cast<QAbstractButton*>(foot) || qobject_cast<QLabel*>(foot)))
                continue;
            foot->move(foot->x(), page->height() - foot->height());
            below = std::max(below, foot->height() + kPagingGap);
        }
        list->resize(page->width() - list->x(), page->height() - below - list->y());
    });
}

void RegistryScreen::paintPictures()
{
    m_look.paint({ctl(QStringLiteral("Cont1")), ctl(QStringLiteral("Cont2"))}, ctl(QStringLiteral("Picture1")));
}

void RegistryScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A size nobody can see (the host's frame first shows a new screen as
    // a sliver) is not laid out: the screen is, once it has its own.
    if (!m_look.started() || size().isEmpty())
        return;
    if (!m_look.admitResize(size()) && m_skipSecondResize)
        return;
    if (m_paintBeforeScaling)
        ignoreErrors([&] { paintPictures(); });
    m_look.scale();
    // The pages' own layout wins over the proportional one.
    Cont1_Resize();
    Cont2_Resize();
    ignoreErrors([&] { afterResize(); });
    if (!m_paintBeforeScaling)
        ignoreErrors([&] { paintPictures(); });
    m_look.repaintControls();
}

bool RegistryScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const plat::ListView* list = listView();
        if (list && watched == list->viewport())
            plat::raiseEvent(this, [&] { ListView1_DblClick(); });
    } else if (event->type() == QEvent::EnabledChange) {
        // "Salva" turned off itself, not with a window disabled around it.
        const QWidget* save = m_controls.find(QStringLiteral("BtnSalva"));
        if (watched == save && save->testAttribute(Qt::WA_ForceDisabled))
            m_offered.forget();
    } else if (event->type() == QEvent::Resize) {
        if (watched->objectName() == QLatin1String("Cont1"))
            Cont1_Resize();
        else if (watched->objectName() == QLatin1String("Cont2"))
            Cont2_Resize();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace BRT2Base
