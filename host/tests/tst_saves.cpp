// Every save of the suite, driven as the user drives it, with a name typed
// without its extension into a folder that already holds a file of the
// final name: the file is replaced only when the user says so, one
// question asked about the name that is written; a new name is not asked
// about.
#include "designer/Form1.h"
#include "designer/Startup.h"
#include "functions/budget/BudgetModule.h"
#include "functions/budget/BudgetStatement.h"
#include "base/documents/ReportData.h"
#include "platform/printing/Chart.h"
#include "platform/objects/Handles.h"
#include "platform/printing/ReportPreview.h"
#include "platform/files/Settings.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"
#include "previewer/Form1.h"
#include "previewer/Startup.h"
#include "shared/TemplateFile.h"
#include "statistics/Modules.h"
#include "statistics/frame/StatisticsScreen.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <memory>

using namespace plat::testing;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A left click in the middle of the control, where it is drawn.
void press(QWidget* screen, const QString& name)
{
    QWidget* w = control(screen, name);
    QVERIFY2(w && w->isVisible() && w->isEnabled(), qPrintable(name));
    clickWhereDrawn(w->window(), w);
    settle();
}

// The screen a module's Main opens, shown.
template <class Screen, class Module>
Screen* shown()
{
    QVariant handle;
    Module().Main(handle);
    auto* screen = qobject_cast<Screen*>(plat::widgetFor(handle.toLongLong()));
    if (screen) {
        screen->show();
        settle();
    }
    return screen;
}

// One way the user saves a file: what it opens first, then the save
// itself with the save dialog answered by typed.
class Saver {
public:
    virtual ~Saver() = default;
    virtual void save(DialogRecorder& dialogs, const QString& typed) = 0;
};

// The designer's "Salva" on its tool strip, over the delivered invoice
// template opened with "Apri".
class DesignerSave : public Saver {
public:
    explicit DesignerSave(const TestFolder& folder)
    {
        plat::setSettingsFolder(folder.settingsFolder());
        const QString templates = folder.file(QStringLiteral("ComponenteStampa/Report/Fattura"));
        m_form = std::make_unique<formaro::Form1>(
            formaro::readCommandLine({QLatin1Char('-') + templates, QStringLiteral("-Fattura")}));
        m_form->LoadDocument(m_form->start().ModelFile);
        m_form->show();
        settle();
        DialogRecorder open;
        open.answerText(templates + QStringLiteral("/Fattura.tvr"));
        pressTool(QStringLiteral("Apri"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Formaro - Fattura.tvr"));
    }
    void save(DialogRecorder& dialogs, const QString& typed) override
    {
        dialogs.answerText(typed);
        pressTool(QStringLiteral("Salva"));
    }

private:
    // A button of the tool strip, clicked where it is drawn.
    void pressTool(const QString& text)
    {
        auto* bar = m_form->findChild<QToolBar*>(QStringLiteral("Toolbar"));
        QVERIFY(bar);
        QWidget* button = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == text)
                button = bar->widgetForAction(a);
        QVERIFY2(button && button->isVisible(), qPrintable(text));
        clickWhereDrawn(m_form.get(), button);
        settle();
    }

    std::unique_ptr<formaro::Form1> m_form;
};

// The previewer's "Esporta" on an invoice, with the PDF or the bitmap
// entry of the save dialog's list.
class PreviewerExport : public Saver {
public:
    explicit PreviewerExport(int filterIndex)
        : m_filterIndex(filterIndex)
    {
        QStringList header;
        for (const QString& c : BRT2Base::reportHeaderColumns())
            header << (c == QLatin1String("Numero documento") ? QStringLiteral("12") : QString());
        QCOMPARE(BRT2Base::writeReportRows(QStringLiteral("Fattura"), header,
                                           {{QStringLiteral("A1"), QStringLiteral("Articolo"), QStringLiteral("PZ"),
                                             QStringLiteral("1"), QStringLiteral("10,00"), {}, QStringLiteral("10,00"),
                                             QStringLiteral("22")}}),
                 QString());
        const QString templates = deliveredReports() + QStringLiteral("/Fattura/");
        m_preview = stampiro::startPreviewer({QStringLiteral("-0"), QLatin1Char('-') + templates, QStringLiteral("-Fattura")});
        QVERIFY(m_preview);
    }
    ~PreviewerExport() override
    {
        if (m_preview)
            m_preview->close();
        settle();
    }
    void save(DialogRecorder& dialogs, const QString& typed) override
    {
        dialogs.answerSave(typed, m_filterIndex);
        auto* bar = m_preview->findChild<QToolBar*>();
        QAction* exportAction = m_preview->findChild<QAction*>(QStringLiteral("Esporta"));
        QVERIFY(bar && exportAction);
        clickWhereDrawn(m_preview, bar->widgetForAction(exportAction));
        settle();
    }

private:
    PrinterRecorder m_printer;
    int m_filterIndex;
    QPointer<stampiro::Form1> m_preview;
};

// A statistics screen as its module opens it.
class StatisticsSaver : public Saver {
public:
    StatisticsSaver()
    {
        m_screen = shown<BRT2Statistiche::StatisticsScreen, BRT2Statistiche::Fatturato>();
        QVERIFY(m_screen);
        m_screen->resize(796, 530);
        settle();
        m_screen->setReportText(QStringLiteral("Fatturato\r\nTotale 10,00"));
    }
    ~StatisticsSaver() override { BRT2Statistiche::resetScreens(); }

protected:
    BRT2Statistiche::StatisticsScreen* m_screen = nullptr;
};

// "Salva con nome..." of the report's text.
class StatisticsText : public StatisticsSaver {
public:
    void save(DialogRecorder& dialogs, const QString& typed) override
    {
        dialogs.answerText(typed);
        press(m_screen, QStringLiteral("Command2"));
    }
};

// "Salva come PDF..." of the chart's own menu.
class ChartPdf : public StatisticsSaver {
public:
    void save(DialogRecorder& dialogs, const QString& typed) override
    {
        dialogs.answerText(typed);
        TChart* chart = m_screen->chart();
        QVERIFY(chart && chart->isVisible());
        bool chosen = false;
        QTimer::singleShot(0, chart, [&chosen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                if (a->text() == QLatin1String("Salva come PDF...")) {
                    chosen = true;
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                }
            if (menu->isVisible())
                menu->close();
        });
        const QPoint at = chart->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, chart->mapToGlobal(at));
        QApplication::sendEvent(chart, &event);
        settle();
        QVERIFY(chosen);
    }
};

// "Salva PDF..." of the preview that "Stampa testo..." shows when no
// printer is installed.
class PreviewPdf : public StatisticsSaver {
public:
    PreviewPdf() { m_printer.setNoPrinter(true); }
    void save(DialogRecorder& dialogs, const QString& typed) override
    {
        ModalDriver modals;
        bool shown = false;
        modals.onNext([&](QWidget* w) {
            auto* preview = qobject_cast<plat::ReportPreview*>(w);
            QVERIFY(preview);
            shown = true;
            dialogs.answerText(typed);
            press(preview, QStringLiteral("BtnPdf"));
        });
        press(m_screen, QStringLiteral("FCommand2"));
        QVERIFY(shown);
    }

private:
    PrinterRecorder m_printer;
};

// The budget statement's "Salva..." of its text.
class BudgetText : public Saver {
public:
    BudgetText()
    {
        m_screen = shown<BRT2Funzioni::BudgetStatement, BRT2Funzioni::Bilancio>();
        QVERIFY(m_screen);
    }
    ~BudgetText() override { BRT2Funzioni::resetBudgetStatement(); }
    void save(DialogRecorder& dialogs, const QString& typed) override
    {
        dialogs.answerText(typed);
        press(m_screen, QStringLiteral("FCommand2"));
    }

private:
    BRT2Funzioni::BudgetStatement* m_screen = nullptr;
};

std::unique_ptr<Saver> saver(const QString& path, const TestFolder& folder)
{
    if (path == QLatin1String("designer"))
        return std::make_unique<DesignerSave>(folder);
    if (path == QLatin1String("previewer PDF"))
        return std::make_unique<PreviewerExport>(1);
    if (path == QLatin1String("previewer bitmap"))
        return std::make_unique<PreviewerExport>(2);
    if (path == QLatin1String("preview"))
        return std::make_unique<PreviewPdf>();
    if (path == QLatin1String("chart"))
        return std::make_unique<ChartPdf>();
    if (path == QLatin1String("statistics text"))
        return std::make_unique<StatisticsText>();
    if (path == QLatin1String("budget text"))
        return std::make_unique<BudgetText>();
    return {};
}

// Each save: its final extension, the first bytes of what it writes and
// the title its questions carry.
struct SavePath {
    const char* name;
    const char* extension;
    QByteArray start;
    const char* title;
};

const SavePath kPaths[] = {
    {"designer", ".tvr", {}, "Formaro"},
    {"previewer PDF", ".pdf", "%PDF", "Stampiro"},
    {"previewer bitmap", ".bmp", "BM", "Stampiro"},
    {"preview", ".pdf", "%PDF", "Brontesa 2"},
    {"chart", ".pdf", "%PDF", "Brontesa 2"},
    {"statistics text", ".txt", "Fatturato", "Brontesa 2"},
    {"budget text", ".txt", {}, "Brontesa 2"},
};

const QByteArray kUsersFile("the user's own file, not to be lost");

} // namespace

class TstSaves : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    QString m_documents;

    QStringList documents() const { return QDir(m_documents).entryList(QDir::Files | QDir::Hidden); }
    // Opens what saves by the path and saves, "Bilancio" typed into the
    // folder; answer is given to a question, if one comes.
    void saveAsBilancio(const QString& path, DialogRecorder& dialogs, int answer = 0)
    {
        std::unique_ptr<Saver> s = saver(path, *m_folder);
        QVERIFY(s);
        if (QTest::currentTestFailed())
            return;
        m_boxes->clear();
        if (answer)
            m_boxes->answerNext(answer);
        s->save(dialogs, m_documents + QStringLiteral("/Bilancio"));
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_folder->addDeliveredReports();
        m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbOK);
        m_documents = m_folder->file(QStringLiteral("Documenti"));
        QVERIFY(QDir().mkpath(m_documents));
    }
    void cleanup()
    {
        m_boxes.reset();
        m_folder.reset();
    }

    // "Bilancio" typed where "Bilancio.<ext>" is the user's: one question
    // about that name; No leaves it as it was and writes nothing, Yes
    // replaces it whole.
    void aFileIsReplacedOnlyWhenTheUserSaysSo_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("answer");
        for (const SavePath& p : kPaths)
            for (const int answer : {int(plat::vbNo), int(plat::vbYes)})
                QTest::addRow("%s, %s", p.name, answer == plat::vbYes ? "Sì" : "No")
                    << QString::fromLatin1(p.name) << QString::fromLatin1(p.extension) << p.start
                    << QString::fromLatin1(p.title) << answer;
    }
    void aFileIsReplacedOnlyWhenTheUserSaysSo()
    {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QFETCH(QByteArray, start);
        QFETCH(QString, title);
        QFETCH(int, answer);
        const QString name = QStringLiteral("Bilancio") + extension;
        const QString existing = m_documents + QLatin1Char('/') + name;
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kUsersFile);
        }
        DialogRecorder dialogs;
        saveAsBilancio(path, dialogs, answer);
        if (QTest::currentTestFailed())
            return;

        if (answer == plat::vbNo) {
            QCOMPARE(contents(existing), kUsersFile);
        } else {
            const QByteArray written = contents(existing);
            QVERIFY(written != kUsersFile);
            QVERIFY(!written.isEmpty());
            QVERIFY2(written.startsWith(start), written.left(16).constData());
        }
        QCOMPARE(documents(), QStringList{name});
        QCOMPARE(m_boxes->prompts(), QStringList{QStringLiteral("Il file «%1» esiste già. Sostituirlo?").arg(name)});
        const plat::MsgBoxCall& asked = m_boxes->last();
        QCOMPARE(asked.buttons(), int(plat::vbYesNo));
        QCOMPARE(asked.icon(), int(plat::vbQuestion));
        QCOMPARE(asked.style & plat::vbDefaultButton2, int(plat::vbDefaultButton2));
        QCOMPARE(asked.title, title);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().kind, DialogRecorder::Save);
        // The dialog saw the name as typed: it asks nothing itself.
        QVERIFY(!dialogs.last().confirmOverwrite);
    }

    // A name no file has: written under its final name, no question.
    void aNewNameIsNotAsked_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("start");
        for (const SavePath& p : kPaths)
            QTest::newRow(p.name) << QString::fromLatin1(p.name) << QString::fromLatin1(p.extension) << p.start;
    }
    void aNewNameIsNotAsked()
    {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QFETCH(QByteArray, start);
        DialogRecorder dialogs;
        saveAsBilancio(path, dialogs);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(m_boxes->prompts(), QStringList());
        const QString name = QStringLiteral("Bilancio") + extension;
        QCOMPARE(documents(), QStringList{name});
        QVERIFY(contents(m_documents + QLatin1Char('/') + name).startsWith(start));
    }
};

QTEST_MAIN(TstSaves)
#include "tst_saves.moc"
