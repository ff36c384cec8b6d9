#pragma once

#include <QEventLoop>
#include <QPageLayout>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QWidget>
#include <functional>

class QWebEngineView;

namespace kivo::report {

// The print window: a 1 x 1 child of the main window at its corner, so it is never seen, with a
// browser that loads the report page. Half a second after each load the print preview opens
// and the page prints itself into it; the preview also saves the report as a PDF file.
class CPrintDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBrowserId = 1036;
    static constexpr int kPreviewDelayMs = 500; // timer 1
    static constexpr int kPrintDpi = 300;       // the browser rasterises onto the printer

    // Where the PDF goes, asked with a suggested path; empty when the user cancels.
    using PdfPathAsker = std::function<QString(QWidget* parent, const QString& suggested)>;
    // Tells the user that the PDF could not be written (message, the file).
    using Warner =
        std::function<void(QWidget* parent, const QString& message, const QString& detail)>;

    CPrintDlg(QWidget* owner, int languageIndex);
    ~CPrintDlg() override;

    // Loads the page (again, without the cache, when it is the one already shown: its pictures
    // have the same names each time). pdfName: the suggested PDF file name.
    void showReport(const QString& pagePath, const QString& pdfName);

    QWebEngineView* browser() const { return browser_; }
    // The open preview window, null when none.
    QPrintPreviewDialog* preview() const { return preview_; }
    void setPdfPathAsker(PdfPathAsker asker) { askPdfPath_ = std::move(asker); }
    void setWarner(Warner warner) { warn_ = std::move(warner); }
    // Writes the loaded report to a PDF file (A4, 10 mm margins).
    void savePdf(const QString& path);
    static QPageLayout pdfLayout();

signals:
    void previewShown(QPrintPreviewDialog* preview);
    void pdfFinished(const QString& path, bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openPreview();
    void printInto(QPrinter* printer);
    void saveAsPdfAsked();

    int languageIndex_;
    QWebEngineView* browser_;
    QTimer previewTimer_; // timer 1
    QPrinter printer_;
    QPointer<QPrintPreviewDialog> preview_;
    QEventLoop printing_;
    bool inPrint_ = false;
    QString pdfName_;
    PdfPathAsker askPdfPath_;
    Warner warn_;
};

} // namespace kivo::report
