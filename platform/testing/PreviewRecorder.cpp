#include "platform/testing/PreviewRecorder.h"

#include "platform/ReportPreview.h"
#include "platform/testing/Ui.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace plat::testing {

QString pdfText(const QString& path)
{
    if (!QFile::exists(path))
        return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000)) {
        QTest::qFail("pdftotext did not run (poppler-utils)", __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

PreviewRecorder::PreviewRecorder(ModalDriver& modals, QString pdfPath)
    : m_pdf(std::move(pdfPath))
{
    m_dialogs.answerSave(m_pdf, 1);
    modals.onNext([this](QWidget* w) {
        auto* preview = qobject_cast<ReportPreview*>(w);
        QVERIFY2(preview, qPrintable(QStringLiteral("not the print preview: ") + w->metaObject()->className()));
        m_shown = true;
        m_title = preview->windowTitle();
        for (const PrintPage& page : preview->document().pages)
            m_texts << page.texts();
        clickWhereDrawn(preview, control(preview, QStringLiteral("BtnPdf")));
    });
}

QString PreviewRecorder::pdfText() const { return plat::testing::pdfText(m_pdf); }

} // namespace plat::testing
