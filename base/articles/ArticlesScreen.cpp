// The articles screen: its load (with the one-time upgrade of the table),
// the list page, the card, the tabs, resizing and closing.
#include "base/articles/ArticlesScreen.h"
#include "platform/controls/StoredValues.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/PictureFiles.h"
#include "base/shared/IdList.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/shared/StockGauge.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/stretch/FormStretch.h"
#include "platform/controls/Controls.h"
#include "platform/work/Guard.h"
#include "platform/text/Italian.h"
#include "platform/text/StoredNumbers.h"
#include "platform/text/Numbers.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/PictureBox.h"
#include "platform/core/RuntimeError.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QTimer>

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

// The card's boxes and the columns they show, in the order the card is
// filled (the combo `Descrizione` holds the group, the box
// `DescrizioneEstesa` the description).
struct CardColumn {
    const char* control;
    const char* column;
    const char* pattern; // numbers: how the card shows them
};
const CardColumn kCard[] = {{"Codice", "Codice", nullptr},
                            {"Modello", "Modello", nullptr},
                            {"Descrizione", "Descrizione estesa", nullptr},
                            {"CABarre", "CBarre", nullptr},
                            {"Fornitore", "fornitore", nullptr},
                            {"DescrizioneEstesa", "Descrizione", nullptr},
                            {"ScortaMassima", "Scorta massima", "#,0"},
                            {"ScortaMinima", "Scorta minima", "#,0"},
                            {"Giacenza", "giacenza", "#,0"},
                            {"Riordino", "riordino", "#,0"},
                            {"CostoBase", "Costo base", "#,0.00"},
                            {"CostoAltriElementi", "costo altri elementi", "#,0.00"},
                            {"DescrizioneAltriElementi", "descrizione altri elementi", nullptr},
                            {"Note", "note", nullptr},
                            {"Immagine", "immagine", nullptr},
                            {"UM", "UM", nullptr}};

// A stored number as the card shows it. A value with more decimals than
// the pattern shows keeps them, written out in full (never "1E-07"):
// saving the card again must not round what another screen stored.
QString shownNumber(const QString& stored, const char* pattern)
{
    return pattern ? plat::storedNumberText(stored, QString::fromLatin1(pattern)) : stored;
}

// The statements of the upgrade, in order.
const QStringList kUpgrade = {QStringLiteral("ALTER TABLE Articoli Add column DescrizioneTmp Text (50)"),
                              QStringLiteral("update Articoli set descrizionetmp=descrizione"),
                              QStringLiteral("ALTER TABLE Articoli drop column Descrizione"),
                              QStringLiteral("ALTER TABLE Articoli Add column Descrizione Text (255)"),
                              QStringLiteral("update Articoli set descrizione=descrizionetmp"),
                              QStringLiteral("ALTER TABLE Articoli drop column DescrizioneTmp Text"),
                              QStringLiteral("ALTER TABLE Articoli Add column Upg Text (50)")};

} // namespace

AArticoli::AArticoli(QWidget* parent)
    : RegistryScreen(QStringLiteral("AArticoli"), QStringLiteral("Anagrafica articoli"), parent)
{
    m_skipSecondResize = true;
    build();
}

AArticoli::~AArticoli() = default;

QString& AArticoli::keptFilterTail()
{
    static QString tail; // empty: the first list has no order
    return tail;
}

bool AArticoli::upgradeTable(Datovia::DataAccess& db)
{
    // All or nothing: a step that fails leaves the descriptions where
    // they were and the marker absent, so the next load tries again.
    return db.UpgradeTable(QStringLiteral("articoli"), kUpgrade);
}

void AArticoli::Form_Load()
{
    designState();
    ignoreErrors([&] { Datovia::Application().FlatListView(listView(QStringLiteral("ListView2"))); });
    setCaption(ctl(QStringLiteral("Label30")), QStringLiteral("Prezzo medio: ..."));
    setCaption(ctl(QStringLiteral("Label10")), QStringLiteral("Prezzo medio: ..."));
    setPageOffset(0);
    m_tail = keptFilterTail();
    if (!m_db)
        m_db = std::make_unique<Datovia::DataAccess>();
    if (!m_work)
        m_work = std::make_unique<Datovia::DbRecordset>();
    m_db->Connect();
    // A schema that could not be read fails the load: no upgrade on a guess.
    if (!m_db->HasColumn(QStringLiteral("articoli"), QStringLiteral("Upg")))
        ignoreErrors([&] { upgradeTable(*m_db); });

    // The first page fails the load.
    QVariant start = 1, length = kPageRows;
    listPage(start, length);
    setEnabled(QStringLiteral("BtnModifica"), false);
    m_loaded = true;

    ignoreErrors([&] { LockText(); });
    startAppearance();
    setEnabled(QStringLiteral("Descrizione"), false);
    setEnabled(QStringLiteral("CmbIva"), false);
    fillCombos();
    ignoreErrors([&] { selectTab(2); });
}

void AArticoli::fillCombos()
{
    // Told when not read: an empty list would read as no category or rate
    // (told once; the rates are not tried after the categories failed).
    const bool read = plat::readOrTell([&] {
        QWidget* groups = ctl(QStringLiteral("Descrizione"));
        clearItems(groups);
        m_db->Execute(QStringLiteral("select * from [categorie soci] where ClienteFornitore='Articoli';"), true);
        QVariant from = 1, count = m_db->RecordsCount();
        m_db->GetData(*m_work, from, count);
        for (int r = 0; r < m_work->RecordsCount(); ++r)
            addItem(groups, m_work->GetFieldValue(r, QStringLiteral("Descrizione")));
    });
    auto* rates = findChild<QListWidget*>(QStringLiteral("List1"));
    QWidget* names = ctl(QStringLiteral("CmbIva"));
    if (read)
        plat::readOrTell([&] {
            rates->clear();
            clearItems(names);
            m_db->Execute(QStringLiteral("select * from [aliquoteiva];"), true);
            QVariant from = 1, count = m_db->RecordsCount();
            m_db->GetData(*m_work, from, count);
            for (int r = 0; r < m_work->RecordsCount(); ++r) {
                addItem(names, m_work->GetFieldValue(r, QStringLiteral("Descrizione")));
                rates->addItem(m_work->GetFieldValue(r, QStringLiteral("Iva")));
            }
        });
}

void AArticoli::GetList(QVariant& Start, QVariant& Length)
{
    readPage([&] { listPage(Start, Length); });
}

QString AArticoli::listStatement() const
{
    return QStringLiteral("select Codice,Descrizione from articoli") + orderedById(m_tail);
}

void AArticoli::listPage(QVariant& Start, QVariant& Length)
{
    fillPage(listStatement(), Start, Length, [this] { sizeColumns(); });
}

void AArticoli::sizeColumns()
{
    auto* articles = listView();
    if (articles->columnHeaderCount() < 2)
        return;
    articles->setColumnHeaderWidth(0, 100);
    articles->setColumnHeaderWidth(1, articles->width() - 100 - 30);
}

void AArticoli::GetRecord(const QVariant& IDCodice)
{
    m_db->Execute(QStringLiteral("select * from articoli where Codice='%1';")
                      .arg(Datovia::DataAccess::quote(IDCodice.toString())),
                  true);
    Datovia::DbRecordset row;
    QVariant from = 1, length = kPageRows;
    m_db->GetData(row, from, length);
    if (row.RecordsCount() == 0) {
        m_stored.clear();
        ClearForm(this);
        return;
    }
    m_stored.take(*m_db, QStringLiteral("articoli"), QStringLiteral("Codice"), IDCodice.toString());
    // The thresholds of the article shown before take no part in the check
    // that keeps the minimum under the maximum.
    setText(QStringLiteral("ScortaMinima"), QStringLiteral("0"));
    setText(QStringLiteral("ScortaMassima"), QStringLiteral("0"));
    for (const CardColumn& c : kCard)
        setText(QLatin1String(c.control),
                shownNumber(row.GetFieldValue(0, QString::fromUtf8(c.column)), c.pattern));

    // A stored rate that no item shows leaves no item selected; saving
    // then keeps the stored rate.
    m_storedIva = row.GetFieldValue(0, QStringLiteral("Iva"));
    auto* rates = findChild<QListWidget*>(QStringLiteral("List1"));
    auto* names = qobject_cast<plat::ComboBase*>(ctl(QStringLiteral("CmbIva")));
    int match = -1;
    for (int i = 0; i < rates->count() && match < 0; ++i)
        if (rates->item(i)->text() == m_storedIva)
            match = i;
    rates->setCurrentRow(match);
    if (match >= 0)
        names->setListIndex(match);
    else
        plat::showUnlisted(names, m_storedIva);
    // An unchanged save writes back what was stored, not what is shown.
    for (const CardColumn& c : kCard)
        m_stored.keepIn(ctl(QLatin1String(c.control)), QString::fromUtf8(c.column));
    m_stored.keepIn(names, QStringLiteral("Iva"));

    const QString file = text(QStringLiteral("Immagine"));
    if (file.isEmpty()) {
        clearPicture();
    } else {
        try {
            qobject_cast<Image*>(ctl(QStringLiteral("Anteprima")))->setPicture(plat::LoadPicture(file));
        } catch (const plat::RuntimeError& e) {
            clearPicture(); // not the previous article's picture
            if (!m_quietPicture)
                warnPicture(e.description(),
                            QStringLiteral("Con \"Modifica\" scegliere l'immagine con \"Sfoglia...\" nella scheda "
                                           "\"Immagine\", o svuotare il campo \"Percorso immagine:\", poi premere "
                                           "\"Salva\"."));
        }
    }
    ignoreErrors([&] { AggiornaListini(); });
}

void AArticoli::clearUnreadCard()
{
    RegistryScreen::clearUnreadCard();
    clearPicture();
    ignoreErrors([&] { listView(QStringLiteral("ListView2"))->clearItems(); });
}

void AArticoli::clearPicture()
{
    if (auto* preview = qobject_cast<Image*>(ctl(QStringLiteral("Anteprima"))))
        preview->setPicture(QImage());
}

bool AArticoli::loadPicture(const QString& file)
{
    return ignoreErrors(
        [&] { qobject_cast<Image*>(ctl(QStringLiteral("Anteprima")))->setPicture(plat::LoadPicture(file)); });
}

void AArticoli::LockText()
{
    setCardLocked(this, true);
    setEnabled(QStringLiteral("FCommand1"), false);
}

void AArticoli::UnLockText()
{
    setCardLocked(this, false);
    setEnabled(QStringLiteral("FCommand1"), true);
}

QString AArticoli::selectedCode() const
{
    const plat::ListView* articles = listView();
    const int i = articles->selectedIndex();
    return i > 0 ? articles->itemText(i) : QString();
}

void AArticoli::showFirstPage()
{
    QVariant start = 1, length = kPageRows;
    GetList(start, length);
}

void AArticoli::showCard()
{
    if (m_editing)
        return;
    if (listView()->selectedIndex() > 0) {
        GetRecord(selectedCode());
    } else {
        m_stored.clear();
        ClearForm(this);
        clearPicture();
    }
}

void AArticoli::showSelectedCard()
{
    if (listView()->selectedIndex() > 0) {
        GetRecord(selectedCode());
    } else {
        m_stored.clear();
        ClearForm(this);
    }
}

void AArticoli::TabStrip1_Click()
{
    for (const char* page : {"Cont1", "Cont2", "Cont3"})
        ignoreErrors([&] { ctl(QLatin1String(page))->setVisible(false); });
    const int tab = selectedTab();
    if (tab == 1 && (editing() || m_editing)) {
        // An open edit keeps the card on screen.
        ignoreErrors([&] { ctl(QStringLiteral("Cont1"))->setVisible(true); });
        ignoreErrors([&] { selectTab(2); });
        return;
    }
    ignoreErrors([&] { ctl(QLatin1String(tab == 1 ? "Cont2" : tab == 3 ? "Cont3" : "Cont1"))->setVisible(true); });
    forgetPending();
    ignoreErrors([&] {
        if (tab == 1) {
            // The list shown is the first page, and so is the paging's.
            setPageOffset(0);
            showFirstPage();
        } else {
            showCardOrClear();
        }
    });
}

void AArticoli::ListView1_DblClick()
{
    if (listView()->itemCount() > 0)
        ignoreErrors([&] { selectTab(2); });
}

void AArticoli::ListView1_ColumnClick(int column)
{
    plat::ListView* articles = listView();
    articles->setSortKey(column);
    articles->setSorted(true);
}

void AArticoli::BtnChiudi_Click()
{
    close();
}

void AArticoli::unload()
{
    m_loaded = false;
    RegistryScreen::unload();
}

void AArticoli::afterResize()
{
    sizeColumns();
    ignoreErrors([&] {
        auto* prices = listView(QStringLiteral("ListView2"));
        prices->setVisible(false);
        prices->setColumnHeaderWidth(0, int(prices->width() / 2.1));
        prices->setColumnHeaderWidth(1, prices->width() / 4);
        prices->setColumnHeaderWidth(2, prices->width() / 4);
        // Prices read down their columns.
        for (int c : {1, 2})
            prices->setColumnAlignment(c, Qt::AlignRight);
        prices->setVisible(true);
    });
    // The frame paints the list and card pages; the picture's page too.
    ignoreErrors([&] { paintHolder(ctl(QStringLiteral("Image2")), ctl(QStringLiteral("Cont3")), m_tile); });
    ignoreErrors([&] { m_gauge->redraw(); });
}

void AArticoli::Giacenza_LostFocus(FText* box)
{
    // A stock or reorder level that is no number takes the focus back;
    // one still showing its stored value is no typing of the user's.
    if (!plat::isTypedNumber(box->text()) && !plat::showsStoredValue(box))
        QTimer::singleShot(0, box, [box] { box->setFocus(); });
}

} // namespace BRT2Base
