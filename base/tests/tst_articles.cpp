// The articles registry, driven on the real screen over a private
// database: codes, saving and its refusals, every column written and read
// back, deleting, pages, filter, supplier, prices, the table's upgrade,
// closing and the stock fields.
#include "RegistryFixture.h"

#include "base/articles/ArticlesModule.h"
#include "base/articles/ArticlesPrices.h"
#include "base/articles/ArticlesScreen.h"
#include "base/printing/LabelSources.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/StockGauge.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/controls/PictureBox.h"
#include "platform/files/Settings.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QTest>
#include <cmath>

using namespace BRT2Base;
using namespace plat::testing;

namespace {

// A box of the card, its column, and what the round trip types and reads
// back (numbers are typed in the Italian form and stored as numbers).
struct Field {
    // Object name of the box on the screen. type() and text() look the control up by it, so it
    // must match the name the screen gives the box.
    const char* box;
    // Spliced as it stands into the SELECT that stored() builds, so a column name with blanks or
    // that could clash needs its square brackets here.
    const char* column;
};
// The plain text boxes. Combo boxes and numbers are handled separately in roundTrip(). Two names
// cross over: the box "DescrizioneEstesa" belongs to the column Descrizione, while the combo box
// called "Descrizione" fills [Descrizione estesa].
const Field kTexts[] = {{"CABarre", "CBarre"},
                        {"Fornitore", "fornitore"},
                        {"Modello", "Modello"},
                        {"DescrizioneEstesa", "Descrizione"},
                        {"DescrizioneAltriElementi", "[descrizione altri elementi]"},
                        {"Note", "[note]"},
                        {"Immagine", "immagine"},
                        {"UM", "UM"}};

// Makes a short value from the box name and the round, so the second save can be told from the
// first: "CABarre" in round 1 gives CAB'1, and "UM" gives UM'1 because left(3) accepts shorter
// names. The apostrophe is there so that a column written without proper quoting breaks the save.
QString textFor(const QString& box, const QString& round)
{
    return box.left(3) + QLatin1Char('\'') + round;
}

} // namespace

// Drives the one shared articles screen through real clicks and typing, then checks the result
// both on the controls and in the database. init() gives each test row its own fixture with a
// private database, and cleanup() drops the screen before that fixture. Most tests seed rows with
// f->sql(), call open(), which loads the screen and keeps a borrowed pointer to it, and then act
// through s(). Rows have to be seeded before open() when the first card or the table's upgrade
// depends on them. After the screen is closed, open() must be called again, because the old
// pointer no longer counts.
class TstArticles : public QObject {
    Q_OBJECT

    std::unique_ptr<RegistryFixture> f;
    // Borrowed, not owned: the screen belongs to the articles module and is released through
    // resetArticlesScreen(). Tests that get the screen without open() set this themselves before
    // using s().
    AArticoli* m_screen = nullptr;
    AArticoli* s() { return m_screen; }
    // ListView1 is the list of articles on the first tab. ListView2, asked for by name, is the
    // price overview on the card.
    plat::ListView* list(const char* name = "ListView1") { return control<plat::ListView>(s(), name); }

    // Gets the shared screen, loading it if needed, and brings it to the front. Activation matters
    // for the tests that look at focus and at what happens when a box is left. The zero wait lets
    // the pending show and activation events run before the test goes on.
    AArticoli* open()
    {
        AArticoli* screen = articlesScreen();
        m_screen = screen;
        screen->show();
        screen->activateWindow();
        QTest::qWait(0);
        return screen;
    }
    // Counted from 1: 1 is the list, 2 the card, 3 the picture.
    int tab() { return control<TabStrip>(s(), "TabStrip1")->selectedIndex(); }
    void clickTab(int index)
    {
        // Clicks the tab itself instead of setting the index, so the screen has its chance to
        // refuse the change, as it does for the list during an edit. The index counts from 1 and
        // tabRect() from 0: clickTab(3) clicks the middle of tabRect(2).
        auto* tabs = control<TabStrip>(s(), "TabStrip1");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index - 1).center());
        settle();
    }
    // Selects the list's row of a code (the list sorts its page).
    void pickCode(const QString& code)
    {
        // Rows are picked counting from 1. A code at position 1 gives row 2; a code that is not on
        // the page gives -1 + 1 = 0, which the check below reports. That check leaves just this
        // helper, so the calling test runs on after a failure.
        const int row = int(column(list(), 0).indexOf(code)) + 1;
        QVERIFY2(row > 0, qPrintable(code));
        pickRow(list(), row);
    }
    // Articles AR00001.. in code order, each "Articolo <n>".
    void addInOrder(int count)
    {
        // The recursive query counts up from 1 to the limit, so a count of 3 adds AR00001, AR00002
        // and AR00003. Its first row comes before the limit is tested, so a count of 0 would still
        // add one article. arg() fills the lowest marker, %1, and leaves the %05d meant for
        // SQLite's printf alone.
        f->sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO articoli (Codice, Descrizione) SELECT printf('AR%05d', i), "
                              "'Articolo ' || i FROM n;")
                   .arg(count));
    }
    void addRates()
    {
        // The rate combo shows these as index 0 for 20, 1 for 22 and 2 for 10.5. Tests that set or
        // read an index rely on that order.
        f->sql("insert into aliquoteiva (Codice, Descrizione, Iva) values ('I20', 'Iva 20%', 20), "
               "('I22', 'Iva 22%', 22), ('I10', 'Ridotta 10,5%', 10.5)");
    }
    QString stored(const QString& column, const QString& code)
    {
        // Reads one column of one article as text. The column goes in raw, brackets included,
        // while apostrophes in the code are doubled, so AR'X1 is searched as 'AR''X1'. Real
        // numbers come back in SQLite's form, 4 as "4.0", and a column without a value compares
        // equal to an empty string.
        return f->sql(QStringLiteral("select %1 from articoli where Codice='%2'")
                          .arg(column, QString(code).replace("'", "''")));
    }
    // The table as older databases have it: a narrow description, no
    // marker column.
    void makeOldTable(const QString& extra = {})
    {
        // Replaces the fixture's table, so it has to run before open(), which upgrades the table
        // while loading. Extra columns are appended to the end of the list and must therefore
        // bring their own leading comma, as in ", DescrizioneTmp TEXT(50)".
        f->sql("DROP TABLE articoli");
        f->sql("CREATE TABLE articoli (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT(15) COLLATE NOCASE, "
               "CBarre TEXT(15), fornitore TEXT(255), Modello TEXT(40), [Descrizione estesa] TEXT(255), "
               "[Scorta minima] DOUBLE, [Scorta massima] DOUBLE, giacenza DOUBLE, riordino DOUBLE, "
               "[Costo base] DOUBLE, [costo altri elementi] DOUBLE, [descrizione altri elementi] MEMO, "
               "[note] MEMO, immagine TEXT(255), UM TEXT(10), Iva DOUBLE, Descrizione TEXT(50) COLLATE NOCASE"
               + extra + ")");
    }
    int articles() { return f->sql("select count(*) from articoli").toInt(); }
    // Position of the chosen rate in the combo, or -1 when the article's rate is not among those
    // listed.
    int iva() { return control<plat::ComboBase>(s(), "CmbIva")->listIndex(); }

private slots:
    // Qt Test calls this before each row of a data-driven test as well, so rows cannot see each
    // other's articles, message boxes or queued answers.
    void init() { f = std::make_unique<RegistryFixture>(); }
    void cleanup()
    {
        // The screen goes first, while the fixture with its database is still there. The borrowed
        // pointer is cleared so that the next test cannot reach the old screen.
        resetArticlesScreen();
        m_screen = nullptr;
        f.reset();
    }

    void mainByProgrammaticName()
    {
        // G2 belongs to the suppliers, so it must be missing from the group combo checked below,
        // which shows just Viteria and Cavi.
        f->sql("insert into [categorie soci] (Codice, Descrizione, ClienteFornitore) values "
               "('G1', 'Viteria', 'Articoli'), ('G2', 'Grossisti', 'Fornitori'), ('G3', 'Cavi', 'Articoli')");
        addRates();
        addInOrder(2);
        // Created by name and called late bound, with no compile-time link to the module's class.
        // The unique_ptr owns this module object, not the screen it shows.
        std::unique_ptr<QObject> module(plat::createObject("BRT2Base.Articoli"));
        QVERIFY(module);
        // The argument is passed by reference: Main writes the window's handle over this 0, and
        // the handle is then turned back into a widget.
        QVariantList args{QVariant(qint64(0))};
        plat::callByName(module.get(), "Main", args);
        auto* screen = qobject_cast<AArticoli*>(plat::widgetFor(args.value(0).toLongLong()));
        QVERIFY(screen);
        // Passing false asks for the screen without loading it, so this proves that Main produced
        // the shared instance and not a second one.
        QVERIFY(screen == articlesScreen(false));
        QCOMPARE(screen->objectName(), QString("AArticoli"));
        QVERIFY(!screen->isVisible());
        QCOMPARE(text(screen, "Label1"), QString("Anagrafica articoli"));
        // Loading alone puts the card in front, already filled with the first article, although
        // the window has not been shown.
        QCOMPARE(control<TabStrip>(screen, "TabStrip1")->selectedIndex(), 2);
        QCOMPARE(text(screen, "Codice"), QString("AR00001"));
        QCOMPARE(items(control(screen, "Descrizione")), (QStringList{"Viteria", "Cavi"}));
        QCOMPARE(items(control(screen, "CmbIva")), (QStringList{"Iva 20%", "Iva 22%", "Ridotta 10,5%"}));
        auto* rates = screen->findChild<QListWidget*>("List1");
        QCOMPARE(rates->count(), 3);
        // The rate list runs parallel to the combo and holds the bare number in Italian form:
        // entry 2 is "10,5" beside "Ridotta 10,5%".
        QCOMPARE(rates->item(2)->text(), QString("10,5"));
        for (const char* off : {"Descrizione", "CmbIva", "BtnSalva", "BtnAnnulla", "Command1", "Command2",
                                "Command5", "FCommand1"})
            QVERIFY2(!isEnabled(screen, off), off);
        // A second Main gives the same window without loading it again.
        QVariantList again{QVariant(qint64(0))};
        plat::callByName(module.get(), "Main", again);
        QCOMPARE(again.value(0).toLongLong(), args.value(0).toLongLong());
        QCOMPARE(f->boxes.count(), 0);
    }

    void embeddedLikeTheHost()
    {
        // In a frame as the host's: every resize while it embeds the
        // screen scales it, and the gauge follows the scaled box.
        addInOrder(1);
        // 50 out of 200 fills a quarter of the gauge, which the last width check relies on.
        f->sql("update articoli set [Scorta massima] = 200, giacenza = 50");
        QMdiArea area;
        area.resize(1200, 900);
        area.show();
        m_screen = articlesScreen();
        // The area takes over the subwindow and destroys it when the test ends.
        auto* sub = new QMdiSubWindow;
        sub->setWidget(s());
        area.addSubWindow(sub);
        s()->show();
        sub->showMaximized();
        // Design measures are divided by 15 to get pixels, so 11850 is 790 pixels wide and the
        // wait ends once the screen passes 1027. Maximizing arrives through events, so the width
        // cannot be read straight after showMaximized().
        BRONTESA_WAIT_UNTIL(s()->width() > 11850 / 15 * 1.3, "the screen never took the maximized frame's width");
        // How far the screen has been stretched; the other design measures are multiplied by it.
        // The tab strip's left edge, 2160 / 15 = 144 pixels, should for example sit near 216 at a
        // ratio of 1.5. Small tolerances allow for rounding to whole pixels.
        const double ratio = s()->width() / (11850.0 / 15);
        QVERIFY(ratio > 1.3);
        const QRect tabs = control(s(), "TabStrip1")->geometry();
        QVERIFY2(qAbs(tabs.x() - 2160 / 15 * ratio) <= 2, qPrintable(QString::number(tabs.x())));
        QVERIFY2(qAbs(tabs.right() - s()->width()) <= 4, qPrintable(QString::number(tabs.right())));
        const int gauge = control(s(), "Picture3")->width();
        QVERIFY2(qAbs(gauge - 4335 / 15 * ratio) <= 2, qPrintable(QString::number(gauge)));
        // Taken from the gauge's actual width after scaling, so a bar still measured against the
        // design width of 289 pixels would fail.
        QCOMPARE(control(s(), "Label17")->width(), int(std::lround(gauge / 4.0)));
        // Takes the screen back out before the area is destroyed. Otherwise the subwindow would
        // delete it as its child, and cleanup() would then deal with a screen that is already
        // gone.
        sub->setWidget(nullptr);
    }

    void appearance_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QColor>("at");
        // The sampled pixel lies 7 rows down. Tiled, the ten-pixel image keeps its own size and
        // row 7 is in the blue half. Stretched over a page far taller than that, row 7 is still in
        // the upper, red half. An empty or unreadable mode falls back to stretching.
        QTest::newRow("tiled") << "True" << QColor(Qt::blue);
        QTest::newRow("stretched") << "False" << QColor(Qt::red);
        QTest::newRow("no mode: stretched") << "" << QColor(Qt::red);
        QTest::newRow("not a Boolean: stretched") << "forse" << QColor(Qt::red);
    }
    void appearance()
    {
        // The background: red over blue, ten pixels high.
        QFETCH(QString, mode);
        QFETCH(QColor, at);
        QImage background(10, 10, QImage::Format_RGB32);
        background.fill(Qt::red);
        for (int y = 5; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                background.setPixelColor(x, y, Qt::blue);
        const QString file = f->folder.file("sfondo.png");
        QVERIFY(background.save(file));
        // Both settings are in place before open(), so the screen finds them when it loads.
        plat::SaveSetting(plat::kAppName, "Generale", "Sfondo", file);
        plat::SaveSetting(plat::kAppName, "Generale", "Mode", mode);
        open();
        // Gives the pages a new size first, so the sampled pixel comes from a background laid out
        // again after a resize.
        s()->resize(s()->width() + 20, s()->height() + 20);
        settle();
        // The list covers its own page.
        for (const char* page : {"Cont1", "Cont3"}) {
            const QImage shown = control(s(), page)->grab().toImage();
            QCOMPARE(shown.pixelColor(2, 7), at);
        }
    }

    void emptyTable()
    {
        open();
        QCOMPARE(tab(), 2);
        QCOMPARE(text(s(), "Codice"), QString());
        // With no article there is nothing to change, delete or page through.
        for (const char* off : {"BtnModifica", "BtnElimina", "Command1", "Command2"})
            QVERIFY2(!isEnabled(s(), off), off);
        clickTab(1);
        // No row lies under the pointer, so the double click has to leave the list in front
        // instead of going to an empty card.
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton);
        settle();
        QCOMPARE(tab(), 1);
        clickTab(3);
        QVERIFY(control<Image>(s(), "Anteprima")->picture().isNull());
    }

    void browsePicture_data()
    {
        QTest::addColumn<QString>("chosen"); // "": the dialog is cancelled
        QTest::addColumn<QSize>("preview");
        // The preview's size tells which picture is showing: 10 x 20 is the stored one, 30 x 40
        // the new one. The text file named .png cannot be loaded, so the old preview stays
        // although its path is taken over.
        QTest::newRow("cancelled") << "" << QSize(10, 20);
        QTest::newRow("a picture") << "nuova.png" << QSize(30, 40);
        QTest::newRow("not a picture") << "testo.png" << QSize(10, 20);
    }
    void browsePicture()
    {
        QFETCH(QString, chosen);
        QFETCH(QSize, preview);
        const QString old = f->folder.file("vecchia.png");
        QVERIFY(QImage(10, 20, QImage::Format_RGB32).save(old));
        QVERIFY(QImage(30, 40, QImage::Format_RGB32).save(f->folder.file("nuova.png")));
        QFile notPicture(f->folder.file("testo.png"));
        QVERIFY(notPicture.open(QIODevice::WriteOnly));
        notPicture.write("nessuna immagine");
        notPicture.close();
        f->sql(QStringLiteral("insert into articoli (Codice, immagine) values ('AR00001', '%1')").arg(old));
        open();
        clickTab(3);
        QCOMPARE(control<Image>(s(), "Anteprima")->picture().size(), QSize(10, 20));
        // The browse button works during an edit only.
        QVERIFY(!isEnabled(s(), "Command5"));
        // Starting an edit from the picture tab jumps to the card, so the test has to go back to
        // the picture before it can browse.
        click(s(), "BtnModifica");
        QCOMPARE(tab(), 2);
        clickTab(3);
        if (chosen.isEmpty())
            f->dialogs.cancelNext();
        else
            f->dialogs.answerText(f->folder.file(chosen));
        // The answer has to be queued before this click, because the dialog is opened and answered
        // inside it.
        click(s(), "Command5");
        QCOMPARE(f->dialogs.last().filter, QString("Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.gif"));
        // The path follows the choice even when the file is no picture. A cancelled dialog leaves
        // the old path alone.
        QCOMPARE(text(s(), "Immagine"), chosen.isEmpty() ? old : f->folder.file(chosen));
        QCOMPARE(control<Image>(s(), "Anteprima")->picture().size(), preview);
        // A file that cannot be shown as a picture raises no message here; saving below then
        // stores its path like another.
        QCOMPARE(f->boxes.count(), 0);
        click(s(), "BtnSalva");
        QCOMPARE(stored("immagine", "AR00001"), chosen.isEmpty() ? old : f->folder.file(chosen));
    }

    void labelsButton()
    {
        addInOrder(3);
        // Takes the last digit of the code, so AR00002 gets the barcode 8002 and the three
        // articles can be told apart.
        f->sql("update articoli set CBarre = '800' || substr(Codice, -1)");
        open();
        clickTab(1);
        pickCode("AR00002");
        // The label sheet prints the barcode of the article in the card.
        QString printed;
        // Runs while the label sheet is open, so the barcode is read at the moment the sheet would
        // use it. It must be registered before the click that opens the sheet.
        f->modals.onNext([&](QWidget*) { printed = LabelSources::articleBarcode(); });
        click(s(), "Command4");
        QCOMPARE(f->modals.count(), 1);
        QCOMPARE(f->modals.shown().last().objectName, QString("LabelFrm"));
        QCOMPARE(printed, QString("8002"));
        // The article was just selected in the list and its tab never opened, yet the button has
        // loaded it into the card for the sheet to read.
        QCOMPARE(s()->fieldText("Codice"), QString("AR00002"));
        // During an edit the typed card stays, and the sheet takes it.
        clickTab(2);
        click(s(), "BtnModifica");
        type(s(), "CABarre", "8001234");
        f->modals.onNext([&](QWidget*) { printed = LabelSources::articleBarcode(); });
        click(s(), "Command4");
        // The typed barcode has not been saved, so the value comes from the card and not from the
        // database.
        QCOMPARE(printed, QString("8001234"));
        QCOMPARE(s()->fieldText("CABarre"), QString("8001234"));
        QVERIFY(s()->editing());
    }

    void barcodeLoadsTheScreenHidden()
    {
        addInOrder(2);
        f->sql("update articoli set CBarre = 'B' || Codice");
        // Asking with false must not load anything, which shows that no screen exists before the
        // barcode is requested.
        QVERIFY(articlesScreen(false) == nullptr);
        // With no screen open, the request loads one by itself, and its card starts on the first
        // article: 'B' plus AR00001.
        QCOMPARE(LabelSources::articleBarcode(), QString("BAR00001"));
        m_screen = articlesScreen(false);
        QVERIFY(s());
        QVERIFY(!s()->isVisible());
    }

    void codeProposal_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("proposal");
        // The proposal is the highest code made of AR and five digits, plus one, or AR00000 when
        // no code qualifies. These rows vary what counts as qualifying.
        QTest::newRow("no article") << QStringList{} << "AR00000";
        QTest::newRow("highest of the series") << QStringList{"AR00001", "AR00017", "AR00002", "ARTICOLO"}
                                               << "AR00018";
        // AR99999 plus one would need six digits, so it is passed over and the next lower code
        // counts: AR00041 gives AR00042.
        QTest::newRow("successor too long") << QStringList{"AR00041", "AR99999"} << "AR00042";
        QTest::newRow("other series") << QStringList{"FO00009", "AR00003", "XAR0100"} << "AR00004";
        // The prefix is recognised in small letters too, but the proposal is written in capitals.
        QTest::newRow("letter case") << QStringList{"ar00005"} << "AR00006";
        QTest::newRow("blank after") << QStringList{"AR00008 "} << "AR00009";
        // One has letters after the prefix, one too few digits and one a letter in the last place,
        // so the series starts from the beginning.
        QTest::newRow("none qualifies") << QStringList{"ARTICOLO", "AR1", "AR0000X"} << "AR00000";
    }
    void codeProposal()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, proposal);
        for (const QString& c : codes)
            f->sql(QStringLiteral("insert into articoli (Codice) values ('%1')").arg(c));
        open();
        click(s(), "BtnNuovo");
        // Each new code is proposed as soon as the button is pressed, before anything is typed.
        QCOMPARE(text(s(), "Codice"), proposal);
        // The proposal is saved like a typed code.
        click(s(), "BtnSalva");
        QCOMPARE(f->sql(QStringLiteral("select count(*) from articoli where Codice='%1'").arg(proposal)),
                 QString(codes.contains(proposal) ? "2" : "1"));
    }

    void newArticleDefaults_data()
    {
        QTest::addColumn<int>("fromTab");
        QTest::newRow("from the list") << 1;
        QTest::newRow("from the card") << 2;
        QTest::newRow("from the picture") << 3;
    }
    void newArticleDefaults()
    {
        QFETCH(int, fromTab);
        addRates();
        addInOrder(3);
        // Gives the article shown first a value in many fields, so a new card that kept something
        // from the previous one would be noticed.
        f->sql("update articoli set [Costo base] = 5, giacenza = 7, Iva = 22, [Descrizione estesa] = 'Viteria' "
               "where Codice = 'AR00001'");
        // AR00001 also gets a price list, so the overview is filled before the new card has to
        // empty it.
        f->sql("insert into Listini (Codice, Descrizione) values ('LI00001', 'Base')");
        f->sql("insert into ListiniArticoli (codice, codicearticolo, ricarico, sconto) values "
               "('LI00001', 'AR00001', 10, 0)");
        open();
        clickTab(fromTab);
        click(s(), "BtnNuovo");
        QCOMPARE(tab(), 2);
        // Three articles end at AR00003, so the next free code is AR00004.
        QCOMPARE(text(s(), "Codice"), QString("AR00004"));
        for (const char* cost : {"CostoBase", "CostoAltriElementi", "CostoAcquisto"})
            QCOMPARE(text(s(), cost), QString("0,00"));
        for (const char* stock : {"ScortaMassima", "ScortaMinima", "Giacenza", "Riordino"})
            QCOMPARE(text(s(), stock), QString("0"));
        for (const char* empty : {"CABarre", "DescrizioneEstesa", "Immagine", "Note", "Descrizione"})
            QCOMPARE(text(s(), empty), QString());
        // A new article starts with the first rate, 20, and not with the 22 of the card shown
        // before, which would be index 1.
        QCOMPARE(iva(), 0);
        // The code is already proposed, so typing starts at the barcode.
        QCOMPARE(s()->focusWidget(), control(s(), "CABarre"));
        QCOMPARE(rows(list("ListView2")), (QList<QStringList>{{"Articolo non ancora associato...", "", ""}}));
        // An article not yet saved has no average at all, shown as dots. A stored article without
        // price lists shows "€ 0,00" instead, as priceOverview() checks.
        QCOMPARE(text(s(), "Label30"), QString("Prezzo medio: ..."));
        QCOMPARE(text(s(), "Label10"), QString("Prezzo medio: ..."));
        for (const char* on : {"BtnSalva", "BtnAnnulla", "Descrizione", "CmbIva", "Command5", "FCommand1"})
            QVERIFY2(isEnabled(s(), on), on);
        for (const char* off : {"BtnNuovo", "BtnModifica", "BtnElimina", "BtnCerca"})
            QVERIFY2(!isEnabled(s(), off), off);
        // The code box is opened for typing by unlocking it, not by enabling it like the controls
        // above.
        QVERIFY(!control<FText>(s(), "Codice")->isLocked());
    }

    void saveRefusals_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("style");
        const QString taken = QStringLiteral("Il codice inserito è già presente.");
        // Style 16 is the critical icon, for a missing code; style 64 is the information icon, for
        // a code already in use.
        QTest::newRow("new, empty code") << false << "" << "Inserire un codice." << 16;
        QTest::newRow("new, stored code") << false << "AR00001" << taken << 64;
        QTest::newRow("new, stored code in other case") << false << "ar00001" << taken << 64;
        QTest::newRow("new, apostrophe code stored") << false << "AR'01" << taken << 64;
        QTest::newRow("edit, empty code") << true << "" << "Inserire un codice." << 16;
        QTest::newRow("edit, another's code") << true << "AR00001" << taken << 64;
        // The search for the typed code ignores case and does not leave out the article being
        // edited, so AR00002 cannot be changed into ar00002: it finds itself and is refused.
        QTest::newRow("edit, only the case changed") << true << "ar00002" << taken << 64;
    }
    void saveRefusals()
    {
        QFETCH(bool, edit);
        QFETCH(QString, code);
        QFETCH(QString, prompt);
        QFETCH(int, style);
        addInOrder(2);
        f->sql("insert into articoli (Codice, Descrizione) values ('AR''01', 'Apostrofo')");
        open();
        clickTab(1);
        // Edits the second article, so that AR00001 really is another's code.
        pickCode("AR00002");
        clickTab(2);
        QCOMPARE(text(s(), "Codice"), QString("AR00002"));
        click(s(), edit ? "BtnModifica" : "BtnNuovo");
        type(s(), "Codice", code);
        type(s(), "DescrizioneEstesa", "Nuova");
        // Drops messages raised while loading or typing, so the count below belongs to the save
        // alone.
        f->boxes.clear();
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(f->boxes.last().prompt, prompt);
        QCOMPARE(f->boxes.last().style, style);
        QCOMPARE(f->boxes.last().title, QString("Brontesa 2"));
        // The edit stays open with what was typed; nothing was written.
        QVERIFY(isEnabled(s(), "BtnSalva"));
        QVERIFY(s()->editing());
        QCOMPARE(text(s(), "DescrizioneEstesa"), QString("Nuova"));
        // Two articles in order plus the one with the apostrophe. A refused new article would have
        // made four, and a refused edit would have changed the description checked next.
        QCOMPARE(articles(), 3);
        QCOMPARE(stored("Descrizione", "AR00002"), QString("Articolo 2"));
    }

    void roundTrip()
    {
        f->sql("insert into [categorie soci] (Codice, Descrizione, ClienteFornitore) values "
               "('G1', 'Viteria', 'Articoli'), ('G2', 'Cavi d''acciaio', 'Articoli')");
        // Needed before open(), because the test picks rates by their position in the combo.
        addRates();
        open();
        click(s(), "BtnNuovo");
        type(s(), "Codice", "AR'X1");
        for (const Field& field : kTexts)
            type(s(), field.box, textFor(field.box, "1"));
        // Written as free text instead of being picked from the list; the apostrophe has to
        // survive the save like those in the text boxes.
        control<QComboBox>(s(), "Descrizione")->setEditText("Cavi d'acciaio");
        control<plat::ComboBase>(s(), "CmbIva")->setListIndex(2);
        // Italian form: the point groups thousands and the comma marks decimals. Leaving the box
        // rewrites it as "1.234,50", and the purchase cost becomes 1234.5 + 2.25 = 1236.75.
        type(s(), "CostoBase", "1.234,5");
        type(s(), "CostoAltriElementi", "2,25");
        type(s(), "ScortaMassima", "1.000");
        type(s(), "ScortaMinima", "10");
        type(s(), "Giacenza", "250");
        type(s(), "Riordino", "20");
        QCOMPARE(text(s(), "CostoBase"), QString("1.234,50"));
        QCOMPARE(text(s(), "CostoAcquisto"), QString("1.236,75"));
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.prompts(), QStringList());
        QVERIFY(!s()->editing());
        // A successful save returns to the list; a refused one stays on the card.
        QCOMPARE(tab(), 1);

        const QString code = QStringLiteral("AR'X1");
        for (const Field& field : kTexts)
            QCOMPARE(stored(QLatin1String(field.column), code), textFor(QLatin1String(field.box), "1"));
        QCOMPARE(stored("[Descrizione estesa]", code), QString("Cavi d'acciaio"));
        const struct {
            const char* column;
            const char* value;
        } numbers[] = {{"[Costo base]", "1234.5"}, {"[costo altri elementi]", "2.25"}, {"[Scorta massima]", "1000.0"},
                       {"[Scorta minima]", "10.0"},  {"giacenza", "250.0"},             {"riordino", "20.0"},
                       {"Iva", "10.5"}};
        for (const auto& n : numbers) {
            // SQLite would accept text even in a DOUBLE column, so the stored type is checked too:
            // a value written in Italian form, such as '1234,5', would be kept as text.
            QCOMPARE(f->sql(QStringLiteral("select typeof(%1) from articoli where ID = 1").arg(n.column)),
                     QString("real"));
            // Both sides go through the same rounding inside SQLite, which avoids comparing the
            // text forms of floating-point numbers. The expected value is put in unquoted, as a
            // number.
            QCOMPARE(f->sql(QStringLiteral("select printf('%.1f', %1) = printf('%.1f', %2) from articoli where ID = 1")
                                .arg(n.column, n.value)),
                     QString("1"));
        }

        // The card shows it back as typed (the picture's file is missing);
        // then every box changes and the code too: the same row takes it
        // all.
        clickTab(2);
        // The stored path, Imm'1, names no file, so showing the card raises one message. It is
        // cleared below so that the second save can be checked for silence.
        QCOMPARE(f->boxes.count(), 1);
        QVERIFY2(f->boxes.last().prompt.startsWith("Impossibile trovare il file \""), qPrintable(f->boxes.last().prompt));
        QVERIFY2(f->boxes.last().prompt.contains("\"Percorso immagine:\""), qPrintable(f->boxes.last().prompt));
        QCOMPARE(f->boxes.last().style, 16);
        f->boxes.clear();
        QCOMPARE(text(s(), "Codice"), code);
        QCOMPARE(text(s(), "CostoBase"), QString("1.234,50"));
        QCOMPARE(text(s(), "ScortaMassima"), QString("1.000"));
        QCOMPARE(text(s(), "Descrizione"), QString("Cavi d'acciaio"));
        QCOMPARE(iva(), 2);
        click(s(), "BtnModifica");
        type(s(), "Codice", "AR'X2");
        for (const Field& field : kTexts)
            type(s(), field.box, textFor(field.box, "2"));
        control<QComboBox>(s(), "Descrizione")->setEditText("Viteria");
        control<plat::ComboBase>(s(), "CmbIva")->setListIndex(0);
        // An emptied cost is saved as 0, not as a missing value; the check at the end expects
        // "0.0".
        type(s(), "CostoBase", "");
        type(s(), "Giacenza", "3");
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.prompts(), QStringList());
        QCOMPARE(articles(), 1);
        // The same ID under the new code shows that the row was updated. Deleting and adding it
        // again would have given another ID.
        QCOMPARE(f->sql("select ID from articoli where Codice = 'AR''X2'"), QString("1"));
        for (const Field& field : kTexts)
            QCOMPARE(stored(QLatin1String(field.column), "AR'X2"), textFor(QLatin1String(field.box), "2"));
        QCOMPARE(stored("[Descrizione estesa]", "AR'X2"), QString("Viteria"));
        QCOMPARE(stored("[Costo base]", "AR'X2"), QString("0.0"));
        QCOMPARE(stored("giacenza", "AR'X2"), QString("3.0"));
        // Index 0 of the combo is the rate of 20, chosen above in place of 10.5.
        QCOMPARE(stored("Iva", "AR'X2"), QString("20.0"));
    }

    // Another workstation deleted the article being changed.
    void articleDeletedElsewhere()
    {
        addInOrder(1);
        open();
        click(s(), "BtnModifica");
        type(s(), "Modello", "M2");
        // Goes straight to the database while the card is being edited, so the screen learns of it
        // when it tries to save.
        f->sql("delete from articoli");
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.last().prompt, QString("Il record non esiste più: è stato eliminato da un'altra postazione."));
        QCOMPARE(f->boxes.last().title, QString("Brontesa 2"));
        QVERIFY(s()->editing());
        QCOMPARE(text(s(), "Modello"), QString("M2"));
        // The save must not bring the deleted article back as a new row; the typed values remain
        // on the card only.
        QCOMPARE(articles(), 0);
    }

    void refusedWriteKeepsTheEdit_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("statement");
        QTest::newRow("new") << "BtnNuovo" << "INSERT";
        QTest::newRow("edit") << "BtnModifica" << "UPDATE";
    }
    void refusedWriteKeepsTheEdit()
    {
        QFETCH(QString, button);
        QFETCH(QString, statement);
        addInOrder(1);
        // Lets the database itself refuse the statement. The trigger's text, "rifiutato", must
        // reach the user, and the same trigger on the other statement would not fire, so each row
        // tests its own way of saving.
        f->sql(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON articoli BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                   .arg(statement));
        open();
        click(s(), button);
        type(s(), "Modello", "M'1");
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.count(), 1);
        QVERIFY(f->boxes.last().prompt.contains("rifiutato"));
        QCOMPARE(f->boxes.last().title, QString("Brontesa 2"));
        QVERIFY(s()->editing());
        QVERIFY(isEnabled(s(), "BtnSalva"));
        QCOMPARE(text(s(), "Modello"), QString("M'1"));
        QCOMPARE(tab(), 2);
        QCOMPARE(articles(), 1);
        // For the edit, the old row is unchanged; for the new article, the count above shows that
        // nothing was added.
        QCOMPARE(stored("Modello", "AR00001"), QString());
    }

    void rateNotListedIsKept()
    {
        addRates();
        f->sql("insert into articoli (Codice, Iva) values ('AR00001', 4)");
        open();
        // 4 is not among 20, 22 and 10.5, so nothing is selected. Saving must then leave the
        // stored rate alone instead of writing an empty or first one.
        QCOMPARE(iva(), -1);
        click(s(), "BtnModifica");
        // Changes a field unrelated to the rate, so the save has something to write.
        type(s(), "Modello", "M");
        click(s(), "BtnSalva");
        QCOMPARE(stored("Iva", "AR00001"), QString("4.0"));
    }

    void deleteArticle_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("fromTab");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("left");
        // Sorted by code: an apostrophe comes before the digits, so AR'04 stands ahead of AR00001
        // here and in the list.
        const QStringList all{"AR'04", "AR00001", "AR00002", "AR00003"};
        QTest::newRow("answered No") << int(plat::vbNo) << 1 << "AR00002" << all;
        QTest::newRow("from the list") << int(plat::vbYes) << 1 << "AR00002"
                                       << QStringList{"AR'04", "AR00001", "AR00003"};
        QTest::newRow("from the card") << int(plat::vbYes) << 2 << "AR00002"
                                       << QStringList{"AR'04", "AR00001", "AR00003"};
        QTest::newRow("from the picture") << int(plat::vbYes) << 3 << "AR00002"
                                          << QStringList{"AR'04", "AR00001", "AR00003"};
        QTest::newRow("apostrophe code from the card") << int(plat::vbYes) << 2 << "AR'04"
                                                       << QStringList{"AR00001", "AR00002", "AR00003"};
    }
    void deleteArticle()
    {
        QFETCH(int, answer);
        QFETCH(int, fromTab);
        QFETCH(QString, target);
        QFETCH(QStringList, left);
        addInOrder(3);
        f->sql("insert into articoli (Codice) values ('AR''04')");
        f->sql("insert into Listini (Codice, Descrizione) values ('LI00001', 'Base')");
        // Ties AR00002 to a price list, to show that deleting the article does not take that row
        // with it.
        f->sql("insert into ListiniArticoli (codice, codicearticolo) values ('LI00001', 'AR00002')");
        open();
        clickTab(1);
        pickCode(target);
        if (fromTab != 1)
            clickTab(fromTab);
        // Must be queued before the click, since the question is asked and answered within it.
        f->boxes.answerNext(answer);
        click(s(), "BtnElimina");
        QCOMPARE(f->boxes.last().prompt, QString("Si desidera eliminare il record selezionato?\n") + target);
        // 36 is the Yes/No buttons, 4, plus the question icon, 32.
        QCOMPARE(f->boxes.last().style, 36);
        // The inner query puts the codes in order before they are joined, so the text can be
        // compared with the expected list as it stands.
        QCOMPARE(f->sql("select group_concat(Codice, ',') from (select Codice from articoli order by Codice)"),
                 left.join(','));
        QCOMPARE(tab(), fromTab);
        // The list is already up to date even when the deletion was made from the card or the
        // picture.
        QCOMPARE(column(list(), 0), left);
        // The card then shows the first row of the page.
        if (answer == plat::vbYes && fromTab != 1)
            QCOMPARE(text(s(), "Codice"), left.first());
        // The price-list rows keep the code.
        QCOMPARE(f->sql("select count(*) from ListiniArticoli"), QString("1"));
    }

    void paging_data()
    {
        QTest::addColumn<int>("total");
        // Each step: button, first and last code shown, then whether
        // "< Precedenti" and "Successivi >" are enabled.
        QTest::addColumn<QStringList>("steps");
        // A page holds 500 articles, so exactly 500 leave both buttons off: a full page alone does
        // not mean that another follows.
        QTest::newRow("500 rows") << 500 << QStringList{"load AR00001 AR00500 0 0"};
        QTest::newRow("501 rows") << 501
                                  << QStringList{"load AR00001 AR00500 0 1", "Command2 AR00501 AR00501 1 0",
                                                 "Command1 AR00001 AR00500 0 1"};
        // Goes to the end and back again: the last page holds one article, and the way back has to
        // land on the same page limits as the way forward.
        QTest::newRow("1001 rows") << 1001
                                   << QStringList{"load AR00001 AR00500 0 1", "Command2 AR00501 AR01000 1 1",
                                                  "Command2 AR01001 AR01001 1 0", "Command1 AR00501 AR01000 1 1",
                                                  "Command1 AR00001 AR00500 0 1"};
        // Clicking the list's tab while it is in front returns to the first page, so the next step
        // forward starts from AR00501 again.
        QTest::newRow("1200 rows, list tab resets")
            << 1200 << QStringList{"load AR00001 AR00500 0 1", "Command2 AR00501 AR01000 1 1", "tab AR00001 AR00500 0 1",
                                   "Command2 AR00501 AR01000 1 1", "Command2 AR01001 AR01200 1 0"};
    }
    void paging()
    {
        QFETCH(int, total);
        QFETCH(QStringList, steps);
        addInOrder(total);
        open();
        clickTab(1);
        for (const QString& step : steps) {
            // "Command2 AR00501 AR00501 1 0" splits into the button, the first and last code, and
            // the state of Command1 and Command2. "load" clicks nothing and checks the page as it
            // first appears.
            const QStringList p = step.split(' ');
            if (p[0] == QLatin1String("tab"))
                clickTab(1);
            else if (p[0] != QLatin1String("load"))
                click(s(), p[0]);
            const QStringList codes = column(list(), 0);
            QVERIFY2(!codes.isEmpty(), qPrintable(step));
            QCOMPARE(codes.first(), p[1]);
            QCOMPARE(codes.last(), p[2]);
            QCOMPARE(isEnabled(s(), "Command1"), p[3] == QLatin1String("1"));
            QCOMPARE(isEnabled(s(), "Command2"), p[4] == QLatin1String("1"));
        }
    }

    void sortedByAHeaderFromThenOn()
    {
        // By code the descriptions run Vite, Bullone, Dado, so sorting by description gives a
        // visibly different order.
        f->sql("insert into articoli (Codice, Descrizione) values ('AR00001', 'Vite'), ('AR00002', 'Bullone'), "
               "('AR00003', 'Dado')");
        open();
        clickTab(1);
        // A click on the header of "Descrizione".
        emit list()->header()->sectionClicked(1);
        settle();
        QCOMPARE(column(list(), 1), (QStringList{"Bullone", "Dado", "Vite"}));
        // Clicking the tab fills the list from its first page again, and the chosen sorting has to
        // outlive that.
        clickTab(1);
        QCOMPARE(column(list(), 1), (QStringList{"Bullone", "Dado", "Vite"}));
    }

    void filter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("barcode with apostrophe") << "Codice a barre:" << "uguale a" << "80'12" << QStringList{"AR00002"};
        // "vit" finds both Viteria and Viterie, so the comparison ignores case. "Gruppo:" looks in
        // [Descrizione estesa].
        QTest::newRow("group starts with") << "Gruppo:" << "inizia con" << "vit" << QStringList{"AR00001", "AR00003"};
        // The whole value is compared as text, so nothing matches. If its quotes ended the
        // literal, the condition '1'='1' would return all three articles.
        QTest::newRow("injection stays a literal") << "Note:" << "uguale a" << "x' or '1'='1" << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QStringList, codes);
        // Inserted out of order, so the later check for AR00001 to AR00003 proves the sorting and
        // not the order of insertion.
        f->sql("insert into articoli (Codice, CBarre, [Descrizione estesa]) values ('AR00003', '111', 'Viterie'), "
               "('AR00001', '222', 'Viteria'), ('AR00002', '80''12', 'Cavi')");
        open();
        // The filter dialog is answered while the click below runs, so the answer is prepared
        // first.
        f->answerFilter(field, op, value);
        click(s(), "BtnCerca");
        QCOMPARE(text(s(), "BtnCerca"), QString("Filtro attivo"));
        QCOMPARE(tab(), 1);
        QStringList shown = column(list(), 0);
        // Sorts a copy of the codes: these checks are about which articles match, not their order.
        shown.sort();
        QCOMPARE(shown, codes);
        // The same button works as a switch: pressed while a filter is active, it removes the
        // filter without asking and leaves just the ordering.
        click(s(), "BtnCerca");
        QCOMPARE(text(s(), "BtnCerca"), QString("Filtro non attivo"));
        QCOMPARE(s()->filterTail(), QString(" order by codice"));
        QCOMPARE(column(list(), 0), (QStringList{"AR00001", "AR00002", "AR00003"}));
        QCOMPARE(articles(), 3);

        // Opened again, the list keeps the filter last set, and the
        // button starts released.
        f->answerFilter(field, op, value);
        click(s(), "BtnCerca");
        s()->close();
        settle();
        // The closed screen is gone, so this loads a new one, which shows that the filter is kept
        // outside the screen itself.
        open();
        QCOMPARE(text(s(), "BtnCerca"), QString("Filtro non attivo"));
        clickTab(1);
        shown = column(list(), 0);
        shown.sort();
        QCOMPARE(shown, codes);
    }

    void supplierPick_data()
    {
        QTest::addColumn<int>("row"); // 0: the picker is cancelled
        QTest::addColumn<QString>("supplier");
        // The first supplier has both a company name and a person's name, and the company name
        // wins. The second has no company name, so name and surname are joined.
        QTest::newRow("company name") << 1 << "(Cod. FO00001) Ditta Uno";
        QTest::newRow("name and surname") << 2 << "(Cod. FO00002) Mario Rossi";
        QTest::newRow("cancelled") << 0 << "scritto a mano";
    }
    void supplierPick()
    {
        QFETCH(int, row);
        QFETCH(QString, supplier);
        f->sql("insert into fornitori (Codice, [Ragione sociale], Nome, Cognome) values "
               "('FO00001', 'Ditta Uno', 'Anna', 'Bianchi'), ('FO00002', '', 'Mario', 'Rossi')");
        addInOrder(1);
        open();
        click(s(), "BtnModifica");
        type(s(), "Fornitore", "scritto a mano");
        // Runs while the picker is open and stands in for the user. It is registered before the
        // click, and row is captured by value.
        f->modals.onNext([row](QWidget* d) {
            if (row == 0) {
                click(d, "BtnAnnulla");
                return;
            }
            pickRow(control<plat::ListView>(d, "ListView1"), row);
            click(d, "BtnSeleziona");
        });
        click(s(), "FCommand1");
        QCOMPARE(f->modals.count(), 1);
        // After cancelling, the text typed by hand is still there.
        QCOMPARE(text(s(), "Fornitore"), supplier);
        click(s(), "BtnSalva");
        // The column holds the whole text, code and name together, just as the box shows it.
        QCOMPARE(stored("fornitore", "AR00001"), supplier);
    }

    void priceOverview_data()
    {
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QList<QStringList>>("lists"); // description, markup, discount
        QTest::addColumn<QList<QStringList>>("shown");
        QTest::addColumn<QString>("netMean");
        QTest::addColumn<QString>("grossMean");
        // The discount reduces the markup, not the price. List A: 30 less 10% is 27, so 127.00 net
        // and 127 * 1.2 = 152.40 gross. List B: 110.00 and 132.00. The averages are (127 + 110) /
        // 2 = 118.50 and (152.40 + 132) / 2 = 142.20.
        QTest::newRow("two lists") << "100" << "20"
                                   << QList<QStringList>{{"Listino A", "30", "10"}, {"Listino B", "10", "0"}}
                                   << QList<QStringList>{{"Listino A", "€ 127,00", "€ 152,40"},
                                                         {"Listino B", "€ 110,00", "€ 132,00"}}
                                   << "€ 118,50" << "€ 142,20";
        // The markup of 250 is fully discounted, which leaves the cost of 1000. A discount on the
        // price would have given 0.
        QTest::newRow("full discount removes the markup only")
            << "1000" << "20" << QList<QStringList>{{"Saldi", "25", "100"}}
            << QList<QStringList>{{"Saldi", "€ 1.000,00", "€ 1.200,00"}} << "€ 1.000,00" << "€ 1.200,00";
        // The rate is the one stored with the article, whether or not it is in the rate table: 110
        // * 1.04 = 114.40, so a gross price is shown.
        QTest::newRow("rate not listed: no gross price")
            << "100" << "4" << QList<QStringList>{{"Base", "10", "0"}}
            << QList<QStringList>{{"Base", "€ 110,00", "€ 114,40"}} << "€ 110,00" << "€ 114,40";
        // NULL goes into the statement unquoted, so the article really has no rate, and gross
        // equals net.
        QTest::newRow("no rate counts as 0") << "100" << "NULL" << QList<QStringList>{{"Base", "10", "0"}}
                                             << QList<QStringList>{{"Base", "€ 110,00", "€ 110,00"}} << "€ 110,00"
                                             << "€ 110,00";
        // The placeholder row is the overview's content here, and the list is disabled; the
        // averages are 0 instead of a division by no lists.
        QTest::newRow("no list") << "100" << "20" << QList<QStringList>{}
                                 << QList<QStringList>{{"Articolo non ancora associato...", "", ""}} << "€ 0,00"
                                 << "€ 0,00";
    }
    void priceOverview()
    {
        QFETCH(QString, cost);
        QFETCH(QString, rate);
        QFETCH(QList<QStringList>, lists);
        QFETCH(QList<QStringList>, shown);
        QFETCH(QString, netMean);
        QFETCH(QString, grossMean);
        addRates();
        // AR00002 is there to be left out: its markup of 99 on the same lists would shift prices
        // and averages if the overview did not keep to the article shown.
        f->sql(QStringLiteral("insert into articoli (Codice, [Costo base], [costo altri elementi], Iva) values "
                              "('AR00001', %1, 0, %2), ('AR00002', 1, 0, 20)")
                   .arg(cost, rate));
        int n = 0;
        for (const QStringList& l : lists) {
            // Pads the running number to five places, so the first list is LI00001 and the second
            // LI00002.
            const QString code = QStringLiteral("LI%1").arg(++n, 5, 10, QLatin1Char('0'));
            f->sql(QStringLiteral("insert into Listini (Codice, Descrizione) values ('%1', '%2')").arg(code, l[0]));
            f->sql(QStringLiteral("insert into ListiniArticoli (codice, codicearticolo, ricarico, sconto) values "
                                  "('%1', 'AR00001', %2, %3), ('%1', 'AR00002', 99, 0)")
                       .arg(code, l[1], l[2]));
        }
        open();
        QCOMPARE(text(s(), "Codice"), QString("AR00001"));
        QCOMPARE(rows(list("ListView2")), shown);
        QCOMPARE(list("ListView2")->isEnabled(), !lists.isEmpty());
        QCOMPARE(text(s(), "Label30"), "Prezzo medio (iva esclusa): " + netMean);
        QCOMPARE(text(s(), "Label10"), "Prezzo media (iva inclusa): " + grossMean);
        QVERIFY(isEnabled(s(), "BtnModifica"));
    }

    void cardPrices_data()
    {
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("markup");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("vat");
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("gross");
        // Checks the calculation by itself, without screen or database: a markup of 30 less 10% is
        // 27, so 127 net, and 20% on top makes 152.4.
        QTest::newRow("worked example") << 100.0 << 30.0 << 10.0 << 20.0 << 127.0 << 152.4;
        QTest::newRow("discount of the markup only") << 100.0 << 30.0 << 100.0 << 22.0 << 100.0 << 122.0;
        // With no markup there is nothing to discount, so the net price stays at 12.5, and 10% VAT
        // makes 13.75.
        QTest::newRow("no markup") << 12.5 << 0.0 << 50.0 << 10.0 << 12.5 << 13.75;
        QTest::newRow("no cost") << 0.0 << 30.0 << 10.0 << 20.0 << 0.0 << 0.0;
    }
    void cardPrices()
    {
        QFETCH(double, cost);
        QFETCH(double, markup);
        QFETCH(double, discount);
        QFETCH(double, vat);
        QFETCH(double, net);
        QFETCH(double, gross);
        const CardPrice p = cardPrice(cost, markup, discount, vat);
        // qFuzzyCompare does not work against 0, which the row without a cost expects, so both
        // sides are moved up by 1.
        QVERIFY(qFuzzyCompare(1 + p.net, 1 + net));
        QVERIFY(qFuzzyCompare(1 + p.gross, 1 + gross));
    }

    void upgradeRunsOnceAndKeepsDescriptions()
    {
        makeOldTable();
        f->sql("insert into articoli (Codice, Descrizione) values ('AR00001', 'Vite d''acciaio'), "
               "('AR00002', 'Dado')");
        // Loading the screen is what upgrades the table.
        open();
        QCOMPARE(f->boxes.count(), 0);
        // The column Upg marks the table as upgraded.
        QCOMPARE(f->sql("select count(*) from pragma_table_info('articoli') where name = 'Upg'"), QString("1"));
        QCOMPARE(f->sql("select type from pragma_table_info('articoli') where name = 'Descrizione'"),
                 QString("Text (255)"));
        // The descriptions pass through a temporary column during the widening, and none may be
        // left behind.
        QCOMPARE(f->sql("select count(*) from pragma_table_info('articoli') where name = 'DescrizioneTmp'"),
                 QString("0"));
        QCOMPARE(stored("Descrizione", "AR00001"), QString("Vite d'acciaio"));
        // The widened column still compares without regard to case.
        QCOMPARE(f->sql("select Codice from articoli where Descrizione = 'DADO'"), QString("AR00002"));
        QCOMPARE(column(list(), 1), (QStringList{"Vite d'acciaio", "Dado"}));

        // Closed and opened again: nothing more to do.
        const QString schema = f->sql("select sql from sqlite_master where name = 'articoli'");
        s()->close();
        settle();
        open();
        QCOMPARE(f->boxes.count(), 0);
        // The stored table definition is compared word for word, so a second upgrade that rebuilt
        // or added a column would show.
        QCOMPARE(f->sql("select sql from sqlite_master where name = 'articoli'"), schema);
        QCOMPARE(articles(), 2);
    }

    void failedUpgradeChangesNothing()
    {
        // A temporary column left behind makes the first step fail.
        makeOldTable(", DescrizioneTmp TEXT(50)");
        f->sql("insert into articoli (Codice, Descrizione) values ('AR00001', 'Vite')");
        // Connecting first declares the notes as text; the widening then
        // changes nothing more.
        const QString before =
            f->sql("select sql from sqlite_master where name = 'articoli'").replace(" MEMO,", " MEMO TEXT,");
        open();
        // The failure is reported once, and loading continues: the list below still shows the
        // article.
        QCOMPARE(f->boxes.count(), 1);
        QVERIFY2(f->boxes.last().prompt.contains("la colonna \"DescrizioneTmp\" c'è già"),
                 qPrintable(f->boxes.last().prompt));
        QCOMPARE(f->boxes.last().title, QString("Brontesa 2"));
        // The whole definition must be as it was, marker column included, or the next load would
        // take the table for upgraded.
        QCOMPARE(f->sql("select sql from sqlite_master where name = 'articoli'"), before);
        QCOMPARE(stored("Descrizione", "AR00001"), QString("Vite"));
        QCOMPARE(column(list(), 0), (QStringList{"AR00001"}));

        // Once the leftover is gone, the next load upgrades the table.
        s()->close();
        settle();
        f->sql("ALTER TABLE articoli DROP COLUMN DescrizioneTmp");
        open();
        // Still the message from the first attempt, so the second one ran without an error.
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(f->sql("select count(*) from pragma_table_info('articoli') where name = 'Upg'"), QString("1"));
        QCOMPARE(stored("Descrizione", "AR00001"), QString("Vite"));
    }

    void closeRefusedWhileEditing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("new") << "BtnNuovo";
        QTest::newRow("edit") << "BtnModifica";
    }
    void closeRefusedWhileEditing()
    {
        QFETCH(QString, button);
        addInOrder(1);
        open();
        click(s(), button);
        click(s(), "BtnChiudi");
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(f->boxes.last().prompt, QString("I dati non sono stati salvati.\n"
                                                 "Premere \"Salva\" per conservarli oppure \"Annulla\" per scartarli, poi chiudere di nuovo."));
        QCOMPARE(f->boxes.last().style, 16);
        QVERIFY(s()->isVisible());
        // Refusing to close must keep the screen loaded as well as visible, otherwise the edit
        // could not go on.
        QVERIFY(s()->isLoaded());
        // The list cannot be shown either; the card keeps what was typed,
        // also across the picture's tab.
        type(s(), "Modello", "scritto");
        clickTab(1);
        // The click on the list's tab is turned down and the card stays in front, while the
        // picture's tab may be visited during the edit.
        QCOMPARE(tab(), 2);
        clickTab(3);
        clickTab(2);
        QCOMPARE(text(s(), "Modello"), QString("scritto"));
        click(s(), "BtnAnnulla");
        // Cancelling goes back to the stored article, both from a new card and from a changed one.
        QCOMPARE(text(s(), "Codice"), QString("AR00001"));
        QCOMPARE(text(s(), "Modello"), QString());
        click(s(), "BtnChiudi");
        // The count has not moved from the first refusal: with the edit cancelled, closing asks
        // nothing.
        QCOMPARE(f->boxes.count(), 1);
        // Closing finishes through pending events, so the screen is gone only after they have run.
        settle();
        QVERIFY(articlesScreen(false) == nullptr);
        // The next use loads the screen again.
        open();
        QVERIFY(s()->isLoaded());
        QCOMPARE(text(s(), "Codice"), QString("AR00001"));
    }

    void costFields()
    {
        open();
        click(s(), "BtnNuovo");
        auto* base = control<FText>(s(), "CostoBase");
        // Typed without leaving the box, so the text is seen before it is formatted. The letter is
        // dropped as it is typed, and 1x0 becomes 10.
        typeStaying(base, "1x0");
        QCOMPARE(base->text(), QString("10"));
        QTest::keyClick(base, Qt::Key_Backspace);
        QTest::keyClicks(base, "0");
        auto* others = control<FText>(s(), "CostoAltriElementi");
        focusByClick(others);
        QCOMPARE(others->selLength(), 4); // "0,00" selected on entry
        // Typing replaces the selected "0,00" instead of adding to it.
        QTest::keyClicks(others, "2,5");
        QCOMPARE(others->text(), QString("2,5"));
        // 10 + 2.5, worked out while the second box still has the focus and its text is not yet
        // formatted.
        QCOMPARE(text(s(), "CostoAcquisto"), QString("12,50"));
        // While a cost is no number, the purchase cost stays; an empty
        // cost is none, as an emptied box reads once left.
        control<FText>(s(), "CostoBase")->setText("x");
        QCOMPARE(text(s(), "CostoAcquisto"), QString("12,50"));
        control<FText>(s(), "CostoBase")->setText("");
        // An empty cost counts as 0, which leaves the other cost of 2.50.
        QCOMPARE(text(s(), "CostoAcquisto"), QString("2,50"));
        type(s(), "CostoBase", "");
        QCOMPARE(text(s(), "CostoBase"), QString("0,00"));
        QCOMPARE(text(s(), "CostoAcquisto"), QString("2,50"));
    }

    // A cost typed with a half cent rounds as "#,0.00" prints it, halves
    // away from zero: the box, the stored cost and the list price agree.
    void typedHalfCentRoundsUp()
    {
        addRates();
        f->sql("insert into Listini (Codice, Descrizione) values ('LI00001', 'Base')");
        // The link goes by the article's code, so it can be there before the article is saved
        // under that code.
        f->sql("insert into ListiniArticoli (codice, codicearticolo, ricarico, sconto) values "
               "('LI00001', 'AR00001', 15, 0)");
        open();
        click(s(), "BtnNuovo");
        type(s(), "Codice", "AR00001");
        type(s(), "DescrizioneEstesa", "Vite");
        auto* base = control<FText>(s(), "CostoBase");
        typeInto(base, "2,345");
        QCOMPARE(base->text(), QString("2,35"));
        QCOMPARE(text(s(), "CostoAcquisto"), QString("2,35"));
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.prompts(), QStringList());
        // The rounded amount is stored, so the box reads the same when the article is shown again.
        QCOMPARE(stored("[Costo base]", "AR00001"), QString("2.35"));
        clickTab(2);
        QCOMPARE(text(s(), "CostoBase"), QString("2,35"));
        // 2.35 with a markup of 15% is 2.7025, shown as 2,70. The new article has the first rate,
        // 20, so gross is 3.243, shown as 3,24.
        QCOMPARE(rows(list("ListView2")), (QList<QStringList>{{"Base", "€ 2,70", "€ 3,24"}}));
    }

    void stockGauge_data()
    {
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("shownMinimum");
        QTest::addColumn<double>("bar"); // of the gauge's width
        QTest::newRow("a quarter") << "200" << "20" << "50" << "20" << 0.25;
        QTest::newRow("no stock") << "200" << "20" << "0" << "20" << 0.0;
        // Without a maximum there is nothing to measure against, so the bar is empty instead of
        // dividing by 0.
        QTest::newRow("no maximum") << "0" << "0" << "50" << "0" << 0.0;
        // 300 out of 200 gives one and a half times the gauge's width: the bar is not cut off at
        // the maximum.
        QTest::newRow("above the maximum") << "200" << "20" << "300" << "20" << 1.5;
        // Typed, it stays as typed: leaving it names it, "Salva" refuses it.
        QTest::newRow("minimum above the maximum") << "200" << "300" << "100" << "300" << 0.5;
    }
    void stockGauge()
    {
        QFETCH(QString, maximum);
        QFETCH(QString, minimum);
        QFETCH(QString, stock);
        QFETCH(QString, shownMinimum);
        QFETCH(double, bar);
        open();
        click(s(), "BtnNuovo");
        // The maximum goes in first, because the minimum is checked against it as soon as its box
        // is left.
        type(s(), "ScortaMassima", maximum);
        type(s(), "ScortaMinima", minimum);
        type(s(), "Giacenza", stock);
        QCOMPARE(text(s(), "ScortaMinima"), shownMinimum);
        const int width = control(s(), "Picture3")->width();
        // The expected width is rounded to a whole pixel in the same manner as the share: a
        // quarter of 289 pixels, 72.25, gives 72.
        QCOMPARE(control(s(), "Label17")->width(), int(std::lround(width * bar)));
        QCOMPARE(text(s(), "LGiacenza"), stock);
        // The marker's place comes from the shared gauge function, given the texts as the boxes
        // show them, so the screen has to agree with it whatever width the gauge has.
        const int minimumAt = StockGauge::position(width, maximum, shownMinimum);
        QCOMPARE(control(s(), "LSCMinimaP")->x(), minimumAt);
    }

    // A minimum typed above the maximum is named when left and refused at
    // "Salva"; lowering it lets the card be saved.
    void typedMinimumAboveMaximumIsRefused()
    {
        open();
        click(s(), "BtnNuovo");
        type(s(), "Codice", "AR00009");
        type(s(), "ScortaMassima", "200");
        // Drops earlier messages, so the count shows that leaving the minimum raised exactly one.
        f->boxes.clear();
        type(s(), "ScortaMinima", "300");
        QCOMPARE(text(s(), "ScortaMinima"), QString("300"));
        const QString named = QStringLiteral("Il campo \"Scorta minima\" non può superare la scorta massima (200).");
        QCOMPARE(f->boxes.count(), 1);
        QVERIFY2(f->boxes.last().prompt.startsWith(named), qPrintable(f->boxes.last().prompt));
        // The maximum typed lower than the minimum leaves the minimum alone.
        type(s(), "ScortaMassima", "150");
        // The typed 300 is not lowered to fit, neither by the warning nor by the new maximum.
        QCOMPARE(text(s(), "ScortaMinima"), QString("300"));
        f->boxes.clear();
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.count(), 1);
        // Compared without the limit in brackets, since the maximum has changed from 200 to 150
        // since the first message.
        QVERIFY2(f->boxes.last().prompt.startsWith(QStringLiteral("Il campo \"Scorta minima\" non può superare")),
                 qPrintable(f->boxes.last().prompt));
        QCOMPARE(f->sql("select count(*) from articoli"), QString("0"));
        type(s(), "ScortaMinima", "100");
        f->boxes.clear();
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        // The values saved are the last ones typed, 100 under the maximum of 150, stored as real
        // numbers.
        QCOMPARE(f->sql("select [Scorta minima] || ';' || [Scorta massima] from articoli"), QString("100.0;150.0"));
    }

    void storedMinimumAboveMaximum()
    {
        f->sql("insert into articoli (Codice, [Scorta massima], [Scorta minima]) values ('AR00001', 200, 300), "
               "('AR00002', 50, 10)");
        open();
        QCOMPARE(text(s(), "ScortaMassima"), QString("200"));
        // A stored minimum of 300 over a maximum of 200 is shown lowered to 200 without a refusal,
        // unlike a typed one, which stays at 300 until the user changes it.
        QCOMPARE(text(s(), "ScortaMinima"), QString("200"));
        // The next card's thresholds are not held against the previous ones.
        clickTab(1);
        pickCode("AR00002");
        clickTab(2);
        // The second card's maximum of 50 lies below the 200 shown before, and its minimum of 10
        // must come through unchanged while the boxes are refilled one after another.
        QCOMPARE(text(s(), "ScortaMassima"), QString("50"));
        QCOMPARE(text(s(), "ScortaMinima"), QString("10"));
    }

    void stockInput()
    {
        addInOrder(1);
        // Gives the article a maximum and a minimum, so that emptying the maximum later has a
        // minimum to clear.
        f->sql("update articoli set [Scorta massima] = 100, [Scorta minima] = 40, giacenza = 2.5");
        open();
        // A stored stock with decimals is shown with them.
        QCOMPARE(text(s(), "Giacenza"), QString("2,5"));
        click(s(), "BtnModifica");
        auto* stock = control<FText>(s(), "Giacenza");
        typeStaying(stock, "7a");
        QCOMPARE(stock->text(), QString("7"));
        // Emptied, the stock is "0" at once; so is the reorder level.
        stock->setText("");
        // The 0 appears while the box is being changed, without leaving it first.
        QCOMPARE(stock->text(), QString("0"));
        control<FText>(s(), "Riordino")->setText("");
        QCOMPARE(text(s(), "Riordino"), QString("0"));
        type(s(), "Giacenza", "1234");
        // Leaving the box groups the thousands, as 1.234.
        QCOMPARE(text(s(), "Giacenza"), QString("1.234"));
        // Emptying the maximum empties the minimum.
        control<FText>(s(), "ScortaMassima")->setText("");
        QCOMPARE(text(s(), "ScortaMinima"), QString());
        type(s(), "ScortaMassima", "");
        // Leaving the emptied maximum turns it into "0", whereas clearing it from code above did
        // not yet need the box to be left for the minimum to follow.
        QCOMPARE(text(s(), "ScortaMassima"), QString("0"));
    }
};

// Provides the main function with the QApplication that widgets need, and runs the private slots
// as tests. The moc file is included below because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_MAIN(TstArticles)
#include "tst_articles.moc"
