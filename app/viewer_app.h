#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace kivo::app {

// The application object: one viewer per user at a time, the main window run until it closes.
class CKivoViewerApp {
public:
    // The lock a running viewer holds; a second start finds it and ends silently.
    static QString instanceLockPath();

    // Runs the viewer; folder (optional) is loaded as soon as the window shows.
    int run(const QString& folder);

private:
    std::unique_ptr<QLockFile> instance_;
};

} // namespace kivo::app
