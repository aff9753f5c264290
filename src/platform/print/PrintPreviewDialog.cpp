/*
 * Previews a print document and prints it, laying it out in slices while the window stays
 * responsive. The printer base is built first and turned to landscape when the document needs more
 * width. prepare lays out one page and starts a zero-interval timer whose ticks call layOutMore.
 * The PageView, a friend of the dialog, reads the shared printer and page layout to size its
 * scroll bar and paints only the pages in view. Going past the laid-out pages, prepareAll and
 * printing pause that timer and finish the layout inside withProgress; a new orientation or page
 * setup discards the layout through relayout.
 */
#include "PrintPreviewDialog.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <climits>
#include <cmath>
#include <map>

namespace detail {
PreviewPrinter::PreviewPrinter(PrintDocument document) : m_pages(std::move(document))
{
    // Printable width of the default portrait layout, in printer pixels. When the document needs
    // more, the page is turned before any layout happens, so the first layout already has the
    // wider room.
    const qreal room = m_printer.pageLayout().paintRectPixels(m_printer.resolution()).width();
    if (m_pages.neededWidth(m_printer) > room)
        m_printer.setPageOrientation(QPageLayout::Landscape);
}

// The pages one under the other, each drawn when it comes into view: the
// vertical scroll bar counts pages in hundredths, so its range does not
// grow with the pages' height in pixels; nothing is kept of a page out of
// view.
class PageView : public QAbstractScrollArea {
public:
    // A scroll value v means page v / kSteps plus (v % kSteps) hundredths of a page stride: 250 is
    // halfway down the page with index 2.
    static constexpr int kSteps = 100; // of the scroll bar to a page
    // Pixels around and between pages; each page's stride is its height plus this gap.
    static constexpr int kGap = 10;

    explicit PageView(PrintPreviewDialog *dialog) : QAbstractScrollArea(dialog), m_dialog(dialog)
    {
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        // One arrow click moves a tenth of a page.
        verticalScrollBar()->setSingleStep(kSteps / 10);
    }

    enum class Fit { Width, Page, None };
    Fit fit = Fit::Width;
    // Replaced by refit once the view has a size, unless the fit is None.
    qreal zoom = 0.2; // view pixels to a printer pixel

    QRect paper() const
    {
        const QPrinter &p = m_dialog->m_printer;
        return p.pageLayout().fullRectPixels(p.resolution());
    }
    QSize pageSize() const
    {
        // Rounded and kept at least 1, so the stride and the divisions by it never meet zero. A
        // paper 4961 pixels wide at zoom 0.2 gives 992.
        return QSize(std::max(1, int(std::lround(paper().width() * zoom))),
                     std::max(1, int(std::lround(paper().height() * zoom))));
    }
    // The pages shown: those laid out, and while the layout goes on an
    // estimate of the rest, so the scroll bar is about right from the start.
    int shownPages() const
    {
        const PrintPages &pages = m_dialog->m_pages;
        if (pages.complete())
            return std::max(1, pages.pageCount());
        // laidOut is the fraction of the document done, floored so the division cannot be by zero.
        // With 40 pages at 0.25 the estimate is 160. It is capped so (pages - 1) * kSteps fits an
        // int, and it is never below one more than the pages laid out.
        const double done = std::max(pages.laidOut(), 1e-6);
        return std::max(pages.pageCount() + 1, int(std::min(double(INT_MAX / kSteps), pages.pageCount() / done)));
    }
    // The page at a third of the view's height.
    int currentPage() const
    {
        const int stride = pageSize().height() + kGap;
        const int v = verticalScrollBar()->value();
        // The offset into the top page, plus a third of the viewport, divided by the stride gives
        // how many pages further down that point is. With stride 500, value 230 and a 600-high
        // view: 30 * 500 / 100 = 150, plus 200 gives 350, still page 2.
        const int y = v % kSteps * stride / kSteps + viewport()->height() / 3;
        return std::min(v / kSteps + y / stride, shownPages() - 1);
    }
    // The scroll bar clamps the value to its range, so a page past the last shown one lands on the
    // last.
    void scrollToPage(int page) { verticalScrollBar()->setValue(page * kSteps); }

    // Width fits the viewport less a gap each side; Page also limits by height; None keeps the
    // zoom. In every case the zoom is clamped and the ranges are rebuilt for the new page size.
    void refit()
    {
        const QRect r = paper();
        const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
        if (fit == Fit::Width)
            zoom = qreal(room.width()) / r.width();
        else if (fit == Fit::Page)
            zoom = std::min(qreal(room.width()) / r.width(), qreal(room.height()) / r.height());
        zoom = std::clamp(zoom, 0.01, 2.0);
        updateRanges();
    }
    void updateRanges()
    {
        const int stride = pageSize().height() + kGap;
        QScrollBar *v = verticalScrollBar();
        // The range ends at the top of the last shown page. The page step is how many hundredths
        // of a page the viewport's height holds.
        v->setRange(0, (shownPages() - 1) * kSteps);
        v->setPageStep(std::max(1, viewport()->height() * kSteps / stride));
        QScrollBar *h = horizontalScrollBar();
        // Horizontal scrolling covers only what the page and its gaps exceed the viewport by; it
        // is zero when the page fits.
        h->setRange(0, std::max(0, pageSize().width() + 2 * kGap - viewport()->width()));
        h->setPageStep(viewport()->width());
        // Cached images have the old page size, so they are dropped and the view repainted.
        dropCache();
    }
    void dropCache()
    {
        m_cache.clear();
        viewport()->update();
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (fit != Fit::None)
            refit();
        else
            updateRanges();
    }
    // Nothing is scrolled in place: the whole viewport is repainted from the scroll values, and
    // the tool bar's page number follows.
    void scrollContentsBy(int, int) override
    {
        viewport()->update();
        m_dialog->updateStatus();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
        const QSize s = pageSize();
        const int stride = s.height() + kGap;
        const int v = verticalScrollBar()->value();
        // A page narrower than the view is centred; a wider one starts at the gap and moves left
        // with the horizontal scroll value.
        const int left = std::max(kGap, (viewport()->width() - s.width()) / 2) - horizontalScrollBar()->value();
        const PrintPages &pages = m_dialog->m_pages;
        // Only images drawn in this paint are kept, swapped into m_cache at the end. Pages
        // scrolled out of view are freed, and pages still in view are not rendered again.
        std::map<int, QImage> kept;
        // The first page's top sits above the viewport by the part of its stride already scrolled
        // past.
        int y = kGap - v % kSteps * stride / kSteps;
        for (int i = v / kSteps; i < shownPages() && y < viewport()->height(); ++i, y += stride) {
            const QRect r(QPoint(left, y), s);
            // Offset black rectangle drawn first, as the page's shadow.
            p.fillRect(r.translated(3, 3), Qt::black);
            if (i < pages.pageCount()) {
                auto it = m_cache.find(i);
                const QImage img = it != m_cache.end() ? it->second : render(i, s);
                p.drawImage(r.topLeft(), img);
                kept.emplace(i, img);
            } else {
                // Not laid out yet: the layout goes on in steps meanwhile.
                p.fillRect(r, Qt::white);
                p.setPen(Qt::gray);
                p.drawText(r, Qt::AlignCenter, QString::number(i + 1));
            }
        }
        m_cache.swap(kept);
    }

private:
    QImage render(int page, const QSize &s) const
    {
        // The image has the printer's resolution, so the fonts (sized in
        // points) take the room they take on paper, and is scaled down to
        // the size shown.
        const QPrinter &pr = m_dialog->m_printer;
        QImage img(s, QImage::Format_RGB32);
        // Dots per metre from the printer's dots per inch, an inch being 0.0254 m.
        const int dpm = int(std::lround(pr.resolution() / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Maps printer pixels to image pixels: 992 / 4961 is about 0.2.
        const qreal k = qreal(s.width()) / paper().width();
        p.scale(k, k);
        // paintPage draws from the printable area's corner, so the origin moves from the paper's
        // corner to the margin.
        p.translate(pr.pageLayout().paintRectPixels(pr.resolution()).topLeft() - paper().topLeft());
        m_dialog->m_pages.paintPage(p, page);
        return img;
    }

    PrintPreviewDialog *m_dialog;
    std::map<int, QImage> m_cache; // the pages in view, by number
};
} // namespace detail

namespace {
// The tool bar's words and icons are those Qt's own preview uses, so its
// translations apply.
QString previewText(const char *text)
{
    // Looked up under Qt's own preview context, so Qt's translations of these words are used.
    return QCoreApplication::translate("QPrintPreviewDialog", text);
}

QIcon previewIcon(const char *name)
{
    // The desktop theme names the two fits "zoom-fit-..."; Qt's own images
    // are "fit-...". An action with neither shows its words instead.
    const QString theme = qstrncmp(name, "fit-", 4) == 0 ? QStringLiteral("zoom-") + QLatin1String(name)
                                                          : QString::fromLatin1(name);
    QIcon icon = QIcon::fromTheme(theme);
    if (!icon.isNull())
        return icon;
    // Qt's own preview images in its resources, added at each size that exists; with none the icon
    // stays null.
    const QString prefix = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/") + QLatin1String(name);
    for (int size : {24, 32}) {
        const QString file = prefix + QStringLiteral("-%1.png").arg(size);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

QString preparingText()
{
    // Through the application's translators: the Italian edition has words for it.
    return QCoreApplication::translate("PrintPreviewDialog", "Preparing the pages...");
}
} // namespace

// Converted to UTF-8 and passed on as one part with no rows.
PrintPreviewDialog::PrintPreviewDialog(const QString &html, QWidget *parent)
    : PrintPreviewDialog(html.toUtf8(), parent)
{
}

PrintPreviewDialog::PrintPreviewDialog(const QByteArray &html, QWidget *parent)
    : PrintPreviewDialog(PrintDocument{DocumentPart{html, nullptr}}, parent)
{
}

// PreviewPrinter is the first base, so the printer and the page layout exist, landscape already
// decided, before the view that reads them is built.
PrintPreviewDialog::PrintPreviewDialog(PrintDocument document, QWidget *parent)
    : detail::PreviewPrinter(std::move(document)), QDialog(parent), m_view(new detail::PageView(this)),
      m_pageEdit(new QLineEdit(this)), m_pageTotal(new QLabel(this)), m_status(new QLabel(this)),
      m_background(new QTimer(this))
{
    setWindowTitle(QApplication::applicationName());
    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(24, 24));
    // Adds an action with its icon and translated words and connects it to the slot, a lambda or a
    // member function alike.
    auto add = [&](const char *icon, const char *text, auto slot) {
        QAction *a = bar->addAction(previewIcon(icon), previewText(text));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto fit = [this](detail::PageView::Fit how) {
        m_view->fit = how;
        m_view->refit();
    };
    // Reads the current page before the zoom and scrolls back to its top afterwards, so the page
    // in view stays in view. A manual zoom ends fitting to the window.
    auto zoom = [this](qreal by) {
        const int page = currentPage();
        m_view->fit = detail::PageView::Fit::None;
        m_view->zoom = std::clamp(m_view->zoom * by, 0.01, 2.0);
        m_view->updateRanges();
        m_view->scrollToPage(page);
    };
    add("fit-width", "Fit width", [fit] { fit(detail::PageView::Fit::Width); });
    add("fit-page", "Fit page", [fit] { fit(detail::PageView::Fit::Page); });
    add("zoom-in", "Zoom in", [zoom] { zoom(1.25); });
    add("zoom-out", "Zoom out", [zoom] { zoom(1 / 1.25); });
    bar->addSeparator();
    add("layout-portrait", "Portrait", [this] { setOrientation(QPageLayout::Portrait); });
    add("layout-landscape", "Landscape", [this] { setOrientation(QPageLayout::Landscape); });
    bar->addSeparator();
    add("go-first", "First page", [this] { showPage(0); });
    add("go-previous", "Previous page", [this] { showPage(currentPage() - 1); });
    // Rejects anything but positive whole numbers.
    m_pageEdit->setValidator(new QIntValidator(1, INT_MAX, m_pageEdit));
    m_pageEdit->setAlignment(Qt::AlignRight);
    m_pageEdit->setMaximumWidth(70);
    bar->addWidget(m_pageEdit);
    bar->addWidget(m_pageTotal);
    // Typed numbers count from 1; showPage counts from 0.
    connect(m_pageEdit, &QLineEdit::returnPressed, this, [this] { showPage(m_pageEdit->text().toInt() - 1); });
    add("go-next", "Next page", [this] { showPage(currentPage() + 1); });
    add("go-last", "Last page", &PrintPreviewDialog::showLastPage);
    bar->addSeparator();
    add("page-setup", "Page setup", &PrintPreviewDialog::pageSetup);
    add("print", "Print", &PrintPreviewDialog::print);
    bar->addSeparator();
    bar->addWidget(m_status);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view);

    // With interval 0 the timer fires whenever the event loop is idle, each tick one slice of
    // layout.
    m_background->setInterval(0);
    connect(m_background, &QTimer::timeout, this, &PrintPreviewDialog::layOutMore);
    resize(900, 700);
}

PrintPreviewDialog::~PrintPreviewDialog() = default;

bool PrintPreviewDialog::prepare()
{
    // Restarts the layout for the printable area's size in printer pixels.
    m_pages.begin(m_printer, m_printer.pageLayout().paintRectPixels(m_printer.resolution()).size());
    // One page only, so the window opens without waiting for the rest.
    m_pages.layoutPages(1);
    m_prepared = true;
    if (!m_pages.complete())
        m_background->start();
    m_view->updateRanges();
    updateStatus();
    return true;
}

bool PrintPreviewDialog::prepareAll()
{
    if (!m_prepared)
        prepare();
    // When layout is already complete there is nothing to do; otherwise the rest is laid out under
    // withProgress, and false comes back on Cancel.
    const bool done = m_pages.complete()
        || withProgress([&](const PrintPages::Progress &p) { return m_pages.layoutPages(INT_MAX, p); });
    m_view->updateRanges();
    updateStatus();
    return done;
}

int PrintPreviewDialog::pageCount() const
{
    return m_pages.pageCount();
}

int PrintPreviewDialog::currentPage() const
{
    return m_view->currentPage();
}

void PrintPreviewDialog::setVisible(bool visible)
{
    // First show lays out the first page. The refit comes after QDialog::setVisible, once the
    // viewport has a size.
    if (visible && !m_prepared)
        prepare();
    QDialog::setVisible(visible);
    if (visible)
        m_view->refit();
}

void PrintPreviewDialog::layOutMore()
{
    const int before = m_pages.pageCount();
    const int shown = m_view->shownPages();
    // A true result means the layout is complete, so the timer stops; otherwise the next idle tick
    // goes on.
    if (m_pages.layoutFor(25))
        m_background->stop();
    // A new estimate changes the scroll range. Otherwise new pages only need a repaint, as
    // placeholders turn into pages.
    if (m_view->shownPages() != shown)
        m_view->updateRanges();
    else if (m_pages.pageCount() != before)
        m_view->viewport()->update();
    updateStatus();
}

void PrintPreviewDialog::updateStatus()
{
    // Not overwritten while the user is typing a number.
    if (!m_pageEdit->hasFocus())
        m_pageEdit->setText(QString::number(currentPage() + 1));
    m_pageTotal->setText(QStringLiteral(" / %1 ").arg(m_view->shownPages()));
    if (m_pages.complete())
        m_status->clear();
    else
        m_status->setText(preparingText() + QStringLiteral(" %1%").arg(int(m_pages.laidOut() * 100)));
}

void PrintPreviewDialog::showPage(int page)
{
    page = std::max(page, 0);
    // Lays out up to and including the wanted page. After a Cancel the clamp below lands on the
    // last page laid out.
    if (page >= m_pages.pageCount() && !m_pages.complete())
        withProgress([&](const PrintPages::Progress &p) { return m_pages.layoutPages(page + 1, p); });
    page = std::min(page, std::max(0, m_pages.pageCount() - 1));
    m_view->updateRanges();
    m_view->scrollToPage(page);
    m_pageEdit->setText(QString::number(currentPage() + 1));
    updateStatus();
}

void PrintPreviewDialog::showLastPage()
{
    // The highest page whose scroll value still fits an int, so this lays out the whole document
    // and then clamps to its last page.
    showPage(INT_MAX / detail::PageView::kSteps);
}

// Pauses background layout, lays the first page out again for the new geometry, refits and returns
// to the top. Old page numbers no longer show the same content.
void PrintPreviewDialog::relayout()
{
    m_background->stop();
    m_prepared = false;
    prepare();
    m_view->refit();
    m_view->scrollToPage(0);
}

void PrintPreviewDialog::setOrientation(QPageLayout::Orientation o)
{
    // An unchanged orientation keeps the layout as it is.
    if (m_printer.pageLayout().orientation() == o)
        return;
    m_printer.setPageOrientation(o);
    relayout();
}

void PrintPreviewDialog::pageSetup()
{
    QPageSetupDialog dlg(&m_printer, this);
    if (dlg.exec() == QDialog::Accepted)
        relayout();
}

void PrintPreviewDialog::print()
{
    // The print dialog can change the page layout; only a real change lays the pages out again.
    const QPageLayout before = m_printer.pageLayout();
    QPrintDialog dlg(&m_printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (!before.isEquivalentTo(m_printer.pageLayout()))
        relayout();
    if (printAll())
        accept();
}

// Layout must be complete before painting, and a Cancel there prints nothing. A Cancel while
// painting aborts the print job.
bool PrintPreviewDialog::printAll()
{
    if (!prepareAll())
        return false;
    const bool done = withProgress([&](const PrintPages::Progress &onTheWay) {
        QPainter painter(&m_printer);
        return m_pages.paint(painter, m_printer, onTheWay);
    });
    if (!done)
        m_printer.abort();
    return done;
}

bool PrintPreviewDialog::withProgress(const std::function<bool(const PrintPages::Progress &)> &work)
{
    // Shown once the work has taken a second, with Cancel; the window
    // answers meanwhile, on this thread, between the steps of the work.
    QProgressDialog progress(preparingText(), QCoreApplication::translate("QProgressDialog", "Cancel"), 0, 1000,
                             isVisible() ? this : parentWidget());
    progress.setWindowTitle(QApplication::applicationName());
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(1000);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    // The timer is paused so its slices do not run while the work processes events. It restarts
    // only if it was running and the layout is still incomplete.
    const bool background = m_background->isActive();
    m_background->stop();
    const bool done = work([&](double done) {
        // Kept between 1 and 999 of 1000, so the bar never reads empty or full mid-work. Returning
        // false tells the work to stop after Cancel.
        progress.setValue(std::clamp(int(done * 1000), 1, 999));
        return !progress.wasCanceled();
    });
    if (background && !m_pages.complete())
        m_background->start();
    return done;
}
