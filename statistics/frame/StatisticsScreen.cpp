#include "statistics/frame/StatisticsScreen.h"
#include "statistics/frame/ReportText.h"
#include "platform/work/BusyWait.h"
#include "platform/printing/PrintJob.h"
#include "framework/access/RowStream.h"
#include "platform/files/SafeFile.h"

#include "base/shared/ScreenBuilder.h"
#include "framework/access/DataAccess.h"
#include "platform/printing/Chart.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/text/Italian.h"
#include "platform/text/LineEnds.h"
#include "platform/work/LongWork.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/LargePages.h"
#include "platform/core/RuntimeError.h"
#include "platform/printing/TextPrint.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QFileInfo>
#include <QStringEncoder>
#include <utility>

namespace BRT2Statistiche {

using BRT2Base::ControlSpec;
using plat::ignoreErrors;

namespace {

constexpr int kPageLines = 500;
constexpr int kDesignWidth = 796;
constexpr int kDesignHeight = 530;

// The report box's font and the fonts the chart takes from the run button.
const QString kReportFont = QStringLiteral("Lucida Console");
const QString kButtonFont = QStringLiteral("Microsoft Sans Serif");

} // namespace

ControlSpec pixels(ControlSpec::Kind kind, const QString& name, const QString& parent, int left, int top, int width,
                   int height, const QString& caption)
{
    const int k = BRT2Base::kTwipsPerPixel;
    return ControlSpec{kind, name, parent, left * k, top * k, width * k, height * k, caption};
}

StatisticsScreen::StatisticsScreen(FrameSpec spec, QWidget* parent) : QWidget(parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.name);
    setWindowTitle(QStringLiteral("Statistiche fatturato"));
    using K = ControlSpec;
    const QString area = m_spec.container ? QStringLiteral("Cont1") : QString();
    QList<ControlSpec> frame{pixels(K::Column, "ToolBar", {}, 0, 0, 145, kDesignHeight),
                             pixels(K::Band, "Picture2", "ToolBar", 0, 0, 145, 41)};
    if (m_spec.wideTitle)
        frame << pixels(K::Title, "Label2", "Picture2", 0, 0, 141, 40, m_spec.title);
    else if (!m_spec.container)
        frame << pixels(K::Title, "Label2", "Picture2", -1, 8, 143, 16, m_spec.title);
    else
        frame << pixels(K::Title, "Label2", "Picture2", 0, 8, 145, 16, m_spec.title);
    frame << pixels(K::Button, "Command2", "ToolBar", 16, 56, 113, 33, QStringLiteral("&Salva con nome..."));
    if (m_spec.printButtons)
        frame << pixels(K::Button, "FCommand1", "ToolBar", 16, 96, 113, 33, QStringLiteral("Stampa grafico..."))
              << pixels(K::Button, "FCommand2", "ToolBar", 16, 136, 113, 33, QStringLiteral("Stampa testo..."));
    frame << pixels(K::Button, "Command3", "ToolBar", 16, m_spec.closeTop, 113, 33, QStringLiteral("&Chiudi"));
    if (m_spec.container)
        frame << pixels(K::Container, "Cont1", {}, 144, 0, 653, kDesignHeight);
    frame << pixels(K::Memo, "Text1", area, m_spec.text.x(), m_spec.text.y(), m_spec.text.width(),
                    m_spec.text.height())
          << ControlSpec{K::Holder, "Image2", {}, 0, 0, 0, 0, {}} << ControlSpec{K::Holder, "Image1", {}, 0, 0, 0, 0, {}};
    BRT2Base::buildScreen(this, frame, kDesignWidth * BRT2Base::kTwipsPerPixel,
                          kDesignHeight * BRT2Base::kTwipsPerPixel);

    m_surface = m_spec.container ? findChild<QWidget*>(QStringLiteral("Cont1")) : this;
    for (auto* button : findChild<QWidget*>(QStringLiteral("ToolBar"))->findChildren<FCommand*>()) {
        button->setToolBar(true);
        button->setLight(-30);
    }
    if (auto* band = findChild<Label*>(QStringLiteral("Label2"))) {
        band->setAlignment(Qt::AlignCenter);
        band->setWordWrap(m_spec.wideTitle);
        band->setFont(plat::controlFont(9.75));
        QPalette p = band->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
        band->setPalette(p);
    }
    m_text = findChild<TextBox*>(QStringLiteral("Text1"));
    QFont fixed(kReportFont);
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPointSizeF(8.25);
    m_text->setFont(fixed);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Report lines are wider than the box on a small screen: they scroll.
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setText(QStringLiteral("Text1"));
    // However the box was scrolled (bar, wheel, keys, caret), once its end
    // is in view.
    connect(m_text, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        if (dy != 0 && m_text->verticalScrollBar()->value() == m_text->verticalScrollBar()->maximum())
            showMore();
    });
    m_text->installEventFilter(this);

    if (m_spec.chart) {
        m_chart = new TChart(m_surface);
        m_chart->setObjectName(QStringLiteral("TChart1"));
        m_chart->setGeometry(m_spec.chartPlace);
        m_chart->setPrintMargins(m_spec.printMargins, m_spec.printProportional);
    }

    const auto click = [this](const char* name, void (StatisticsScreen::*handler)()) {
        BRT2Base::onClick(this, name, [this, handler] { (this->*handler)(); });
    };
    click("Command2", &StatisticsScreen::saveReport);
    if (m_spec.printButtons) {
        click("FCommand1", &StatisticsScreen::printChart);
        click("FCommand2", &StatisticsScreen::printText);
    }
    BRT2Base::onClick(this, "Command3", [this] { close(); });
}

StatisticsScreen::~StatisticsScreen() = default;

void StatisticsScreen::addControls(const QList<ControlSpec>& controls)
{
    BRT2Base::buildScreen(this, controls, kDesignWidth * BRT2Base::kTwipsPerPixel,
                          kDesignHeight * BRT2Base::kTwipsPerPixel);
    // Here the title is Label2: the screen's own labels are captions,
    // on one line, in the palette's text colour, as wide as their text.
    for (const ControlSpec& c : controls) {
        auto* label = c.kind == ControlSpec::Label ? findChild<Label*>(c.name) : nullptr;
        if (!label)
            continue;
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(false);
        label->setFont(plat::controlFont(8.25));
        label->setPalette(QPalette());
        // Sized to its text, never narrower than drawn.
        label->resize(std::max(label->width(), label->sizeHint().width() + 2), label->height());
    }
}

void StatisticsScreen::loadFrame()
{
    m_look.readSettings(findChild<QWidget*>(QStringLiteral("Image2")), findChild<QWidget*>(QStringLiteral("Image1")));
    ignoreErrors([&] { m_text->setText(QString()); });
    m_look.startScaling(this);
}

namespace {

// The text as the box holds it: lines ended by a line feed.
QString boxLines(QStringView text)
{
    return plat::fromCrLf(text);
}

// Where the line after the next lines of text from at begins (the text's
// end when shorter).
qsizetype afterLines(const QString& text, qsizetype at, int lines)
{
    for (int i = 0; i < lines; ++i) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        if (end < 0)
            return text.size();
        at = end + 1;
    }
    return at;
}

} // namespace

QString StatisticsScreen::reportText() const
{
    QString text = m_text->text();
    if (m_shown < m_report.size())
        plat::appendCrLfLines(text, QStringView(m_report).mid(m_shown));
    return text;
}

// Only what the box shows is converted; the rest stays as the run wrote
// it until its page is shown.
void StatisticsScreen::setReportText(const QString& text)
{
    plat::freeLater(std::exchange(m_report, text));
    m_shown = afterLines(text, 0, kPageLines);
    m_text->setText(boxLines(text.left(m_shown)));
    if (m_shown == text.size())
        m_report.clear();
}

void StatisticsScreen::dropReport()
{
    m_growing = -1;
    setReportText(QString());
    if (m_chart)
        plat::freeLater(m_chart->takePoints());
}

void StatisticsScreen::appendReport(const QString& text)
{
    setReportText(reportText() + text);
}

namespace {

// Text after the box's last character, not something the user can undo.
void appendToBox(TextBox* box, const QString& text)
{
    QTextDocument* doc = box->document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor at(doc);
    at.movePosition(QTextCursor::End);
    at.insertText(boxLines(text));
    doc->setUndoRedoEnabled(undo);
}

} // namespace

bool StatisticsScreen::releaseLast(ReportRun& run)
{
    m_growing = -1;
    // The pages the box has not taken in are one block of memory.
    m_report = QString();
    m_shown = 0;
    // A box that took in a whole long report loses its lines from the end.
    QTextDocument* doc = m_text->document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    const bool whole = run.release([&](qint64 count) {
        const int blocks = doc->blockCount();
        if (blocks <= count) {
            m_text->setText(QString());
            return true;
        }
        QTextCursor from(doc->findBlockByNumber(int(blocks - count)));
        from.movePosition(QTextCursor::PreviousCharacter);
        from.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        from.removeSelectedText();
        return false;
    });
    if (!whole)
        m_text->setText(QString());
    doc->setUndoRedoEnabled(undo);
    return whole;
}

bool StatisticsScreen::releasePoints(ReportRun& run)
{
    if (!m_chart)
        return true;
    // A million points are a million labels: freed from the end, never
    // copied (what another holder shares goes with that holder).
    QList<TChart::Point> points = m_chart->takePoints();
    if (!points.isDetached())
        points = {};
    const bool whole = run.release([&](qint64 count) {
        points.resize(std::max<qsizetype>(0, points.size() - count));
        if (!points.isEmpty())
            return false;
        points = {};
        return true;
    });
    if (!whole)
        plat::freeLater(std::move(points));
    return whole;
}

// Whole lines only: a CR LF cut between two pieces would read as two
// line ends.
void StatisticsScreen::growReport(const QString& text)
{
    if (m_growing < 0) {
        m_growing = 0;
        m_growingLines = 0;
        m_text->setText(QString());
    }
    if (m_growingLines >= kPageLines)
        return;
    const qsizetype page = afterLines(text, m_growing, kPageLines - m_growingLines);
    const qsizetype end = page == text.size() ? text.lastIndexOf(QLatin1Char('\n')) + 1 : page;
    if (end <= m_growing)
        return;
    const QString piece = text.mid(m_growing, end - m_growing);
    m_growingLines += int(piece.count(QLatin1Char('\n')));
    appendToBox(m_text, piece);
    m_growing = end;
}

// A whole run's report is the screen's (the box already shows its first
// lines); a stopped one leaves the box empty.
void StatisticsScreen::endReport(QString text, bool whole)
{
    const qsizetype shown = m_growing;
    m_growing = -1;
    if (!whole) {
        plat::freeLater(std::move(text));
        m_text->setText(QString());
        return;
    }
    if (shown < 0) {
        setReportText(text);
        return;
    }
    const qsizetype page = afterLines(text, 0, kPageLines);
    if (page > shown)
        appendToBox(m_text, text.mid(shown, page - shown));
    plat::freeLater(std::exchange(m_report, std::move(text)));
    m_shown = page;
    if (m_shown == m_report.size()) {
        m_report.clear();
        m_shown = 0;
    }
}

// The page goes after the box's last character and is not something the
// user can undo: the box shows the report, and the report goes on.
void StatisticsScreen::showMore(bool whole)
{
    // While a run writes, the box shows its first lines, not the last report's.
    if (m_shown >= m_report.size() || m_growing >= 0)
        return;
    const qsizetype end = whole ? m_report.size() : afterLines(m_report, m_shown, kPageLines);
    appendToBox(m_text, m_report.mid(m_shown, end - m_shown));
    m_shown = end;
    if (m_shown == m_report.size()) {
        m_report.clear();
        m_shown = 0;
    }
}

// Going to the end of the box or selecting all of it takes in the whole
// report first, so that the keys act on all of it.
bool StatisticsScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress && m_shown < m_report.size()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::MoveToEndOfDocument) || key->matches(QKeySequence::SelectEndOfDocument)
            || key->matches(QKeySequence::SelectAll))
            showMore(true);
    }
    return QWidget::eventFilter(watched, event);
}

Datovia::DataAccess& StatisticsScreen::db()
{
    if (!m_db)
        m_db = std::make_unique<Datovia::DataAccess>();
    return *m_db;
}

void ReportRun::phase(const QString& text, qint64 total)
{
    m_work.setText(text);
    m_work.setTotal(total);
    m_phaseStart = m_units;
}

bool ReportRun::read(Datovia::RowStream& rows, const QString& writing, qint64 total)
{
    const qsizetype written = m_text.size();
    if (m_work.stopped() || !rows.read(sliceRows()))
        return false;
    if (!writing.isEmpty() && rows.readSoFar() == rows.count()) {
        phase(writing, total);
        m_lines = total;
        m_linesFrom = written;
        if (m_plots) {
            m_points.reserve(total);
            plat::preferLargePages(m_points.constData(), m_points.capacity() * qsizetype(sizeof(TChart::Point)));
        }
    } else if (m_lines > 0 && rows.readSoFar() == 2 * rows.count()) {
        // The first slice's lines tell about how long the report grows:
        // room for it at once, not by doubling.
        const qint64 done = rows.readSoFar() - rows.count();
        m_text.reserve(written + qsizetype(double(written - m_linesFrom) / done * double(m_lines - done) * 1.05));
        plat::preferLargePages(m_text.constData(), m_text.capacity() * qsizetype(sizeof(QChar)));
    }
    return true;
}

bool ReportRun::stopped() const
{
    return m_work.stopped();
}

bool ReportRun::step()
{
    // Until the run writes, the box keeps the last report.
    if (!m_text.isEmpty())
        m_screen.growReport(m_text);
    return m_work.progress(m_units - m_phaseStart);
}

void ReportRun::addPoint(double value, const QString& label, const QColor& colour)
{
    m_points.append({value, label, colour});
}

void ReportRun::dropFrom(qsizetype size)
{
    m_text.truncate(size);
    m_points.clear();
}

bool ReportRun::attempt(const std::function<void()>& read)
{
    if (plat::catchErrors(read))
        return true;
    // Stopped by the user, a wait for another workstation ends as busy:
    // the stop is the answer, not the busy database.
    if (!m_work.stopped() && m_error.isEmpty()) {
        m_error = plat::lastErrorText();
        m_errorNumber = plat::lastErrorNumber();
    }
    dropFrom(0);
    return false;
}

bool ReportRun::plot()
{
    m_plots = true;
    return m_screen.releasePoints(*this);
}

bool ReportRun::release(const std::function<bool(qint64)>& part)
{
    while (!part(sliceRows())) {
        m_units += sliceRows();
        if (!step())
            return false;
    }
    return true;
}

bool ReportRun::colourInOrder()
{
    const int n = int(m_points.size());
    phase(QStringLiteral("Preparazione del grafico..."), n);
    for (int i = 0; i < n; ++i) {
        m_points[i].colour = redStep(i, n);
        if (!row())
            return false;
    }
    return true;
}

namespace {

// A busy database passes: a warning; other failures are errors.
int errorIcon(int number)
{
    return number >= plat::ErrDatabase ? Datovia::DataAccess::errorIcon(number - plat::ErrDatabase)
                                       : int(plat::vbCritical);
}

} // namespace

bool StatisticsScreen::runLong(const std::function<void(ReportRun&)>& run, const QString& table)
{
    plat::LongWork work(this, QStringLiteral("Calcolo della statistica..."));
    ReportRun r(*this, work);
    // The highest row number: about how many rows the table holds, found
    // at once. Unreadable, so are the rows: the run fails at once.
    if (!table.isEmpty())
        r.attempt([&] {
            work.setRowsToWalk(db().ReadValue(QStringLiteral("select max(rowid) from ") + table).toLongLong());
        });
    if (releaseLast(r) && !r.failed())
        r.attempt([&] { run(r); });
    if (r.m_plots && m_chart && !work.stopped() && !r.failed()) {
        r.phase(QStringLiteral("Preparazione del grafico..."));
        work.keepOn();
    }
    // Nothing pumps events past here: the report and the chart are
    // replaced together, or neither.
    const bool whole = !work.stopped() && !r.failed();
    if (whole && r.m_plots && m_chart)
        m_chart->setPoints(std::move(r.m_points));
    else
        plat::freeLater(std::move(r.m_points));
    // Stopped, whatever phase it reached, the chart is as empty as the box.
    if (!whole && m_chart)
        plat::freeLater(m_chart->takePoints());
    endReport(std::move(r.m_text), whole);
    m_lastRunFailed = r.failed();
    if (r.failed()) {
        work.end();
        if (!plat::isBusyError(r.m_errorNumber) || plat::mayTellBusy())
            plat::MsgBox(r.m_error, errorIcon(r.m_errorNumber), kTitle);
    }
    return whole;
}

bool StatisticsScreen::connectDatabase()
{
    if (plat::catchErrors([&] { db().Connect(); }))
        return true;
    // The database's own errors already say so ("Impossibile aprire il
    // database: verificare..."), and what to do.
    const QString error = plat::lastErrorText();
    const int number = plat::lastErrorNumber();
    if (plat::isBusyError(number) && !plat::mayTellBusy())
        return false;
    plat::MsgBox(number >= plat::ErrDatabase ? error : QStringLiteral("Impossibile aprire il database: ") + error,
                 errorIcon(number), kTitle);
    return false;
}

// Before a run the box is empty: saving would only empty the file chosen,
// printing would print a blank page.
bool StatisticsScreen::haveReport(const QString& verb)
{
    if (m_shown < m_report.size() || !m_text->document()->isEmpty())
        return true;
    plat::MsgBox(QStringLiteral("Non c'è nulla da %1: eseguire prima la statistica.").arg(verb), plat::vbExclamation,
                 kTitle);
    return false;
}

// The new file takes the old one's place only once it is whole; the user
// hears of a file that could not be written, and the old one stays.
void StatisticsScreen::saveReport()
{
    if (!haveReport(QStringLiteral("salvare")))
        return;
    plat::FileDialogCall call;
    call.title = m_spec.title + QStringLiteral(": salva in un file di testo");
    call.filter = m_spec.filter;
    call.fileName = m_lastFile;
    const QString path = plat::chooseSaveFile(call, {kTitle});
    if (path.isEmpty())
        return;
    m_lastFile = path;
    const QString text = reportText();
    QStringEncoder encoder("windows-1252");
    const QByteArray bytes = encoder.isValid() ? QByteArray(encoder.encode(text)) : text.toLatin1();
    if (const QString error = plat::writeFile(path, bytes); !error.isEmpty())
        plat::MsgBox(plat::saveFailedMessage(path, error), plat::vbCritical, kTitle);
}

void StatisticsScreen::printChart()
{
    if (!(m_chart && m_chart->Count() > 0) && !haveReport(QStringLiteral("stampare")))
        return;
    if (plat::previewInstead(windowTitle(), [this] { printChart(); }))
        return;
    if (m_chart && !m_chart->PrintChart())
        plat::MsgBox(kPrintError, plat::vbCritical, kTitle);
}

void StatisticsScreen::printText()
{
    if (!haveReport(QStringLiteral("stampare")))
        return;
    if (plat::previewInstead(windowTitle(), [this] { printText(); }))
        return;
    plat::TextPrintFont font;
    font.name = m_text->font().family();
    font.size = 8;
    if (!plat::printText({{font, reportLines()}}))
        plat::MsgBox(kPrintError, plat::vbCritical, kTitle);
}

// The report's lines read as the print goes: the box's, then those of the
// pages it has not taken in, never joined into one text first.
plat::TextLinesPtr StatisticsScreen::reportLines() const
{
    plat::TextLinesPtr box = plat::textLines(m_text->document());
    if (m_shown >= m_report.size())
        return box;
    return plat::joinedLines({box, plat::textLines(m_report, m_shown, true)});
}

// The chart's texts follow the report box's size, in the run button's face.
void StatisticsScreen::setChartFonts()
{
    if (!m_chart)
        return;
    QFont font(kButtonFont);
    font.setPointSizeF(std::max(1.0, plat::roundHalfEven(m_text->font().pointSizeF() / m_spec.chartFontDivisor)));
    m_chart->setMarksFont(font);
    m_chart->setLeftAxisFont(font);
    m_chart->setBottomAxisFont(font);
    m_chart->setLegendFont(font);
}

void StatisticsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_look.resize({m_surface}, findChild<QWidget*>(QStringLiteral("ToolBar")), [this] {
        ignoreErrors([&] { setChartFonts(); });
        resized();
    });
}

void StatisticsScreen::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit unloaded();
}

} // namespace BRT2Statistiche
