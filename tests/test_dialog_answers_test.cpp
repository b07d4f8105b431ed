// Scripted file-dialog answers for tests of browser mode: the queue file is
// consumed one answer per dialog, and anything unusable answers "cancelled".
#include <gtest/gtest.h>

#include "hosts/http/test_dialog_answers.hpp"
#include "test_support.hpp"

namespace fenrow {
namespace {

using TestDialogAnswers = testing::TempHome;

TEST_F(TestDialogAnswers, TakesAnswersInOrderAndWritesBackTheRest) {
    auto file = root / "answers.json";
    writeFile(file, R"(["/tmp/backup.db", null, "/tmp/other.db"])");

    EXPECT_EQ(takeTestDialogAnswer(file), std::optional<std::string>("/tmp/backup.db"));
    EXPECT_EQ(readFile(file), R"([null,"/tmp/other.db"])");
    EXPECT_EQ(takeTestDialogAnswer(file), std::nullopt);
    EXPECT_EQ(takeTestDialogAnswer(file), std::optional<std::string>("/tmp/other.db"));
    EXPECT_EQ(takeTestDialogAnswer(file), std::nullopt);  // queue used up
    EXPECT_EQ(readFile(file), "[]");
}

TEST_F(TestDialogAnswers, UnusableFilesAnswerCancelledAndStayAsTheyWere) {
    EXPECT_EQ(takeTestDialogAnswer(root / "missing.json"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(root / "missing.json"));

    for (const char* content : {"not json", R"({"open": "/tmp/x"})"}) {
        auto file = root / "answers.json";
        writeFile(file, content);
        EXPECT_EQ(takeTestDialogAnswer(file), std::nullopt) << content;
        EXPECT_EQ(readFile(file), content);
    }
}

}  // namespace
}  // namespace fenrow
