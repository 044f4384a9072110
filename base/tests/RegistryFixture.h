#pragma once
// What the registry screen tests share: a private program folder, recorded
// message boxes, links and dialogs, a stand-in nation picker, and rows.
#include "base/registries/PersonRegistry.h"
#include "platform/printing/PrintPage.h"
#include "platform/testing/DesktopRecorder.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

namespace plat {
class ListView;
}

// The nation picker as the lookup-tables library offers it.
class NationPickerStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Nome READ nome)
public:
    static inline bool confirm = true;
    static inline QString pick;
    Q_INVOKABLE bool ShowSelectDialog() { return confirm; }
    QString nome() const { return pick; }
};

// A card box of the person registries and the column behind it.
struct CardColumn {
    const char* box;
    const char* column;
};
// Every box of the person card but the group, with or without Nome.
QList<CardColumn> personCardColumns(bool withNome = true);

// Clicks a tab of the screen's strip (from 1) where it is drawn.
void clickTab(QWidget* screen, int index);
// Clicks the row of a list whose first column shows code; fails the test
// when none does.
void pickCode(QWidget* screen, const QString& list, const QString& code);

// Ends by closing every screen the library keeps once per process.
struct RegistryFixture {
    RegistryFixture();
    ~RegistryFixture();

    // A screen in front, as the user meets it: shown, its window active.
    static QWidget* inFront(QWidget* screen);

    // Rows code prefix + 5 digits from first to first + count - 1, in
    // shuffled insertion order; surnames "Cognome<n>".
    void addPeople(const QString& table, const QString& prefix, int first, int count);
    BRT2Base::PersonRegistry* open(const BRT2Base::PersonRegistryConfig& config);
    plat::ListView* list() const;
    // The filter dialog, when it next opens, gets one condition and OK.
    void answerFilter(const QString& field, const QString& op, const QString& value);
    QString sql(const QString& statement) const { return folder.sql(statement); }
    // The first column of every row of a query on the scratch database.
    QStringList scratch(const QString& query) const;
    // "Stampa elenco" clicked on the open screen: the preview's document
    // (none when no preview opened).
    plat::PrintDocument printList();

    plat::testing::TestFolder folder;
    plat::testing::MsgBoxRecorder boxes{plat::vbYes};
    plat::testing::LinkRecorder links;
    plat::testing::DialogRecorder dialogs;
    plat::testing::ModalDriver modals;
    BRT2Base::PersonRegistry* screen = nullptr;
};
