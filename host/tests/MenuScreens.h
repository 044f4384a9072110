#pragma once
// What the tests over every entry of the host's menu share: one program
// folder for the whole run, message boxes answered and recorded, dialogs
// recorded and driven, and the host with the menu it builds from the
// installed modules, on a 1024 x 768 display.
#include "host/HostWindow.h"

#include "framework/access/Heartbeat.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <functional>
#include <memory>

class QAction;

class MenuScreens {
protected:
    // The folder, filled by fill before anything reads it; the recorders
    // (boxes answered answer) and the host with its menu, shown.
    void startMenus(const std::function<void(plat::testing::TestFolder&)>& fill, int answer);
    void stopMenus();

    // Every entry of the menu that opens a module, as "Menu/Entry".
    QStringList menuEntries() const;
    QAction* entry(const QString& path) const;
    // The menu's pick, one action as the user's is; the screen it opened.
    QWidget* pick(QAction* a);
    // Every screen closed, an edit left open given up first.
    void closeScreens();
    // The same after each case, so the next starts from a clean screen
    // whatever this one left open; fails the case, naming each screen,
    // when one stays, or when the gate that holds input keeps something
    // of one gone.
    void leaveClean();
    // A button of screen s named name, when it is shown.
    static QWidget* button(QWidget* s, const char* name);
    // A click where b is drawn, and what it set off.
    void press(QWidget* b);

    std::unique_ptr<plat::testing::TestFolder> m_folder;
    std::unique_ptr<plat::testing::MsgBoxRecorder> m_boxes;
    std::unique_ptr<plat::testing::DialogRecorder> m_dialogs;
    std::unique_ptr<plat::testing::ModalDriver> m_modals;
    // The program's own background writes kept out of the short waits.
    std::unique_ptr<Datovia::QuietHeartbeat> m_quiet;
    std::unique_ptr<host::HostWindow> m_host;
};
