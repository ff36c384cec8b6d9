#include "app/viewer_prompts.h"

#include "skin/message_box.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTranslator>
#include <QUrl>
#include <array>
#include <memory>

namespace kivo::app {

bool installQtTranslations(int languageIndex) {
    // Qt's own dialogs (the folder picker) speak the window's language where Qt has it.
    static constexpr std::array<const char*, 5> kQtLanguage = {"ko", "", "", "zh_CN", "ru"};
    static QTranslator* installed = nullptr; // one per process, replaced on a change
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (languageIndex < 0 || languageIndex >= static_cast<int>(kQtLanguage.size()) ||
        *kQtLanguage[static_cast<std::size_t>(languageIndex)] == '\0') {
        return false;
    }
    auto translator = std::make_unique<QTranslator>();
    const QString name =
        QStringLiteral("qtbase_") + kQtLanguage[static_cast<std::size_t>(languageIndex)];
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return false;
    }
    installed = translator.release();
    return true;
}

std::optional<QString> BoxPrompts::pickFolder(QWidget* owner, const QString& title,
                                              const QString& start) {
    const QString folder = QFileDialog::getExistingDirectory(owner, title, start);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

bool BoxPrompts::askYesNo(QWidget* owner, const QString& question, int languageIndex) {
    skin::CMsgBoxDlg box(owner, skin::CMsgBoxDlg::Question, question, languageIndex);
    return box.exec() == 1;
}

bool BoxPrompts::askYesNoAbove(QWidget* owner, const QString& question, int languageIndex,
                               QPoint pointer) {
    constexpr int kGapAbovePointer = 35;
    skin::CMsgBoxDlg box(owner, skin::CMsgBoxDlg::Question, question, languageIndex);
    const QSize size(skin::CMsgBoxDlg::kWidth, skin::CMsgBoxDlg::kHeight);
    box.setPlace(QRect(
        QPoint(pointer.x() - size.width() / 2, pointer.y() - kGapAbovePointer - size.height()),
        size));
    return box.exec() == 1;
}

void BoxPrompts::warn(QWidget* owner, const QString& message, int languageIndex) {
    skin::CMsgBoxDlg::notice(owner, skin::CMsgBoxDlg::Warning, message, languageIndex);
}

void BoxPrompts::warnWithDetail(QWidget* owner, const QString& message, const QString& detail,
                                int languageIndex) {
    skin::CMsgBoxDlg::notice(owner, skin::CMsgBoxDlg::Warning, message, languageIndex, detail);
}

bool BoxPrompts::askOpenFolder(QWidget* owner, const QString& message, const QString& open,
                               const QString& close, int languageIndex) {
    return skin::CMsgBoxDlg::twoButtons(owner, message, open, close, languageIndex) == 1;
}

void BoxPrompts::openFolder(const QString& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void BoxPrompts::waitNotice(QWidget* owner, const QString& message, int languageIndex) {
    skin::CMsgBoxDlg box(owner, skin::CMsgBoxDlg::Information, message, languageIndex);
    box.setNoButtons(true);
    box.setEnableOwnerOnClose(false);
    box.exec();
}

} // namespace kivo::app
