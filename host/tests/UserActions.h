#pragma once
// What a user does in the host's windows, shared by the tests of a whole
// day's work: a click where a control is drawn, keys typed into a box.
#include "host/HostWindow.h"

#include "platform/testing/DesktopRecorder.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PrinterRecorder.h"

#include <QString>
#include <memory>

class QWidget;

namespace host::testing {

// A day's work in the host as the program starts it: message boxes
// answered Yes and recorded, modal dialogs driven, no printer installed,
// started programs recorded; the host with the installed modules, shown
// at 1280 x 1024, its database checked and its menus built.
struct Workday {
    std::unique_ptr<plat::testing::MsgBoxRecorder> boxes;
    std::unique_ptr<plat::testing::ModalDriver> modals;
    std::unique_ptr<plat::testing::PrinterRecorder> printer;
    std::unique_ptr<plat::testing::ProcessRecorder> processes;
    std::unique_ptr<host::HostWindow> host;
    // Fails the test when the host does not show or its database check
    // refuses (the box says why).
    void start();
    void stop();
    // "Stampa documento" (Command4) pressed on screen: the previewer it
    // starts run with its arguments, its export written to pdf, closed.
    // Returns the PDF's text; fails the test on any message box.
    QString printToPdf(QWidget* screen, const QString& pdf);
};

// A click where the control is drawn, its window made the active one
// first, as after a dialog; fails the test when it cannot be clicked.
void press(QWidget* control);

// Into a box as a user: a click where it is drawn, Ctrl+A when the box
// holds a text to replace, the keys, then Tab to leave it.
void keys(QWidget* box, const QString& text, bool selectAll = true);

} // namespace host::testing
