#pragma once

#include "map/map_bridge.h"
#include "map/map_view_state.h"
#include "map/map_window_rules.h"
#include "map/web_page.h"
#include "skin/skin_button.h"

#include <QTimer>
#include <QWebEngineView>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

namespace kivo::map {

// Called before the application object is made: the page callbacks' schemes ("changezoom:"
// and the like reach the window only when registered), and, for root, the browser without its
// sandbox, which Chromium cannot run as root.
void prepareWebEngine();

// Control ids.
inline constexpr int kMapBrowserId = 1036;      // small and report map windows
inline constexpr int kLargeMapBrowserId = 1004; // large map window
inline constexpr int kMapLockId = 1040;         // shown while locked
inline constexpr int kMapUnlockId = 1041;       // shown while unlocked
inline constexpr int kMapCloseId = 1039;

// Timers of the map windows.
inline constexpr int kFirstLoadCheckMs = 500; // timer 0, first look at the page
inline constexpr int kLoadRetryMs = 1000;     // timer 0 again while the page is not ready
inline constexpr int kPageFilesKeptMs = 4000; // timer 1: page files deleted after this

// A top-level window owned by the main window that shows the map page in a browser of its own.
class CMapWindowBase : public QWidget, public MapWindowPort {
    Q_OBJECT
public:
    // pageFile: the "_map.html" in the temp folder.
    CMapWindowBase(QWidget* owner, MapSharedState& shared, std::filesystem::path pageFile,
                   int browserId, QSize size);
    ~CMapWindowBase() override;

    QWebEngineView* browser() const { return browser_; }
    CWebPage& webPage() { return webPage_; }
    // The page loaded and its document known.
    bool pageReady() const { return ready_; }

    void placeWindow(const QRect& place) override { setGeometry(place); }
    void showWindow() override { show(); }
    void hideWindow() override { hide(); }
    bool windowShown() const override { return isVisible(); }
    void enableWindow(bool enabled) override { setEnabled(enabled); }
    bool callPage(std::string_view function, const std::vector<std::string>& args) override;

signals:
    void pageBecameReady();
    // Enter, Space, 1 or 2 pressed in the window; they act on the main window.
    void keyCommand(int key);

protected:
    // Whether a navigation may go on; everything else is cancelled.
    virtual bool acceptNavigation(const QUrl& url) = 0;
    // The page is ready (timer 0 found it loaded).
    virtual void onPageReady() {}
    MapSharedState& shared() { return shared_; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void watchKeys(QObject* object);
    bool ensureDocument();

private:
    void checkLoaded();

    MapSharedState& shared_;
    QWebEngineView* browser_;
    CWebPage webPage_;
    QTimer loadTimer_; // timer 0
    bool loadOk_ = false;
    bool loading_ = false;
    bool ready_ = false;
    bool documentKnown_ = false;
    QSet<QString> functions_;
};

// The small and large windows share their loading and their page's rules.
class CShownMapWindow : public CMapWindowBase {
    Q_OBJECT
public:
    CShownMapWindow(QWidget* owner, MapSharedState& shared, std::filesystem::path pageFile,
                    MapWindowKind kind, int browserId, QSize size, QRect browserPlace,
                    int background);

signals:
    void largeMapRequested();
    void smallMapRequested();

protected:
    bool acceptNavigation(const QUrl& url) override;
    void onPageReady() override;
    void paintEvent(QPaintEvent* event) override;

private:
    MapWindowKind kind_;
    QRect browserPlace_;
    int background_;
};

// The map laid over the main window's map area (300 x 150).
class CSmallMapDlg : public CShownMapWindow {
    Q_OBJECT
public:
    CSmallMapDlg(QWidget* owner, MapSharedState& shared, std::filesystem::path tempFolder);

protected:
    void onPageReady() override;

private:
    std::filesystem::path tempFolder_;
    QTimer deleteTimer_; // timer 1
};

// The large map left of the main window (500 x 600), with its lock and close buttons.
class CLargeMapDlg : public CShownMapWindow {
    Q_OBJECT
public:
    CLargeMapDlg(QWidget* owner, MapSharedState& shared, std::filesystem::path tempFolder);

    void showLocked(bool locked) override;

signals:
    void lockPressed();   // 1040: now unlocked
    void unlockPressed(); // 1041: now locked
    void closePressed();  // 1039

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    skin::CxSkinButton* lock_;
    skin::CxSkinButton* unlock_;
    QPoint dragOffset_;
};

// The map of the printed report, never seen: fully transparent at the screen's corner.
class CCaptureMapDlg : public CMapWindowBase {
    Q_OBJECT
public:
    CCaptureMapDlg(QWidget* owner, MapSharedState& shared, std::filesystem::path tempFolder);

    // The marker on the fix (skipped without position), the shared zoom, style and mode, the
    // marker shown and every button hidden.
    void prepareForReport(const drivedata::GpsFix& fix);

protected:
    bool acceptNavigation(const QUrl& url) override;
};

// The three map windows of a main window with their rules, created hidden. The main window
// calls rules() from its handlers, or the helpers below.
class CMapWindows : public QObject {
    Q_OBJECT
public:
    CMapWindows(QWidget* owner, MapSharedState& shared, std::filesystem::path tempFolder);
    ~CMapWindows() override;

    MapWindowRules& rules() { return *rules_; }
    CSmallMapDlg& smallMap() { return *small_; }
    CLargeMapDlg& largeMap() { return *large_; }
    CCaptureMapDlg& captureMap() { return *capture_; }

    // The small map placed after 500 ms; start-up over after 10 s.
    void startStartupTimers();
    // The map button (1004).
    void toggleMap();
    // A recording was opened: its fixes and length for the follow, its route on the maps.
    void setRecording(int durationSeconds, std::vector<drivedata::GpsFix> fixes);
    // Timer 4: each second the marker goes to the fix of the second currentSecond answers.
    void startFollow(std::function<int()> currentSecond);
    void stopFollow();
    bool following() const { return followTimer_.isActive(); }

signals:
    void keyCommand(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint mainTopLeft() const;

    QWidget* owner_;
    MapSharedState& shared_;
    CSmallMapDlg* small_;
    CLargeMapDlg* large_;
    CCaptureMapDlg* capture_;
    std::unique_ptr<MapWindowRules> rules_;
    QTimer followTimer_; // timer 4
    std::function<int()> currentSecond_;
    int durationSeconds_ = -1;
    std::vector<drivedata::GpsFix> fixes_;
};

} // namespace kivo::map
