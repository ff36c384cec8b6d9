#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QWidget>
#include <optional>

namespace kivo::skin {

// A small coloured pop-up showing a value above a point for a moment (the sliders' values).
class CColorToolTip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultDisplayMs = 500;

    explicit CColorToolTip(QSize size, QWidget* parent = nullptr);

    void showAt(const QString& text, int anchorX, int anchorY);
    void hideTip();
    QString text() const { return text_; }
    bool hideTimerActive() const { return timer_.isActive(); }

    void setBackgroundColor(const QColor& c) { background_ = c; }
    void setTextColor(const QColor& c) { textColor_ = c; }
    void setFrameColor(const QColor& c) { frame_ = c; }
    void setTipFont(const QFont& f) { font_ = f; }
    void setDisplayTime(int ms) { displayMs_ = ms; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QString text_;
    QColor background_{249, 249, 238};
    QColor textColor_{155, 110, 53};
    QColor frame_{Qt::black};
    std::optional<QFont> font_;
    int displayMs_ = kDefaultDisplayMs;
    QBasicTimer timer_;
};

} // namespace kivo::skin
