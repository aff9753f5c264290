/*
 * Translates the program's Italian texts into English by plain substring replacement from lookup
 * tables, and sets up the toolkit's locale and translators. SostituisciCaptionEng translates a
 * single caption: it applies every table row, then maps the bare words "da", "a" and "su".
 * doEnglish walks a window's controls and picks a rule for each control kind, and doEnglishGrid
 * does the same for a grid's header row. Message boxes reach the themed sink only after
 * installMessageBox has run; the sink translates prompts when English is on.
 * installToolkitTranslation sets the default locale on every call and installs translators only
 * for Italian.
 */
#include "Translation.h"
#include "Controls.h"
#include "FlexGrid.h"
#include "Messages.h"
#include "People.h"
#include "Procedure.h"
#include "TranslationTables.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// Rows apply in table order, each to the output of the ones before, so a shorter phrase placed
// before a longer phrase that contains it breaks the longer match.
QString applyRows(QString text, const QVector<TranslationRow> &rows)
{
    for (const TranslationRow &r : rows)
        text.replace(r.italian, r.english, Qt::CaseSensitive);
    return text;
}

const QString kGeneral = QStringLiteral("basGeneral");

// Builds the procedure record of the general module that runProc receives for each public function
// below.
Proc plainProc(const QString &name)
{
    return Proc{kGeneral, name, Proc::Modulo, Proc::Plain};
}

class ThemedSink : public MessageSink {
public:
    int myMsgBox(const QString &prompt, int buttons, const QString &title) override
    {
        // Stays None if the body never reaches themedMsgBox.
        int result = MsgResult::None;
        runProc(Proc{QStringLiteral("basRegistering"), QStringLiteral("MyMsgBox"), Proc::Modulo, Proc::Plain}, [&] {
            QString shown = prompt;
            QString shownTitle = title;
            // In English the prompt goes through the message table and the title becomes the
            // program's name; in Italian both pass unchanged.
            if (isEnglish()) {
                shown = translateMessage(prompt);
                shownTitle = QStringLiteral("Socivant");
            }
            result = people().themedMsgBox(shown, buttons, shownTitle);
        });
        return result;
    }
    void plainMsgBox(const QString &text) override { people().plainMsgBox(text); }
};
} // namespace

QString translateMessage(const QString &text)
{
    return applyRows(text, messageTable());
}

QString SostituisciCaptionEng(const QString &caption)
{
    QString out;
    runProc(plainProc(QStringLiteral("SostituisciCaptionEng")), [&] {
        out = applyRows(caption, captionTable());
        // These checks compare the whole result, so the words change only when they are the entire
        // caption, as with the "da" and "a" bound labels of FieldRows::range, not inside longer
        // text.
        if (out == QLatin1String("da"))
            out = QStringLiteral("min");
        if (out == QLatin1String("a"))
            out = QStringLiteral("to");
        if (out == QLatin1String("su"))
            out = QStringLiteral("on");
    });
    return out;
}

void doEnglish(const QList<QWidget *> &controls)
{
    const QString englishDateHint = QStringLiteral("dd/mm/yyyy");
    runProc(plainProc(QStringLiteral("doEnglish")), [&] {
        for (QWidget *w : controls) {
            switch (kindOf(w)) {
            case ControlKind::Button: {
                QString c = caption(w);
                // Button captions match whole rows only, unlike labels; every row is still
                // checked, so a later row equal to an already translated caption changes it again.
                for (const TranslationRow &r : buttonTable()) {
                    if (c == r.italian)
                        c = r.english;
                }
                setCaption(w, c);
                break;
            }
            case ControlKind::Label:
            case ControlKind::Skin:
            case ControlKind::CheckBox:
                setCaption(w, SostituisciCaptionEng(caption(w)));
                break;
            case ControlKind::DatePicker: {
                auto *d = static_cast<DatePicker *>(w);
                d->setTextForToday(QStringLiteral("Today"));
                d->edit()->setPlaceholderText(englishDateHint);
                break;
            }
            case ControlKind::TextBox: {
                // A search window's date bounds are plain text boxes.
                auto *t = static_cast<QLineEdit *>(w);
                // Only text boxes carrying the Italian date hint are changed; any other
                // placeholder is kept.
                if (t->placeholderText() == dateHint())
                    t->setPlaceholderText(englishDateHint);
                break;
            }
            default:
                break;
            }
        }
    });
}

void doEnglishGrid(FlexGrid &grid)
{
    runProc(plainProc(QStringLiteral("doEnglishGrid")), [&] {
        // Unlike doEnglish, this checks the language itself and leaves the grid alone in Italian.
        if (!isEnglish())
            return;
        // Only row 0, the column headings, is translated.
        for (int c = 0; c < grid.Cols(); ++c)
            grid.setTextMatrix(0, c, SostituisciCaptionEng(grid.TextMatrix(0, c)));
    });
}

void installMessageBox()
{
    // The static lives for the whole program, so the pointer handed to setMessageSink stays valid,
    // and repeated calls pass the same sink.
    static ThemedSink sink;
    setMessageSink(&sink);
}

namespace {
// The few words of the program's own dialogs that are not in a window's
// design (the print preview's progress), in Italian.
class ItalianDialogWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char * /*disambiguation*/,
                      int /*n*/) const override
    {
        if (qstrcmp(context, "PrintPreviewDialog") == 0 && qstrcmp(sourceText, "Preparing the pages...") == 0)
            return QStringLiteral("Preparazione delle pagine...");
        // An empty result means "not translated here", so the toolkit goes on to its other
        // translators.
        return QString();
    }
    // No file is ever loaded into this translator, so it overrides the emptiness check that would
    // otherwise report it as empty.
    bool isEmpty() const override { return false; }
};
} // namespace

bool installToolkitTranslation()
{
    // The locale is set before the early return, so it follows the language even without an
    // application instance.
    QLocale::setDefault(isEnglish() ? QLocale(QLocale::English, QLocale::UnitedStates)
                                    : QLocale(QLocale::Italian, QLocale::Italy));
    QCoreApplication *app = QCoreApplication::instance();
    if (isEnglish() || !app)
        return false;
    // Qt consults the most recently installed translator first, so the qtbase catalogue below
    // takes precedence over these words for any text both answer.
    QCoreApplication::installTranslator(new ItalianDialogWords(app));
    auto *qt = new QTranslator(app);
    if (qt->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(qt))
        return true;
    // On failure only the toolkit catalogue is dropped; the dialog words stay installed, yet the
    // result is false.
    delete qt;
    return false;
}
