#include "app/viewer_app.h"

#include "app/viewer_dlg.h"

#include <QDir>
#include <QStandardPaths>
#include <QTimer>

namespace kivo::app {

namespace {
// The instance name other starts look for.
constexpr const char* kInstanceName = "VANTA QX Viewer";
} // namespace

QString CKivoViewerApp::instanceLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder + QLatin1Char('/') + QString::fromLatin1(kInstanceName) + QStringLiteral(".lock");
}

int CKivoViewerApp::run(const QString& folder) {
    instance_ = std::make_unique<QLockFile>(instanceLockPath());
    instance_->setStaleLockTime(0); // a crashed viewer's lock is taken over, never waited for
    if (!instance_->tryLock(0)) {
        return 0;
    }
    CKivoViewerDlg window;
    if (!folder.isEmpty()) {
        // A recording given on the command line loads its folder, as a dropped one does.
        const QString toLoad = QString::fromStdString(
            folderToLoad(folder.toStdString()).value_or(folder.toStdString()));
        QTimer::singleShot(0, &window, [&window, toLoad] { window.loadFolder(toLoad); });
    }
    window.exec();
    return 0;
}

} // namespace kivo::app
