#include "tools/deadlines/Scadenzario.h"

#include "base/registries/PersonPickers.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/SingleScreen.h"
#include "base/shared/UntouchedCard.h"
#include "framework/records/ColumnBounds.h"
#include "framework/access/DataAccess.h"
#include "framework/access/Texts.h"
#include "framework/access/DbRecordset.h"
#include "framework/records/DeleteQuestion.h"
#include "framework/stretch/FormStretch.h"
#include "platform/controls/StoredValues.h"
#include "platform/controls/FieldChecks.h"
#include "platform/work/Clock.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Handles.h"
#include "platform/text/Italian.h"
#include "platform/text/StoredNumbers.h"
#include "platform/controls/ListView.h"
#include "platform/work/Guard.h"
#include "platform/work/OpeningRead.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QCloseEvent>
#include <QDate>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopeGuard>

namespace BRT2Strumenti {

namespace {

const QString kTitle = QStringLiteral("Brontesa 2");

// Twips as drawn to pixels.
QRect tw(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

template <class W>
W* place(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(geometry);
    return w;
}

Label* caption(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* l = place<Label>(parent, {}, geometry);
    l->setText(text);
    return l;
}


} // namespace

// The controls of one tab; "Ric" or "Ver" names them and is the kind.
struct FScadenzario::Side {
    QString kind;
    QWidget* cont = nullptr;
    plat::ListView* list = nullptr;
    FText *cliente = nullptr, *tdoc = nullptr, *ndoc = nullptr, *importo = nullptr, *totale = nullptr,
          *filtro = nullptr;
    DTPicker *scadenza = nullptr, *inizio = nullptr, *fine = nullptr;
    FCommand* scegli = nullptr;
    QString condition;

    QList<FText*> texts() const { return {cliente, tdoc, ndoc, importo, totale, filtro}; }
};

FScadenzario::FScadenzario(QWidget* parent)
    : QWidget(parent)
    , m_ric(std::make_unique<Side>())
    , m_ver(std::make_unique<Side>())
    , m_db(std::make_unique<Datovia::DataAccess>())
{
    setObjectName(QStringLiteral("FScadenzario"));
    build();
}

FScadenzario::~FScadenzario() = default;

void FScadenzario::build()
{
    resize(11940 / 15, 7950 / 15);
    setWindowTitle(QStringLiteral("Scadenzario"));
    auto* bar = place<QWidget>(this, QStringLiteral("ToolBar"), tw(0, 0, 2175, 7935));
    auto* band = caption(bar, QStringLiteral("Scadenzario"), tw(0, 0, 2175, 615));
    band->setAlignment(Qt::AlignCenter);
    band->setAutoFillBackground(true);
    band->setForegroundRole(QPalette::HighlightedText);
    band->setBackgroundRole(QPalette::Highlight);
    band->setFont(plat::controlFont(9.75));
    auto button = [&](const char* name, const QString& text, int top) {
        auto* b = place<FCommand>(bar, QString::fromLatin1(name), tw(240, top, 1695, 495));
        b->setText(text);
        return b;
    };
    m_nuovo = button("BtnNuovo", QStringLiteral("Nuovo..."), 840);
    m_modifica = button("BtnModifica", QStringLiteral("Modifica"), 1440);
    m_salva = button("BtnSalva", QStringLiteral("Salva"), 2040);
    m_annulla = button("BtnAnnulla", QStringLiteral("Annulla"), 2640);
    m_elimina = button("BtnElimina", QStringLiteral("Elimina"), 3600);
    m_chiudi = button("BtnChiudi", QStringLiteral("Chiudi"), 4440);
    new BRT2Base::UntouchedCard(this, this, m_nuovo, m_salva);

    m_tabs = place<TabStrip>(this, QStringLiteral("TabStrip1"), tw(2160, 15, 9780, 360));
    m_tabs->AddTab(QStringLiteral("Da ricevere"));
    m_tabs->AddTab(QStringLiteral("Da versare"));

    auto makeSide = [&](Side& s, const QString& kind, int n, const QString& who) {
        s.kind = kind;
        s.cont = place<QWidget>(this, QStringLiteral("Cont%1").arg(n), tw(2190, 360, 9705, 7530));
        s.list = place<plat::ListView>(s.cont, QStringLiteral("ListView%1").arg(n), tw(0, 0, 9705, 5175));
        auto* card = place<FFrame>(s.cont, QStringLiteral("Frame%1").arg(n), tw(120, 5280, 7095, 2055));
        card->setTitle(QStringLiteral("Dettagli"));
        const int limit = kind == QLatin1String("Ver") ? 45 : 0;
        auto box = [&](QWidget* parent, const QString& name, const QRect& r) {
            auto* t = place<FText>(parent, kind + name, r);
            t->setMaxLength(limit);
            return t;
        };
        caption(card, who + QLatin1Char(':'), tw(120, 240, 1400, 255));
        s.cliente = box(card, QStringLiteral("Cliente"), tw(1560, 240, 4335, 285));
        s.scegli = place<FCommand>(card, kind + QStringLiteral("SCl"), tw(6000, 240, 975, 255));
        s.scegli->setText(QStringLiteral("&Seleziona..."));
        caption(card, QStringLiteral("Scadenza:"), tw(120, 600, 1400, 255));
        s.scadenza = place<DTPicker>(card, kind + QStringLiteral("Scadenza"), tw(1560, 600, 2055, 285));
        // The lists select, order and total the entries by it.
        s.scadenza->setRequired(true);
        caption(card, QStringLiteral("Tipo di documento:"), tw(120, 960, 1400, 255));
        s.tdoc = box(card, QStringLiteral("TDoc"), tw(1560, 960, 2775, 285));
        caption(card, QStringLiteral("N° doc:"), tw(120, 1320, 1400, 255));
        s.ndoc = box(card, QStringLiteral("NDoc"), tw(1560, 1320, 735, 285));
        caption(card, QStringLiteral("Importo:"), tw(120, 1680, 1400, 255));
        s.importo = box(card, QStringLiteral("Importo"), tw(1560, 1680, 2295, 285));
        s.importo->setNumberInput(QStringLiteral("Importo"));
        s.list->setAmountColumns({4});

        caption(s.cont, QStringLiteral("Totale:"), tw(7320, 5280, 600, 255));
        s.totale = box(s.cont, QStringLiteral("Totale"), tw(7920, 5280, 1695, 285));
        auto* filter = place<FFrame>(s.cont, QStringLiteral("Filtro%1").arg(n), tw(7320, 5640, 2295, 1695));
        filter->setTitle(QStringLiteral("Filtro"));
        caption(filter, QStringLiteral("Inizio:"), tw(120, 360, 600, 255));
        s.inizio = place<DTPicker>(filter, QStringLiteral("DTPicker%1").arg(n == 1 ? 1 : 4),
                                   tw(720, 360, 1455, 285));
        caption(filter, QStringLiteral("Fine:"), tw(120, 720, 600, 255));
        s.fine = place<DTPicker>(filter, QStringLiteral("DTPicker%1").arg(n == 1 ? 2 : 5),
                                 tw(720, 720, 1455, 285));
        caption(filter, QStringLiteral("Tipo di documento:"), tw(120, 1080, 2055, 255));
        s.filtro = box(filter, QStringLiteral("FDoc"), tw(120, 1320, 2055, 285));
        s.cliente->setMaxLength(limit);
    };
    makeSide(*m_ric, QStringLiteral("Ric"), 1, QStringLiteral("Cliente"));
    makeSide(*m_ver, QStringLiteral("Ver"), 2, QStringLiteral("Fornitore"));
    for (const QString& kind : {QStringLiteral("Ric"), QStringLiteral("Ver")}) {
        const QString table = QStringLiteral("Scadenzario");
        Datovia::boundByColumn(findChild<QWidget*>(kind + QStringLiteral("Cliente")), table, QStringLiteral("Cliente"));
        Datovia::boundByColumn(findChild<QWidget*>(kind + QStringLiteral("TDoc")), table,
                               QStringLiteral("Tipo di documento"));
        Datovia::boundByColumn(findChild<QWidget*>(kind + QStringLiteral("NDoc")), table, QStringLiteral("N° documento"));
    }
    // Hidden holders of the background and toolbar pictures.
    m_background = place<QWidget>(this, QStringLiteral("Image2"), {});
    m_toolbarPicture = place<QWidget>(this, QStringLiteral("Image1"), {});
    m_background->hide();
    m_toolbarPicture->hide();
    m_bar = bar;
    m_tabs->attachPage(1, m_ric->cont);
    m_tabs->attachPage(2, m_ver->cont);

    plat::on(m_tabs, &TabStrip::Click, this, [this] { selectTab(); });
    for (int tab : {int(Ricevere), int(Versare)}) {
        Side& s = side(tab);
        plat::on(s.filtro, &plat::TextBoxBase::Change, this, [this, tab] { filterChanged(tab); });
        // The window is requeried when a day is picked in a calendar, and
        // when a date typed into the box is confirmed with Enter; leaving
        // the box reads nothing.
        for (DTPicker* p : {s.inizio, s.fine})
            plat::on(p, &DTPicker::Confirmed, this, [this, tab] { plat::raiseEvent(this, [&] { windowTyped(tab); }); });
        plat::on(s.list, &plat::ListView::itemClick, this, [this, tab] { loadRecord(tab, selectedId(tab)); });
        connect(s.scegli, &QPushButton::clicked, this, [this, tab] { plat::raiseEvent(this, [&] { seleziona(tab); }); });
    }
    // A click in the collect list outside its rows reloads the selected row.
    m_ric->list->viewport()->installEventFilter(this);
    connect(m_nuovo, &QPushButton::clicked, this, [this] { plat::raiseEvent(this, [&] { nuovo(); }); });
    connect(m_modifica, &QPushButton::clicked, this, [this] { plat::raiseEvent(this, [&] { modifica(); }); });
    connect(m_salva, &QPushButton::clicked, this, [this] { plat::raiseEvent(this, [&] { salva(); }); });
    connect(m_annulla, &QPushButton::clicked, this, [this] { plat::raiseEvent(this, [&] { annulla(); }); });
    connect(m_elimina, &QPushButton::clicked, this, [this] { plat::raiseEvent(this, [&] { elimina(); }); });
    connect(m_chiudi, &QPushButton::clicked, this, [this] { plat::raiseEvent(this, [&] { close(); }); });
}

bool FScadenzario::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ric->list->viewport() && event->type() == QEvent::MouseButtonRelease
        && !m_ric->list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
        plat::raiseEvent(this, [&] { loadRecord(Ricevere, selectedId(Ricevere)); });
    return QWidget::eventFilter(watched, event);
}

FScadenzario::Side& FScadenzario::side(int tab)
{
    return tab == Versare ? *m_ver : *m_ric;
}

FScadenzario::Side& FScadenzario::visible()
{
    return side(selectedTab());
}

int FScadenzario::selectedTab() const
{
    return m_tabs->selectedIndex() == Versare ? Versare : Ricevere;
}

bool FScadenzario::editing() const
{
    return m_salva->isEnabled();
}

void FScadenzario::Form_Load()
{
    plat::ignoreErrors([&] { m_tile = BRT2Base::readAppearance(m_background, m_toolbarPicture); });
    m_ric->list->setFlatHeaders(true);
    ClearText();
    plat::ignoreErrors([&] {
        m_stretch = std::make_unique<Datovia::FormStretch>();
        m_stretch->Start(this);
    });
    plat::ignoreErrors([&] {
        m_db->Connect();
        m_connected = true;
    });
    {
        m_quiet = true;
        const QDate today = plat::today();
        for (Side* s : {m_ric.get(), m_ver.get()}) {
            s->inizio->setValue(today);
            s->fine->setValue(today.addDays(7));
            s->scadenza->setValue(today);
        }
        m_quiet = false;
    }
    browse();
    // Its lists and totals read, or the opening fails (the next pick reads
    // again): never a screen opened with blank totals.
    m_opening = true;
    const auto opened = qScopeGuard([this] { m_opening = false; });
    selectTab();
    m_resizes.reset();
}

void FScadenzario::setColumnWidths(plat::ListView* list)
{
    const int w = list->width();
    const double parts[] = {2.5, 6, 6, 8, 8};
    for (int c = 0; c < 5 && c < list->columnHeaderCount(); ++c)
        list->setColumnHeaderWidth(c, int(w / parts[c]));
}

void FScadenzario::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_stretch)
        return;
    if (!m_resizes.admit(size()))
        return;
    plat::ignoreErrors([&] { m_stretch->Resize(this); });
    m_ric->list->beginRefill();
    setColumnWidths(m_ric->list);
    m_ric->list->endRefill();
    plat::ignoreErrors([&] {
        BRT2Base::paintHolder(m_background, m_ric->cont, m_tile);
        BRT2Base::paintHolder(m_background, m_ver->cont, m_tile);
        BRT2Base::paintHolder(m_toolbarPicture, m_bar, m_tile);
    });
    plat::ignoreErrors([&] { m_stretch->PaintAllTransparent(this); });
}

namespace {

// Which entries a tab lists, by their kind as the comparison reads it
// (blanks around and case ignored): "Ver" those to pay; "Ric" every other,
// so an entry of a kind neither tab names (NULL, '', a stray text) is
// listed to receive, where it can be seen, changed and deleted.
QString kindCondition(const QString& kind)
{
    const QString paid = QStringLiteral("trim(ifnull(tipo, '')) = 'Ver' collate nocase");
    return kind == QLatin1String("Ver") ? paid : QStringLiteral("not (%1)").arg(paid);
}

} // namespace

QString FScadenzario::condition(int tab) const
{
    const Side& s = tab == Versare ? *m_ver : *m_ric;
    // The filter is a prefix of the document type, quoted so that an
    // apostrophe in it cannot end the literal; a type stored as NULL reads
    // as '', so the empty filter lists every entry. An entry stored without a
    // due date (or with a text that is none) is in every window, to be
    // dated or deleted; the window's last day holds its stored times.
    return QStringLiteral(" Where %1 and (%2 or scadenza >='%3' and scadenza <'%4') and "
                          "ifnull([tipo di documento], '') like '%5%'")
        .arg(kindCondition(s.kind), plat::noStoredDate(QStringLiteral("scadenza")), s.inizio->date().toString(Qt::ISODate),
             plat::isoDayEnd(s.fine->date()), Datovia::DataAccess::quote(s.filtro->text()));
}

void FScadenzario::GetListRicevere()
{
    fillList(Ricevere);
}

void FScadenzario::GetListVersare()
{
    fillList(Versare);
}

void FScadenzario::fillList(int tab)
{
    Side& s = side(tab);
    // Both queries share one total order, so row i of the list is record
    // i-1 of the ID list.
    const QString order = QStringLiteral(" order by scadenza, id");
    const bool read = plat::readOrTell([&] {
        m_db->Execute(QStringLiteral("select Cliente, Scadenza,[Tipo di documento], [N° documento], Importo from "
                                     "Scadenzario")
                          + s.condition + order,
                      true);
        const qint64 rows = m_db->ResultRows();
        m_db->RetriveData(s.list, QVariant(1), QVariant(qMax<qint64>(rows, 1)));
        m_db->Execute(QStringLiteral("select id from scadenzario") + s.condition + order, true);
        // Every ID, past what an in-memory table holds.
        m_ids.clear();
        for (const QStringList& row : m_db->ReadRows(1, m_db->ResultRows()))
            m_ids << row.value(0);
    }, m_opening);
    // Unread (the user was told why): no rows and no total, never an
    // earlier window's rows nor a zero that reads as nothing due.
    if (!read) {
        s.list->clearItems();
        m_ids.clear();
        m_listed.clear();
        m_quiet = true;
        s.totale->setText(QString());
        m_quiet = false;
        m_modifica->setEnabled(false);
        return;
    }
    // Each entry as listed, for a delete from a row the card does not hold.
    m_listed.clear();
    plat::ignoreErrors([&] {
        m_listed.take(*m_db, QStringLiteral("scadenzario"), QStringLiteral("ID"),
                      QVariantList(m_ids.cbegin(), m_ids.cend()));
    });
    s.list->beginRefill();
    setColumnWidths(s.list);
    if (tab == Versare && s.list->columnHeaderCount() > 0)
        s.list->setColumnHeaderText(0, QStringLiteral("Fornitore"));
    s.list->endRefill();
    // The total adds the amounts as their rows show them, to the cent, and
    // is shown as they are.
    double total = 0;
    for (int r = 1; r <= s.list->itemCount(); ++r)
        if (const auto n = plat::parseNumber(s.list->cellText(r, 4)))
            total += plat::roundAmount(*n);
    m_quiet = true;
    s.totale->setText(plat::formatNumber(total));
    m_quiet = false;
    m_modifica->setEnabled(!m_ids.isEmpty());
    if (s.list->itemCount() > 0)
        s.list->selectIndex(1);
}

QString FScadenzario::selectedId(int tab) const
{
    const Side& s = tab == Versare ? *m_ver : *m_ric;
    const int row = s.list->selectedIndex();
    if (row < 1 || row > m_ids.size())
        return {};
    return m_ids.at(row - 1);
}

void FScadenzario::GetRecordRicevere(const QString& id)
{
    loadRecord(Ricevere, id);
}

void FScadenzario::GetRecordVersare(const QString& id)
{
    loadRecord(Versare, id);
}

void FScadenzario::loadRecord(int tab, const QString& id)
{
    if (id.isEmpty())
        return;
    Side& s = side(tab);
    const bool read = plat::readOrTell([&] {
        m_db->Execute(QStringLiteral("select * from scadenzario where id=") + Datovia::DataAccess::numberLiteral(id),
                      true);
        Datovia::DbRecordset card;
        m_db->GetData(card, QVariant(1), QVariant(1));
        if (card.RecordsCount() < 1)
            return;
        m_loaded.take(*m_db, QStringLiteral("scadenzario"), QStringLiteral("ID"), id.toLongLong());
        QVariant r(0);
        auto field = [&](const char* name) { return card.GetFieldValue(r, QString::fromUtf8(name)); };
        m_quiet = true;
        s.cliente->setText(field("Cliente"));
        s.scadenza->showStored(m_loaded.value(QStringLiteral("scadenza")));
        s.tdoc->setText(field("tipo di documento"));
        s.ndoc->setText(field("N° documento"));
        // Two decimals, as the list shows it, unless that would round it.
        s.importo->setText(plat::storedNumberText(field("importo")));
        // An unchanged save writes back what was stored, not what is shown.
        m_loaded.keepIn(s.cliente, QStringLiteral("Cliente"));
        m_loaded.keepIn(s.scadenza, QStringLiteral("scadenza"));
        m_loaded.keepIn(s.tdoc, QStringLiteral("tipo di documento"));
        m_loaded.keepIn(s.ndoc, QStringLiteral("N° documento"));
        m_loaded.keepIn(s.importo, QStringLiteral("importo"));
        m_quiet = false;
    }, m_opening);
    if (read)
        return;
    m_quiet = false;
    // The card still shows the entry read before: the list goes back to
    // it, or a save would write it over the row the user clicked.
    const int shown = int(m_ids.indexOf(m_loaded.value(QStringLiteral("ID")).toString()));
    s.list->selectIndex(shown + 1);
}

void FScadenzario::selectTab(bool asked)
{
    const int tab = selectedTab();
    Side& s = side(tab);
    // A window typed is read when the user asks for the list; a refill of
    // the screen's own keeps the window listed while a typed date does
    // not read.
    if (asked || s.condition.isEmpty())
        s.condition = condition(tab);
    else
        plat::ignoreErrors([&] { s.condition = condition(tab); });
    fillList(tab);
    const QString id = selectedId(tab);
    if (tab == Ricevere) {
        loadRecord(tab, id);
    } else if (id.isEmpty()) {
        ClearText();
    } else {
        loadRecord(tab, id);
    }
}

void FScadenzario::windowTyped(int tab)
{
    // Only a window that differs from the one listed: leaving the box
    // after a pick in its calendar has requeried already.
    if (m_quiet || tab != selectedTab() || condition(tab) == side(tab).condition)
        return;
    selectTab();
}

void FScadenzario::filterChanged(int tab)
{
    if (m_quiet)
        return;
    Side& s = side(tab);
    // A window date still being corrected is said when the window is
    // confirmed, not at every key of the filter.
    if (!plat::ignoreErrors([&] { s.condition = condition(tab); }))
        return;
    fillList(tab);
    loadRecord(tab, selectedId(tab));
}

void FScadenzario::ClearText()
{
    plat::forgetStored(this);
    m_quiet = true;
    for (Side* s : {m_ric.get(), m_ver.get()})
        for (FText* t : s->texts())
            t->setText({});
    m_quiet = false;
}

void FScadenzario::LockText(bool mode)
{
    for (Side* s : {m_ric.get(), m_ver.get()}) {
        for (FText* t : s->texts())
            t->setLocked(mode);
        s->scadenza->setLocked(mode);
    }
}

void FScadenzario::setEditing(bool isNew)
{
    LockText(false);
    m_ric->totale->setLocked(true);
    m_ver->totale->setLocked(true);
    m_nuovo->setEnabled(false);
    if (isNew)
        m_modifica->setEnabled(false);
    m_salva->setEnabled(true);
    m_annulla->setEnabled(true);
    m_tabs->setEnabled(false);
    setFiltersEnabled(false);
    m_new = isNew;
    visible().cliente->setFocus();
}

// Browsing filters the lists; editing picks counterparts instead.
void FScadenzario::setFiltersEnabled(bool on)
{
    for (Side* s : {m_ric.get(), m_ver.get()}) {
        s->scegli->setEnabled(!on);
        for (QWidget* w : std::initializer_list<QWidget*>{s->inizio, s->fine, s->filtro})
            w->setEnabled(on);
    }
}

void FScadenzario::browse()
{
    m_nuovo->setEnabled(true);
    m_elimina->setEnabled(true);
    m_tabs->setEnabled(true);
    m_salva->setEnabled(false);
    m_annulla->setEnabled(false);
    setFiltersEnabled(true);
    LockText(true);
    m_ric->filtro->setLocked(false);
    m_ver->filtro->setLocked(false);
}

void FScadenzario::nuovo()
{
    m_loaded.clear();
    m_quiet = true;
    m_ric->scadenza->setValue(plat::today());
    m_ver->scadenza->setValue(plat::today());
    m_quiet = false;
    ClearText();
    setEditing(true);
}

void FScadenzario::modifica()
{
    setEditing(false);
}

void FScadenzario::salva()
{
    const int tab = selectedTab();
    Side& s = side(tab);
    const QString id = selectedId(tab);
    if (!plat::checkNumber(s.importo, QStringLiteral("Importo")))
        return;
    auto q = [](const QString& t) { return QLatin1Char('\'') + Datovia::DataAccess::quote(t) + QLatin1Char('\''); };
    // Each box left as loaded writes back what was stored (a due date it
    // cannot show included), unread.
    const auto kept = [&](const QWidget* box, const char* column, const QString& typed) {
        return m_new ? typed : m_loaded.literal(box, QString::fromUtf8(column), typed);
    };
    const QDate due = !m_new && m_loaded.kept(s.scadenza, QStringLiteral("scadenza")) ? QDate()
                                                                                      : s.scadenza->dateToStore();
    const QString date = kept(s.scadenza, "scadenza", due.isValid() ? q(due.toString(Qt::ISODate)) : QStringLiteral("NULL"));
    // The amount is kept as a number: typed in the Italian form and read
    // above, stored as its value.
    const QString amount = kept(s.importo, "importo", Datovia::DataAccess::numberLiteral(s.importo->text()));
    QString statement;
    QString savedId = id;
    if (m_new) {
        statement = QStringLiteral("INSERT into Scadenzario (Cliente, [Scadenza],[Tipo di documento],[N° documento],"
                                   "[Importo],Tipo) VALUES (%1,%2,%3,%4,%5,%6);")
                        .arg(q(s.cliente->text()), date, q(s.tdoc->text()), q(s.ndoc->text()), amount, q(s.kind));
    } else if (!id.isEmpty()) {
        statement = QStringLiteral("UPDATE Scadenzario SET [Cliente] =%1, [scadenza]=%2, [tipo di documento]=%3, "
                                   "[N° documento]=%4, [importo]=%5, [tipo]=%6 WHERE ID=%7;")
                        .arg(kept(s.cliente, "Cliente", q(s.cliente->text())), date,
                             kept(s.tdoc, "tipo di documento", q(s.tdoc->text())),
                             kept(s.ndoc, "N° documento", q(s.ndoc->text())), amount,
                             Datovia::RowSnapshot::storedLiteral(m_loaded.value(QStringLiteral("tipo"))),
                             Datovia::DataAccess::numberLiteral(id));
    }
    bool saved = false;
    if (statement.isEmpty()) {
        // The entry being changed was deleted here while editing: nothing
        // left to write.
        saved = true;
    } else {
        QString refusal;
        plat::reported([&] {
            Datovia::Transaction t(*m_db);
            if (t.failed())
                return; // told already: nothing more of this click
            bool written = false;
            if (m_new) {
                written = m_db->Execute(statement, false);
                savedId = QString::number(m_db->LastInsertId());
            } else if (refusal = m_loaded.conflict(*m_db); refusal.isEmpty()) {
                written = m_db->ExecuteRecord(statement, kTitle);
            } else {
                return;
            }
            saved = written && t.commit();
        });
        if (!refusal.isEmpty())
            plat::MsgBox(refusal, plat::vbCritical | plat::vbOKOnly, kTitle);
    }
    // A refused entry stays on the card for the user to mend.
    if (!saved)
        return;
    browse();
    // The entry saved stays in view while its window and filter list it.
    showEntry(savedId);
}

void FScadenzario::showEntry(const QString& id)
{
    selectTab(false);
    const int tab = selectedTab();
    qsizetype at = id.isEmpty() ? -1 : m_ids.indexOf(id);
    if (at < 0 && !id.isEmpty() && widenToHold(tab, id)) {
        selectTab(false);
        at = m_ids.indexOf(id);
    }
    if (at < 0)
        return;
    plat::ListView* list = side(tab).list;
    list->selectIndex(int(at) + 1);
    list->scrollToItemIndex(int(at) + 1);
    loadRecord(tab, id);
}

bool FScadenzario::widenToHold(int tab, const QString& id)
{
    Side& s = side(tab);
    QVariantList stored;
    plat::ignoreErrors([&] {
        stored = m_db->ReadValues(QStringLiteral("select Scadenza, %1, ifnull([tipo di documento], '') like '%2%' from "
                                                 "Scadenzario where ID=%3")
                                      .arg(kindCondition(s.kind), Datovia::DataAccess::quote(s.filtro->text()),
                                           Datovia::DataAccess::numberLiteral(id)));
    });
    // An entry of the other kind, or gone, is for no window of this tab.
    if (stored.size() < 3 || !stored.at(1).toBool())
        return false;
    const auto due = plat::parseIsoDate(stored.at(0).toString());
    bool widened = false;
    m_quiet = true;
    // A window date being typed that does not read is the user's to
    // correct: it stays as typed.
    const auto bound = [](const DTPicker* box) {
        QDate d;
        plat::ignoreErrors([&] { d = box->date(); });
        return d;
    };
    if (due && due->date().isValid()) {
        if (const QDate from = bound(s.inizio); from.isValid() && due->date() < from) {
            s.inizio->setValue(due->date());
            widened = true;
        }
        if (const QDate to = bound(s.fine); to.isValid() && due->date() > to) {
            s.fine->setValue(due->date());
            widened = true;
        }
    }
    if (!stored.at(2).toBool() && !s.filtro->text().isEmpty()) {
        s.filtro->setText({});
        widened = true;
    }
    m_quiet = false;
    return widened;
}

void FScadenzario::annulla()
{
    browse();
    selectTab(false);
    // No entry listed to show: the card shows none, nor what was typed.
    if (selectedId(selectedTab()).isEmpty()) {
        ClearText();
        plat::emptyDateBoxes(m_ric->cont->findChild<QWidget*>(QStringLiteral("Frame1")));
        plat::emptyDateBoxes(m_ver->cont->findChild<QWidget*>(QStringLiteral("Frame2")));
    }
}

void FScadenzario::elimina()
{
    const int tab = selectedTab();
    const QString id = selectedId(tab);
    if (id.isEmpty())
        return;
    const Side& side = tab == Versare ? *m_ver : *m_ric;
    if (!Datovia::confirmDelete(side.list->rowTexts(side.list->selectedIndex()), kTitle))
        return;
    // The entry as the card shows it (or as its row was listed) must
    // still be the one stored.
    const bool onCard = m_loaded.value(QStringLiteral("ID")).toString() == id;
    QString refusal;
    bool deleted = false;
    plat::reported([&] {
        Datovia::Transaction t(*m_db);
        if (t.failed())
            return; // told already: nothing more of this click
        if (onCard)
            refusal = m_loaded.conflict(*m_db);
        else if (m_listed.holds(id))
            refusal = m_listed.conflict(*m_db, id);
        if (!refusal.isEmpty())
            return;
        deleted = m_db->ExecuteRecord(QStringLiteral("DELETE from scadenzario where ID=")
                                          + Datovia::DataAccess::numberLiteral(id) + QLatin1Char(';'),
                                      kTitle)
            && t.commit();
    });
    if (!refusal.isEmpty()) {
        plat::MsgBox(refusal, plat::vbCritical | plat::vbOKOnly, kTitle);
        showEntry(id);
        return;
    }
    // Not run (the database held elsewhere, told already): the screen
    // stays on the entry chosen, for a retry to delete that one.
    if (!deleted)
        return;
    selectTab(false);
    // A new entry being typed keeps "Modifica" off whatever the refill says.
    if (editing() && m_new)
        m_modifica->setEnabled(false);
}

void FScadenzario::seleziona(int tab)
{
    Side& s = side(tab);
    std::unique_ptr<BRT2Base::PersonPicker> picker;
    if (tab == Versare)
        picker = std::make_unique<BRT2Base::SelezionaFornitori>();
    else
        picker = std::make_unique<BRT2Base::SelezionaClienti>();
    // A cancelled pick writes nothing: the shared result would be stale.
    if (!picker->ShowSelectDialog().toBool())
        return;
    s.cliente->setText(picker->Codice() + QLatin1Char(' ') + picker->RagioneSociale());
}

void FScadenzario::closeEvent(QCloseEvent* event)
{
    if (editing() && !BRT2Base::untouchedNewCard(this)) {
        plat::MsgBox(QString::fromUtf8(Datovia::kNotSaved), plat::vbCritical | plat::vbOKOnly, kTitle);
        event->ignore();
        return;
    }
    event->accept();
    if (m_connected)
        plat::ignoreErrors([&] { m_db->Disconnect(); });
    m_connected = false;
    emit unloaded();
}

FScadenzario* screen(bool load)
{
    static QPointer<FScadenzario> slot;
    if (BRT2Base::keptScreen(slot) || !load)
        return slot;
    auto* s = new FScadenzario;
    try {
        s->Form_Load();
    } catch (...) {
        delete s;
        throw;
    }
    BRT2Base::deleteWhenUnloaded(s);
    slot = s;
    return s;
}

QVariant Scadenzario::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(screen());
    return {};
}

} // namespace BRT2Strumenti
