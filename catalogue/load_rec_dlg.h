#pragma once

#include <QDialog>
#include <string>

namespace kivo::skin {
class CSkinStatic;
class CxSkinButton;
} // namespace kivo::skin

class QLabel;

namespace kivo::catalogue {

class CRecListDlg;

// The loading box: runs the folder scan a moment after it shows, closes itself with OK when
// recordings were found, and otherwise says so and waits for its ok button.
class CLoadRecDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIconId = 1043;
    static constexpr int kOkButtonId = 1046;
    static constexpr int kWidth = 364;
    static constexpr int kHeight = 150;

    CLoadRecDlg(QWidget* owner, CRecListDlg& list, std::string recordFolder, int languageIndex);

    // Shows how far the scan has got and paints at once (the scan holds the event loop).
    void showProgress(int foldersSeen, int recordingsSeen);
    int recordingsFound() const { return found_; }
    bool nothingFound() const { return nothingFound_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void reject() override;

private:
    void runScan();

    CRecListDlg& list_;
    std::string recordFolder_;
    int languageIndex_;
    QLabel* icon_;
    skin::CSkinStatic* text_;
    skin::CSkinStatic* count_;
    skin::CxSkinButton* ok_;
    int found_ = 0;
    bool nothingFound_ = false;
    bool started_ = false;
    QPoint dragOffset_;
};

} // namespace kivo::catalogue
