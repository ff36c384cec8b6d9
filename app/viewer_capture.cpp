#include "app/viewer_dlg.h"
#include "app/viewer_shared.h"
#include "report/still_capture.h"
#include "skin/table_text.h"

#include <QDateTime>

// The capture command: both pictures as JPEG files, then the box that offers the folder.
namespace kivo::app {

using namespace viewer;
using i18n::Text;
using skin::tableText;

namespace {

// How long the commands that open windows stay ignored after a capture starts.
constexpr int kCaptureLockMs = 3000;

} // namespace

void CKivoViewerDlg::captureCommand() {
    state_.wheelTarget = WheelTarget::None;
    if (state_.commandLock) {
        return;
    }
    state_.commandLock = true;
    timer(kCommandLock)->start(kCaptureLockMs);
    setEnabled(false);
    const bool wasRunning = mainPlayer_.state() == player::Running;
    if (wasRunning) {
        pause();
    }
    {
        const int second = playerSecond();
        const auto& table = recordings_.table();
        const bool hasEntry =
            state_.currentEntry >= 0 && state_.currentEntry < static_cast<int>(table.size());
        const double recId =
            hasEntry ? table[static_cast<std::size_t>(state_.currentEntry)].recId : 0.0;
        const auto tagsOf = [&](int camera) {
            report::StillTags tags;
            tags.camera = camera;
            tags.taken = report::recordingTime(recId, second);
            const auto index = static_cast<std::size_t>(second);
            if (index < driveData_.fixes.size() && driveData_.fixes[index] != drivedata::GpsFix{}) {
                tags.fix = driveData_.fixes[index];
                if (index < driveData_.speedKmh.size()) {
                    tags.speedKmh = driveData_.speedKmh[index];
                }
            }
            return tags;
        };
        const report::CaptureOutcome outcome = report::captureStills(
            mainPlayer_, captureFolder_, QDateTime::currentDateTime(), tagsOf);
        const int language = state_.languageIndex;
        switch (outcome.kind) {
        case report::CaptureOutcome::NoPicture:
            break;
        case report::CaptureOutcome::Failed:
            // Said as it is: a capture that wrote nothing, or only the front, is not complete.
            prompts_->warnWithDetail(this, tableText(Text::CaptureFailed, language),
                                     outcome.failedFile + QStringLiteral(": ") + outcome.reason,
                                     language);
            break;
        case report::CaptureOutcome::Saved:
            if (prompts_->askOpenFolder(this, tableText(Text::CaptureComplete, language),
                                        tableText(Text::Open, language),
                                        tableText(Text::Close, language), language)) {
                prompts_->openFolder(captureFolder_);
            }
            break;
        }
    }
    // Whatever the answer, playback goes on as it was.
    if (wasRunning && !shuttingDown_) {
        play();
    }
    setEnabled(true);
}

} // namespace kivo::app
