#include "devicesetup/config_dlg.h"
#include "devicesetup/language_dlg.h"
#include "devicesetup/time_zone_dlg.h"
#include "skin/message_box.h"
#include "skin/skin_button.h"
#include "skin/skin_edit.h"
#include "skin/skin_slider.h"
#include "skin/skin_static.h"
#include "tests/devicesetup/setup_fixture.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <unistd.h>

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

constexpr LocalDateTime kNow{2012, 3, 7, 14, 5, 9};

// Answers as a test tells it to and remembers what the user was shown.
class ScriptedPrompts : public SetupPrompts {
public:
    void warn(kivo::i18n::Text message, const std::string& detail) override {
        shown.push_back(message);
        lastDetail = detail;
    }
    void inform(kivo::i18n::Text message) override { shown.push_back(message); }
    bool ask(kivo::i18n::Text question) override {
        shown.push_back(question);
        return answer;
    }
    std::optional<std::string> pickFolder(const std::string&) override { return picked; }

    std::vector<kivo::i18n::Text> shown;
    std::string lastDetail;
    bool answer = true;
    std::optional<std::string> picked;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Presses a slider where the given position's thumb centre is, and lets go.
void moveSlider(kivo::skin::CMySliderCtrl* slider, int position) {
    const QPoint at(std::min(slider->pixelOf(position), slider->trackLength() + 4), 7);
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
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
        card_ = std::make_unique<QTemporaryDir>();
        prompts_ = ScriptedPrompts();
    }
    void cleanup() {
        window_.reset();
        card_.reset();
        owner_.reset();
    }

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

    // ---- the setup window ----

    void windowPagesFromTheMenu_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<int>>("hidden");
        QTest::newRow("system") << 0 << QList<int>{1150, 1095, 1097, 1111, 2111, 1115, 1116}
                                << QList<int>{1113, 1091, 1188, 1103};
        QTest::newRow("time") << 1 << QList<int>{1301, 1302, 1113, 1303, 1114, 1173, 1175}
                              << QList<int>{1112, 1174, 1176, 1150};
        QTest::newRow("sensor") << 2 << QList<int>{1091, 1092, 1172, 1093, 1094, 1170, 1102}
                                << QList<int>{1169, 1171, 1111};
        QTest::newRow("protection")
            << 4 << QList<int>{1188, 1190, 1191, 1192, 1194, 1198, 1199} << QList<int>{1091, 1103};
        QTest::newRow("security") << 5 << QList<int>{1103, 1104, 1109, 1110}
                                  << QList<int>{1188, 1150};
    }
    void windowPagesFromTheMenu() {
        QFETCH(int, page);
        QFETCH(QList<int>, shown);
        QFETCH(QList<int>, hidden);
        auto& w = openWindow();
        QVERIFY(!w.findChild<QWidget*>("1159")->isVisibleTo(&w)); // no way to the LCD page
        QTest::mouseClick(choice(&w, 1156 + page), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.currentPage(), page);
        QVERIFY(!choice(&w, 1156 + page)->isEnabled()); // the chosen menu entry
        for (int id : shown) {
            QVERIFY2(w.findChild<QWidget*>(QString::number(id))->isVisibleTo(&w),
                     qPrintable(QString::number(id)));
        }
        for (int id : hidden) {
            QVERIFY2(!w.findChild<QWidget*>(QString::number(id))->isVisibleTo(&w),
                     qPrintable(QString::number(id)));
        }
    }

    // Every option button of every group: its page, and the value it holds.
    void windowEveryOptionButton_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("value");
        const struct {
            int page, id;
            Setting setting;
            const char* value;
        } rows[] = {
            {0, 1150, Setting::videoQuality, "3"},     {0, 1151, Setting::videoQuality, "2"},
            {0, 1152, Setting::videoQuality, "1"},     {0, 1095, Setting::audioInEnable, "0"},
            {0, 1096, Setting::audioInEnable, "1"},    {0, 1097, Setting::eventSoundEnable, "0"},
            {0, 1098, Setting::eventSoundEnable, "1"}, {0, 1116, Setting::factoryReset, "0"},
            {0, 1117, Setting::factoryReset, "1"},     {4, 1188, Setting::sgTempSafeEnable, "0"},
            {4, 1189, Setting::sgTempSafeEnable, "1"}, {4, 1192, Setting::sgBatVoltage, "0"},
            {4, 1193, Setting::sgBatVoltage, "1"},     {4, 1194, Setting::sgBatSafeEnable, "0"},
            {4, 1195, Setting::sgBatSafeEnable, "1"},  {5, 1103, Setting::seEnable, "0"},
            {5, 1104, Setting::seEnable, "1"},         {5, 1109, Setting::seMdWarning, "0"},
            {5, 1110, Setting::seMdWarning, "1"},
        };
        for (const auto& r : rows) {
            QTest::addRow("%d", r.id) << r.page << r.id << int(r.setting) << QString(r.value);
        }
    }
    void windowEveryOptionButton() {
        QFETCH(int, page);
        QFETCH(int, id);
        QFETCH(int, setting);
        QFETCH(QString, value);
        auto& w = openWindow();
        const auto held = static_cast<Setting>(setting);
        // Start from another value, so the click is seen.
        w.record().set(held, value == "1" || value == "3" ? "0" : "1");
        w.refresh();
        QTest::mouseClick(choice(&w, 1156 + page), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(choice(&w, id)->isVisibleTo(&w));
        QTest::mouseClick(choice(&w, id), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(QString::fromStdString(w.record().get(held)), value);
        QVERIFY(!choice(&w, id)->isEnabled());
    }

    // Read from a file, a value outside its slider's range is shown and kept as it is.
    void windowValueOutsideTheSlidersRange() {
        writeFile(card_->filePath("setup.xml"),
                  "<setup><item name=\"audioOutVolume\" value=\"9\"/></setup>");
        auto& w = openWindow();
        QCOMPARE(w.findChild<kivo::skin::CSkinEdit*>("2111")->text(), QString("9"));
        QCOMPARE(w.findChild<kivo::skin::CMySliderCtrl*>("1111")->value(), 9);
        QCOMPARE(w.record().get(Setting::audioOutVolume), std::string("9"));
    }

    void windowSaveIntoAReadOnlyFolder() {
        if (::geteuid() == 0) {
            QSKIP("root writes into read-only folders; the full-card case covers the failure");
        }
        writeFile(card_->filePath("setup.xml"), "<setup/>");
        QFile::setPermissions(card_->filePath("setup.xml"), QFile::ReadOwner);
        QFile::setPermissions(card_->path(), QFile::ReadOwner | QFile::ExeOwner);
        auto& w = openWindow();
        QSignalSpy closed(&w, &QDialog::finished);
        QTest::mouseClick(choice(&w, 1088), Qt::LeftButton, {}, QPoint(5, 5));
        QFile::setPermissions(card_->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(closed.count(), 0);
        // Loading cleared the file's own read-only mark; the folder still refuses the new file.
        QCOMPARE(prompts_.shown,
                 std::vector<kivo::i18n::Text>{kivo::i18n::Text::SetupNotAvailable});
        QVERIFY(prompts_.lastDetail.find("Permission denied") != std::string::npos);
        QCOMPARE(readAll(card_->filePath("setup.xml")), QByteArray("<setup/>"));
    }

    void windowOptionsHoldTheirValueAtOnce() {
        auto& w = openWindow();
        QCOMPARE(w.record().get(Setting::videoQuality), std::string("3"));
        QVERIFY(!choice(&w, 1150)->isEnabled());
        QTest::mouseClick(choice(&w, 1151), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.record().get(Setting::videoQuality), std::string("2"));
        QVERIFY(!choice(&w, 1151)->isEnabled());
        QVERIFY(choice(&w, 1150)->isEnabled());
        choice(&w, 1151)->grab();
        QCOMPARE(choice(&w, 1151)->lastCaptionColor(), kHighlight);
        choice(&w, 1150)->grab();
        QCOMPARE(choice(&w, 1150)->lastCaptionColor(), kGrey);
    }

    void windowSlidersStoreTheirValues_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("volts24");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("held");
        QTest::newRow("parking entry, third position") << 1102 << false << 2 << "15";
        QTest::newRow("driving impact off") << 1091 << false << 0 << "0";
        QTest::newRow("volume") << 1111 << false << 3 << "3";
        QTest::newRow("protection voltage at 24 V") << 1198 << true << 0 << "23.8";
        QTest::newRow("restart voltage at 12 V") << 1199 << false << 10 << "13.0";
        QTest::newRow("parking impact") << 1092 << false << 2 << "3";
        QTest::newRow("front motion") << 1093 << false << 0 << "1";
        QTest::newRow("rear motion") << 1094 << false << 1 << "2";
        QTest::newRow("protection temperature") << 1190 << false << 6 << "100";
        QTest::newRow("restart temperature") << 1191 << false << 1 << "25";
    }
    void windowSlidersStoreTheirValues() {
        QFETCH(int, id);
        QFETCH(bool, volts24);
        QFETCH(int, position);
        QFETCH(QString, held);
        auto& w = openWindow();
        QTest::mouseClick(choice(&w, 1156 + (id == 1111   ? 0
                                             : id >= 1190 ? 4
                                                          : 2)),
                          Qt::LeftButton, {}, QPoint(5, 5));
        if (volts24) {
            QTest::mouseClick(choice(&w, 1193), Qt::LeftButton, {}, QPoint(5, 5));
        }
        auto* slider = w.findChild<kivo::skin::CMySliderCtrl*>(QString::number(id));
        moveSlider(slider, position);
        QCOMPARE(slider->value(), position);
        const SliderRule* rule = nullptr;
        for (const SliderRule& r : kSliderRules) {
            rule = r.controlId == id ? &r : rule;
        }
        QCOMPARE(QString::fromStdString(w.record().get(rule->setting)), held);
        QCOMPARE(w.findChild<kivo::skin::CSkinEdit*>(QString::number(id + 1000))->text(), held);
    }

    void windowBatteryChangeRescalesAndRelabels() {
        auto& w = openWindow();
        QTest::mouseClick(choice(&w, 1160), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(choice(&w, 1193), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.record().get(Setting::sgBatVoltage), std::string("1"));
        QCOMPARE(w.record().get(Setting::sgBatSafeVoltage), std::string("24.0"));
        QCOMPARE(w.findChild<kivo::skin::CMySliderCtrl*>("1198")->value(), 2);
        QCOMPARE(w.findChild<kivo::skin::CSkinEdit*>("2198")->text(), QString("24.0"));
        QTest::mouseClick(choice(&w, 1192), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.record().get(Setting::sgBatSafeVoltage), std::string("12.0"));
    }

    // A file's motion switch shows on; System Time and GMT never on together.
    void windowSwitches() {
        writeFile(card_->filePath("setup.xml"),
                  "<setup><item name=\"pmMdEnable\" value=\"true\"/></setup>");
        auto& w = openWindow();
        QTest::mouseClick(choice(&w, 1158), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(choice(&w, 1172)->isVisibleTo(&w));
        QTest::mouseClick(choice(&w, 1172), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.record().get(Setting::pmMdEnable), std::string("0"));
        QVERIFY(choice(&w, 1169)->isVisibleTo(&w));

        QTest::mouseClick(choice(&w, 1157), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(choice(&w, 1113), Qt::LeftButton, {}, QPoint(5, 5)); // System Time on
        QCOMPARE(w.record().get(Setting::sysTimeEnable), std::string("1"));
        QCOMPARE(w.record().get(Setting::sysTime), std::string("14 : 05 : 09"));
        QVERIFY(choice(&w, 1112)->isVisibleTo(&w));
        QVERIFY(!choice(&w, 1114)->isVisibleTo(&w)); // the zone is not picked meanwhile
        QVERIFY(!choice(&w, 1175)->isEnabled());
        QTest::mouseClick(choice(&w, 1173), Qt::LeftButton, {}, QPoint(5, 5)); // GMT on
        QCOMPARE(w.record().get(Setting::gmtSetEnable), std::string("1"));
        QCOMPARE(w.record().get(Setting::sysTimeEnable), std::string("0"));
        QVERIFY(choice(&w, 1113)->isVisibleTo(&w));
        QVERIFY(choice(&w, 1114)->isVisibleTo(&w));
        QVERIFY(!w.findChild<QWidget*>("1302")->isEnabled());

        QTest::mouseClick(choice(&w, 1175), Qt::LeftButton, {}, QPoint(5, 5)); // summer time
        QCOMPARE(w.record().get(Setting::summerTimeEnable), std::string("1"));
        QVERIFY(choice(&w, 1176)->isVisibleTo(&w));
        QTest::mouseClick(choice(&w, 1158), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(choice(&w, 1170)->isVisibleTo(&w)); // parking entry on by default
        QTest::mouseClick(choice(&w, 1170), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.record().get(Setting::pmAutoEnterEnable), std::string("0"));
        QVERIFY(choice(&w, 1171)->isVisibleTo(&w));
    }

    void windowDragsByItsBody() {
        auto& w = openWindow();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QPoint before = w.pos();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(700, 400),
                          w.mapToGlobal(QPointF(700, 400)), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(730, 420), w.mapToGlobal(QPointF(730, 420)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &move);
        QCOMPARE(w.pos(), before + QPoint(30, 20));
    }

    void windowTimeIsTypedOnlyWhileSystemTimeIsOn() {
        auto& w = openWindow();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(choice(&w, 1157), Qt::LeftButton, {}, QPoint(5, 5));
        auto* time = w.findChild<kivo::skin::CSkinEdit*>("1302");
        QVERIFY(time->inner()->isReadOnly());
        QTest::mouseClick(choice(&w, 1113), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!time->inner()->isReadOnly());
        time->inner()->setFocus();
        time->inner()->moveCursor(QTextCursor::Start);
        QTest::keyClicks(time->inner(), "x1");
        QCOMPARE(time->text(), QString("114 : 05 : 09")); // the letter is swallowed
        QCOMPARE(w.record().get(Setting::sysTime), std::string("114 : 05 : 09"));
    }

    void windowZonePick_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("gmt");
        QTest::addColumn<bool>("gmtOn");
        QTest::newRow("another zone turns GMT on") << 1137 << "+13" << true;
        QTest::newRow("the same zone changes nothing") << 1133 << "09" << false;
    }
    void windowZonePick() {
        QFETCH(int, button);
        QFETCH(QString, gmt);
        QFETCH(bool, gmtOn);
        auto& w = openWindow();
        QTest::mouseClick(choice(&w, 1157), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(choice(&w, 1113), Qt::LeftButton, {}, QPoint(5, 5)); // System Time on
        QTest::mouseClick(choice(&w, 1112), Qt::LeftButton, {}, QPoint(5, 5)); // and off again
        onceModal([button](QWidget* up) {
            QTest::mouseClick(choice(up, button), Qt::LeftButton, {}, QPoint(5, 5));
        });
        QTest::mouseClick(choice(&w, 1114), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(QString::fromStdString(w.record().get(Setting::gmt)), gmt);
        QCOMPARE(w.record().get(Setting::gmtSetEnable) == "1", gmtOn);
        QCOMPARE(w.record().get(Setting::sysTimeEnable), std::string("0"));
        QCOMPARE(w.findChild<kivo::skin::CSkinEdit*>("1303")->text().startsWith(
                     gmtOn ? "[GMT +13:00]" : "[GMT +09:00]"),
                 true);
    }

    void windowLanguagePick() {
        auto& w = openWindow();
        onceModal([](QWidget* up) {
            QTest::mouseClick(choice(up, 1228), Qt::LeftButton, {}, QPoint(5, 5));
        });
        QTest::mouseClick(choice(&w, 1115), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.record().get(Setting::language), std::string("RUS"));
        QCOMPARE(w.findChild<kivo::skin::CSkinEdit*>("1304")->text(), QString("RUS"));
    }

    // A scripted session of changes writes exactly the expected files.
    void windowSaveWritesTheExpectedFiles() {
        auto& w = openWindow();
        QTest::mouseClick(choice(&w, 1152), Qt::LeftButton, {}, QPoint(5, 5)); // low quality
        QTest::mouseClick(choice(&w, 1095), Qt::LeftButton, {}, QPoint(5, 5)); // no voice
        QTest::mouseClick(choice(&w, 1158), Qt::LeftButton, {}, QPoint(5, 5));
        moveSlider(w.findChild<kivo::skin::CMySliderCtrl*>("1091"), 8);
        QTest::mouseClick(choice(&w, 1172), Qt::LeftButton, {}, QPoint(5, 5)); // motion off
        QTest::mouseClick(choice(&w, 1160), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(choice(&w, 1193), Qt::LeftButton, {}, QPoint(5, 5)); // 24 V
        moveSlider(w.findChild<kivo::skin::CMySliderCtrl*>("1199"), 7);
        QTest::mouseClick(choice(&w, 1157), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(choice(&w, 1175), Qt::LeftButton, {}, QPoint(5, 5)); // summer time
        QTest::mouseClick(choice(&w, 1113), Qt::LeftButton, {}, QPoint(5, 5)); // System Time
        QSignalSpy closed(&w, &QDialog::accepted);
        QTest::mouseClick(choice(&w, 1088), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(prompts_.shown,
                 (std::vector<kivo::i18n::Text>{kivo::i18n::Text::SetupCreateFileQuestion,
                                                kivo::i18n::Text::SetupSaved}));
        QCOMPARE(readAll(card_->filePath("setup.xml")),
                 readAll(KIVO_TEST_DATA "/devicesetup/expected/setup_window_session.xml"));
        QCOMPARE(readAll(card_->filePath("time.cfg")), QByteArray("2012_03_07_14_05_09"));
    }

    void windowFailedSaveWarnsAndStaysOpen() {
        writeFile(card_->filePath("setup.xml"), "<setup/>");
        writeFile(card_->filePath("time.cfg"), "2011_01_01_00_00_00");
        auto& w = openWindow();
        QTest::mouseClick(choice(&w, 1157), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(choice(&w, 1113), Qt::LeftButton, {}, QPoint(5, 5));
        QSignalSpy closed(&w, &QDialog::finished);
        {
            fixture::FullCard full(8);
            QTest::mouseClick(choice(&w, 1088), Qt::LeftButton, {}, QPoint(5, 5));
        }
        QCOMPARE(closed.count(), 0);
        QCOMPARE(prompts_.shown,
                 std::vector<kivo::i18n::Text>{kivo::i18n::Text::SetupNotAvailable});
        QVERIFY(prompts_.lastDetail.find("setup.xml") != std::string::npos);
        QCOMPARE(readAll(card_->filePath("setup.xml")), QByteArray("<setup/>"));
        QCOMPARE(readAll(card_->filePath("time.cfg")), QByteArray("2011_01_01_00_00_00"));
    }

    void windowDefaultAndPath() {
        writeFile(card_->filePath("setup.xml"), "<setup><item name=\"language\" value=\"KOR\"/>"
                                                "<item name=\"hwVersion\" value=\"2.0\"/></setup>");
        auto& w = openWindow();
        QCOMPARE(w.findChild<kivo::skin::CSkinStatic*>("1305")->text(),
                 QString("● HW : 2.0                 ● SW : -----"));
        prompts_.answer = false;
        QTest::mouseClick(choice(&w, 1089), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.record().get(Setting::language), std::string("KOR"));
        prompts_.answer = true;
        QTest::mouseClick(choice(&w, 1089), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.record().get(Setting::language), std::string("ENG"));
        QCOMPARE(w.findChild<kivo::skin::CSkinEdit*>("1304")->text(), QString("ENG"));

        QTemporaryDir other;
        writeFile(other.filePath("setup.xml"),
                  "<setup><item name=\"language\" value=\"JPN\"/></setup>");
        prompts_.picked = other.path().toStdString();
        QTest::mouseClick(choice(&w, 1090), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.record().get(Setting::language), std::string("JPN"));
        QCOMPARE(w.findChild<kivo::skin::CSkinEdit*>("1300")->text(), other.path() + "/setup.xml");
    }

    void windowFirstOpeningWithoutAFolder() {
        setupFolder_.clear();
        CConfigExDlg w(owner_.get(), 1, normalFont(), setupFolder_, lastPicked_, nullptr,
                       &prompts_);
        QCOMPARE(w.exec(), int(QDialog::Rejected)); // no folder picked: closed at once
        QCOMPARE(prompts_.shown,
                 std::vector<kivo::i18n::Text>{kivo::i18n::Text::SetupChooseFolder});
        QVERIFY(owner_->isEnabled());
    }

    void windowKeys() {
        auto& w = openWindow();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy finished(&w, &QDialog::finished);
        QTest::keyClick(&w, Qt::Key_Return);
        QCOMPARE(finished.count(), 0); // Enter is swallowed
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toInt(), int(QDialog::Rejected));
    }

    // The skinned prompts: a warning with its reason, a question answered Yes.
    void skinnedPromptsUseTheMessageBox() {
        QWidget window;
        window.setGeometry(200, 100, 760, 520);
        window.show();
        SkinnedSetupPrompts prompts(&window, owner_.get(), 1);
        QString detail;
        bool windowDisabled = false;
        QPoint place;
        onceModal([&](QWidget* up) {
            detail = up->findChild<kivo::skin::CSkinStatic*>("detail")->text();
            windowDisabled = !window.isEnabled();
            place = up->pos();
            QTest::keyClick(up, Qt::Key_Return); // a warning takes Enter
        });
        prompts.warn(kivo::i18n::Text::SetupNotAvailable, "cannot write x");
        QCOMPARE(detail, QString("cannot write x"));
        QVERIFY(windowDisabled);
        QVERIFY(window.isEnabled());
        // At the centre of the main window's layout, like every box.
        QCOMPARE(place, owner_->mapToGlobal(QPoint(0, 0)) + QPoint(512 - 182, 300 - 75));
        onceModal([](QWidget* up) {
            QTest::mouseClick(up->findChild<CxSkinButton*>("1047"), Qt::LeftButton, {},
                              QPoint(5, 5));
        });
        QVERIFY(prompts.ask(kivo::i18n::Text::SetupCreateFileQuestion));
    }

private:
    CConfigExDlg& openWindow() {
        setupFolder_ = card_->path().toStdString() + "/";
        window_ = std::make_unique<CConfigExDlg>(owner_.get(), 1, normalFont(), setupFolder_,
                                                 lastPicked_, nullptr, &prompts_);
        window_->setClock([] { return kNow; });
        [&] { QVERIFY(window_->start()); }();
        prompts_.shown.clear();
        return *window_;
    }

    std::unique_ptr<QWidget> owner_;
    std::unique_ptr<QTemporaryDir> card_;
    std::string setupFolder_;
    std::string lastPicked_;
    ScriptedPrompts prompts_;
    std::unique_ptr<CConfigExDlg> window_;
};

QTEST_MAIN(SetupWindowsTest)
#include "setup_windows_test.moc"
