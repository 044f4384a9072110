#pragma once
// The association's screens without tabs (offices, address book): one
// list paged 500 rows at a time with "< Precedenti 500 record" (Command1)
// and "Successivi 500 record >" (Command2), the background and toolbar
// pictures painted on each resize (a repeated second one after the load
// passed over), the connection closed on unload.
#include "platform/controls/ControlIndex.h"
#include "base/registries/PersonRegistryConfig.h"
#include "base/shared/Appearance.h"

#include <QVariant>
#include <QWidget>
#include <memory>

namespace Datovia {
class DataAccess;
}
namespace plat {
class ListView;
}

namespace BRT2Funzioni {

class PagedScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPage = 500;

    ~PagedScreen() override;

    // Fills the page of Length rows from row Start (from 1).
    virtual void GetList(QVariant& Start, QVariant& Length) = 0;

signals:
    // The screen has unloaded ("Chiudi" or the host).
    void unloaded();

protected:
    PagedScreen(const QString& name, const QString& title, const QList<BRT2Base::ControlSpec>& layout,
                QWidget* parent);

    QWidget* ctl(const char* name) const;
    plat::ListView* list() const;
    QString text(const char* name) const;
    void setText(const char* name, const QString& value);
    void setOn(const char* name, bool on);
    bool isOn(const char* name) const;

    // The page from row start (the first page: 1); one that cannot be
    // read is told and leaves the list empty.
    void showPage(int start);
    // A record just saved stays in view: the page of sql (its ID among
    // its columns) holding id, its row chosen (rowChosenAgain follows).
    // Its place or its page refused, the refresh shows it, unless the
    // user turns to a page of his own first.
    void showSaved(const QString& sql, qint64 id);
    // "< Precedenti" and "Successivi >": the page from row start; one that
    // cannot be read is told and the page shown stays, buttons and all.
    // True when read.
    bool turnPage(int start);
    // After a page that could not be read: what the screen shows beside
    // the list goes too.
    virtual void unread() {}
    // A row of the page read again chosen again, as it was before: what
    // the screen shows of it follows.
    virtual void rowChosenAgain() {}
    // Whether a card is being edited (a refresh then leaves the screen be).
    virtual bool editing() const { return false; }
    // The paging buttons for a page from m_firstRow of a query of rows rows.
    void updatePaging(qint64 rows);
    // Reads the pictures ("Image1" background, "Image2" over column when
    // given) and the mode, and starts the scaling.
    void startLook(QWidget* column);
    // The list's column widths, after each fill and resize.
    virtual void sizeColumns() {}

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    std::unique_ptr<Datovia::DataAccess> m_db;
    int m_firstRow = 1;

private:
    // showPage, true when read.
    bool pageAt(int start);
    // The record showSaved could not show yet; -1 with none.
    QString m_pendingSql;
    qint64 m_pendingId = -1;
    // A page's read; one that cannot be made is told with what was not
    // read (false then).
    bool readList(int start);

    BRT2Base::Appearance m_look;
    QWidget* m_column = nullptr;

private:
    plat::ControlIndex m_controls{this};
};

} // namespace BRT2Funzioni
