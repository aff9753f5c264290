/*
 * Starts the program. It sets the application name and icon, installs the Qt people()
 * implementation and the print previewer, opens the main window, and runs the event loop; it exits
 * with 1 when no main window comes back.
 */
#include "Emblem.h"
#include "Form.h"
#include "QtPeople.h"
#include "SubsystemWindows.h"
#include "Translation.h"
#include "WebBrowser.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setProgramIdentity();
    QtPeople qtPeople;
    setPeople(&qtPeople);
    setPrintPreviewer(showPrintPreview);
    frmMain *main = startMainWindow();
    if (!main)
        return 1; // the database could not be opened
    // Called once here so the print size and log settings are loaded before the first event.
    main->Form_Activate();
    return app.exec();
}
