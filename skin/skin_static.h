#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <optional>

namespace kivo::skin {

// A text field with its own font, colours and alignment; tells its window when it is clicked.
class CSkinStatic : public QWidget {
    Q_OBJECT
public:
    explicit CSkinStatic(int controlId, QWidget* parent = nullptr);

    int controlId() const { return id_; }
    void setText(const QString& text);
    QString text() const { return text_; }
    // Without a font object a font of the skin's face and the given height is made per paint.
    void setFontObject(const std::optional<QFont>& font) {
        font_ = font;
        update();
    }
    void setFontHeight(int pixels) {
        fontHeight_ = pixels;
        update();
    }
    void setBold(bool bold) {
        bold_ = bold;
        update();
    }
    void setTextFormat(int qtAlignment) {
        format_ = qtAlignment;
        update();
    }
    void setTextColor(const QColor& c) {
        textColor_ = c;
        update();
    }
    void setBackgroundColor(const QColor& c) {
        background_ = c;
        update();
    }
    void setTransparent(bool on);
    void setToolTipText(const QString& text) { setToolTip(text); }
    // The font the static draws with now.
    QFont drawingFont() const;

signals:
    void clicked(int controlId); // 0x4C8

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int id_;
    QString text_;
    std::optional<QFont> font_;
    int fontHeight_ = 12;
    bool bold_ = false;
    int format_ = Qt::AlignCenter;
    QColor textColor_{8, 3, 69};
    QColor background_{236, 233, 213};
    bool transparent_ = false;
};

} // namespace kivo::skin
