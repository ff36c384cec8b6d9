#pragma once

#include <QDialog>
#include <QPointer>

namespace kivo::skin {

// A frameless modal window with no parent that disables its owner while it is up: a disabled
// parent would disable its children too, and the window must stay usable. The owner is enabled
// again when the window ends, unless the caller keeps that for itself.
class COwnedDialog : public QDialog {
    Q_OBJECT
public:
    explicit COwnedDialog(QWidget* owner);

    QWidget* owner() const { return owner_; }
    void setEnableOwnerOnClose(bool enable) { enableOwner_ = enable; }

    int exec() override;

protected:
    void disableOwner();
    void done(int result) override;

private:
    QPointer<QWidget> owner_;
    bool enableOwner_ = true;
};

} // namespace kivo::skin
