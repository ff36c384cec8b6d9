// Renders every page of the setup window and both pickers, in English and Korean, into PNG
// files, so the look can be reviewed without a card. Usage: kivo-setup-gallery FOLDER
#include "devicesetup/config_dlg.h"
#include "devicesetup/language_dlg.h"
#include "devicesetup/time_zone_dlg.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

using namespace kivo;
using namespace kivo::devicesetup;

namespace {

// Nothing to ask: the folder is given and holds no file, so the window shows the defaults.
class NoQuestions : public SetupPrompts {
public:
    void warn(i18n::Text, const std::string&) override {}
    void inform(i18n::Text) override {}
    bool ask(i18n::Text) override { return false; }
    std::optional<std::string> pickFolder(const std::string&) override { return std::nullopt; }
};

struct Language {
    const char* name;
    int index;
};
constexpr Language kLanguages[] = {{"en", 1}, {"ko", 0}};

bool save(const QPixmap& picture, const QString& folder, const QString& name) {
    if (!picture.save(folder + "/" + name + ".png")) {
        std::fprintf(stderr, "kivo-setup-gallery: cannot write %s\n", qPrintable(name));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kivo-setup-gallery FOLDER\n");
        return 2;
    }
    const QString folder = argv[1];
    QDir().mkpath(folder);
    QTemporaryDir card;
    QFont font("Liberation Sans");
    font.setPixelSize(15); // the main window's normal font
    int written = 0;
    for (const Language& language : kLanguages) {
        std::string setupFolder = card.path().toStdString() + "/";
        std::string lastPicked;
        NoQuestions prompts;
        CConfigExDlg window(nullptr, language.index, font, setupFolder, lastPicked, nullptr,
                            &prompts);
        if (!window.start()) {
            return 1;
        }
        window.record().set(Setting::hwVersion, "1.0");
        window.record().set(Setting::swVersion, "2.13");
        window.refresh();
        window.show();
        for (int page = 0; page < CConfigExDlg::kPageCount; ++page) {
            if (page == CConfigExDlg::kLcdPage) {
                continue;
            }
            window.showPage(page);
            QApplication::processEvents();
            if (!save(window.grab(), folder,
                      QString("setup-page%1-%2").arg(page).arg(language.name))) {
                return 1;
            }
            ++written;
        }
        CTimeZoneExDlg zones(nullptr, language.index, font, 9);
        CLanguageDlg languages(nullptr, font, language.index, "KOR");
        if (!save(zones.grab(), folder, QString("zone-picker-%1").arg(language.name)) ||
            !save(languages.grab(), folder, QString("language-picker-%1").arg(language.name))) {
            return 1;
        }
        written += 2;
    }
    std::printf("%d pictures written to %s\n", written, qPrintable(folder));
    return 0;
}
