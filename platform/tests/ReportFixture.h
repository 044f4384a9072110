#pragma once
// What the data report's tests share: the scratch table, a person list laid
// out as the registries print it, and long work acted on as a user would.
#include "platform/printing/DataReport.h"
#include "platform/work/LongWork.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/LongWorkSteps.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrintSystemRecorder.h"
#include "platform/testing/SceneFiles.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <QTest>
#include <functional>

namespace plat::testing::report {

inline void scratchSql(const TestFolder& folder, const QString& sql) { sceneSql(folder.scratchDatabase(), sql); }

// The scratch table as the framework builds it: text columns named as the
// fields, one row per record.
inline void fillTmp(const TestFolder& folder, int rows)
{
    QString sql = QStringLiteral("BEGIN; CREATE TABLE Tmp ([Codice] varchar (255),[Ragione sociale] varchar (255),"
                                 "[Località] varchar (255),[Note] varchar (255) );");
    const QStringList names{"Rossi & C. s.r.l.", "Bar dell'Angolo"};
    for (int i = 0; i < rows; ++i) {
        const QString name = i < names.size() ? names[i] : QStringLiteral("Cliente %1").arg(i + 1);
        sql += QStringLiteral("INSERT INTO Tmp ([Codice],[Ragione sociale],[Località],[Note] ) "
                              "VALUES ('CL%1','%2','L''Aquila','' );")
                   .arg(i + 1, 5, 10, QLatin1Char('0'))
                   .arg(QString(name).replace(QLatin1Char('\''), QStringLiteral("''")));
    }
    scratchSql(folder, sql + QStringLiteral("COMMIT;"));
}

// A person list laid out as the registries print it.
inline DataReport personList()
{
    DataReport r(QStringLiteral("DataReport1"));
    auto& header = r.addSection(ReportSection::ReportHeader, QStringLiteral("IntestazioneReport"), 990);
    header.addLabel(QStringLiteral("Label39"), 0, 0, 3515, 570, QStringLiteral("Titolo")).font.setPointSize(24);
    header.addLabel(QStringLiteral("Label40"), 6236, 113, 1710, 330, QStringLiteral("Data"));
    r.addSection(ReportSection::PageHeader, QStringLiteral("IntestazionePagina"), 360);
    auto& detail = r.addSection(ReportSection::Detail, QStringLiteral("Command1_Dettaglio"), 2295);
    detail.addShape(QStringLiteral("Shape1"), 0, 113, 8617, 105).fillColor = QColor(0xC0, 0xC0, 0xC0);
    detail.addLine(QStringLiteral("Line1"), 3969, 227, 3969, 227 + 2041);
    detail.addLabel(QStringLiteral("Label1"), 34, 227, 1335, 240, QStringLiteral("Codice:"));
    detail.addTextBox(QStringLiteral("Text1"), 1474, 227, 2948, 240, QStringLiteral("Codice"));
    detail.addLabel(QStringLiteral("Label2"), 34, 454, 1335, 240, QStringLiteral("Ragione sociale:"));
    detail.addTextBox(QStringLiteral("Text2"), 1474, 454, 2948, 240, QStringLiteral("Ragione sociale"));
    detail.addLabel(QStringLiteral("Label3"), 34, 1820, 1335, 240, QStringLiteral("Località:"));
    detail.addTextBox(QStringLiteral("Text3"), 1474, 1820, 2948, 240, QStringLiteral("località"));
    auto& footer = r.addSection(ReportSection::PageFooter, QStringLiteral("PièDiPaginaPagina"), 360);
    footer.addLabel(QStringLiteral("Pagina"), 0, 0, 3000, 240, QStringLiteral("Pagina %p di %P"));
    r.addSection(ReportSection::ReportFooter, QStringLiteral("PièDiPaginaReport"), 360)
        .addLabel(QStringLiteral("Fine"), 0, 0, 3000, 240, QStringLiteral("Fine elenco"));
    return r;
}

// The footer numbers the pages without their count: the preview comes up
// at once, the rest laid out into it.
inline void withoutPageCount(DataReport& report)
{
    report.control(QStringLiteral("Pagina"))->setCaption(QStringLiteral("Pagina %p"));
}

// Long work shown at once and given its window's events at every step.
struct EveryStep {
    std::pair<int, int> old = setLongWorkTiming(0, 0);
    ~EveryStep() { setLongWorkTiming(old.first, old.second); }
};

enum class Where { Anywhere, Owner, Preview };

// Does what to the window of the first long work seen under this text
// (in a preview or not), from an event that arrives while it runs, as a
// user's input would.
class DuringWork : public QObject {
public:
    using Act = std::function<void(QWidget* window, QWidget* annulla)>;
    DuringWork(QString text, Where where, Act act)
        : m_text(std::move(text))
        , m_where(where)
        , m_act(std::move(act))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start(0);
    }
    bool acted() const { return m_acted; }

private:
    void look()
    {
        LongWork* work = LongWork::current();
        if (m_acted || !work || !work->panel())
            return;
        QWidget* window = work->panel()->parentWidget();
        const bool inPreview = qobject_cast<ReportPreview*>(window) != nullptr;
        if (work->panel()->findChild<QLabel*>(QStringLiteral("LongWorkText"))->text() != m_text ||
            (m_where == Where::Owner && inPreview) || (m_where == Where::Preview && !inPreview))
            return;
        m_acted = true;
        m_act(window, work->panel()->findChild<QWidget*>(QStringLiteral("LongWorkAnnulla")));
    }
    QTimer m_timer;
    QString m_text;
    Where m_where;
    Act m_act;
    bool m_acted = false;
};

// The window a print is asked from.
struct Owner {
    QWidget form;
    Owner()
    {
        form.resize(500, 400);
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
};

inline QList<ReportPreview*> openPreviews()
{
    QList<ReportPreview*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<ReportPreview*>(w))
            out << preview;
    return out;
}


} // namespace plat::testing::report
