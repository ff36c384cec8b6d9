#include "i18n/text_table.h"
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
#include "skin/text_fit.h"

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace kivo::skin;

namespace {

// Runs f on the box that exec() puts up, once it is up.
void onceModal(std::function<void(QWidget*)> f) {
    QTimer::singleShot(0, [f] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        f(QApplication::activeModalWidget());
    });
}

CxSkinButton* button(QWidget* parent, int id, CxSkinButton::Kind kind, QRect place) {
    auto* b = new CxSkinButton(id, kind, parent);
    b->setSkin(2231, 2232, 2233, 2231);
    b->setGeometry(place);
    return b;
}

} // namespace

class SkinControlsTest : public QObject {
    Q_OBJECT

private slots:
    void draggingOffAButtonDoesNotClick() {
        QWidget window;
        window.resize(200, 100);
        auto* b = button(&window, 1, CxSkinButton::Push, {10, 10, 60, 22});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicks(b, &QAbstractButton::clicked);
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(b->isDown());
        QMouseEvent off(QEvent::MouseMove, QPointF(150, 60), b->mapToGlobal(QPointF(150, 60)),
                        Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(b, &off);
        QVERIFY(!b->isDown());
        QMouseEvent back(QEvent::MouseMove, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(b, &back);
        QVERIFY(b->isDown()); // back on it: pressed again
        QApplication::sendEvent(b, &off);
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(150, 60));
        QCOMPARE(clicks.count(), 0);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicks.count(), 1);
    }

    void radioGroupsAndCheckBoxes() {
        QWidget window;
        auto* a = button(&window, 1, CxSkinButton::Radio, {0, 0, 60, 22});
        auto* b = button(&window, 2, CxSkinButton::Radio, {0, 30, 60, 22});
        auto* other = button(&window, 3, CxSkinButton::Radio, {0, 60, 60, 22});
        other->setRadioGroup(1);
        auto* box = button(&window, 4, CxSkinButton::Check, {0, 90, 60, 22});
        auto* push = button(&window, 5, CxSkinButton::Push, {0, 120, 60, 22});
        a->setCheck(true);
        other->setCheck(true);
        b->setCheck(true);
        QVERIFY(!a->check());
        QVERIFY(b->check());
        QVERIFY(other->check()); // another group
        b->setCheck(false);
        QVERIFY(!a->check()); // unchecking leaves the others alone
        QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(a->check());
        QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(a->check()); // a radio stays on
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(box->check());
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!box->check());
        push->setCheck(true);
        QVERIFY(!push->check());
    }

    void maskedButtonTakesTheMasksShape() {
        QWidget window;
        auto* marker = new CxSkinButton(25001, CxSkinButton::Push, &window);
        marker->setSkin(2195, 2196, 2196, 0, 2197);
        QCOMPARE(marker->size(), QSize(9, 13));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicks(marker, &QAbstractButton::clicked);
        QTest::mouseClick(marker, Qt::LeftButton, {}, QPoint(0, 12)); // white: outside the pin
        QCOMPARE(clicks.count(), 0);
        QTest::mouseClick(marker, Qt::LeftButton, {}, QPoint(4, 3));
        QCOMPARE(clicks.count(), 1);
    }

    void disabledLookAndCaption() {
        QWidget window;
        window.resize(100, 40);
        auto* b = new CxSkinButton(1, CxSkinButton::Push, &window);
        b->setSkin(2231, 2232, 2233, 0); // no disabled picture
        b->setGeometry(0, 0, 60, 22);
        b->setText("Ok");
        b->setTextColor(QColor(153, 153, 153));
        b->setDisabledTextColor(QColor(60, 60, 60));
        b->setEnabled(false);
        const QImage disabled = b->grab().toImage();
        const QImage normal = kivo::resources::paintResource(kivo::resources::ResourceKind::Bitmap,
                                                             2231, disabled.devicePixelRatio());
        QCOMPARE(disabled.pixel(3, 3), normal.pixel(3, 3));
        QCOMPARE(b->lastCaptionColor(), QColor(153, 153, 153));
        b->setGreyWhenDisabled(true);
        b->grab();
        QCOMPARE(b->lastCaptionColor(), QColor(60, 60, 60));
    }

    void hoverAndLeaveAreReported() {
        QWidget window;
        window.resize(100, 40);
        auto* b = button(&window, 7, CxSkinButton::Push, {0, 0, 60, 22});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy active(b, &CxSkinButton::drawnActive);
        QSignalSpy idle(b, &CxSkinButton::drawnIdle);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(b, &enter);
        b->grab();
        QVERIFY(!active.isEmpty());
        QCOMPARE(active.last().at(0).toInt(), 7);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(b, &leave);
        QVERIFY(!idle.isEmpty());
        QVERIFY(!b->hovering());
    }

    void hoverComesBackOnAMoveAfterAClick() {
        QWidget window;
        window.resize(100, 40);
        auto* b = button(&window, 8, CxSkinButton::Push, {0, 0, 60, 22});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(b, QPoint(5, 5));
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!b->hovering()); // a press ends the hover
        QSignalSpy active(b, &CxSkinButton::drawnActive);
        QSignalSpy idle(b, &CxSkinButton::drawnIdle);
        QTest::mouseMove(b, QPoint(8, 6)); // no leave and no enter in between
        QVERIFY(b->hovering());
        b->grab();
        QCOMPARE(active.count(), 1);
        QCOMPARE(idle.count(), 0);
    }

    void captionsFitTheirButton_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("Korean Open") << 0 << int(kivo::i18n::Text::Open) << true;
        QTest::newRow("Russian Cancel") << 4 << int(kivo::i18n::Text::Cancel) << true;
        QTest::newRow("Korean Yes") << 0 << int(kivo::i18n::Text::Yes) << false;
        // Its leading spaces go first, then the words shrink a little.
        QTest::newRow("Korean option Off") << 0 << int(kivo::i18n::Text::OptionOff) << true;
        QTest::newRow("English Ok") << 1 << int(kivo::i18n::Text::Ok) << false;
    }
    void captionsFitTheirButton() {
        QFETCH(int, language);
        QFETCH(int, row);
        QFETCH(bool, shrunk);
        QWidget window;
        auto* b = button(&window, 1047, CxSkinButton::Push, {0, 0, 60, 22});
        QFont font("Liberation Sans");
        font.setPixelSize(15); // the message box's normal font
        b->setFont(font);
        b->setText(tableText(static_cast<kivo::i18n::Text>(row), language));
        // Drawn with the faces that draw it (Hangul is taller), two pixels clear of each side.
        const QFontMetrics metrics(b->captionFont());
        QVERIFY(metrics.boundingRect(b->shownCaption()).width() <= b->captionArea().width() - 4);
        QVERIFY(metrics.tightBoundingRect(b->shownCaption()).height() <= b->captionArea().height());
        QCOMPARE(b->captionFont().pixelSize() < 15, shrunk);
        if (shrunk) {
            QCOMPARE(b->shownCaption(), b->text().trimmed());
            QVERIFY(b->captionFont().pixelSize() >= 12);
        }
    }

    // Slider of 108 pixels with 8-pixel thumbs: 100 pixels of travel, 10 per step over 0..10.
    void sliderJumps_data() {
        QTest::addColumn<int>("pressX");
        QTest::addColumn<int>("expected");
        QTest::newRow("left of the thumb: centre to the cursor") << 20 << 1;
        QTest::newRow("right of the thumb: half a step up") << 80 << 8;
        QTest::newRow("on the thumb: no jump") << 54 << 5;
        QTest::newRow("off the track") << 106 << 5;
    }
    void sliderJumps() {
        QFETCH(int, pressX);
        QFETCH(int, expected);
        CMySliderCtrl slider(1037);
        slider.setSkin(2005, 2003, 108, 14, 8, 14);
        slider.setRange(10);
        slider.setValue(5);
        QCOMPARE(slider.thumbX(), 50);
        QSignalSpy pressed(&slider, &CMySliderCtrl::pressed);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(pressX, 7));
        QCOMPARE(slider.value(), expected);
        QCOMPARE(pressed.count(), 1);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(pressX, 7));
    }

    void sliderDraggingPinsAtTheEndsAndLimits() {
        CMySliderCtrl slider(1034);
        slider.setSkin(2004, 2003, 108, 14, 8, 14);
        slider.setRange(10);
        QSignalSpy dragged(&slider, &CMySliderCtrl::dragged);
        QSignalSpy released(&slider, &CMySliderCtrl::released);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(3, 7)); // on the thumb at 0
        QVERIFY(slider.dragging());
        QTest::mouseMove(&slider, QPoint(400, 7));
        QCOMPARE(slider.value(), 10);
        QTest::mouseMove(&slider, QPoint(-300, 7));
        QCOMPARE(slider.value(), 0);
        QTest::mouseMove(&slider, QPoint(400, 7));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(400, 7));
        QVERIFY(dragged.count() >= 3);
        QCOMPARE(released.count(), 1);

        slider.setAllowedRange(7);
        QCOMPARE(slider.value(), 7);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(slider.thumbX() + 3, 7));
        QTest::mouseMove(&slider, QPoint(400, 7));
        QCOMPARE(slider.value(), 7);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(400, 7));
    }

    void sliderPressWithoutChangeAndProgramUpdatesWhilePressed() {
        CMySliderCtrl slider(1035);
        slider.setSkin(2005, 2003, 108, 14, 8, 14);
        slider.setRange(10);
        slider.setValue(5);
        QSignalSpy pressed(&slider, &CMySliderCtrl::pressed);
        QSignalSpy released(&slider, &CMySliderCtrl::released);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(54, 7));
        slider.setValue(9); // the playing position must not pull the thumb from the hand
        QCOMPARE(slider.value(), 5);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(54, 7));
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(released.count(), 0);
        slider.setValue(9);
        QCOMPARE(slider.value(), 9);
    }

    // The grab ends without a release: the press must end with it, or the slider would ignore
    // every later value.
    void sliderPressEndsWithTheGrab_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("disabled") << "disable";
        QTest::newRow("hidden") << "hide";
        QTest::newRow("window deactivated") << "deactivate";
    }
    void sliderPressEndsWithTheGrab() {
        QFETCH(QString, how);
        QWidget window;
        window.resize(200, 40);
        auto* slider = new CMySliderCtrl(1034, &window);
        slider->setSkin(2004, 2003, 108, 14, 8, 14);
        slider->setRange(10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy released(slider, &CMySliderCtrl::released);
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(3, 7)); // on the thumb
        QTest::mouseMove(slider, QPoint(53, 7));
        QVERIFY(slider->pressing());
        QWidget other;
        if (how == "disable") {
            slider->setEnabled(false);
        } else if (how == "hide") {
            slider->hide();
        } else {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        QVERIFY(!slider->pressing());
        QVERIFY(!slider->dragging());
        QCOMPARE(released.count(), 1); // the moved value is reported once
        slider->setValue(2);
        QCOMPARE(slider->value(), 2); // follows the program again
    }

    void sliderDrawsEmptyTrackPastTheAllowedLimit() {
        CMySliderCtrl slider(1034);
        slider.setSkin(2005, 2003, 108, 14, 8, 14);
        slider.setRange(10);
        slider.setAllowedRange(5);
        const QImage image = slider.grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        const auto at = [&](int x) {
            return QColor(image.pixel(static_cast<int>(x * dpr), static_cast<int>(7 * dpr)));
        };
        QCOMPARE(at(30), QColor(254, 198, 3)); // filled up to the limit
        QCOMPARE(at(100), QColor(16, 16, 16)); // empty track after it
    }

    void scrollBarShorterThanTwoCells() {
        CSkinScrollBar bar(Qt::Vertical, 2002);
        bar.resize(13, 20);
        bar.setScrollInfo({0, 99, 10, 0});
        const auto l = bar.layout();
        QCOMPARE(l.firstArrow, 10);
        QCOMPARE(l.secondArrow, 10);
        QCOMPARE(l.thumbSize, 0);
        bar.resize(13, 200);
        QCOMPARE(bar.layout().thumbSize, 17); // 10 of 100 positions on 174 pixels
    }

    void scrollBarRepeatsUntilTheThumbReachesTheCursor() {
        CSkinScrollBar bar(Qt::Vertical, 2002);
        bar.resize(13, 200);
        bar.setScrollInfo({0, 99, 10, 0});
        QObject::connect(&bar, &CSkinScrollBar::scrolled, &bar, [&bar](int code, int) {
            ScrollInfo info = bar.scrollInfo();
            const int step = code == kPageDown ? 10 : code == kPageUp ? -10 : 0;
            info.pos = std::clamp(info.pos + step, 0, 90);
            bar.setScrollInfo(info);
        });
        QSignalSpy scrolled(&bar, &CSkinScrollBar::scrolled);
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(6, 150));
        QCOMPARE(scrolled.count(), 1); // once at once
        QTRY_COMPARE_WITH_TIMEOUT(bar.partAt(QPoint(6, 150)), CSkinScrollBar::Thumb, 5000);
        const int when = static_cast<int>(scrolled.count());
        QTest::qWait(350);
        QCOMPARE(scrolled.count(), when); // stopped under the cursor
        QVERIFY(when >= 3);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(6, 150));
    }

    void scrollBarDragPinsAtTheEnds() {
        CSkinScrollBar bar(Qt::Vertical, 2002);
        bar.resize(13, 200);
        bar.setScrollInfo({0, 99, 10, 0});
        QSignalSpy scrolled(&bar, &CSkinScrollBar::scrolled);
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(6, 16)); // the thumb at the top
        QTest::mouseMove(&bar, QPoint(6, 900));
        QCOMPARE(bar.trackingPosition(), 90);
        QTest::mouseMove(&bar, QPoint(6, -900));
        QCOMPARE(bar.trackingPosition(), 0);
        QTest::mouseMove(&bar, QPoint(6, 900));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(6, 900));
        QCOMPARE(scrolled.last().at(0).toInt(), int(kThumbPosition));
        QCOMPARE(scrolled.last().at(1).toInt(), 90);
        QCOMPARE(bar.trackingPosition(), -1);
    }

    void skinBarsDriveTheList() {
        QWidget window;
        window.resize(220, 260);
        auto* list = new CIconListBox(1033, &window);
        list->setGeometry(0, 0, 198, 234);
        for (int i = 0; i < 40; ++i) {
            list->addRow(QString("013.04.05 - 12h%1m00s").arg(i, 2, 10, QChar('0')), 0);
        }
        CSkinScrollWnd* host = CSkinScrollWnd::attach(list, 2002);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(host->verticalBar()->isVisible());
        QSignalSpy moved(list->verticalScrollBar(), &QScrollBar::valueChanged);
        QTest::mouseClick(host->verticalBar(), Qt::LeftButton, {},
                          QPoint(6, host->verticalBar()->height() - 4)); // line down
        QCOMPARE(list->verticalScrollBar()->value(), 1);
        QCOMPARE(host->verticalBar()->scrollInfo().pos, 1);
    }

    void listRowsPickTheirImages() {
        CIconListBox list(1031);
        list.setImageLists(2010, 2219, 2220);
        list.addRow("013.04.05 - 12h00m00s", 0);
        list.addRow("113.04.05 - 12h01m00s", 1);
        list.addRow("", -1);
        const QImage event = kivo::resources::bitmap(2219).toImage();
        const qreal dpr = event.devicePixelRatio();
        const auto slot = [&](int index) {
            return event.copy(QRectF(index * 16 * dpr, 0, 16 * dpr, 20 * dpr).toRect());
        };
        // Odd row, playing: image 1 + 2 = 3; selected: 7.
        QCOMPARE(list.imageFor(1, false).toImage(), slot(3));
        QCOMPARE(list.imageFor(1, true).toImage(), slot(7));
        QCOMPARE(list.rowData(2), -1);
    }

    void messageBoxResults_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::newRow("question, Escape") << int(CMsgBoxDlg::Question) << "escape" << 2;
        QTest::newRow("question, Enter does nothing, then Yes")
            << int(CMsgBoxDlg::Question) << "enter,1047" << 1;
        QTest::newRow("question, No") << int(CMsgBoxDlg::Question) << "1048" << 2;
        QTest::newRow("warning, Enter") << int(CMsgBoxDlg::Warning) << "enter" << 1;
        QTest::newRow("notice, Ok") << int(CMsgBoxDlg::Information) << "1050" << 2;
    }
    void messageBoxResults() {
        QFETCH(int, kind);
        QFETCH(QString, action);
        QFETCH(int, result);
        QWidget owner;
        owner.resize(1024, 600);
        owner.show();
        CMsgBoxDlg box(&owner, static_cast<CMsgBoxDlg::Kind>(kind), "Do it?", 1);
        bool ownerWasDisabled = false;
        onceModal([&](QWidget* up) {
            ownerWasDisabled = !owner.isEnabled();
            for (const QString& step : action.split(',')) {
                if (step == "escape") {
                    QTest::keyClick(up, Qt::Key_Escape);
                } else if (step == "enter") {
                    QTest::keyClick(up, Qt::Key_Return);
                } else if (auto* b = up->findChild<CxSkinButton*>(step)) {
                    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
                }
            }
        });
        QCOMPARE(box.exec(), result);
        QVERIFY(ownerWasDisabled);
        QVERIFY(owner.isEnabled());
        QCOMPARE(box.windowTitle(), QString("KivoViewer MSG BOX"));
    }

    void noticeLayout() {
        CMsgBoxDlg notice(nullptr, CMsgBoxDlg::Information, "Capturing is complete.", 1);
        notice.build();
        QCOMPARE(notice.size(), QSize(364, 150));
        // One line centred in the area at (76, 55), 268 x 40.
        QVERIFY(qAbs(notice.findChild<CSkinStatic*>("message")->geometry().center().y() - 75) <= 1);
        QVERIFY(notice.findChild<CxSkinButton*>("1050") != nullptr);
        QCOMPARE(notice.findChild<CxSkinButton*>("1050")->x(), 152);
        QVERIFY(notice.findChild<CxSkinButton*>("1047") == nullptr);
        QVERIFY(notice.findChild<CxSkinButton*>("1048") == nullptr);

        CMsgBoxDlg question(nullptr, CMsgBoxDlg::Question, "?", 0);
        question.build();
        QCOMPARE(question.findChild<CxSkinButton*>("1047")->text(), QString("예"));
        QCOMPARE(question.findChild<CxSkinButton*>("1048")->text(), QString("아니오"));
    }

    void boxesSitAtTheLayoutsCentre_data() {
        QTest::addColumn<bool>("buttons");
        QTest::newRow("with buttons") << true;
        QTest::newRow("without buttons") << false;
    }
    void boxesSitAtTheLayoutsCentre() {
        QFETCH(bool, buttons);
        QWidget owner;
        owner.setWindowFlag(Qt::FramelessWindowHint);
        owner.setGeometry(40, 30, 1024, 600);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        CMsgBoxDlg box(&owner, CMsgBoxDlg::Information, "Preparing the printing...", 1);
        box.setNoButtons(!buttons);
        box.build();
        const QPoint origin = owner.mapToGlobal(QPoint(0, 0));
        QCOMPARE(box.pos(), origin + QPoint(512 - 182, 300 - 75));
    }

    // Every line on its own line within the box's width, nothing overlapping, nothing over the
    // line above the buttons; a detail too long for one line keeps its whole text as tooltip.
    void messageBoxTextsKeepTheirPlaces_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("messageLines");
        const QString error("cannot write /media/user/CARD-A1B2/DCIM/setup.xml: No space left on "
                            "device");
        QTest::newRow("English create-file question")
            << 1 << int(kivo::i18n::Text::SetupCreateFileQuestion) << QString() << 2;
        QTest::newRow("save failure with its reason")
            << 1 << int(kivo::i18n::Text::SetupNotAvailable) << error << 1;
        QTest::newRow("Russian question with a detail")
            << 4 << int(kivo::i18n::Text::SetupCreateFileQuestion) << "/media/card/setup.xml" << 2;
        QTest::newRow("Korean question")
            << 0 << int(kivo::i18n::Text::SetupCreateFileQuestion) << QString() << 2;
    }
    void messageBoxTextsKeepTheirPlaces() {
        QFETCH(int, language);
        QFETCH(int, row);
        QFETCH(QString, detail);
        QFETCH(int, messageLines);
        const QString text = tableText(static_cast<kivo::i18n::Text>(row), language);
        CMsgBoxDlg box(nullptr, CMsgBoxDlg::Question, text, language);
        box.setDetail(detail);
        box.build();
        constexpr int kSeparatorY = 109; // the line over the buttons
        const auto* message = box.findChild<CSkinStatic*>("message");
        const QFontMetrics metrics(message->drawingFont());
        const QStringList lines = text.split('\n');
        QCOMPARE(lines.size(), messageLines);
        QVERIFY(laidOutHeight(message->drawingFont(), text) <= message->height());
        for (const QString& l : lines) {
            QVERIFY2(metrics.horizontalAdvance(l) <= message->width(), qPrintable(l));
        }
        QVERIFY(message->geometry().bottom() < kSeparatorY);
        QVERIFY(message->geometry().top() > 27); // below the title line
        const auto* second = box.findChild<CSkinStatic*>("detail");
        if (detail.isEmpty()) {
            QVERIFY(second->isHidden());
            // Centred in its area at (76, 55), 40 high.
            QVERIFY(qAbs(message->geometry().center().y() - (55 + 20)) <= 1);
            return;
        }
        QVERIFY(!second->geometry().intersects(message->geometry()));
        QVERIFY(second->geometry().bottom() < kSeparatorY);
        const QFontMetrics detailMetrics(second->drawingFont());
        QVERIFY(detailMetrics.horizontalAdvance(second->text()) <= second->width());
        if (second->text() != detail) {
            QCOMPARE(second->toolTip(), detail);
        }
    }

    void boxWithoutButtonsIgnoresKeysAndCanLeaveItsOwnerDisabled() {
        QWidget owner;
        owner.show();
        CMsgBoxDlg box(&owner, CMsgBoxDlg::Information, "Preparing the printing...", 1);
        box.setNoButtons(true);
        box.setEnableOwnerOnClose(false);
        int height = 0;
        bool stillUp = false;
        onceModal([&](QWidget* up) {
            height = up->height();
            QTest::keyClick(up, Qt::Key_Escape);
            QTest::keyClick(up, Qt::Key_Return);
            stillUp = up->isVisible();
            static_cast<QDialog*>(up)->done(1); // the program closes it
        });
        box.exec();
        QCOMPARE(height, 121);
        QVERIFY(stillUp);
        QVERIFY(!owner.isEnabled()); // the caller enables it
    }

    void aboutBoxWithoutAddressHasNoLink() {
        CAboutDlg without(nullptr, "VANTA QX Viewer", "1.2.1", "");
        QVERIFY(without.findChild<CxSkinButton*>("1043") == nullptr);
        CAboutDlg with(nullptr, "VANTA QX Viewer", "1.2.1", "http://example.invalid/");
        QCOMPARE(with.findChild<CxSkinButton*>("1043")->text(), QString("http://example.invalid/"));
        QCOMPARE(with.size(), QSize(364, 148));

        // Like the message box, it disables its owner while it is up.
        QWidget owner;
        owner.show();
        CAboutDlg about(&owner, "VANTA QX Viewer", "1.2.1", "");
        bool ownerWasDisabled = false;
        onceModal([&](QWidget* up) {
            ownerWasDisabled = !owner.isEnabled();
            QTest::mouseClick(up->findChild<CxSkinButton*>("1065"), Qt::LeftButton, {},
                              QPoint(5, 5));
        });
        about.exec();
        QVERIFY(ownerWasDisabled);
        QVERIFY(owner.isEnabled());
    }

    void toolTipShownAgainMovesAndRestarts() {
        // A long display time leaves wide margins for a busy machine.
        constexpr int kDisplayMs = 2000;
        CColorToolTip tip(QSize(46, 20));
        tip.setDisplayTime(kDisplayMs);
        tip.showAt("00:10", 100, 100);
        QCOMPARE(tip.pos(), QPoint(100 - 23, 100 - 20 - 2));
        QVERIFY(tip.isVisible());
        QTest::qWait(kDisplayMs * 6 / 10);
        tip.showAt("00:11", 200, 100);
        QCOMPARE(tip.pos(), QPoint(200 - 23, 78));
        QTest::qWait(kDisplayMs * 6 / 10); // past the first period, within the second
        QVERIFY(tip.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!tip.isVisible(), 3 * kDisplayMs);
    }

    void staticsAndEdits() {
        CSkinStatic label(27000);
        // The made font is a Korean face with its own Latin, not a Latin face with fallbacks.
        QCOMPARE(QFontInfo(label.drawingFont()).family(), QString("Noto Sans CJK KR"));
        QCOMPARE(label.drawingFont().pixelSize(), 12);
        QFont own("Liberation Sans");
        own.setPixelSize(20);
        label.setFontObject(own);
        QCOMPARE(label.drawingFont().pixelSize(), 20);
        QSignalSpy clicked(&label, &CSkinStatic::clicked);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().at(0).toInt(), 27000);

        CSkinEdit edit(26000);
        edit.resize(188, 47);
        edit.show();
        QCOMPARE(edit.inner()->geometry(), QRect(0, 2, 188, 45)); // no frame: 2 below the top
        edit.setFrameWidth(1);
        QCOMPARE(edit.inner()->geometry(), QRect(1, 3, 186, 43));
        edit.setMaxLength(5);
        QSignalSpy full(&edit, &CSkinEdit::full);
        QSignalSpy changed(&edit, &CSkinEdit::textEdited);
        edit.setText("123456");
        QCOMPARE(edit.text(), QString("12345"));
        QCOMPARE(full.count(), 1);
        QVERIFY(changed.count() >= 1);
    }
};

QTEST_MAIN(SkinControlsTest)
#include "skin_controls_test.moc"
