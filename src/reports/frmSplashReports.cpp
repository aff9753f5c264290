/*
 * The report chooser: a fixed grid of buttons, each showing the title of one report from the
 * reportistica table, wrapped to fit its face. PopolaArrayReport loads every catalogue row into
 * gReports, with the query at (i,0,0) and the title and parameter settings at (i,1,0..5).
 * Form_Load sets gReportButtonCount before that load and shows only the buttons whose query is not
 * empty. A click asks for up to two parameters, writes the filled query back into gReports, sets
 * gCurrentReport and shows frmReportistica modally; the catalogue is then reloaded so the next
 * click starts again from the unfilled query.
 */
#include "frmSplashReports.h"
#include "Controls.h"
#include "Database.h"
#include "FormPrep.h"
#include "Messages.h"
#include "People.h"
#include "Procedure.h"
#include "Regional.h"
#include "ReportCatalogue.h"
#include "SqlText.h"
#include "Translation.h"
#include "frmReportistica.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

namespace {
const QString kForm = QStringLiteral("frmSplashReports");
const QString kMsgTitle = QStringLiteral("Merivolo");
constexpr int kButtonWidth = 1095;
constexpr int kButtonHeight = 855;
constexpr int kColumns[] = {240, 1560, 2880, 4080, 5400, 6720};
constexpr int kRows[] = {600, 1560, 2520};
constexpr int kMarginTwips = 240;

// The caption's words in lines no wider than the face, as many lines as
// its height holds. Whether the whole caption fits. When it does not, the
// caption keeps its first and its last lines, as titles tell one another
// apart at either end ("... entro un mese", "... entro due mesi"), and the
// first part ends in "..." where words are left out; so does a word wider
// than the face.
bool fitCaption(const QString &caption, const QFontMetrics &fm, const QSize &face, QStringList &lines)
{
    // Measured with TextShowMnemonic, so an '&' that marks a shortcut takes no width.
    const auto width = [&](const QString &s) { return fm.size(Qt::TextShowMnemonic, s).width(); };
    lines.clear();
    // Greedy wrap: a word joins the last line if the joined line still fits the face, else it
    // starts a new line; a first word always starts a line, however wide.
    for (const QString &word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && width(lines.last() + QLatin1Char(' ') + word) <= face.width())
            lines.last() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    // The first line takes fm.height() and each further line fm.lineSpacing(), never fewer than
    // one line: a face 53 pixels high with height 16 and spacing 17 gives (53-16)/17+1 = 3 lines.
    const qsizetype room = qMax(1, (face.height() - fm.height()) / fm.lineSpacing() + 1);
    bool whole = lines.size() <= room;
    if (!whole) {
        // head lines are kept from the start (rounded up) and tail lines from the end; everything
        // between is joined into one line, left too wide for the elision below. With room 3 and 5
        // lines: head 2, tail 1, so the lines kept are 0, then 1..3 joined, then 4.
        const qsizetype head = (room + 1) / 2;
        const qsizetype tail = room - head;
        QStringList kept = lines.mid(0, head - 1);
        kept << lines.mid(head - 1, lines.size() - tail - (head - 1)).join(QLatin1Char(' '));
        kept << lines.mid(lines.size() - tail);
        lines = kept;
    }
    // Any line still too wide, whether the joined middle or one long word, is cut with "..." and
    // makes the caption count as not whole.
    for (QString &line : lines) {
        if (width(line) > face.width()) {
            whole = false;
            line = fm.elidedText(line, Qt::ElideRight, face.width(), Qt::TextShowMnemonic);
        }
    }
    return whole;
}

// A command button whose caption wraps onto as many lines as its face
// holds, as report titles are longer than one line of a small button. The
// font shrinks a little when the words still do not fit, but not below a
// size people read; a title longer than that shows its start, and the
// whole title as the button's tip.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QString caption = opt.text;
        // Cleared so the style draws only the bevel; the caption is drawn below, line by line.
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);
        // The face is the button inset 4 pixels at the sides and 2 at top and bottom.
        const QRect face = rect().adjusted(4, 2, -4, -2);
        constexpr qreal kSmallestPoints = 8.0;
        QFont f = font();
        QStringList lines;
        bool whole = fitCaption(caption, QFontMetrics(f), face.size(), lines);
        // Half a point smaller each try, down to 8 points: a 9-point font tries 8.5 and then 8.0.
        // If nothing fits, lines keep the cut fit made at the last size tried.
        for (qreal size = f.pointSizeF() - 0.5; !whole && size >= kSmallestPoints; size -= 0.5) {
            f.setPointSizeF(size);
            whole = fitCaption(caption, QFontMetrics(f), face.size(), lines);
        }
        // Read by event(), which shows the whole caption as a tip only for a shortened one.
        m_shortened = !whole;
        const QFontMetrics fm(f);
        // The lines' block is centred in the face: every line but the last takes a line spacing,
        // the last only its height.
        const int block = int(lines.size() - 1) * fm.lineSpacing() + fm.height();
        int y = face.top() + (face.height() - block) / 2;
        p.setFont(f);
        // Set here because the style's own text drawing, which would pick this colour, is skipped.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        for (const QString &line : lines) {
            p.drawText(QRect(face.left(), y, face.width(), fm.height()),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, line);
            y += fm.lineSpacing();
        }
    }

    bool event(QEvent *e) override
    {
        // Only when no tip was set on the button; '&' marks are removed, as the tip shows plain
        // text.
        if (e->type() == QEvent::ToolTip && m_shortened && toolTip().isEmpty()) {
            QString whole = text();
            QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), whole.remove(QLatin1Char('&')), this);
            return true;
        }
        return QPushButton::event(e);
    }

private:
    bool m_shortened = false;
};

QString enterWord()
{
    return isEnglish() ? QStringLiteral("Enter ") : QStringLiteral("Inserisci ");
}

QString ask(const QString &prompt)
{
    return people().themedInputBox(prompt, productTitle(), QString());
}

void refuse(const QString &text)
{
    MyMsgBox(text, MsgStyle::Exclamation, kMsgTitle);
}

// For example placeholder(2, "+1M") gives "[P2+1M]".
QString placeholder(int n, const char *suffix)
{
    return QStringLiteral("[P") + QString::number(n) + QLatin1String(suffix) + QLatin1Char(']');
}
} // namespace

// Six slots a row: slot 8 sits at column 8 % 6 = 2 (2880 twips) and row 8 / 6 = 1 (1560 twips).
// kRows has three rows, so slots run from 0 to 17.
QPoint frmSplashReports::slotTwips(int slot)
{
    return {kColumns[slot % 6], kRows[slot / 6]};
}

frmSplashReports::frmSplashReports() : Form(kForm)
{
    OsenXPForm1 = new SkinForm(this);
    OsenXPForm1->setCaption(QStringLiteral("Scegli Report"));
    const int w = twipsToPixels(kButtonWidth);
    const int h = twipsToPixels(kButtonHeight);
    for (int n = 0; n < kButtons; ++n) {
        auto *b = new WrappingButton(QStringLiteral("Aggiungi"), this);
        b->setObjectName(QStringLiteral("cmdShowReport(%1)").arg(n));
        b->setAutoDefault(false);
        const QPoint at = slotTwips(n);
        b->setGeometry(twipsToPixels(at.x()), twipsToPixels(at.y()), w, h);
        // n is captured by value, so each button reports its own index.
        connect(b, &QPushButton::clicked, this, [this, n] { cmdShowReport_Click(n); });
        cmdShowReport << b;
    }
    cmdClose = makeButton(this, QStringLiteral("cmdClose"), QStringLiteral("Es&ci"));
    // The close button takes the slot right after the last report button.
    const QPoint at = slotTwips(kButtons);
    cmdClose->setGeometry(twipsToPixels(at.x()), twipsToPixels(at.y()), w, h);
    connect(cmdClose, &QPushButton::clicked, this, &frmSplashReports::cmdClose_Click);
    for (int n = 1; n < kButtons; ++n)
        setTabOrder(cmdShowReport.at(n - 1), cmdShowReport.at(n));
    setTabOrder(cmdShowReport.constLast(), cmdClose);
    // 6720 + 1095 + 240 = 8055 twips wide and 2520 + 855 + 240 = 3615 twips high: the last column
    // and row plus one button and a margin.
    setFixedSize(twipsToPixels(kColumns[5] + kButtonWidth + kMarginTwips),
                 twipsToPixels(kRows[2] + kButtonHeight + kMarginTwips));
}

void frmSplashReports::Form_Load()
{
    formProc(kForm, QStringLiteral("Form_Load"), [&] {
        CenterForm(*this);
        // The index of the last button, as the loops here and in PopolaArrayReport run up to it
        // inclusive; it must be set before the load, which clears queries 0..gReportButtonCount.
        gReportButtonCount = kButtons - 1;
        PopolaArrayReport();
        for (int n = 0; n <= gReportButtonCount; ++n) {
            QPushButton *b = cmdShowReport.at(n);
            // A Null query counts as empty: no button.
            if (!gReports(n, 0, 0).toString().isEmpty()) {
                b->setVisible(true);
                // A Null title gives a blank caption rather than stopping
                // the load with the following buttons left as designed.
                QString caption = gReports(n, 1, 0).toString();
                if (isEnglish())
                    caption = SostituisciCaptionEng(caption);
                b->setText(caption);
            } else {
                b->setVisible(false);
            }
        }
        DisattivaTabstop(controls());
    });
}

void frmSplashReports::PopolaArrayReport()
{
    formProc(kForm, QStringLiteral("PopolaArrayReport"), [&] {
        // Queries are cleared first, so buttons past the catalogue's rows read empty and Form_Load
        // hides them.
        for (int n = 0; n <= gReportButtonCount; ++n)
            gReports(n, 0, 0) = QString();
        int i = 0;
        gRs.reset();
        // A failed open leaves the lambda with every query still empty.
        if (!gRsOpen(QStringLiteral("select * from reportistica order by ordine")))
            return;
        // The shared pointer keeps the result set alive while the loop reads it.
        const std::shared_ptr<Recordset> held = rs();
        Recordset &r = *held;
        while (!r.eof()) {
            gReports(i, 0, 0) = r.value(QStringLiteral("sqlreport"));
            gReports(i, 1, 0) = r.value(QStringLiteral("titolo"));
            gReports(i, 1, 1) = r.value(QStringLiteral("numparametri"));
            gReports(i, 1, 2) = r.value(QStringLiteral("tipopar1"));
            gReports(i, 1, 3) = r.value(QStringLiteral("tipopar2"));
            gReports(i, 1, 4) = r.value(QStringLiteral("promptpar1"));
            gReports(i, 1, 5) = r.value(QStringLiteral("promptpar2"));
            // Prompts are translated one row at a time, as each is stored.
            if (isEnglish())
                traductiPrompPars(i);
            ++i;
            r.moveNext();
        }
        r.close();
        gRs.reset();
    });
    // A catalogue longer than the array ends the loading with its error;
    // the result set must not stay open behind it.
    if (gRs) {
        if (gRs->isOpen())
            gRs->close();
        gRs.reset();
    }
}

void frmSplashReports::traductiPrompPars(int icont)
{
    QVariant &prompt = gReports(icont, 1, 4);
    // A report without parameters may hold Null here; that is no phrase to
    // translate and no reason to stop loading the rows after it.
    if (prompt.isNull() || !prompt.isValid())
        return;
    prompt = translatePromptPhrases(prompt.toString());
}

bool frmSplashReports::askParameter(int Index, int n, QVector<QPair<QString, QString>> &fills)
{
    // The first parameter reads its type at (1,2) and prompt at (1,4); the second reads (1,3) and
    // (1,5).
    const QString type = gReports(Index, 1, n == 1 ? 2 : 3).toString();
    const QString prompt = gReports(Index, 1, n == 1 ? 4 : 5).toString();
    QString &answer = n == 1 ? m_par1 : m_par2;

    if (type == ReportParam::DataMese || type == ReportParam::DataPrecisa) {
        answer.clear();
        answer = ask(enterWord() + prompt);
        if (answer.trimmed().isEmpty())
            return false;
        const bool month = type == ReportParam::DataMese;
        // A month answer gets "01/" put in front, so it reads as that month's first day.
        const auto d = Regional::parseDate((month ? QStringLiteral("01/") : QString()) + answer.trimmed());
        if (!d) {
            if (month)
                refuse(QStringLiteral("Formato del mese non valido"));
            else if (n == 1)
                refuse(QStringLiteral("Formato data non valida"));
            else
                refuse(QStringLiteral("Formato della data non valido"));
            return false;
        }
        // Three fills for one date: [Pn] the date itself, [Pn+1M] one month later, [Pn+1A] one
        // year later.
        fills << PlaceholderFill{placeholder(n, ""), FormattaData(*d)}
              << PlaceholderFill{placeholder(n, "+1M"), FormattaData(d->addMonths(1))}
              << PlaceholderFill{placeholder(n, "+1A"), FormattaData(d->addYears(1))};
        return true;
    }
    if (type == ReportParam::DueDatePrecise) {
        // This type asks both dates as the first parameter, so a second parameter of the same type
        // asks nothing; only the start date is kept in m_par1.
        if (n != 1)
            return true;
        answer.clear();
        answer = ask(isEnglish() ? QStringLiteral("Enter the starting date (DD/MM/YYYY)")
                                 : QStringLiteral("Inserisci la data di partenza (GG/MM/AAAA)"));
        if (answer.trimmed().isEmpty())
            return false;
        const auto start = Regional::parseDate(answer.trimmed());
        if (!start) {
            refuse(QStringLiteral("Formato data non valida"));
            return false;
        }
        const QString endAnswer = ask(isEnglish() ? QStringLiteral("Enter the end date (DD/MM/YYYY)")
                                                  : QStringLiteral("Inserisci la data di arrivo (GG/MM/AAAA)"));
        if (endAnswer.trimmed().isEmpty())
            return false;
        const auto end = Regional::parseDate(endAnswer.trimmed());
        if (!end) {
            refuse(QStringLiteral("Formato data non valida"));
            return false;
        }
        fills << PlaceholderFill{QStringLiteral("[P1]"), FormattaData(*start)}
              << PlaceholderFill{QStringLiteral("[P1ARR]"), FormattaData(*end)};
        return true;
    }
    if (type == ReportParam::Stringa) {
        answer.clear();
        answer = ask(enterWord() + prompt);
        if (answer.trimmed().isEmpty())
            return false;
        fills << PlaceholderFill{placeholder(n, ""), sqlStringBody(answer)};
        return true;
    }
    if (type == ReportParam::Numerico) {
        answer.clear();
        answer = ask(enterWord() + prompt);
        if (answer.trimmed().isEmpty())
            return false;
        // A number must pass isAmount before sqlNumber writes it into the query.
        if (!isAmount(answer)) {
            refuse(QStringLiteral("Formato numerico non valido"));
            return false;
        }
        fills << PlaceholderFill{placeholder(n, ""), sqlNumber(answer)};
        return true;
    }
    return true; // an unknown keyword asks nothing and fills nothing
}

void frmSplashReports::cmdShowReport_Click(int Index)
{
    formProc(kForm, QStringLiteral("cmdShowReport_Click"), [&] {
        // A count of 0 or less asks nothing, 1 asks the first parameter, 2 or more asks both; the
        // second is asked only if the first was given.
        const short count = Regional::toInteger16(gReports(Index, 1, 1).toString());
        QVector<PlaceholderFill> fills;
        bool go = true;
        if (count > 0)
            go = askParameter(Index, 1, fills);
        if (go && count > 1)
            go = askParameter(Index, 2, fills);
        if (!go) {
            // A cancelled or refused answer reloads the catalogue like every other way out.
            PopolaArrayReport();
            return;
        }
        // All answers go in at once: an answer is data, never a template.
        if (!fills.isEmpty())
            gReports(Index, 0, 0) = fillPlaceholders(gReports(Index, 0, 0).toString(), fills);
        gCurrentReport = Index;
        Instance<frmReportistica>::get()->showModal();
        // The report filled gReports(Index,0,0) in place; the reload puts back the query with its
        // placeholders for the next click.
        PopolaArrayReport();
    });
}

void frmSplashReports::cmdClose_Click()
{
    formProc(kForm, QStringLiteral("cmdClose_Click"), [&] {
        // The window is unloaded before its single instance is released.
        unload();
        Instance<frmSplashReports>::release();
    });
}
