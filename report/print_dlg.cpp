#include "report/print_dlg.h"

#include "i18n/text_table.h"

#include <QAction>
#include <QChildEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QStandardPaths>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace kivo::report {

namespace {

constexpr qreal kPdfMarginMm = 10.0;

QString textOf(i18n::Text row, int languageIndex) {
    const std::string_view text = i18n::text(row, languageIndex);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString askWithFileDialog(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QString(), suggested,
                                        QStringLiteral("PDF (*.pdf)"));
}

} // namespace

CPrintDlg::CPrintDlg(QWidget* owner, int languageIndex)
    : QWidget(owner), languageIndex_(languageIndex), browser_(new QWebEngineView(this)),
      askPdfPath_(askWithFileDialog) {
    setObjectName(QStringLiteral("CPrintDlg"));
    setGeometry(0, 0, 1, 1);
    browser_->setObjectName(QString::number(kBrowserId));
    browser_->setGeometry(0, 0, 1, 1);
    browser_->setContextMenuPolicy(Qt::NoContextMenu);
    browser_->installEventFilter(this);
    installEventFilter(this);
    printer_.setResolution(kPrintDpi);

    previewTimer_.setSingleShot(true);
    connect(&previewTimer_, &QTimer::timeout, this, &CPrintDlg::openPreview);
    connect(browser_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok) {
            previewTimer_.start(kPreviewDelayMs);
        }
    });
    connect(browser_, &QWebEngineView::printFinished, this, [this](bool) { printing_.quit(); });
    connect(browser_, &QWebEngineView::pdfPrintingFinished, this,
            [this](const QString& path, bool ok) {
                if (!ok && warn_) {
                    warn_(preview_ ? static_cast<QWidget*>(preview_) : parentWidget(),
                          textOf(i18n::Text::PdfNotSaved, languageIndex_), path);
                }
                emit pdfFinished(path, ok);
            });
    show();
}

CPrintDlg::~CPrintDlg() {
    previewTimer_.stop();
    if (preview_) {
        delete preview_;
    }
    // The page answers as it goes; the browser goes while the window is whole.
    delete browser_;
}

void CPrintDlg::showReport(const QString& pagePath, const QString& pdfName) {
    pdfName_ = pdfName;
    const QUrl page = QUrl::fromLocalFile(pagePath);
    if (browser_->url() == page) {
        browser_->page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    } else {
        browser_->load(page);
    }
}

QPageLayout CPrintDlg::pdfLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                       QPageLayout::Millimeter);
}

void CPrintDlg::savePdf(const QString& path) {
    browser_->printToPdf(path, pdfLayout());
}

void CPrintDlg::openPreview() {
    if (preview_) {
        return;
    }
    auto* preview = new QPrintPreviewDialog(&printer_, parentWidget());
    preview->setObjectName(QStringLiteral("printPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview_ = preview;
    if (auto* tools = preview->findChild<QToolBar*>()) {
        tools->addSeparator();
        QAction* pdf = tools->addAction(textOf(i18n::Text::SaveAsPdf, languageIndex_));
        pdf->setObjectName(QStringLiteral("saveAsPdf"));
        connect(pdf, &QAction::triggered, this, &CPrintDlg::saveAsPdfAsked);
    }
    connect(preview, &QPrintPreviewDialog::paintRequested, this, &CPrintDlg::printInto);
    preview->open();
    emit previewShown(preview);
}

// The preview asks for its pages and draws them when this returns: wait for the browser.
void CPrintDlg::printInto(QPrinter* printer) {
    if (inPrint_) {
        return;
    }
    inPrint_ = true;
    browser_->print(printer);
    printing_.exec();
    inPrint_ = false;
}

void CPrintDlg::saveAsPdfAsked() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = askPdfPath_(preview_ ? static_cast<QWidget*>(preview_) : parentWidget(),
                                     QDir(folder).filePath(pdfName_));
    if (!path.isEmpty()) {
        savePdf(path);
    }
}

bool CPrintDlg::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The browser takes keys in child widgets it makes when it needs them.
        if (watched == browser_) {
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        event->accept();
        return true; // every key to the print window is consumed
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kivo::report
