#include "app/viewer_prompts.h"

#include "skin/message_box.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace kivo::app {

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
