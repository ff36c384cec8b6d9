#include "app/viewer_dlg.h"
#include "app/viewer_shared.h"
#include "map/map_page.h"
#include "map/map_windows.h"
#include "report/print_dlg.h"
#include "report/report_page.h"
#include "report/still_capture.h"
#include "skin/skin_edit.h"
#include "skin/skin_static.h"
#include "skin/table_text.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>

// The print command: the report of the moment being watched, prepared in three timed steps
// (the command, the pictures a second later, the page a tenth of a second after that) and
// shown in the print preview.
namespace kivo::app {

using namespace viewer;
using i18n::Text;
using skin::tableText;

namespace {

// How long the commands that open windows stay ignored after a print starts.
constexpr int kPrintLockMs = 6000;
constexpr char kWaitBoxTitle[] = "KivoViewer MSG BOX";

} // namespace

QString CKivoViewerDlg::pageFolder() const {
    return mapFolder_.empty() ? QString() : QString::fromStdString(mapFolder_.string()) + '/';
}

void CKivoViewerDlg::printCommand() {
    state_.wheelTarget = WheelTarget::None;
    if (state_.commandLock) {
        return;
    }
    state_.commandLock = true;
    timer(kCommandLock)->start(kPrintLockMs);
    setEnabled(false);
    reportPosition_ = 0;
    if (mainPlayer_.state() == player::Running) {
        pause(); // the report shows this moment; playback stays paused for the preview
    }
    maps_->rules().hideForReport();
    reportPosition_ = playerSecond();
    if (mapFolder_.empty()) {
        mapFolder_ = map::privateTempFolder();
    }
    QFile::remove(pageFolder() + QLatin1String(report::kReportPageName));
    if (driveData_.hasTables()) {
        // The report's own second: the clock's second can be up to a tick behind the picture.
        const auto second = static_cast<std::size_t>(std::max(reportPosition_, 0));
        const drivedata::GpsFix fix =
            second < driveData_.fixes.size() ? driveData_.fixes[second] : drivedata::GpsFix{};
        maps_->captureMap().show();
        maps_->captureMap().prepareForReport(fix);
    }
    timer(kPrintPictures)->start();
    prompts_->waitNotice(this, tableText(Text::PreparingPrint, state_.languageIndex),
                         state_.languageIndex);
}

void CKivoViewerDlg::printPictureStep() {
    timer(kPrintPictures)->stop();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == QLatin1String(kWaitBoxTitle)) {
            window->hide();
            window->close();
        }
    }
    const QString folder = pageFolder();
    if (report::grabAndSave(mainPlayer_, 0, folder + QLatin1String(report::kFrontPictureName),
                            report::ImageFormat::Bmp) &&
        mainPlayer_.videoStreamCount() > 1) {
        (void)report::grabAndSave(mainPlayer_, 1, folder + QLatin1String(report::kRearPictureName),
                                  report::ImageFormat::Bmp);
    }
    if (state_.map.view.largeMap == "0") {
        maps_->rules().restoreAfterReport(geometry().topLeft());
    }
    timer(kPrintPage)->start();
}

void CKivoViewerDlg::printPageStep() {
    timer(kPrintPage)->stop();
    const QString folder = pageFolder();
    if (folder.isEmpty()) { // no private temp folder: nowhere to put a page
        maps_->captureMap().hide();
        setEnabled(true);
        return;
    }
    map::CCaptureMapDlg& capture = maps_->captureMap();
    (void)report::writeSnapshotBmp(capture.grab().toImage(),
                                   folder + QLatin1String(report::kMapPictureName));
    capture.hide();
    report::writeReportImages(folder);

    report::ReportData page;
    page.fileName = fileName_->text();
    page.languageIndex = state_.languageIndex;
    page.currentYear = QDate::currentDate().year();
    page.positionSeconds = reportPosition_;
    page.videoStreams = mainPlayer_.player() != nullptr ? mainPlayer_.videoStreamCount() : 0;
    report::takeDriveData(page, driveData_, reportPosition_);
    page.memo = memo_->text();
    (void)report::writeReportPage(folder, page);

    if (print_ == nullptr) {
        print_ = new report::CPrintDlg(this, state_.languageIndex);
        print_->setWarner([this](QWidget* owner, const QString& message, const QString& detail) {
            prompts_->warnWithDetail(owner, message, detail, state_.languageIndex);
        });
    }
    const QString base = QFileInfo(page.fileName).completeBaseName();
    print_->showReport(folder + QLatin1String(report::kReportPageName),
                       (base.isEmpty() ? QStringLiteral("report") : base) + QStringLiteral(".pdf"));
    setEnabled(true);
}

} // namespace kivo::app
