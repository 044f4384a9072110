/*
 * Drives the host window in tests the way a user does, with clicks where controls are drawn and
 * events settled afterwards. startHost must come first, because open, press and answerFilter use
 * what it creates; closeHost takes it all down again, window first.
 */
#include "HostScreens.h"

#include <QComboBox>

#include "base/shared/SharedModule.h"
#include "framework/access/Heartbeat.h"
#include "platform/work/BusyWait.h"
#include "platform/controls/ListView.h"
#include "platform/testing/Ui.h"

#include <QComboBox>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace plat::testing;

// The window is built last, with the recorders already in place. A failed QVERIFY leaves only this
// function, so the calling test goes on unless it checks.
void HostScreens::startHost()
{
    m_folder = std::make_unique<TestFolder>();
    m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbOK);
    m_dialogs = std::make_unique<DialogRecorder>();
    m_modals = std::make_unique<ModalDriver>();
    m_quiet = std::make_unique<Datovia::QuietHeartbeat>();
    m_host = std::make_unique<host::HostWindow>();
    m_host->resize(1024, 768);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void HostScreens::closeHost(const std::function<void()>& resetScreens)
{
    // The window goes first and its pending events run while the recorders still exist; only then
    // are the screens' shared state and the helpers reset.
    m_host.reset();
    settle();
    if (resetScreens)
        resetScreens();
    BRT2Base::resetSharedModule();
    settle();
    m_quiet.reset();
    m_modals.reset();
    m_dialogs.reset();
    m_boxes.reset();
    m_folder.reset();
    // Every screen gone: the gate that holds input keeps nothing of them.
    keepsNothingGone();
}

QWidget* HostScreens::open(const QString& module)
{
    // A screen that closes itself while events settle comes back as null, not as a dangling
    // pointer.
    QPointer<QWidget> screen;
    {
        // One action, as the menu's pick is.
        const plat::UserAction pick;
        screen = m_host->openModule(module);
    }
    settle();
    // A connection of its own, when the screen made one: its beat landed.
    Datovia::settleHeartbeat();
    return screen;
}

// Runs act and, once a busy wait begins inside it, calls given a single time. The timer fires only
// while act processes events, so false means no tick saw a new wait.
bool HostScreens::onceAWaitBegins(const std::function<void()>& act, const std::function<void()>& given)
{
    const qint64 waitsBefore = plat::busyWaitsBegun();
    bool done = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (done || plat::busyWaitsBegun() == waitsBefore)
            return;
        // Set before the call, since given may process events and let the timer fire again.
        done = true;
        given();
    });
    watch.start(10);
    act();
    watch.stop();
    return done;
}

void HostScreens::press(QWidget* screen, const QString& name)
{
    clickWhereDrawn(m_host.get(), control(screen, name));
    settle();
}

// The list's tab is brought forward first, as an earlier call may have left the card showing. Tab
// positions count from 0.
void HostScreens::showCardOf(QWidget* screen, int row)
{
    auto* tabs = control<QTabBar>(screen, QStringLiteral("TabStrip1"));
    clickWhereDrawn(m_host.get(), tabs, tabs->tabRect(0).center());
    settle();
    pickRow(control<plat::ListView>(screen, QStringLiteral("ListView1")), row);
    clickWhereDrawn(m_host.get(), tabs, tabs->tabRect(1).center());
    settle();
}

void HostScreens::editFirst(QWidget* screen)
{
    showCardOf(screen, 1);
    press(screen, QStringLiteral("BtnModifica"));
}

void HostScreens::typeIn(QWidget* screen, const QString& name, const QString& value)
{
    QWidget* box = control(screen, name);
    // Uses the box's own window, so this works in a dialog as well as in the host.
    clickWhereDrawn(box->window(), box);
    type(screen, name, value);
}

void HostScreens::answerFilter(const QString& field, const QString& op, const QString& value)
{
    // Call this before the action that opens the filter: it only prepares the answer to the next
    // modal. The strings are captured by copy because the answer runs after this returns.
    m_modals->onNext([=](QWidget* d) {
        QWidget* condition = d->findChild<QWidget*>(QStringLiteral("Condizione1"));
        auto* fieldBox = condition->findChild<QComboBox*>(QStringLiteral("CmbCampo"));
        fieldBox->setCurrentIndex(fieldBox->findText(field));
        auto* opBox = condition->findChild<QComboBox*>(QStringLiteral("CmbOperatore"));
        opBox->setCurrentIndex(opBox->findText(op));
        type(condition, QStringLiteral("TxtValore"), value);
        clickWhereDrawn(d, control(d, QStringLiteral("BtnOK")));
    });
}
