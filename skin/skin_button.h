#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QRegion>

namespace kivo::skin {

// A push button, check box or radio button drawn from skin pictures with its caption over them.
class CxSkinButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Kind { Push = 0, Check = 2, Radio = 4 };

    CxSkinButton(int controlId, Kind kind, QWidget* parent = nullptr);

    int controlId() const { return id_; }
    Kind kind() const { return kind_; }

    // Skin pictures by resource number, 0 for none. Without a disabled picture the normal one
    // serves; with a mask the button takes the mask's shape and size.
    void setSkin(int normal, int pressed, int hover, int disabled, int mask = 0);
    void setPictures(const QPixmap& normal, const QPixmap& pressed, const QPixmap& hover,
                     const QPixmap& disabled);

    // Check state of check boxes and radio buttons; a push button stays unchecked.
    void setCheck(bool checked);
    bool check() const { return checked_; }
    // Radio buttons with the same parent and group uncheck each other.
    void setRadioGroup(int group) { group_ = group; }
    int radioGroup() const { return group_; }

    void setTextColor(const QColor& c) {
        textColor_ = c;
        update();
    }
    void setActiveTextColor(const QColor& c) {
        activeTextColor_ = c;
        update();
    }
    void setDisabledTextColor(const QColor& c) {
        disabledTextColor_ = c;
        update();
    }
    void setGreyWhenDisabled(bool on) {
        greyWhenDisabled_ = on;
        update();
    }
    // Qt alignment flags; 0 centres the caption on one line.
    void setTextFormat(int flags) {
        textFormat_ = flags;
        update();
    }
    void setTextOffset(int pixels) {
        textOffset_ = pixels;
        update();
    }

    bool hovering() const { return hovering_; }
    // The colour the caption was last drawn in (for checks of the look).
    QColor lastCaptionColor() const { return lastCaptionColor_; }
    // The caption as drawn: without its outer spaces when they alone would not fit.
    QString shownCaption() const;
    // The button's font, made smaller when the caption would not fit between the borders.
    QFont captionFont() const;
    QRect captionArea() const;

signals:
    // Drawn hovered or pressed (0x4D2); drawn idle, or the mouse left (0x4D3).
    void drawnActive(int controlId);
    void drawnIdle(int controlId);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void drawPicture(QPainter& painter, const QPixmap& picture);
    QSize captionRoom() const;
    void uncheckGroup();

    int id_;
    Kind kind_;
    int group_ = 0;
    bool checked_ = false;
    bool hovering_ = false;
    QPixmap normal_, pressed_, hover_, disabled_;
    QRegion region_;
    QColor textColor_;
    QColor activeTextColor_;
    QColor disabledTextColor_;
    QColor lastCaptionColor_;
    bool greyWhenDisabled_ = false;
    int textFormat_ = 0;
    int textOffset_ = 0;
};

// The region of a mask picture: every pixel that is not pure white.
QRegion regionFromMask(const QImage& mask);

} // namespace kivo::skin
