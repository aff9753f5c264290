/*
 * Shows the about box: the application icon, the title and version, a web address in an editable
 * box with a button that opens it, the credits, and an OK button. The constructor creates and lays
 * out the controls. Form_Load sizes, centres and adapts them, and each handler runs its body
 * inside formProc under this form's name. OK unloads the form and releases the instance that
 * frmMain obtains through Instance<frmAbout>.
 */
#include "frmAbout.h"
#include "Controls.h"
#include "FormPrep.h"
#include "Procedure.h"
#include "Translation.h"
#include "frmMain.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// This is the form name passed to formProc by every handler in this file.
const QString kForm = QStringLiteral("frmAbout");
}

frmAbout::frmAbout() : Form(QStringLiteral("frmAbout"))
{
    OsenXPForm1 = new SkinForm(this);
    OsenXPForm1->setCaption(QStringLiteral("Informazioni su Merivolo"));
    lblTitle = makeLabel(this, QStringLiteral("lblTitle"), QStringLiteral("Merivolo"), true);
    QFont big = lblTitle->font();
    big.setPointSize(big.pointSize() + 6);
    lblTitle->setFont(big);
    auto *lblVersion = makeLabel(this, QStringLiteral("lblVersion"), QStringLiteral("Versione 1.0"), true);
    auto *lblSite = makeLabel(this, QStringLiteral("lblSitoWeb"), QStringLiteral("Sito web:"));
    txtWebPage = makeTextBox(this, QStringLiteral("txtWebPage"));
    txtWebPage->setText(QStringLiteral("https://merivolo.example.org/"));
    txtWebPage->setMinimumWidth(260);
    cmdGoToWebPage = makeButton(this, QStringLiteral("cmdGoToWebPage"), QStringLiteral("&Vai al sito web"));
    cmdOK = makeButton(this, QStringLiteral("cmdOK"), QStringLiteral("&Ok"));
    auto *picture = new PictureBox(this, QStringLiteral("OsenXPPicture1"));
    // The picture is copied from the application icon at construction. Without an earlier
    // setProgramIdentity the icon is null and so is this pixmap.
    picture->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    auto *lblCredits = makeLabel(this, QStringLiteral("lblCredits"),
                                 QStringLiteral("Credits:Foto nella finestra principale: Ada Moretti"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(18, 18, 18, 18);
    // The picture spans rows 0 to 2 of column 0. The credits and the OK row span all four columns
    // below it.
    grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lblTitle, 0, 1, 1, 3);
    grid->addWidget(lblVersion, 1, 1, 1, 3);
    grid->addWidget(lblSite, 2, 1);
    grid->addWidget(txtWebPage, 2, 2);
    grid->addWidget(cmdGoToWebPage, 2, 3);
    grid->addWidget(lblCredits, 3, 0, 1, 4);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK);
    grid->addLayout(row, 4, 0, 1, 4);

    connect(cmdGoToWebPage, &QPushButton::clicked, this, &frmAbout::cmdGoToWebPage_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
}

void frmAbout::Form_Load()
{
    formProc(kForm, QStringLiteral("Form_Load"), [&] {
        adjustSize();
        CenterForm(*this);
        DisattivaTabstop(controls());
        // The style draws a button's frame close round its caption; the web
        // page button keeps room either side of the caption it shows.
        const QFontMetrics fm(cmdGoToWebPage->font());
        // TextShowMnemonic leaves the '&' out of the measured width. A caption 100 px wide in a
        // font 16 px high gives a minimum of 100 + 32 = 132 px.
        cmdGoToWebPage->setMinimumWidth(fm.size(Qt::TextShowMnemonic, cmdGoToWebPage->text()).width()
                                        + 2 * fm.height());
        // This runs at load, after the constructor has set the Italian address. Whatever the box
        // holds when the button is pressed is what gets opened.
        if (isEnglish())
            txtWebPage->setText(QString::fromLatin1(kEnglishWebPage));
    });
}

void frmAbout::cmdGoToWebPage_Click()
{
    // The box is editable, so its current text is passed, not the address set at load.
    formProc(kForm, QStringLiteral("cmdGoToWebPage_Click"), [&] { LaunchBrowser(txtWebPage->text(), this); });
}

void frmAbout::cmdOK_Click()
{
    formProc(kForm, QStringLiteral("cmdOK_Click"), [&] {
        // The form is unloaded before its instance is released.
        unload();
        Instance<frmAbout>::release();
    });
}
