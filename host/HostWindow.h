#pragma once
// The host shell: one main window whose menus come from the module list;
// a chosen module's screen is embedded in the frame, sized to it.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class QMdiArea;
class QMdiSubWindow;
class QTimer;

namespace host {

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(QWidget* parent = nullptr);
    // The database kept since the start is let go.
    ~HostWindow() override;

    // Adds to the module list the installed modules it does not hold yet
    // (all of them on first start).
    static void registerInstalledModules();

    // The names in the module list, in its order.
    static QStringList listedModules();

    // Rebuilds the menus from the module list.
    void buildMenus();

    // Creates the module by its list name ("BRT2Base.Clienti", or
    // "BRT2Base.Fatture|DDT" for a document type), calls Main and embeds
    // the returned screen. Returns the embedded screen, or nullptr.
    QWidget* openModule(const QString& name);

    // Checks the database before any screen opens: on a problem tells it
    // once and keeps every module closed, then checks again every few
    // seconds without a word (a restore ends, a share comes back) and opens
    // the modules once the database is usable. Returns whether it is.
    bool checkDatabase();

    // Opens the help page of the screen in front, the one it stored while
    // it loaded, at the screen's own section (the element whose id is its
    // list name without the library, blanks and "|" as dashes: "Prestazioni",
    // "Fatture-DDT"); the help's index for a screen without a page of its own
    // (never the page of the screen loaded before it). While
    // Application::ShowHelp presses F1, the page it stored.
    bool showHelp();

    QMdiArea* frame() const { return m_frame; }
    QList<QWidget*> screens() const;

protected:
    // Asks every open screen to close first; stays open if one refuses.
    void closeEvent(QCloseEvent* event) override;

private:
    QMdiSubWindow* subWindowOf(QWidget* screen) const;
    QMdiArea* m_frame;
    bool checkDatabase(bool tell);
    bool m_databaseReady = true;
    QTimer* m_recheck = nullptr;
};

} // namespace host
