#pragma once

#include <QBasicTimer>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QScrollBar;

namespace kivo::skin {

// Scroll information as the list keeps it: positions min..max, a page of page positions.
struct ScrollInfo {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    bool operator==(const ScrollInfo&) const = default;
};

// Scroll codes sent with scrolled().
enum ScrollCode {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4, // released at
    kThumbTrack = 5,    // dragged to
};

// A scroll bar drawn from one skin picture of 9 x 3 square cells.
class CSkinScrollBar : public QWidget {
    Q_OBJECT
public:
    enum Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

    CSkinScrollBar(Qt::Orientation orientation, int skinBitmap, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return orientation_; }
    int cellSize() const { return cell_; }
    void setScrollInfo(const ScrollInfo& info);
    ScrollInfo scrollInfo() const { return info_; }
    int trackingPosition() const { return tracking_; }

    // Geometry along the bar, in pixels.
    struct Layout {
        int firstArrow = 0;
        int secondArrow = 0;
        int track = 0;
        int thumbSize = 0;
        int thumbOffset = 0; // from the end of the first arrow
    };
    Layout layout() const;
    Part partAt(const QPoint& point) const;

signals:
    void scrolled(int code, int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int length() const;
    int along(const QPoint& point) const;
    int range() const { return info_.max - info_.min + 1; }
    int codeOf(Part part) const;
    bool repeatFinished() const;
    void drawCell(QPainter& painter, int column, int row, const QRect& target) const;

    Qt::Orientation orientation_;
    QPixmap skin_;
    int cell_ = 13;
    ScrollInfo info_;
    int tracking_ = -1;
    Part hot_ = None;
    Part pressed_ = None;
    bool cursorOffPressed_ = false;
    QPoint dragStart_;
    int dragStartPos_ = 0;
    QPoint lastCursor_;
    QBasicTimer firstDelay_;
    QBasicTimer repeat_;
};

// Puts skin scroll bars in place of a list's own: the list's bars keep the numbers, the skin
// bars show and drive them.
class CSkinScrollWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHorizontalBarId = 100;
    static constexpr int kVerticalBarId = 101;

    static CSkinScrollWnd* attach(QAbstractScrollArea* area, int skinBitmap);

    CSkinScrollBar* verticalBar() const { return vertical_; }
    CSkinScrollBar* horizontalBar() const { return horizontal_; }
    void synchronise();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CSkinScrollWnd(QAbstractScrollArea* area, int skinBitmap);
    void relayout();
    void apply(QScrollBar* bar, int code, int position);

    QPointer<QAbstractScrollArea> area_;
    CSkinScrollBar* vertical_;
    CSkinScrollBar* horizontal_;
    QBasicTimer sync_;
    int skinBitmap_;
};

ScrollInfo scrollInfoOf(const QScrollBar& bar);

} // namespace kivo::skin
