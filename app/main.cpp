// The viewer: starts the application object with the optional folder of the command line.
#include "app/viewer_app.h"
#include "map/map_windows.h"

#include <QApplication>
#include <QCommandLineParser>

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    kivo::map::prepareWebEngine(); // before the application object, as WebEngine needs
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kivoviewer"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays dashboard-camera recordings."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("a card or folder to load at start (optional)"));
    parser.process(application);
    const QStringList folders = parser.positionalArguments();
    kivo::app::CKivoViewerApp viewer;
    return viewer.run(folders.isEmpty() ? QString() : folders.front());
}
