#include "devicesetup/language_dlg.h"
#include "devicesetup/time_zone_dlg.h"
#include "skin/skin_button.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace kivo::devicesetup;
using kivo::skin::CxSkinButton;

namespace {

const QColor kHighlight(254, 198, 3);
const QColor kGrey(153, 153, 153);

// Runs f on the box that exec() puts up, once it is up.
void onceModal(std::function<void(QWidget*)> f) {
    QTimer::singleShot(0, [f] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        f(QApplication::activeModalWidget());
    });
}

QFont normalFont() {
    QFont font("Liberation Sans");
    font.setPixelSize(15);
    return font;
}

CxSkinButton* choice(QWidget* box, int id) {
    return box->findChild<CxSkinButton*>(QString::number(id));
}

} // namespace

class SetupWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        owner_ = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        owner_->setGeometry(100, 50, 760, 520);
        owner_->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));
    }
    void cleanup() { owner_.reset(); }

    void zonePickerButtons_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first, English") << 1 << -12 << "● [GMT -12:00] Pacific / Kwajalein";
        QTest::newRow("Seoul, English") << 1 << 9 << "● [GMT +09:00] Asia / Seoul";
        QTest::newRow("London, Korean") << 0 << 0 << "● [GMT +00:00] Europe / London";
        QTest::newRow("last, Russian") << 4 << 13 << "● [GMT +13:00] Нукуалофа";
    }
    void zonePickerButtons() {
        QFETCH(int, language);
        QFETCH(int, offset);
        QFETCH(QString, caption);
        CTimeZoneExDlg picker(owner_.get(), language, normalFont(), 9);
        QCOMPARE(picker.findChildren<CxSkinButton*>().size(), 26);
        auto* b = choice(&picker, 1124 + offset);
        QVERIFY(b != nullptr);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->geometry(), QRect(10, 10 + 20 * (offset + 12), 260, 20));
        // One size for the whole column, the longest caption deciding.
        for (auto* other : picker.findChildren<CxSkinButton*>()) {
            QCOMPARE(other->captionFont(), b->captionFont());
        }
        b->grab();
        QCOMPARE(b->lastCaptionColor(), offset == 9 ? kHighlight : kGrey);
        // Every caption fits its button, shrunk where it must be.
        const QRect drawn = QFontMetrics(b->captionFont()).boundingRect(b->text());
        QVERIFY(drawn.width() <= b->captionArea().width());
    }

    void zonePickerResults_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::newRow("a click picks its zone") << "1112" << -12;
        QTest::newRow("zone 0 is a zone like any other") << "1124" << 0;
        QTest::newRow("the current zone again") << "1133" << 9;
        QTest::newRow("Enter is swallowed, then a click") << "enter,1137" << 13;
        QTest::newRow("Escape keeps the current zone") << "escape" << 9;
    }
    void zonePickerResults() {
        QFETCH(QString, action);
        QFETCH(int, result);
        CTimeZoneExDlg picker(owner_.get(), 1, normalFont(), 9);
        bool ownerWasDisabled = false;
        bool upAfterEnter = true;
        QPoint place;
        onceModal([&](QWidget* up) {
            ownerWasDisabled = !owner_->isEnabled();
            place = up->pos();
            for (const QString& step : action.split(',')) {
                if (step == "enter") {
                    QTest::keyClick(up, Qt::Key_Return);
                    upAfterEnter = up->isVisible();
                } else if (step == "escape") {
                    QTest::keyClick(up, Qt::Key_Escape);
                } else {
                    QTest::mouseClick(choice(up, step.toInt()), Qt::LeftButton, {}, QPoint(5, 5));
                }
            }
        });
        QCOMPARE(picker.pickZone(), result);
        QVERIFY(ownerWasDisabled);
        QVERIFY(owner_->isEnabled());
        QVERIFY(upAfterEnter);
        // Right edge 86 inside the owner's, centred on it vertically.
        const QRect frame = owner_->frameGeometry();
        QCOMPARE(place.x(), frame.right() + 1 - picker.width() - 86);
        QCOMPARE(place.y(), frame.top() + (frame.height() - picker.height()) / 2);
        QCOMPARE(picker.height(), 10 + 26 * 20 + 10);
    }

    void languagePickerCaptions_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("highlighted");
        QTest::newRow("Korean interface, camera in Korean")
            << 0 << "KOR"
            << QStringList{"한국어", "영어", "러시아어", "중국어", "에스파니아어", "일본어"}
            << 1226;
        QTest::newRow("English interface, camera in Japanese")
            << 1 << "JPN" << QStringList{"KOR", "ENG", "RUS", "CHN", "ESP", "JPN"} << 1231;
        QTest::newRow("Russian interface, an unknown code")
            << 4 << "XYZ" << QStringList{"KOR", "ENG", "RUS", "CHN", "ESP", "JPN"} << 0;
    }
    void languagePickerCaptions() {
        QFETCH(int, language);
        QFETCH(QString, current);
        QFETCH(QStringList, captions);
        QFETCH(int, highlighted);
        CLanguageDlg picker(owner_.get(), normalFont(), language, current.toStdString());
        QCOMPARE(picker.size(), QSize(280, 140));
        for (int i = 0; i < 6; ++i) {
            auto* b = choice(&picker, 1226 + i);
            QCOMPARE(b->text(), captions[i]);
            QCOMPARE(b->geometry(), QRect(10, 10 + 20 * i, 260, 20));
            b->grab();
            QCOMPARE(b->lastCaptionColor(), 1226 + i == highlighted ? kHighlight : kGrey);
        }
    }

    void languagePickerResults_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("result");
        QTest::newRow("a click picks its code") << "1228"
                                                << "RUS";
        QTest::newRow("Escape keeps the code") << "escape"
                                               << "KOR";
    }
    void languagePickerResults() {
        QFETCH(QString, action);
        QFETCH(QString, result);
        CLanguageDlg picker(owner_.get(), normalFont(), 1, "KOR");
        QPoint place;
        onceModal([&](QWidget* up) {
            place = up->pos();
            if (action == "escape") {
                QTest::keyClick(up, Qt::Key_Escape);
            } else {
                QTest::mouseClick(choice(up, action.toInt()), Qt::LeftButton, {}, QPoint(5, 5));
            }
        });
        QCOMPARE(QString::fromStdString(picker.pickLanguage()), result);
        QVERIFY(owner_->isEnabled());
        const QRect frame = owner_->frameGeometry();
        QCOMPARE(place.x(), frame.right() + 1 - 280 - 96);
        QCOMPARE(place.y(), frame.top() + frame.height() / 2 - 140 / 3);
    }

private:
    std::unique_ptr<QWidget> owner_;
};

QTEST_MAIN(SetupWindowsTest)
#include "setup_windows_test.moc"
