#pragma once

#include <QPixmap>
#include <QWidget>
#include <array>

namespace kivo::skin {

// A slider painted from a track picture and thumb pictures, with an allowed sub-range the value
// cannot leave and a progress up to which the track is drawn filled. While the user holds the
// mouse on it, the program's own value updates are ignored.
class CMySliderCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CMySliderCtrl(int controlId, QWidget* parent = nullptr);

    int controlId() const { return id_; }
    void setSkin(int trackId, int thumbId, int width, int height, int thumbWidth, int thumbHeight);
    // m > 0: 0..m; m < 0: m..0; 0: 0..1.
    void setRange(int m);
    // The value stays between min(a, 0) and max(a, 0) from now on.
    void setAllowedRange(int a);
    void setValue(int value);
    void setProgress(int value);

    int value() const { return value_; }
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    int allowedLow() const { return allowedLow_; }
    int allowedHigh() const { return allowedHigh_; }
    int progress() const { return progress_; }
    bool dragging() const { return dragging_; }
    bool pressing() const { return pressing_; }
    int thumbX() const;
    int trackLength() const { return width() - thumbWidth_; }
    int pixelOf(int value) const;

signals:
    void hovered(int controlId);  // 0x4DD
    void pressed(int controlId);  // 0x4DE
    void released(int controlId); // 0x4DF: the capture ended with a changed value
    void dragged(int controlId);  // 0x4E0
    void left(int controlId);     // 0x4E1

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The end of the mouse grab, for whatever reason: reports a changed value once.
    void endPress();
    int span() const { return max_ - min_; }
    int clamped(int value) const;
    void changeValue(int value);
    void drawStrip(QPainter& painter, int strip, int from, int to) const;

    int id_;
    int min_ = 0;
    int max_ = 1;
    int allowedLow_ = 0;
    int allowedHigh_ = 0;
    bool clamping_ = false;
    int value_ = 0;
    int valueAtPress_ = 0;
    int progress_ = 0;
    int thumbWidth_ = 0;
    int thumbHeight_ = 0;
    bool dragging_ = false;
    bool pressing_ = false;
    bool tracking_ = false;
    int dragOffset_ = 0;
    QPixmap track_;
    std::array<QPixmap, 4> thumbs_;
};

} // namespace kivo::skin
