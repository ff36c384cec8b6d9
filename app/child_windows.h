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

// The rear camera's window over the bottom-right corner of the front picture: open, collapsed
// to its title bar, or zoomed three times; docked to the main window or detached and dragged.
// Docked, it is a child of the main window and so moves with it; detached (open and zoomed
// only), it is a window of its own that stays where the user put it.
class CVideo2Dlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kZoomId = 1066;
    static constexpr int kCollapseId = 1067;
    static constexpr int kOpenId = 1068;
    static constexpr int kDetachId = 1069;
    static constexpr int kAttachId = 1044;
    static constexpr int kTitleId = 1045;

    // Where each part goes in one state, relative to the main window (window) or to this
    // window (the rest); an empty point is a hidden part.
    struct Layout {
        QRect window;
        QRect video;
        QPoint title;
        QPoint zoom;
        bool zoomEnabled;
        QPoint collapse;
        QPoint reopen;
        bool detachPlaces; // the detach and attach buttons are in use
        int background;
    };
    static Layout layoutFor(bool open, bool zoomed);

    CVideo2Dlg(QWidget* mainWindow, std::function<void()> titleClicked);

    player::CTesVideoView* videoArea() const { return video_; }
    void setTitle(const QString& title);
    QString title() const;
    void setTitleFont(const QFont& font);

    bool isOpen() const { return open_; }
    bool isZoomed() const { return zoomed_; }
    bool isDocked() const { return docked_; }
    // Shows the window placed for its state (hidden and shown again when it was up).
    void placeAndShow();
    void command(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    skin::CxSkinButton* makeButton(int id, const char* name, int first, int count, QSize size);
    void setFloating(bool floating);
    bool draggable() const { return open_ && zoomed_ && !docked_; }

    QWidget* main_;
    player::CTesVideoView* video_;
    skin::CxSkinButton* title_;
    skin::CxSkinButton* zoom_;
    skin::CxSkinButton* collapse_;
    skin::CxSkinButton* reopen_;
    skin::CxSkinButton* detach_;
    skin::CxSkinButton* attach_;
    bool open_ = true;
    bool zoomed_ = false;
    bool docked_ = true;
    QPoint dragOffset_;
};

// The full-screen window: one camera over the whole screen, with its own player's two areas.
class CFullScreenDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 40;
    static constexpr int kCaptionWidth = 100;

    explicit CFullScreenDlg(QWidget* owner);

    // Takes the whole of a screen (the one the main window is on).
    void cover(const QRect& screen);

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
