#pragma once
// The frame every statistics screen shares: the button column with its
// title band ("Salva con nome...", "Stampa grafico...", "Stampa testo...",
// "Chiudi"), the report box in a fixed-pitch font and the chart, the
// appearance pictures and scaling, saving the report as a text file and
// printing the text and the chart. A screen adds its inputs and its run.
#include "base/registries/PersonRegistryConfig.h"
#include "base/shared/Appearance.h"
#include "platform/printing/Chart.h"
#include "platform/printing/TextPrint.h"

#include <QMarginsF>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>

class TextBox;

namespace plat {
class LongWork;
}

namespace Datovia {
class DataAccess;
class RowStream;
}

namespace BRT2Statistiche {

struct FrameSpec {
    QString name;   // the screen's object name ("FFatturato")
    QString title;  // the title band
    bool printButtons = true;
    bool chart = true;
    bool container = true;      // the right-hand area Cont1 (else the screen)
    int closeTop = 200;         // design pixels
    bool wideTitle = false;     // the title fills the band, on two lines
    QString filter = QStringLiteral("File di testo (*.txt)|*.txt");
    double chartFontDivisor = 1.1;
    QRect text{8, 32, 633, 225};   // in Cont1 (or on the screen)
    QRect chartPlace{8, 264, 633, 261};
    QMarginsF printMargins{15, 35, 15, 35};
    bool printProportional = true;
};

class StatisticsScreen;

// What a run makes inside its long work: the report's text and the
// chart's points, each slice of rows (read, grouped, written, coloured) a
// step of the work. The box shows the report's first lines as they are
// written; the rest, and the points, take the screen's at the end.
class ReportRun {
public:
    plat::LongWork& work() { return m_work; }
    QString& text() { return m_text; }
    // What the work is doing now, beside its bar: from here its steps are
    // counted afresh out of about total (0: not known).
    void phase(const QString& text, qint64 total = 0);
    // The next slice of rows in place of the last; false once none is
    // left or the user stopped the work. With the first slice the work
    // goes on to writing (its text), out of about total rows.
    bool read(Datovia::RowStream& rows, const QString& writing = {}, qint64 total = 0);
    // One row (or point, or event) dealt with; at the end of each slice a
    // step of the work. False once the user stopped it.
    bool row() { return ++m_units % sliceRows() != 0 || step(); }
    bool stopped() const;
    // The run replaces the chart's points with its own (none when it
    // adds none): the chart's are freed now, a slice at a time, so that
    // two runs' points are never held at once. False once the user
    // stopped the work.
    bool plot();
    void addPoint(double value, const QString& label, const QColor& colour = {});
    // Drops what a failed read wrote after the report's first size
    // characters, and every point.
    void dropFrom(qsizetype size);
    // Runs a read with the engine's errors caught. A read that fails
    // (another workstation holding the database, the file gone) fails the
    // run: nothing of it is shown and the user is told why, never an empty
    // report that reads as no data. False when it failed.
    bool attempt(const std::function<void()>& read);
    bool failed() const { return !m_error.isEmpty(); }
    // The points from black to red in their order.
    bool colourInOrder();
    // Frees a large structure a slice at a time, each slice a step of the
    // work: part frees up to count of its pieces and says whether none is
    // left. False once the user stopped the work (what is left is then
    // the caller's to free).
    bool release(const std::function<bool(qint64 count)>& part);

    // Rows of a slice; tests make it small.
    static int sliceRows() { return s_sliceRows; }
    static void setSliceRows(int rows) { s_sliceRows = std::max(1, rows); }

private:
    friend class StatisticsScreen;
    ReportRun(StatisticsScreen& screen, plat::LongWork& work) : m_screen(screen), m_work(work) {}
    bool step();

    StatisticsScreen& m_screen;
    plat::LongWork& m_work;
    QString m_text;
    QList<TChart::Point> m_points;
    qint64 m_units = 0;
    qint64 m_phaseStart = 0;
    qint64 m_lines = 0;      // about how many rows are written
    qsizetype m_linesFrom = 0; // where their lines begin
    bool m_plots = false;
    QString m_error; // why a read failed, and its number
    int m_errorNumber = 0;
    static inline int s_sliceRows = 2048;
};

class StatisticsScreen : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsScreen(FrameSpec spec, QWidget* parent = nullptr);
    ~StatisticsScreen() override;

    virtual void Form_Load() = 0;

    // The report as saved and printed: the box's text, CR LF line ends,
    // and the pages of a long report the box has not taken in yet.
    QString reportText() const;
    // The same a line at a time, as a print reads it.
    plat::TextLinesPtr reportLines() const;
    void setReportText(const QString& text);
    void appendReport(const QString& text);
    TChart* chart() const { return m_chart; }
    const FrameSpec& spec() const { return m_spec; }

    // The four frame buttons.
    void saveReport();
    void printChart();
    void printText();

signals:
    void unloaded();

protected:
    // Adds the screen's own controls (design pixels).
    void addControls(const QList<BRT2Base::ControlSpec>& controls);
    // The frame's load: pictures and mode, report box emptied, scaling.
    void loadFrame();
    // Connects the screen's data access afresh; false (and the user told)
    // when the database cannot be opened.
    bool connectDatabase();
    Datovia::DataAccess& db();
    // Runs a statistic as long work: the window shows its progress, goes
    // on painting and can stop it, in every phase. run reads its rows, and
    // writes its report and points, a slice at a time through the
    // ReportRun; the bar follows the rows the engine has walked of table
    // while its statement groups them. The last run's report is freed
    // first, its chart once run plots. Once run is whole its report and
    // chart are the screen's, inside the work; false when the user
    // stopped it or a read failed: the box and the chart are then empty,
    // and a failure is told once the work is over.
    bool runLong(const std::function<void(ReportRun&)>& run, const QString& table = {});
    // Whether the last run ended because a read failed (the user told).
    bool lastRunFailed() const { return m_lastRunFailed; }
    // Empties the box and the chart: the last run's report no longer
    // answers what the screen asks.
    void dropReport();
    // The screen's own steps of a resize, after scaling.
    virtual void resized() {}

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setChartFonts();
    // Whether there is a report to save or print (verb: what the user
    // asked); else the user is told to run the statistic first.
    bool haveReport(const QString& verb);
    friend class ReportRun;
    // The last run's report (the box, the pages it has not taken in), and
    // the chart's points once the run plots, freed a slice at a time
    // before the run builds its own, so that a second run holds no more
    // than the first; false when the user stopped it (the rest is then
    // freed at once, or on a worker thread).
    bool releaseLast(ReportRun& run);
    bool releasePoints(ReportRun& run);
    // A run's report shown as it grows: its first page in the box.
    void growReport(const QString& text);
    void endReport(QString text, bool whole);
    // The next page of a long report into the box (all of them when
    // whole), after what the box holds, the user's edits included.
    void showMore(bool whole = false);

    FrameSpec m_spec;
    TextBox* m_text = nullptr;
    TChart* m_chart = nullptr;
    QWidget* m_surface = nullptr;
    std::unique_ptr<Datovia::DataAccess> m_db;
    BRT2Base::Appearance m_look;
    QString m_lastFile;
    // A long report: the box takes 500 lines at a time,
    // the next ones when the user scrolls to its end, as a list pages its
    // rows, so that a report of 100,000 customers shows at once.
    QString m_report;
    qsizetype m_shown = 0; // where the lines the box has not taken begin
    // While a run writes: how much of its report the box shows.
    qsizetype m_growing = -1;
    int m_growingLines = 0;
    bool m_lastRunFailed = false;
};

// Design pixels to the layout's twips.
BRT2Base::ControlSpec pixels(BRT2Base::ControlSpec::Kind kind, const QString& name, const QString& parent, int left,
                             int top, int width, int height, const QString& caption = {});

inline const QString kTitle = QStringLiteral("Brontesa 2");
inline const QString kPrintError =
    QStringLiteral("Si è verificato un errore durante la stampa. Verificare che la stampante sia installata correttamente");

} // namespace BRT2Statistiche
