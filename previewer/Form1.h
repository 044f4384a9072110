#pragma once
// The preview window: the templates of the folder on the left, one page
// of the document on a white sheet at the chosen zoom, a toolbar to print
// or export, the zoom list and the page list.
#include "previewer/PageLayout.h"
#include "previewer/Startup.h"

#include <QMainWindow>
#include <memory>

class PictureBox;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QToolBar;

namespace plat {
class ListView;
}

namespace stampiro {

class ActionsOff;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(const StartValues& start, QWidget* parent = nullptr);
    ~Form1() override;

    // The load step: placement, zoom, template list, report data, first template.
    void load();
    bool startFailed() const { return m_startFailed; }

    // The steps the controls run.
    bool ZoomStep();
    void RefreshSheet();
    void TemplateSelection();
    void PageStep();
    void ResizeStep();
    void FolderChoice();
    void PrintCommand();
    void ExportCommand();

    int zoom() const { return m_layout.zoom; }
    // Whether a print or an export is under way.
    bool busy() const { return m_job; }
    int pageCount() const { return m_layout.PageCount; }
    int rowsPerPage() const { return m_layout.RowsPerPage; }
    const StartValues& start() const { return m_start; }
    PictureBox* sheet() const { return m_sheet; }

    static constexpr int kRestingLeft = 200;  // 3000 twips
    static constexpr int kRestingTop = 40;    // 600 twips

signals:
    // The export's progress text as it is shown ("0 %", "50 %", ...).
    void progressShown(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One print or export at a time: while it runs the window's actions
    // are off and another command does nothing.
    class Job {
    public:
        explicit Job(Form1* form);
        ~Job();
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;

    private:
        Form1* m_form;
        std::unique_ptr<ActionsOff> m_actions;
    };

    void build();
    void fillTemplateList();
    void selectZoom(const QString& entry);
    bool readyToPrint();
    // Every page, copies times over, into one PDF file with the progress
    // shown; false when nothing was written (the message shown).
    bool drawPdf(const QString& path, int copies);
    void setProgressText(const QString& text);
    void hideProgress();
    void unload();

    StartValues m_start;
    report::Template m_tpl;
    ReportData m_data;
    PageLayout m_layout{m_tpl, m_data};
    bool m_startFailed = false;
    bool m_pagesReady = false;
    bool m_templateLoaded = false;
    // What keeps the templates' folder from being listed (a pipe or a file
    // in its place, or a link where links are not followed); empty if none.
    QString m_folderProblem;
    QString m_templateName;  // the file of the template shown
    bool m_unloaded = false;
    bool m_job = false;

    QWidget* m_client = nullptr;
    QToolBar* m_toolbar = nullptr;
    QAction* m_progressAction = nullptr;
    QComboBox* m_zoom = nullptr;
    QComboBox* m_page = nullptr;
    QLabel* m_pageCount = nullptr;
    QLabel* m_progressText = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_listCont = nullptr;
    QLabel* m_docName = nullptr;
    plat::ListView* m_list = nullptr;
    QWidget* m_pathPanel = nullptr;
    QLineEdit* m_folder = nullptr;
    PictureBox* m_sheet = nullptr;
    QScrollBar* m_vscroll = nullptr;
    QScrollBar* m_hscroll = nullptr;
    QWidget* m_corner = nullptr;
};

} // namespace stampiro
