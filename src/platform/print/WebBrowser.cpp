/*
 * Keeps a print document as a list of parts, each UTF-8 text or a shared set of rows, and opens
 * the print preview on it. Navigate to about:blank starts an empty, open document. write and
 * writeRows raise without one and start afresh after close. documentUtf8 joins the parts in order,
 * each part's text before its rows.
 */
#include "WebBrowser.h"
#include "Controls.h"
#include "People.h"
#include "PrintPreviewDialog.h"
#include "QtPeople.h"
#include "RuntimeError.h"

#include <QApplication>
#include <QPointer>

WebBrowser::WebBrowser(QWidget *parent, const QString &name) : QWidget(parent)
{
    setObjectName(name);
    declareKind(this, ControlKind::Browser);
    setFixedSize(0, 0);
    hide();
}

void WebBrowser::Navigate(const QString &url)
{
    m_parts.clear();
    // Any other url leaves no document, so later writes raise.
    m_hasDocument = url.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0;
    m_open = m_hasDocument;
}

void WebBrowser::opened()
{
    if (!m_hasDocument)
        raiseError(91, QStringLiteral("Object variable or With block variable not set"));
    if (!m_open) {
        // Writing to a closed document starts a new one, as a browser does.
        m_parts.clear();
        m_open = true;
    }
}

void WebBrowser::write(const QString &text)
{
    opened();
    // Text goes into the last part unless that part holds rows, so text after rows gets a new part
    // and the order is kept.
    if (m_parts.empty() || m_parts.back().rows)
        m_parts.emplace_back();
    m_parts.back().text += text.toUtf8();
}

void WebBrowser::writeRows(std::shared_ptr<const DocumentRows> rows)
{
    opened();
    m_parts.push_back(DocumentPart{QByteArray(), std::move(rows)});
}

void WebBrowser::close()
{
    if (!m_hasDocument)
        raiseError(91, QStringLiteral("Object variable or With block variable not set"));
    m_open = false;
}

void WebBrowser::ExecWB(int command, int)
{
    if (command != 7 || !m_hasDocument)
        raiseError(-2147221248, QStringLiteral("Method 'ExecWB' of object 'IWebBrowser2' failed"));
    people().printPreview(*this);
}

QString WebBrowser::documentText() const
{
    return QString::fromUtf8(documentUtf8());
}

QByteArray WebBrowser::documentUtf8() const
{
    QByteArray out;
    for (const DocumentPart &part : m_parts) {
        out += part.text;
        for (int r = 0; part.rows && r < part.rows->count(); ++r)
            part.rows->write(r, out);
    }
    return out;
}

void showPrintPreview(WebBrowser &web)
{
    auto *dlg = new PrintPreviewDialog(web.document(), boxOwner());
    // Becomes null if the dialog is deleted during prepare, and then the dialog is not touched
    // again.
    const QPointer<PrintPreviewDialog> guard(dlg);
    const bool ready = dlg->prepare();
    if (!guard)
        return;
    if (!ready) {
        delete dlg;
        return;
    }
    runOwned(dlg);
}
