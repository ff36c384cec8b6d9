#include "tests/support/temp_folder.h"
#include "tools/kivo/commands.h"

#include <gtest/gtest.h>
#include <sstream>

namespace kivo::cli {
namespace {

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

template <typename Command> CommandRun run(Command command, std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = command(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(KivoScan, PrintsTheTableAsJson) {
    test::TempFolder card;
    card.touch("130405_123456_E1.mp4");
    card.touch("sub/deep/H130405_113456_N.mp4");
    const CommandRun r = run(scanCommand, {card.path(), "--json", "--lang", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"count\": 2, \"recordings\": ["
                     "{\"sub\": \"sub/deep/\", \"base\": \"H130405_113456_N\", \"ext\": \"mp4\", "
                     "\"recId\": \"130405113456\", \"kind\": 0, "
                     "\"text\": \"013.04.05 - 11시34분56초\"}, "
                     "{\"sub\": \"\", \"base\": \"130405_123456_E1\", \"ext\": \"mp4\", "
                     "\"recId\": \"130405123456\", \"kind\": 1, "
                     "\"text\": \"113.04.05 - 12시34분56초\"}]}\n");
}

TEST(KivoScan, BadInputs) {
    const std::vector<std::vector<std::string>> cases = {
        {"/nonexistent/card"}, {}, {"a", "b"}, {".", "--lang", "6"}, {".", "--bogus"},
    };
    for (const auto& args : cases) {
        const CommandRun r = run(scanCommand, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(KivoScan, AFolderWithoutRecordingsIsNoError) {
    test::TempFolder card;
    card.touch("notes.txt");
    const CommandRun r = run(scanCommand, {card.path(), "--json"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"count\": 0, \"recordings\": []}\n");
}

TEST(KivoAnnotations, AppliesChangesInOrder) {
    test::TempFolder card;
    const std::string recording = card.touch("130405_123456_E1.mp4");
    CommandRun r =
        run(annotationsCommand,
            {recording, "--duration", "60", "--add-bookmark", "9", "--memo", "Kim's \"car\"",
             "--add-bookmark", "4", "--remove-bookmark", "9", "--add-bookmark", "9", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"memo\": \"Kim's \\\"car\\\"\", \"bookmarks\": [4, 9]}\n");

    r = run(annotationsCommand, {recording, "--duration", "60", "--remove-bookmark", "4"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "memo: Kim's \"car\"\nbookmarks: 9\n");
}

TEST(KivoAnnotations, FailuresSayWhy) {
    test::TempFolder card;
    const std::string recording = card.touch("130405_123456_E1.mp4");
    CommandRun r = run(annotationsCommand, {recording, "--duration", "10", "--add-bookmark", "10"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("outside the recording"), std::string::npos) << r.err;

    r = run(annotationsCommand, {card.touch("notes.txt"), "--duration", "10"});
    EXPECT_EQ(r.status, 2);
    r = run(annotationsCommand, {recording});
    EXPECT_EQ(r.status, 2);
    r = run(annotationsCommand, {recording, "--duration", "ten"});
    EXPECT_EQ(r.status, 2);
}

} // namespace
} // namespace kivo::cli
