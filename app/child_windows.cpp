#include "app/child_windows.h"

#include "player/video_view.h"
#include "resources/skin_resources.h"
#include "skin/skin_button.h"
#include "skin/skin_static.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace kivo::app {

namespace {

constexpr int kVideo2Background = 2284;
constexpr int kCamera2TitleSkin = 2286;

void placeHidden(QWidget* w, const char* name, const QRect& place) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(place);
    w->hide();
}

} // namespace

CSmallMapDlg::CSmallMapDlg(QWidget* parent) : QWidget(parent) {
    placeHidden(this, "smallMap", QRect(10, 42, 300, 150));
}

CLargeMapDlg::CLargeMapDlg(QWidget* parent) : QWidget(parent, Qt::Tool) {
    placeHidden(this, "largeMap", QRect(-501, 0, 500, 600));
}

CCaptureMapDlg::CCaptureMapDlg(QWidget* parent) : QWidget(parent, Qt::Tool) {
    placeHidden(this, "captureMap", QRect(0, 0, 300, 450));
}

CVideo2Dlg::CVideo2Dlg(QWidget* parent, std::function<void()> titleClicked) : QWidget(parent) {
    placeHidden(this, "video2", QRect(kX, kY, kWidth, kHeight));
    video_ = new player::CTesVideoView(QStringLiteral("Video window 2"), this);
    video_->setObjectName(QStringLiteral("videoWindow2"));
    video_->setGeometry(2, 19, 220, 165);
    video_->setEnabled(false); // mouse input goes to the window
    title_ = new skin::CxSkinButton(kTitleId, skin::CxSkinButton::Push, this);
    title_->setObjectName(QStringLiteral("camera2Title"));
    title_->setSkin(kCamera2TitleSkin, kCamera2TitleSkin, kCamera2TitleSkin, kCamera2TitleSkin);
    title_->move(41, 0);
    title_->setTextColor(Qt::white);
    connect(title_, &QAbstractButton::clicked, this, std::move(titleClicked));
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

void CVideo2Dlg::paintEvent(QPaintEvent*) {
    QPainter(this).drawPixmap(0, 0, resources::bitmap(kVideo2Background));
}

CFullScreenDlg::CFullScreenDlg(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    const QRect screen = QGuiApplication::primaryScreen() != nullptr
                             ? QGuiApplication::primaryScreen()->geometry()
                             : QRect(0, 0, 1024, 600);
    placeHidden(this, "fullScreenWindow", QRect(0, 0, screen.width(), screen.height()));
    const QRect area(0, kBarHeight, screen.width(), screen.height() - kBarHeight);
    first_ = new player::CTesVideoView(QStringLiteral("Video window 1"), this);
    first_->setObjectName(QStringLiteral("fullScreenArea1"));
    first_->setGeometry(area);
    second_ = new player::CTesVideoView(QStringLiteral("Video window 2"), this);
    second_->setObjectName(QStringLiteral("fullScreenArea2"));
    second_->setGeometry(area);
    second_->hide();
    const auto bar = [this](const char* name, const QRect& place) {
        auto* text = new skin::CSkinStatic(-1, this);
        text->setObjectName(QString::fromLatin1(name));
        text->setGeometry(place);
        text->setTransparent(true);
        text->setTextColor(Qt::white);
        return text;
    };
    caption_ = bar("fullScreenCaption", QRect(0, 0, 100, kBarHeight));
    help_ = bar("fullScreenHelp", QRect(100, 0, screen.width() - 200, kBarHeight));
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
