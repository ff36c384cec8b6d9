#include "skin/owned_dialog.h"

namespace kivo::skin {

COwnedDialog::COwnedDialog(QWidget* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), owner_(owner) {
    setWindowModality(Qt::ApplicationModal);
}

void COwnedDialog::disableOwner() {
    if (owner_) {
        owner_->setEnabled(false);
    }
}

int COwnedDialog::exec() {
    disableOwner();
    return QDialog::exec();
}

void COwnedDialog::done(int result) {
    if (enableOwner_ && owner_) {
        owner_->setEnabled(true);
    }
    QDialog::done(result);
}

} // namespace kivo::skin
