// The document screen's frame: loading, scaling, tabs, the list and its
// paging, browse and edit states, "Modifica", "Annulla", "Elimina".
#include "base/documents/FFatture.h"

#include <QScopeGuard>

#include "base/documents/DocumentTypes.h"
#include "base/documents/VatTable.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/IdList.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/shared/SingleScreen.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/Texts.h"
#include "framework/access/DbRecordset.h"
#include "framework/records/DeleteQuestion.h"
#include "framework/stretch/FormStretch.h"
#include "framework/access/RowPosition.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/work/BusyWait.h"
#include "platform/work/Guard.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"

#include <QCloseEvent>
#include <QPointer>
#include <utility>

namespace BRT2Base {

using plat::ignoreErrors;

namespace {
QPointer<FFatture>& slot()
{
    static QPointer<FFatture> screen;
    return screen;
}
} // namespace

FFatture* documentScreen(bool load)
{
    return loadOnce(slot(), load);
}

void resetDocumentScreen()
{
    delete slot().data();
    slot() = nullptr;
}

FFatture::FFatture()
{
    setObjectName(QStringLiteral("FFatture"));
    setWindowFlags(Qt::FramelessWindowHint);
    buildLayout();
    connectHandlers();
    // After a stored write whose reads were refused: the page shown and
    // the chosen document's card, read again (an open edit keeps its card).
    plat::offerRefresh(this, [this] {
        plat::guard([&] {
            if (editing())
                return;
            // A document saved whose page was not read: that page, it chosen.
            if (m_toShow >= 0) {
                const bool shown = showDocument(m_toShow);
                m_toShow = -1;
                if (shown)
                    return;
            }
            GetList(m_listStart, kPage, selectedId());
        });
    });
}

FFatture::~FFatture() = default;

QWidget* FFatture::ctl(const QString& name) const
{
    return m_controls.find(name);
}

plat::ListView* FFatture::list(const char* name) const
{
    return qobject_cast<plat::ListView*>(ctl(QLatin1String(name)));
}

QString FFatture::text(const QString& name) const
{
    return controlText(ctl(name));
}

void FFatture::setText(const QString& name, const QString& value)
{
    setControlText(ctl(name), value);
}

void FFatture::setOn(const QString& name, bool on)
{
    if (QWidget* w = ctl(name))
        w->setEnabled(on);
}

bool FFatture::isOn(const QString& name) const
{
    const QWidget* w = ctl(name);
    return w && w->isEnabled();
}

void FFatture::setShown(const QString& name, bool shown)
{
    if (QWidget* w = ctl(name))
        w->setVisible(shown);
}

void FFatture::selectTab(int index)
{
    qobject_cast<TabStrip*>(ctl(QStringLiteral("TabStrip1")))->selectTab(index);
}

int FFatture::selectedTab() const
{
    return qobject_cast<TabStrip*>(ctl(QStringLiteral("TabStrip1")))->selectedIndex();
}

bool FFatture::editing() const
{
    return isOn(QStringLiteral("BtnSalva"));
}

QString FFatture::documentType() const
{
    return ctl(QStringLiteral("TxtTipo"))->property("Caption").toString();
}

void FFatture::Form_Load()
{
    ignoreErrors([&] { list("ListView2")->setFlatHeaders(true); });
    ignoreErrors([&] { m_tile = readAppearance(ctl(QStringLiteral("Image1")), ctl(QStringLiteral("Image2"))); });
    ignoreErrors([&] { ClearForm(this); });
    ignoreErrors([&] {
        m_stretch = std::make_unique<Datovia::FormStretch>();
        m_stretch->Start(this);
    });
    m_db = std::make_unique<Datovia::DataAccess>();
    ignoreErrors([&] { m_db->Connect(); });
    // The delivered lines table is already widened; an older one only
    // lacks the marker.
    // The schema tells: reading the lines to find out would read them all.
    // A schema that could not be read fails the opening: no upgrade on a guess.
    if (!m_db->HasColumn(QStringLiteral("DettagliFatture"), QStringLiteral("Upg")))
        ignoreErrors([&] { m_db->Execute(QStringLiteral("ALTER TABLE DettagliFatture Add column Upg Text (50)"), false); });
    m_listStart = 1;
    m_listOrder = QStringLiteral(" order by data,destinatario,id");
    ignoreErrors([&] { selectTab(2); });
    m_resizes.reset();
    ignoreErrors([&] { LockText(); });
    ignoreErrors([&] { Datovia::Application().SetHelp(helpAddress(QStringLiteral("Fatture"))); });
    // Told when not read: an empty list would read as no payment method.
    plat::readOrTell([&] {
        m_db->Execute(QStringLiteral("select Codice, Descrizione, ID from modalitadipagamento order by codice, id;"),
                      true);
        Datovia::DbRecordset rows;
        m_db->GetData(rows, QVariant(1), QVariant(double(m_db->ResultRows())));
        QWidget* combo = ctl(QStringLiteral("TxtMPagamento"));
        clearItems(combo);
        for (int r = 0; r < rows.RecordsCount(); ++r)
            addItem(combo, QStringLiteral("(Cod.") + rows.GetFieldValue(r, 0) + QStringLiteral(") ")
                               + rows.GetFieldValue(r, 1));
    });
    for (const char* off : {"BtnSalva", "BtnAnnulla", "Command1", "Command2", "QPagata", "FCommand9"})
        setOn(QLatin1String(off), false);
}

void FFatture::relabel(const QString& type)
{
    setCaption(ctl(QStringLiteral("Label1")), type);
    setWindowTitle(type);
    setCaption(ctl(QStringLiteral("TxtTipo")), type);
}

void FFatture::showType(const QString& type)
{
    // A type change under an open edit would retype the stored document:
    // it waits until the edit ends.
    if (editing()) {
        m_pendingType = type;
        selectTab(1);
        return;
    }
    m_pendingType.clear();
    relabel(type);
    QWidget* convert = ctl(QStringLiteral("FCommand13"));
    convert->setVisible(false);
    const QString caption = conversionCaption(type);
    if (!caption.isEmpty()) {
        setCaption(convert, caption);
        convert->setVisible(true);
    }
    setShown(QStringLiteral("FCommand12"), updatesStock(type));
    selectTab(1);
}

namespace {
// What the browse state locks and the edit state opens.
const char* const kCardBoxes[] = {"NDoc",     "TxtData",        "TxtCFiscale",     "TxtPIva",         "TxtBanca",
                                  "TxtCC",    "TxtABI",         "TxtCAB",          "TxtBIC",          "TxtIBAN",
                                  "TxtQT",    "TxtSC",          "TxtSBanca",       "TxtSpTrasporto",  "TxtSconto",
                                  "TxtDestinatario", "TxtDestinazione", "TxtMPagamento"};
const char* const kCardButtons[] = {"FCommand1", "FCommand2", "FCommand3", "FCommand4",
                                    "FCommand5", "FCommand11", "FCommand14"};
} // namespace

void FFatture::LockText()
{
    for (const char* box : kCardBoxes)
        setLocked(ctl(QLatin1String(box)), true);
    for (const char* b : kCardButtons)
        setOn(QLatin1String(b), false);
}

void FFatture::UnLockText()
{
    for (const char* box : kCardBoxes)
        setLocked(ctl(QLatin1String(box)), false);
    for (const char* b : kCardButtons)
        setOn(QLatin1String(b), true);
}

void FFatture::sizeColumns()
{
    auto* docs = list("ListView1");
    docs->beginRefill();
    const double w = docs->width();
    const double widths[] = {w / 6, w / 2, w / 7, w / 8};
    for (int c = 0; c < 4 && c < docs->columnHeaderCount(); ++c)
        docs->setColumnHeaderWidth(c, int(widths[c]));
    const char* headers[] = {"Data", "Destinatario", "Quota pagata", "Totale"};
    for (int c = 0; c < 4 && c < docs->columnHeaderCount(); ++c)
        docs->setColumnHeaderText(c, QLatin1String(headers[c]));
    docs->endRefill();
    auto* lines = list("ListView2");
    lines->beginRefill();
    const double l = lines->width();
    const double lw[] = {l / 13, l / 3.5, l / 20, l / 10, l / 7, l / 12, l / 7, l / 11};
    for (int c = 0; c < 8; ++c)
        lines->setColumnHeaderWidth(c, int(lw[c]));
    lines->endRefill();
}

QString FFatture::listSql() const
{
    return QStringLiteral("select Data, Destinatario, Format(Percentuale,'#,0.00') as Percentuale, "
                          "Format(Totale,'#,0.00') as Totale, ID from Fatture where [tipo di documento]='")
           + Datovia::DataAccess::quote(documentType()) + QLatin1Char('\'') + m_listOrder;
}

void FFatture::GetList(int start, int length, qint64 select)
{
    auto* docs = list("ListView1");
    // "Modifica", "Elimina" and the stock update need a document on the
    // page shown; an empty or unreadable page leaves them off (a loaded
    // document sets the stock update by its applied flag).
    const bool browsing = !editing();
    if (browsing)
        for (const char* c : {"BtnModifica", "BtnElimina", "FCommand12"})
            setOn(QLatin1String(c), false);
    // One query gives the rows and their IDs: one order for both.
    const qint64 count = fillPageWithIds(*m_db, docs, listSql(), start, length);
    m_ids.clear();
    for (int i = 1; i <= docs->itemCount(); ++i)
        m_ids << rowId(docs, i);
    // The paid share and the total read down their columns; past what a
    // box holds they are told too large, as the card tells them.
    for (int c : {2, 3}) {
        docs->setColumnAlignment(c, Qt::AlignRight);
        for (int i = 1; i <= docs->itemCount(); ++i)
            if (const QString shown = cardAmountText(docs->itemText(i, c)); shown != docs->itemText(i, c))
                docs->setItemText(i, c, shown);
    }
    setOn(QStringLiteral("Command1"), m_listStart > 1);
    setOn(QStringLiteral("Command2"), m_listStart + docs->itemCount() <= count);
    sizeColumns();
    const bool any = docs->itemCount() > 0;
    for (const char* c : {"FCommand6", "FCommand7", "FCommand8", "QPagata"})
        setOn(QLatin1String(c), count > 0);
    if (browsing)
        for (const char* c : {"BtnModifica", "BtnElimina"})
            setOn(QLatin1String(c), any);
    if (any) {
        ClearList();
        const int row = select >= 0 ? std::max(1, int(m_ids.indexOf(select)) + 1) : 1;
        docs->selectIndex(row);
        docs->scrollToItemIndex(row);
        ListView1_Click(row);
    }
}

bool FFatture::showDocument(qint64 id)
{
    const qint64 before = id >= 0 ? Datovia::RowPosition(*m_db, listSql(), id) : -1;
    if (before < 0)
        return false;
    m_listStart = int(before / kPage) * kPage + 1;
    GetList(m_listStart, kPage, id);
    return true;
}

void FFatture::ClearList()
{
    auto* docs = list("ListView1");
    // The page stays the one read: shortening its recipients is part of showing it.
    const QString page = docs->shownPage();
    const qint64 pageRows = docs->shownPageRows();
    const auto keep = qScopeGuard([&] { docs->setShownPage(page, pageRows); });
    for (int i = 1; i <= docs->itemCount(); ++i) {
        const QString recipient = docs->cellText(i, 1);
        const int cut = recipient.indexOf(QLatin1Char('\n'));
        if (cut >= 0)
            docs->setItemText(i, 1, recipient.left(cut).remove(QLatin1Char('\r')));
    }
}

qint64 FFatture::selectedId() const
{
    const int row = list("ListView1")->selectedIndex();
    return row >= 1 && row <= m_ids.size() ? m_ids.at(row - 1) : -1;
}

void FFatture::ListView1_Click(int row)
{
    if (row >= 1 && row <= m_ids.size())
        GetRecord(m_ids.at(row - 1));
    setOn(QStringLiteral("QPagata"), true);
}

void FFatture::ListView1_DblClick()
{
    selectTab(2);
}

void FFatture::TabStrip1_Click()
{
    ignoreErrors([&] {
        for (const char* c : {"Cont1", "Cont2", "Cont3"})
            setShown(QLatin1String(c), false);
    });
    const int tab = selectedTab();
    ignoreErrors([&] {
        if (tab == 1) {
            if (editing()) {
                selectTab(2);
                return;
            }
            setShown(QStringLiteral("Cont1"), true);
            // After a save the list shows the document just saved; a
            // refused read leaves it to the refresh.
            m_toShow = std::exchange(m_keepInView, -1);
            if (showDocument(m_toShow)) {
                m_toShow = -1;
                return;
            }
            m_toShow = -1;
            m_listStart = 1;
            GetList(1, kPage);
            return;
        }
        setShown(QLatin1String(tab == 2 ? "Cont2" : "Cont3"), true);
        if (editing())
            return;
        list("ListView2")->clearItems();
        const qint64 id = selectedId();
        if (id < 0) {
            ClearForm(this);
            return;
        }
        try {
            GetRecord(id);
        } catch (...) {
            // Unread (told once): the list in front, its row still chosen.
            {
                const QSignalBlocker quiet(ctl(QStringLiteral("TabStrip1")));
                selectTab(1);
            }
            setShown(QStringLiteral("Cont2"), false);
            setShown(QStringLiteral("Cont3"), false);
            setShown(QStringLiteral("Cont1"), true);
            throw;
        }
    });
}

void FFatture::Command1_Click()
{
    turnPage(std::max(1, m_listStart - kPage));
}

void FFatture::Command2_Click()
{
    turnPage(m_listStart + kPage);
}

void FFatture::turnPage(int start)
{
    auto* docs = list("ListView1");
    const int was = m_listStart;
    const int count = docs->itemCount();
    const QString first = count > 0 ? docs->itemText(1) : QString();
    const char* const kept[] = {"Command1", "Command2", "BtnModifica", "BtnElimina", "FCommand12"};
    QList<bool> on;
    for (const char* c : kept)
        on << isOn(QLatin1String(c));
    m_listStart = start;
    m_toShow = -1;
    if (plat::readListOrTell(windowTitle(), [&] { GetList(m_listStart, kPage); }))
        return;
    // Refused before the list was touched: the page shown stays, with the
    // buttons that turn it again and act on its row.
    if (docs->itemCount() != count || (count > 0 && docs->itemText(1) != first))
        return;
    m_listStart = was;
    for (int i = 0; i < on.size(); ++i)
        setOn(QLatin1String(kept[i]), on[i]);
}

void FFatture::BtnModifica_Click()
{
    // Without a selected document there is nothing to modify.
    if (selectedId() < 0)
        return;
    selectTab(2);
    UnLockText();
    enterEdit(false);
}

void FFatture::enterEdit(bool newDocument)
{
    m_newDocument = newDocument;
    m_converting = false;
    if (!newDocument)
        m_offeredNumber.forget();
    m_recipientCode = QStringLiteral("0");
    setOn(QStringLiteral("BtnSalva"), true);
    setOn(QStringLiteral("BtnAnnulla"), true);
    for (const char* off : {"BtnElimina", "BtnNuovo", "BtnModifica", "FCommand13"})
        setOn(QLatin1String(off), false);
}

void FFatture::BtnAnnulla_Click()
{
    setOn(QStringLiteral("BtnNuovo"), true);
    setOn(QStringLiteral("BtnSalva"), false);
    setOn(QStringLiteral("BtnAnnulla"), false);
    setOn(QStringLiteral("TabStrip1"), true);
    m_converting = false;
    if (!m_pendingType.isEmpty()) {
        const QString type = m_pendingType;
        showType(type);
    }
    m_listStart = 1;
    // A list that cannot be read is told; the card still locks.
    plat::reported([&] {
        GetList(1, kPage);
        if (!m_ids.isEmpty())
            GetRecord(m_ids.first());
        else
            GetRecord(-1);
    });
    for (const char* on : {"BtnCerca", "FCommand13"})
        setOn(QLatin1String(on), true);
    setOn(QStringLiteral("BtnElimina"), !m_ids.isEmpty());
    LockText();
}

void FFatture::BtnElimina_Click()
{
    auto* docs = list("ListView1");
    const qint64 id = selectedId();
    if (docs->itemCount() == 0 || id < 0)
        return;
    if (docs->itemCount() == 1)
        for (const char* c : {"FCommand6", "FCommand7", "FCommand8", "QPagata"})
            setOn(QLatin1String(c), false);
    if (!Datovia::confirmDelete(docs->rowTexts(docs->selectedIndex()), kMsgTitle))
        return;
    // Header and lines go together or not at all, and only as stored: the
    // lines' key comes from the stored header, never from the card.
    const bool deleted = writeLoaded(id, [&] {
        const QVariantList header =
            m_db->ReadValues(QStringLiteral("select NDOC, data, [Tipo di documento] from fatture where ID=%1").arg(id));
        if (!m_db->ExecuteRecord(QStringLiteral("DELETE from fatture where ID=%1;").arg(id), kMsgTitle))
            return false;
        const QString type = header.value(2).toString();
        Datovia::DbRecordset rows;
        const QString key = readLines(header.value(0).toString(), storedYear(header.value(1).toString()), type, rows);
        return m_db->Execute(QStringLiteral("DELETE from dettaglifatture where ndoc='%1' and [Tipo documento]='%2';")
                                 .arg(m_db->ToSql(key), m_db->ToSql(type)),
                             false);
    });
    if (!deleted)
        return;
    m_listStart = 1;
    GetList(1, kPage);
    TabStrip1_Click();
}

void FFatture::BtnChiudi_Click()
{
    // Closes at once, an open edit included.
    close();
}

void FFatture::closeEvent(QCloseEvent* event)
{
    event->accept();
    ignoreErrors([&] {
        if (m_db)
            m_db->Disconnect();
    });
    emit unloaded();
}

} // namespace BRT2Base
