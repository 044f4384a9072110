// What the user types stays what was typed, as a user meets it in the
// host's frame: a value outside its range is named when its box is left
// (and at the dialog's button), never clamped at a key; a number box left
// with no digit reads 0 and the totals follow from it; a paste longer than
// its field is refused naming the field and its length, and nothing cut is
// stored.
#include "HostScreens.h"

#include "base/articles/ArticlesModule.h"
#include "base/documents/FFatture.h"
#include "base/documents/Fatture.h"
#include "base/printing/LabelDialog.h"
#include "base/printing/LabelSheet.h"
#include "base/registries/Modules.h"
#include "base/registries/Screens.h"
#include "base/services/ServiceModules.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/controls/ListView.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace plat::testing;

namespace {

template <class T>
void offer(const char* progId)
{
    plat::registerClass(QString::fromLatin1(progId), [] { return new T; });
}

// Ctrl+A and the keys into the focused box, as a user replaces its text;
// no key at all empties it.
void replaceByKeys(QWidget* box, const QString& keys)
{
    focusByClick(box);
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    if (keys.isEmpty())
        QTest::keyClick(target, Qt::Key_Delete);
    keyStrokes(target, keys);
}

// Ctrl+V into the focused box with clip on the clipboard.
void pasteInto(QWidget* box, const QString& clip)
{
    QApplication::clipboard()->setText(clip);
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target == box || box->isAncestorOf(target));
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    settle();
}

} // namespace

class TstTypedValues : public QObject, HostScreens {
    Q_OBJECT

    QString boxes() const { return m_boxes->prompts().join(QStringLiteral(" | ")); }

private slots:
    void initTestCase()
    {
        offer<BRT2Base::Articoli>("BRT2Base.Articoli");
        offer<BRT2Base::Clienti>("BRT2Base.Clienti");
        offer<BRT2Base::Prestazioni>("BRT2Base.Prestazioni");
        offer<BRT2Base::Fatture>("BRT2Base.Fatture");
    }
    void init() { startHost(); }
    void cleanup()
    {
        closeHost([] {
            BRT2Base::resetLabelDialog();
            BRT2Base::resetLabelSheets();
            BRT2Base::resetArticlesScreen();
            BRT2Base::resetScreens();
            BRT2Base::resetServiceScreens();
            BRT2Base::resetDocumentScreen();
        });
    }

    // A paste longer than the field is refused naming the field and its
    // length; the box keeps what it had, a paste that fits is taken, and
    // the record is stored with what the box shows, never a cut paste.
    void longPasteIsRefused_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("named");  // a box the save wants filled
        QTest::addColumn<QString>("stored"); // the codes stored afterwards
        QTest::newRow("article code") << "BRT2Base.Articoli" << "Codice" << "Codice" << 15 << "DescrizioneEstesa"
                                      << "select group_concat(codice) from articoli";
        QTest::newRow("customer code") << "BRT2Base.Clienti" << "Codice" << "Codice" << 15 << "Cognome"
                                       << "select group_concat(codice) from clienti";
        QTest::newRow("service code") << "BRT2Base.Prestazioni" << "Codice" << "Codice" << 15 << "Descrizione"
                                      << "select group_concat(codice) from prestazioni";
        // A combo's edit line, bounded by its column.
        QTest::newRow("article group") << "BRT2Base.Articoli" << "Descrizione" << "Gruppo" << 255 << QString()
                                       << QString();
    }
    void longPasteIsRefused()
    {
        QFETCH(QString, module);
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(int, length);
        QFETCH(QString, named);
        QFETCH(QString, stored);
        QWidget* screen = open(module);
        QVERIFY(screen);
        press(screen, QStringLiteral("BtnNuovo"));
        QWidget* target = control(screen, box);
        replaceByKeys(target, QStringLiteral("AB1"));
        QCOMPARE(text(screen, box), QStringLiteral("AB1"));
        m_boxes->clear();
        pasteInto(target, QString(300, QLatin1Char('X')));
        QCOMPARE(m_boxes->count(), 1);
        const plat::MsgBoxCall said = m_boxes->last();
        QVERIFY2(said.prompt.contains(QStringLiteral("\"%1\"").arg(field)), qPrintable(said.prompt));
        QVERIFY2(said.prompt.contains(QStringLiteral("al massimo %1 caratteri").arg(length)), qPrintable(said.prompt));
        QCOMPARE(said.icon(), int(plat::vbExclamation));
        QCOMPARE(said.title, QStringLiteral("Brontesa 2"));
        QCOMPARE(text(screen, box), QStringLiteral("AB1"));
        // A paste that fits is taken as it is.
        m_boxes->clear();
        pasteInto(target, QStringLiteral("CD"));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(text(screen, box), QStringLiteral("AB1CD"));
        if (stored.isEmpty())
            return;
        typeIn(screen, named, QStringLiteral("Prova"));
        press(screen, QStringLiteral("BtnSalva"));
        QVERIFY2(!sql(stored).contains(QLatin1String("XXX")), qPrintable(sql(stored)));
        QVERIFY2(sql(stored).contains(QLatin1String("AB1CD")), qPrintable(sql(stored) + QLatin1Char(' ') + boxes()));
    }

    // A line's quantity left with no digit reads 0, and the card reckons
    // the line from 0; one in another form is refused at "OK", naming the
    // field, and no line is written.
    void lineQuantityWithoutDigits_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("left");    // the box once left
        QTest::addColumn<QString>("refusal"); // the message at OK, if any
        QTest::newRow("minus") << "-" << "0" << QString();
        QTest::newRow("plus") << "+" << "0" << QString();
        QTest::newRow("comma") << "," << "0" << QString();
        QTest::newRow("empty") << "" << "0" << QString();
        QTest::newRow("dot") << "12.50" << "12.50"
                             << QStringLiteral("Il campo \"Quantità\" non contiene un numero valido.");
    }
    void lineQuantityWithoutDigits()
    {
        QFETCH(QString, keys);
        QFETCH(QString, left);
        QFETCH(QString, refusal);
        QWidget* screen = open(QStringLiteral("BRT2Base.Fatture|Fattura"));
        QVERIFY(screen);
        press(screen, QStringLiteral("BtnNuovo"));
        auto* lines = control<plat::ListView>(screen, QStringLiteral("ListView2"));
        const int before = lines->itemCount();
        m_modals->onNext([&](QWidget* dialog) {
            type(dialog, QStringLiteral("Descrizione"), QStringLiteral("Cavo"));
            type(dialog, QStringLiteral("Prezzo"), QStringLiteral("10"));
            type(dialog, QStringLiteral("Iva"), QStringLiteral("22"));
            QWidget* quantity = control(dialog, QStringLiteral("Quantita"));
            replaceByKeys(quantity, keys);
            QCOMPARE(text(dialog, QStringLiteral("Quantita")), keys);
            leaveByTab(quantity);
            QCOMPARE(text(dialog, QStringLiteral("Quantita")), left);
            m_boxes->clear();
            clickWhereDrawn(dialog, control(dialog, QStringLiteral("FCommand1")));
            settle();
        });
        press(screen, QStringLiteral("FCommand3"));
        if (!refusal.isEmpty()) {
            QCOMPARE(m_boxes->count(), 1);
            QVERIFY2(m_boxes->last().prompt.startsWith(refusal), qPrintable(m_boxes->last().prompt));
            QCOMPARE(lines->itemCount(), before);
            return;
        }
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(lines->itemCount(), before + 1);
        QCOMPARE(lines->itemText(lines->itemCount(), 3), QStringLiteral("0"));
        QCOMPARE(lines->itemText(lines->itemCount(), 6), QStringLiteral("0,00"));
        QCOMPARE(text(screen, QStringLiteral("TxtImportoTotale")), QStringLiteral("0,00"));
        QCOMPARE(text(screen, QStringLiteral("TxtTotImposta")), QStringLiteral("0,00"));
        QCOMPARE(text(screen, QStringLiteral("TxtTotale")), QStringLiteral("0,00"));
    }

    // A label size typed outside its range stays as typed: leaving the box
    // names the field and its range and keeps the focus there, and neither
    // preview nor print runs until it is corrected.
    void labelSizeOutOfRange_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("start"); // typed first, in range
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown"); // the box once left
        QTest::addColumn<QString>("message");
        QTest::newRow("height below") << "Text1" << "2,5" << "1,4" << "1,4"
                                      << "Il campo \"Altezza\" deve essere compreso tra 2 e 21.";
        QTest::newRow("height above") << "Text1" << "2,5" << "21,5" << "21,5"
                                      << "Il campo \"Altezza\" deve essere compreso tra 2 e 21.";
        QTest::newRow("height no digit") << "Text1" << "2,5" << "-" << "0"
                                         << "Il campo \"Altezza\" deve essere compreso tra 2 e 21.";
        QTest::newRow("width above") << "Text2" << "10" << "30" << "30"
                                     << "Il campo \"Larghezza\" deve essere compreso tra 4 e 21.";
        QTest::newRow("top margin below") << "Text5" << "1" << "-1" << "-1"
                                          << "Il campo \"Margine superiore\" deve essere compreso tra 0 e 21.";
        QTest::newRow("rows below") << "Text10" << "5" << "0" << "0"
                                    << "Il campo \"N° righe\" deve essere almeno 1.";
    }
    void labelSizeOutOfRange()
    {
        QFETCH(QString, box);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QWidget* screen = open(QStringLiteral("BRT2Base.Articoli"));
        QVERIFY(screen);
        bool reached = false;
        m_modals->onNext([&](QWidget* dialog) {
            QWidget* target = control(dialog, box);
            replaceByKeys(target, start);
            leaveByTab(target);
            QCOMPARE(text(dialog, box), start);
            m_boxes->clear();
            replaceByKeys(target, keys);
            // Nothing replaced at the keys.
            QCOMPARE(text(dialog, box), keys);
            leaveByTab(target);
            QCOMPARE(m_boxes->prompts(), QStringList{message});
            QCOMPARE(text(dialog, box), shown);
            QCOMPARE(QApplication::focusWidget(), target);
            // The preview and the print say it again and draw nothing.
            for (const char* button : {"Command1", "Command26"}) {
                m_boxes->clear();
                clickWhereDrawn(dialog, control(dialog, QLatin1String(button)));
                settle();
                QCOMPARE(m_boxes->prompts(), QStringList{message});
            }
            QCOMPARE(m_modals->count(), 1);
            QCOMPARE(text(dialog, box), shown);
            // Corrected, it is left without a word.
            m_boxes->clear();
            replaceByKeys(target, start);
            leaveByTab(target);
            QCOMPARE(m_boxes->count(), 0);
            QCOMPARE(text(dialog, box), start);
            reached = true;
        });
        press(screen, QStringLiteral("Command4"));
        QVERIFY(reached);
    }
};

QTEST_MAIN(TstTypedValues)
#include "tst_typed_values.moc"
