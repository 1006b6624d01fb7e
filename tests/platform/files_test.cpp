/*
 * Checks text conversion between UTF-8 and UTF-16, and the creating, writing and replacing of
 * files in a scratch folder. Relative names such as "new/log" resolve inside that folder, so it is
 * declared before any file is opened. Calls that return an error code pass EXPECT_FALSE when there
 * is no error.
 */
#include "support/files.h"

#include <gtest/gtest.h>

#include "platform/output_file.h"
#include "platform/utf16.h"

namespace strevan::test {
namespace {

TEST(Utf16, ConvertsBothWaysAndReplacesWhatIsMalformed) {
    EXPECT_EQ(ToUtf16("aé한😀"), u"aé한😀");
    EXPECT_EQ(ToUtf8(u"aé한😀"), "aé한😀");
    // Each malformed sequence gives one U+FFFD, not one per byte: a lone continuation byte, an
    // overlong form, a surrogate and a cut sequence.
    EXPECT_EQ(ToUtf16("\x80|\xC0\xAF|\xED\xA0\x80|\xE2\x82"), u"\uFFFD|\uFFFD|\uFFFD|\uFFFD");
    EXPECT_EQ(ToUtf8(std::u16string{0xD800, u'a', 0xDC00}), "\uFFFDa\uFFFD");
}

TEST(Utf16, AFieldRefusesWhatItCannotTerminate) {
    char16_t field[] = {u'f', u'u', u'l', u'l'};
    // Four characters and a terminator need five units, so the field keeps its old text. "한ab"
    // with its terminator fills the four exactly.
    EXPECT_FALSE(SetFieldText(field, "four"));
    EXPECT_EQ(FieldText(field), "full");
    EXPECT_TRUE(SetFieldText(field, "한ab"));
    EXPECT_EQ(FieldText(field), "한ab");
}

TEST(OutputFile, FilesOfOneSecondDoNotOverwriteEachOther) {
    ScratchFolder folder;
    for (const char* text : {"first", "second"}) {
        OutputFile file;
        // The third value, 5, is the day of the week and does not enter the name.
        ASSERT_FALSE(file.CreateStamped("new/log", {2026, 1, 5, 2, 3, 4, 5}, ".csv"));
        EXPECT_FALSE(file.WriteUtf16(text));
        EXPECT_FALSE(file.WriteUtf16(" 한"));
    }
    EXPECT_EQ(ReadUtf16File("new/log_20260102_030405.csv"), "first 한");
    EXPECT_EQ(ReadUtf16File("new/log_20260102_030405_2.csv"), "second 한");
}

TEST(OutputFile, ReportsFailures) {
    ScratchFolder folder;
    OutputFile file;
    EXPECT_EQ(file.CreateStamped(folder.Write("plain", "") / "log", {}, ".csv"), std::errc::not_a_directory);
    ASSERT_FALSE(file.Create("/dev/full"));
    EXPECT_EQ(file.Write(Bytes(1)), std::errc::no_space_on_device);
}

TEST(OutputFile, ReplacingLeavesOnlyTheNewFile) {
    ScratchFolder folder;
    ASSERT_FALSE(ReplaceFile(folder.Write("config", "old and longer"), Bytes{1, 2}));
    EXPECT_EQ(ReadFile("config"), (Bytes{1, 2}));
    EXPECT_EQ(folder.Find("").size(), 1);
}

}  // namespace
}  // namespace strevan::test
