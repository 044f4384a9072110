#pragma once
// What the tests of screens in the host's frame share: each test its own
// program folder, message boxes answered OK and recorded, dialogs recorded
// and driven, the program's first beat landed before the test reads, and
// the host's window on a 1024 x 768 display; screens are opened from it
// and driven where their controls are drawn.
#include "host/HostWindow.h"

#include "framework/access/Heartbeat.h"
#include "platform/objects/Factory.h"

#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <functional>
#include <memory>

class HostScreens {
protected:
    // Before each test: the folder, the recorders and the host, shown.
    void startHost();
    // After it: the host closed, with its screens and what the shared
    // module keeps; then the recorders and the folder. Fails the test when
    // the gate that holds input still keeps something of a screen gone.
    void closeHost(const std::function<void()>& resetScreens = {});

    QString sql(const QString& statement) { return m_folder->sql(statement); }
    QWidget* open(const QString& module);
    // A click where the control is drawn in its window.
    void press(QWidget* screen, const QString& name);
    void typeIn(QWidget* screen, const QString& name, const QString& value);
    // The card of a list row: the list's tab, the row clicked, the card's tab.
    void showCardOf(QWidget* screen, int row);
    // The card of the first list row opened for a change: its card shown,
    // "Modifica".
    void editFirst(QWidget* screen);
    // act run under a watch: once a wait for another workstation has
    // begun inside it, given runs, once. False when no wait began.
    static bool onceAWaitBegins(const std::function<void()>& act, const std::function<void()>& given);
    // The next filter dialog answered: its first condition field, operator,
    // value (typed), then OK clicked.
    void answerFilter(const QString& field, const QString& op, const QString& value);

    // The host creates T for progId.
    template <class T>
    static void offer(const char* progId)
    {
        plat::registerClass(QString::fromLatin1(progId), [] { return new T; });
    }

    std::unique_ptr<plat::testing::TestFolder> m_folder;
    std::unique_ptr<plat::testing::MsgBoxRecorder> m_boxes;
    std::unique_ptr<plat::testing::DialogRecorder> m_dialogs;
    std::unique_ptr<plat::testing::ModalDriver> m_modals;
    // The program's own background writes kept out of the test's waits.
    std::unique_ptr<Datovia::QuietHeartbeat> m_quiet;
    std::unique_ptr<host::HostWindow> m_host;
};
