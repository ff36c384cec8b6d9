#include "app/viewer_prompts.h"

#include "skin/message_box.h"

#include <QFileDialog>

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

void BoxPrompts::warn(QWidget* owner, const QString& message, int languageIndex) {
    skin::CMsgBoxDlg::notice(owner, skin::CMsgBoxDlg::Warning, message, languageIndex);
}

} // namespace kivo::app
