#include "core/lang/language_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace kestrova {
namespace {

// Eight lines: a header, its closing empty line and comments. The body starts with line 9,
// so content appended to this starts exactly where section headers and entries may stand.
const std::string kPreamble =
    "language=Test\n"
    "languagelocal=Testisch\n"
    "languageid=0409\n"
    "\n"
    "; line 5\n"
    "; line 6\n"
    "; line 7\n"
    "; line 8\n";

LanguageFile ParseText(const std::string& content) {
    LanguageFile file;
    file.Parse(content, "x.lng");
    return file;
}

// `count` comment lines, so that together with what precedes them `count` lines are used.
std::string CommentLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += "; comment\n";
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Header

TEST(LanguageHeader, ReadsTheThreeFieldsOfATypicalHeader) {
    const LanguageInfo info =
        ParseLanguageHeader("language=German\nlanguagelocal=Deutsch\nlanguageid=0407\n\n");
    EXPECT_EQ(info.Language, "German");
    EXPECT_EQ(info.LanguageLocal, "Deutsch");
    EXPECT_EQ(info.LanguageId, 0x0407);
    EXPECT_EQ(info.FileName, "");
}

TEST(LanguageHeader, LanguageAndLanguageLocalAreNotConfusedInEitherOrder) {
    for (const char* content :
         {"language=German\nlanguagelocal=Deutsch\n", "languagelocal=Deutsch\nlanguage=German\n"}) {
        SCOPED_TRACE(content);
        const LanguageInfo info = ParseLanguageHeader(content);
        EXPECT_EQ(info.Language, "German");
        EXPECT_EQ(info.LanguageLocal, "Deutsch");
    }
}

TEST(LanguageHeader, MissingFieldsStayEmptyAndOtherLinesAreIgnored) {
    const LanguageInfo info =
        ParseLanguageHeader("; a comment\nauthor=Someone\nlanguagelocal=Français\n");
    EXPECT_EQ(info.Language, "");
    EXPECT_EQ(info.LanguageLocal, "Français");
    EXPECT_EQ(info.LanguageId, 0);
}

TEST(LanguageHeader, FieldValuesLoseSurroundingBlanks) {
    const LanguageInfo info =
        ParseLanguageHeader("   language=  English  \nlanguagelocal=   English (UK)   \n");
    EXPECT_EQ(info.Language, "English");
    EXPECT_EQ(info.LanguageLocal, "English (UK)");
}

TEST(LanguageHeader, EndsAtTheFirstEmptyLine) {
    const LanguageInfo info =
        ParseLanguageHeader("language=German\n\nlanguagelocal=Deutsch\nlanguageid=0407\n");
    EXPECT_EQ(info.Language, "German");
    EXPECT_EQ(info.LanguageLocal, "");
    EXPECT_EQ(info.LanguageId, 0);
}

TEST(LanguageHeader, ALineOfBlanksOrACarriageReturnAloneIsEmpty) {
    for (const char* separator : {"   \n", "\r\n", "  \r\n"}) {
        SCOPED_TRACE(testing::PrintToString(separator));
        const LanguageInfo info = ParseLanguageHeader(std::string("language=German\r\n") +
                                                      separator + "languageid=0407\r\n");
        EXPECT_EQ(info.Language, "German");
        EXPECT_EQ(info.LanguageId, 0);
    }
}

TEST(LanguageHeader, CrLfLineEndsAreNotPartOfTheValues) {
    const LanguageInfo info =
        ParseLanguageHeader("language=German\r\nlanguagelocal=Deutsch\r\nlanguageid=0407\r\n");
    EXPECT_EQ(info.Language, "German");
    EXPECT_EQ(info.LanguageLocal, "Deutsch");
    EXPECT_EQ(info.LanguageId, 0x0407);
}

TEST(LanguageHeader, OnlyTheFirst2000BytesCount) {
    // A long comment line fills the header up to the line that carries the identifier.
    const std::string idLine = "languageid=0407";
    auto headerWithIdAt = [&](std::size_t offset) {
        std::string content = "language=German\n";
        content += std::string(offset - content.size() - 1, ';') + "\n";
        EXPECT_EQ(content.size(), offset);
        return content + idLine + "\n";
    };
    // The line ends exactly with byte 2000: read.
    EXPECT_EQ(ParseLanguageHeader(headerWithIdAt(2000 - idLine.size())).LanguageId, 0x0407);
    // The line starts with byte 2001: not read.
    EXPECT_EQ(ParseLanguageHeader(headerWithIdAt(2000)).LanguageId, 0);
    EXPECT_EQ(ParseLanguageHeader(headerWithIdAt(2500)).LanguageId, 0);
    EXPECT_EQ(ParseLanguageHeader(headerWithIdAt(2500)).Language, "German");
}

TEST(LanguageHeader, FieldsAreCappedAt255BytesWithoutSplittingACharacter) {
    const LanguageInfo ascii = ParseLanguageHeader("language=" + std::string(300, 'a') +
                                                   "\nlanguagelocal=" + std::string(255, 'b'));
    EXPECT_EQ(ascii.Language, std::string(255, 'a'));
    EXPECT_EQ(ascii.LanguageLocal, std::string(255, 'b'));

    std::string umlauts;
    for (int i = 0; i < 200; ++i) {
        umlauts += "ü";  // two bytes each
    }
    const LanguageInfo wide = ParseLanguageHeader("languagelocal=" + umlauts + "\n");
    EXPECT_EQ(wide.LanguageLocal, umlauts.substr(0, 254));
}

TEST(LanguageHeader, Windows1252HeaderIsReadAsUtf8) {
    const LanguageInfo info = ParseLanguageHeader(
        "language=French\nlanguagelocal=Fran\xE7"
        "ais\nlanguageid=040c\n");
    EXPECT_EQ(info.LanguageLocal, "Français");
    EXPECT_EQ(info.LanguageId, 0x040C);
}

TEST(LanguageHeader, AByteOrderMarkDoesNotHideTheFirstLine) {
    const LanguageInfo info = ParseLanguageHeader(
        "\xEF\xBB\xBFlanguage=English\nlanguagelocal=English\nlanguageid=0409\n");
    EXPECT_EQ(info.Language, "English");
    EXPECT_EQ(info.LanguageId, 0x0409);
}

// A UTF-8 file's header must not change with what stands around byte 2000 of the file: the
// header is far shorter than 2000 bytes, so only its own bytes matter.
TEST(LanguageHeader, Utf8HeaderStaysUtf8WhenByte2000SplitsACharacter) {
    const std::string header = "language=Spanish\nlanguagelocal=Español\nlanguageid=0c0a\n\n";
    std::string content = header + "; ";
    content += std::string(1999 - content.size(), 'x');
    content += "ü\n";  // bytes 2000 and 2001
    ASSERT_EQ(content.substr(1999, 2), "ü");

    EXPECT_EQ(ParseLanguageHeader(content).LanguageLocal, "Español");
    EXPECT_EQ(ParseText(content).Info().LanguageLocal, "Español");

    test::TempDir dir;
    test::WriteTextFile(dir.File("es-es.lng"), content);
    LanguageInfo info;
    ASSERT_TRUE(ReadLanguageInfo(dir.File("es-es.lng"), info));
    EXPECT_EQ(info.LanguageLocal, "Español");
}

struct LanguageIdCase {
    const char* value;  // after "languageid="
    std::uint16_t id;
};

class LanguageIdHeader : public testing::TestWithParam<LanguageIdCase> {};

TEST_P(LanguageIdHeader, IsReadAsHexadecimalWithoutBracketsAndBlanks) {
    const LanguageIdCase& c = GetParam();
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ParseLanguageHeader(std::string("languageid=") + c.value + "\n").LanguageId, c.id);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageIdHeader,
    testing::Values(LanguageIdCase{"0407", 0x0407}, LanguageIdCase{"0409", 0x0409},
                    LanguageIdCase{"0c0a", 0x0C0A}, LanguageIdCase{"0C0A", 0x0C0A},
                    LanguageIdCase{"407", 0x0407}, LanguageIdCase{"0407]", 0x0407},
                    LanguageIdCase{"]04]07]", 0x0407}, LanguageIdCase{"04 07", 0x0407},
                    LanguageIdCase{"  0816  ", 0x0816}, LanguageIdCase{"ffff", 0xFFFF},
                    LanguageIdCase{"", 0}, LanguageIdCase{"]", 0}, LanguageIdCase{"German", 0},
                    LanguageIdCase{"04g7", 0}, LanguageIdCase{"-409", 0},
                    LanguageIdCase{"[0407]", 0}));

TEST(ReadLanguageInfo, ReadsTheHeaderAndTakesTheFileNameAfterTheLastSlash) {
    test::TempDir dir;
    const std::string path = dir.File("fr-fr.lng");
    test::WriteTextFile(path, "language=French\nlanguagelocal=Français\nlanguageid=040C\n\n" +
                                  CommentLines(4) + "[kestrova::general]\n1=Bonjour\n");
    LanguageInfo info;
    info.Language = "stale";
    ASSERT_TRUE(ReadLanguageInfo(path, info));
    EXPECT_EQ(info.FileName, "fr-fr.lng");
    EXPECT_EQ(info.Language, "French");
    EXPECT_EQ(info.LanguageLocal, "Français");
    EXPECT_EQ(info.LanguageId, 0x040C);
}

TEST(ReadLanguageInfo, FailsForAMissingFile) {
    test::TempDir dir;
    LanguageInfo info;
    EXPECT_FALSE(ReadLanguageInfo(dir.File("missing.lng"), info));
}

// ---------------------------------------------------------------------------------------------
// Body

TEST(LanguageFileBody, ReadsEntriesOfTheFirstSectionAndTheHeader) {
    const LanguageFile file =
        ParseText(kPreamble + "[kestrova::general]\n1021=Notify me\n1024=Start\n");
    EXPECT_EQ(file.Lookup(0, 1021), "Notify me");
    EXPECT_EQ(file.Lookup(0, 1024), "Start");
    EXPECT_EQ(file.Lookup(0, 1025), std::nullopt);
    EXPECT_EQ(file.Info().FileName, "x.lng");
    EXPECT_EQ(file.Info().Language, "Test");
    EXPECT_EQ(file.Info().LanguageLocal, "Testisch");
    EXPECT_EQ(file.Info().LanguageId, 0x0409);
}

TEST(LanguageFileBody, SectionsAreNumberedByTheOrderOfTheirHeaders) {
    // The text after the prefix does not matter; the prefix is found in any letter case and
    // the header line may be indented with blanks.
    const LanguageFile file = ParseText(kPreamble +
                                        "[kestrova::texts]\n1=first\n"
                                        "[KESTROVA::general]\n1=second\n"
                                        "  [Kestrova::]\n1=third\n"
                                        "[x kestrova::y]\n1=fourth\n");
    EXPECT_EQ(file.Lookup(0, 1), "first");
    EXPECT_EQ(file.Lookup(1, 1), "second");
    EXPECT_EQ(file.Lookup(2, 1), "third");
    EXPECT_EQ(file.Lookup(3, 1), "fourth");
    EXPECT_EQ(file.Lookup(4, 1), std::nullopt);
}

TEST(LanguageFileBody, LookupIgnoresOtherSections) {
    std::string content = kPreamble;
    for (int section = 0; section < 12; ++section) {
        content += "[kestrova::s" + std::to_string(section) + "]\n";
        if (section == 3) {
            content += "11001=only in section three\n";
        }
    }
    const LanguageFile file = ParseText(content);
    EXPECT_EQ(file.Lookup(3, 11001), "only in section three");
    for (int section : {0, 2, 4, 9, 10, 11, 99}) {
        EXPECT_EQ(file.Lookup(section, 11001), std::nullopt) << section;
    }
    EXPECT_EQ(file.Lookup(-1, 11001), std::nullopt);
    EXPECT_EQ(file.Lookup(100, 11001), std::nullopt);
}

TEST(LanguageFileBody, TheEleventhHeaderStartsTheTextSection) {
    std::string content = kPreamble;
    for (int section = 0; section <= 11; ++section) {
        content += "[kestrova::s]\n11001=section " + std::to_string(section) + "\n";
    }
    const LanguageFile file = ParseText(content);
    EXPECT_EQ(LanguageFile::kTextSection, 10);
    EXPECT_EQ(file.Lookup(LanguageFile::kTextSection, 11001), "section 10");
}

TEST(LanguageFileBody, LinesOneToEightAreNeverHeadersOrEntries) {
    // The first header stands in line 5 and is lost; so are the entries after it. The header
    // in line 9 becomes section 0.
    const std::string content =
        "language=Test\nlanguageid=0409\n; line 3\n; line 4\n"
        "[kestrova::general]\n"  // line 5
        "1=lost\n2=lost too\n; line 8\n"
        "[kestrova::scheduler]\n"  // line 9
        "1=kept\n";
    const LanguageFile file = ParseText(content);
    EXPECT_EQ(file.Lookup(0, 1), "kept");
    EXPECT_EQ(file.Lookup(0, 2), std::nullopt);
    EXPECT_EQ(file.Lookup(1, 1), std::nullopt);
}

TEST(LanguageFileBody, TheBodyStartsExactlyWithLineNine) {
    for (int headerLine : {7, 8, 9, 10}) {
        SCOPED_TRACE(headerLine);
        const LanguageFile file = ParseText("language=Test\n" + CommentLines(headerLine - 2) +
                                            "[kestrova::general]\n5=value\n");
        EXPECT_EQ(file.Lookup(0, 5),
                  headerLine >= 9 ? std::optional<std::string>("value") : std::nullopt);
    }
    // A "[" line without the prefix within lines 1 to 8 does not end anything either.
    const LanguageFile early = ParseText("language=Test\n; kestrova::\n[foreign]\n" +
                                         CommentLines(5) + "[kestrova::general]\n5=value\n");
    EXPECT_EQ(early.Lookup(0, 5), "value");
}

TEST(LanguageFileBody, BodyLinesCountOnlyAfterALineWithThePrefix) {
    // Before any line has shown the prefix, a foreign "[" line is just skipped ...
    const std::string body = "[foreign]\n[kestrova::general]\n5=value\n";
    EXPECT_EQ(ParseText(kPreamble + body).Lookup(0, 5), "value");
    // ... but once the prefix has appeared, in any case and on any line from line 1 on
    // (header and comments included), the same line ends the body.
    for (const char* comment :
         {"; kestrova::", "; uses [KESTROVA::] headers", "; Kestrova::Texts"}) {
        SCOPED_TRACE(comment);
        const std::string content =
            "language=Test\n" + std::string(comment) + "\n" + CommentLines(6) + body;
        EXPECT_EQ(ParseText(content).Lookup(0, 5), std::nullopt);
    }
    const std::string inHeader = "language=kestrova::Test\n" + CommentLines(7) + body;
    EXPECT_EQ(ParseText(inHeader).Lookup(0, 5), std::nullopt);
}

TEST(LanguageFileBody, ABracketLineWithoutThePrefixEndsReading) {
    const LanguageFile file = ParseText(kPreamble +
                                        "[kestrova::general]\n1=before\n"
                                        "[other]\n2=after\n"
                                        "[kestrova::scheduler]\n1=next section\n");
    EXPECT_EQ(file.Lookup(0, 1), "before");
    EXPECT_EQ(file.Lookup(0, 2), std::nullopt);
    EXPECT_EQ(file.Lookup(1, 1), std::nullopt);
}

TEST(LanguageFileBody, EntriesBeforeTheFirstHeaderAreIgnored) {
    const LanguageFile file = ParseText(kPreamble +
                                        "; kestrova:: body starts here\n1=early\n\n"
                                        "[kestrova::general]\n2=in section\n");
    EXPECT_EQ(file.Lookup(0, 1), std::nullopt);
    EXPECT_EQ(file.Lookup(0, 2), "in section");
}

TEST(LanguageFileBody, EntriesAfterTheHundredthHeaderAreIgnored) {
    std::string content = kPreamble;
    for (int section = 0; section <= 101; ++section) {
        content +=
            "[kestrova::s" + std::to_string(section) + "]\n7=" + std::to_string(section) + "\n";
    }
    const LanguageFile file = ParseText(content);
    EXPECT_EQ(file.Lookup(0, 7), "0");
    EXPECT_EQ(file.Lookup(10, 7), "10");
    EXPECT_EQ(file.Lookup(99, 7), "99");  // not overwritten by what follows header 101
    EXPECT_EQ(file.Lookup(100, 7), std::nullopt);
}

TEST(LanguageFileBody, TheLaterEntryWithTheSameKeyWins) {
    const LanguageFile file = ParseText(kPreamble +
                                        "[kestrova::general]\n5=first\n6=other\n5=second\n"
                                        "[kestrova::scheduler]\n5=third\n");
    EXPECT_EQ(file.Lookup(0, 5), "second");
    EXPECT_EQ(file.Lookup(1, 5), "third");
}

struct KeyCase {
    const char* line;  // an entry line whose value is "v"
    bool matches5;     // found by Lookup(0, 5)
};

class LanguageEntryKey : public testing::TestWithParam<KeyCase> {};

TEST_P(LanguageEntryKey, MatchesOnlyTheUnquotedDecimalIdentifier) {
    const KeyCase& c = GetParam();
    SCOPED_TRACE(testing::PrintToString(c.line));
    const LanguageFile file = ParseText(kPreamble + "[kestrova::general]\n" + c.line + "\n");
    EXPECT_EQ(file.Lookup(0, 5),
              c.matches5 ? std::optional<std::string>("v") : std::optional<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageEntryKey,
                         testing::Values(KeyCase{"5=v", true}, KeyCase{"5 =v", true},
                                         KeyCase{"5   =v", true}, KeyCase{"5\t=v", true},
                                         KeyCase{"\t5=v", true}, KeyCase{"   5 = v ", true},
                                         KeyCase{"\"5\"=v", false}, KeyCase{"\"5\" =v", false},
                                         KeyCase{"\"\"5\"\"=v", false}, KeyCase{"05=v", false},
                                         KeyCase{"5a=v", false}, KeyCase{"+5=v", false},
                                         KeyCase{"5", false}, KeyCase{"5 v", false},
                                         KeyCase{"=5=v", false}));

TEST(LanguageFileBody, AKeyWithATrailingBlankReplacesTheSameKeyWithout) {
    const LanguageFile file = ParseText(kPreamble + "[kestrova::general]\n5=plain\n5 =spaced\n");
    EXPECT_EQ(file.Lookup(0, 5), "spaced");
}

TEST(LanguageFileBody, AQuotedKeyDoesNotReplaceTheUnquotedOne) {
    const LanguageFile file =
        ParseText(kPreamble + "[kestrova::general]\n5=plain\n\"5\"=quoted\n\"5=6\"=x\n");
    EXPECT_EQ(file.Lookup(0, 5), "plain");
    EXPECT_EQ(file.Lookup(0, 6), std::nullopt);
}

struct ValueCase {
    const char* line;
    const char* value;  // found by Lookup(0, 5)
};

class LanguageEntryValue : public testing::TestWithParam<ValueCase> {};

TEST_P(LanguageEntryValue, IsTheTrimmedRestAfterTheFirstEquals) {
    const ValueCase& c = GetParam();
    SCOPED_TRACE(testing::PrintToString(c.line));
    const LanguageFile file = ParseText(kPreamble + "[kestrova::general]\n" + c.line + "\n");
    EXPECT_EQ(file.Lookup(0, 5), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageEntryValue,
    testing::Values(ValueCase{"5=a=b", "a=b"}, ValueCase{"5==x", "=x"}, ValueCase{"5=x=", "x="},
                    ValueCase{R"(5=Line\nBreak)", R"(Line\nBreak)"},
                    ValueCase{R"(5=C:\temp\new)", R"(C:\temp\new)"},
                    ValueCase{"5=\"quoted\"", "\"quoted\""}, ValueCase{"5=  padded  ", "padded"},
                    ValueCase{"5=\tpadded\t", "padded"},
                    ValueCase{"5=inner  blanks", "inner  blanks"},
                    ValueCase{"5=Latest version:&nbsp;", "Latest version:&nbsp;"},
                    ValueCase{"5=%d of %d", "%d of %d"}, ValueCase{"5=", ""},
                    ValueCase{"5=ü €", "ü €"}));

TEST(LanguageFileBody, IgnoresLinesWithoutEqualsAndEmptyLines) {
    const LanguageFile file = ParseText(kPreamble +
                                        "[kestrova::general]\n"
                                        "no equals sign here\n"
                                        "\n"
                                        "   \n"
                                        "5\n"
                                        "6=six\n"
                                        "\n"
                                        "7=seven\n");
    EXPECT_EQ(file.Lookup(0, 5), std::nullopt);
    EXPECT_EQ(file.Lookup(0, 6), "six");
    EXPECT_EQ(file.Lookup(0, 7), "seven");
}

TEST(LanguageFileBody, ReadsCrLfFiles) {
    std::string content = kPreamble +
                          "[kestrova::general]\n5=five\n"
                          "[kestrova::scheduler]\n6=six  \n7=\n";
    std::string crlf;
    for (const char c : content) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    const LanguageFile file = ParseText(crlf);
    EXPECT_EQ(file.Lookup(0, 5), "five");
    EXPECT_EQ(file.Lookup(1, 6), "six");
    EXPECT_EQ(file.Lookup(1, 7), "");
    EXPECT_EQ(file.Info().LanguageId, 0x0409);
    EXPECT_EQ(file.Info().LanguageLocal, "Testisch");
}

TEST(LanguageFileBody, TheLastLineNeedsNoLineEnd) {
    const LanguageFile file = ParseText(kPreamble + "[kestrova::general]\n5=last");
    EXPECT_EQ(file.Lookup(0, 5), "last");
}

TEST(LanguageFileBody, Windows1252FileYieldsUtf8) {
    const LanguageFile file = ParseText(
        "language=German\nlanguagelocal=Deutsch f\xFCr Tests\nlanguageid=0407\n\n" +
        CommentLines(4) + "[kestrova::general]\n5=F\xFCgt einen \x84neuen\x93 Feed hinzu \x80\n");
    EXPECT_EQ(file.Lookup(0, 5), "Fügt einen „neuen“ Feed hinzu €");
    EXPECT_EQ(file.Info().LanguageLocal, "Deutsch für Tests");
}

TEST(LanguageFileBody, Utf8FileIsKeptAsIs) {
    const LanguageFile file =
        ParseText(kPreamble + "[kestrova::general]\n5=Fügt einen „neuen“ Feed hinzu €\n");
    EXPECT_EQ(file.Lookup(0, 5), "Fügt einen „neuen“ Feed hinzu €");
}

TEST(LanguageFileBody, ParsingAgainReplacesEverything) {
    LanguageFile file;
    file.Parse(kPreamble + "[kestrova::general]\n5=old\n6=old\n", "old.lng");
    file.Parse("language=Other\n" + CommentLines(7) + "[kestrova::general]\n5=new\n", "new.lng");
    EXPECT_EQ(file.Lookup(0, 5), "new");
    EXPECT_EQ(file.Lookup(0, 6), std::nullopt);
    EXPECT_EQ(file.Info().FileName, "new.lng");
    EXPECT_EQ(file.Info().Language, "Other");
    EXPECT_EQ(file.Info().LanguageLocal, "");
    EXPECT_EQ(file.Info().LanguageId, 0);
}

// ---------------------------------------------------------------------------------------------
// Loading

void ExpectEmpty(const LanguageFile& file) {
    for (int section : {0, 5, 10}) {
        for (long id : {0L, 1L, 11001L, 32778L}) {
            EXPECT_EQ(file.Lookup(section, id), std::nullopt) << section << " " << id;
        }
    }
    EXPECT_EQ(file.Info().Language, "");
    EXPECT_EQ(file.Info().LanguageLocal, "");
    EXPECT_EQ(file.Info().LanguageId, 0);
}

TEST(LoadLanguageFile, LoadsTheFileAndNamesItWithoutTheFolder) {
    test::TempDir dir;
    const std::string path = dir.File("it-it.lng");
    test::WriteTextFile(path, "language=Italian\nlanguagelocal=Italiano\nlanguageid=0410\n\n" +
                                  CommentLines(4) + "[kestrova::general]\n5=cinque\n");
    const std::shared_ptr<LanguageFile> file = LoadLanguageFile(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Lookup(0, 5), "cinque");
    EXPECT_EQ(file->Info().FileName, "it-it.lng");
    EXPECT_EQ(file->Info().LanguageLocal, "Italiano");
    EXPECT_EQ(file->Info().LanguageId, 0x0410);
}

TEST(LoadLanguageFile, EmptyPathOrMissingFileGivesAnEmptyLanguage) {
    test::TempDir dir;
    for (const std::string& path : {std::string(), dir.File("missing.lng")}) {
        SCOPED_TRACE(path);
        const std::shared_ptr<LanguageFile> file = LoadLanguageFile(path);
        ASSERT_NE(file, nullptr);
        ExpectEmpty(*file);
    }
}

TEST(LoadLanguageFile, AFolderGivesAnEmptyLanguage) {
    test::TempDir dir;
    std::shared_ptr<LanguageFile> file;
    ASSERT_NO_THROW(file = LoadLanguageFile(dir.Path()));
    ASSERT_NE(file, nullptr);
    ExpectEmpty(*file);
}

TEST(LoadLanguageFile, AFailedLoadEmptiesAnObjectThatHeldALanguage) {
    test::TempDir dir;
    for (const std::string& path : {std::string(), dir.File("missing.lng")}) {
        SCOPED_TRACE(path);
        LanguageFile file;
        file.Parse(kPreamble + "[kestrova::general]\n1=one\n", "x.lng");
        ASSERT_EQ(file.Lookup(0, 1), "one");
        EXPECT_FALSE(file.Load(path));
        ExpectEmpty(file);
    }
}

}  // namespace
}  // namespace kestrova
