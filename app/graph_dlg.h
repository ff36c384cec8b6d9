#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace kivo::skin {
class CxSkinButton;
class CColorToolTip;
} // namespace kivo::skin

namespace kivo::app {

// What a marker click asks of the main window.
class GraphOwner {
public:
    virtual ~GraphOwner() = default;
    // Goes to the second and pauses; true when playback was running before.
    virtual bool jumpToMarker(int second) = 0;
    virtual void resumeAfterMarker() = 0;
    // The yes/no box placed above the pointer (screen pixels).
    virtual bool askAboveMarker(const QString& question, QPoint pointer) = 0;
    // Sets or removes the bookmark of a second; true when the store took it.
    virtual bool changeBookmark(int second, bool set) = 0;
};

// The main window's tables the strip draws; shared, not copied. A null table is not drawn.
struct GraphTables {
    const std::vector<int>* ticks = nullptr;
    const std::vector<std::int32_t>* gMagnitude = nullptr;
    const std::vector<std::int32_t>* speedKmh = nullptr;
    const std::vector<std::uint8_t>* bookmarkFlags = nullptr;
};

// The strip under the position slider: speed and G of the whole recording on the slider's
// scale, and a bookmark marker every five seconds.
class CGraphDlg : public QWidget {
    Q_OBJECT
public:
    CGraphDlg(QWidget* parent, GraphOwner* owner);

    void setUp(int languageIndex, int layoutTier, int durationSeconds, const GraphTables& tables,
               const QFont& tipFont);
    // Marker k's set and unset buttons, or null when there is none.
    skin::CxSkinButton* setMarker(int k) const;
    skin::CxSkinButton* unsetMarker(int k) const;
    int markerCount() const { return static_cast<int>(set_.size()); }
    skin::CColorToolTip* tip() const { return tip_; }

    void markerClicked(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void hover(int id);
    void clearMarkers();

    GraphOwner* owner_;
    skin::CColorToolTip* tip_;
    int languageIndex_ = 0;
    int layoutTier_ = 0;
    int duration_ = 0;
    GraphTables tables_;
    // Index k (0 unused), one pair per marker.
    std::vector<skin::CxSkinButton*> set_;
    std::vector<skin::CxSkinButton*> unset_;
};

} // namespace kivo::app
