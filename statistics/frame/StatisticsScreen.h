#pragma once
// The frame every statistics screen shares: the button column with its
// title band ("Salva con nome...", "Stampa grafico...", "Stampa testo...",
// "Chiudi"), the report box in a fixed-pitch font and the chart, the
// appearance pictures and scaling, saving the report as a text file and
// printing the text and the chart. A screen adds its inputs and its run.
#include "base/registries/PersonRegistryConfig.h"
#include "base/shared/Appearance.h"

#include <QMarginsF>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class TChart;
class TextBox;

namespace Datovia {
class DataAccess;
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
    bool confirmOverwrite = false;
    double chartFontDivisor = 1.1;
    QRect text{8, 32, 633, 225};   // in Cont1 (or on the screen)
    QRect chartPlace{8, 264, 633, 261};
    QMarginsF printMargins{15, 35, 15, 35};
    bool printProportional = true;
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
    // Runs read (errors ignored) while the window shows its progress, by
    // the rows the engine has walked of table when one is named, and can
    // be stopped; false when the user stopped it: the caller then leaves
    // the report and the chart as they were.
    bool readLong(const std::function<void()>& read, const QString& table = {},
                  const std::function<void()>& write = {});
    // The screen's own steps of a resize, after scaling.
    virtual void resized() {}

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setChartFonts();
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
};

// Design pixels to the layout's twips.
BRT2Base::ControlSpec pixels(BRT2Base::ControlSpec::Kind kind, const QString& name, const QString& parent, int left,
                             int top, int width, int height, const QString& caption = {});

inline const QString kTitle = QStringLiteral("Brontesa 2");
inline const QString kPrintError =
    QStringLiteral("Si è verificato un errore durante la stampa. Verificare che la stampante sia installata correttamente");

} // namespace BRT2Statistiche
