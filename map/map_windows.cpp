#include "map/map_windows.h"

#include "map/map_page.h"
#include "resources/bitmap_ids.h"
#include "resources/skin_resources.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <unistd.h>

namespace kivo::map {
namespace {

using resources::Bitmap;

// The page callbacks that carry a value ("changeStyle:1"); the scheme is their lower-cased head.
constexpr const char* kCallbackSchemes[] = {"changezoom", "changestyle", "changemode",
                                            "changescroll"};

constexpr int kStartPlaceMs = 500;      // main window timer 6
constexpr int kStartupGraceMs = 10000;  // main window timer 5
constexpr int kFollowIntervalMs = 1000; // main window timer 4

constexpr QSize kCaptureMapSize{300, 450};
// The report map's browser reaches 2 px past each edge, so its border is not in the picture.
constexpr QRect kCaptureBrowserPlace{-2, -2, 304, 454};
constexpr QRect kSmallBrowserPlace{3, 3, 294, 144};
constexpr QRect kLargeBrowserPlace{3, 41, 495, 556};

// Callbacks are read and cancelled before any request is made; a request that gets here
// anyway finds nothing.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

void installSchemeHandlers(QWebEngineProfile* profile) {
    for (const char* scheme : kCallbackSchemes) {
        if (profile->urlSchemeHandler(scheme) == nullptr) {
            profile->installUrlSchemeHandler(scheme, new RefusingSchemeHandler(profile));
        }
    }
}

// A page that asks its window about every navigation and never shows a script dialog.
class MapBrowserPage : public QWebEnginePage {
public:
    MapBrowserPage(QWebEngineProfile* profile, QObject* parent,
                   std::function<bool(const QUrl&)> navigation)
        : QWebEnginePage(profile, parent), navigation_(std::move(navigation)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return navigation_(url);
    }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}

private:
    std::function<bool(const QUrl&)> navigation_;
};

bool isCommandKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
           key == Qt::Key_1 || key == Qt::Key_2;
}

} // namespace

void prepareWebEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    for (const char* name : kCallbackSchemes) {
        if (QWebEngineUrlScheme::schemeByName(name).name().isEmpty()) {
            QWebEngineUrlScheme scheme(name);
            scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
            QWebEngineUrlScheme::registerScheme(scheme);
        }
    }
}

// ---- CMapWindowBase ----

CMapWindowBase::CMapWindowBase(QWidget* owner, MapSharedState& shared,
                               std::filesystem::path pageFile, int browserId, QSize size)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), shared_(shared),
      browser_(new QWebEngineView(this)) {
    resize(size);
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    installSchemeHandlers(profile);
    browser_->setPage(new MapBrowserPage(
        profile, browser_, [this](const QUrl& url) { return acceptNavigation(url); }));
    browser_->setObjectName(QString::number(browserId));
    browser_->setContextMenuPolicy(Qt::NoContextMenu);
    watchKeys(browser_);
    watchKeys(this);

    connect(browser_, &QWebEngineView::loadStarted, this, [this] {
        loading_ = true;
        loadOk_ = false;
        documentKnown_ = false;
    });
    connect(browser_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        loading_ = false;
        loadOk_ = ok;
        if (!ok) {
            return;
        }
        browser_->page()->runJavaScript(functionListScript(), QWebEngineScript::MainWorld,
                                        [this](const QVariant& names) {
                                            functions_.clear();
                                            for (const QString& name : names.toStringList()) {
                                                functions_.insert(name);
                                            }
                                            documentKnown_ = true;
                                        });
    });
    // Loaded once the window is whole, so every navigation finds its own rules.
    const QUrl page = QUrl::fromLocalFile(QString::fromStdString(pageFile.string()));
    QMetaObject::invokeMethod(
        this, [this, page] { browser_->load(page); }, Qt::QueuedConnection);

    loadTimer_.setSingleShot(true);
    connect(&loadTimer_, &QTimer::timeout, this, &CMapWindowBase::checkLoaded);
    loadTimer_.start(kFirstLoadCheckMs);
}

CMapWindowBase::~CMapWindowBase() {
    // The page answers its pending scripts as it goes; they write into this window, so the
    // browser goes while the window is still whole.
    delete browser_;
}

void CMapWindowBase::checkLoaded() {
    if (loadOk_ && documentKnown_) {
        ready_ = true;
        onPageReady();
        emit pageBecameReady();
        return;
    }
    // A page still loading is left to finish; one that failed is loaded again.
    if (!loading_ && !loadOk_) {
        browser_->reload();
    }
    loadTimer_.start(kLoadRetryMs);
}

bool CMapWindowBase::ensureDocument() {
    if (webPage_.hasDocument()) {
        return true;
    }
    if (!documentKnown_) {
        return false;
    }
    return webPage_.AttachDocument(browser_->page(), functions_);
}

bool CMapWindowBase::callPage(std::string_view function, const std::vector<std::string>& args) {
    if (!ensureDocument()) {
        return false;
    }
    QStringList list;
    for (const std::string& arg : args) {
        list.push_back(QString::fromStdString(arg));
    }
    return webPage_.CallScript(QString::fromUtf8(function.data(), qsizetype(function.size())),
                               list);
}

void CMapWindowBase::watchKeys(QObject* object) {
    object->installEventFilter(this);
}

bool CMapWindowBase::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The browser draws and takes keys in child widgets it makes when it needs them.
        if (watched == browser_) {
            watchKeys(static_cast<QChildEvent*>(event)->child());
        }
        break;
    case QEvent::ShortcutOverride:
        event->accept();
        return true;
    case QEvent::KeyPress: {
        // Every key is the window's: the listed ones act on the main window, Escape and the
        // rest do nothing (the window stays open).
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isCommandKey(key->key()) && !key->isAutoRepeat()) {
            emit keyCommand(key->key());
        }
        return true;
    }
    case QEvent::KeyRelease:
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- CShownMapWindow ----

CShownMapWindow::CShownMapWindow(QWidget* owner, MapSharedState& shared,
                                 std::filesystem::path pageFile, MapWindowKind kind, int browserId,
                                 QSize size, QRect browserPlace, int background)
    : CMapWindowBase(owner, shared, std::move(pageFile), browserId, size), kind_(kind),
      browserPlace_(browserPlace), background_(background) {
    // Nothing half-loaded shows: the browser gets its place once the page is ready.
    browser()->setGeometry(0, 0, 0, 0);
}

bool CShownMapWindow::acceptNavigation(const QUrl& url) {
    switch (applyNavigation(kind_, url.toString().toStdString(), shared().view)) {
    case NavigationOutcome::LoadPage:
        return true;
    case NavigationOutcome::ShowLargeMap:
        emit largeMapRequested();
        break;
    case NavigationOutcome::ShowSmallMap:
        emit smallMapRequested();
        break;
    case NavigationOutcome::StateStored:
    case NavigationOutcome::Cancelled:
        break;
    }
    return false;
}

void CShownMapWindow::onPageReady() {
    ++shared().mapPagesLoaded;
    browser()->setGeometry(browserPlace_);
    callPage("setMarker", {"0"});
}

void CShownMapWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, resources::bitmap(background_));
}

// ---- CSmallMapDlg ----

CSmallMapDlg::CSmallMapDlg(QWidget* owner, MapSharedState& shared, std::filesystem::path tempFolder)
    : CShownMapWindow(owner, shared, tempFolder / kMapPageName, MapWindowKind::Small, kMapBrowserId,
                      kSmallMapSize, kSmallBrowserPlace, resources::id(Bitmap::SmallMapBackground)),
      tempFolder_(std::move(tempFolder)) {
    setObjectName("CSmallMapDlg");
    deleteTimer_.setSingleShot(true);
    connect(&deleteTimer_, &QTimer::timeout, this, [this] { deleteMapPageFiles(tempFolder_); });
}

void CSmallMapDlg::onPageReady() {
    CShownMapWindow::onPageReady();
    // Loaded pages keep working without their files; the temp folder keeps nothing longer.
    deleteTimer_.start(kPageFilesKeptMs);
}

// ---- CLargeMapDlg ----

CLargeMapDlg::CLargeMapDlg(QWidget* owner, MapSharedState& shared, std::filesystem::path tempFolder)
    : CShownMapWindow(owner, shared, std::move(tempFolder) / kMapPageName, MapWindowKind::Large,
                      kLargeMapBrowserId, kLargeMapSize, kLargeBrowserPlace,
                      resources::id(Bitmap::LargeMapBackground)),
      lock_(new skin::CxSkinButton(kMapLockId, skin::CxSkinButton::Push, this)),
      unlock_(new skin::CxSkinButton(kMapUnlockId, skin::CxSkinButton::Push, this)) {
    setObjectName("CLargeMapDlg");
    using resources::id;
    auto* close = new skin::CxSkinButton(kMapCloseId, skin::CxSkinButton::Push, this);
    const struct {
        skin::CxSkinButton* button;
        Bitmap normal, pressed, hover;
        QRect place;
    } buttons[] = {
        {lock_, Bitmap::LockedNormal, Bitmap::LockedPressed, Bitmap::LockedHover, {16, 6, 52, 25}},
        {unlock_,
         Bitmap::UnlockedNormal,
         Bitmap::UnlockedPressed,
         Bitmap::UnlockedHover,
         {16, 6, 52, 25}},
        {close,
         Bitmap::CloseNormal,
         Bitmap::ClosePressed,
         Bitmap::CloseHover,
         {kLargeMapSize.width() - 24 - 14, 10, 24, 16}},
    };
    for (const auto& b : buttons) {
        b.button->setObjectName(QString::number(b.button->controlId()));
        b.button->setSkin(id(b.normal), id(b.pressed), id(b.hover), id(b.normal));
        b.button->setGeometry(b.place);
        b.button->setFocusPolicy(Qt::NoFocus);
    }
    showLocked(true);
    connect(lock_, &QAbstractButton::clicked, this, &CLargeMapDlg::lockPressed);
    connect(unlock_, &QAbstractButton::clicked, this, &CLargeMapDlg::unlockPressed);
    connect(close, &QAbstractButton::clicked, this, &CLargeMapDlg::closePressed);
}

void CLargeMapDlg::showLocked(bool locked) {
    lock_->setVisible(locked);
    unlock_->setVisible(!locked);
}

// Unlocked, any free spot of the frame drags the window.
void CLargeMapDlg::mousePressEvent(QMouseEvent* event) {
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void CLargeMapDlg::mouseMoveEvent(QMouseEvent* event) {
    if (unlock_->isVisible() && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - dragOffset_);
    }
}

// ---- CCaptureMapDlg ----

CCaptureMapDlg::CCaptureMapDlg(QWidget* owner, MapSharedState& shared,
                               std::filesystem::path tempFolder)
    : CMapWindowBase(owner, shared, std::move(tempFolder) / kMapPageName, kMapBrowserId,
                     kCaptureMapSize) {
    setObjectName("CCaptureMapDlg");
    setWindowOpacity(0.0);
    move(0, 0);
    browser()->setGeometry(kCaptureBrowserPlace);
}

bool CCaptureMapDlg::acceptNavigation(const QUrl& url) {
    return navigationName(url.toString().toStdString()) == kMapPageName;
}

void CCaptureMapDlg::prepareForReport(const drivedata::GpsFix& fix) {
    if (const auto position = markerPosition(fix)) {
        callPage("moveMap", {position->latitude, position->longitude});
    }
    const MapViewState& view = shared().view;
    callPage("changeZoom", {view.googleZoom, view.daumLevel});
    callPage("changeMapStyle", {view.mapStyle});
    callPage("changeMapMode", {view.mapMode});
    callPage("setMarker", {"1"});
    callPage("setPrintMapOptions", {});
}

// ---- CMapWindows ----

CMapWindows::CMapWindows(QWidget* owner, MapSharedState& shared, std::filesystem::path tempFolder)
    : QObject(owner), owner_(owner), shared_(shared),
      small_(new CSmallMapDlg(owner, shared, tempFolder)),
      large_(new CLargeMapDlg(owner, shared, tempFolder)),
      capture_(new CCaptureMapDlg(owner, shared, tempFolder)),
      rules_(std::make_unique<MapWindowRules>(shared, *small_, *large_)) {
    // Switching shows and hides windows; it waits until the page's navigation is answered.
    connect(
        small_, &CShownMapWindow::largeMapRequested, this,
        [this] { rules_->switchToLarge(mainTopLeft()); }, Qt::QueuedConnection);
    connect(
        large_, &CShownMapWindow::smallMapRequested, this,
        [this] { rules_->switchToSmall(mainTopLeft()); }, Qt::QueuedConnection);
    connect(large_, &CLargeMapDlg::closePressed, this,
            [this] { rules_->switchToSmall(mainTopLeft()); });
    connect(large_, &CLargeMapDlg::lockPressed, this, [this] { rules_->lockButtonPressed(); });
    connect(large_, &CLargeMapDlg::unlockPressed, this,
            [this] { rules_->unlockButtonPressed(mainTopLeft()); });
    for (CMapWindowBase* window :
         {static_cast<CMapWindowBase*>(small_), static_cast<CMapWindowBase*>(large_)}) {
        connect(window, &CMapWindowBase::keyCommand, this, &CMapWindows::keyCommand);
    }
    connect(small_, &CMapWindowBase::pageBecameReady, this, [this] { rules_->pageReady(*small_); });
    connect(large_, &CMapWindowBase::pageBecameReady, this, [this] { rules_->pageReady(*large_); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                rules_->applicationActive(state == Qt::ApplicationActive);
            });
    owner_->installEventFilter(this);

    followTimer_.setInterval(kFollowIntervalMs);
    connect(&followTimer_, &QTimer::timeout, this, [this] {
        if (currentSecond_) {
            rules_->followSecond(currentSecond_(), durationSeconds_, fixes_);
        }
    });
}

CMapWindows::~CMapWindows() {
    owner_->removeEventFilter(this);
}

QPoint CMapWindows::mainTopLeft() const {
    return owner_->geometry().topLeft();
}

void CMapWindows::startStartupTimers() {
    QTimer::singleShot(kStartPlaceMs, this, [this] { rules_->placeAtStart(mainTopLeft()); });
    QTimer::singleShot(kStartupGraceMs, this, [this] { rules_->endStartup(); });
}

void CMapWindows::toggleMap() {
    rules_->toggleMap(mainTopLeft());
}

void CMapWindows::setRecording(int durationSeconds, std::vector<drivedata::GpsFix> fixes) {
    durationSeconds_ = durationSeconds;
    fixes_ = std::move(fixes);
    rules_->drawRoute(fixes_);
}

void CMapWindows::startFollow(std::function<int()> currentSecond) {
    currentSecond_ = std::move(currentSecond);
    followTimer_.start();
}

void CMapWindows::stopFollow() {
    followTimer_.stop();
}

bool CMapWindows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && event->type() == QEvent::Move) {
        rules_->mainWindowMoved(mainTopLeft());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kivo::map
