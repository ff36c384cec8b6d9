#include "skin/message_box.h"

#include "i18n/text_table.h"
#include "resources/bitmap_ids.h"
#include "resources/skin_palette.h"
#include "resources/skin_resources.h"
#include "skin/skin_button.h"
#include "skin/skin_static.h"
#include "skin/table_text.h"
#include "skin/text_fit.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QUrl>

namespace kivo::skin {
namespace {

using resources::palette::kGreyText;
using resources::palette::kMessage;
using resources::palette::kWindow;

constexpr int kLayoutCentreX = 512; // the main window's layout is 1024 x 600
constexpr int kLayoutCentreY = 300;
constexpr int kButtonY = 118;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 22;
// The text areas: message and detail share their left edge and width.
constexpr int kTextLeft = 76;
constexpr int kTextWidth = 268;
constexpr int kTextAreaHeight = 40;
constexpr int kMessageTop = 55;
constexpr int kMessageTopWithDetail = 50;
constexpr int kDetailTop = 71;
// Text stays between the line under the title and the line over the buttons (or the bottom).
constexpr int kTextZoneTop = 29;
// Lines are fitted across; the block's height is handled by moving it.
constexpr int kAnyHeight = 1 << 16;
// A long detail is shrunk to this before it is cut; smaller grey text is hard to read.
constexpr int kSmallestDetailPixels = 12;
constexpr int kTextZoneBottomWithButtons = 107;
constexpr int kTextZoneBottomWithoutButtons = 115;

using resources::Bitmap;

int iconBitmapOf(int kind) {
    switch (kind) {
    case CMsgBoxDlg::Question:
        return id(Bitmap::IconQuestion);
    case CMsgBoxDlg::Warning:
        return id(Bitmap::IconWarning);
    default:
        return id(Bitmap::IconCar);
    }
}

void skinFrom(CxSkinButton* b, Bitmap normal, Bitmap pressed, Bitmap hover) {
    b->setSkin(id(normal), id(pressed), id(hover), id(normal));
}

CSkinStatic* line(QWidget* parent, const QString& text, const QColor& colour, const QFont& font,
                  int format, const QRect& place) {
    auto* s = new CSkinStatic(-1, parent);
    s->setText(text);
    s->setTextColor(colour);
    s->setBackgroundColor(kWindow);
    s->setFontObject(font);
    s->setTextFormat(format);
    s->setGeometry(place);
    // A press on a text line drags the box like its background does.
    s->setAttribute(Qt::WA_TransparentForMouseEvents);
    s->setVisible(!text.isEmpty());
    return s;
}

} // namespace

CSkinBox::CSkinBox(QWidget* owner) : COwnedDialog(owner) {}

void CSkinBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, resources::bitmap(backgroundBitmap()));
    painter.drawImage(logoPlace(),
                      resources::paintResource(resources::ResourceKind::Png, resources::kLogoPng,
                                               devicePixelRatioF()));
}

void CSkinBox::mousePressEvent(QMouseEvent* event) {
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CSkinBox::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        move(event->globalPosition().toPoint() - dragOffset_);
    }
}

BoxFonts defaultBoxFonts() {
    QFont bold(resources::skinFontFamily());
    bold.setPixelSize(15);
    bold.setBold(true);
    QFont normal(resources::skinFontFamily());
    normal.setPixelSize(15);
    return {bold, normal};
}

QPoint boxPlace(const QWidget* owner, int width, int height) {
    const QPoint origin = owner != nullptr ? owner->window()->mapToGlobal(QPoint(0, 0)) : QPoint();
    return {origin.x() + kLayoutCentreX - width / 2, origin.y() + kLayoutCentreY - height / 2};
}

CMsgBoxDlg::CMsgBoxDlg(QWidget* owner, Kind kind, const QString& message, int languageIndex,
                       const BoxFonts& fonts)
    : CSkinBox(owner), kind_(kind), message_(message), languageIndex_(languageIndex),
      fonts_(fonts) {
    setWindowTitle("KivoViewer MSG BOX");
}

void CMsgBoxDlg::setButtonTexts(const QString& first, const QString& second) {
    firstText_ = first;
    secondText_ = second;
}

CxSkinButton* CMsgBoxDlg::makeButton(int id, int x, const QString& caption) {
    auto* b = new CxSkinButton(id, CxSkinButton::Push, this);
    b->setObjectName(QString::number(id));
    skinFrom(b, Bitmap::BoxButtonNormal, Bitmap::BoxButtonPressed, Bitmap::BoxButtonHover);
    b->setGeometry(x, kButtonY, kButtonWidth, kButtonHeight);
    b->setText(caption);
    b->setFont(fonts_.normal);
    b->setTextColor(kGreyText);
    b->setActiveTextColor(resources::palette::kActiveCaption);
    return b;
}

void CMsgBoxDlg::build() {
    if (built_) {
        return;
    }
    built_ = true;
    const int height = hasButtons() ? kHeight : kHeightWithoutButtons;
    auto* icon = new CxSkinButton(kIconId, CxSkinButton::Push, this);
    icon->setObjectName(QString::number(kIconId));
    const int iconBitmap = iconBitmapOf(iconKind_ < 0 ? kind_ : iconKind_);
    icon->setSkin(iconBitmap, 0, 0, iconBitmap);
    icon->setGeometry(12, 38, 56, 46);
    icon->setEnabled(false);
    layOutText();
    if (hasButtons()) {
        if (kind_ == Information || kind_ == Warning) {
            auto* ok = makeButton(kOkButtonId, 152, tableText(i18n::Text::Ok, languageIndex_));
            connect(ok, &QAbstractButton::clicked, this, [this] { done(2); });
        }
        if (!firstText_.isEmpty() || kind_ == Question) {
            auto* yes = makeButton(kFirstButtonId, 92,
                                   firstText_.isEmpty() ? tableText(i18n::Text::Yes, languageIndex_)
                                                        : firstText_);
            connect(yes, &QAbstractButton::clicked, this, [this] { done(1); });
        }
        if (!secondText_.isEmpty() || kind_ == Question) {
            auto* no = makeButton(kSecondButtonId, 212,
                                  secondText_.isEmpty() ? tableText(i18n::Text::No, languageIndex_)
                                                        : secondText_);
            connect(no, &QAbstractButton::clicked, this, [this] { done(2); });
        }
    }
    if (place_) {
        setGeometry(*place_);
    } else {
        setFixedSize(kWidth, height);
        // Always top + 300 - 75: a box without buttons keeps the top of one with them.
        move(boxPlace(owner(), kWidth, kHeight));
    }
}

// One line per area, as the box was drawn: the message's own line breaks are kept and never
// added to; a line too wide for the area gets a smaller font. The detail (often a file error
// with its path) is one line, cut in the middle when too long, with the whole of it as tooltip.
// When the lines would overlap or cross the line over the buttons, the block moves up.
void CMsgBoxDlg::layOutText() {
    const QSize area(kTextWidth, kTextAreaHeight);
    const QStringList messageLines = message_.split('\n');
    const QFont messageFont = fittedFont(fonts_.bold, messageLines, {kTextWidth, kAnyHeight});
    const int messageHeight = message_.isEmpty() ? 0 : laidOutHeight(messageFont, message_);
    const int messageAreaTop = detail_.isEmpty() ? kMessageTop : kMessageTopWithDetail;
    QRect messageRect(kTextLeft, messageAreaTop + (area.height() - messageHeight) / 2, kTextWidth,
                      messageHeight);

    const QFont detailFont =
        fittedFont(fonts_.normal, {detail_}, {kTextWidth, kAnyHeight}, kSmallestDetailPixels);
    const QFontMetrics detailMetrics(detailFont);
    const QString shownDetail = detailMetrics.elidedText(detail_, Qt::ElideMiddle, kTextWidth);
    const int detailHeight = detail_.isEmpty() ? 0 : laidOutHeight(detailFont, shownDetail);
    QRect detailRect(kTextLeft, kDetailTop + (area.height() - detailHeight) / 2, kTextWidth,
                     detailHeight);
    if (!message_.isEmpty() && detailRect.top() <= messageRect.bottom()) {
        detailRect.moveTop(messageRect.bottom() + 1);
    }
    const int zoneBottom =
        hasButtons() ? kTextZoneBottomWithButtons : kTextZoneBottomWithoutButtons;
    const int lastBottom = detail_.isEmpty() ? messageRect.bottom() : detailRect.bottom();
    const int rise = std::min(std::max(0, lastBottom - zoneBottom),
                              std::max(0, messageRect.top() - kTextZoneTop));
    messageRect.translate(0, -rise);
    detailRect.translate(0, -rise);

    const int messageFormat =
        centred_ ? Qt::AlignCenter : static_cast<int>(Qt::AlignVCenter | Qt::AlignLeft);
    auto* first = line(this, message_, kMessage, messageFont, messageFormat, messageRect);
    first->setObjectName("message");
    auto* second = line(this, shownDetail, kGreyText, detailFont,
                        Qt::AlignCenter | Qt::TextSingleLine, detailRect);
    second->setObjectName("detail");
    if (shownDetail != detail_) {
        second->setToolTipText(detail_);
        // The tooltip needs the mouse; a press the static leaves unhandled still drags the box.
        second->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
}

int CMsgBoxDlg::exec() {
    build();
    return COwnedDialog::exec();
}

void CMsgBoxDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    done(2);
}

int CMsgBoxDlg::backgroundBitmap() const {
    return id(hasButtons() ? Bitmap::BoxBackground : Bitmap::BoxBackgroundWithoutButtons);
}

QPoint CMsgBoxDlg::logoPlace() const {
    return {5, hasButtons() ? 8 : 5};
}

void CMsgBoxDlg::keyPressEvent(QKeyEvent* event) {
    if (!hasButtons()) {
        return; // a box without buttons waits for the program
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        done(2);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (kind_ == Warning) {
            done(1);
        }
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

int CMsgBoxDlg::notice(QWidget* owner, Kind kind, const QString& message, int languageIndex,
                       const QString& detail) {
    CMsgBoxDlg box(owner, kind, message, languageIndex);
    box.setDetail(detail);
    return box.exec();
}

int CMsgBoxDlg::twoButtons(QWidget* owner, const QString& message, const QString& first,
                           const QString& second, int languageIndex) {
    CMsgBoxDlg box(owner, Question, message, languageIndex);
    box.setIconKind(Information);
    box.setButtonTexts(first, second);
    return box.exec();
}

// ---- about box ----

CAboutDlg::CAboutDlg(QWidget* owner, const QString& product, const QString& version,
                     const QString& homePage, const BoxFonts& fonts)
    : CSkinBox(owner) {
    setFixedSize(364, 148);
    move(boxPlace(owner, 364, 148));
    // Centred across and drawn from the top: the two areas overlap, the lines do not.
    const int format = Qt::AlignHCenter | Qt::AlignTop;
    line(this, product, kMessage, fonts.bold, format, QRect(76, 50, 268, 40))
        ->setObjectName("product");
    line(this, version, kMessage, fonts.bold, format, QRect(76, 71, 268, 20))
        ->setObjectName("version");
    auto* close = new CxSkinButton(kCloseButtonId, CxSkinButton::Push, this);
    close->setObjectName(QString::number(kCloseButtonId));
    skinFrom(close, Bitmap::AboutCloseNormal, Bitmap::AboutClosePressed, Bitmap::AboutCloseHover);
    close->setGeometry(364 - 24 - 6, 6, 24, 16);
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    if (!homePage.isEmpty()) {
        auto* address = new CxSkinButton(kAddressButtonId, CxSkinButton::Push, this);
        address->setObjectName(QString::number(kAddressButtonId));
        skinFrom(address, Bitmap::AboutAddress, Bitmap::AboutAddress, Bitmap::AboutAddress);
        address->setGeometry(88, 88, 250, 20);
        address->setText(homePage);
        address->setFont(fonts.normal);
        address->setTextColor(resources::palette::kLink);
        address->setActiveTextColor(resources::palette::kLink);
        address->setCursor(Qt::PointingHandCursor);
        connect(address, &QAbstractButton::clicked, this, [this, homePage] {
            emit addressOpened(homePage);
            QDesktopServices::openUrl(QUrl::fromUserInput(homePage));
        });
    }
}

int CAboutDlg::backgroundBitmap() const {
    return id(Bitmap::AboutBackground);
}

QPoint CAboutDlg::logoPlace() const {
    return {5, 5};
}

} // namespace kivo::skin
