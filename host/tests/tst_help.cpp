// F1 on every screen of the host that registers a help page opens a page
// the program folder delivers, at the screen's own section, and what a
// page quotes of its screen is there.
#include "host/HostWindow.h"
#include "host/ScreenTour.h"

#include "framework/app/Application.h"
#include "platform/system/Desktop.h"
#include "platform/files/Settings.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMdiArea>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

using namespace host;

namespace {

// The delivered help pages matching filter, in the test's program folder's
// Guida/, where the screens' addresses lead.
bool copyDeliveredHelp(const plat::testing::TestFolder& folder, const QString& filter = QStringLiteral("*.htm"))
{
    const QDir delivered(QStringLiteral(DELIVERED_DIR "/Guida"));
    QDir(folder.path()).mkpath(QStringLiteral("Guida"));
    for (const QString& page : delivered.entryList({filter}, QDir::Files))
        if (!plat::testing::copyFile(delivered.filePath(page), folder.file(QStringLiteral("Guida/") + page)))
            return false;
    return true;
}

// The host with its modules, shown over the screen and active.
bool showHost(HostWindow& host)
{
    host.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    host.show();
    if (!QTest::qWaitForWindowExposed(&host))
        return false;
    host.activateWindow();
    if (!QTest::qWaitForWindowActive(&host))
        return false;
    host.buildMenus();
    return true;
}


// A caption as a page quotes it: the access key's & dropped, the lines of
// a wrapped caption joined.
QString plainCaption(QString text)
{
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text.simplified();
}

// Every caption the screen shows or can show: buttons, labels, frames,
// tabs, the entries of its drop-down lists and its lists' column headers.
QSet<QString> captionsOf(const QWidget* screen)
{
    QSet<QString> captions{plainCaption(screen->windowTitle())};
    for (const QWidget* w : screen->findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            captions << plainCaption(b->text());
        else if (auto* l = qobject_cast<const QLabel*>(w))
            captions << plainCaption(l->text());
        else if (auto* g = qobject_cast<const QGroupBox*>(w))
            captions << plainCaption(g->title());
        else if (auto* t = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                captions << plainCaption(t->tabText(i));
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                captions << plainCaption(c->itemText(i));
        else if (auto* v = qobject_cast<const QAbstractItemView*>(w); v && v->model())
            for (int i = 0; i < v->model()->columnCount(); ++i)
                captions << plainCaption(v->model()->headerData(i, Qt::Horizontal).toString());
    }
    captions.remove(QString());
    return captions;
}

// What a page quotes in bold: the captions of its screen's controls
// (messages and the answers of their boxes are written in italics). A
// picker's "..." names the caption it stands beside:
// <b data-accanto="Nazione:">...</b>.
struct Quoted {
    QString caption;
    QString beside;
};

QList<Quoted> boldCaptions(const QString& page)
{
    QFile f(QStringLiteral(DELIVERED_DIR "/Guida/") + page);
    if (!f.open(QIODevice::ReadOnly))
        return {{QStringLiteral("<unreadable page>"), {}}};
    static const QRegularExpression bold(QStringLiteral("<b(?:\\s+data-accanto=\"([^\"]*)\")?>(.*?)</b>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const auto plain = [](const QString& html) {
        return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
    };
    QList<Quoted> quoted;
    for (auto it = bold.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();) {
        const auto m = it.next();
        const Quoted q{plain(m.captured(2)), plain(m.captured(1))};
        if (std::none_of(quoted.begin(), quoted.end(),
                         [&](const Quoted& o) { return o.caption == q.caption && o.beside == q.beside; }))
            quoted << q;
    }
    return quoted;
}

// Whether screen has a "..." button beside the caption: in the same frame
// as a label or button with it, on its line (or the line under it) and
// right of it; or inside a frame titled with it.
bool pickerBeside(const QWidget* screen, const QString& caption)
{
    for (const QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
        if (plainCaption(b->text()) != QLatin1String("..."))
            continue;
        for (const QWidget* p = b->parentWidget(); p && p != screen; p = p->parentWidget())
            if (auto* g = qobject_cast<const QGroupBox*>(p); g && plainCaption(g->title()) == caption)
                return true;
        const QRect button(b->mapTo(screen, QPoint(0, 0)), b->size());
        for (const QWidget* l : screen->findChildren<QWidget*>()) {
            const auto* text = qobject_cast<const QLabel*>(l);
            const auto* press = qobject_cast<const QAbstractButton*>(l);
            if (l->parentWidget() != b->parentWidget()
                || plainCaption(text ? text->text() : press ? press->text() : QString()) != caption)
                continue;
            const QRect label(l->mapTo(screen, QPoint(0, 0)), l->size());
            const bool sameLine = label.top() <= button.bottom() && button.top() <= label.bottom();
            // A caption over its box: the box's button is on the next line.
            const bool lineAbove =
                label.bottom() < button.top() && button.top() - label.bottom() <= 2 * label.height();
            if (label.left() < button.left() && (sameLine || lineAbove))
                return true;
        }
    }
    return false;
}

// Where a page opens for url: the element its fragment names, in a viewer
// of a small laptop's window scrolled there as a browser scrolls. The
// heading's text when that element is a heading wholly in view; otherwise
// empty, with the reason in fault.
QString landedHeading(const QUrl& url, QString& fault)
{
    QTextBrowser view;
    view.resize(1000, 600);
    view.show();
    view.setSource(url);
    QTextDocument* doc = view.document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        bool named = block.charFormat().anchorNames().contains(url.fragment());
        for (auto it = block.begin(); !named && !it.atEnd(); ++it)
            named = it.fragment().charFormat().anchorNames().contains(url.fragment());
        if (!named)
            continue;
        if (block.blockFormat().headingLevel() == 0) {
            fault = QStringLiteral("\"%1\" is no heading").arg(block.text());
            return {};
        }
        const QRectF drawn =
            doc->documentLayout()->blockBoundingRect(block).translated(0, -view.verticalScrollBar()->value());
        if (drawn.top() < 0 || drawn.bottom() > view.viewport()->height()) {
            fault = QStringLiteral("\"%1\" is out of view").arg(block.text());
            return {};
        }
        return block.text().simplified();
    }
    fault = QStringLiteral("the page has no section ") + url.fragment();
    return {};
}

} // namespace

class TstHelp : public QObject {
    Q_OBJECT
private slots:
    void everyScreenOpensItsPage()
    {
        plat::testing::TestFolder folder;
        QVERIFY(copyDeliveredHelp(folder));
        const QDir delivered(QStringLiteral(DELIVERED_DIR "/Guida"));
        plat::testing::MsgBoxRecorder boxes;
        QList<QUrl> opened;
        auto old = plat::setUrlHandler([&](const QUrl& u) { opened << u; return true; });
        HostWindow::registerInstalledModules();
        HostWindow host;
        QVERIFY(showHost(host));

        const QString section = QStringLiteral("Generale"), key = QStringLiteral("HelpFile");
        plat::SaveSetting(plat::kAppName, section, key, QString());
        // "Press F1 on any screen for its help page": a screen without a
        // page it registers opens the host's page for it, never the index,
        // at the section that tells of the screen, whose heading names it
        // by its title or its menu entry; no two screens share a section.
        QSet<QString> pages, shown;
        QHash<QString, QString> sections;
        QStringList faults;
        int screens = 0;
        tourScreens(host, [&](const TourStop& stop) {
            if (stop.dialog)
                return;
            ++screens;
            const QString address = plat::GetSetting(plat::kAppName, section, key);
            const QString registered =
                address.isEmpty() ? QString() : address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
            if (!registered.isEmpty())
                pages << registered;
            opened.clear();
            QTest::keyClick(&host, Qt::Key_F1);
            const QString page =
                opened.size() == 1 && QFile::exists(opened.first().toLocalFile())
                    ? QFileInfo(opened.first().toLocalFile()).fileName()
                    : QString();
            if (page.isEmpty() || page == QLatin1String("Indice.htm") || (!registered.isEmpty() && page != registered))
                faults << stop.name + QStringLiteral(": F1 opens ") +
                              (page.isEmpty() ? QStringLiteral("nothing") : page) +
                              (registered.isEmpty() ? QString() : QStringLiteral(", not ") + registered);
            else if (const QString at = page + QLatin1Char('#') + opened.first().fragment(); sections.contains(at))
                faults << stop.name + QStringLiteral(": F1 opens the section of ") + sections.value(at);
            else {
                sections.insert(at, stop.name);
                const QAction* entry = host.findChild<QAction*>(stop.name);
                const QString titles[] = {stop.frameTitle.simplified(), entry ? entry->text() : QString()};
                QString fault;
                const QString heading = landedHeading(opened.first(), fault);
                if (heading.isEmpty())
                    faults << stop.name + QStringLiteral(": on ") + page + QStringLiteral(", ") + fault;
                else if (std::none_of(std::begin(titles), std::end(titles), [&](const QString& t) {
                             return !t.isEmpty() && heading.contains(t, Qt::CaseInsensitive);
                         }))
                    faults << stop.name + QStringLiteral(": F1 shows \"") + heading + QStringLiteral("\", not \"") +
                                  titles[0] + QStringLiteral("\" or \"") + titles[1] + QLatin1Char('"');
            }
            shown << page;
            plat::SaveSetting(plat::kAppName, section, key, QString());
        });
        plat::setUrlHandler(std::move(old));
        for (const QString& f : faults)
            qWarning("%s", qPrintable(f));
        QVERIFY(screens > 40);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 of %2 screens").arg(faults.size()).arg(screens)));
        const QSet<QString> expected{
            "AAssociazione.htm", "AClienti.htm", "AFornitori.htm", "ACollaboratori.htm", "AAffiliati.htm",
            "AAssistenza.htm",   "Fatture.htm",  "OCassa.htm",     "LCassa.htm",         "RVersamento.htm",
            "APrelievo.htm",     "Bilancio.htm", "Cariche.htm",    "CEventi.htm",        "ABeni.htm"};
        QCOMPARE(pages, expected);
        // Every page delivered is one a screen registers, or one those or
        // the index link to; every link leads to a delivered page.
        QSet<QString> reachable = expected + QSet<QString>{QStringLiteral("Indice.htm")};
        static const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)\""));
        for (const QString& page : QSet<QString>(reachable)) {
            QFile f(delivered.filePath(page));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            for (auto it = link.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                QVERIFY2(delivered.exists(target), qPrintable(page + QStringLiteral(" -> ") + target));
                reachable << target;
            }
        }
        for (const QString& page : delivered.entryList({QStringLiteral("*.htm")}, QDir::Files))
            QVERIFY2(reachable.contains(page), qPrintable(page));
        // The index leads to every page a screen registers.
        QFile index(delivered.filePath(QStringLiteral("Indice.htm")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(index.readAll());
        for (const QString& page : expected + shown)
            QVERIFY2(html.contains(QStringLiteral("href=\"%1\"").arg(page)), qPrintable(page));
    }

    // F1 opens the page of the screen in front: the index on a screen
    // without a page of its own, whatever screen was opened before it; a
    // screen brought back to the front has its page again.
    void f1OpensTheScreenInFront_data()
    {
        QTest::addColumn<QStringList>("opened"); // in order; the last is in front
        QTest::addColumn<QString>("page");
        QTest::newRow("customers") << QStringList{"BRT2Base.Clienti"} << "AClienti.htm";
        QTest::newRow("articles after customers") << QStringList{"BRT2Base.Clienti", "BRT2Base.Articoli"}
                                                  << "Articoli.htm";
        QTest::newRow("inventory after cash book") << QStringList{"BRT2Funzioni.LibroCassa", "BRT2Base.Inventario"}
                                                   << "Magazzino.htm";
        QTest::newRow("a table after customers") << QStringList{"BRT2Base.Clienti", "TabelleBRT2.TBanche"}
                                                 << "Tabelle.htm";
        QTest::newRow("a statistic after the cash book")
            << QStringList{"BRT2Funzioni.LibroCassa", "BRT2Statistiche.Fatturato"} << "Statistiche.htm";
        QTest::newRow("nations first, then cash book") << QStringList{"TabelleBRT2.TNazioni", "BRT2Funzioni.LibroCassa"}
                                                       << "LCassa.htm";
        QTest::newRow("customers brought back over articles")
            << QStringList{"BRT2Base.Clienti", "BRT2Base.Articoli", "BRT2Base.Clienti"} << "AClienti.htm";
        QTest::newRow("nothing open") << QStringList{} << "Indice.htm";
    }
    void f1OpensTheScreenInFront()
    {
        QFETCH(QStringList, opened);
        QFETCH(QString, page);
        plat::testing::TestFolder folder;
        QVERIFY(copyDeliveredHelp(folder));
        plat::testing::MsgBoxRecorder boxes;
        QList<QUrl> shown;
        auto old = plat::setUrlHandler([&](const QUrl& u) { shown << u; return true; });
        HostWindow::registerInstalledModules();
        HostWindow host;
        QVERIFY(showHost(host));
        for (const QString& module : opened) {
            // Chosen from its menu, as the user opens it.
            QAction* entry = host.findChild<QAction*>(module);
            QVERIFY2(entry, qPrintable(module));
            entry->trigger();
            settleEvents();
        }
        QTest::keyClick(&host, Qt::Key_F1);
        plat::setUrlHandler(std::move(old));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(QFileInfo(shown.first().toLocalFile()).fileName(), page);
        QVERIFY(QFile::exists(shown.first().toLocalFile()));
    }

    // Every caption a page quotes in bold is one its screens show: a page
    // edited later is checked as it is written. The captions a screen shows
    // only after an action (a filter in use, the other list) are named
    // here, and must still be quoted on the page.
    void everyQuotedCaptionIsOnTheScreen_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<QStringList>("shownLater");
        const QStringList filterInUse{QStringLiteral("Filtro attivo")};
        for (const char* registry : {"BRT2Base.Clienti", "BRT2Base.Fornitori", "BRT2Base.Collaboratori",
                                     "BRT2Base.Affiliato", "BRT2Base.Assistenza"})
            QTest::addRow("Anagrafiche.htm on %s", registry)
                << "Anagrafiche.htm" << QStringList{registry} << filterInUse;
        QTest::newRow("AAssociazione.htm") << "AAssociazione.htm" << QStringList{"BRT2Base.Azienda"} << QStringList{};
        QTest::newRow("AClienti.htm") << "AClienti.htm"
                                      << QStringList{"BRT2Base.Clienti", "BRT2Base.Apparecchiature",
                                                     "BRT2Funzioni.Dichiarazione"}
                                      << QStringList{"Stampa legenda...", "Nascondi legenda..."};
        QTest::newRow("AFornitori.htm") << "AFornitori.htm"
                                        << QStringList{"BRT2Base.Fornitori", "BRT2Base.Prestazioni"} << QStringList{};
        QTest::newRow("ACollaboratori.htm") << "ACollaboratori.htm" << QStringList{"BRT2Base.Collaboratori"}
                                            << QStringList{};
        QTest::newRow("AAffiliati.htm") << "AAffiliati.htm" << QStringList{"BRT2Base.Affiliato"} << QStringList{};
        QTest::newRow("AAssistenza.htm") << "AAssistenza.htm" << QStringList{"BRT2Base.Assistenza"} << QStringList{};
        QTest::newRow("Fatture.htm") << "Fatture.htm"
                                     << QStringList{"BRT2Base.Fatture|Fattura", "BRT2Base.Fatture|DDT"} << QStringList{};
        QTest::newRow("OCassa.htm") << "OCassa.htm" << QStringList{"BRT2Funzioni.Cassa"} << QStringList{};
        QTest::newRow("LCassa.htm") << "LCassa.htm" << QStringList{"BRT2Funzioni.LibroCassa"} << QStringList{};
        QTest::newRow("RVersamento.htm") << "RVersamento.htm" << QStringList{"BRT2Funzioni.RicevutaV"}
                                         << QStringList{};
        QTest::newRow("APrelievo.htm") << "APrelievo.htm" << QStringList{"BRT2Funzioni.AttPrev"} << QStringList{};
        QTest::newRow("Bilancio.htm") << "Bilancio.htm" << QStringList{"BRT2Funzioni.Bilancio"} << QStringList{};
        QTest::newRow("Cariche.htm") << "Cariche.htm" << QStringList{"BRT2Funzioni.Cariche"}
                                     << QStringList{"Soci con incarichi"};
        QTest::newRow("CEventi.htm") << "CEventi.htm" << QStringList{"BRT2Funzioni.CEventi"} << QStringList{};
        QTest::newRow("ABeni.htm") << "ABeni.htm" << QStringList{"BRT2Funzioni.Beni"} << QStringList{};
        // The host's own pages, for the screens that register none.
        for (const char* table : {"TabelleBRT2.TNazioni", "TabelleBRT2.AliquoteIva", "TabelleBRT2.TBanche",
                                  "TabelleBRT2.TCasse", "TabelleBRT2.ModalitaDiPagamento", "TabelleBRT2.UMisura",
                                  "TabelleBRT2.MezziDiTrasporto", "TabelleBRT2.AspettoEsterioreBeni",
                                  "TabelleBRT2.CausaliDelTrasporto", "TabelleBRT2.TPorto", "TabelleBRT2.TVettori",
                                  "TabelleBRT2.CausaliDiMagazzino", "TabelleBRT2.VociBilancio", "TabelleBRT2.CatBeni",
                                  "TabelleBRT2.CatSoci"})
            QTest::addRow("Tabelle.htm on %s", table) << "Tabelle.htm" << QStringList{table} << QStringList{};
        QTest::newRow("Articoli.htm") << "Articoli.htm" << QStringList{"BRT2Base.Articoli"} << QStringList{};
        QTest::newRow("Listini.htm") << "Listini.htm" << QStringList{"BRT2Base.Listini", "BRT2Base.Tariffe"}
                                     << QStringList{};
        QTest::newRow("Magazzino.htm")
            << "Magazzino.htm"
            << QStringList{"BRT2Base.MagazzinoC", "BRT2Base.ArticoliFuoriScorta", "BRT2Base.Inventario"}
            << QStringList{};
        QTest::newRow("Lavori.htm") << "Lavori.htm" << QStringList{"BRT2Base.MagazzinoS"} << QStringList{};
        QTest::newRow("Scadenzario.htm") << "Scadenzario.htm" << QStringList{"BRT2Strumenti.Scadenzario"}
                                         << QStringList{};
        QTest::newRow("Rubrica.htm") << "Rubrica.htm" << QStringList{"BRT2Funzioni.Buste"} << QStringList{};
        QTest::newRow("Statistiche.htm")
            << "Statistiche.htm"
            << QStringList{"BRT2Statistiche.Fatturato", "BRT2Statistiche.Acquisti", "BRT2Statistiche.Vendite",
                           "BRT2Statistiche.Clienti", "BRT2Statistiche.Tei", "BRT2Statistiche.PresenzaEventi"}
            << QStringList{};
    }
    void everyQuotedCaptionIsOnTheScreen()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, modules);
        QFETCH(QStringList, shownLater);
        plat::testing::TestFolder folder;
        QVERIFY(copyDeliveredHelp(folder));
        plat::testing::MsgBoxRecorder boxes;
        HostWindow::registerInstalledModules();
        HostWindow host;
        QVERIFY(showHost(host));
        QList<QPointer<QWidget>> screens;
        QSet<QString> captions;
        for (const QString& module : modules) {
            QWidget* screen = host.openModule(module);
            QVERIFY2(screen, qPrintable(module));
            settleEvents();
            screens << screen;
            captions += captionsOf(screen);
        }
        if (qEnvironmentVariableIsSet("BRONTESA_HELP_CAPTIONS")) {
            QStringList all(captions.begin(), captions.end());
            all.sort();
            qInfo("%s: %s", qPrintable(modules.join(QLatin1Char('+'))), qPrintable(all.join(QStringLiteral(" | "))));
        }
        const QList<Quoted> quoted = boldCaptions(page);
        QStringList missing;
        for (const Quoted& q : quoted) {
            if (q.caption == QLatin1String("...")) {
                if (q.beside.isEmpty())
                    missing << QStringLiteral("... (beside what?)");
                else if (std::none_of(screens.begin(), screens.end(),
                                      [&](const QWidget* s) { return s && pickerBeside(s, q.beside); }))
                    missing << QStringLiteral("... beside ") + q.beside;
            } else if (!captions.contains(q.caption) && !shownLater.contains(q.caption)) {
                missing << q.caption;
            }
        }
        for (const QString& later : shownLater)
            QVERIFY2(std::any_of(quoted.begin(), quoted.end(), [&](const Quoted& q) { return q.caption == later; }),
                     qPrintable(page + QStringLiteral(" no longer quotes ") + later));
        QVERIFY2(missing.isEmpty(), qPrintable(page + QStringLiteral(" quotes what its screen lacks: \"") +
                                               missing.join(QStringLiteral("\", \"")) + QLatin1Char('"')));
    }

    // A caller that stores a page and presses F1 itself gets that page,
    // and the fixed page stays stored after it.
    void showHelpOpensThePageItStores()
    {
        plat::testing::TestFolder folder;
        QVERIFY(copyDeliveredHelp(folder));
        QList<QUrl> shown;
        auto old = plat::setUrlHandler([&](const QUrl& u) { shown << u; return true; });
        HostWindow::registerInstalledModules();
        HostWindow host;
        QVERIFY(showHost(host));
        Datovia::Application().ShowHelp(Datovia::Application::HelpAddress(QStringLiteral("Bilancio")));
        plat::setUrlHandler(std::move(old));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(QFileInfo(shown.first().toLocalFile()).fileName(), QStringLiteral("Bilancio.htm"));
        QCOMPARE(plat::GetSetting(plat::kAppName, QStringLiteral("Generale"), QStringLiteral("HelpFile")),
                 QStringLiteral("ms-its:C:\\WINNT\\Help\\concepts.chm::/where_nw.htm"));
    }
};

QTEST_MAIN(TstHelp)
#include "tst_help.moc"
