#pragma once

#include <QDialog>
#include <functional>
#include <string>

namespace kivo::skin {
class CSkinEdit;
class CSkinStatic;
class CxSkinButton;
} // namespace kivo::skin

namespace kivo::annotations {

class AnnotationStore;

// The most bytes a memo may take in the language's legacy code page (the database column's
// size): a Korean character counts two.
inline constexpr int kMemoByteLimit = 300;

// The memo editor: counts the memo's bytes as the user types, warns past the limit, and
// stores the memo on Ok.
class CMemoDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOkId = 1043;
    static constexpr int kCancelId = 1044;
    static constexpr int kEditId = 26000;
    static constexpr int kWidth = 364;
    static constexpr int kHeight = 220;

    // How the window warns; the message box by default, tests answer it themselves.
    using Warn = std::function<void(QWidget* owner, const QString& message)>;

    CMemoDlg(QWidget* owner, AnnotationStore& store, const QString& initialText, int languageIndex,
             Warn warn = {});

    int byteCount() const { return byteCount_; }
    QString title() const;
    skin::CSkinEdit* edit() const { return edit_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void onTextChanged();
    void onFull();
    void onOk();
    void warnOnce(const QString& message);
    QString limitMessage() const;
    void recount();

    AnnotationStore& store_;
    int languageIndex_;
    Warn warn_;
    int byteCount_ = 0;
    bool busy_ = false;
    bool warned_ = false;
    skin::CSkinStatic* title_;
    skin::CSkinEdit* edit_;
    skin::CxSkinButton* ok_;
    skin::CxSkinButton* cancel_;
};

} // namespace kivo::annotations
