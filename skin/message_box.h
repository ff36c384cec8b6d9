#pragma once

#include "skin/owned_dialog.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <optional>

namespace kivo::skin {

class CxSkinButton;
class CSkinStatic;

// The fonts a box borrows from its owner.
struct BoxFonts {
    QFont bold;
    QFont normal;
};
BoxFonts defaultBoxFonts();

// What the message box and the about box share: an owned modal window painted from a skin
// background with the logo over it, dragged by any point of its body.
class CSkinBox : public COwnedDialog {
    Q_OBJECT
public:
    explicit CSkinBox(QWidget* owner);

protected:
    virtual int backgroundBitmap() const = 0;
    virtual QPoint logoPlace() const = 0;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint dragOffset_;
};

// The skinned message box: icon, up to two lines, up to two buttons; the only way the viewer
// asks or tells. exec() answers 1 for the first button (Yes, or a given text), 2 otherwise.
class CMsgBoxDlg : public CSkinBox {
    Q_OBJECT
public:
    enum Kind { Question = 4, Warning = 48, Information = 64 };
    static constexpr int kFirstButtonId = 1047;
    static constexpr int kSecondButtonId = 1048;
    static constexpr int kOkButtonId = 1050;
    static constexpr int kIconId = 1043;
    static constexpr int kWidth = 364;
    static constexpr int kHeight = 150;
    static constexpr int kHeightWithoutButtons = 121;

    CMsgBoxDlg(QWidget* owner, Kind kind, const QString& message, int languageIndex,
               const BoxFonts& fonts = defaultBoxFonts());

    void setDetail(const QString& detail) { detail_ = detail; }
    void setIconKind(int kind) { iconKind_ = kind; }
    void setButtonTexts(const QString& first, const QString& second);
    void setNoButtons(bool none) { noButtons_ = none; }
    void setCentredMessage(bool centred) { centred_ = centred; }
    // The box's place in screen pixels; without it the box is centred on the owner's layout.
    void setPlace(const QRect& place) { place_ = place; }

    // Builds the box; exec() calls it, tests may call it to look before running.
    void build();

    // The forms the viewer uses.
    static int notice(QWidget* owner, Kind kind, const QString& message, int languageIndex,
                      const QString& detail = {});
    static int twoButtons(QWidget* owner, const QString& message, const QString& first,
                          const QString& second, int languageIndex);

    int exec() override;

protected:
    int backgroundBitmap() const override;
    QPoint logoPlace() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CxSkinButton* makeButton(int id, int x, const QString& caption);
    void layOutText();
    bool hasButtons() const { return !noButtons_; }

    Kind kind_;
    QString message_;
    QString detail_;
    QString firstText_;
    QString secondText_;
    int languageIndex_;
    BoxFonts fonts_;
    int iconKind_ = -1;
    bool noButtons_ = false;
    bool centred_ = true;
    std::optional<QRect> place_;
    bool built_ = false;
};

// The about box: product name, version, and the home page as a link.
class CAboutDlg : public CSkinBox {
    Q_OBJECT
public:
    static constexpr int kAddressButtonId = 1043;
    static constexpr int kCloseButtonId = 1065;

    CAboutDlg(QWidget* owner, const QString& product, const QString& version,
              const QString& homePage, const BoxFonts& fonts = defaultBoxFonts());

signals:
    void addressOpened(const QString& address);

protected:
    int backgroundBitmap() const override;
    QPoint logoPlace() const override;
};

// Centres a box of the given size on the 1024 x 600 layout of its owner.
QPoint boxPlace(const QWidget* owner, int width, int height);

} // namespace kivo::skin
