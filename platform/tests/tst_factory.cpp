/*
 * Checks how objects are made and used by name. A name of the form library.class goes to a
 * registered creator or to a library loaded from the program folder; methods and properties of the
 * object are then reached by name, and screens are passed around as numeric handles that stand for
 * widgets. The registered creators, the handles and the environment variable for the program
 * folder belong to the whole process, so what one test sets can be seen by the next.
 */
#include "module/Probe.h"
#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/objects/LateBinding.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/Errors.h"

#include <QApplication>
#include <QTest>
#include <memory>

using namespace plat;

class TstFactory : public QObject {
    Q_OBJECT
private slots:
    void registeredClassByName()
    {
        registerClass(QStringLiteral("BRT2Prova.Probe"), [] { return new Probe; });
        // The name differs from the registered one in case alone and must still be found.
        std::unique_ptr<QObject> o(createObject(QStringLiteral("brt2prova.PROBE")));
        QVERIFY(qobject_cast<Probe*>(o.get()));
        // An empty creator takes the registration back, so the same name fails afterwards and no
        // later test finds it.
        registerClass(QStringLiteral("BRT2Prova.Probe"), {});
        QCOMPARE(testing::errorNumberOf([] { delete createObject(QStringLiteral("BRT2Prova.Probe")); }), 429);
    }

    void unknownNames_data()
    {
        QTest::addColumn<QString>("progId");
        QTest::newRow("no dot") << "Probe";
        QTest::newRow("unknown library") << "Nessuna.Probe";
        // The next test loads this library, so here the file is there and the class is what is
        // missing. All four rows must end in the same error.
        QTest::newRow("unknown class") << "BRT2Statistiche.Nessuna";
        QTest::newRow("empty") << "";
    }
    void unknownNames()
    {
        QFETCH(QString, progId);
        // Has to be set before createObject, which looks for libraries in this folder.
        qputenv("BRONTESA_PROGRAM_DIR", QByteArray(TEST_MODULE_DIR));
        // The delete frees the object should the call succeed against expectation.
        QCOMPARE(testing::errorNumberOf([&] { delete createObject(progId); }), 429);
    }

    // The library is found in the program folder and its creator called;
    // Main writes the handle of its screen into the by-reference argument.
    void loadsLibraryAndCallsMain()
    {
        qputenv("BRONTESA_PROGRAM_DIR", QByteArray(TEST_MODULE_DIR));
        // The trailing BRT2 of the library's name moves to the front in the file's name.
        QCOMPARE(libraryFileFor(QStringLiteral("TabelleBRT2")), QStringLiteral("libBRT2Tabelle.so"));
        std::unique_ptr<QObject> o(createObject(QStringLiteral("BRT2Statistiche.Probe")));
        QVERIFY(o);
        QCOMPARE(typeName(o.get()), QStringLiteral("Probe"));
        // Needs the plat:: prefix: inside a QObject class the plain name would find
        // QObject::setProperty. getProperty has no such namesake.
        plat::setProperty(o.get(), "TipoDoc", QStringLiteral("Fattura"));
        QVariantList args{QVariant()};
        // Main gives no return value, so the result is an invalid QVariant and the handle comes
        // back in args. That is why args is a named list and not a temporary.
        QVERIFY(!callByName(o.get(), "Main", args).isValid());
        const qint64 handle = args[0].toLongLong();
        QVERIFY(handle != 0);
        QWidget* screen = widgetFor(handle);
        QVERIFY(screen);
        // The screen's name carries the document type, which shows that the property set before
        // Main reached the object.
        QCOMPARE(screen->objectName(), QStringLiteral("ScreenFattura"));
        // A second call hands back the same screen.
        QVariantList again{QVariant()};
        callByName(o.get(), "main", again);
        QCOMPARE(again[0].toLongLong(), handle);
    }

    void callsByName()
    {
        Probe p;
        QCOMPARE(callByName(&p, "Add", {1.5, 2}).toDouble(), 3.5);
        // Text arguments read as Italian numbers; integers round half to even.
        QCOMPARE(callByName(&p, "Add", {QStringLiteral("1,25"), QStringLiteral("2,5")}).toDouble(), 3.25);
        // Without a second argument the method's own default, the exclamation mark, is used.
        QCOMPARE(callByName(&p, "greet", {QStringLiteral("Anna")}).toString(), QStringLiteral("Ciao Anna!"));
        QCOMPARE(callByName(&p, "Greet", {QStringLiteral("Anna"), QStringLiteral(".")}).toString(),
                 QStringLiteral("Ciao Anna."));
        QVariantList args{QStringLiteral("ab"), 21};
        callByName(&p, "Double", args);
        // Both arguments are written back into the list, each keeping its kind: text doubled to
        // abab, 21 to 42.
        QCOMPARE(args[0].toString(), QStringLiteral("abab"));
        QCOMPARE(args[1].toInt(), 42);
    }

    void callErrors()
    {
        Probe p;
        QCOMPARE(testing::errorNumberOf([&] { callByName(&p, "Nessuno"); }), 438);
        // Too few arguments give the same error as a method that does not exist.
        QCOMPARE(testing::errorNumberOf([&] { callByName(&p, "Add", {1}); }), 438);
        QCOMPARE(testing::errorNumberOf([&] { callByName(&p, "Add", {QStringLiteral("uno"), 2}); }), 13);
        QCOMPARE(testing::errorNumberOf([&] { callByName(nullptr, "Add"); }), 91);
        // An error raised inside the method reaches the caller.
        QCOMPARE(testing::errorNumberOf([&] { callByName(&p, "Fail"); }), 9);
        // What the member wrote into by-reference arguments before raising
        // reaches the caller.
        QVariantList written{QVariant(qint64(0)), 1};
        QCOMPARE(testing::errorNumberOf([&] { callByName(&p, "FailAfterWriting", written); }), 9);
        QCOMPARE(written[0].toLongLong(), qint64(7));
        QCOMPARE(written[1].toInt(), 3);
        // The try forms return an empty optional for a missing member where the plain ones raise.
        QVERIFY(!tryCallByName(&p, "Nessuno").has_value());
        QVERIFY(tryCallByName(&p, "Greet", {QStringLiteral("x")}).has_value());
    }

    void propertiesByName()
    {
        Probe p;
        plat::setProperty(&p, "tipodoc", QStringLiteral("DDT"));
        QCOMPARE(getProperty(&p, "TipoDoc").toString(), QStringLiteral("DDT"));
        QCOMPARE(testing::errorNumberOf([&] { getProperty(&p, "Nessuna"); }), 438);
        // Count can be read but not written, and writing it fails like an unknown name.
        QCOMPARE(testing::errorNumberOf([&] { plat::setProperty(&p, "Count", 5); }), 438);
        QVERIFY(!trySetProperty(&p, "Nessuna", 1));
        QVERIFY(!trySetProperty(&p, "Count", 1));
        QVERIFY(!tryGetProperty(&p, "Nessuna"));
        QCOMPARE(tryGetProperty(&p, "Count")->toInt(), 3);
        QVERIFY(hasProperty(&p, "TIPODOC"));
        QVERIFY(hasMethod(&p, "main"));
    }

    void handleTable()
    {
        auto* a = new QWidget;
        auto* b = new QWidget;
        const qint64 ha = handleFor(a);
        QVERIFY(ha != 0);
        QCOMPARE(handleFor(a), ha);
        const qint64 hb = handleFor(b);
        QVERIFY(hb != ha);
        QCOMPARE(widgetFor(ha), a);
        delete a;
        QCOMPARE(widgetFor(ha), nullptr);
        // Deleting one widget must clear its own handle and leave the others alone.
        QCOMPARE(widgetFor(hb), b);
        // A new widget never gets a handle used before.
        auto* c = new QWidget;
        // The new widget may land at the address the deleted one had, so a handle cannot simply be
        // the address.
        QVERIFY(handleFor(c) != ha);
        delete b;
        delete c;
        // Null and 0 stand for each other, and a number that belongs to no widget gives null.
        QCOMPARE(handleFor(nullptr), 0);
        QCOMPARE(widgetFor(12345), nullptr);
    }
};

QTEST_MAIN(TstFactory)
#include "tst_factory.moc"
