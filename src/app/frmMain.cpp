/*
 * Runs the main window. On load it opens and updates the database, then hands each area of the
 * program to openers that other code registers in AppHooks. The constructor lays out the title,
 * the painted picture and a column of eight buttons. Form_Load opens and updates the database, and
 * Form_Activate reloads the print size and log state from the settings. Each button handler runs
 * inside formProc. The file also holds the file copy behind the backup button and the browser
 * launch used by the about box; closing this window quits the application.
 */
#include "frmMain.h"
#include "AppFolder.h"
#include "AppHooks.h"
#include "Controls.h"
#include "Database.h"
#include "Edition.h"
#include "Emblem.h"
#include "FormPrep.h"
#include "Globals.h"
#include "Messages.h"
#include "People.h"
#include "Procedure.h"
#include "Regional.h"
#include "Settings.h"
#include "SqlText.h"
#include "frmAbout.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString kForm = QStringLiteral("frmMain");
// This is the caption of the message boxes shown by the button handlers here.
const QString kTitle = QStringLiteral("Merivolo");
} // namespace

// This is a function-local static. It is built on the first call, and only then is its reset
// registered.
AppHooks &appHooks()
{
    // The openers are registered at each start of the program.
    static AppHooks h;
    // The comma expression registers the reset exactly once, through the static initialisation.
    // From then on, each onResetRunState empties every opener, and a click does nothing until the
    // openers are registered again.
    static const bool registered = (onResetRunState([] { h = AppHooks{}; }), true);
    (void)registered;
    return h;
}

frmMain::frmMain() : Form(QStringLiteral("frmMain"))
{
    OsenXPForm1 = new SkinForm(this);
    OsenXPLabel1 = makeLabel(this, QStringLiteral("OsenXPLabel1"), QStringLiteral("Merivolo 1.0"), true);
    QFont big = OsenXPLabel1->font();
    big.setPointSize(big.pointSize() + 8);
    OsenXPLabel1->setFont(big);
    OsenXPPicture1 = new PictureBox(this, QStringLiteral("OsenXPPicture1"));
    OsenXPPicture1->setPixmap(mainPicture(300, 200));

    cmdAnagrafica = makeButton(this, QStringLiteral("cmdAnagrafica"), QStringLiteral("Albo dei &Soci"));
    cmdTipologia = makeButton(this, QStringLiteral("cmdTipologia"), QStringLiteral("&Tipologie Soci"));
    cmdContiCorrenti = makeButton(this, QStringLiteral("cmdContiCorrenti"), QStringLiteral("&Pagamenti"));
    cmdReportistica = makeButton(this, QStringLiteral("cmdReportistica"), QStringLiteral("Re&ports"));
    cmdInfo = makeButton(this, QStringLiteral("cmdInfo"), QStringLiteral("&Informazioni"));
    cmdCambiaIntestazione = makeButton(this, QStringLiteral("cmdCambiaIntestazione"),
                                       QStringLiteral("&Modifica intestazione"));
    cmdBackup = makeButton(this, QStringLiteral("cmdBackup"), QStringLiteral("Database &Backup"));
    cmdEsci = makeButton(this, QStringLiteral("cmdEsci"), QStringLiteral("Es&ci"));

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdAnagrafica, cmdTipologia, cmdContiCorrenti, cmdReportistica, cmdInfo,
                           cmdCambiaIntestazione, cmdBackup, cmdEsci}) {
        // Every button gets at least 190x32 so the column keeps one width. The stretch added below
        // holds them together at the top.
        b->setMinimumSize(190, 32);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(OsenXPLabel1);
    left->addWidget(OsenXPPicture1);
    left->addStretch();
    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(18, 18, 18, 18);
    top->setSpacing(18);
    top->addLayout(left);
    top->addLayout(buttons);

    connect(cmdAnagrafica, &QPushButton::clicked, this, &frmMain::cmdAnagrafica_Click);
    connect(cmdTipologia, &QPushButton::clicked, this, &frmMain::cmdTipologia_Click);
    connect(cmdContiCorrenti, &QPushButton::clicked, this, &frmMain::cmdContiCorrenti_Click);
    connect(cmdReportistica, &QPushButton::clicked, this, &frmMain::cmdReportistica_Click);
    connect(cmdInfo, &QPushButton::clicked, this, &frmMain::cmdInfo_Click);
    connect(cmdCambiaIntestazione, &QPushButton::clicked, this, &frmMain::cmdCambiaIntestazione_Click);
    connect(cmdBackup, &QPushButton::clicked, this, &frmMain::cmdBackup_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &frmMain::cmdEsci_Click);
}

void frmMain::Form_Load()
{
    formProc(kForm, QStringLiteral("Form_Load"), [&] {
        aggiornaFaseUpdate(0);
        // OpenDb chooses the back-end by comparing gDbType, so the type must be set from the build
        // before the call.
        gDbType = QStringLiteral(SOCIVANT_DB_TYPE);
        // Nothing else can run without the database: after the opener's
        // message the program ends.
        if (!OpenDb()) {
            unload();
            return;
        }
        // The database and the reports are updated only when the open succeeded; on failure the
        // method has already returned.
        AggiornaDatabase();
        AggiornaReportistica();
        adjustSize();
        CenterForm(*this);
        OsenXPForm1->setCaption(QStringLiteral("Merivolo 1.0"));
        DisattivaTabstop(controls());
        // The backup copies the file at gDbPath, and the MySQL opener never sets one, so the
        // button is hidden for the server.
        if (isMySql())
            cmdBackup->setVisible(false);
    });
}

void frmMain::Form_Activate()
{
    formProc(kForm, QStringLiteral("Form_Activate"), [&] {
        gErrorTrapping = true;
        // A register that cannot be read now (locked by another program, the
        // server gone) was reported once by the read: the print size and
        // the log keep the values they had.
        const std::optional<QString> size = readSetting(QStringLiteral("PRTCSIZE"));
        // If the print size cannot be read, the log setting is not read either.
        if (!size)
            return;
        // The size is converted to a 16-bit integer by Regional::toInteger16.
        gPrintFontSize = Regional::toInteger16(*size);
        if (const std::optional<QString> log = readSetting(QStringLiteral("LOGSTATUS")))
            gLogStatus = *log;
    });
}

void frmMain::Form_Unload()
{
    // Closing the main window ends the program.
    QApplication::quit();
}

void frmMain::annullaWhere()
{
    // The hook may be unset. In that case the filters are simply left as they are.
    if (appHooks().clearListFilters)
        appHooks().clearListFilters();
}

void frmMain::cmdAnagrafica_Click()
{
    formProc(kForm, QStringLiteral("cmdAnagrafica_Click"), [&] {
        aggiornaFaseUpdate(4);
        annullaWhere();
        // Each opener is checked before the call because nothing guarantees it has been registered
        // this run. Without it, the click only updates the phase and clears the filters.
        if (appHooks().openMembers)
            appHooks().openMembers();
    });
}

void frmMain::cmdTipologia_Click()
{
    formProc(kForm, QStringLiteral("cmdTipologia_Click"), [&] {
        aggiornaFaseUpdate(4);
        annullaWhere();
        if (appHooks().openMemberTypes)
            appHooks().openMemberTypes();
    });
}

void frmMain::cmdContiCorrenti_Click()
{
    formProc(kForm, QStringLiteral("cmdContiCorrenti_Click"), [&] {
        aggiornaFaseUpdate(4);
        annullaWhere();
        if (appHooks().openPayments)
            appHooks().openPayments();
    });
}

void frmMain::cmdReportistica_Click()
{
    // Unlike the three list buttons, the reports button leaves the list filters in place.
    formProc(kForm, QStringLiteral("cmdReportistica_Click"), [&] {
        aggiornaFaseUpdate(4);
        if (appHooks().openReports)
            appHooks().openReports();
    });
}

void frmMain::cmdInfo_Click()
{
    formProc(kForm, QStringLiteral("cmdInfo_Click"), [&] {
        aggiornaFaseUpdate(4);
        // Opening the box modally keeps the main window unusable until OK releases the about
        // window.
        Instance<frmAbout>::get()->showModal();
    });
}

void frmMain::cmdEsci_Click()
{
    formProc(kForm, QStringLiteral("cmdEsci_Click"), [&] {
        aggiornaFaseUpdate(4);
        unload();
    });
}

void frmMain::cmdBackup_Click()
{
    formProc(kForm, QStringLiteral("cmdBackup_Click"), [&] {
        aggiornaFaseUpdate(4);
        const QString prompt = isEnglish() ? QStringLiteral("Enter the destination path of the database backup")
                                           : QStringLiteral("Inserire il percorso dove copiare il database");
        // A cancelled or blank answer is empty after trimming, so nothing is copied.
        QString folder = people().themedInputBox(prompt, productTitle(), QString()).trimmed();
        if (folder.isEmpty())
            return;
        // A slash is added when missing, so "D:/copie" becomes "D:/copie/" followed by
        // gDbFileName.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        const QString target = folder + gDbFileName;
        // Passing true means an existing file at the target is reported as a copy error and left
        // untouched.
        if (!APIFileCopy(gDbPath, target, true))
            MyMsgBox(QStringLiteral("Errore durante la copia del database"), MsgStyle::Exclamation, kTitle);
        else
            MyMsgBox(QStringLiteral("Copia del database avvenuta con successo"), MsgStyle::Information, kTitle);
    });
}

void frmMain::cmdCambiaIntestazione_Click()
{
    runProc(Proc{kForm, QStringLiteral("cmdCambiaIntestazione_Click"), Proc::Form, Proc::Plain}, [&] {
        // The current heading is offered as the default answer.
        const QString current = getSetting(QStringLiteral("INTESTAZ"));
        const QString prompt = isEnglish() ? QStringLiteral("Enter the new header")
                                           : QStringLiteral("Inserire l'intestazione");
        const QString answer = people().themedInputBox(prompt, productTitle(), current);
        // A blank or cancelled answer leaves the setting unchanged. Any other answer is stored as
        // typed, without trimming.
        if (answer.trimmed().isEmpty()) {
            MyMsgBox(QStringLiteral("Intestazione non modificata"), MsgStyle::Exclamation, kTitle);
            return;
        }
        const bool stored = gDbExecute(QStringLiteral("update settings set value='") + Pad(answer)
                                       + QStringLiteral("' where mnemocode='INTESTAZ'"));
        // When the update fails, no success message is shown from here.
        if (stored)
            MyMsgBox(QStringLiteral("Intestazione aggiornata con successo"), MsgStyle::Information, kTitle);
    });
}

// Returns true only when the copy was written. It returns false when the target exists and
// failIfExists is set, when the old target cannot be removed, or when the copy fails. QFile::copy
// refuses to overwrite, so an existing target must be removed first.
bool APIFileCopy(const QString &source, const QString &target, bool failIfExists)
{
    bool ok = false;
    moduleProc(QStringLiteral("basGeneral"), QStringLiteral("APIFileCopy"), [&] {
        if (QFileInfo::exists(target)) {
            if (failIfExists)
                return;
            if (!QFile::remove(target))
                return;
        }
        // QFile::copy writes a temporary file beside the target and renames it
        // only when the whole copy is written.
        ok = QFile::copy(source, target);
    });
    return ok;
}

// The widget parameter is unused. An empty address returns without doing anything.
void LaunchBrowser(const QString &address, QWidget *)
{
    moduleProc(QStringLiteral("basGeneral"), QStringLiteral("LaunchBrowser"), [&] {
        if (address.isEmpty())
            return;
        // The browser is the program that opens a page file; a probe page in
        // the application folder asks for it and goes again afterwards.
        const QString probe = appFile(QStringLiteral("test.htm"));
        QFile file(probe);
        // If the probe cannot be written, an error is raised and no browser is looked up.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
            || file.write("\"<HTML> <\\HTML>\"\n") < 0 || !file.flush())
            raiseError(ErrNo::PermissionDenied, QStringLiteral("Permission denied"));
        file.close();
        // The destructor removes the probe on every way out of the lambda, including errors raised
        // by the people() calls.
        const struct RemoveProbe {
            QString path;
            ~RemoveProbe() { QFile::remove(path); }
        } removeProbe{probe};
        // A blank association means no browser is set up; only when one is found is the address
        // opened.
        if (people().associatedBrowser(probe).trimmed().isEmpty())
            MyMsgBox(QStringLiteral("Could not find associated Browser"), MsgStyle::Exclamation,
                     QStringLiteral("Browser Not Found"));
        else if (!people().openUrl(address))
            MyMsgBox(QStringLiteral("Unable to open Web Page."), MsgStyle::Exclamation, kTitle);
    });
}
