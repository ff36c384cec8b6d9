#include "app/ini_file.h"
#include "devicesetup/setup_controller.h"
#include "tests/devicesetup/setup_fixture.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kivo::devicesetup {
namespace {

constexpr LocalDateTime kNow{2012, 3, 7, 14, 5, 9};
using i18n::Text;

// Answers as a test tells it to and remembers what the user was shown.
class ScriptedPrompts : public SetupPrompts {
public:
    void warn(Text message, const std::string& detail) override {
        shown.push_back(message);
        lastDetail = detail;
    }
    void inform(Text message) override { shown.push_back(message); }
    bool ask(Text question) override {
        shown.push_back(question);
        return answer;
    }
    std::optional<std::string> pickFolder(const std::string& start) override {
        pickerOpenedOn = start;
        return picked;
    }

    std::vector<Text> shown;
    std::string lastDetail;
    bool answer = true;
    std::optional<std::string> picked;
    std::string pickerOpenedOn;
};

class SetupControllerTest : public ::testing::Test {
protected:
    SetupControllerTest() : ini(card.path() + "viewer.ini") {}

    SetupController& open(std::string folder) {
        setupFolder = std::move(folder);
        controller.emplace(setupFolder, lastPicked, &ini, prompts);
        controller->prepare(kNow);
        return *controller;
    }

    test::TempFolder card;
    app::CIniFile ini;
    std::string setupFolder;
    std::string lastPicked;
    ScriptedPrompts prompts;
    std::optional<SetupController> controller;
};

TEST_F(SetupControllerTest, FirstOpeningAsksForTheFolderAndCancelClosesTheWindow) {
    SetupController& c = open("");
    EXPECT_EQ(c.load(kNow), SetupController::LoadOutcome::NoFolder);
    EXPECT_EQ(prompts.shown, std::vector<Text>{Text::SetupChooseFolder});
    EXPECT_EQ(setupFolder, "");
}

TEST_F(SetupControllerTest, PickedFolderIsRememberedEverywhere) {
    SetupController& c = open("");
    prompts.picked = card.path() + "cardroot";
    card.makeFolder("cardroot");
    ASSERT_EQ(c.load(kNow), SetupController::LoadOutcome::Loaded);
    EXPECT_EQ(setupFolder, card.path() + "cardroot/");
    EXPECT_EQ(lastPicked, setupFolder);
    EXPECT_EQ(c.setupFilePath(), card.path() + "cardroot/setup.xml");
    EXPECT_EQ(ini.read("SYSTEM", "CONFIG"), setupFolder);
    // The picker opens on the last choice next time.
    EXPECT_TRUE(c.pickFolder());
    EXPECT_EQ(prompts.pickerOpenedOn, card.path() + "cardroot/");
}

TEST_F(SetupControllerTest, LoadAppliesTheFilesBatterySystem) {
    card.write("setup.xml", "<setup><item name=\"sgBatVoltage\" value=\"1\"/>"
                            "<item name=\"sgBatSafeVoltage\" value=\"12.0\"/>"
                            "<item name=\"modelName\" value=\"QX\"/></setup>");
    SetupController& c = open(card.path());
    ASSERT_EQ(c.load(kNow), SetupController::LoadOutcome::Loaded);
    EXPECT_EQ(c.record().get(Setting::sgBatSafeVoltage), "24.0");
    EXPECT_EQ(c.record().get(Setting::sgBatStartVoltage), "24.5");
    EXPECT_EQ(c.record().get(Setting::modelName), "QX");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SetupControllerTest, UnreadableFileWarnsAndKeepsDefaults) {
    card.write("setup.xml", "<setup><item name=");
    SetupController& c = open(card.path());
    EXPECT_EQ(c.load(kNow), SetupController::LoadOutcome::NotReadable);
    EXPECT_EQ(prompts.shown, std::vector<Text>{Text::SetupNotAvailable});
    EXPECT_FALSE(prompts.lastDetail.empty());
    EXPECT_EQ(c.record().get(Setting::language), "ENG");
}

TEST_F(SetupControllerTest, SavingANewFileAsksFirst) {
    SetupController& c = open(card.path());
    ASSERT_EQ(c.load(kNow), SetupController::LoadOutcome::Loaded);
    prompts.answer = false;
    EXPECT_EQ(c.save(kNow), SetupController::SaveOutcome::Declined);
    EXPECT_FALSE(card.exists("setup.xml"));

    prompts.answer = true;
    prompts.shown.clear();
    card.write("time.cfg", "old");
    EXPECT_EQ(c.save(kNow), SetupController::SaveOutcome::Saved);
    EXPECT_EQ(prompts.shown, (std::vector<Text>{Text::SetupCreateFileQuestion, Text::SetupSaved}));
    EXPECT_TRUE(card.exists("setup.xml"));
    EXPECT_FALSE(card.exists("time.cfg")); // System Time off removes the clock file
    EXPECT_EQ(c.record().get(Setting::productName), "NOVARO ACE"); // the name written
}

TEST_F(SetupControllerTest, SavingWritesTheClockFileWhenSystemTimeIsOn) {
    card.write("setup.xml", "<setup/>");
    SetupController& c = open(card.path());
    ASSERT_EQ(c.load(kNow), SetupController::LoadOutcome::Loaded);
    c.record().set(Setting::sysTimeEnable, "1");
    c.record().set(Setting::sysTime, "08 : 30 : 00");
    EXPECT_EQ(c.save(kNow), SetupController::SaveOutcome::Saved);
    EXPECT_EQ(prompts.shown, std::vector<Text>{Text::SetupSaved});
    EXPECT_EQ(card.read("time.cfg"), "2012_03_07_08_30_00");
}

TEST_F(SetupControllerTest, AFailedWriteIsReportedNotCalledSaved) {
    SetupController& c = open(card.path() + "gone/");
    EXPECT_EQ(c.save(kNow), SetupController::SaveOutcome::Failed);
    EXPECT_EQ(prompts.shown,
              (std::vector<Text>{Text::SetupCreateFileQuestion, Text::SetupNotAvailable}));
    EXPECT_NE(prompts.lastDetail.find("setup.xml"), std::string::npos);
}

// The save that fails leaves both files as they were and the window open.
TEST_F(SetupControllerTest, AFullCardKeepsTheOldFiles) {
    card.write("setup.xml", "<setup><item name=\"language\" value=\"KOR\"/></setup>");
    card.write("time.cfg", "2011_01_01_00_00_00");
    SetupController& c = open(card.path());
    ASSERT_EQ(c.load(kNow), SetupController::LoadOutcome::Loaded);
    c.record().set(Setting::sysTimeEnable, "1");
    {
        fixture::FullCard full(64);
        EXPECT_EQ(c.save(kNow), SetupController::SaveOutcome::Failed);
    }
    EXPECT_EQ(prompts.shown, std::vector<Text>{Text::SetupNotAvailable});
    EXPECT_NE(prompts.lastDetail.find("setup.xml"), std::string::npos);
    EXPECT_EQ(card.read("setup.xml"), "<setup><item name=\"language\" value=\"KOR\"/></setup>");
    EXPECT_EQ(card.read("time.cfg"), "2011_01_01_00_00_00");
}

TEST_F(SetupControllerTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    card.write("setup.xml/keep", "x"); // stands for a card that fails to read
    SetupController& c = open(card.path());
    EXPECT_EQ(c.load(kNow), SetupController::LoadOutcome::NotReadable);
    EXPECT_EQ(prompts.shown, std::vector<Text>{Text::SetupNotAvailable});
    prompts.shown.clear();
    EXPECT_EQ(c.save(kNow), SetupController::SaveOutcome::Failed);
    EXPECT_EQ(prompts.shown, std::vector<Text>{Text::SetupNotAvailable});
    EXPECT_EQ(card.read("setup.xml/keep"), "x");
    EXPECT_FALSE(card.exists("time.cfg"));
}

TEST_F(SetupControllerTest, AClockFileThatStaysIsNotCalledSaved) {
    card.write("setup.xml", "<setup/>");
    card.write("time.cfg/keep", "x");
    SetupController& c = open(card.path());
    ASSERT_EQ(c.load(kNow), SetupController::LoadOutcome::Loaded);
    EXPECT_EQ(c.save(kNow), SetupController::SaveOutcome::Failed);
    EXPECT_EQ(prompts.shown, std::vector<Text>{Text::SetupNotAvailable});
    EXPECT_NE(prompts.lastDetail.find("time.cfg"), std::string::npos);
}

TEST_F(SetupControllerTest, DefaultAsksAndKeepsTheIdentity) {
    card.write("setup.xml", "<setup><item name=\"language\" value=\"KOR\"/>"
                            "<item name=\"productName\" value=\"QX2\"/></setup>");
    SetupController& c = open(card.path());
    ASSERT_EQ(c.load(kNow), SetupController::LoadOutcome::Loaded);
    prompts.answer = false;
    EXPECT_FALSE(c.resetToDefaults(kNow));
    EXPECT_EQ(c.record().get(Setting::language), "KOR");
    prompts.answer = true;
    EXPECT_TRUE(c.resetToDefaults(kNow));
    EXPECT_EQ(c.record().get(Setting::language), "ENG");
    EXPECT_EQ(c.record().get(Setting::productName), "QX2");
}

} // namespace
} // namespace kivo::devicesetup
