#include "app/child_windows.h"

#include "player/video_view.h"
#include "resources/bitmap_ids.h"
#include "resources/skin_resources.h"
#include "skin/skin_button.h"
#include "skin/skin_static.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace kivo::app {

using skin::CxSkinButton;

namespace {

// The detach and attach buttons share one place in the zoomed window's top bar.
const QPoint kLockPlace(10, 8);
constexpr int kCamera2TitleSkin = 2286;

void placeHidden(QWidget* w, const char* name, const QRect& place) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(place);
    w->hide();
}

} // namespace

CVideo2Dlg::Layout CVideo2Dlg::layoutFor(bool open, bool zoomed) {
    using resources::Bitmap;
    if (open && zoomed) {
        return {QRect(11, 0, 664, 537),
                QRect(2, 40, 660, 495),
                QPoint(260, 10),
                QPoint(601, 12),
                true,
                QPoint(626, 12),
                QPoint(),
                true,
                int(Bitmap::SecondVideoBackgroundZoomed)};
    }
    if (open) {
        return {QRect(586, 306, 224, 186),
                QRect(2, 19, 220, 165),
                QPoint(41, 0),
                QPoint(175, 1),
                true,
                QPoint(200, 1),
                QPoint(),
                false,
                int(Bitmap::SecondVideoBackground)};
    }
    // Collapsed to a bar at the bottom-right of the front picture; the video area stays where
    // it was, outside the bar.
    return {QRect(586, 474, 224, 18), QRect(), QPoint(41, 0),
            QPoint(175, 1),           false,   QPoint(),
            QPoint(200, 1),           false,   int(Bitmap::SecondVideoBackground)};
}

CxSkinButton* CVideo2Dlg::makeButton(int id, const char* name, int first, int count, QSize size) {
    auto* b = new CxSkinButton(id, CxSkinButton::Push, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setSkin(first, first + 1, first + (count > 2 ? 2 : 1), count > 3 ? first + 3 : 0);
    b->resize(size);
    connect(b, &QAbstractButton::clicked, this, [this, id] { command(id); });
    return b;
}

CVideo2Dlg::CVideo2Dlg(QWidget* mainWindow, std::function<void()> titleClicked)
    : QWidget(mainWindow), main_(mainWindow) {
    const Layout first = layoutFor(true, false);
    placeHidden(this, "video2", first.window);
    video_ = new player::CTesVideoView(QStringLiteral("Video window 2"), this);
    video_->setObjectName(QStringLiteral("videoWindow2"));
    video_->setGeometry(first.video);
    video_->setEnabled(false); // mouse input goes to the window
    title_ = new CxSkinButton(kTitleId, CxSkinButton::Push, this);
    title_->setObjectName(QStringLiteral("camera2Title"));
    title_->setSkin(kCamera2TitleSkin, kCamera2TitleSkin, kCamera2TitleSkin, kCamera2TitleSkin);
    // Sized to its bar picture: a taller button would centre the caption below the bar.
    title_->resize(resources::bitmap(kCamera2TitleSkin).size());
    title_->move(first.title);
    title_->setTextColor(Qt::white);
    connect(title_, &QAbstractButton::clicked, this, std::move(titleClicked));
    using resources::Bitmap;
    const QSize small(24, 16);
    const QSize lock(52, 25);
    zoom_ = makeButton(kZoomId, "video2Zoom", int(Bitmap::ZoomNormal), 4, small);
    collapse_ = makeButton(kCollapseId, "video2Collapse", int(Bitmap::CollapseNormal), 3, small);
    reopen_ = makeButton(kOpenId, "video2Open", int(Bitmap::ReopenNormal), 3, small);
    detach_ = makeButton(kDetachId, "video2Detach", int(Bitmap::LockedNormal), 3, lock);
    attach_ = makeButton(kAttachId, "video2Attach", int(Bitmap::UnlockedNormal), 3, lock);
    detach_->move(kLockPlace);
    attach_->move(kLockPlace);
    attach_->hide();
}

void CVideo2Dlg::setTitle(const QString& title) {
    title_->setText(title);
}

QString CVideo2Dlg::title() const {
    return title_->text();
}

void CVideo2Dlg::setTitleFont(const QFont& font) {
    title_->setFont(font);
}

void CVideo2Dlg::setFloating(bool floating) {
    if (floating == isWindow()) {
        return;
    }
    const QPoint global = mapToGlobal(QPoint(0, 0));
    setParent(main_, floating ? Qt::Tool | Qt::FramelessWindowHint : Qt::Widget);
    if (floating) {
        move(global);
    }
}

void CVideo2Dlg::placeAndShow() {
    const Layout l = layoutFor(open_, zoomed_);
    const bool detached = draggable();
    setFloating(detached);
    if (!detached) {
        setGeometry(l.window);
    } else {
        resize(l.window.size());
    }
    if (!l.video.isEmpty()) {
        video_->setGeometry(l.video);
    }
    title_->move(l.title);
    zoom_->move(l.zoom);
    zoom_->setEnabled(l.zoomEnabled);
    collapse_->setVisible(!l.collapse.isNull());
    collapse_->move(l.collapse);
    reopen_->setVisible(!l.reopen.isNull());
    reopen_->move(l.reopen);
    detach_->setVisible(l.detachPlaces && docked_);
    attach_->setVisible(l.detachPlaces && !docked_);
    show();
    raise();
    update();
}

void CVideo2Dlg::command(int id) {
    switch (id) {
    case kZoomId:
        zoomed_ = !zoomed_;
        docked_ = true;
        break;
    case kCollapseId:
        open_ = false;
        break;
    case kOpenId:
        open_ = true;
        break;
    case kDetachId:
        docked_ = false;
        break;
    case kAttachId:
        docked_ = true;
        break;
    default:
        return;
    }
    hide();
    placeAndShow();
}

void CVideo2Dlg::paintEvent(QPaintEvent*) {
    QPainter(this).drawPixmap(0, 0, resources::bitmap(layoutFor(open_, zoomed_).background));
}

void CVideo2Dlg::mousePressEvent(QMouseEvent* event) {
    // Open and detached, the whole window is its caption.
    if (draggable() && event->button() == Qt::LeftButton) {
        dragOffset_ = event->globalPosition().toPoint() - pos();
        return;
    }
    event->ignore();
}

void CVideo2Dlg::mouseMoveEvent(QMouseEvent* event) {
    if (draggable() && (event->buttons() & Qt::LeftButton) != 0) {
        move(event->globalPosition().toPoint() - dragOffset_);
    }
}

CFullScreenDlg::CFullScreenDlg(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("fullScreenWindow"));
    hide();
    first_ = new player::CTesVideoView(QStringLiteral("Video window 1"), this);
    first_->setObjectName(QStringLiteral("fullScreenArea1"));
    second_ = new player::CTesVideoView(QStringLiteral("Video window 2"), this);
    second_->setObjectName(QStringLiteral("fullScreenArea2"));
    second_->hide();
    const auto bar = [this](const char* name) {
        auto* text = new skin::CSkinStatic(-1, this);
        text->setObjectName(QString::fromLatin1(name));
        text->setTransparent(true);
        text->setTextColor(Qt::white);
        return text;
    };
    caption_ = bar("fullScreenCaption");
    help_ = bar("fullScreenHelp");
    cover(QGuiApplication::primaryScreen() != nullptr ? QGuiApplication::primaryScreen()->geometry()
                                                      : QRect(0, 0, 1024, 600));
}

void CFullScreenDlg::cover(const QRect& screen) {
    setGeometry(screen);
    const QRect area(0, kBarHeight, screen.width(), screen.height() - kBarHeight);
    first_->setGeometry(area);
    second_->setGeometry(area);
    caption_->setGeometry(0, 0, kCaptionWidth, kBarHeight);
    help_->setGeometry(kCaptionWidth, 0, screen.width() - 2 * kCaptionWidth, kBarHeight);
}

void CFullScreenDlg::setTexts(const QString& caption, const QString& keyHelp, const QFont& font) {
    caption_->setFontObject(font);
    caption_->setText(caption);
    help_->setFontObject(font);
    help_->setText(keyHelp);
}

QString CFullScreenDlg::caption() const {
    return caption_->text();
}

void CFullScreenDlg::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}

} // namespace kivo::app
