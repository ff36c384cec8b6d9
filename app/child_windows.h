#pragma once

#include <QWidget>
#include <functional>

namespace kivo::player {
class CTesVideoView;
}
namespace kivo::skin {
class CxSkinButton;
class CSkinStatic;
} // namespace kivo::skin

namespace kivo::app {

// The child windows the main window creates at start. The map windows are filled by their own
// subsystem; until then they exist, placed and hidden.

class CSmallMapDlg : public QWidget {
    Q_OBJECT
public:
    explicit CSmallMapDlg(QWidget* parent);
};

class CLargeMapDlg : public QWidget {
    Q_OBJECT
public:
    explicit CLargeMapDlg(QWidget* parent);
};

class CCaptureMapDlg : public QWidget {
    Q_OBJECT
public:
    explicit CCaptureMapDlg(QWidget* parent);
};

// The rear camera's window over the bottom-right corner of the front picture.
class CVideo2Dlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleId = 1045;
    static constexpr int kX = 586; // within the main window
    static constexpr int kY = 306;
    static constexpr int kWidth = 224;
    static constexpr int kHeight = 186;

    CVideo2Dlg(QWidget* parent, std::function<void()> titleClicked);

    player::CTesVideoView* videoArea() const { return video_; }
    void setTitle(const QString& title);
    QString title() const;
    void setTitleFont(const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    player::CTesVideoView* video_;
    skin::CxSkinButton* title_;
};

// The full-screen window: one camera over the whole screen, with its own player's two areas.
class CFullScreenDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 40;

    explicit CFullScreenDlg(QWidget* owner);

    player::CTesVideoView* area(int channel) const { return channel == 0 ? first_ : second_; }
    void setTexts(const QString& caption, const QString& keyHelp, const QFont& font);
    QString caption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    player::CTesVideoView* first_;
    player::CTesVideoView* second_;
    skin::CSkinStatic* caption_;
    skin::CSkinStatic* help_;
};

} // namespace kivo::app
