#pragma once
#include "PrintPages.h"

#include <QDialog>
#include <QPrinter>

class QLabel;
class QLineEdit;
class QTimer;

namespace detail {
// The printer, turned to landscape when the document is too wide for a
// portrait page, is ready before the dialog that is given it.
struct PreviewPrinter {
    explicit PreviewPrinter(PrintDocument document);
    QPrinter m_printer{QPrinter::HighResolution};
    PrintPages m_pages;
};
class PageView;
} // namespace detail

// The print preview of a print document. Only the first page is laid out
// before the window opens; the others are laid out in short steps while the
// window is open, the progress shown in its tool bar, and each page is drawn
// when it comes into view, so neither the wait nor the memory grows with the
// document. The scroll bar counts pages, so every page of the longest list
// can be reached. Going to a page not laid out yet (the last, a number
// typed) and printing lay out what is missing at once, under a progress
// window with Cancel when that takes more than a second.
class PrintPreviewDialog : private detail::PreviewPrinter, public QDialog {
public:
    explicit PrintPreviewDialog(PrintDocument document, QWidget *parent = nullptr);
    explicit PrintPreviewDialog(const QByteArray &html, QWidget *parent = nullptr);
    explicit PrintPreviewDialog(const QString &html, QWidget *parent = nullptr);
    ~PrintPreviewDialog() override;

    // Sizes the columns and lays out the first page.
    bool prepare();
    // Lays out every page now; false when cancelled.
    bool prepareAll();
    // The pages laid out so far (all of them once the layout is complete).
    int pageCount() const;
    bool allPagesReady() const { return m_pages.complete(); }
    QPrinter &previewPrinter() { return m_printer; }
    // Prints every page on the preview's printer, with its progress.
    bool printAll();
    // The page shown at the top of the view, from 0.
    int currentPage() const;
    // Shows page i (from 0), laid out first when it is not yet.
    void showPage(int page);
    void showLastPage();

    void setVisible(bool visible) override;

private:
    friend class detail::PageView;
    void layOutMore();
    void relayout();
    void updateStatus();
    void print();
    void pageSetup();
    void setOrientation(QPageLayout::Orientation o);
    bool withProgress(const std::function<bool(const PrintPages::Progress &)> &work);

    detail::PageView *m_view;
    QLineEdit *m_pageEdit;
    QLabel *m_pageTotal;
    QLabel *m_status;
    QTimer *m_background;
    bool m_prepared = false;
};
