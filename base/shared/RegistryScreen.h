#pragma once
// What the library's register screens share: the button column headed by
// a title, the tab strip "Elenco" / "Scheda" over two pages, the list page
// with its paging buttons (500 rows a page), the refusal to close while an
// edit is open, the background and toolbar pictures, and the scaling.
// Each screen (person registries, price lists, tariffs) adds its card and
// its handlers.
#include "platform/controls/ControlIndex.h"
#include "base/registries/PersonRegistryConfig.h"
#include "base/shared/Appearance.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/OfferedCode.h"
#include "framework/records/RowSnapshot.h"

#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

namespace Datovia {
class DataAccess;
class FormStretch;
} // namespace Datovia

namespace plat {
class ListView;
}

namespace BRT2Base {

// A button of the column: name, caption, top in twips; toggle for the
// check-style filter button.
struct ColumnButton {
    const char* name;
    const char* caption;
    int top;
    bool toggle = false;
};

// The button column with its title, the tab strip with its two pages and
// the list page ("Cont2": ListView1, Command1, Command2), in twips.
// The button column is as high as the screen unless a layout draws it
// otherwise.
constexpr int kRegistryHeight = 7860;
QList<ControlSpec> registryFrame(const QString& title, const QList<ColumnButton>& buttons,
                                 int columnHeight = kRegistryHeight);

class RegistryScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPage = 500;

    ~RegistryScreen() override;

    // An edit is open while "Salva" is enabled.
    bool editing() const;
    // Rows before the page shown (0, 500, 1000...).
    int pageOffset() const { return m_pageOffset; }

signals:
    // The screen has unloaded ("Chiudi" or the host).
    void unloaded();

protected:
    RegistryScreen(const QString& name, const QString& title, QWidget* parent);

    // Creates the controls (design 11850 x 7860 twips) and the hidden
    // picture holders; the card page starts hidden, "Salva", "Annulla"
    // and "< Precedenti 500 record" disabled.
    void buildFrame(QList<ControlSpec> layout);

    QWidget* ctl(const QString& name) const;
    plat::ListView* listView(const QString& name = QStringLiteral("ListView1")) const;
    void setEnabled(const QString& name, bool on);
    bool isOn(const QString& name) const;
    void setText(const QString& name, const QString& text);
    QString text(const QString& name) const;
    // Selecting from code runs the tab handling even when already selected.
    void selectTab(int index);
    int selectedTab() const;
    // A card that could not be read (told already): the list comes back
    // in front as it was, unread, and no card is shown empty.
    void keepListInFront();
    // Shows the card (showCard); one that could not be read is cleared
    // (clearUnreadCard) and the list kept in front, its row still chosen,
    // before the error goes on to be told: never the previous record.
    void showCardOrClear();
    // A card that could not be read: no record's values on it, its
    // snapshot gone, "Modifica" and "Elimina" off.
    virtual void clearUnreadCard();
    // After a read that turned "Modifica" and "Elimina" off because it
    // failed, a read that succeeded turns them on again for the rows
    // listed.
    void rowActionsBackOn();

    // Paging: the start row of the next or previous page (the offset
    // moves by a page), and the buttons' states for a query of rows rows.
    QVariant nextPageStart();
    QVariant previousPageStart();
    void setPageOffset(int offset) { m_pageOffset = offset; }
    void updatePaging(qint64 rows);

    // A page of the list: at most Length rows of sql from row Start,
    // filled unsorted and hidden (columns sized by sizeColumns), then
    // sorted with its first row selected; the paging follows. When the
    // query has no row, "Modifica" and "Elimina" go off and the card is
    // cleared. A failing query raises.
    void fillPage(const QString& sql, QVariant& Start, QVariant& Length, const std::function<void()>& sizeColumns);

    // Runs a page's read (GetList): one that cannot be read (another
    // workstation holding the database, a filter refused) is told, and the
    // list is left empty with its paging and its row actions off, never
    // the rows of another page or filter under this one's buttons; false
    // then.
    bool readPage(const std::function<void()>& page);
    // "< Precedenti" (forward false) or "Successivi >": the page beside the
    // one shown, rows long, through load. One that cannot be read is told,
    // and the page shown stays with its offset and the buttons that turn
    // it again, so the same click can be retried.
    void turnPage(bool forward, const std::function<void(QVariant&, QVariant&)>& load, int rows = kPage);

    // A page of sql whose last column is the row's ID (kept with the row,
    // not shown): Length rows from row Start, columns fitted (afterResize),
    // paging set, first row selected. Returns the query's row count.
    qint64 showIdPage(const QString& sql, QVariant& Start, QVariant& Length);
    // The ID of the list's selected row; -1 with none.
    qint64 selectedId() const;
    // The ID of a list row (from 1), -1 with none: the ID kept with the
    // row; a screen that keeps its IDs elsewhere says where.
    virtual qint64 listRowId(int row) const;
    // After a save: the page of sql (the list's statement, ID among its
    // columns) that holds the record id, filled through loadPage, with
    // its row selected. False when the list does not hold it (then its
    // first page, first row selected).
    bool showPageHolding(const QString& sql, qint64 id);
    // After an action refused on a stale record: the record as stored
    // again, its page and row on "Elenco", its card on "Scheda" (the
    // first row's when it is gone).
    void showStored(const QString& sql, qint64 id);

    // The filter button after its click: the list's tail (the filter
    // dialog's while pressed, " order by codice" otherwise) goes to
    // setTail, the list shows its first page and the caption follows.
    void filterButtonClicked(const QList<FilterField>& fields, const std::function<void(const QString&)>& setTail);

    // "Elimina": asks "Si desidera eliminare il record selezionato?",
    // naming the code; on
    // Yes deletes from table the code shown (the list's selected row on
    // "Elenco", the card's code elsewhere), fills the page again through
    // getList and shows its first row through getRecord. The row goes by
    // its ID, and only while it is still what the screen showed (the
    // card's snapshot, or the list's row as stored when asked); otherwise
    // nothing is deleted, the user reads why and the row is shown again
    // as stored.
    void deleteShown(const QString& table, const std::function<void(QVariant&, QVariant&)>& getList,
                     const std::function<void(const QString&)>& getRecord);
    void deleteShown(const QString& table);

    // A write from a loaded row other than "Salva" (a delete, a state, a
    // stock update): inside one write transaction the row is checked to be
    // still what was loaded, then write runs with its ID. A row changed
    // or gone elsewhere writes nothing: the user reads the same message as
    // on save (stale then true). True when written and committed.
    bool writeLoaded(const Datovia::RowSnapshot& loaded, const std::function<bool(qint64 id)>& write,
                     bool* stale = nullptr);

    // The list statement of the page, tail included, for finding the page
    // that holds a row; empty when the screen cannot tell.
    virtual QString listStatement() const { return {}; }
    // Shows the card of the row with this code (the list's first column),
    // and the page of the list that holds it, that row selected: a record
    // just saved stays in view. A code the list does not hold shows the
    // page where the list stood.
    void showRecord(QString code);
    // The row of table with this ID as stored now, after a write refused
    // because another workstation changed or deleted it.
    void showStoredRow(const QString& table, qint64 id);
    // Before a print of the card outside an edit: whether the card still
    // shows its row as stored. When not, the user reads why, as on save,
    // and the card shows the stored row again; nothing is printed then.
    // During an edit the card prints as typed.
    bool cardAsStored(const QString& table);
    // The record a save left to show (its card, its place or its page
    // refused), till the user chooses a tab or a page: showRecord keeps
    // its code here, a screen that shows its saved record otherwise
    // what it needs.
    QString m_toShow;
    // The refresh's first step: that record shown, its page read and its
    // row chosen; false with none.
    virtual bool showPending();
    // The user chose a tab or a page: nothing left to show for him.
    void forgetPending();

    // Keeps each page the list shows as stored: every column of its rows
    // of table, by keyColumn ("ID": the ID kept with each row; otherwise
    // the code its first column shows), and a digest of each row's
    // children (the rows a delete removes with it), taken as the page is
    // filled. A write from a list row then sees a change the list does
    // not show.
    void keepListedRows(const QString& table, const QString& keyColumn = QStringLiteral("ID"),
                        const QList<Datovia::ListedChildren>& children = {});
    // Inside a write transaction: empty while the list row of key is
    // stored as its page listed it (or no page was kept); else why not.
    QString listedConflict(const QVariant& key);

    // "Salva": an empty code is refused ("Inserire un codice.") unless
    // requireCode is false; then the
    // duplicate check (when checkCode) and the write run in one
    // transaction, so two users cannot both store one code, and the
    // refusal (codeTaken) or the check's error
    // is shown once it has ended. An edit of a stored row passes loaded,
    // what its card was filled from: when another workstation has changed
    // that row since, nothing is written and the user is told. False
    // unless saved: a refused write has been reported and the edit stays
    // open.
    bool saveChecked(const QString& code, bool checkCode, const std::function<bool()>& taken,
                     const std::function<bool()>& write, bool requireCode = true,
                     const Datovia::RowSnapshot* loaded = nullptr);
    // "Nuovo...": box shows the next code of the series, next's reading
    // of it. One that cannot be read (another workstation holding the
    // database) is told, and none is proposed: one proposed from codes not
    // read could be taken already.
    void offerCode(const QString& box, const OfferedCode::Next& next);
    // A new record's save found code taken: "Il codice inserito è già
    // presente.", or, for the code offered, still in its box, that another
    // workstation has just taken it and the next free one is offered
    // (OfferedCode.h). An edit passes no code.
    QString codeTaken(const QString& code);
    // The code "Salva" writes from box: typed, without the blanks around
    // it (the box then shows it so); but while an edit's box still shows
    // the code loaded from column, that code as it is, blanks and all, so
    // the row keeps it and is found by it.
    QString codeToSave(const QString& box, const Datovia::RowSnapshot* loaded,
                       const QString& column = QStringLiteral("Codice"));

    // "Elimina" of the record id of table, remove its statements: inside
    // one write transaction what the user saw of it is checked to be still
    // stored (card, the card's snapshot when the card shows the record;
    // otherwise the selected list row, against the row listSql lists for
    // id now, passed through shape to read as the list shows it: by
    // default its last column, the ID, dropped). A record changed or gone
    // meanwhile: nothing is deleted and the user is told (stale, when
    // given, then true: the screen shows the record as stored again). A
    // delete that could not run (the database held elsewhere) has told
    // the user and leaves stale false: the screen stays on the record the
    // user chose, for a retry to delete that one. True when deleted and
    // committed.
    bool deleteChecked(const QString& table, qint64 id, const Datovia::RowSnapshot* card, const QString& listSql,
                       const std::function<bool()>& remove,
                       const std::function<void(QStringList&)>& shape = {}, bool* stale = nullptr);

    // Reads the pictures and the tile mode, starts the scaling.
    void startAppearance();
    // The first half of it, for screens that start the scaling later.
    void readPictures();

    // The tab switch: "Elenco" shows the list from its first page,
    // "Scheda" the card. A screen with other tabs or rules replaces it.
    virtual void TabStrip1_Click();
    virtual void showFirstPage();
    virtual void showCard() = 0;
    // A double click on a list with rows opens the card.
    virtual void ListView1_DblClick();

    // Screens whose list is a page of one query and whose card is found
    // by the code in the list's first column: the page (GetList) and the
    // card (GetRecord), and what stands on them.
    virtual void loadPage(QVariant& Start, QVariant& Length);
    virtual void loadCard(const QString& code);
    // "< Precedenti 500 record" and "Successivi 500 record >".
    void previousPage();
    void nextPage();
    // The code of the selected list row; "" with none.
    QString selectedCode() const;
    // A header click sorts the page by that column, ascending.
    void ListView1_ColumnClick(int column);
    // The filter toggle BtnCerca: while down the tail is the filter
    // dialog's clause, once released " order by codice"; either way the
    // list shows its first page.
    void toggleFilter(QString& tail, const QList<FilterField>& fields);
    // After a delete: the page at the current offset again, and the card
    // of its first row.
    void reloadAfterDelete();
    void reloadAfterDelete(const std::function<void(QVariant&, QVariant&)>& getList,
                           const std::function<void(const QString&)>& getRecord);
    // The question before a delete, naming the record (Datovia::confirmDelete);
    // true when answered "Sì".
    bool confirmDelete(const QStringList& record);
    // One page of sql, sorted by the list's sort column, headers renamed
    // where a header is given, columns fitted (afterResize), first row
    // selected, paging set; a query without rows disables "Modifica" and
    // "Elimina" and blanks the card.
    void showSortedPage(const QString& sql, QVariant& Start, QVariant& Length, const QStringList& headers = {});
    // The code column 100 pixels wide, each other (width - 100) / 3.1.
    static void fitCodeColumns(plat::ListView* list);
    virtual void Cont1_Resize() {}
    void Cont2_Resize();
    // After the proportional scaling: the screen's own column widths.
    virtual void afterResize() {}
    // What the card holds that none of its boxes shows (a grid's rows'
    // values), for the close of an untouched new card to compare.
    virtual QString beyondBoxes() const { return {}; }
    // Unload: release what the screen holds.
    virtual void unload();

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Datovia::DataAccess> m_db;
    // The stored row the card shows, as it was when the card was filled.
    Datovia::RowSnapshot m_stored;
    // The list's page as stored when it was filled (keepListedRows).
    Datovia::ListedRows m_listed;
    QString m_listedTable;
    QString m_listedKey;
    QList<Datovia::ListedChildren> m_listedChildren;
    bool m_listedPending = false;
    // The code "Nuovo..." offered.
    OfferedCode m_offered{QStringLiteral("Il codice inserito è già presente."), QStringLiteral("codice")};
    // The title of the screen's message boxes.
    QString m_msgTitle = kMsgTitle;
    // The card's box holding the record's code.
    QString m_codeBox = QStringLiteral("Codice");
    Appearance m_look;
    bool m_tile = false;
    // Some screens paint their pictures before the scaling of a resize,
    // at the sizes their surfaces had until then.
    bool m_paintBeforeScaling = false;
    // Some screens pass over the second resize after their load when it
    // repeats the size they are laid out for.
    bool m_skipSecondResize = false;

private:
    void paintPictures();
    // A list read that failed: empty, its paging and row actions off.
    void unreadList();
    int m_pageOffset = 0;
    // "Modifica" and "Elimina" went off for a read that failed.
    bool m_rowActionsUnread = false;
    // A page turn is reading (turnPage), and its read was refused.
    bool m_turning = false;
    bool m_turnRefused = false;
    // The last page read by readPage was refused.
    bool m_pageRefused = false;
    // The page of the list shown, read again, the row chosen on it kept.
    void showPageAgain();
    // The record showPageHolding could not show (its place or its page
    // refused), by its list's statement and ID; -1 with none.
    QString m_pendingSql;
    qint64 m_pendingId = -1;

    // A read over the list shown (a page turned, the page read again);
    // one that cannot be made is told, and leaves the list as it was shown
    // when nothing of it was touched (keptAsShown then runs), else unread.
    // True when read.
    bool readOverShown(const std::function<void()>& read, const std::function<void()>& keptAsShown);

private:
    plat::ControlIndex m_controls{this};
};

} // namespace BRT2Base
