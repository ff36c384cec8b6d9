// Renders every skinned control in every state into PNG files, and one sheet with them all,
// so the look can be reviewed without running the viewer. Usage: kivo-skin-gallery FOLDER [DPR]
#include "i18n/text_table.h"
#include "resources/skin_palette.h"
#include "resources/skin_resources.h"
#include "skin/color_tooltip.h"
#include "skin/icon_list_box.h"
#include "skin/message_box.h"
#include "skin/skin_button.h"
#include "skin/skin_edit.h"
#include "skin/skin_scrollbar.h"
#include "skin/skin_slider.h"
#include "skin/skin_static.h"
#include "skin/table_text.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>
#include <vector>

using namespace kivo;
using namespace kivo::skin;

namespace {

struct Shot {
    QString name;
    QImage image;
};

QImage grabOn(QWidget& w) {
    // Every control is shot on the skin's window colour, as it sits in the viewer.
    QImage image(w.size() * w.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(w.devicePixelRatioF());
    image.fill(resources::palette::kWindow);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void hover(QWidget& w) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), w.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&w, &enter);
}

void buttons(std::vector<Shot>& shots) {
    const struct {
        const char* name;
        int language;
        i18n::Text caption;
    } captions[] = {{"ko", 0, i18n::Text::SetupSave},
                    {"ko-open", 0, i18n::Text::Open},
                    {"en", 1, i18n::Text::Ok},
                    {"ru", 4, i18n::Text::Cancel}};
    for (const auto& c : captions) {
        for (const char* state : {"normal", "hover", "pressed", "disabled", "checked"}) {
            CxSkinButton b(1047,
                           QString(state) == "checked" ? CxSkinButton::Check : CxSkinButton::Push);
            b.setSkin(2231, 2232, 2233, 2231);
            b.resize(60, 22);
            b.setText(tableText(c.caption, c.language));
            b.setTextColor(resources::palette::kGreyText);
            b.setActiveTextColor(resources::palette::kActiveCaption);
            b.setGreyWhenDisabled(true);
            b.setDisabledTextColor(QColor(80, 80, 80));
            const QString s(state);
            if (s == "hover") {
                hover(b);
            } else if (s == "pressed") {
                b.setDown(true);
            } else if (s == "disabled") {
                b.setEnabled(false);
            } else if (s == "checked") {
                b.setCheck(true);
            }
            shots.push_back({QString("button-%1-%2").arg(c.name, state), grabOn(b)});
        }
    }
    // The language picker's buttons and the small window buttons.
    for (int language : {0, 1, 4}) {
        CxSkinButton pick(1226, CxSkinButton::Push);
        pick.setSkin(2535, 2536, 2537, 2534);
        pick.resize(260, 20);
        pick.setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
        const auto& picker = i18n::pickerLanguages()[0];
        pick.setText("     " +
                     QString::fromUtf8(picker.caption[static_cast<std::size_t>(language)].data()));
        pick.setTextColor(resources::palette::kHighlight);
        shots.push_back({QString("picker-%1").arg(language), grabOn(pick)});
    }
    const int smalls[][3] = {{2234, 2235, 2237}, {2032, 2033, 2034}, {2288, 2289, 2290},
                             {2213, 2214, 2215}, {2216, 2217, 2218}, {2036, 2037, 2038}};
    for (const auto& s : smalls) {
        for (int state = 0; state < 3; ++state) {
            CxSkinButton b(1066, CxSkinButton::Push);
            b.setSkin(s[0], s[1], s[2], s[0]);
            b.resize(resources::findResource(resources::ResourceKind::Bitmap, s[0])->size);
            if (state == 1) {
                b.setDown(true);
            } else if (state == 2) {
                hover(b);
            }
            shots.push_back({QString("small-%1-%2").arg(s[0]).arg(state), grabOn(b)});
        }
    }
    for (int id : {2195, 2204}) {
        CxSkinButton marker(25001, CxSkinButton::Push);
        marker.setSkin(id, id + 1, id + 1, 0, id + 2);
        shots.push_back({QString("marker-%1").arg(id), grabOn(marker)});
    }
}

void sliders(std::vector<Shot>& shots) {
    struct Case {
        const char* name;
        int track, width, range, value, allowed, progress;
    };
    const Case cases[] = {
        {"position-start", 2004, 720, 720, 0, 0, 0},
        {"position-progress", 2004, 720, 720, 300, 720, 300},
        {"position-limit", 2004, 720, 720, 200, 480, 0},
        {"volume", 2005, 100, 99, 50, 0, 0},
        {"brightness-max", 2005, 100, 99, 99, 99, 0},
    };
    for (const Case& c : cases) {
        CMySliderCtrl s(1034);
        s.setSkin(c.track, 2003, c.width, 14, 8, 14);
        s.setRange(c.range);
        if (c.allowed != 0) {
            s.setAllowedRange(c.allowed);
        }
        s.setValue(c.value);
        s.setProgress(c.progress);
        shots.push_back({QString("slider-%1").arg(c.name), grabOn(s)});
    }
    CMySliderCtrl dragging(1035);
    dragging.setSkin(2005, 2003, 100, 14, 8, 14);
    dragging.setRange(99);
    dragging.setValue(30);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(dragging.thumbX() + 4, 7),
                      QPointF(dragging.thumbX() + 4, 7), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&dragging, &press);
    shots.push_back({"slider-volume-dragging", grabOn(dragging)});
}

void scrolling(std::vector<Shot>& shots) {
    QWidget host;
    host.resize(198, 234);
    auto* list = new CIconListBox(1033, &host);
    list->setGeometry(0, 0, 198, 234);
    list->setImageLists(2010, 2219, 2220);
    const char* kinds = "012";
    for (int i = 0; i < 24; ++i) {
        list->addRow(QString("%1 13.04.05 - 12h%2m00s").arg(kinds[i % 3]).arg(i, 2, 10, QChar('0')),
                     i == 3 ? 1 : 0);
    }
    list->setCurrentRow(5);
    CSkinScrollWnd::attach(list, 2002);
    host.show();
    QApplication::processEvents();
    shots.push_back({"list-with-scroll-bar", grabOn(host)});
    for (int length : {20, 120}) {
        CSkinScrollBar bar(Qt::Vertical, 2002);
        bar.resize(13, length);
        bar.setScrollInfo({0, 99, 10, 30});
        shots.push_back({QString("scrollbar-%1").arg(length), grabOn(bar)});
    }
    CSkinScrollBar horizontal(Qt::Horizontal, 2002);
    horizontal.resize(160, 13);
    horizontal.setScrollInfo({0, 99, 25, 60});
    shots.push_back({"scrollbar-horizontal", grabOn(horizontal)});
}

void boxes(std::vector<Shot>& shots) {
    struct Case {
        const char* name;
        CMsgBoxDlg::Kind kind;
        int language;
        i18n::Text message;
        bool buttons;
        const char* detail;
    };
    // The save failure's detail is as long as a real file error on a card.
    const char* saveError = "cannot write /media/user/CARD-A1B2/DCIM/setup.xml: No space left on "
                            "device";
    const Case cases[] = {
        {"notice-en", CMsgBoxDlg::Information, 1, i18n::Text::CaptureComplete, true, ""},
        {"question-ko", CMsgBoxDlg::Question, 0, i18n::Text::CloseProgramQuestion, true, ""},
        {"warning-ru", CMsgBoxDlg::Warning, 4, i18n::Text::FileNotAvailable, true, ""},
        {"wait-en", CMsgBoxDlg::Information, 1, i18n::Text::PreparingPrint, false, ""},
        {"create-file-en", CMsgBoxDlg::Question, 1, i18n::Text::SetupCreateFileQuestion, true, ""},
        {"create-file-ko", CMsgBoxDlg::Question, 0, i18n::Text::SetupCreateFileQuestion, true, ""},
        {"create-file-ru-detail", CMsgBoxDlg::Question, 4, i18n::Text::SetupCreateFileQuestion,
         true, "/media/user/CARD/setup.xml"},
        {"save-failed-en", CMsgBoxDlg::Warning, 1, i18n::Text::SetupNotAvailable, true, saveError},
    };
    for (const Case& c : cases) {
        CMsgBoxDlg box(nullptr, c.kind, tableText(c.message, c.language), c.language);
        box.setDetail(c.detail);
        box.setNoButtons(!c.buttons);
        box.build();
        shots.push_back({QString("msgbox-%1").arg(c.name), grabOn(box)});
    }
    CMsgBoxDlg capture(nullptr, CMsgBoxDlg::Question, tableText(i18n::Text::CaptureComplete, 0), 0);
    capture.setIconKind(CMsgBoxDlg::Information);
    capture.setButtonTexts(tableText(i18n::Text::Open, 0), tableText(i18n::Text::Close, 0));
    capture.build();
    shots.push_back({"msgbox-two-buttons-ko", grabOn(capture)});
    CAboutDlg about(nullptr, "VANTA QX Viewer", "1.2.1", "https://www.kivoviewer.example/");
    shots.push_back({"about", grabOn(about)});
    CColorToolTip tip(QSize(46, 20));
    tip.setBackgroundColor(resources::palette::kRaised);
    tip.setTextColor(Qt::white);
    tip.showAt("01:25", 100, 100);
    shots.push_back({"tooltip", grabOn(tip)});
    tip.hideTip();
}

void texts(std::vector<Shot>& shots) {
    QWidget panel;
    panel.resize(200, 110);
    auto* memo = new CSkinEdit(26000, &panel);
    memo->setGeometry(6, 6, 188, 47);
    memo->setBackgroundColor(resources::palette::kWindow);
    memo->setTextColor(Qt::white);
    memo->setFrameWidth(1);
    memo->setText("메모: 사고 지점 / Memo: Kim's car / Заметка");
    auto* label = new CSkinStatic(27000, &panel);
    label->setGeometry(6, 60, 188, 20);
    label->setText("62 km/h");
    label->setBackgroundColor(resources::palette::kPanel);
    label->setTextColor(resources::palette::kHighlight);
    auto* title = new CSkinStatic(-1, &panel);
    title->setGeometry(6, 84, 188, 20);
    title->setText(tableText(i18n::Text::TotalMileage, 4) + " 12.34 km");
    title->setBackgroundColor(resources::palette::kPanel);
    title->setTextColor(resources::palette::kGreyText);
    panel.show();
    QApplication::processEvents();
    shots.push_back({"statics-and-edit", grabOn(panel)});
}

// All shots on one sheet, names under them.
QImage sheet(const std::vector<Shot>& shots, qreal dpr) {
    constexpr int kColumnWidth = 380;
    constexpr int kColumns = 3;
    constexpr int kLabel = 14;
    std::vector<int> columnHeights(kColumns, 8);
    std::vector<QPoint> places;
    for (const Shot& s : shots) {
        const auto column = static_cast<std::size_t>(
            std::min_element(columnHeights.begin(), columnHeights.end()) - columnHeights.begin());
        places.emplace_back(8 + static_cast<int>(column) * kColumnWidth, columnHeights[column]);
        const QSize size = (QSizeF(s.image.size()) / s.image.devicePixelRatio()).toSize();
        columnHeights[column] += size.height() + kLabel + 10;
    }
    const int height = *std::max_element(columnHeights.begin(), columnHeights.end());
    QImage out((QSizeF(kColumns * kColumnWidth + 16, height) * dpr).toSize(),
               QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    out.fill(QColor(12, 12, 12));
    QPainter p(&out);
    QFont font(resources::skinFontFamily());
    font.setPixelSize(10);
    p.setFont(font);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        p.setPen(QColor(120, 120, 120));
        p.drawText(places[i] + QPoint(0, 10), shots[i].name);
        p.drawImage(places[i] + QPoint(0, kLabel), shots[i].image);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3) {
        qputenv("QT_SCALE_FACTOR", argv[2]);
    }
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kivo-skin-gallery FOLDER [DEVICE_PIXEL_RATIO]\n");
        return 2;
    }
    const QString folder = argv[1];
    QDir().mkpath(folder);
    std::vector<Shot> shots;
    buttons(shots);
    sliders(shots);
    scrolling(shots);
    boxes(shots);
    texts(shots);
    for (const Shot& s : shots) {
        if (!s.image.save(folder + "/" + s.name + ".png")) {
            std::fprintf(stderr, "kivo-skin-gallery: cannot write %s\n", qPrintable(s.name));
            return 1;
        }
    }
    sheet(shots, app.devicePixelRatio()).save(folder + "/gallery.png");
    std::printf("%zu controls rendered to %s (gallery.png has them all)\n", shots.size(),
                qPrintable(folder));
    return 0;
}
