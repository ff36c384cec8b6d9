#pragma once

#include <QColor>
#include <QWidget>

class QPlainTextEdit;

namespace kivo::skin {

// A frame holding a multi-line edit (child id 1002), with a coloured background and a bevelled
// frame of frameWidth rings.
class CSkinEdit : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInnerEditId = 1002;

    explicit CSkinEdit(int controlId, QWidget* parent = nullptr);

    int controlId() const { return id_; }
    QPlainTextEdit* inner() const { return edit_; }
    void setText(const QString& text);
    QString text() const;
    void setReadOnly(bool readOnly);
    void setAlignment(int alignment); // 0 left, 1 centred, 2 right
    void setFontHeight(int pixels, bool bold);
    void setTextColor(const QColor& c);
    void setBackgroundColor(const QColor& c);
    void setFrameColors(const QColor& light, const QColor& dark);
    void setFrameWidth(int rings);
    // The most characters the edit takes; 0 for no limit.
    void setMaxLength(int characters) { maxLength_ = characters; }

signals:
    void focusGained(int controlId); // 0x4C9
    void focusLost(int controlId);   // 0x4CA
    void textEdited(int controlId);  // 0x4CB
    void full(int controlId);        // 0x4CC

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColors();
    void onTextChanged();

    int id_;
    QPlainTextEdit* edit_;
    int alignment_ = 0;
    QColor textColor_{8, 3, 69};
    QColor background_{255, 255, 255};
    QColor light_{78, 123, 164};
    QColor dark_{192, 195, 200};
    int frameWidth_ = 0;
    int maxLength_ = 0;
    bool trimming_ = false;
};

} // namespace kivo::skin
