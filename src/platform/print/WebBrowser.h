#pragma once
#include "PrintPages.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

// The hidden browser that holds a print document: navigated to
// "about:blank" for a new, empty document, written to in pieces, closed, and
// asked for its print preview (command 7). The text written stays readable.
// A long list goes in as rows read from the list when the document is read
// (the preview is modal, so the list stays as it was printed): the document
// then costs no memory of its own, however long the list.
class WebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget *parent = nullptr, const QString &name = QStringLiteral("web"));

    void Navigate(const QString &url);
    bool hasDocument() const { return m_hasDocument; }
    void write(const QString &text); // raises when there is no open document
    void writeRows(std::shared_ptr<const DocumentRows> rows);
    void close(); // closes the document (the text stays)
    bool isDocumentOpen() const { return m_open; }
    QString documentText() const;
    QByteArray documentUtf8() const;
    const PrintDocument &document() const { return m_parts; }
    // Command 7 is the print preview; other commands are not offered.
    void ExecWB(int command, int option);

private:
    void opened();
    PrintDocument m_parts;
    bool m_hasDocument = false;
    bool m_open = false;
};

// The Qt print preview of the browser's document, with printing and PDF from
// there: what the program installs as the people's print preview.
void showPrintPreview(WebBrowser &web);
